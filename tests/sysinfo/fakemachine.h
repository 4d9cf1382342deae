#pragma once
// A fake machine for the collectors: a temporary directory that stands for "/" while the
// object lives.
#include "sysinfo/sysroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class FakeMachine {
public:
    FakeMachine() { sysinfo::setRootDirectory(m_dir.path()); }
    ~FakeMachine() { sysinfo::setRootDirectory(QString()); }

    QString root() const { return m_dir.path(); }

    // Writes content to the absolute path inside the fake machine.
    bool write(const QString &path, const QByteArray &content) const
    {
        const QString full = m_dir.path() + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

    bool remove(const QString &path) const { return QFile::remove(m_dir.path() + path); }

private:
    QTemporaryDir m_dir;
};

// The value of the first line of this machine's /proc/cpuinfo that begins with key, read apart
// from the collectors; empty without such a line.
inline QByteArray realCpuinfoValue(const QByteArray &key)
{
    QFile f("/proc/cpuinfo");
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(line.indexOf(':') + 1).trimmed();
    return QByteArray();
}
