#pragma once
// Asks for the user name and password of a scanner that refused to open. It keeps nothing:
// a new dialog is made for every attempt, and the texts leave it only through the getters.
#include <QDialog>
#include <QString>

namespace Ui {
class PasswordDialog;
}

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget *parent = nullptr);
    ~PasswordDialog() override;

    QString getUser() const;
    QString getPassword() const;

public slots:
    // Shows the password in clear while the echo button is on.
    void slotEcho(bool on);

private:
    Ui::PasswordDialog *ui;
};
