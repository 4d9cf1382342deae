#pragma once
// Size and free space of the file system that holds "/".
#include <QObject>

struct HddInfo {
    quint64 total = 0;
    quint64 used = 0;
    quint64 free = 0; // available to unprivileged users
};

class HddInfoManager : public QObject {
    Q_OBJECT
public:
    explicit HddInfoManager(QObject *parent = nullptr) : QObject(parent) {}
    // False when the file-system statistics cannot be read (info unchanged).
    bool diskInfo(HddInfo &info) const;
};
