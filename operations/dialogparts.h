#pragma once
// Pieces the operations dialogs share: the page choice of the range dialogs (all, even or odd
// pages, or a typed list such as 1,3-9,48) and the Ok/Cancel row.
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

// "All Page" with the filter box (all, even, odd), or "Range page" with a typed list.
struct PageChoice {
    QRadioButton *allPage = nullptr;
    QComboBox *rangeCB = nullptr;
    QRadioButton *rangePage = nullptr;
    QLineEdit *rangeLE = nullptr;

    // The filter box is enabled with "All Page" chosen, the list otherwise.
    void follow() const;
    // The RangeState the choice stands for.
    int rangeState() const;
};
// Builds the choice into rows 0 and 1 of grid, its two buttons in one group, "All Page" chosen.
// texts are the dialog's own "All Page", "Range page", "Example: 1,3-9,48" and the three
// filter entries; the list accepts digits, commas, parentheses and hyphens only.
PageChoice addPageChoice(QWidget *parent, QGridLayout *grid, const QStringList &texts);

// An Ok/Cancel box at the end of layout, accepting and rejecting dialog.
QDialogButtonBox *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout);
