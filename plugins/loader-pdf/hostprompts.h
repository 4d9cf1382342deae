#pragma once
// Message boxes and the password question of the plug-in. The plug-in is built against the
// program's declarations of its prompt facade and password dialog and calls them as ordinary
// C++; the dynamic linker binds them from the program, which exports them.
#include <QMessageBox>
#include <QString>

namespace hostprompts {

QMessageBox::StandardButton critical(const QString &title, const QString &text);
QMessageBox::StandardButton warning(const QString &title, const QString &text);

// Asks for the owner and user passwords of a document; false when the user cancels.
bool askPasswords(QString *owner, QString *user);

} // namespace hostprompts
