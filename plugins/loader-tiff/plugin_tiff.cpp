#include "plugin_tiff.h"

#include "loadersupport.h"
#include "magickblockpool.h"
#include "qtiffhandler.h"

#include <QDebug>
#include <QDir>

Plugin_Tiff::Plugin_Tiff()
{
    magickblockpool::install();
    Magick::InitializeMagick(nullptr);
    setupTranslator();
    filtersFile << tr("TIFF Files (*.tif *.tiff)");
    typeFile << "tif" << "tiff";
    type = ImagePage;
    name = tr("Load Tiff File");
    comment = tr("The plugin allows you to upload Tiff files");
    enabled = true;
    loading = true;
}

void Plugin_Tiff::setupTranslator()
{
    installLoaderTranslators(this, ":/translation/plugin_tiff_RU.qm");
}

int Plugin_Tiff::loadFile(const QString &path, const QSizeF &size)
{
    Q_UNUSED(size)
    pages.clear();
    info = QString();
    if (!loaderReadsSuffix(typeFile, path))
        return 0;
    LoaderWaitCursor wait;
    const QString failure = tr("Cannot load %1: %2").arg(QDir::toNativeSeparators(path), " some error");
    QTiffHandler handler;
    if (!handler.open(path)) {
        qDebug() << failure;
        return 0;
    }
    const int count = handler.pageCount();
    if (!loading)
        return count;
    info = "<table>";
    for (int i = 0; i < count; ++i) {
        const QImage page = handler.getPage((unsigned long)i);
        // A frame that does not decode fails the file, as it would when read all at once.
        if (page.isNull()) {
            pages.clear();
            info = QString();
            qDebug() << failure;
            return 0;
        }
        pages[i] = QVariant(page);
        info += handler.imageInfo(i).join("\n");
    }
    info += "</table>";
    return count;
}
