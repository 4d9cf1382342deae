#pragma once
// Memory of the machine (/proc/meminfo) and of this process (/proc/self/status).
#include <QObject>

struct MemInfo {
    float virtualTotal = 0;
    float virtualUsed = 0;
    float virtualFree = 0;
    float physicalTotal = 0;
    float physicalUsed = 0;
    float physicalFree = 0;
    float processVirtual = 0;  // kilobytes
    float processResident = 0; // kilobytes
};

struct SystemMemory {
    quint64 virtualTotal = 0;
    quint64 virtualAvailable = 0;
    quint64 physicalTotal = 0;
    quint64 physicalAvailable = 0;
};

SystemMemory systemMemory();

class MemInfoManager : public QObject {
    Q_OBJECT
public:
    explicit MemInfoManager(QObject *parent = nullptr) : QObject(parent) {}
    bool memInfo(MemInfo &info) const;

    // Both -1 when the status file does not open.
    static bool processMemory(float &virtualSize, float &residentSize);
    static qint64 statusValue(const QByteArray &line);
};
