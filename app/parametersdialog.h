#pragma once
// The preferences dialog: a list of settings pages beside a stack of pages. Its one page chooses
// the office suite the office exports run, stored under "LibreOffice" in the settings store.
#include <QDialog>
#include <QMap>

class QListWidgetItem;

namespace Ui {
class ParametersDialog;
}

class ParametersDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParametersDialog(QWidget *parent = nullptr);
    ~ParametersDialog() override;

public slots:
    void slotOk();
    void slotCancel();
    void slotApply();
    void slotCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void selectFileLO();
    void clearFileLO();

private:
    void load();
    void store();

    Ui::ParametersDialog *ui;
    QMap<QString, int> pageIndex;
};
