// MainWindow: the command slots of the menus, tool bars and start page, and the action codes.
#include "app/mainwindow.h"

#include "app/orvaneocraboutdialog.h"
#include "app/parametersdialog.h"
#include "core/processrunner.h"
#include "core/prompt.h"
#include "core/settingshandler.h"
#include "app/editorwidget.h"
#include "view/actioncodes.h"
#include "view/infodialog.h"
#include "signature/signform.h"
#include "sysinfo/systeminformationdialog.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

// Unlike the other New commands below, this one also checks the edit-mode action once the tab
// exists. setChecked emits toggled only when the state changes, so nothing fires when the mode is
// already on.
void MainWindow::actionNew()
{
    createEditorWidget(tr("Untitled"));
    ui->actionEditMode->setChecked(true);
}

void MainWindow::actionNewAndOpen()
{
    openIntoNewTab(tr("Untitled"));
}

void MainWindow::openIntoNewTab(const QString &title)
{
    // The editor is held by pointer and its tab index is looked up only after open() returns, so a
    // tab order that changed in the meantime cannot make the wrong tab close.
    EditorWidget *editor = createEditorWidget(title);
    // A file that does not open (the tab has said why) leaves no empty tab behind.
    if (!editor->open())
        slotTabCloseRequested(ui->tabWidget->indexOf(editor));
}

// The outcome of append() is not examined here, so unlike openIntoNewTab this never closes the new
// tab again. actionNewAndScan works the same way.
void MainWindow::actionNewAndAppend()
{
    createEditorWidget(tr("Untitled"))->append();
}

void MainWindow::actionNewAndScan()
{
    createEditorWidget(tr("Untitled"))->scan();
}

void MainWindow::on_actionOpen_triggered()
{
    openIntoNewTab(isViewer() ? tr("New View File") : tr("Untitled"));
}

// currentEditor() may return null, and the command then does nothing; the document commands below
// use the same guard. An unmodified document is not written again, whereas Save As has no such
// check, so an unchanged document can still be saved under another name.
void MainWindow::on_actionSave_triggered()
{
    if (EditorWidget *editor = currentEditor())
        if (editor->isModified())
            editor->save();
}

void MainWindow::on_actionSave_As_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->saveAs();
}

void MainWindow::on_actionPrint_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->print();
}

// The empty string names no export format. slotAction calls the same exportFile with "images",
// "A3" or "DOC" when the action code already fixes the format.
void MainWindow::on_actionExport_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->exportFile(QString());
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

// The text is taken from the current tab at the moment of the command, and the one long-lived
// dialog is refilled each time.
void MainWindow::on_actionDocument_Info_triggered()
{
    if (EditorWidget *editor = currentEditor()) {
        m_infoDialog->setHtml(editor->docInfo());
        m_infoDialog->show();
    }
}

void MainWindow::on_actionAddKolontituly_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->addKolontituly();
}

void MainWindow::on_actionDelKolontituly_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->delKolontituly();
}

void MainWindow::on_actionAddFields_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->addFields();
}

void MainWindow::on_actionDelFields_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->delFields();
}

void MainWindow::on_actionBreak_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->breakPdf();
}

void MainWindow::on_actionCompress_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->compression();
}

void MainWindow::on_actionSetPassword_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->passwordFile(false);
}

void MainWindow::recognizeAdd()
{
    if (EditorWidget *editor = currentEditor())
        editor->recognizeAdd();
}

void MainWindow::recognizeDel()
{
    if (EditorWidget *editor = currentEditor())
        editor->recognizeDel();
}

void MainWindow::on_actionRecognizeAll_triggered()
{
    if (EditorWidget *editor = currentEditor())
        editor->recognizeAll();
}

// Only when watermarkAdd() reports success is the editor given its own name again, through the
// setNameFile call that the recent-files list also uses to open a document in a tab.
void MainWindow::on_actionAdd_triggered()
{
    if (EditorWidget *editor = currentEditor())
        if (editor->watermarkAdd())
            editor->setNameFile(editor->getNameFile());
}

// The dialog is built anew for each call, so its constructor reads the stored settings every time.
// It lives on the stack, so it is gone once prompt::exec returns.
void MainWindow::on_actionParameters_triggered()
{
    ParametersDialog dialog;
    prompt::exec(&dialog);
}

void MainWindow::on_actionSystemInformation_triggered()
{
    SysteminformationDialog dialog;
    prompt::exec(&dialog);
}

// Reuses the dialog held by the window, so the machine identifier is not read again each time the
// box is shown.
void MainWindow::actionAbout()
{
    prompt::exec(m_aboutDialog);
}

// Looks beside the program first, then in a "comparison" directory next to the program's own
// directory. Only existence is tested; a file that cannot be run shows up later, as a start
// failure in on_actionComparePdf_triggered.
QString MainWindow::findComparisonProgram(const QString &appDir)
{
    const QString beside = appDir + QStringLiteral("/orvane-comparison-pdf");
    if (QFileInfo::exists(beside))
        return beside;
    QDir parent(appDir);
    // For "/opt/app/bin" the second candidate is "/opt/app/comparison/orvane-comparison-pdf".
    // cdUp() fails at the root directory, and the result is then empty.
    if (parent.cdUp()) {
        const QString inComparison = parent.path() + QStringLiteral("/comparison/orvane-comparison-pdf");
        if (QFileInfo::exists(inComparison))
            return inComparison;
    }
    return QString();
}

// A current document with a file name is passed as the only argument; otherwise the program starts
// without one. Since just the name is handed over, unsaved changes are not part of the comparison.
void MainWindow::on_actionComparePdf_triggered()
{
    QStringList arguments;
    if (EditorWidget *editor = currentEditor())
        if (!editor->getNameFile().isEmpty())
            arguments << editor->getNameFile();
    const QString program = findComparisonProgram(QCoreApplication::applicationDirPath());
    if (program.isEmpty()) {
        prompt::warning(this, tr("Warning"), tr("I couldn't find a program to run"));
        return;
    }
    QString why;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the program path is
    // not taken for a place marker.
    if (!startDetachedProcess(program, arguments, &why))
        prompt::warning(this, tr("Warning"),
                        tr("The comparison program %1 could not be started: %2").arg(QDir::toNativeSeparators(program), why));
}

// Each check ends the command with nothing signed: first the tools, then an open tab, a file name
// and finally no unsaved changes. The tools are looked for on every call, so installing them while
// the program runs is noticed.
void MainWindow::sign()
{
    if (!QFileInfo::exists(m_cryptoToolDir + QStringLiteral("/cryptcp"))) {
        prompt::warning(this, tr("Внимание"), tr("Не установленны инструменты КриптоПро"));
        return;
    }
    // The form is created on first use, without a parent, and then reused. It receives the tool
    // directory as it stands at that moment, so setCryptoToolDir belongs before the first signing.
    if (!m_signForm)
        m_signForm = new SignForm(nullptr, m_cryptoToolDir);
    EditorWidget *editor = currentEditor();
    if (!editor)
        return;
    if (editor->getNameFile().isEmpty()) {
        prompt::warning(this, tr("Unable to sign"), tr("The document must be saved."));
        return;
    }
    // The signature covers the file on disk, which does not hold the unsaved changes.
    if (editor->isModified()) {
        prompt::warning(this, tr("Unable to sign"), tr("The document is not saved"));
        return;
    }
    m_signForm->setFileName(editor->getNameFile());
    m_signForm->show();
}

// Page numbers and the conversions act on the editor that sent the code, which may be null.
// Splitting, password, signing and compression go through the menu slots and so act on the current
// tab, while merging and scanning start a new one. Unknown codes are ignored.
void MainWindow::slotAction(uint code)
{
    using namespace actioncode;
    EditorWidget *from = senderEditor();
    switch (code) {
    case MergePdfs:
    case MergeFiles:
        actionNewAndAppend();
        break;
    case SplitPdf:
        on_actionBreak_triggered();
        break;
    case AddPageNumbers:
        if (from)
            from->addKolontituly();
        break;
    case NewFromScanner:
        actionNewAndScan();
        break;
    case ConvertImages:
        if (from)
            from->exportFile(QStringLiteral("images"));
        break;
    case ConvertPdfA:
        if (from)
            from->exportFile(QStringLiteral("A3"));
        break;
    case ConvertTexts:
        if (from)
            from->exportFile(QStringLiteral("DOC"));
        break;
    case SetPassword:
        on_actionSetPassword_triggered();
        break;
    case Sign:
        sign();
        break;
    case Compress:
        on_actionCompress_triggered();
        break;
    default:
        break;
    }
}
