/*
 * Carries scan options between a string map and the form's widgets in both directions. setValues
 * enables and fills a widget for each option it is given, and values writes out the widgets that
 * are enabled, so the enabled state decides which options take part. The combo boxes hold the
 * option value as item data beside the shown text, which keeps translations out of the map. No
 * copy of the map is kept: the widgets are the only state.
 */
#include "scanning/scannersettingsdialog.h"

#include "ui_scannersettingsdialog.h"

#include <QLocale>

namespace {

void setCombo(QComboBox *box, const QString &value)
{
    // A value that is not in the list gives index -1, which drops the current choice. With "240"
    // for the resolution nothing is selected, and values() then writes an empty string for that
    // key.
    box->setCurrentIndex(box->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString comboValue(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
}

} // namespace

ScannerSettingsDialog::ScannerSettingsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::ScannerSettingsDialog)
{
    ui->setupUi(this);

    // The second argument is what is matched and returned, so it must stay untranslated and keep
    // its exact case.
    ui->ScanSourceCB->addItem(tr("Flatbed"), QStringLiteral("Flatbed"));
    ui->ScanSourceCB->addItem(tr("ADF"), QStringLiteral("ADF"));
    ui->ColorModeCB->addItem(tr("black and white"), QStringLiteral("Lineart"));
    ui->ColorModeCB->addItem(tr("grey"), QStringLiteral("Gray"));
    ui->ColorModeCB->addItem(tr("color"), QStringLiteral("Color"));
    // Resolutions are compared as text, not as numbers: "300" finds its entry, "300.0" does not.
    for (const char *dpi : {"75", "100", "150", "200", "300", "600", "1200"})
        ui->PermissionCB->addItem(QStringLiteral("%1 DPI").arg(QLatin1String(dpi)), QString::fromLatin1(dpi));
    ui->CompressionCB->addItem(tr("None"), QStringLiteral("None"));
    ui->CompressionCB->addItem(QStringLiteral("JPEG"), QStringLiteral("JPEG"));

    // Hiding leaves the enabled state alone, so brightness and contrast given to setValues still
    // come back from values().
    ui->BrightnesSB->hide();
    ui->ContrastSB->hide();
    ui->label_4->hide();
    ui->label_5->hide();

    connect(ui->scanTB, &QToolButton::clicked, this, &QDialog::accept);
    connect(ui->cancelTB, &QToolButton::clicked, this, &QDialog::reject);
}

ScannerSettingsDialog::~ScannerSettingsDialog()
{
    delete ui;
}

// Only enables widgets and never disables them: a second call with fewer keys leaves the earlier
// ones enabled with their old values.
void ScannerSettingsDialog::setValues(QMap<QString, QString> values)
{
    // Option values use a decimal point whatever the user's locale, so "215.9" reads as 215.9; the
    // box then limits it to its own range and decimals.
    const QLocale c = QLocale::c();
    const auto setDouble = [&](const char *name, QDoubleSpinBox *box) {
        const QString key = QString::fromLatin1(name);
        if (!values.contains(key))
            return;
        box->setEnabled(true);
        box->setValue(c.toDouble(values.value(key).trimmed())); // no number reads 0
    };
    const auto setInt = [&](const char *name, QSpinBox *box) {
        const QString key = QString::fromLatin1(name);
        if (!values.contains(key))
            return;
        box->setEnabled(true);
        box->setValue(values.value(key).trimmed().toInt());
    };
    const auto setChoice = [&](const char *name, QComboBox *box) {
        const QString key = QString::fromLatin1(name);
        if (!values.contains(key))
            return;
        box->setEnabled(true);
        setCombo(box, values.value(key));
    };
    setDouble("br-x", ui->brXSB);
    setDouble("br-y", ui->brYSB);
    setDouble("tl-x", ui->tlXSB);
    setDouble("tl-y", ui->tlYSB);
    setInt("brightness", ui->BrightnesSB);
    setInt("contrast", ui->ContrastSB);
    setChoice("resolution", ui->PermissionCB);
    setChoice("compression", ui->CompressionCB);
    setChoice("mode", ui->ColorModeCB);
    setChoice("source", ui->ScanSourceCB);
}

QMap<QString, QString> ScannerSettingsDialog::internalOptions()
{
    return {
        {QStringLiteral("Sane::BatchMode"), QStringLiteral("false")},
        {QStringLiteral("Sane::BatchTimeDelay"), QStringLiteral("10")},
        {QStringLiteral("Sane::InvertColors"), QStringLiteral("false")},
        {QStringLiteral("Sane::PageSize"), QStringLiteral("Особый")},
    };
}

QMap<QString, QString> ScannerSettingsDialog::values() const
{
    // The internal options come first and are present even when no widget is enabled.
    QMap<QString, QString> map = internalOptions();
    const std::pair<const char *, const QDoubleSpinBox *> geometry[] = {
        {"br-x", ui->brXSB}, {"br-y", ui->brYSB}, {"tl-x", ui->tlXSB}, {"tl-y", ui->tlYSB}};
    for (const auto &g : geometry) {
        // QString::number also writes a point, so setValues can read the text back. Six
        // significant digits are kept: 1234.567 would become "1234.57".
        if (g.second->isEnabled())
            map.insert(QString::fromLatin1(g.first), QString::number(g.second->value(), 'g', 6));
    }
    if (ui->PermissionCB->isEnabled())
        map.insert(QStringLiteral("resolution"), comboValue(ui->PermissionCB));
    if (ui->BrightnesSB->isEnabled())
        map.insert(QStringLiteral("brightness"), QString::number(ui->BrightnesSB->value()));
    if (ui->ContrastSB->isEnabled())
        map.insert(QStringLiteral("contrast"), QString::number(ui->ContrastSB->value()));
    const std::pair<const char *, const QComboBox *> choices[] = {
        {"compression", ui->CompressionCB}, {"mode", ui->ColorModeCB}, {"source", ui->ScanSourceCB}};
    for (const auto &ch : choices) {
        if (ch.second->isEnabled())
            map.insert(QString::fromLatin1(ch.first), comboValue(ch.second));
    }
    return map;
}
