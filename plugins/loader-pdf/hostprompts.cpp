#include "hostprompts.h"

#include "core/prompt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QInputDialog>

#include <dlfcn.h>

#include <cstddef>
#include <new>
#include <type_traits>

#ifdef HOSTPROMPTS_HAVE_DIALOG
// The members are bound by these exact signatures; any other would silently not be found.
static_assert(std::is_same<decltype(&InputPasswordDialog::getOwnerPassword), QString (InputPasswordDialog::*)()>::value,
              "getOwnerPassword() is bound by its name");
static_assert(std::is_same<decltype(&InputPasswordDialog::getUserPassword), QString (InputPasswordDialog::*)()>::value,
              "getUserPassword() is bound by its name");
static_assert(std::is_base_of<QDialog, InputPasswordDialog>::value, "the dialog is run as a QDialog");
#endif

namespace hostprompts {
namespace {

prompt::Handler *hostHandler()
{
    using HandlerFn = prompt::Handler *(*)();
    auto fn = reinterpret_cast<HandlerFn>(dlsym(RTLD_DEFAULT, "_ZN6prompt7handlerEv"));
    return fn ? fn() : nullptr;
}

QMessageBox::StandardButton message(prompt::Kind kind, const QString &title, const QString &text)
{
    if (prompt::Handler *h = hostHandler())
        return h->message(nullptr, prompt::Message{kind, title, text, QMessageBox::Ok}, QMessageBox::NoButton);
    if (kind == prompt::Kind::Critical)
        return QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
    return QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

int run(QDialog *dialog)
{
    prompt::Handler *h = hostHandler();
    return h ? h->exec(dialog) : dialog->exec();
}

// The program's password dialog, bound by its symbol names.
struct HostPasswordDialog {
    using Ctor = void (*)(void *, QWidget *);
    using Dtor = void (*)(void *);
    using Getter = QString (*)(void *);
    Ctor construct = reinterpret_cast<Ctor>(dlsym(RTLD_DEFAULT, "_ZN19InputPasswordDialogC1EP7QWidget"));
    Dtor destruct = reinterpret_cast<Dtor>(dlsym(RTLD_DEFAULT, "_ZN19InputPasswordDialogD1Ev"));
    Getter owner = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "_ZN19InputPasswordDialog16getOwnerPasswordEv"));
    Getter user = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "_ZN19InputPasswordDialog15getUserPasswordEv"));
    bool available() const { return construct && destruct && owner && user; }
};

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
    HostPasswordDialog host;
    if (host.available()) {
        alignas(passwordDialogAlignment) unsigned char storage[passwordDialogSize];
        host.construct(storage, nullptr);
#ifdef HOSTPROMPTS_HAVE_DIALOG
        QDialog *dialog = reinterpret_cast<InputPasswordDialog *>(storage);
#else
        // QDialog is the dialog's only base, so the object starts with it.
        QDialog *dialog = reinterpret_cast<QDialog *>(storage);
#endif
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
        dialog->setAttribute(Qt::WA_QuitOnClose, false);
        const bool accepted = run(dialog) == QDialog::Accepted;
        if (accepted) {
            *owner = host.owner(storage);
            *user = host.user(storage);
        }
        host.destruct(storage);
        return accepted;
    }
    // A host without the dialog: ask for the two passwords one after the other.
    bool ok = false;
    QString ownerText, userText;
    const QString title = QCoreApplication::translate("Plugin_PDFIUM", "Password");
    const QString ownerLabel = QCoreApplication::translate("Plugin_PDFIUM", "Owner");
    const QString userLabel = QCoreApplication::translate("Plugin_PDFIUM", "User");
    if (prompt::Handler *h = hostHandler()) {
        ownerText = h->text(nullptr, title, ownerLabel, QLineEdit::Password, QString(), &ok);
        if (ok)
            userText = h->text(nullptr, title, userLabel, QLineEdit::Password, QString(), &ok);
    } else {
        ownerText = QInputDialog::getText(nullptr, title, ownerLabel, QLineEdit::Password,
                                          QString(), &ok);
        if (ok)
            userText = QInputDialog::getText(nullptr, title, userLabel, QLineEdit::Password,
                                             QString(), &ok);
    }
    if (!ok)
        return false;
    *owner = ownerText;
    *user = userText;
    return true;
}

} // namespace hostprompts
