#pragma once
// Message boxes and the password question of the plug-in. A plug-in cannot link the program,
// so these reach the program's prompt facade and password dialog through its exported symbols
// at run time, and fall back to plain Qt dialogs in a host that has none.
#include <QMessageBox>
#include <QString>

namespace hostprompts {

QMessageBox::StandardButton critical(const QString &title, const QString &text);
QMessageBox::StandardButton warning(const QString &title, const QString &text);

// Asks for the owner and user passwords of a document; false when the user cancels.
bool askPasswords(QString *owner, QString *user);

} // namespace hostprompts
