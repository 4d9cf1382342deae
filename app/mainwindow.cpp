/*
 * Holds the open documents as tabs of one window and shows a start page with the recent files when
 * there are none. A new tab is connected first and opens its file afterwards, so its reports about
 * name and changes already reach the title. The slots for these reports find their tab through
 * sender(), so they work only when a tab's signal calls them. Closing a tab and closing the window
 * share one question about unsaved work, and a save that fails keeps the document open. The viewer
 * mode hides the editing commands and skips that question.
 */
#include "app/mainwindow.h"

#include "app/orvaneocraboutdialog.h"
#include "core/prompt.h"
#include "core/settingshandler.h"
#include "app/usedfilesitemdelegate.h"
#include "app/editorwidget.h"
#include "view/scene.h"
#include "view/infodialog.h"
#include "document/pagestore.h"
#include "scene/graphicsscene.h"
#include "scanning/scannerselectdialog.h"
#include "signature/signform.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardItemModel>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_cryptoToolDir(QStringLiteral("/opt/cprocsp/bin/amd64"))
{
    m_aboutDialog = new OrvaneOCRAboutDialog(this);
    // Has no parent, so the destructor deletes it.
    m_filesModel = new QStandardItemModel();

    // Creates the widgets and actions behind the ui pointers; nothing above this line may use
    // them.
    ui->setupUi(this);

    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::actionAbout);
    connect(ui->actionNew, &QAction::triggered, this, &MainWindow::actionNew);
    connect(ui->newEmptyTB, &QToolButton::clicked, this, &MainWindow::actionNew);
    connect(ui->fromFileTB, &QToolButton::clicked, this, &MainWindow::actionNewAndAppend);
    connect(ui->openTB, &QToolButton::clicked, this, &MainWindow::actionNewAndOpen);
    connect(ui->scanTB, &QToolButton::clicked, this, &MainWindow::actionNewAndScan);
    connect(ui->actionRecognizeAdd, &QAction::triggered, this, &MainWindow::recognizeAdd);
    connect(ui->actionRecognizeDel, &QAction::triggered, this, &MainWindow::recognizeDel);
    connect(ui->actionSign, &QAction::triggered, this, &MainWindow::sign);

    // Text recognition and watermarks are not offered.
    delete ui->menuWatermark;
    // A deleted menu or action takes itself out of the widgets that showed it, but the pointer in
    // ui would still hold the old address. Code that uses these members must expect null.
    ui->menuWatermark = nullptr;
    delete ui->actionRecognizeAll;
    ui->actionRecognizeAll = nullptr;
    delete ui->menuRecognize;
    ui->menuRecognize = nullptr;

    ui->tabWidget->setTabsClosable(true);
    connect(ui->tabWidget, &QTabWidget::tabCloseRequested, this, &MainWindow::slotTabCloseRequested);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &MainWindow::slotCurrentChanged);

    connect(ui->clearUsedFileListTB, &QToolButton::clicked, this, &MainWindow::clearListFile);
    ui->filesListView->setModel(m_filesModel);
    ui->filesListView->setMouseTracking(true);
    ui->filesListView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not take ownership of its delegate, so the delegate gets the view as its parent
    // and goes with it.
    auto *delegate = new UsedFilesItemDelegate(ui->filesListView);
    connect(delegate, &UsedFilesItemDelegate::removeItem, this, &MainWindow::removeItemFilesList);
    connect(delegate, &UsedFilesItemDelegate::openItem, this, &MainWindow::openItemFilesList);
    ui->filesListView->setItemDelegate(delegate);

    // Runs before any tab can exist, so the first document already finds the cache open, or the
    // user has been told that it is not.
    openPageCache();
    // The page items learn the program's mode here, once: it never changes while it runs.
    GraphicsScene::setViewerMode(isViewer());

    m_infoDialog = new InfoDialog(this);

    if (isViewer()) {
        ui->actionNew->setVisible(false);
        ui->actionSave->setVisible(false);
        ui->actionSave_As->setVisible(false);
        ui->newEmptyTB->setVisible(false);
        ui->scanTB->setVisible(false);
        ui->label->setVisible(false);
        ui->actionEditMode->setVisible(false);
        // The menu is emptied before it is deleted, and its pointer is then null in viewer mode
        // only.
        ui->menuKolontituly->clear();
        delete ui->menuKolontituly;
        ui->menuKolontituly = nullptr;
    }

    showStartPage(true);
    setWindowTitle(QObject::tr("ORVANE PDF Kantoril"));

    m_scannerDialog = SaneCore::ScannerSelectDialog::instance();
}

MainWindow::~MainWindow()
{
    // Must come first, while the tabs and the ui pointers it may need still exist.
    saveWorkspace();
    delete m_signForm;
    delete m_infoDialog;
    delete m_scannerDialog;
    // Frees only the structure of pointers; the widgets themselves are children of the window and
    // are deleted after this body, when ui can no longer be used.
    delete ui;
    delete m_filesModel;
}

void MainWindow::openPageCache()
{
    // The page cache uses the default connection by name. Its directory is made here, so
    // the cache works from the very first run.
    const QString dir = QDir::homePath() + QStringLiteral("/.config/orvane-pdf/");
    QDir().mkpath(dir);
    // An existing default connection is reused, because adding it a second time would replace the
    // one in use. The false keeps database() from opening it, so the isOpen test below shows its
    // real state.
    QSqlDatabase db = QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection))
                          ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    if (db.isOpen())
        return;
    db.setDatabaseName(dir + QStringLiteral("orvane-pdf.sqlite"));
    if (db.open()) {
        // Pages a crashed run left behind go now, not when a document is first opened.
        PageStore::tidyAtStartUp();
        return;
    }
    // Documents still open without the cache (their pages stay in memory); said once per run.
    static bool told = false;
    // The log gets a line at each failed attempt; only the message box is limited to one per run.
    qWarning().noquote() << "Page cache not opened:" << db.databaseName() << "-" << db.lastError().text();
    if (told)
        return;
    told = true;
    prompt::warning(this, tr("Page cache"),
                    tr("The page cache %1 cannot be opened: %2\nDocuments still open; their pages are kept in memory.")
                        .arg(QDir::toNativeSeparators(db.databaseName()), db.lastError().text()));
}

// Reads the setting at each call. The page items keep the value the constructor gave them, so the
// level must not change while the program runs.
bool MainWindow::isViewer() const
{
    return settings::SettingsHandler::instance()->loadLevel() == 0;
}

// Null for an index outside the tabs, such as -1, and for a page that is not a document, so
// callers test the result.
EditorWidget *MainWindow::editorAt(int index) const
{
    return qobject_cast<EditorWidget *>(ui->tabWidget->widget(index));
}

EditorWidget *MainWindow::currentEditor() const
{
    return qobject_cast<EditorWidget *>(ui->tabWidget->currentWidget());
}

// Valid only inside a slot called by a tab's signal; after a direct call or a signal from another
// object it is null.
EditorWidget *MainWindow::senderEditor() const
{
    return qobject_cast<EditorWidget *>(sender());
}

void MainWindow::showStartPage(bool show)
{
    ui->tabWidget->setVisible(!show);
    ui->widget->setVisible(show);
}

// The caller gets a tab that is already current and connected but has no file. The start page is
// swapped out first, so the tab is added to a visible tab widget.
EditorWidget *MainWindow::createEditorWidget(const QString &title)
{
    showStartPage(false);
    auto *editor = new EditorWidget(this);
    // addTab makes the tab widget the owner, so deleting the editor is enough to remove its tab.
    ui->tabWidget->setCurrentIndex(ui->tabWidget->addTab(editor, title));
    connect(editor, &EditorWidget::signalFileOpen, this, &MainWindow::fileChange);
    connect(editor, &EditorWidget::signalFileChange, this, &MainWindow::fileChange);
    connect(editor, &EditorWidget::signalModified, this, &MainWindow::modifiedScene);
    connect(editor, &EditorWidget::signalAction, this, &MainWindow::slotAction);
    return editor;
}

void MainWindow::openFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        EditorWidget *editor = editorAt(i);
        // Names are compared as plain text: "a.pdf" and "/home/u/a.pdf" would open two tabs.
        // Callers should pass the absolute path, as main does.
        if (editor && editor->getNameFile() == fileName) {
            ui->tabWidget->setCurrentIndex(i);
            return;
        }
    }
    const QFileInfo info(fileName);
    if (!info.exists()) {
        prompt::critical(this, tr("Error open file"), tr("\"%1\" - not exist").arg(fileName));
        return;
    }
    EditorWidget *editor = createEditorWidget(info.fileName());
    // A file that does not open (the tab has said why) leaves no empty tab behind.
    if (!editor->setNameFile(fileName)) {
        // Closing it through the usual slot also refreshes the recent files and brings the start
        // page back if this was the only tab.
        slotTabCloseRequested(ui->tabWidget->indexOf(editor));
        return;
    }
    editor->setNamePath(info.absolutePath());
}

void MainWindow::fileChange(const QString &fileName)
{
    EditorWidget *editor = senderEditor();
    const int index = ui->tabWidget->indexOf(editor);
    // A tab that is not in the tab widget gives index -1, and there is no title to change.
    if (!editor || index < 0)
        return;
    QString title = QFileInfo(fileName).fileName();
    if (editor->isModified())
        title += QLatin1Char('*');
    ui->tabWidget->setTabText(index, title);
}

void MainWindow::modifiedScene(bool modified)
{
    if (isViewer())
        return;
    const int index = ui->tabWidget->indexOf(senderEditor());
    if (index < 0)
        return;
    QString title = ui->tabWidget->tabText(index);
    if (modified) {
        // The star is added once: "a.pdf" becomes "a.pdf*", and a second report of a change leaves
        // it so.
        if (!title.contains(QLatin1Char('*')))
            title += QLatin1Char('*');
    } else {
        title.remove(QLatin1Char('*'));
    }
    ui->tabWidget->setTabText(index, title);
}

void MainWindow::slotCurrentChanged(int index)
{
    EditorWidget *editor = editorAt(index);
    // When the last tab goes, the index is -1 and there is no editor; the action keeps its state.
    if (!editor)
        return;
    // Ticking the action here only mirrors the new tab's mode. With signals on, it would look like
    // the user's own switch to whatever listens to the action. The earlier blocking state is put
    // back afterwards, not simply cleared.
    const bool blocked = ui->actionEditMode->blockSignals(true);
    ui->actionEditMode->setChecked(editor->getEditMode());
    ui->actionEditMode->blockSignals(blocked);
}

MainWindow::SaveAnswer MainWindow::askSaveChanges(const QString &documentName, const Scene *document)
{
    QString text = tr("Document %0 has been modified.\nDo you want to save your changes?");
    // A partly loaded document cannot be saved over its own file, so the question already speaks
    // of another name; save() then asks for it.
    if (document->document()->partial() == Document::Partial::Cancelled)
        text = tr("Document %0 is incomplete: its loading was cancelled, so it holds only part of its file.\n"
                  "Do you want to save it under another name?");
    else if (document->document()->partial() == Document::Partial::LeftOut)
        text = tr("Document %0 is incomplete: parts of its file could not be read and were left out.\n"
                  "Do you want to save it under another name?");
    QMessageBox box(QMessageBox::Question, QObject::tr("ORVANE PDF Kantoril"), text.arg(documentName));
    QPushButton *save = box.addButton(tr("Save"), QMessageBox::YesRole);
    QPushButton *discard = box.addButton(tr("Close without saving"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Escape and the box's close button count as Cancel. Anything but the first two buttons also
    // ends in Cancel, the answer that loses nothing.
    box.setEscapeButton(cancel);
    prompt::exec(&box);
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::CloseWithoutSaving;
    return SaveAnswer::Cancel;
}

void MainWindow::slotTabCloseRequested(int index)
{
    EditorWidget *editor = editorAt(index);
    if (!editor)
        return;
    // Must come before the branches below, which may delete the editor; the name is therefore
    // recorded even if the user then cancels.
    settings::SettingsHandler::instance()->addUsedFile(editor->getNameFile());
    if (!isViewer() && editor->isModified()) {
        const QString name = ui->tabWidget->tabText(index).remove(QLatin1Char('*'));
        switch (askSaveChanges(name, editor->scene())) {
        case SaveAnswer::Save:
            // A failed or cancelled save leaves the tab and its changes in place.
            if (editor->save())
                delete editor;
            break;
        case SaveAnswer::CloseWithoutSaving:
            delete editor;
            break;
        case SaveAnswer::Cancel:
            return;
        }
    } else {
        delete editor;
    }
    // Deleting an editor has already removed its tab, so zero means the last one is gone. The
    // model is cleared before it is filled, or the recent files would be listed twice.
    if (ui->tabWidget->count() == 0) {
        m_filesModel->clear();
        fillRecentFiles();
        showStartPage(true);
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing is accepted first and withdrawn below as soon as one document needs to stay; a
    // viewer has nothing to save and stops here.
    event->accept();
    if (isViewer())
        return;
    const QString untitled = tr("Untitled");
    // No tab is deleted in this loop, so the indexes stay valid. If a later document cancels the
    // closing, the earlier ones are still open, including those the user chose not to save.
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        EditorWidget *editor = editorAt(i);
        if (!editor || !editor->isModified())
            continue;
        QString name = ui->tabWidget->tabText(i);
        name.remove(QLatin1Char('*'));
        name.remove(untitled);
        switch (askSaveChanges(name, editor->scene())) {
        case SaveAnswer::Save:
            // A save that fails or is cancelled keeps the window open, or the work is lost.
            if (!editor->save()) {
                event->ignore();
                return;
            }
            break;
        case SaveAnswer::CloseWithoutSaving:
            break;
        case SaveAnswer::Cancel:
            event->ignore();
            return;
        }
    }
}
