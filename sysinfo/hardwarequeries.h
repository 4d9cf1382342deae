#pragma once
// Further questions about the machine: caches, processor counts, instruction sets, kernel,
// distribution release, PCI names and mouse devices. Each reads its source when called.
#include <QString>
#include <QVector>

struct CacheInfo {
    quint64 size = 0;     // bytes
    quint64 lineSize = 0; // bytes
    unsigned associativity = 0;
    int type = 0; // 0 unified, 1 instruction, 2 data, 3 trace
};

struct CpuQuantities {
    quint32 logical = 0;
    quint32 physical = 0;
    quint32 packages = 0;
};

struct KernelInfo {
    quint32 kind = 3; // 1 Linux, 2 Darwin, 3 other
    quint32 major = 0, minor = 0, patch = 0, build = 0;
};

struct OsRelease {
    QString name;
    QString fullName;
    quint32 major = 0, minor = 0, patch = 0, build = 0;
};

struct PciNames {
    QString vendor;
    QString device;
};

// Numbers of the instruction sets; those with a /proc/cpuinfo flag name are fixed.
enum InstructionSet {
    Is3DNow = 0,
    IsMmx = 2,
    IsSse = 4,
    IsSse2 = 5,
    IsSse3 = 6, // SSE3 or SSSE3
    IsSse41 = 7,
    IsSse42 = 8,
    IsFma3 = 9,
    IsAes = 10,
    IsAvx2 = 11,
    IsAvx = 12,
    IsAvx512F = 13,
    IsAvx512Cd = 14,
    IsAvx512Bw = 15,
    IsAvx512Dq = 16,
    IsAvx512Vl = 17,
    IsBmi1 = 18,
    IsBmi2 = 19,
    IsPopcnt = 20,
    IsSha = 21,
    IsF16c = 22,
    IsSse4a = 23,
};

CacheInfo cacheInfo(unsigned level);
QString cacheTypeName(int type);
CpuQuantities cpuQuantities();
QVector<int> supportedInstructionSets();
bool avxEnabled();
quint64 xgetbvValue(quint32 reg); // 0 when the system has not enabled XSAVE
bool instructionSetSupported(int set);
int cpuArchitecture();
int architectureFromMachine(const QByteArray &machine);
QString architectureName(int architecture);
KernelInfo kernelInfo();
KernelInfo kernelInfoFrom(const QByteArray &systemName, const QByteArray &release);
QString kernelName(int kind);
OsRelease osRelease();
// Names from the system's PCI ID list; "unknown" for an id it lacks, empty without the list.
PciNames pciIdentify(quint16 vendor, quint16 device);
QString pciVendorName(quint16 vendor);
qint64 mouseCount();
QString cpuVendorName();
