#pragma once
// Machine information holder. For now the report is empty and the identifier is the SHA-1
// of an empty description; the collectors arrive with the system-information code.
#include <QByteArray>
#include <QString>

class SystemInfo {
public:
    SystemInfo() = default;
    QString reportAndId(QByteArray &id) const;
};
