#pragma once
// Operating system, host and network facts from Qt's system queries.
#include <QObject>
#include <QStringList>

struct OsInfo {
    QString productType;
    QString prettyProductName;
    QString currentCpuArchitecture;
    QString productVersion;
    QString kernelType;
    QString kernelVersion;
    QString hostName;
    QString buildCpuArchitecture;
    QStringList interfaces;
    QStringList addresses; // IPv4, no loopback
    QString qtVersion;
    QString qtBuildDate; // Qt::TextDate
};

class OsInfoManager : public QObject {
    Q_OBJECT
public:
    explicit OsInfoManager(QObject *parent = nullptr) : QObject(parent) {}
    OsInfo osInfo() const;
};
