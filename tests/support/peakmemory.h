#pragma once
// The peak resident memory of this test process, for tests that bound what an input may cost.
#include <QByteArray>
#include <QFile>
#include <QList>

namespace peakmemory {

// Peak resident memory since the last reset, in MB; -1 where the system does not say.
inline qint64 peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

// Starts the peak afresh from the memory the process holds now.
inline void resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace peakmemory
