/*
 * Puts the plug-in's notices and its password question to the user through the program's prompt
 * handler, with no parent window. Both public message functions go through one helper and differ
 * only in the kind they pass, while the password question builds its dialog on the stack and lets
 * the handler run it.
 */
#include "hostprompts.h"

#include "core/prompt.h"
#include "view/inputpassworddialog.h"

namespace hostprompts {
namespace {

QMessageBox::StandardButton message(prompt::Kind kind, const QString &title, const QString &text)
{
    // Ok is the one button offered, and NoButton means that no default is named.
    return prompt::handler()->message(nullptr, prompt::Message{kind, title, text, QMessageBox::Ok},
                                      QMessageBox::NoButton);
}

} // namespace

QMessageBox::StandardButton critical(const QString &title, const QString &text)
{
    return message(prompt::Kind::Critical, title, text);
}

QMessageBox::StandardButton warning(const QString &title, const QString &text)
{
    return message(prompt::Kind::Warning, title, text);
}

bool askPasswords(QString *owner, QString *user)
{
    InputPasswordDialog dialog(nullptr);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    // The dialog has no parent, so without this, closing it as the last visible window could end
    // the application.
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    // On cancel neither output is written, so the caller's strings keep their former values.
    if (prompt::handler()->exec(&dialog) != QDialog::Accepted)
        return false;
    *owner = dialog.getOwnerPassword();
    *user = dialog.getUserPassword();
    return true;
}

} // namespace hostprompts
