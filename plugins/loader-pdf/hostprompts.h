#pragma once
// Message boxes and the password question of the plug-in. A plug-in cannot link the program,
// so these reach the program's prompt facade and password dialog through its exported symbols
// at run time, and fall back to plain Qt dialogs in a host that has none.
#include <QMessageBox>
#include <QString>

#include <cstddef>

#if __has_include("document/inputpassworddialog.h")
#include "document/inputpassworddialog.h"
#define HOSTPROMPTS_HAVE_DIALOG 1
#endif

namespace hostprompts {

// The storage the program's password dialog is built in: its exact size and alignment where
// its declaration is at hand, otherwise ample room for a dialog that keeps its form behind a
// pointer (a host's dialog must fit in it).
#ifdef HOSTPROMPTS_HAVE_DIALOG
constexpr std::size_t passwordDialogSize = sizeof(InputPasswordDialog);
constexpr std::size_t passwordDialogAlignment = alignof(InputPasswordDialog);
#else
constexpr std::size_t passwordDialogSize = 1024;
constexpr std::size_t passwordDialogAlignment = alignof(std::max_align_t);
#endif

QMessageBox::StandardButton critical(const QString &title, const QString &text);
QMessageBox::StandardButton warning(const QString &title, const QString &text);

// Asks for the owner and user passwords of a document; false when the user cancels.
bool askPasswords(QString *owner, QString *user);

} // namespace hostprompts
