#pragma once
// Owns one collector of each kind and builds the machine's texts from them: the report, the
// identifier text, the metrics JSON, the processor block and one record of everything.
#include "sysinfo/cpuinfomanager.h"
#include "sysinfo/gpuinfomanager.h"
#include "sysinfo/hddinfomanager.h"
#include "sysinfo/meminfomanager.h"
#include "sysinfo/osinfomanager.h"

#include <QObject>

class TemperatureInfoManager;

// The facts the report and the identifier text are made of, read once.
struct MachineFacts {
    OsInfo os;
    CpuInfo cpu;
    bool diskRead = false;
    HddInfo disk;
    MemInfo memory;
};

struct SystemSnapshot {
    CpuLoad load;
    CpuInfo cpu;
    HddInfo disk;
    MemInfo memory;
    GpuInfo gpu;
    OsInfo os;
};

QString sizeText(qint64 bytes);

class SystemInfoManager : public QObject {
    Q_OBJECT
public:
    explicit SystemInfoManager(QObject *parent = nullptr);

    CpuInfoManager *cpu() const { return m_cpu; }
    HddInfoManager *hdd() const { return m_hdd; }
    MemInfoManager *mem() const { return m_mem; }
    TemperatureInfoManager *temperature() const { return m_temperature; }
    GpuInfoManager *gpu() const { return m_gpu; }
    OsInfoManager *os() const { return m_os; }

    MachineFacts facts() const;
    QString reportText() const;
    QString idText() const;
    static QString reportText(const MachineFacts &facts);
    static QString idText(const MachineFacts &facts);

    QString metricsJson();
    bool writeMetrics(const QString &fileName);
    QString cpuText() const;
    SystemSnapshot snapshot();

private:
    CpuInfoManager *m_cpu;
    HddInfoManager *m_hdd;
    MemInfoManager *m_mem;
    TemperatureInfoManager *m_temperature;
    GpuInfoManager *m_gpu;
    OsInfoManager *m_os;
};
