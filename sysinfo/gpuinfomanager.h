#pragma once
// The first graphics adapter: the display controllers among the PCI devices.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

struct GpuInfo {
    QString vendor;
    QString name;
    quint64 vendorId = 0;
    quint64 deviceId = 0;
};

struct GpuDevice {
    QByteArray name; // UTF-8
    quint64 vendorId = 0;
    quint64 deviceId = 0;
};

// Display controllers (PCI class 03) in the order of their bus addresses.
QVector<GpuDevice> gpuDevices();
QString gpuVendorName(int vendor);

class GpuInfoManager : public QObject {
    Q_OBJECT
public:
    explicit GpuInfoManager(QObject *parent = nullptr) : QObject(parent) {}
    GpuInfo gpuInfo() const;
};
