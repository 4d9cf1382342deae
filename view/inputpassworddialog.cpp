/*
 * Builds the form in code, with two masked fields and a reveal button for each. The getters read
 * the fields while the dialog has not been closed yet, and the kept answers from then on. done()
 * makes that switch, so it has to copy the fields before it empties them.
 */
#include "view/inputpassworddialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char hideIcon[] = ":/images/images/Hide_100px.png";
const char showIcon[] = ":/images/images/Eye_100px.png";
} // namespace

InputPasswordDialog::InputPasswordDialog(QWidget *parent)
    : QDialog(parent), m_owner(new QLineEdit(this)), m_user(new QLineEdit(this))
{
    setObjectName(QStringLiteral("InputPasswordDialog"));
    setWindowTitle(tr("Password"));
    setModal(true);
    resize(457, 115);

    auto *grid = new QGridLayout;
    auto *ownerLabel = new QLabel(tr("Owner"), this);
    ownerLabel->setObjectName(QStringLiteral("label"));
    auto *userLabel = new QLabel(tr("User"), this);
    userLabel->setObjectName(QStringLiteral("label_2"));
    m_owner->setObjectName(QStringLiteral("ownerLineEdit"));
    m_user->setObjectName(QStringLiteral("userLineEdit"));
    auto *ownerShow = new QToolButton(this);
    ownerShow->setObjectName(QStringLiteral("ownerShowPasswordTB"));
    ownerShow->setText(tr("owner"));
    auto *userShow = new QToolButton(this);
    userShow->setObjectName(QStringLiteral("userShowPasswordTB"));
    userShow->setText(tr("user"));
    grid->addWidget(ownerLabel, 0, 0);
    grid->addWidget(m_owner, 0, 1);
    grid->addWidget(ownerShow, 0, 2);
    grid->addWidget(userLabel, 1, 0);
    grid->addWidget(m_user, 1, 1);
    grid->addWidget(userShow, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(row);

    bindShowButton(ownerShow, m_owner);
    bindShowButton(userShow, m_user);
}

InputPasswordDialog::~InputPasswordDialog()
{
    // Overwrites the kept answers before their memory is released. Strings already handed to a
    // caller keep their text, since fill() detaches from shared data first.
    m_ownerAnswer.fill(QLatin1Char(' '));
    m_userAnswer.fill(QLatin1Char(' '));
}

void InputPasswordDialog::bindShowButton(QToolButton *button, QLineEdit *edit)
{
    // The field starts masked and shows its text just while the button is held down, which is why
    // pressed and released are used instead of clicked. The lambdas copy both pointers, as the
    // parameters are gone by the time they run.
    button->setIcon(QIcon(QString::fromLatin1(hideIcon)));
    edit->setEchoMode(QLineEdit::Password);
    connect(button, &QToolButton::pressed, this, [button, edit] {
        button->setIcon(QIcon(QString::fromLatin1(showIcon)));
        edit->setEchoMode(QLineEdit::Normal);
    });
    connect(button, &QToolButton::released, this, [button, edit] {
        button->setIcon(QIcon(QString::fromLatin1(hideIcon)));
        edit->setEchoMode(QLineEdit::Password);
    });
}

QString InputPasswordDialog::getOwnerPassword()
{
    // After a Cancel on a fresh dialog this is empty, whatever had been typed.
    return m_closed ? m_ownerAnswer : m_owner->text();
}

QString InputPasswordDialog::getUserPassword()
{
    return m_closed ? m_userAnswer : m_user->text();
}

// accept() and reject() both end here, so OK, Cancel and Escape share this one place.
void InputPasswordDialog::done(int result)
{
    // Whoever shows the dialog again finds empty fields; only an accepted answer is kept.
    m_closed = true;
    if (result == QDialog::Accepted) {
        m_ownerAnswer = m_owner->text();
        m_userAnswer = m_user->text();
    }
    m_owner->clear();
    m_user->clear();
    // Comes last because the base class emits finished, accepted or rejected from here, and their
    // receivers may already call the getters.
    QDialog::done(result);
}
