#include "operations/dialogparts.h"

#include "document/rangestate.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QValidator *newPageListValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,()-]*")), parent);
}

int rangeStateOf(bool allPages, int comboIndex)
{
    if (!allPages)
        return LimitedRangeState;
    switch (comboIndex) {
    case 1:
        return EvenState;
    case 2:
        return NotEvenState;
    default:
        return AllState;
    }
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
