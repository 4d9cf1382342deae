#pragma once
// The process-wide settings: read once from the two ini files on first use, written once
// when the object is destroyed at process exit. Nothing else opens those files.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

namespace settings {

class SettingsHandler : public QObject {
    Q_OBJECT
public:
    static SettingsHandler *instance();

    // Paths of the two ini files under the home directory.
    static QString mainFilePath();   // ~/.config/orvane-pdf/pdf_editor.ini
    static QString levelFilePath();  // ~/.config/pdf-config/ypdf.ini

    // The window rectangle used when none is stored: 1600 x 1000 centred on the desktop.
    static QRect defaultGeometry(const QRect &desktop);

    QRect geometry() const { return m_geometry; }
    void setGeometry(const QRect &r) { m_geometry = r; changed(); }
    int loadLevel() const { return m_loadLevel; }
    void setLoadLevel(int level) { m_loadLevel = level; changed(); }
    int tabCount() const { return m_tabCount; }
    void setTabCount(int count) { m_tabCount = count; changed(); }
    int currentTab() const { return m_currentTab; }
    void setCurrentTab(int index) { m_currentTab = index; changed(); }

    QByteArray splitter(int index) const { return m_splitters.value(index); }
    QString file(int index) const { return m_files.value(index); }
    QString path(int index) const { return m_paths.value(index); }
    void setSplitters(const QList<QByteArray> &splitters) { m_splitters = splitters; changed(); }
    void setPaths(const QStringList &paths) { m_paths = paths; changed(); }
    // Replaces the workspace's file list and adds every name to the used files.
    void setFiles(const QStringList &files);

    // Recently used files, most recent first; the list holds at most 8 of them.
    QStringList usedFiles() const;
    void addUsedFile(const QString &file);
    bool removeUsedFile(const QString &file);
    void clearUsedFiles() { m_usedFiles.clear(); changed(); }

    // A key that is not there yet is added with an empty value.
    QString parameter(const QString &key);
    void setParameter(const QString &key, const QString &value) { m_parameters.insert(key, value); changed(); }

    QString traineddata() const { return m_traineddata; }
    void setTraineddata(const QString &value) { m_traineddata = value; changed(); }
    int engineMode() const { return m_engineMode; }
    void setEngineMode(int mode) { m_engineMode = mode; changed(); }
    QString scaner() const { return m_scaner; }
    void setScaner(const QString &value) { m_scaner = value; changed(); }
    QStringList prefScanners() const { return m_prefScanners; }
    void setPrefScanners(const QStringList &value) { m_prefScanners = value; changed(); }

    int port() const { return m_port; }
    void setPort(int port) { m_port = port; changed(); }
    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; changed(); }
    QString sslFile() const { return m_sslFile; }
    void setSslFile(const QString &file) { m_sslFile = file; changed(); }
    QString sslPass() const { return m_sslPass; }
    void setSslPass(const QString &pass) { m_sslPass = pass; changed(); }

    // Reads both files (members are reset first); called by the constructor.
    void load();
    // Writes both files: soon after a change (once for several changes made together), when
    // the application is about to quit, and by the destructor.
    void save();

    ~SettingsHandler() override;

private:
    SettingsHandler();
    void reset();
    // Schedules one save for when control is back in the event loop.
    void changed();
    bool m_savePending = false;

    QRect m_geometry;
    int m_tabCount = 0;
    int m_currentTab = 0;
    int m_loadLevel = 0;
    QString m_scaner;
    QStringList m_prefScanners;
    QList<QByteArray> m_splitters;
    QStringList m_files;
    QStringList m_paths;
    QStringList m_usedFiles; // order of use, most recent first, no duplicates
    QString m_traineddata;
    int m_engineMode = 0;
    QMap<QString, QString> m_parameters;
    int m_port = 0;
    QString m_host;
    QString m_sslFile;
    QString m_sslPass;
};

} // namespace settings
