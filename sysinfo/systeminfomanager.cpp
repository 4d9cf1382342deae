/*
 * Combines the collectors' readings into texts, metrics and a snapshot. The report and the
 * identifier text both pass from facts() through machineText(), so one MachineFacts can serve
 * both. metricsJson() and snapshot() ask the collectors directly instead, and only metricsJson()
 * includes temperatures. A failed disk reading removes the Hdd block from the texts but leaves
 * zeros in the JSON and the snapshot.
 */
#include "sysinfo/systeminfomanager.h"

#include "core/atomicfile.h"
#include "sysinfo/temperatureinfomanager.h"

#include <QDate>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

// Shortens a byte count by shifting, which rounds down. 10240 stays "10240", 10241 becomes "10K",
// 10485760 becomes "10240K" and 10485761 becomes "10M". Negative values come out as plain numbers.
QString sizeText(qint64 bytes)
{
    if (bytes > 10485760)
        return QString::number(bytes >> 20) + QLatin1Char('M');
    if (bytes <= 10240)
        return QString::number(bytes);
    return QString::number(bytes >> 10) + QLatin1Char('K');
}

SystemInfoManager::SystemInfoManager(QObject *parent)
    : QObject(parent),
      m_cpu(new CpuInfoManager(this)),
      m_hdd(new HddInfoManager(this)),
      m_mem(new MemInfoManager(this)),
      m_temperature(new TemperatureInfoManager(this)),
      m_gpu(new GpuInfoManager(this)),
      m_os(new OsInfoManager(this))
{
    QThread::usleep(100);
}

MachineFacts SystemInfoManager::facts() const
{
    MachineFacts f;
    f.os = m_os->osInfo();
    f.cpu = m_cpu->cpuInfo();
    f.diskRead = m_hdd->diskInfo(f.disk);
    // The flag goes along with the facts because a failed reading leaves zeros in f.disk, which
    // machineText() could not tell from real figures.
    if (!f.diskRead)
        qDebug() << "Hdd info read error";
    m_mem->memInfo(f.memory);
    return f;
}

QString SystemInfoManager::reportText() const
{
    return reportText(facts());
}

// Takes a new reading on each call. When report and identifier text must agree, pass one
// MachineFacts to the static overloads, as SystemInfo::reportAndId() does.
QString SystemInfoManager::idText() const
{
    return idText(facts());
}

namespace {

// Shared by machineText() and cpuText(), so a change of wording here reaches the report, the
// identifier text and the separate processor text.
QString cpuBlock(const CpuInfo &cpu)
{
    QString t = SystemInfoManager::tr("Cpu: \n");
    t += SystemInfoManager::tr("vendor: %0 \n").arg(cpu.vendor);
    t += SystemInfoManager::tr("model: %0 \n").arg(cpu.model);
    t += SystemInfoManager::tr("serial: %0 \n").arg(cpu.serial);
    t += SystemInfoManager::tr("cores: %0 \n").arg(QString::number(cpu.cores));
    t += SystemInfoManager::tr("endian: %0 \n").arg(cpu.endianness);
    return t;
}

// The report and the identifier text share their lines; the identifier text leaves out what
// changes from moment to moment and adds the build architecture.
QString machineText(const MachineFacts &f, bool forId)
{
    // The value is put in after translation, so a translated label must keep its %0 or the value
    // is lost.
    const auto line = [](const char *label, const QString &value) {
        return SystemInfoManager::tr(label).arg(value);
    };
    // Parses the text osInfo() produced and writes it in a fixed numeric form: "Tue Mar 5 2024"
    // becomes "05.03.2024". A string that does not parse gives an invalid date and so an empty
    // field.
    const QString date = QDate::fromString(f.os.qtBuildDate, Qt::TextDate).toString(QStringLiteral("dd.MM.yyyy"));
    // The identifier is a hash of this text, so changing a label, the order of lines or even a
    // blank in the shared part changes the identifier of a machine.
    QString t;
    t += SystemInfoManager::tr("Operation System: \n");
    t += line(QT_TR_NOOP("name: %0 \n"), f.os.prettyProductName);
    t += line(QT_TR_NOOP("architecture: %0 \n"), f.os.currentCpuArchitecture);
    t += line(QT_TR_NOOP("version: %0 \n"), f.os.productVersion);
    t += line(QT_TR_NOOP("kernelType: %0 \n"), f.os.kernelType);
    t += line(QT_TR_NOOP("kernelVersion: %0 \n"), f.os.kernelVersion);
    t += line(QT_TR_NOOP("hostName: %0 \n"), f.os.hostName);
    if (forId)
        t += line(QT_TR_NOOP("buildArchitecture: %0 \n"), f.os.buildCpuArchitecture);
    t += line(QT_TR_NOOP("interfaceList: %0 \n"), f.os.interfaces.join(QLatin1String(", ")));
    t += line(QT_TR_NOOP("addressList: %0 \n"), f.os.addresses.join(QLatin1String(", ")));
    t += line(QT_TR_NOOP("qtVersion: %0 \n"), f.os.qtVersion);
    t += line(QT_TR_NOOP("buildDate: %0 \n"), date);
    t += QLatin1String("\n");
    t += cpuBlock(f.cpu);
    // An unread disk gets no block at all, so its zeros never appear as sizes.
    if (f.diskRead) {
        t += QLatin1String("\n");
        t += SystemInfoManager::tr("Hdd: \n");
        t += line(QT_TR_NOOP("total: %0 \n"), sizeText(qint64(f.disk.total)));
        if (!forId) {
            t += line(QT_TR_NOOP("used: %0 \n"), sizeText(qint64(f.disk.used)));
            t += line(QT_TR_NOOP("free: %0 \n"), sizeText(qint64(f.disk.free)));
        }
    }
    t += QLatin1String("\n");
    t += SystemInfoManager::tr("Mem: \n");
    // The memory fields are floats holding bytes, cast to the integer sizeText() shifts. A
    // MemTotal of 8388608 kB is 8589934592 bytes and prints as "8192M".
    t += line(QT_TR_NOOP("physTotal: %0 \n"), sizeText(qint64(f.memory.physicalTotal)));
    if (!forId) {
        t += line(QT_TR_NOOP("physUsed: %0 \n"), sizeText(qint64(f.memory.physicalUsed)));
        t += line(QT_TR_NOOP("physFree: %0 \n"), sizeText(qint64(f.memory.physicalFree)));
    }
    return t;
}

} // namespace

QString SystemInfoManager::reportText(const MachineFacts &facts)
{
    return machineText(facts, false);
}

QString SystemInfoManager::idText(const MachineFacts &facts)
{
    return machineText(facts, true);
}

QString SystemInfoManager::cpuText() const
{
    return cpuBlock(m_cpu->cpuInfo());
}

QString SystemInfoManager::metricsJson()
{
    QJsonObject o;
    // Rounds to float precision before widening to the double that JSON stores, so 0.1 is kept as
    // about 0.10000000149. Inserting a key twice replaces the first value.
    const auto put = [&o](const QString &key, double value) { o.insert(key, double(float(value))); };
    CpuLoad load;
    // A failure is only logged; the total and process keys are written either way.
    if (!m_cpu->cpuLoad(load))
        qDebug() << "Cpu load read error";
    put(QStringLiteral("Cpu_load_total"), load.total);
    // Cores are numbered from 0 by their place in the list, so the first key is Cpu_load_core_0
    // and the set of keys follows the list's length.
    for (int i = 0; i < load.cores.size(); ++i)
        put(QStringLiteral("Cpu_load_core_%1").arg(i), load.cores.at(i));
    put(QStringLiteral("Cpu_load_current"), load.process);

    HddInfo disk;
    // On failure disk keeps its initial zeros, so the three Hdd keys are present in every result.
    if (!m_hdd->diskInfo(disk))
        qDebug() << "Hdd info read error";
    put(QStringLiteral("Hdd_total"), double(float(disk.total)));
    put(QStringLiteral("Hdd_used"), double(float(disk.used)));
    put(QStringLiteral("Hdd_free"), double(float(disk.free)));

    MemInfo memory;
    m_mem->memInfo(memory);
    // The Mem_ keys carry the virtual figures, which systemMemory() draws from the Vmalloc lines,
    // and not the physical ones. Mem_current is the process size in kilobytes, or -1 when its
    // status file does not open.
    put(QStringLiteral("Mem_total"), memory.virtualTotal);
    put(QStringLiteral("Mem_used"), memory.virtualUsed);
    put(QStringLiteral("Mem_free"), memory.virtualFree);
    put(QStringLiteral("Mem_current"), memory.processVirtual);

    std::vector<TemperatureReading> readings;
    m_temperature->temperatures(&readings);
    // Keys come from the reading names, so of two sensors with the same label only the later value
    // remains.
    for (const TemperatureReading &r : readings)
        put(QStringLiteral("Temp_") + r.name, r.value);
    return QString::fromLatin1(QJsonDocument(o).toJson());
}

bool SystemInfoManager::writeMetrics(const QString &fileName)
{
    // toLatin1() undoes the fromLatin1() at the end of metricsJson() byte for byte, so the file
    // receives the UTF-8 that toJson() produced. The two conversions must be changed together.
    return writeFileAtomically(fileName, metricsJson().toLatin1());
}

// Collector results are not checked here: a failed disk reading shows only as zeros in s.disk. The
// parts are read one after another, so they describe slightly different moments.
SystemSnapshot SystemInfoManager::snapshot()
{
    SystemSnapshot s;
    m_cpu->cpuLoad(s.load);
    s.cpu = m_cpu->cpuInfo();
    m_hdd->diskInfo(s.disk);
    m_mem->memInfo(s.memory);
    s.gpu = m_gpu->gpuInfo();
    s.os = m_os->osInfo();
    return s;
}
