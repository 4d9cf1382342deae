#pragma once
// The program's only top-level window: document tabs or the start page, menus and tool bars,
// the long-lived dialogs, the recent-files list and the saved workspace.
#include <QMainWindow>
#include <QStringList>

class EditorWidget;
class InfoDialog;
class OrvaneOCRAboutDialog;
class Scene;
class SignForm;
class QStandardItemModel;
class QModelIndex;
namespace SaneCore {
class ScannerSelectDialog;
}
namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void openFile(const QString &fileName);
    void restoreWorkspace();
    void saveWorkspace();
    void showMissingFiles();

    // The comparison program beside the program's directory, or empty when there is none.
    static QString findComparisonProgram(const QString &appDir);
    // Directory of the signing tools (the CryptoPro default unless changed).
    void setCryptoToolDir(const QString &dir) { m_cryptoToolDir = dir; }

public slots:
    EditorWidget *createEditorWidget(const QString &title);
    void fileChange(const QString &fileName);
    void modifiedScene(bool modified);
    void slotCurrentChanged(int index);
    void slotTabCloseRequested(int index);
    void slotAction(uint code);

    void actionNew();
    void actionNewAndOpen();
    void actionNewAndAppend();
    void actionNewAndScan();
    void actionAbout();
    void sign();
    void recognizeAdd();
    void recognizeDel();

    void clearListFile();
    void removeItemFilesList(const QModelIndex &index);
    void openItemFilesList(const QModelIndex &index);
    void slotFilesListClicked(const QModelIndex &index);

    void on_actionOpen_triggered();
    void on_actionSave_triggered();
    void on_actionSave_As_triggered();
    void on_actionPrint_triggered();
    void on_actionExport_triggered();
    void on_actionExit_triggered();
    void on_actionComparePdf_triggered();
    void on_actionBreak_triggered();
    void on_actionCompress_triggered();
    void on_actionSetPassword_triggered();
    void on_actionDocument_Info_triggered();
    void on_actionParameters_triggered();
    void on_actionAddKolontituly_triggered();
    void on_actionDelKolontituly_triggered();
    void on_actionAddFields_triggered();
    void on_actionDelFields_triggered();
    void on_actionSystemInformation_triggered();
    void on_actionRecognizeAll_triggered();
    void on_actionAdd_triggered();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class SaveAnswer { Save, CloseWithoutSaving, Cancel };
    // The "document has been modified" question; a box without parent, as a modal question.
    // A document holding only part of its file says so, and why: its Save asks for another name.
    static SaveAnswer askSaveChanges(const QString &documentName, const Scene *document);

    bool isViewer() const;
    EditorWidget *currentEditor() const;
    EditorWidget *editorAt(int index) const;
    EditorWidget *senderEditor() const;
    void showStartPage(bool show);
    // A new tab that asks for a file; it goes again when the chosen file does not open.
    void openIntoNewTab(const QString &title);
    void fillRecentFiles();
    void openPageCache();

    Ui::MainWindow *ui;
    InfoDialog *m_infoDialog = nullptr;
    OrvaneOCRAboutDialog *m_aboutDialog = nullptr;
    QStringList m_missingFiles;
    SaneCore::ScannerSelectDialog *m_scannerDialog = nullptr;
    QStandardItemModel *m_filesModel = nullptr;
    SignForm *m_signForm = nullptr;
    QString m_cryptoToolDir;
};
