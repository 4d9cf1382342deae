#pragma once
// One open document, the widget of one main-window tab: the page panel on the left, the
// editing tool bar above the multi-page view in the middle, and the properties panel in a
// collapsible side tab on the right. The constructor wires them together; afterwards they talk
// through signals only. Saving, exporting and protecting live in editorwidget_save.cpp.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>

class ExtractTextDialog;
class KolontitulyDialog;
class PageWidget;
class EditObject;
class QFrame;
class SettingsObject;
class QSplitter;
class QTabWidget;
class Scene;

class EditorWidget : public QWidget {
    Q_OBJECT
public:
    explicit EditorWidget(QWidget *parent = nullptr);
    ~EditorWidget() override;

    QByteArray saveSplitterState() const;
    void restoreSplitterState(const QByteArray &state);

    Scene *scene() const { return m_scene; }

    // Marks the document as changed or not, as an edit or a save would.
    void setModified(bool modified);
    PageWidget *pageWidget() const { return m_pageWidget; }

signals:
    void signalAction(uint code);
    void signalModified(bool modified);
    void signalFileOpen(const QString &fileName);
    void signalFileChange(const QString &fileName);

public slots:
    QString getNameFile() const;
    QString getNamePath() const;
    // Opens the named file into this tab; a file that does not open leaves the tab's document
    // (and its name) as it was.
    bool setNameFile(const QString &name);
    void setNamePath(const QString &path);
    bool isModified() const;
    // Asks for a file and opens it into this tab. False when a file was chosen and did not open
    // (the tab has said why); a cancelled choice is no failure.
    bool open();
    void append();
    bool save();
    bool saveAs();
    void print();
    void exportFile(const QString &suff);
    void exportFile() { exportFile(QString()); }
    void passwordFile(bool newFileFlag);
    void passwordFile() { passwordFile(false); }
    QString docInfo() const;
    // "PDF/A-3b" for a file-dialog filter that names it, else "PDF/A-1a".
    QString getVersion(const QString &filter) const;
    void scan();
    void addKolontituly();
    void delKolontituly();
    void addFields();
    void delFields();
    void recognizeAll();
    void recognizeAdd();
    void recognizeDel();
    void setEditMode(bool mode) { m_editMode = mode; }
    bool getEditMode() const { return m_editMode; }
    bool compression();
    bool watermarkAdd();
    void breakPdf();
    void slotTabBarClicked(int index);

private:
    void buildForm();
    void wireParts();
    bool openDocument(const QString &name);
    // The save dialog: the chosen name with its suffix, or empty when cancelled or when its
    // directory does not exist; *version is what the chosen filter names.
    QString askSaveName(const QString &filter, QString *version);
    // Writes the document under name by its suffix; on success the tab takes the name.
    bool writeDocument(const QString &name, const QString &version);

    QSplitter *m_splitter = nullptr;
    PageWidget *m_pageWidget = nullptr;
    Scene *m_scene = nullptr;
    // Kept between runs with what the user entered; made at the first use, deleted with the tab.
    KolontitulyDialog *m_kolontitulyDialog = nullptr;
    // Where the editing tool bar and the properties panel plug in.
    EditObject *m_editObject = nullptr;
    SettingsObject *m_settingsObject = nullptr;
    QTabWidget *m_settingsTabWidget = nullptr;
    bool m_editMode = true;
    // Kept between uses, so it shows the choices of its last run.
    std::unique_ptr<ExtractTextDialog> m_extractTextDialog;
};
