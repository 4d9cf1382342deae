#pragma once
// The preferences dialog. For now an empty dialog with its title; the office-suite page
// arrives with it.
#include <QDialog>

class ParametersDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParametersDialog(QWidget *parent = nullptr);
};
