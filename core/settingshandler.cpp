/*
 * Keeps the program's settings in memory and mirrors them to two ini files. The first call of
 * instance() builds the object and load() fills it; from then on getters and setters work on the
 * members alone. Setters call changed(), which bundles a burst of changes into one save() on a
 * later pass of the event loop, and save() writes both files from the members. The tab lists run
 * in parallel: index i in splitters, files and paths belongs to one tab, and m_tabCount says how
 * many are stored.
 */
#include "core/settingshandler.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QSettings>

namespace settings {

namespace {
constexpr int kListedUsedFiles = 8;
}

// The first call reads the files, so it belongs after the creation of the application object: the
// constructor connects to aboutToQuit only if there is one, and load() asks it for the desktop
// size.
SettingsHandler *SettingsHandler::instance()
{
    static SettingsHandler handler;
    return &handler;
}

QString SettingsHandler::mainFilePath()
{
    return QDir::homePath() + QStringLiteral("/.config/orvane-pdf/pdf_editor.ini");
}

QString SettingsHandler::levelFilePath()
{
    return QDir::homePath() + QStringLiteral("/.config/pdf-config/ypdf.ini");
}

SettingsHandler::SettingsHandler() : QObject(nullptr)
{
    load();
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SettingsHandler::save);
}

void SettingsHandler::changed()
{
    // Further changes before the timer fires add nothing: setFiles() with three names gets here
    // four times and causes one save.
    if (m_savePending)
        return;
    m_savePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before saving, so a change made from here on schedules a save of its own.
        m_savePending = false;
        save();
    });
}

SettingsHandler::~SettingsHandler()
{
    qDebug() << "~SettingsHandler";
    // Catches changes whose timer never fired because the event loop had already ended.
    save();
}

// A 1920 x 1080 desktop puts the corner at (160, 40). A smaller one gives a negative corner:
// (-160, -140) for 1280 x 720.
QRect SettingsHandler::defaultGeometry(const QRect &desktop)
{
    return QRect((desktop.width() - 1600) / 2, (desktop.height() - 1000) / 2, 1600, 1000);
}

// load() appends to the lists, so without this a second load() would double them. The members are
// set directly and not through the setters, so no save is scheduled.
void SettingsHandler::reset()
{
    m_geometry = QRect();
    m_tabCount = m_currentTab = m_loadLevel = m_engineMode = m_port = 0;
    m_scaner.clear();
    m_prefScanners.clear();
    m_splitters.clear();
    m_files.clear();
    m_paths.clear();
    m_usedFiles.clear();
    m_traineddata.clear();
    m_parameters.clear();
    m_host.clear();
    m_sslFile.clear();
    m_sslPass.clear();
}

// The tab count, splitters and paths are not touched, so a caller that changes the set of tabs
// sets those too. An empty name keeps its place in m_files but is not added to the used files.
void SettingsHandler::setFiles(const QStringList &files)
{
    m_files = files;
    changed();
    // Names are added oldest first so the first open tab ends up most recent.
    for (auto it = files.crbegin(); it != files.crend(); ++it)
        addUsedFile(*it);
}

// Only the returned list is cut to 8; m_usedFiles keeps the older names and save() writes them
// all. Removing one of the 8 therefore brings the ninth into view.
QStringList SettingsHandler::usedFiles() const
{
    return m_usedFiles.mid(0, kListedUsedFiles);
}

void SettingsHandler::addUsedFile(const QString &file)
{
    if (file.isEmpty())
        return;
    // Removing before prepending moves a known name to the front instead of listing it twice:
    // adding c to a, b, c gives c, a, b. Names are compared as exact strings.
    m_usedFiles.removeAll(file);
    m_usedFiles.prepend(file);
    changed();
}

bool SettingsHandler::removeUsedFile(const QString &file)
{
    const bool removed = m_usedFiles.removeAll(file) > 0;
    if (removed)
        changed();
    return removed;
}

// The insertion does not call changed(), so a key added by this lookup reaches the file with the
// next save that something else causes.
QString SettingsHandler::parameter(const QString &key)
{
    auto it = m_parameters.find(key);
    if (it == m_parameters.end())
        it = m_parameters.insert(key, QString());
    return it.value();
}

void SettingsHandler::load()
{
    reset();
    {
        QSettings ini(mainFilePath(), QSettings::IniFormat);
        QRect desktop;
        if (qApp && QApplication::desktop())
            desktop = QApplication::desktop()->geometry();
        m_geometry = ini.value(QStringLiteral("MainWin/geometry"), defaultGeometry(desktop)).toRect();
        m_loadLevel = ini.value(QStringLiteral("MainWin/loadLevel"), 1).toInt();
        m_scaner = ini.value(QStringLiteral("MainWin/scaner"), QString()).toString();
        m_traineddata = ini.value(QStringLiteral("MainWin/traineddata"), QString()).toString();
        m_engineMode = ini.value(QStringLiteral("MainWin/engineMode"), QStringLiteral("1")).toInt();

        int n = ini.beginReadArray(QStringLiteral("prefScanners"));
        for (int i = 0; i < n; ++i) {
            ini.setArrayIndex(i);
            m_prefScanners.append(ini.value(QStringLiteral("Scanners")).toString());
        }
        ini.endArray();

        // The stored size becomes the tab count, and each pass appends to all three lists, with an
        // empty value for a missing key, so they end up equally long.
        m_tabCount = ini.beginReadArray(QStringLiteral("tab"));
        for (int i = 0; i < m_tabCount; ++i) {
            ini.setArrayIndex(i);
            m_splitters.append(ini.value(QStringLiteral("splitter")).toByteArray());
            m_files.append(ini.value(QStringLiteral("file")).toString());
            m_paths.append(ini.value(QStringLiteral("path")).toString());
        }
        ini.endArray();

        m_currentTab = ini.value(QStringLiteral("currentTab"), 0).toInt();

        // Stored most recent first.
        n = ini.beginReadArray(QStringLiteral("used"));
        for (int i = 0; i < n; ++i) {
            ini.setArrayIndex(i);
            const QString name = ini.value(QStringLiteral("file")).toString();
            // The first occurrence is the more recent one and is kept: a, b, a is read as a, b.
            if (!name.isEmpty() && !m_usedFiles.contains(name))
                m_usedFiles.append(name);
        }
        ini.endArray();

        n = ini.beginReadArray(QStringLiteral("parameters"));
        for (int i = 0; i < n; ++i) {
            ini.setArrayIndex(i);
            const QString value = ini.value(QStringLiteral("value")).toString();
            m_parameters.insert(ini.value(QStringLiteral("key")).toString(), value);
        }
        ini.endArray();
    }
    QSettings level(levelFilePath(), QSettings::IniFormat);
    // Replaces the level read from the main file. Without an entry here the level is 1, even if
    // the main file holds another number.
    m_loadLevel = level.value(QStringLiteral("MainWin/loadLevel"), 1).toInt();
}

void SettingsHandler::save()
{
    {
        QSettings ini(mainFilePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("MainWin/geometry"), m_geometry);
        ini.setValue(QStringLiteral("MainWin/loadLevel"), m_loadLevel);
        ini.setValue(QStringLiteral("MainWin/scaner"), m_scaner);
        ini.setValue(QStringLiteral("MainWin/traineddata"), m_traineddata);
        ini.setValue(QStringLiteral("MainWin/engineMode"), m_engineMode);

        // Writing an array touches only the indexes set in the loop. Without the removal, going
        // from five entries to three would leave the last two in the file; the other arrays are
        // cleared for the same reason.
        ini.remove(QStringLiteral("prefScanners"));
        ini.beginWriteArray(QStringLiteral("prefScanners"));
        for (int i = 0; i < m_prefScanners.size(); ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("Scanners"), m_prefScanners.at(i));
        }
        ini.endArray();

        ini.remove(QStringLiteral("tab"));
        ini.beginWriteArray(QStringLiteral("tab"));
        // m_tabCount decides how many entries are written, not the list lengths. value(i) is empty
        // past the end of a list, so a count of 3 with two files writes a third entry without a
        // name.
        for (int i = 0; i < m_tabCount; ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("splitter"), m_splitters.value(i));
            ini.setValue(QStringLiteral("file"), m_files.value(i));
            ini.setValue(QStringLiteral("path"), m_paths.value(i));
        }
        ini.endArray();

        ini.setValue(QStringLiteral("currentTab"), m_currentTab);

        ini.remove(QStringLiteral("used"));
        ini.beginWriteArray(QStringLiteral("used"));
        for (int i = 0; i < m_usedFiles.size(); ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("file"), m_usedFiles.at(i));
        }
        ini.endArray();

        ini.remove(QStringLiteral("parameters"));
        ini.beginWriteArray(QStringLiteral("parameters"));
        int i = 0;
        for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it, ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("key"), it.key());
            ini.setValue(QStringLiteral("value"), it.value());
        }
        ini.endArray();
    }
    // The first QSettings is already destroyed here, which writes its pending changes out before
    // the second file is opened.
    QSettings level(levelFilePath(), QSettings::IniFormat);
    level.setValue(QStringLiteral("MainWin/loadLevel"), m_loadLevel);
}

} // namespace settings
