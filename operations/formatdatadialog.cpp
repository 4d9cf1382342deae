/*
 * Shows three settings that the caller puts in and reads back after Ok. The lists have to be
 * filled before a format is chosen, because filling clears the box and drops its current choice.
 */
#include "operations/formatdatadialog.h"

#include "operations/dialogparts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Text that is not in the list, or differs only in letter case, leaves the current choice as it
// is, so the box does not lose its selection.
void setCurrentExactly(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}
} // namespace

FormatDataDialog::FormatDataDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormatDataDialog"));
    setWindowTitle(tr("Settings Format"));
    resize(333, 139);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_formatDate = new QComboBox(this);
    m_formatDate->setObjectName(QStringLiteral("FormatDateCB"));
    m_formatNumberPage = new QComboBox(this);
    m_formatNumberPage->setObjectName(QStringLiteral("FormatNumberPageCB"));
    m_firstPage = new QSpinBox(this);
    m_firstPage->setObjectName(QStringLiteral("numberFirstPageSB"));
    // Numbers outside this range are cut to it by setFirstPage, so 0 comes back as 1. A spin box
    // left at its defaults would stop at 99.
    m_firstPage->setRange(1, 100000);
    m_firstPage->setValue(1);
    form->addRow(new QLabel(tr("Format Date"), this), m_formatDate);
    form->addRow(new QLabel(tr("Format Number Page"), this), m_formatNumberPage);
    form->addRow(new QLabel(tr("Number First Page"), this), m_firstPage);
    layout->addLayout(form);
    addOkCancelButtons(this, layout);
}

void FormatDataDialog::setFormatDateList(const QStringList &formats)
{
    // After the refill the first entry is current until setFormatDate picks another; an empty list
    // makes getFormatDate return an empty string.
    m_formatDate->clear();
    m_formatDate->addItems(formats);
}

void FormatDataDialog::setFormatNumberPageList(const QStringList &formats)
{
    m_formatNumberPage->clear();
    m_formatNumberPage->addItems(formats);
}

void FormatDataDialog::setFormatDate(const QString &format) { setCurrentExactly(m_formatDate, format); }
QString FormatDataDialog::getFormatDate() const { return m_formatDate->currentText(); }
void FormatDataDialog::setFormatNumberPage(const QString &format) { setCurrentExactly(m_formatNumberPage, format); }
QString FormatDataDialog::getFormatNumberPage() const { return m_formatNumberPage->currentText(); }
void FormatDataDialog::setFirstPage(int number) { m_firstPage->setValue(number); }
int FormatDataDialog::getFirstPage() const { return m_firstPage->value(); }
