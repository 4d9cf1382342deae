/*
 * Loads a TIFF file into the page map, one picture per frame, and builds an HTML table of the
 * frames' details. The work is done by a QTiffHandler that lives for one loadFile() call, and any
 * failure discards the load through one common path.
 */
#include "plugin_tiff.h"

#include "loadersupport.h"
#include "magickblockpool.h"
#include "qtiffhandler.h"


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
    if (!loaderStartsRead(pages, info, typeFile, path))
        return 0;
    LoaderWaitCursor wait;
    auto fail = [this, &path](const QString &why) {
        return loaderFails(pages, info, tr("Cannot load %1: %2"), path, why);
    };
    QTiffHandler handler;
    if (!handler.open(path))
        return fail(handler.errorString());
    const int count = handler.pageCount();
    // With loading switched off only the frame count is wanted, so no frame's pixels are decoded.
    if (!loading)
        return count;
    info = "<table>";
    for (int i = 0; i < count; ++i) {
        const QImage page = handler.getPage((unsigned long)i);
        // A frame that does not decode fails the file, as it would when read all at once.
        if (page.isNull())
            return fail(tr("page %1 does not decode").arg(i + 1));
        pages[i] = QVariant(page);
        // Frame i is still the handler's current one, so its rows cost no second decoding.
        info += handler.imageInfo(i).join("\n");
    }
    info += "</table>";
    return count;
}
