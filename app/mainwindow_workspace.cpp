// MainWindow: the start page's recent-files list and the workspace kept between runs.
#include "app/mainwindow.h"

#include "core/prompt.h"
#include "core/settingshandler.h"
#include "app/editorwidget.h"
#include "ui_mainwindow.h"

#include <QFileInfo>
#include <QStandardItemModel>

using settings::SettingsHandler;

// Rows are appended without clearing the model, so a second call would list the names twice. The
// model takes ownership of the items, and the panel is shown only when there is something in it.
void MainWindow::fillRecentFiles()
{
    for (const QString &name : SettingsHandler::instance()->usedFiles())
        m_filesModel->appendRow(new QStandardItem(name));
    ui->listFilesWidget->setVisible(m_filesModel->rowCount() > 0);
}

void MainWindow::openItemFilesList(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    slotFilesListClicked(index);
}

// A name whose file is gone is ignored and its row stays in the list. An invalid index gives an
// empty name, which exists() rejects as well.
void MainWindow::slotFilesListClicked(const QModelIndex &index)
{
    const QString name = index.data(Qt::DisplayRole).toString();
    if (!QFileInfo::exists(name))
        return;
    EditorWidget *editor = createEditorWidget(tr("Untitled"));
    // A file that does not open (the tab has said why) leaves no empty tab behind.
    if (!editor->setNameFile(name)) {
        slotTabCloseRequested(ui->tabWidget->indexOf(editor));
        return;
    }
    editor->setNamePath(QFileInfo(name).absoluteFilePath());
}

void MainWindow::removeItemFilesList(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The name has to be read before the row goes, because removing the row invalidates the index.
    // The settings entry is then removed by name, not by position.
    const QString name = index.data(Qt::DisplayRole).toString();
    m_filesModel->removeRow(index.row());
    ui->filesListView->viewport()->update();
    if (m_filesModel->rowCount() == 0)
        ui->listFilesWidget->setVisible(false);
    SettingsHandler::instance()->removeUsedFile(name);
}

void MainWindow::clearListFile()
{
    m_filesModel->clear();
    ui->listFilesWidget->setVisible(false);
    SettingsHandler::instance()->clearUsedFiles();
}

// The three lists run in parallel: one position in each describes the same tab, and
// restoreWorkspace reads them back by that number. A tab without a file contributes an empty name,
// which keeps them in step.
void MainWindow::saveWorkspace()
{
    SettingsHandler *s = SettingsHandler::instance();
    s->setGeometry(geometry());
    s->setTabCount(ui->tabWidget->count());
    QList<QByteArray> splitters;
    QStringList files;
    QStringList paths;
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        EditorWidget *editor = editorAt(i);
        if (!editor)
            continue;
        splitters << editor->saveSplitterState();
        files << editor->getNameFile();
        paths << editor->getNamePath();
    }
    s->setSplitters(splitters);
    s->setFiles(files);
    s->setPaths(paths);
    s->setCurrentTab(ui->tabWidget->currentIndex());
}

// If the saved files are an existing one, an empty name and a vanished one, one tab opens, the
// empty name is passed over and the third goes to m_missingFiles for showMissingFiles.
void MainWindow::restoreWorkspace()
{
    SettingsHandler *s = SettingsHandler::instance();
    setGeometry(s->geometry());
    for (int i = 0; i < s->tabCount(); ++i) {
        const QString file = s->file(i);
        if (QFileInfo::exists(file)) {
            EditorWidget *editor = createEditorWidget(tr("Untitled"));
            editor->restoreSplitterState(s->splitter(i));
            // A file that no longer opens (the tab has said why) leaves no empty tab behind.
            if (!editor->setNameFile(file)) {
                // Deleting the page also removes its tab from the tab widget, so the count tested
                // after the loop covers only tabs that really opened.
                delete editor;
                continue;
            }
            editor->setNamePath(s->path(i));
        } else if (!file.isEmpty()) {
            m_missingFiles << file;
        }
    }
    showStartPage(ui->tabWidget->count() == 0);
    fillRecentFiles();
    // Fewer tabs may have come back than were saved: a saved index of 2 with one tab open is out
    // of range and leaves the selection alone.
    if (s->currentTab() >= 0 && s->currentTab() < ui->tabWidget->count())
        ui->tabWidget->setCurrentIndex(s->currentTab());
}

// Has something to report only after restoreWorkspace has collected the names. The list is not
// emptied here, so another call shows the same message again.
void MainWindow::showMissingFiles()
{
    if (m_missingFiles.isEmpty())
        return;
    prompt::warning(nullptr, tr("Load file"),
                    tr("Next file(s):\n%0\nnot available").arg(m_missingFiles.join(QStringLiteral(",\n"))));
}
