#pragma once
#include "loaderpages.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// The process-wide registry of loader plug-ins: file suffix -> loader, per interface.
// Suffixes are kept and looked up lower-cased, so "SCAN.TIF" finds the "tif" loader.
// The loaders belong to Qt's plug-in loader and are never unloaded.
class PluginsHandler : public QObject {
    Q_OBJECT

public:
    // The registry over "plugins" beside the program's directory, built on first use.
    static PluginsHandler *instance();

    PluginsHandler();
    // A registry over a folder of its own choosing.
    explicit PluginsHandler(const QString &pluginsDir);
    ~PluginsHandler() override;

    void loadPluginsLoaderPage();

    bool hasLoaderPages(const QString &suffix) const;
    LoaderPages *getLoaderPages(const QString &suffix) const;
    bool hasLoaderPagesPDF(const QString &suffix) const;
    LoaderPagesPDF *getLoaderPagesPDF(const QString &suffix) const;
    bool hasComparePages(const QString &suffix) const;
    ComparePages *getComparePages(const QString &suffix) const;

    QStringList getFiltersFile() const;

private:
    QString pluginsDir;
    QMap<QString, LoaderPages *> loaderPages;
    QMap<QString, ComparePages *> comparePages;
    QMap<QString, LoaderPagesPDF *> loaderPagesPDF;
};
