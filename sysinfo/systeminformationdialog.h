#pragma once
// Shows the machine report and identifier and saves the report as a *.rpt file.
#include <QDialog>

class QLabel;
class QTextEdit;

class SysteminformationDialog : public QDialog {
    Q_OBJECT
public:
    explicit SysteminformationDialog(QWidget *parent = nullptr);
    ~SysteminformationDialog() override;

public slots:
    void saveToolButton();
    void okToolButton();

private:
    QLabel *m_label;
    QTextEdit *m_textEdit;
};
