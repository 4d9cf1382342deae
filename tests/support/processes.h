#pragma once
// Whether a process a test's stand-in tool started is still running.
#include <QFile>
#include <QList>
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

// The process ids a stand-in wrote to `path` on one line, separated by blanks; empty when the
// line is not there yet.
inline QList<qint64> readPids(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    if (!line.endsWith('\n'))
        return {};
    QList<qint64> pids;
    for (const QByteArray &word : line.simplified().split(' '))
        pids << word.toLongLong();
    return pids;
}

} // namespace testprocesses
