/*
 * Walks the PCI devices in sysfs, keeps those whose class marks a display controller and names
 * them through the PCI id list. gpuInfo builds the list anew on each call and takes its first
 * entry, or returns a default record when there is none.
 */
#include "sysinfo/gpuinfomanager.h"

#include "sysinfo/hardwarequeries.h"
#include "sysinfo/sysroot.h"

#include <QDir>

namespace {

bool readHex(const QString &path, quint64 &value)
{
    QByteArray line;
    if (!sysinfo::readFirstLine(path, line))
        return false;
    bool ok = false;
    // Base 16 accepts the "0x" prefix that sysfs prints.
    value = line.trimmed().toULongLong(&ok, 16);
    return ok;
}

} // namespace

QVector<GpuDevice> gpuDevices()
{
    QVector<GpuDevice> devices;
    const QString base = QStringLiteral("/sys/bus/pci/devices/");
    const QDir dir(sysinfo::systemPath(base));
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        quint64 pciClass = 0;
        GpuDevice device;
        // The class file holds three bytes, base class on top: 0x030200 >> 16 is 3. A device with
        // any unreadable file is left out.
        if (!readHex(base + entry + QLatin1String("/class"), pciClass) || (pciClass >> 16) != 0x03
            || !readHex(base + entry + QLatin1String("/vendor"), device.vendorId)
            || !readHex(base + entry + QLatin1String("/device"), device.deviceId))
            continue;
        device.name = pciIdentify(quint16(device.vendorId), quint16(device.deviceId)).device.toUtf8();
        devices.append(device);
    }
    return devices;
}

// The argument is an index into this table, not a PCI vendor id: 0x8086 gives "Unknown".
QString gpuVendorName(int vendor)
{
    static const char *const names[] = {"Intel", "AMD", "NVidia", "Microsoft", "Qualcomm"};
    return vendor >= 0 && vendor < 5 ? QString::fromLatin1(names[vendor]) : QStringLiteral("Unknown");
}

GpuInfo GpuInfoManager::gpuInfo() const
{
    GpuInfo info;
    const QVector<GpuDevice> devices = gpuDevices();
    if (!devices.isEmpty()) {
        info.name = QString::fromUtf8(devices.first().name);
        info.vendorId = devices.first().vendorId;
        info.deviceId = devices.first().deviceId;
    }
    return info;
}
