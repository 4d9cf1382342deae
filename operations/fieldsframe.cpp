/*
 * Edits four page margins in points or millimetres. The boxes hold plain numbers and m_shownUnits
 * records which unit those numbers are in, so a unit picked by the user rescales values and
 * limits, while a unit set from code only relabels them and expects the caller to supply matching
 * values next. Value changes in the boxes are passed on through one signal, which does not say
 * which box changed.
 */
#include "operations/fieldsframe.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr double kPointsPerMillimetre = 2.83;
enum Units { Points = 0, Millimetres = 1 };

QDoubleSpinBox *marginBox(QWidget *parent, const char *name, double value)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(2);
    box->setMinimum(0);
    box->setMaximum(1000.99);
    box->setValue(value);
    return box;
}
} // namespace

FieldsFrame::FieldsFrame(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FieldsFrame"));
    setWindowTitle(tr("Frame"));
    resize(273, 111);

    auto *verticalLayout = new QVBoxLayout(this);
    auto *unitsRow = new QHBoxLayout;
    unitsRow->addWidget(new QLabel(tr("units"), this));
    m_unitsCB = new QComboBox(this);
    m_unitsCB->setObjectName(QStringLiteral("unitsCB"));
    unitsRow->addWidget(m_unitsCB);
    verticalLayout->addLayout(unitsRow);

    // The form's values are millimetres; the constructor shows them in points below.
    m_left = marginBox(this, "leftSpinBox", 25.4);
    m_right = marginBox(this, "rightSpinBox", 25.4);
    m_top = marginBox(this, "topSpinBox", 12.7);
    m_bottom = marginBox(this, "bottomSpinBox", 12.7);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("left"), this), 0, 0);
    grid->addWidget(m_left, 0, 1);
    grid->addWidget(new QLabel(tr("right"), this), 0, 2);
    grid->addWidget(m_right, 0, 3);
    grid->addWidget(new QLabel(tr("top"), this), 1, 0);
    grid->addWidget(m_top, 1, 1);
    grid->addWidget(new QLabel(tr("bottom"), this), 1, 2);
    grid->addWidget(m_bottom, 1, 3);
    verticalLayout->addLayout(grid);

    m_unitsCB->addItem(tr("Points"));
    m_unitsCB->addItem(tr("mm"));
    // m_shownUnits starts as millimetres while the unit box already stands on its first entry,
    // points, so this call brings the two together: 25.4 becomes 25.4 * 2.83 = 71.88 and 12.7
    // becomes 35.94. It runs before the connections below, so building the frame sends no change
    // signal.
    convertTo(Points);
    updateSuffixes();

    connect(m_unitsCB, QOverload<int>::of(&QComboBox::activated), this, &FieldsFrame::on_unitsCB_activated);
    for (QDoubleSpinBox *box : boxes())
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &FieldsFrame::doubleValueChanged);
}

QList<QDoubleSpinBox *> FieldsFrame::boxes() const { return {m_left, m_right, m_top, m_bottom}; }

PageFields FieldsFrame::getFields() const
{
    PageFields fields;
    fields.units = unitsIndex();
    fields.left = left();
    fields.right = right();
    fields.top = top();
    fields.bottom = bottom();
    return fields;
}

void FieldsFrame::setFields(const PageFields &fields)
{
    setUnitsIndex(fields.units);
    setLeft(fields.left);
    setRight(fields.right);
    setTop(fields.top);
    setBottom(fields.bottom);
    updateSuffixes();
}

int FieldsFrame::unitsIndex() const { return m_unitsCB->currentIndex(); }

void FieldsFrame::setUnitsIndex(int index)
{
    // A unit from a damaged profile shows as points rather than as no unit at all.
    m_unitsCB->setCurrentIndex(index == Millimetres ? Millimetres : Points);
    // Setting the index from code does not emit activated, so convertTo does not run. The record
    // has to follow by hand, or the next unit change would scale from the wrong unit or be
    // skipped.
    m_shownUnits = m_unitsCB->currentIndex();
    updateSuffixes();
}

double FieldsFrame::left() const { return m_left->value(); }
double FieldsFrame::right() const { return m_right->value(); }
double FieldsFrame::top() const { return m_top->value(); }
double FieldsFrame::bottom() const { return m_bottom->value(); }
void FieldsFrame::setLeft(double value) { m_left->setValue(value); }
void FieldsFrame::setRight(double value) { m_right->setValue(value); }
void FieldsFrame::setTop(double value) { m_top->setValue(value); }
void FieldsFrame::setBottom(double value) { m_bottom->setValue(value); }
void FieldsFrame::setLeftMaximum(double value) { m_left->setMaximum(value); }
void FieldsFrame::setRightMaximum(double value) { m_right->setMaximum(value); }
void FieldsFrame::setTopMaximum(double value) { m_top->setMaximum(value); }
void FieldsFrame::setBottomMaximum(double value) { m_bottom->setMaximum(value); }

// Calls do not nest: one call with false unblocks the boxes however many calls with true came
// before.
void FieldsFrame::blockAllSignals(bool block)
{
    m_unitsCB->blockSignals(block);
    for (QDoubleSpinBox *box : boxes())
        box->blockSignals(block);
}

void FieldsFrame::on_unitsCB_activated(int index)
{
    convertTo(index);
    updateSuffixes();
}

void FieldsFrame::doubleValueChanged(double value) { emit signalValueChanged(value); }

void FieldsFrame::convertTo(int units)
{
    // Picking the unit already shown must not scale the values a second time.
    if (units == m_shownUnits || (units != Points && units != Millimetres))
        return;
    const double factor = units == Points ? kPointsPerMillimetre : 1.0 / kPointsPerMillimetre;
    for (QDoubleSpinBox *box : boxes()) {
        // Read before the maximum moves: going to millimetres lowers it, which could cut the value
        // while it is still in points. 72 pt becomes 72 / 2.83 = 25.44 mm.
        const double value = box->value() * factor;
        // The maximum first, so that no value is cut down to the old maximum on the way.
        box->setMaximum(box->maximum() * factor);
        box->setValue(value);
    }
    m_shownUnits = units;
}

void FieldsFrame::updateSuffixes()
{
    const QString suffix = m_unitsCB->currentIndex() == Millimetres ? tr(" mm") : tr(" pt");
    for (QDoubleSpinBox *box : boxes())
        box->setSuffix(suffix);
}
