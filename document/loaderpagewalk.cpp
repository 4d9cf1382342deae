#include "document/loaderpagewalk.h"

#include "core/filenames.h"
#include "core/pluginshandler.h"
#include "core/prompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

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

bool explainPdfChoice(QWidget *parent, const QString &title, const QString &path)
{
    if (!isPdfFileName(path))
        return false;
    const QFileInfo info(path);
    prompt::information(parent, title,
                        QCoreApplication::translate("LoaderPages",
                                                    "\"%1\" is a PDF document: its pages cannot be added from here. "
                                                    "Open it as a document of its own.")
                            .arg(info.fileName()));
    return true;
}

int walkLoaderPages(LoaderPages *loader, int count, QWidget *parent, const QString &label, const QString &cancel,
                    const LoaderPageSink &sink)
{
    QProgressDialog progress(label, cancel, 0, count, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowTitle(QObject::tr("ORVANE PDF Kantoril"));
    const int done = walkLoaderPages(
        loader, count,
        [&progress](int i) {
            progress.setValue(i);
            return !progress.wasCanceled();
        },
        sink);
    progress.setValue(count);
    return done;
}

int walkLoaderPages(LoaderPages *loader, int count, const std::function<bool(int index)> &progress,
                    const LoaderPageSink &sink)
{
    registerPageMetaTypes();
    int done = 0;
    for (int i = 0; i < count; ++i) {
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
            sink.json(value.canConvert<JsonPagePair>() ? value.value<JsonPagePair>()
                                                       : JsonPagePair(QSizeF(-1, -1), QByteArray()));
            break;
        case PdfPage:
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
