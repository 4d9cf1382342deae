#pragma once
// Asks for the owner and the user password of a PDF. The PDF plug-in builds against this
// declaration and calls the constructor, both getters and the destructor as ordinary C++; the
// dynamic linker binds them from the program, which exports them. Keep their signatures.
#include <QDialog>
#include <QString>

class QLineEdit;
class QToolButton;

class Q_DECL_EXPORT InputPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit InputPasswordDialog(QWidget *parent = nullptr);
    ~InputPasswordDialog() override;

    QString getOwnerPassword();
    QString getUserPassword();

    void done(int result) override;

private:
    void bindShowButton(QToolButton *button, QLineEdit *edit);

    QLineEdit *m_owner;
    QLineEdit *m_user;
    // The answers are kept apart from the fields, which are emptied when the dialog closes.
    bool m_closed = false;
    QString m_ownerAnswer;
    QString m_userAnswer;
};
