#include "scanning/scannerselectdialog.h"

#include <QDebug>

namespace SaneCore {

namespace {
ScannerSelectDialog *g_instance = nullptr;
}

ScannerSelectDialog *ScannerSelectDialog::instance()
{
    if (!g_instance)
        g_instance = new ScannerSelectDialog(nullptr);
    return g_instance;
}

ScannerSelectDialog::ScannerSelectDialog(QWidget *parent) : QDialog(parent) {}

ScannerSelectDialog::~ScannerSelectDialog()
{
    qDebug() << "~ScannerSelectDialog()";
    saveSettings();
    // A later main window (tests build several) must get a live dialog, not a dangling one.
    if (g_instance == this)
        g_instance = nullptr;
}

void ScannerSelectDialog::saveSettings() {}

} // namespace SaneCore
