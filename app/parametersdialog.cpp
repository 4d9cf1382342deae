/*
 * Edits one stored setting, the path of the office suite. The constructor fills the page list and
 * loads the stored path into the line edit. Choosing or clearing a file changes only that field;
 * the settings store is written by store(), which OK and Apply call, and by load() when the stored
 * path no longer exists.
 */
#include "app/parametersdialog.h"

#include "core/filedialogs.h"
#include "core/prompt.h"
#include "core/settingshandler.h"

#include "ui_parametersdialog.h"

#include <QDebug>
#include <QFileInfo>

namespace {

const int kPageRole = Qt::UserRole + 100;
// Shared by load() and store(); a changed key would leave paths saved earlier unread.
const char *const kOfficeKey = "LibreOffice";

} // namespace

ParametersDialog::ParametersDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ParametersDialog)
{
    ui->setupUi(this);
    pageIndex.insert(tr("LibreOffice"), 0);

    connect(ui->okPB, &QPushButton::clicked, this, &ParametersDialog::slotOk);
    connect(ui->cancelPB, &QPushButton::clicked, this, &ParametersDialog::slotCancel);
    connect(ui->applyPB, &QPushButton::clicked, this, &ParametersDialog::slotApply);
    connect(ui->listWidget, &QListWidget::currentItemChanged, this, &ParametersDialog::slotCurrentItemChanged);
    connect(ui->selectFileTB, &QToolButton::clicked, this, &ParametersDialog::selectFileLO);
    connect(ui->clearTB, &QToolButton::clicked, this, &ParametersDialog::clearFileLO);

    for (auto it = pageIndex.cbegin(); it != pageIndex.cend(); ++it) {
        auto *item = new QListWidgetItem(it.key(), ui->listWidget);
        item->setData(kPageRole, it.value());
    }
    load();
}

ParametersDialog::~ParametersDialog()
{
    delete ui;
}

// Merely opening the dialog can change the settings: a stored path that does not exist at that
// moment is replaced by an empty one.
void ParametersDialog::load()
{
    settings::SettingsHandler *store = settings::SettingsHandler::instance();
    const QString path = store->parameter(QLatin1String(kOfficeKey));
    if (!path.isEmpty() && QFileInfo::exists(path))
        ui->lineEdit->setText(path);
    else
        store->setParameter(QLatin1String(kOfficeKey), QString()); // forget a suite that is gone
}

// An empty field clears the setting and an existing path replaces it. A path that does not exist
// writes nothing, so the earlier value remains.
void ParametersDialog::store()
{
    const QString path = ui->lineEdit->text();
    if (path.isEmpty())
        settings::SettingsHandler::instance()->setParameter(QLatin1String(kOfficeKey), QString());
    else if (QFileInfo::exists(path))
        settings::SettingsHandler::instance()->setParameter(QLatin1String(kOfficeKey), path);
}

void ParametersDialog::slotOk()
{
    store();
    accept();
}

// Discards only what is still in the field; a path already stored with Apply stays.
void ParametersDialog::slotCancel()
{
    reject();
}

void ParametersDialog::slotApply()
{
    store();
}

// Either pointer can be null: there is no previous item at the first selection and no current one
// when the selection is lost.
void ParametersDialog::slotCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (current)
        qDebug() << "current" << current->data(kPageRole).toInt();
    if (previous)
        qDebug() << "previous" << previous->data(kPageRole).toInt();
}

void ParametersDialog::selectFileLO()
{
    const QString path = filedialogs::getOpenFileName(this, tr("File"), QStringLiteral("/usr/bin"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path))
        ui->lineEdit->setText(path);
    else
        prompt::critical(this, tr("Error open file"), tr("\"%1\" - not exist").arg(path));
}

void ParametersDialog::clearFileLO()
{
    ui->lineEdit->clear();
}
