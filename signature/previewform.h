#pragma once
// Shows the printed details of one certificate.
#include <QStringList>
#include <QWidget>

namespace Ui {
class PreviewForm;
}

class PreviewForm : public QWidget {
    Q_OBJECT
public:
    explicit PreviewForm(QWidget *parent = nullptr);
    ~PreviewForm() override;

    // Shows every line but the last, which is the tool's end line for the last certificate.
    void setText(const QStringList &lines);

private slots:
    void on_btnClose_clicked();

private:
    Ui::PreviewForm *ui;
};
