/*
 * Turns readings of the machine into the report, its SHA-1 identifier and a saved file.
 * saveReport() builds on reportAndId(), while report() takes a reading of its own.
 */
#include "sysinfo/systeminfo.h"

#include "core/atomicfile.h"
#include "sysinfo/systeminfomanager.h"

#include <QCryptographicHash>

SystemInfo::SystemInfo() : m_manager(new SystemInfoManager) {}

// Defined here because unique_ptr needs the complete SystemInfoManager to delete it, and the
// header only declares that class.
SystemInfo::~SystemInfo() = default;

QString SystemInfo::report() const
{
    return m_manager->reportText();
}

QString SystemInfo::reportAndId(QByteArray &id) const
{
    // One reading of the machine serves both texts.
    const MachineFacts facts = m_manager->facts();
    const QString report = SystemInfoManager::reportText(facts);
    id = QCryptographicHash::hash(SystemInfoManager::idText(facts).toLatin1(), QCryptographicHash::Sha1);
    return report;
}

bool SystemInfo::saveReport(QByteArray &id, const QString &fileName) const
{
    const QString report = reportAndId(id);
    const QByteArray data = report.toUtf8();
    // The write comes first, so an empty report still reaches the file but returns false. id is
    // filled even when writing fails.
    return writeFileAtomically(fileName, data) && !data.isEmpty();
}
