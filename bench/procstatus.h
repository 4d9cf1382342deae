#pragma once
// The benchmarks' reading of this process's memory from /proc/self/status.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace procstatus {

// The value after key ("VmRSS:", "VmHWM:") as the file writes it, "123456 kB"; "unknown" when
// it cannot be read.
inline QString text(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(int(qstrlen(key))).simplified());
    return QStringLiteral("unknown");
}

// The same value in kB; -1 when it cannot be read.
inline qint64 kib(const char *key)
{
    bool ok = false;
    const qint64 value = text(key).section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace procstatus
