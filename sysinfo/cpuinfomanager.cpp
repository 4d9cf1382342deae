/*
 * Reads processor facts from CPUID and /proc/cpuinfo, and computes load as the difference between
 * two samples of the kernel's counters. The constructor takes the first sample and fixes how many
 * cpu lines later calls look at; each cpuLoad call compares against the stored sample and then
 * replaces it, so its result covers the time since the previous call. readStatLine leaves its
 * counters in m_scratch, which must be used before the next line is read. The process's own load
 * follows the same pattern with times().
 */
#include "sysinfo/cpuinfomanager.h"

#include "sysinfo/sysroot.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>
#include <sys/times.h>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

// The leaf's top bit selects the range whose maximum is asked for: 0x80000001 is checked against
// the extended leaves, 7 against the basic ones.
CpuidRegisters cpuidRegisters(quint32 leaf)
{
    CpuidRegisters r;
#if defined(__x86_64__) || defined(__i386__)
    // __get_cpuid_max answers 0 on a processor without CPUID; leaves above it hold garbage.
    const quint32 highest = __get_cpuid_max(leaf & 0x80000000u, nullptr);
    if (highest == 0 || leaf > highest)
        return r;
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The sub-leaf is given explicitly because some leaves, such as 7, take ecx as an input.
    __cpuid_count(leaf, 0, a, b, c, d);
    r.valid = true;
    r.eax = a;
    r.ebx = b;
    r.ecx = c;
    r.edx = d;
#else
    Q_UNUSED(leaf)
#endif
    return r;
}

QString cpuVendor()
{
    const CpuidRegisters r = cpuidRegisters(0);
    if (!r.valid)
        return QString();
    // The vendor text runs through ebx, edx, ecx in that order: "Genu", "ineI", "ntel" make
    // GenuineIntel. It has no terminator, so the length is bounded by the array.
    char bytes[12];
    qToLittleEndian(r.ebx, bytes);
    qToLittleEndian(r.edx, bytes + 4);
    qToLittleEndian(r.ecx, bytes + 8);
    return QString::fromUtf8(bytes, int(qstrnlen(bytes, sizeof bytes)));
}

// The key is matched as a prefix and the first matching line decides, so on a machine with several
// processors the value is that of the first one listed. An unopened file, an absent key and a line
// without a colon all give a null string.
QString cpuinfoValue(const QByteArray &key)
{
    QFile file(sysinfo::systemPath(QStringLiteral("/proc/cpuinfo")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line;
    while (sysinfo::readLine(file, line)) {
        if (!line.startsWith(key))
            continue;
        const int colon = line.indexOf(':');
        if (colon < 0)
            return QString();
        int start = colon + 1;
        while (start < line.size() && (line.at(start) == ' ' || line.at(start) == '\t'))
            ++start;
        return QString::fromUtf8(line.mid(start));
    }
    return QString();
}

QString cpuModelName()
{
    return cpuinfoValue("model name");
}

qint64 cpuFrequency()
{
    // A value of "2400.000" becomes 2400000000 hertz; an absent or unreadable one gives 0.
    bool ok = false;
    const double mhz = cpuinfoValue("cpu MHz").trimmed().toDouble(&ok);
    return ok ? qint64(mhz * 1000000.0) : 0;
}

int byteOrder()
{
    return QSysInfo::ByteOrder == QSysInfo::BigEndian ? 1 : 0;
}

QString endiannessName(int order)
{
    switch (order) {
    case 0:
        return QStringLiteral("Little-Endian");
    case 1:
        return QStringLiteral("Big-Endian");
    default:
        return QStringLiteral("Unknown");
    }
}

CpuInfoManager::CpuInfoManager(QObject *parent) : QObject(parent)
{
    QFile file(sysinfo::systemPath(QStringLiteral("/proc/stat")));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Init failed";
    } else {
        while (readStatLine(file) >= 0) {
            LineSample sample;
            for (quint64 counter : m_scratch)
                sample.total += counter;
            sample.idle = m_scratch[3];
            m_lines.push_back(sample);
        }
        m_lineCount = int(m_lines.size());
    }
    takeProcessSample(m_ticks, m_systemTime, m_userTime);
}

CpuInfo CpuInfoManager::cpuInfo() const
{
    CpuInfo info;
    // Zero padding keeps both halves at eight digits: edx 0x1f and ecx 0x2 give
    // "0000001F00000002".
    const CpuidRegisters leaf1 = cpuidRegisters(1);
    if (leaf1.valid)
        info.serial = QStringLiteral("%1%2")
                          .arg(leaf1.edx, 8, 16, QLatin1Char('0'))
                          .arg(leaf1.ecx, 8, 16, QLatin1Char('0'))
                          .toUpper();
    info.vendor = cpuVendor();
    info.model = cpuModelName();
    info.frequency = cpuFrequency();
    info.cores = int(std::thread::hardware_concurrency());
    info.endianness = endiannessName(byteOrder());
    return info;
}

// For "cpu0 100 5 30 900" the word is skipped, the first four entries of m_scratch become 100, 5,
// 30 and 900, the rest 0, and the result is 1. A line starting with another letter, such as
// "intr", ends the cpu lines.
int CpuInfoManager::readStatLine(QIODevice &file)
{
    QByteArray line;
    if (!sysinfo::readLine(file, line)) {
        qWarning() << "Error: end of /proc/stat";
        return -1;
    }
    // "c", one word, then up to ten counters.
    if (!line.startsWith('c'))
        return -1;
    int pos = 1;
    while (pos < line.size() && (line.at(pos) == ' ' || line.at(pos) == '\t'))
        ++pos;
    while (pos < line.size() && line.at(pos) != ' ' && line.at(pos) != '\t')
        ++pos;
    int count = 0;
    while (count < int(m_scratch.size())) {
        while (pos < line.size() && (line.at(pos) == ' ' || line.at(pos) == '\t'))
            ++pos;
        if (pos >= line.size() || line.at(pos) < '0' || line.at(pos) > '9')
            break;
        m_scratch[size_t(count++)] = sysinfo::numberAt(line, pos);
    }
    // A counter the line lacks counts as 0, never as the value of the line before.
    for (size_t i = size_t(count); i < m_scratch.size(); ++i)
        m_scratch[i] = 0;
    if (count == 0)
        return -1;
    // Idle time is the fourth counter, so a line with three or fewer cannot give a load.
    if (count <= 3) {
        qWarning("Error reading /proc/stat cpu field");
        return 0;
    }
    return 1;
}

bool CpuInfoManager::cpuLoad(CpuLoad &load)
{
    float total = 0;
    QVector<float> cores;
    QFile file(sysinfo::systemPath(QStringLiteral("/proc/stat")));
    // Failing here leaves the stored samples untouched, so the next successful call covers the
    // longer span.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (int i = 0; i < m_lineCount; ++i) {
        // A short line or a missing one (a processor gone offline) ends the sample.
        if (readStatLine(file) <= 0)
            break;
        LineSample now;
        for (quint64 counter : m_scratch)
            now.total += counter;
        now.idle = m_scratch[3];
        const LineSample before = m_lines[size_t(i)];
        m_lines[size_t(i)] = now;
        // The counters are unsigned, so one that went backwards must count as no change instead of
        // wrapping. With total 1000 to 1200 and idle 700 to 850, the load is (200 - 150) / 200, or
        // 25 percent.
        const quint64 totalDelta = now.total > before.total ? now.total - before.total : 0;
        const quint64 idleDelta = now.idle > before.idle ? now.idle - before.idle : 0;
        // Two samples within one tick of the kernel's counters: no time passed, no load.
        const double value = totalDelta == 0 || idleDelta > totalDelta
                                 ? 0.0
                                 : double(totalDelta - idleDelta) / double(totalDelta) * 100.0;
        // The kernel puts the sum over all processors first and the single processors after it.
        if (i == 0)
            total = float(value);
        else
            cores.append(float(value));
    }
    double process = -1;
    processLoad(process);
    load.total = total;
    load.cores = cores;
    load.process = float(process);
    return true;
}

void CpuInfoManager::takeProcessSample(qint64 &ticks, qint64 &system, qint64 &user) const
{
    struct tms t {};
    ticks = qint64(times(&t));
    system = qint64(t.tms_stime);
    user = qint64(t.tms_utime);
}

bool CpuInfoManager::processLoad(double &load)
{
    qint64 ticks = 0, system = 0, user = 0;
    takeProcessSample(ticks, system, user);
    // Without elapsed ticks, with a counter that went back, or with no cpu lines at construction,
    // the load is reported as -1.
    if (ticks > m_ticks && system >= m_systemTime && user >= m_userTime && m_lineCount > 0)
        load = (double(system - m_systemTime + user - m_userTime) / double(ticks - m_ticks)) / m_lineCount * 100.0;
    else
        load = -1;
    // The new sample becomes the baseline even when no load could be computed.
    m_ticks = ticks;
    m_systemTime = system;
    m_userTime = user;
    return true;
}
