#include "core/instancefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instancefiles {
namespace {

constexpr int kIdLength = 16;

// The claim temporaries are noted under; an unclaimed process names them with an id no lock
// stands for, so no clean-up ever takes them.
struct Owner {
    std::mutex mutex;
    QString registry; // empty: not claimed
    QString id;
    QString sharedTemp;
    std::atomic<quint64> nextNote{0};
};

Owner &owner()
{
    static Owner current;
    return current;
}

QString newId()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(kIdLength, QLatin1Char('0'));
}

QString unclaimedId()
{
    static const QString id = newId();
    return id;
}

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 8; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return suffix;
}

QString lockPath(const QString &registry, const QString &id)
{
    return registry + QLatin1Char('/') + id + QStringLiteral(".lock");
}

// The open file is still the one the name leads to (no clean-up removed it in between).
bool sameFile(int fd, const QByteArray &path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

// Writes down, before it exists, that `target` is the instance's: answers the note's path, or
// nothing when it could not be written (the temporary is then made all the same, as before).
QString addNote(const QString &registry, const QString &id, const QString &target)
{
    const QString note = registry + QLatin1Char('/') + id + QLatin1Char('.') + QString::number(owner().nextNote++);
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(note).constData()) != 0)
        return QString();
    return note;
}

// Removes a file, or a folder with everything in it (links are removed, never followed).
// True when nothing stands under the path any more.
bool removePath(const QString &path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode))
        return QDir(path).removeRecursively();
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

bool isId(const QString &text)
{
    if (text.size() != kIdLength)
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.toULongLong(&ok);
    return ok && !text.startsWith(QLatin1Char('+')) && !text.startsWith(QLatin1Char('-'));
}

QStringList registryEntries(const QString &registry)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(registry).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir))
        names << QFile::decodeName(entry->d_name);
    ::closedir(dir);
    return names;
}

bool hasNotes(const QString &registry, const QString &id)
{
    const QString prefix = id + QLatin1Char('.');
    for (const QString &name : registryEntries(registry))
        if (name.startsWith(prefix) && isNumber(name.mid(prefix.size())))
            return true;
    return false;
}

QString readLink(const QString &path)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
    if (size <= 0 || size >= target.size())
        return QString();
    target.truncate(int(size));
    return QFile::decodeName(target);
}

// What a note of instance `id` names, when it is that instance's and this user's: its name
// carries the id. True when nothing of it stands any more; *removed counts what went.
bool removeNoted(const QString &target, const QString &id, int *removed)
{
    if (!QFileInfo(target).fileName().contains(QStringLiteral("orvane-") + id))
        return true; // never the instance's: the note alone goes
    struct stat info {};
    if (::lstat(QFile::encodeName(target).constData(), &info) != 0)
        return errno == ENOENT;
    if (info.st_uid != ::geteuid())
        return true;
    if (!removePath(target))
        return false;
    ++*removed;
    return true;
}

QByteArray g_killAt;
QByteArray g_holdAt;

} // namespace

QString registryPath()
{
    return QDir::homePath() + QStringLiteral("/.config/orvane-pdf/instances");
}

Claim::Claim(const QString &registry, const QString &tempRoot) : m_registry(QDir(registry).absolutePath())
{
    if (registry.isEmpty() || !QDir().mkpath(m_registry))
        return;
    for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
        const QString id = newId();
        const QByteArray lock = QFile::encodeName(lockPath(m_registry, id));
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, lock)) {
            m_fd = fd;
            m_id = id;
            break;
        }
        const int why = errno;
        ::close(fd);
        // A clean-up took the lock in the moment before ours and removes the file; a file
        // system without locks gets no claim (and keeps no lock file nobody could take).
        if (why != EWOULDBLOCK) {
            ::unlink(lock.constData());
            return;
        }
    }
    if (m_fd < 0)
        return;

    const QString sharedTemp = QDir(tempRoot).absolutePath();
    const QString folder = sharedTemp + QStringLiteral("/orvane-") + m_id;
    const QString note = addNote(m_registry, m_id, folder);
    if (!note.isEmpty() && ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0) {
        m_tempFolder = folder;
        m_folderNote = note;
        m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
        m_savedTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
    } else if (!note.isEmpty()) {
        ::unlink(QFile::encodeName(note).constData());
    }
    Owner &current = owner();
    const std::lock_guard<std::mutex> lock(current.mutex);
    current.registry = m_registry;
    current.id = m_id;
    current.sharedTemp = sharedTemp;
}

Claim::~Claim()
{
    if (m_fd < 0)
        return;
    {
        Owner &current = owner();
        const std::lock_guard<std::mutex> lock(current.mutex);
        if (current.id == m_id) {
            current.registry.clear();
            current.id.clear();
            current.sharedTemp.clear();
        }
    }
    if (!m_tempFolder.isEmpty()) {
        if (m_hadTmpDir)
            qputenv("TMPDIR", m_savedTmpDir);
        else
            qunsetenv("TMPDIR");
        if (removePath(m_tempFolder))
            ::unlink(QFile::encodeName(m_folderNote).constData());
    }
    if (!hasNotes(m_registry, m_id))
        ::unlink(QFile::encodeName(lockPath(m_registry, m_id)).constData());
    ::close(m_fd);
}

QString sharedTempPath()
{
    Owner &current = owner();
    {
        const std::lock_guard<std::mutex> lock(current.mutex);
        if (!current.sharedTemp.isEmpty())
            return current.sharedTemp;
    }
    return QDir::tempPath();
}

Temporary::Temporary(const QString &dir)
{
    QString registry, id;
    {
        Owner &current = owner();
        const std::lock_guard<std::mutex> lock(current.mutex);
        registry = current.registry;
        id = current.id;
    }
    if (id.isEmpty())
        id = unclaimedId();
    m_path = QDir(dir).absolutePath() + QStringLiteral("/.orvane-") + id + QLatin1Char('-') + randomSuffix();
    if (!registry.isEmpty())
        m_note = addNote(registry, id, m_path);
}

Temporary::~Temporary()
{
    const bool gone = m_released || removePath(m_path);
    // A temporary that could not be removed keeps its note: the next start tries again.
    if (gone && !m_note.isEmpty())
        ::unlink(QFile::encodeName(m_note).constData());
}

int removeOrphans(const QString &registryDir)
{
    const QString registry = QDir(registryDir).absolutePath();
    QString own;
    {
        Owner &current = owner();
        const std::lock_guard<std::mutex> lock(current.mutex);
        own = current.id;
    }
    QStringList locks;
    QHash<QString, QStringList> notes;
    for (const QString &name : registryEntries(registry)) {
        const QString id = name.left(kIdLength);
        if (name.size() < kIdLength + 2 || name.at(kIdLength) != QLatin1Char('.') || !isId(id))
            continue;
        const QString rest = name.mid(kIdLength + 1);
        if (rest == QLatin1String("lock"))
            locks << id;
        else if (isNumber(rest))
            notes[id] << name;
    }
    int removed = 0;
    for (const QString &id : qAsConst(locks)) {
        if (id == own)
            continue;
        const QByteArray lock = QFile::encodeName(lockPath(registry, id));
        const int fd = ::open(lock.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Held: the instance runs. Taken: it has ended, and nobody else is cleaning up after it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameFile(fd, lock)) {
            ::close(fd);
            continue;
        }
        bool all = true;
        for (const QString &name : notes.value(id)) {
            const QString note = registry + QLatin1Char('/') + name;
            const QString target = readLink(note);
            if (target.isEmpty())
                continue; // not a note of ours
            if (!removeNoted(target, id, &removed)) {
                all = false;
                continue;
            }
            ::unlink(QFile::encodeName(note).constData());
        }
        if (all)
            ::unlink(lock.constData());
        ::close(fd);
    }
    return removed;
}

void setTestStops(const QString &killAt, const QString &holdAt)
{
    g_killAt = killAt.toUtf8();
    g_holdAt = holdAt.toUtf8();
}

void reached(const char *point)
{
    if (g_killAt.isEmpty() && g_holdAt.isEmpty())
        return;
    if (g_killAt == point)
        ::kill(::getpid(), SIGKILL);
    if (g_holdAt == point) {
        std::printf("held at %s\n", point);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
}

} // namespace instancefiles
