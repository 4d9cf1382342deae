#include "sysinfo/systeminfo.h"

#include <QCryptographicHash>

QString SystemInfo::reportAndId(QByteArray &id) const
{
    id = QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1);
    return QString();
}
