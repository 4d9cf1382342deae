/*
 * Parses two /proc text files line by line into memory figures. memInfo() takes one systemMemory()
 * reading, derives each used figure as total minus available, then adds the process sizes from
 * processMemory(). The system figures are scaled to bytes, while the process sizes stay in the
 * kilobytes of the status file.
 */
#include "sysinfo/meminfomanager.h"

#include "sysinfo/sysroot.h"

#include <QFile>
#include <limits>

SystemMemory systemMemory()
{
    SystemMemory m;
    QFile file(sysinfo::systemPath(QStringLiteral("/proc/meminfo")));
    if (!file.open(QIODevice::ReadOnly))
        return m;
    QByteArray line;
    while (sysinfo::readLine(file, line)) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // Searching only after the colon keeps digits in a key, as in "DirectMap4k", out of the
        // value. The file counts in kB, so "16 kB" becomes 16384.
        const quint64 value = sysinfo::firstNumber(line.mid(colon + 1)) * 1024;
        if (line.startsWith("MemTotal"))
            m.physicalTotal = value;
        else if (line.startsWith("MemAvailable"))
            m.physicalAvailable = value;
        else if (line.startsWith("VmallocTotal"))
            m.virtualTotal = value;
        else if (line.startsWith("VmallocUsed"))
            m.virtualAvailable = value < m.virtualTotal ? m.virtualTotal - value : 0;
    }
    return m;
}

qint64 MemInfoManager::statusValue(const QByteArray &line)
{
    // Capped before the cast, so a number too large for qint64 cannot turn negative.
    return qint64(qMin<quint64>(sysinfo::firstNumber(line), quint64(std::numeric_limits<qint64>::max())));
}

bool MemInfoManager::processMemory(float &virtualSize, float &residentSize)
{
    virtualSize = -1;
    residentSize = -1;
    QFile file(sysinfo::systemPath(QStringLiteral("/proc/self/status")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // From here 0 stands for a line that was not found; -1 is left for a file that did not open.
    virtualSize = 0;
    residentSize = 0;
    QByteArray line;
    while (sysinfo::readLine(file, line, 127)) {
        if (line.startsWith("VmRSS:"))
            residentSize = float(statusValue(line));
        else if (line.startsWith("VmSize:"))
            virtualSize = float(statusValue(line));
    }
    return true;
}

bool MemInfoManager::memInfo(MemInfo &info) const
{
    const SystemMemory m = systemMemory();
    const float virtualTotal = float(m.virtualTotal);
    const float virtualAvailable = float(m.virtualAvailable);
    const float physicalTotal = float(m.physicalTotal);
    const float physicalAvailable = float(m.physicalAvailable);
    info.virtualTotal = virtualTotal;
    info.virtualUsed = virtualTotal - virtualAvailable;
    info.virtualFree = virtualAvailable;
    info.physicalTotal = physicalTotal;
    info.physicalUsed = physicalTotal - physicalAvailable;
    info.physicalFree = physicalAvailable;
    // A failed read shows only as -1 in both process fields; the result of memInfo() stays true.
    processMemory(info.processVirtual, info.processResident);
    return true;
}
