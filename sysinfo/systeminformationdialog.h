#pragma once
// The system-information dialog. For now an empty dialog of its final size; the report
// and the identifier arrive with the system-information code.
#include <QDialog>

class SysteminformationDialog : public QDialog {
    Q_OBJECT
public:
    explicit SysteminformationDialog(QWidget *parent = nullptr);
};
