#pragma once
// Chooses which pages get the headers and footers: all, even, odd, or a typed list.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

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
    QRadioButton *m_allPage;
    QRadioButton *m_rangePage;
    QComboBox *m_rangeCB;
    QLineEdit *m_rangeLE;
};
