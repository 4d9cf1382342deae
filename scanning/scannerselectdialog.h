#pragma once
// The process-wide scanner-selection dialog. For now it only exists: the device search,
// the scan and the scanner settings arrive with the scanning dialogs.
#include <QDialog>
#include <QImage>
#include <QList>

namespace SaneCore {

class ScannerSelectDialog : public QDialog {
    Q_OBJECT
public:
    // Creates the dialog (without parent) on the first call; later calls return it.
    static ScannerSelectDialog *instance();

    ~ScannerSelectDialog() override;

    QList<QImage> images() const { return m_images; }
    void saveSettings();

private:
    explicit ScannerSelectDialog(QWidget *parent = nullptr);

    QList<QImage> m_images;
};

} // namespace SaneCore
