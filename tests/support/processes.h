#pragma once
// Whether a process a test's stand-in tool started is still running.
#include <QFile>
#include <QString>

namespace testprocesses {

// Running, and not a zombie waiting to be reaped.
inline bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// The process id a stand-in wrote to `path`; 0 when there is none yet.
inline qint64 readPid(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

} // namespace testprocesses
