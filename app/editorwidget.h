#pragma once
// One open document, the widget of one main-window tab. For now it keeps only what the
// main window relies on (names, modified state, splitter state, its four signals); the page
// panel, the view, the tools and the document writers arrive with the document tab. Until
// then save() and saveAs() write nothing: they say so and return false, keeping the modified
// flag and the name.
#include <QByteArray>
#include <QString>
#include <QWidget>

class QSplitter;

class EditorWidget : public QWidget {
    Q_OBJECT
public:
    explicit EditorWidget(QWidget *parent = nullptr);
    ~EditorWidget() override;

    QByteArray saveSplitterState() const;
    void restoreSplitterState(const QByteArray &state);

    // Marks the document as changed or not, as an edit or a save would.
    void setModified(bool modified);

signals:
    void signalAction(uint code);
    void signalModified(bool modified);
    void signalFileOpen(const QString &fileName);
    void signalFileChange(const QString &fileName);

public slots:
    const QString &getNameFile() const { return m_nameFile; }
    const QString &getNamePath() const { return m_namePath; }
    void setNameFile(const QString &name);
    void setNamePath(const QString &path) { m_namePath = path; }
    bool isModified() const { return m_modified; }
    void open();
    void append() {}
    bool save();
    bool saveAs();
    void print() {}
    void exportFile(const QString &suff) { Q_UNUSED(suff) }
    void exportFile() { exportFile(QString()); }
    void passwordFile(bool newFileFlag) { Q_UNUSED(newFileFlag) }
    void passwordFile() { passwordFile(false); }
    QString docInfo() const { return QString(); }
    void scan() {}
    void addKolontituly() {}
    void delKolontituly() {}
    void addFields() {}
    void delFields() {}
    void recognizeAll() {}
    void recognizeAdd() {}
    void recognizeDel() {}
    void setEditMode(bool mode) { m_editMode = mode; }
    bool getEditMode() const { return m_editMode; }
    bool compression() { return false; }
    bool watermarkAdd() { return false; }
    void breakPdf() {}

private:
    bool saveTo(const QString &filter);
    bool notWritten(const QString &name);

    QSplitter *m_splitter;
    QString m_nameFile;
    QString m_namePath;
    bool m_modified = false;
    bool m_editMode = true;
};
