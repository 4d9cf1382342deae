/*
 * Wires the form's buttons to accept and reject, so the caller learns the outcome from the
 * dialog's result and then reads both texts, unchecked, through the getters.
 */
#include "scanning/passworddialog.h"

#include "ui_passworddialog.h"

PasswordDialog::PasswordDialog(QWidget *parent) : QDialog(parent), ui(new Ui::PasswordDialog)
{
    ui->setupUi(this);
    connect(ui->okPB, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelPB, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->echoTB, &QToolButton::toggled, this, &PasswordDialog::slotEcho);
}

PasswordDialog::~PasswordDialog()
{
    // The form struct is no QObject; its widgets belong to the dialog.
    delete ui;
}

QString PasswordDialog::getUser() const
{
    return ui->userLE->text();
}

QString PasswordDialog::getPassword() const
{
    return ui->passLE->text();
}

void PasswordDialog::slotEcho(bool on)
{
    ui->passLE->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    ui->echoTB->setIcon(QIcon(on ? QStringLiteral(":/images/images/Invisible_100px.png")
                                 : QStringLiteral(":/images/images/Hide_100px.png")));
}
