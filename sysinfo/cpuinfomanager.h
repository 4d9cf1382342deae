#pragma once
// Processor facts (CPUID and /proc/cpuinfo) and the processor load between two samples of
// /proc/stat.
#include <QObject>
#include <QString>
#include <QVector>
#include <array>
#include <vector>

class QIODevice;

struct CpuInfo {
    QString vendor;
    QString model;
    qint64 frequency = 0; // hertz
    int cores = 0;
    QString endianness;
    QString serial;
};

struct CpuLoad {
    float total = 0;
    QVector<float> cores; // one per processor line of /proc/stat
    float process = -1;
};

// The four registers of one CPUID leaf (sub-leaf 0). valid is false when the processor has no
// CPUID or the leaf lies above the highest leaf it reports; the registers are then 0.
struct CpuidRegisters {
    bool valid = false;
    quint32 eax = 0, ebx = 0, ecx = 0, edx = 0;
};

CpuidRegisters cpuidRegisters(quint32 leaf);
QString cpuVendor();
QString cpuModelName();
QString cpuinfoValue(const QByteArray &key);
qint64 cpuFrequency();
int byteOrder();
QString endiannessName(int order);

class CpuInfoManager : public QObject {
    Q_OBJECT
public:
    explicit CpuInfoManager(QObject *parent = nullptr);

    CpuInfo cpuInfo() const;
    // The load since the previous sample; false when /proc/stat does not open.
    bool cpuLoad(CpuLoad &load);

private:
    struct LineSample {
        quint64 total = 0;
        quint64 idle = 0;
    };

    // 1 a cpu line, 0 a short cpu line, -1 the end of the cpu lines.
    int readStatLine(QIODevice &file);
    bool processLoad(double &load);
    void takeProcessSample(qint64 &ticks, qint64 &system, qint64 &user) const;

    int m_lineCount = 0;
    std::array<quint64, 10> m_scratch{};
    std::vector<LineSample> m_lines; // as many as /proc/stat had cpu lines
    qint64 m_ticks = 0;
    qint64 m_systemTime = 0;
    qint64 m_userTime = 0;
};
