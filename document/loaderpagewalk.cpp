/*
 * Picks a loader by file suffix and passes its pages one by one to the sink callback matching the
 * loader's type. The walk runs on the calling thread and handles pending events between pages. It
 * ends by clearing the loader, so its pages cannot be walked again without being read anew.
 */
#include "document/loaderpagewalk.h"

#include "core/filenames.h"
#include "core/pluginshandler.h"

#include <QCoreApplication>
#include <QFileInfo>

LoaderPages *loaderForFile(const QString &path)
{
    PluginsHandler *registry = PluginsHandler::instance();
    const QString suffix = QFileInfo(path).suffix();
    return registry->hasLoaderPages(suffix) ? registry->getLoaderPages(suffix) : nullptr;
}

bool isPdfFileName(const QString &path)
{
    return filenames::hasSuffix(path, QStringLiteral("pdf"));
}

int walkLoaderPages(LoaderPages *loader, int count, const std::function<bool(int index)> &progress,
                    const LoaderPageSink &sink)
{
    registerPageMetaTypes();
    int done = 0;
    for (int i = 0; i < count; ++i) {
        // Stopping at index 3 returns 3, as that page was not handed on.
        if (progress && !progress(i))
            break;
        const QVariant value = loader->getPages()->value(i);
        switch (loader->getType()) {
        case ImagePage:
            sink.image(value.value<QImage>());
            break;
        case TextPage:
            sink.text(value.toString());
            break;
        case JsonPage:
            // A value of another type is passed on as size -1 x -1 with no data.
            sink.json(value.canConvert<JsonPagePair>() ? value.value<JsonPagePair>()
                                                       : JsonPagePair(QSizeF(-1, -1), QByteArray()));
            break;
        case PdfPage:
            // The PDF page comes from loadPage, which is given a number counted from 1, not from
            // the list value.
            sink.pdf(loader->loadPage(i + 1).value<std::shared_ptr<PdfPageBase>>());
            break;
        default:
            break;
        }
        ++done;
        QCoreApplication::processEvents();
    }
    loader->clearPages();
    return done;
}
