#pragma once
// Chooses which pages get the headers and footers: all, even, odd, or a typed list.
#include "operations/dialogparts.h"

#include <QDialog>

class RangePageDialog : public QDialog {
    Q_OBJECT
public:
    explicit RangePageDialog(QWidget *parent = nullptr);

    int getRangeState() const;
    void setRangeState(int state);
    QString getRangePage() const;
    void setRangePage(const QString &list);

public slots:
    void clickedRB();
    void setRangeAll(bool all);

private:
    PageChoice m_choice;
};
