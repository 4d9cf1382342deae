#pragma once
// Helpers the file loaders share: translators, the wait cursor, the start of a read and its
// failure.
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMap>
#include <QStringList>
#include <QTranslator>
#include <QVariant>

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

// The start of every read: nothing left from the last one. False when the file is not the
// loader's kind; the read then ends without a message.
inline bool loaderStartsRead(QMap<int, QVariant> &pages, QString &info, const QStringList &typeFile,
                             const QString &path)
{
    pages.clear();
    info = QString();
    return loaderReadsSuffix(typeFile, path);
}

// A failed read keeps no pages. Its message (the loader's "Cannot load %1: %2", translated in its
// own context, with the file and the reason) goes to the log and becomes the info the program
// shows. Answers 0, the page count of a failure.
inline int loaderFails(QMap<int, QVariant> &pages, QString &info, const QString &pattern, const QString &path,
                       const QString &why)
{
    pages.clear();
    info = pattern.arg(QDir::toNativeSeparators(path), why);
    qDebug() << info;
    return 0;
}
