/*
 * Creates the page choice and the button row that dialogs place in their own layouts.
 * addPageChoice returns a small struct of pointers; the widgets belong to the parent passed in, so
 * copies of the struct act on the same widgets. The dialog connects the signals itself and calls
 * follow after a click.
 */
#include "operations/dialogparts.h"

#include "document/rangestate.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void PageChoice::follow() const
{
    const bool all = allPage->isChecked();
    rangeCB->setEnabled(all);
    rangeLE->setEnabled(!all);
}

// Maps the combo box position to a state, relying on the entry order all, even, odd. The typed
// list wins whenever "All Page" is unchecked, and an index of -1 falls to AllState.
int PageChoice::rangeState() const
{
    if (!allPage->isChecked())
        return LimitedRangeState;
    switch (rangeCB->currentIndex()) {
    case 1:
        return EvenState;
    case 2:
        return NotEvenState;
    default:
        return AllState;
    }
}

PageChoice addPageChoice(QWidget *parent, QGridLayout *grid, const QStringList &texts)
{
    PageChoice choice;
    choice.allPage = new QRadioButton(texts.value(0), parent);
    choice.allPage->setObjectName(QStringLiteral("allPageRB"));
    choice.allPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    choice.allPage->setChecked(true);
    choice.rangeCB = new QComboBox(parent);
    choice.rangeCB->setObjectName(QStringLiteral("rangeCB"));
    choice.rangeCB->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    choice.rangeCB->addItems(texts.mid(3, 3));
    choice.rangePage = new QRadioButton(texts.value(1), parent);
    choice.rangePage->setObjectName(QStringLiteral("rangePageRB"));
    choice.rangePage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    choice.rangeLE = new QLineEdit(parent);
    choice.rangeLE->setObjectName(QStringLiteral("rangeLE"));
    choice.rangeLE->setToolTip(texts.value(2));
    choice.rangeLE->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // The pattern limits the characters and not their order, so the text still has to be parsed.
    // The hyphen stands last in the class to be taken literally.
    choice.rangeLE->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,()-]*")), choice.rangeLE));
    grid->addWidget(choice.allPage, 0, 0);
    grid->addWidget(choice.rangeCB, 0, 1);
    grid->addWidget(choice.rangePage, 1, 0);
    grid->addWidget(choice.rangeLE, 1, 1);

    // The group makes these two buttons exclusive between themselves, whatever other radio buttons
    // share the parent.
    auto *group = new QButtonGroup(parent);
    group->addButton(choice.allPage);
    group->addButton(choice.rangePage);
    // No click has happened yet, so the enabled states are set once by hand.
    choice.follow();
    return choice;
}

QDialogButtonBox *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout)
{
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttonBox;
}
