#include "operations/rangepagedialog.h"

#include "document/rangestate.h"
#include "operations/dialogparts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

RangePageDialog::RangePageDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RangePageDialog"));
    setWindowTitle(tr("Range page"));
    resize(544, 107);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_allPage = new QRadioButton(tr("All Page"), this);
    m_allPage->setObjectName(QStringLiteral("allPageRB"));
    m_allPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_allPage->setChecked(true);
    m_rangeCB = new QComboBox(this);
    m_rangeCB->setObjectName(QStringLiteral("rangeCB"));
    m_rangeCB->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_rangePage = new QRadioButton(tr("Range page"), this);
    m_rangePage->setObjectName(QStringLiteral("rangePageRB"));
    m_rangePage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_rangeLE = new QLineEdit(this);
    m_rangeLE->setObjectName(QStringLiteral("rangeLE"));
    m_rangeLE->setToolTip(tr("Example: 1,3-9,48"));
    m_rangeLE->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    grid->addWidget(m_allPage, 0, 0);
    grid->addWidget(m_rangeCB, 0, 1);
    grid->addWidget(m_rangePage, 1, 0);
    grid->addWidget(m_rangeLE, 1, 1);
    layout->addLayout(grid);
    addOkCancelButtons(this, layout);

    auto *group = new QButtonGroup(this);
    group->addButton(m_allPage);
    group->addButton(m_rangePage);
    m_rangeCB->addItems({tr("AllState"), tr("EvenState"), tr("NotEvenState")});
    m_rangeCB->setEnabled(true);
    m_rangeLE->setEnabled(false);
    connect(m_allPage, &QRadioButton::clicked, this, &RangePageDialog::clickedRB);
    connect(m_rangePage, &QRadioButton::clicked, this, &RangePageDialog::clickedRB);
    m_rangeLE->setValidator(newPageListValidator(m_rangeLE));
}

void RangePageDialog::clickedRB()
{
    const bool all = m_allPage->isChecked();
    m_rangeCB->setEnabled(all);
    m_rangeLE->setEnabled(!all);
}

void RangePageDialog::setRangeAll(bool all) { (all ? m_allPage : m_rangePage)->setChecked(true); }

int RangePageDialog::getRangeState() const { return rangeStateOf(m_allPage->isChecked(), m_rangeCB->currentIndex()); }

void RangePageDialog::setRangeState(int state)
{
    switch (state) {
    case AllState:
    case EvenState:
    case NotEvenState:
        m_rangeCB->setCurrentIndex(state - AllState);
        setRangeAll(true);
        break;
    case LimitedRangeState:
        setRangeAll(false);
        break;
    default:
        break;
    }
    clickedRB();
}

QString RangePageDialog::getRangePage() const { return m_rangeLE->text(); }
void RangePageDialog::setRangePage(const QString &list) { m_rangeLE->setText(list); }
