#pragma once
// Real write failures for tests of code that replaces files, made by the operating system
// rather than by the code under test:
// - FileSizeLimit: writes past a given size fail (as on a full disk), for this process only;
// - FrozenDirectory: entries of a folder can be added but not replaced or removed, so the
//   rename that replaces a file fails (needs root and a file system that supports the flag).
// A plain truncate-and-write fails both: it has destroyed the old content, or it succeeds
// where the replacement could not happen.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing us
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

class FrozenDirectory {
public:
    explicit FrozenDirectory(const QString &path) : m_path(QFile::encodeName(path)) { m_ok = setAppendOnly(true); }
    ~FrozenDirectory()
    {
        if (m_ok)
            setAppendOnly(false);
    }
    bool ok() const { return m_ok; }

private:
    bool setAppendOnly(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_ok = false;
};
