/*
 * Asks whether to continue and keeps the tick box's answer only on agreement: setShowWarning sets
 * the flag and the box, the Yes button stores the box's negation, and Cancel leaves the flag as it
 * was.
 */
#include "tools/warningdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WarningDialog::WarningDialog(QWidget *parent) : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Отсутствует необходимый ШРИФТ!\n\n Редактирование содержимого документа\n"
                                " может привести к изменению его внешнего вида\n"
                                " или сделать файл непригодным для дальнейшего использования.\n"),
                             this);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    layout->addWidget(label);
    m_checkBox = new QCheckBox(QString::fromUtf8("Больше не показывать"), this);
    layout->addWidget(m_checkBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Yes)->setText(tr("Продолжить"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    layout->addWidget(buttons);
    connect(buttons->button(QDialogButtonBox::Yes), &QPushButton::clicked, this, [this] {
        // Stored before accept() closes the dialog, so a caller that sees Accepted can read
        // showWarning() at once; a ticked box gives false.
        m_showWarning = !m_checkBox->isChecked();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void WarningDialog::setShowWarning(bool show)
{
    m_showWarning = show;
    // Set from code, the box changes without touching m_showWarning, as no slot listens to it.
    m_checkBox->setChecked(!show);
}
