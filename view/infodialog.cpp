/*
 * Fills the text browser of a generated form; the HTML read back is the browser's own rendering of
 * its document, not the string that was set.
 */
#include "view/infodialog.h"

#include "ui_infodialog.h"

InfoDialog::InfoDialog(QWidget *parent) : QDialog(parent), ui(new Ui::InfoDialog)
{
    ui->setupUi(this);
}

InfoDialog::~InfoDialog()
{
    delete ui;
}

void InfoDialog::setHtml(const QString &html)
{
    ui->textBrowser->setHtml(html);
}

QString InfoDialog::html() const
{
    return ui->textBrowser->toHtml();
}
