#pragma once
// Holder of one SystemInfoManager: building it gathers the machine facts at once; it hands out
// the report and the machine identifier (the SHA-1 of the identifier text's Latin-1 bytes).
#include <QByteArray>
#include <QString>
#include <memory>

class SystemInfoManager;

class SystemInfo {
public:
    SystemInfo();
    ~SystemInfo();
    SystemInfo(const SystemInfo &) = delete;
    SystemInfo &operator=(const SystemInfo &) = delete;

    QString report() const;
    // The report; id receives the 20 bytes of the identifier.
    QString reportAndId(QByteArray &id) const;
    // Writes the report as UTF-8 (replacing the file only once it is complete) and fills id;
    // true when a non-empty report was written.
    bool saveReport(QByteArray &id, const QString &fileName) const;

private:
    std::unique_ptr<SystemInfoManager> m_manager;
};
