/*
 * Gathers one OsInfo record from Qt's system, host, library and network queries. Nothing is kept
 * between calls, so each osInfo() call asks again.
 */
#include "sysinfo/osinfomanager.h"

#include <QHostInfo>
#include <QLibraryInfo>
#include <QNetworkInterface>
#include <QSysInfo>

OsInfo OsInfoManager::osInfo() const
{
    OsInfo info;
    info.productType = QSysInfo::productType();
    info.prettyProductName = QSysInfo::prettyProductName();
    info.productVersion = QSysInfo::productVersion();
    info.currentCpuArchitecture = QSysInfo::currentCpuArchitecture();
    info.kernelType = QSysInfo::kernelType();
    info.kernelVersion = QSysInfo::kernelVersion();
    info.hostName = QHostInfo::localHostName();
    info.buildCpuArchitecture = QSysInfo::buildCpuArchitecture();
    info.qtVersion = QLibraryInfo::version().toString();
    // The deprecation warning is silenced for buildDate() alone. The Qt::TextDate format must stay
    // the one machineText() uses to parse this string back.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    info.qtBuildDate = QLibraryInfo::buildDate().toString(Qt::TextDate);
    QT_WARNING_POP
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
        info.interfaces.append(interface.name());
    // The protocol test drops IPv6 and the loopback test drops 127.0.0.1. The interface names
    // above are not filtered, so loopback can appear there.
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            info.addresses.append(address.toString());
    return info;
}
