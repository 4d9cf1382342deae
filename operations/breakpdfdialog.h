#pragma once
// How a saved PDF is cut into files: pages chosen in the thumbnail list (all, even, odd or a
// typed list), fixed groups of N pages, or ranges the user adds as rows. It only builds the
// page-range text; the document tab hands it to the split.
#include "operations/dialogparts.h"

#include <QDialog>

class ListView;
class QAbstractItemModel;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QToolButton;

class BreakPdfDialog : public QDialog {
    Q_OBJECT
public:
    BreakPdfDialog(QAbstractItemModel *pageModel, QWidget *parent = nullptr);

    bool isRangePage() const;
    bool isCombinePage() const;
    bool isFixedRange() const;
    bool isUserRange() const;
    bool isCombineRange() const;
    QString getSelectedPages() const;
    QString getFixedRange() const;
    QString getUserRange() const;

public slots:
    void clickedRB();
    void reSelectItem();
    void textChanged(const QString &text);
    void addRangeFrame();
    void on_userTB_toggled(bool checked);
    void on_fixedTB_toggled(bool checked);

private:
    int pageCount() const;

    QAbstractItemModel *m_model;
    int m_rangeCounter = 0;
    ListView *m_listView;
    QTabWidget *m_tabWidget;
    QToolButton *m_userTB;
    QToolButton *m_fixedTB;
    QFrame *m_userFrame;
    QFrame *m_fixedFrame;
    QListWidget *m_rangeList;
    QCheckBox *m_combineRange;
    QSpinBox *m_divide;
    PageChoice m_choice;
    QCheckBox *m_combinePage;
};
