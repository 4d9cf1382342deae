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
// Copies source over target the same way (the target is replaced only after a full copy).
bool copyFileAtomically(const QString &source, const QString &target, QString *error = nullptr);
