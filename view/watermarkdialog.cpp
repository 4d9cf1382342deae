/*
 * Builds a dialog that takes no input of its own: its two buttons end it as accepted or rejected,
 * and that result is all a caller learns from it.
 */
#include "view/watermarkdialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WatermarkDialog::WatermarkDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WatermarkDialog"));
    resize(710, 437);
    setWindowIcon(QIcon(QStringLiteral(":/images/images/Water_100px.png")));
    setWindowTitle(tr("Watermark"));
    auto *ok = new QPushButton(tr("Ok"), this);
    ok->setObjectName(QStringLiteral("okPushButton"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelPushButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    // The stretch takes up the free height, which keeps the buttons at the bottom edge.
    layout->addStretch();
    layout->addLayout(row);
}
