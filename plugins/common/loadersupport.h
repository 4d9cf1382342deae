#pragma once
// Helpers the file loaders share: translators, the wait cursor and the suffix check.
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

// Installs Qt's translation for the system locale, then the loader's own Russian one (whatever
// the locale); both are children of owner and are installed even when they did not load.
inline void installLoaderTranslators(QObject *owner, const QString &ownQm)
{
    auto *qt = new QTranslator(owner);
    (void)qt->load(QStringLiteral("qt_") + QLocale::system().name(),
                   QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QCoreApplication::installTranslator(qt);
    auto *own = new QTranslator(owner);
    (void)own->load(ownQm);
    QCoreApplication::installTranslator(own);
}

// The wait cursor for the length of a read; a process without a GUI application has no cursor.
class LoaderWaitCursor {
public:
    LoaderWaitCursor() : active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (active)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~LoaderWaitCursor()
    {
        if (active)
            QGuiApplication::restoreOverrideCursor();
    }
    LoaderWaitCursor(const LoaderWaitCursor &) = delete;
    LoaderWaitCursor &operator=(const LoaderWaitCursor &) = delete;

private:
    bool active;
};

// Loaders list lower-case suffixes; the file's own suffix may be in any case.
inline bool loaderReadsSuffix(const QStringList &typeFile, const QString &path)
{
    return typeFile.contains(QFileInfo(path).suffix().toLower());
}
