/*
 * Keeps one application-modal window whose text field is refilled from scratch on each setText
 * call, so details of an earlier certificate never linger.
 */
#include "signature/previewform.h"

#include "signature/windowplacement.h"
#include "ui_previewform.h"

#include <QDebug>

PreviewForm::PreviewForm(QWidget *parent) : QWidget(parent), ui(new Ui::PreviewForm)
{
    ui->setupUi(this);
    qDebug() << "PreviewForm::PreviewForm(QWidget*)";
    setWindowModality(Qt::ApplicationModal);
    placeSignatureWindow(this);
}

PreviewForm::~PreviewForm()
{
    qDebug() << "virtual PreviewForm::~PreviewForm()";
    delete ui;
}

void PreviewForm::setText(const QStringList &lines)
{
    ui->plainTextEdit->clear();
    QStringList shown = lines;
    // removeLast needs a non-empty list; an empty one simply shows nothing.
    if (!shown.isEmpty())
        shown.removeLast();
    ui->plainTextEdit->appendPlainText(shown.join(QLatin1Char('\n')));
}

void PreviewForm::on_btnClose_clicked()
{
    close();
}
