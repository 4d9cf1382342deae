/*
 * Builds a small form with a quality box and three resolution boxes, and hands their values out
 * through getters. Nothing is stored or run here: accept and reject only close the dialog with a
 * result, and the getters read the widgets directly.
 */
#include "operations/compresspdfdialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QSpinBox *resolutionBox(QWidget *parent, const char *name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // Ghostscript fails or divides by zero at 0 dpi.
    box->setRange(1, 300);
    // Set after the range, because a new spin box stops at 99 and would cut 150 down to that.
    box->setValue(150);
    return box;
}
} // namespace

CompressPdfDialog::CompressPdfDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CompressPdfDialog"));
    setWindowTitle(tr("CompressPdf"));
    setWindowIcon(QIcon(QStringLiteral(":/images/images/Compress_100px.png")));
    resize(386, 194);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_quality = new QComboBox(this);
    m_quality->setObjectName(QStringLiteral("qualityCB"));
    m_color = resolutionBox(this, "ColorImageSB");
    m_gray = resolutionBox(this, "GrayImageSB");
    m_mono = resolutionBox(this, "MonoImageSB");
    form->addRow(tr("Compression quality"), m_quality);
    form->addRow(tr("ColorImageResolution"), m_color);
    form->addRow(tr("GrayImageResolution"), m_gray);
    form->addRow(tr("MonoImageResolution"), m_mono);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(tr("ok"), this);
    ok->setObjectName(QStringLiteral("okPushButton"));
    auto *cancel = new QPushButton(tr("cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelPushButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Each entry carries its code as item data, so getQuality depends neither on the translated
    // text nor on the position. The first entry added becomes the current one, making code 0 the
    // default.
    m_quality->addItem(tr("PrepressQuality"), 0);
    m_quality->addItem(tr("PrinterQuality"), 1);
    m_quality->addItem(tr("EbookQuality"), 2);
    m_quality->addItem(tr("ScreenQuality"), 3);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Codes 1 to 3 pass through and anything else becomes 0. That includes having no current entry,
// where the invalid data converts to 0 as well.
int CompressPdfDialog::getQuality() const
{
    const int quality = m_quality->currentData().toInt();
    return quality >= 1 && quality <= 3 ? quality : 0;
}

int CompressPdfDialog::getColorImageResolution() const { return m_color->value(); }
int CompressPdfDialog::getGrayImageResolution() const { return m_gray->value(); }
int CompressPdfDialog::getMonoImageResolution() const { return m_mono->value(); }
