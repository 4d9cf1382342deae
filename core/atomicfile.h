#pragma once
// Replaces a file only once its new content is complete: a temporary beside the target,
// then a rename. A failure leaves the old file untouched and says why.
#include <QByteArray>
#include <QString>

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);
// Copies source over target the same way (the target is replaced only after a full copy).
bool copyFileAtomically(const QString &source, const QString &target, QString *error = nullptr);
