#pragma once
// One open document, the widget of one main-window tab: the page panel on the left, the
// editing tool bar above the multi-page view in the middle, and the properties panel in a
// collapsible side tab on the right. The constructor wires them together; afterwards they talk
// through signals only. Saving is not written yet: save() and saveAs() say so and return
// false, keeping the modified flag and the name.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>

class ExtractTextDialog;
class PageWidget;
class QFrame;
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
    void open();
    void append();
    bool save();
    bool saveAs();
    void print();
    void exportFile(const QString &suff) { Q_UNUSED(suff) }
    void exportFile() { exportFile(QString()); }
    void passwordFile(bool newFileFlag);
    void passwordFile() { passwordFile(false); }
    QString docInfo() const;
    void scan();
    void addKolontituly() {}
    void delKolontituly() {}
    void addFields() {}
    void delFields() {}
    void recognizeAll() {}
    void recognizeAdd();
    void recognizeDel() {}
    void setEditMode(bool mode) { m_editMode = mode; }
    bool getEditMode() const { return m_editMode; }
    bool compression() { return false; }
    bool watermarkAdd();
    void breakPdf() {}
    void slotTabBarClicked(int index);

private:
    void buildForm();
    void wireParts();
    bool openDocument(const QString &name);
    bool saveTo(const QString &filter);
    bool notWritten(const QString &name);

    QSplitter *m_splitter = nullptr;
    PageWidget *m_pageWidget = nullptr;
    Scene *m_scene = nullptr;
    // Where the editing tool bar and the properties panel plug in.
    QFrame *m_editObject = nullptr;
    QFrame *m_settingsObject = nullptr;
    QTabWidget *m_settingsTabWidget = nullptr;
    bool m_editMode = true;
    // Kept between uses, so it shows the choices of its last run.
    std::unique_ptr<ExtractTextDialog> m_extractTextDialog;
};
