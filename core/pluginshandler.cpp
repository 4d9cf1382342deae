/*
 * Loads the libraries of one folder and files each plug-in's root object in a suffix table
 * according to the interface it implements. The constructor does the scan, so the has and get
 * methods only read tables that are already filled. A folder that is missing or holds no usable
 * plug-in leaves the tables empty, and look-ups then answer false or null.
 */
#include "pluginshandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QPluginLoader>

namespace {

QString defaultPluginsDir()
{
    // A program in /opt/app/bin gets /opt/app/plugins. Qt knows the program's directory only once
    // the application object exists, so the first call to instance() has to come after that.
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absoluteFilePath("plugins");
}

// A suffix claimed twice goes to the loader mapped last; the earlier one keeps its other suffixes.
template <class Loader>
void mapSuffixes(QMap<QString, Loader *> &map, Loader *loader, const QStringList &suffixes)
{
    for (const QString &suffix : suffixes)
        map[suffix.toLower()] = loader;
}

} // namespace

PluginsHandler *PluginsHandler::instance()
{
    static PluginsHandler handler;
    return &handler;
}

PluginsHandler::PluginsHandler() : PluginsHandler(defaultPluginsDir()) {}

PluginsHandler::PluginsHandler(const QString &pluginsDir) : pluginsDir(pluginsDir)
{
    qDebug() << "PluginsHandler";
    loadPluginsLoaderPage();
}

PluginsHandler::~PluginsHandler()
{
    qDebug() << "~PluginsHandler";
}

void PluginsHandler::loadPluginsLoaderPage()
{
    qDebug() << "loadPluginsLoaderPage";
    const QDir dir(pluginsDir);
    if (!dir.exists()) {
        qDebug() << tr("%0/plugins - plugins directory does not exist")
                        .arg(QFileInfo(dir.absolutePath()).absolutePath());
        return;
    }
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files)) {
        // Only shared libraries can be plug-ins; a build tree also holds a Makefile and the like.
        if (!QLibrary::isLibrary(file.fileName()))
            continue;
        // The loader object is dropped without unload(): the plug-ins stay for the process.
        QPluginLoader pluginLoader(file.absoluteFilePath());
        if (!pluginLoader.load()) {
            // Warned, not debugged: a plug-in that does not load takes a file format with it.
            qWarning().noquote() << tr("Plug-in not loaded: %1 - %2")
                                        .arg(QDir::toNativeSeparators(file.absoluteFilePath()), pluginLoader.errorString());
            continue;
        }
        QObject *plugin = pluginLoader.instance();
        if (!plugin)
            continue;
        // The first interface that matches decides: a plug-in implementing several is filed under
        // one table only.
        if (auto *loader = qobject_cast<LoaderPages *>(plugin))
            mapSuffixes(loaderPages, loader, loader->getTypeFile());
        else if (auto *compare = qobject_cast<ComparePages *>(plugin))
            mapSuffixes(comparePages, compare, compare->getTypeFile());
        else if (auto *pdf = qobject_cast<LoaderPagesPDF *>(plugin))
            mapSuffixes(loaderPagesPDF, pdf, pdf->getTypeFile());
    }
}

bool PluginsHandler::hasLoaderPages(const QString &suffix) const
{
    return loaderPages.contains(suffix.toLower());
}

LoaderPages *PluginsHandler::getLoaderPages(const QString &suffix) const
{
    // Null when no loader claimed the suffix, so callers test the result or ask hasLoaderPages()
    // first.
    return loaderPages.value(suffix.toLower(), nullptr);
}

bool PluginsHandler::hasLoaderPagesPDF(const QString &suffix) const
{
    return loaderPagesPDF.contains(suffix.toLower());
}

LoaderPagesPDF *PluginsHandler::getLoaderPagesPDF(const QString &suffix) const
{
    return loaderPagesPDF.value(suffix.toLower(), nullptr);
}

bool PluginsHandler::hasComparePages(const QString &suffix) const
{
    return comparePages.contains(suffix.toLower());
}

ComparePages *PluginsHandler::getComparePages(const QString &suffix) const
{
    return comparePages.value(suffix.toLower(), nullptr);
}

QStringList PluginsHandler::getFiltersFile() const
{
    QStringList filters;
    // The table has an entry per suffix, so a loader filed under both "tif" and "tiff" is visited
    // twice and its filters come twice; removeDuplicates() keeps the first of each.
    for (LoaderPages *loader : loaderPages)
        filters << loader->getFiltersFile();
    filters.removeDuplicates();
    return filters;
}
