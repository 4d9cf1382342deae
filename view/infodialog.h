#pragma once
// Shows the current document's information as HTML; kept by the main window.
#include <QDialog>

namespace Ui {
class InfoDialog;
}

class InfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit InfoDialog(QWidget *parent = nullptr);
    ~InfoDialog() override;

    void setHtml(const QString &html);
    QString html() const;

private:
    Ui::InfoDialog *ui;
};
