#pragma once
// Scan options before a scan: source, colour mode, resolution, compression and area. It only
// translates between the library's option values and the texts shown; it never talks to a device.
#include <QDialog>
#include <QMap>
#include <QString>

namespace Ui {
class ScannerSettingsDialog;
}

class ScannerSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScannerSettingsDialog(QWidget *parent = nullptr);
    ~ScannerSettingsDialog() override;

    // Enables and presets the widget of every option the map holds; the others stay disabled.
    void setValues(QMap<QString, QString> values);
    // The options of the enabled widgets, plus the library's four internal options.
    QMap<QString, QString> values() const;
    // The library's internal options with the values every accepted dialog writes.
    static QMap<QString, QString> internalOptions();

private:
    Ui::ScannerSettingsDialog *ui;
};
