/*
 * Wraps a shared page choice in a dialog and translates between its controls and a range state. A
 * caller sets the state and the typed list separately, and reads both back through the getters.
 */
#include "operations/rangepagedialog.h"

#include "document/rangestate.h"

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
    // The last three texts must stay in the order of the state values, because setRangeState()
    // computes the combo box index from them.
    m_choice = addPageChoice(this, grid,
                             {tr("All Page"), tr("Range page"), tr("Example: 1,3-9,48"), tr("AllState"),
                              tr("EvenState"), tr("NotEvenState")});
    layout->addLayout(grid);
    addOkCancelButtons(this, layout);
    connect(m_choice.allPage, &QRadioButton::clicked, this, &RangePageDialog::clickedRB);
    connect(m_choice.rangePage, &QRadioButton::clicked, this, &RangePageDialog::clickedRB);
}

void RangePageDialog::clickedRB() { m_choice.follow(); }

void RangePageDialog::setRangeAll(bool all) { (all ? m_choice.allPage : m_choice.rangePage)->setChecked(true); }

int RangePageDialog::getRangeState() const { return m_choice.rangeState(); }

// AllState gives index 0, and the other two follow by their distance from it. A typed range
// selects only the radio button; its list comes through setRangePage(). An unknown state leaves
// the selection as it was.
void RangePageDialog::setRangeState(int state)
{
    switch (state) {
    case AllState:
    case EvenState:
    case NotEvenState:
        m_choice.rangeCB->setCurrentIndex(state - AllState);
        setRangeAll(true);
        break;
    case LimitedRangeState:
        setRangeAll(false);
        break;
    default:
        break;
    }
    // setChecked() doesn't emit clicked(), so the slot has to be called by hand.
    clickedRB();
}

QString RangePageDialog::getRangePage() const { return m_choice.rangeLE->text(); }
void RangePageDialog::setRangePage(const QString &list) { m_choice.rangeLE->setText(list); }
