#pragma once
// Replaces a file only once its new content is complete: a temporary beside the target,
// then a rename. A failure leaves the old file untouched and says why.
#include <QByteArray>
#include <QString>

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
// Copies source over target the same way (the target is replaced only after a full copy).
bool copyFileAtomically(const QString &source, const QString &target, QString *error = nullptr);
