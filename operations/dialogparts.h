#pragma once
// Pieces the operations dialogs share: the validator of typed page lists such as 1,3-9,48,
// the page filter a range choice stands for, and the Ok/Cancel row.
class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QObject;
class QValidator;

// Digits, commas, parentheses and hyphens.
QValidator *newPageListValidator(QObject *parent);
// The RangeState of "all pages" with the filter box at comboIndex (all, even, odd), or of a list.
int rangeStateOf(bool allPages, int comboIndex);
// An Ok/Cancel box at the end of layout, accepting and rejecting dialog.
QDialogButtonBox *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout);
