/*
 * Keeps the file list in a two-column model: the first item of a row holds the path as its text
 * and both passwords in its own roles, the second the page count. addFile() runs a loader once to
 * obtain the count and passwords, the move and delete slots rearrange rows, and getFiles() turns
 * the rows into strings. The row order is therefore the result, and there is no second list to
 * keep in step.
 */
#include "view/newdocandappendfilesdialog.h"

#include "core/filedialogs.h"
#include "core/pluginshandler.h"
#include "core/prompt.h"
#include "view/loaderprogress.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

NewDocAndAppendFilesDialog::NewDocAndAppendFilesDialog(const QString &startDir, QWidget *parent)
    : QDialog(parent), m_view(new QTreeView(this)), m_namePath(startDir)
{
    setObjectName(QStringLiteral("NewDocAndAppendFilesDialog"));
    setWindowTitle(tr("NewDocInFilesDialog"));
    resize(884, 294);
    m_model.setHorizontalHeaderLabels({tr("File"), tr("Pages count")});
    m_view->setObjectName(QStringLiteral("treeView"));
    m_view->setModel(&m_model);
    m_view->setColumnWidth(0, 600);

    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    // One table row makes one button, in the order shown; a new tool needs an entry here and a
    // slot without parameters.
    const struct {
        const char *name, *icon;
        QString tip;
        void (NewDocAndAppendFilesDialog::*slot)();
    } tools[] = {{"addTB", "Add New_100px.png", tr("Add"), &NewDocAndAppendFilesDialog::addFile},
                 {"upTB", "Up_100px.png", tr("Up"), &NewDocAndAppendFilesDialog::upFile},
                 {"downTB", "Down Arrow_100px.png", tr("Down"), &NewDocAndAppendFilesDialog::downFile},
                 {"delTB", "Close Window_100px.png", tr("Delete"), &NewDocAndAppendFilesDialog::delFile}};
    for (const auto &t : tools) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(t.name));
        b->setIcon(QIcon(QStringLiteral(":/images/images/") + QLatin1String(t.icon)));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(t.tip);
        connect(b, &QToolButton::clicked, this, t.slot);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_view);
    row->addLayout(buttons);

    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    box->setObjectName(QStringLiteral("buttonBox"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(box);
}

void NewDocAndAppendFilesDialog::addFile()
{
    PluginsHandler *registry = PluginsHandler::instance();
    // The filters are split into single entries so that removeDuplicates() can compare them one by
    // one. The first of two equal entries stays, which keeps PDF at the top as the preselected
    // filter.
    QStringList entries = tr("PDF File (*.pdf);;ORVANE Files (*.orvane)").split(QStringLiteral(";;"));
    entries += registry->getFiltersFile();
    entries.removeDuplicates();
    const QString path = filedialogs::getOpenFileName(this, tr("Add file"), m_namePath,
                                                      entries.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (!info.exists()) {
        prompt::critical(this, tr("Error add file"), tr("\"%1\" - not exist").arg(path));
        return;
    }
    // Remembered before the file is loaded, so the next file dialog opens in this folder even if
    // no row is added.
    m_namePath = info.absolutePath();
    LoaderPages *loader = loaderForFile(path);
    // A PDF gets an explanation; any other file without a loader is passed over silently.
    if (!loader) {
        explainPdfChoice(this, tr("Add file"), path);
        return;
    }
    loader->setLoading(false);
    const int count = loader->loadFile(path, QSizeF(592.0, 842.0));
    // The passwords are read after loadFile() and stored with the row, so getFiles() can hand them
    // on without the loader.
    const QString owner = loader->getOwnerPassword();
    const QString user = loader->getUserPassword();
    // A file that yields no pages adds no row.
    if (count <= 0 || m_view->model() != &m_model)
        return;
    auto *file = new QStandardItem(path);
    file->setData(owner, OwnerPasswordRole);
    file->setData(user, UserPasswordRole);
    // The visible text is also the path that getFiles() returns, so editing it would change which
    // file is used.
    file->setEditable(false);
    auto *pages = new QStandardItem(QString::number(count));
    pages->setEditable(false);
    m_model.appendRow({file, pages});
}

void NewDocAndAppendFilesDialog::delFile()
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        m_model.removeRow(current.row());
}

void NewDocAndAppendFilesDialog::upFile()
{
    const QModelIndex current = m_view->currentIndex();
    // The first row has nowhere to go, and with no current row nothing happens.
    if (current.isValid() && current.row() > 0)
        swapModelItem(current.row() - 1, current.row());
}

void NewDocAndAppendFilesDialog::downFile()
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && current.row() < m_model.rowCount() - 1)
        swapModelItem(current.row() + 1, current.row());
}

void NewDocAndAppendFilesDialog::swapModelItem(qlonglong a, qlonglong b)
{
    // Moves row b to position a. For neighbours this is an exchange; for rows further apart those
    // in between shift: A B C with a = 0 and b = 2 becomes C A B.
    const int rows = m_model.rowCount();
    if (a < 0 || b < 0 || a >= rows || b >= rows)
        return;
    // takeRow() runs first, so a counts in the shortened list. For A B C with a = 2 and b = 1, B
    // is taken out and then put behind C.
    m_model.insertRow(int(a), m_model.takeRow(int(b)));
    // The moved file stays current, so repeated clicks on Up or Down carry the same file along.
    m_view->setCurrentIndex(m_model.index(int(a), 0));
}

QStringList NewDocAndAppendFilesDialog::getFiles()
{
    // Rebuilt from the rows on each call, so calling twice does not double the list. A file
    // without passwords still gets both line breaks, which keeps the three fields in their places.
    m_files.clear();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QStandardItem *file = m_model.item(row, 0);
        // Joined, not arg()-substituted: a path holding "%1" must come back as it was.
        m_files << file->text() + QLatin1Char('\n') + file->data(OwnerPasswordRole).toString() + QLatin1Char('\n')
                       + file->data(UserPasswordRole).toString();
    }
    return m_files;
}
