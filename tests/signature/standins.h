#pragma once
// Stand-ins for the provider's tools: small shell scripts that print what the real tools
// print and record their arguments, one a line, in "<name>.args" beside themselves.
#include <QDir>
#include <QFile>
#include <QString>

inline bool writeStandIn(const QString &dir, const QString &name, const QByteArray &body)
{
    QFile f(QDir(dir).filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\nhere=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$here/" + name.toUtf8() + ".args\"\n");
    f.write(body);
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Certificate blocks with the tool's labels, padded as the tool pads them.
inline QByteArray englishBlock(const QByteArray &subject, const QByteArray &serial,
                               const QByteArray &from = "01/02/2023  10:00:00 UTC",
                               const QByteArray &to = "01/02/2024  10:00:00 UTC")
{
    return "Issuer              : E=ca@example.org, CN=Test CA\n"
           "Subject             : " + subject + "\n"
           "Serial              : 0x" + serial + "\n"
           "SHA1 Hash           : 0x9F00AA\n"
           "Not valid before    : " + from + "\n"
           "Not valid after     : " + to + "\n";
}

inline QByteArray russianBlock(const QByteArray &subject, const QByteArray &serial, const QByteArray &thumbprint,
                               const QByteArray &issuer = "E=ca@example.org, CN=Тестовый УЦ")
{
    return "Издатель            : " + issuer + "\n"
           "Субъект             : " + subject + "\n"
           "Серийный номер      : 0x" + serial + "\n"
           "SHA1 отпечаток      : " + thumbprint + "\n"
           "Выдан               : 15/03/2023  09:00:00 UTC\n"
           "Истекает            : 15/03/2024  09:00:00 UTC\n";
}

// A whole listing: numbered separators before each block, the end line after the last.
inline QByteArray printout(const QList<QByteArray> &blocks)
{
    QByteArray out = "Certmgr 1.1 (c) stand-in\n=============================================================================\n";
    for (int i = 0; i < blocks.size(); ++i)
        out += QByteArray::number(i + 1) + "-------\n" + blocks.at(i);
    return out + "=============================================================================\n"
                 "[ErrorCode: 0x00000000]\n";
}
