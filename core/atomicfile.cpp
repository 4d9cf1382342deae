/*
 * Builds new content in a temporary that sits in the target's own folder, and gives it the
 * target's name as the last step. Pending owns that temporary: it opens it, syncs it and names it,
 * and its destructor clears up whatever was not put in place. FileReplacement ends in a rename,
 * which replaces the target, while the two create functions end in linkTo(), which refuses a taken
 * name. Both routes need the content written and synced before the name is given. System errors
 * are turned into text right after the failing call, because errno does not last.
 */
#include "core/atomicfile.h"

#include "core/instancefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The new content's file is unbuffered, so every failed write is seen where it happens.

namespace {

std::atomic<bool> g_unnamed{true};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Returns false so that a bool function can report and leave in one statement. Functions returning
// ExclusiveCreate ignore the result and return Failed themselves.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool unnamedAllowed()
{
    // An unnamed file is given its name through /proc.
    static const bool procfs = ::access("/proc/self/fd", X_OK) == 0;
    // /proc is probed once per process, but the switch is read at each call, so
    // setUnnamedTemporaries() takes effect from the next open.
    return procfs && g_unnamed;
}

QByteArray openFilePath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// The new content's file in a folder: unnamed where the file system allows, so that nothing
// of it can outlive the process; else under a hidden name of this instance's.
class Pending {
public:
    explicit Pending(const QString &dir) : m_dir(dir) {}
    ~Pending()
    {
        m_file.close();
        if (m_fd >= 0)
            ::close(m_fd);
        // m_name removes what still stands under the name.
    }

    bool open(mode_t mode, QString *error)
    {
        if (unnamedAllowed()) {
            m_fd = ::open(QFile::encodeName(m_dir).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            // These three errors mean that unnamed files are not supported here, so the named way
            // below is tried. Others, such as a missing permission or a full disk, would hit a
            // named file too and are reported at once.
            if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return fail(error, systemReason(errno));
        }
        if (m_fd < 0) {
            m_name = std::make_unique<instancefiles::Temporary>(m_dir);
            // O_EXCL makes the open fail if something already stands under the hidden name, so a
            // foreign file is not written to.
            m_fd = ::open(QFile::encodeName(m_name->path()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd < 0)
                return fail(error, systemReason(errno));
        }
        // DontCloseHandle leaves the descriptor to Pending. takeHandle() relies on this: it closes
        // the QFile and still hands over a working descriptor.
        if (!m_file.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return fail(error, m_file.errorString());
        return true;
    }

    QFile &file() { return m_file; }
    int handle() const { return m_fd; }
    // The caller keeps the open file.
    int takeHandle()
    {
        m_file.close();
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    QString name() const { return m_name ? m_name->path() : QString(); }
    // The name went with a rename: nothing is left to remove.
    void moved() { m_name->release(); }

    // Every byte written so far is on the disk.
    bool sync(QString *error)
    {
        if (m_file.error() != QFileDevice::NoError)
            return fail(error, m_file.errorString());
        // EINVAL means that this kind of file cannot be synced, which is no write failure. Without
        // the sync, a crash soon after the rename could leave the final name on incomplete
        // content.
        if (::fsync(m_fd) != 0 && errno != EINVAL)
            return fail(error, systemReason(errno));
        return true;
    }

    // An unnamed file gets a name of this instance's.
    bool giveName(QString *error)
    {
        // A rename needs a source name, and linkat() cannot replace an existing target, so an
        // unnamed file must pass through a hidden name before commit() renames it.
        if (m_name)
            return true;
        m_name = std::make_unique<instancefiles::Temporary>(m_dir);
        // Descriptor 7 is reached as /proc/self/fd/7, which is a symbolic link. AT_SYMLINK_FOLLOW
        // links the open file behind it rather than that entry itself.
        if (::linkat(AT_FDCWD, openFilePath(m_fd).constData(), AT_FDCWD, QFile::encodeName(m_name->path()).constData(),
                     AT_SYMLINK_FOLLOW)
            != 0)
            return fail(error, systemReason(errno));
        return true;
    }

    // Links the content under `to` unless the name is taken; the pending name, if any, goes.
    ExclusiveCreate linkTo(const QString &to, QString *error)
    {
        const QByteArray target = QFile::encodeName(to);
        if (!m_name) {
            if (::linkat(AT_FDCWD, openFilePath(m_fd).constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW)
                == 0)
                return ExclusiveCreate::Created;
            // A taken name is an answer, not an error, so *error is left as it was.
            if (errno == EEXIST)
                return ExclusiveCreate::Taken;
            fail(error, systemReason(errno));
            return ExclusiveCreate::Failed;
        }
        const QByteArray from = QFile::encodeName(m_name->path());
        // The content now has two names; the hidden one goes when m_name is destroyed.
        if (::link(from.constData(), target.constData()) == 0)
            return ExclusiveCreate::Created;
        int reason = errno;
        // File systems without hard links can still rename without replacing.
        if (reason == EPERM || reason == EOPNOTSUPP || reason == ENOSYS) {
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
                moved();
                return ExclusiveCreate::Created;
            }
            // The rename's error takes the place of the link's, so a name found taken by either
            // call ends as Taken below.
            reason = errno;
        }
        if (reason == EEXIST)
            return ExclusiveCreate::Taken;
        fail(error, systemReason(reason));
        return ExclusiveCreate::Failed;
    }

private:
    QString m_dir;
    int m_fd = -1;
    QFile m_file;
    // Null while the file is unnamed; giveName() and linkTo() choose their way by this.
    std::unique_ptr<instancefiles::Temporary> m_name;
};

} // namespace

void setUnnamedTemporaries(bool allowed)
{
    g_unnamed = allowed;
}

bool writeFully(QFileDevice &file, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        // If 4 of 10 bytes are taken, the next round offers the 6 from offset 4. A result of 0
        // counts as failure, or the loop might never end. Empty data succeeds without a write.
        const qint64 written = file.write(data.constData() + done, data.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

struct FileReplacement::Private {
    QString target;
    QString finalName;
    // Set only between a successful open() and the next commit(); device() needs it.
    std::unique_ptr<Pending> pending;
    QString error;
};

FileReplacement::FileReplacement(const QString &target) : d(std::make_unique<Private>())
{
    d->target = target;
}

// Defined here because unique_ptr can destroy Private only where the type is complete.
FileReplacement::~FileReplacement() = default;

bool FileReplacement::open()
{
    d->pending.reset();
    d->error.clear();
    QFileInfo existing(d->target);
    // A rename asks for write permission on the folder, not on the file, so a read-only file would
    // be replaced without this check.
    if (existing.exists() && !existing.isWritable())
        return fail(&d->error,
                    QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(d->target));
    if (existing.isDir())
        return fail(&d->error, QCoreApplication::translate("QSaveFile", "Filename refers to a directory"));
    // A link is followed to the file it leads to, which is then replaced.
    d->finalName = d->target;
    int depth = 128;
    // Follows at most 127 links. If the count runs out, as in a circle of links, finalName stays
    // the given target and the link itself is replaced.
    while (--depth && existing.isSymLink())
        existing.setFile(existing.symLinkTarget());
    if (depth > 0)
        d->finalName = existing.filePath();
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(d->finalName).constData(), &old) == 0;
    d->pending = std::make_unique<Pending>(QFileInfo(d->finalName).absolutePath());
    // Nobody else reads the new content before it is in place.
    if (!d->pending->open(replacing ? 0600 : 0666, &d->error)) {
        d->pending.reset();
        return false;
    }
    if (replacing && ::fchmod(d->pending->handle(), old.st_mode & 0777) != 0) {
        d->error = systemReason(errno);
        d->pending.reset();
        return false;
    }
    return true;
}

QFileDevice &FileReplacement::device()
{
    return d->pending->file();
}

bool FileReplacement::commit()
{
    // Taking the content out of d ends this round whatever the result: on each failure below its
    // destructor removes the temporary, and another try must begin with open().
    const std::unique_ptr<Pending> pending = std::move(d->pending);
    if (!pending || !pending->sync(&d->error) || !pending->giveName(&d->error))
        return false;
    instancefiles::reached("file-replace");
    if (::rename(QFile::encodeName(pending->name()).constData(), QFile::encodeName(d->finalName).constData()) != 0)
        return fail(&d->error, systemReason(errno));
    pending->moved();
    return true;
}

QString FileReplacement::errorString() const
{
    return d->error;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    FileReplacement file(path);
    if (!file.open())
        return fail(error, file.errorString());
    // The reason for a failed write is held by the device; errorString() of the replacement covers
    // only open() and commit().
    if (!writeFully(file.device(), data))
        return fail(error, file.device().errorString());
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

ExclusiveCreate createFileExclusively(const QString &path, const QByteArray &data, QString *error)
{
    const QFileInfo target(path);
    auto failed = [error](const QString &why) {
        fail(error, why);
        return ExclusiveCreate::Failed;
    };
    Pending temp(target.absolutePath());
    QString why;
    if (!temp.open(0600, &why))
        return failed(why);
    if (!writeFully(temp.file(), data))
        return failed(temp.file().errorString());
    if (!temp.sync(&why))
        return failed(why);
    instancefiles::reached("exclusive-create");
    // The path is not followed if it is a link: even one that leads nowhere counts as Taken.
    return temp.linkTo(target.absoluteFilePath(), error);
}

ExclusiveCreate createLockedFile(const QString &path, int *handle, QString *error)
{
    *handle = -1;
    const QFileInfo target(path);
    Pending temp(target.absolutePath());
    QString why;
    if (!temp.open(0600, &why)) {
        fail(error, why);
        return ExclusiveCreate::Failed;
    }
    // The lock belongs to the open file, not to a name, so it stays in force through the linking
    // and as long as the descriptor handed over is open.
    if (::flock(temp.handle(), LOCK_EX | LOCK_NB) != 0) {
        fail(error, systemReason(errno));
        return ExclusiveCreate::Failed;
    }
    instancefiles::reached("locked-create");
    const ExclusiveCreate made = temp.linkTo(target.absoluteFilePath(), error);
    // In the other cases the descriptor stays with temp, whose destructor closes it and so drops
    // the lock.
    if (made == ExclusiveCreate::Created)
        *handle = temp.takeHandle();
    return made;
}

bool copyFileAtomically(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    FileReplacement out(target);
    if (!out.open())
        return fail(error, out.errorString());
    while (!in.atEnd()) {
        // Reads up to 1 MiB at a time, so memory use does not grow with the file: 2.5 MiB takes
        // two full chunks and a half one.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(error, in.errorString());
        if (!writeFully(out.device(), chunk))
            return fail(error, out.device().errorString());
    }
    if (!out.commit())
        return fail(error, out.errorString());
    return true;
}

ExclusiveCreate renameExclusively(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return ExclusiveCreate::Created;
    int reason = errno;
    // A file system that cannot refuse a taken name: looked at first (a folder made there in
    // between is replaced only while empty).
    if (reason == EINVAL || reason == ENOSYS || reason == EOPNOTSUPP) {
        struct stat info {};
        // lstat() sees a link itself, so a dangling one also counts as taken.
        if (::lstat(target.constData(), &info) == 0)
            return ExclusiveCreate::Taken;
        if (::rename(source.constData(), target.constData()) == 0)
            return ExclusiveCreate::Created;
        reason = errno;
    }
    // ENOTEMPTY comes from the plain rename when a folder with content stands under the name.
    if (reason == EEXIST || reason == ENOTEMPTY)
        return ExclusiveCreate::Taken;
    fail(error, systemReason(reason));
    return ExclusiveCreate::Failed;
}
