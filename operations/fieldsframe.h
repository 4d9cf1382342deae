#pragma once
// Page-margin editor: a unit box (points or millimetres) and four margin boxes. Used by the
// margins dialog and embedded in the headers-and-footers dialog.
#include "scene/pagefields.h"

#include <QFrame>

class QComboBox;
class QDoubleSpinBox;

class FieldsFrame : public QFrame {
    Q_OBJECT
public:
    explicit FieldsFrame(QWidget *parent = nullptr);

    PageFields getFields() const;
    void setFields(const PageFields &fields);

    int unitsIndex() const;
    void setUnitsIndex(int index);

    double left() const;
    double right() const;
    double top() const;
    double bottom() const;
    void setLeft(double value);
    void setRight(double value);
    void setTop(double value);
    void setBottom(double value);
    void setLeftMaximum(double value);
    void setRightMaximum(double value);
    void setTopMaximum(double value);
    void setBottomMaximum(double value);

    void blockAllSignals(bool block);

signals:
    void signalValueChanged(double value);

public slots:
    void on_unitsCB_activated(int index);
    void doubleValueChanged(double value);

private:
    QList<QDoubleSpinBox *> boxes() const;
    void convertTo(int units);
    void updateSuffixes();

    QComboBox *m_unitsCB;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_top;
    QDoubleSpinBox *m_bottom;
    int m_shownUnits = 1; // the unit the boxes' values are in; the form is in millimetres
};
