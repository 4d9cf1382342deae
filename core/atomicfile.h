#pragma once
// Replaces a file only once its new content is complete: a temporary beside the target,
// then a rename. A failure leaves the old file untouched and says why. The temporary never
// outlives this instance: it is an unnamed file where the file system allows, else it has a
// hidden name of this instance's that the next start removes should the process be killed
// (core/instancefiles.h).
#include <QByteArray>
#include <QString>

#include <memory>

class QFileDevice;

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);
// Writes every byte to an open file. The system may take part of a write and refuse the rest
// without saying why (a full disk); the rest is offered again so that its refusal carries the
// reason, which the file's errorString() then holds.
bool writeFully(QFileDevice &file, const QByteArray &data);
// Creates path holding data, unless a file of that name exists: the data goes to a temporary
// beside it and reaches the disk, then is linked under the name, which the system refuses when
// the name is taken, also by another process at the same moment. So no file is replaced and
// nothing partial is ever seen under the name; the temporary is removed in every case.
enum class ExclusiveCreate { Created, Taken, Failed };
ExclusiveCreate createFileExclusively(const QString &path, const QByteArray &data, QString *error = nullptr);
// Creates an empty file under path the same way, holding an exclusive flock() on it from before
// it has the name, so nobody ever sees it there unlocked. When Created, *handle is the open file
// that keeps the lock until the caller closes it; else it is -1.
ExclusiveCreate createLockedFile(const QString &path, int *handle, QString *error = nullptr);
// Copies source over target the same way (the target is replaced only after a full copy).
bool copyFileAtomically(const QString &source, const QString &target, QString *error = nullptr);
// Moves a file or folder to the name `to` on the same file system, unless something stands
// under that name (Taken): a finished result appears there whole, or not at all.
ExclusiveCreate renameExclusively(const QString &from, const QString &to, QString *error = nullptr);

// The new content of a file written piece by piece, put in place of the file by commit(), as
// QSaveFile does (a link as the target replaces the file it leads to, whose permissions the
// new content keeps). Without a successful commit() the target stays as it was and nothing of
// the new content is left.
class FileReplacement {
public:
    explicit FileReplacement(const QString &target);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    bool open();
    // Where the content goes, unbuffered, once open() succeeded.
    QFileDevice &device();
    bool commit();
    // Why open() or commit() failed.
    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// For tests: false keeps every temporary named, as on a file system without unnamed files.
void setUnnamedTemporaries(bool allowed);
