// The PDF plug-in's document on damaged files: pages, sizes, renders and the object walks.
#include "documentpdf.h"
#include "fuzzsupport.h"
#include "picturelimits.h"

#include <QElapsedTimer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::startApplication();
    // Small pictures and short limits: what is looked for is a fault, not a fine picture, and
    // a day should see a million inputs.
    pdfengine::Engine::setRenderTimeLimit(fuzzsupport::kPageTimeLimitMs);
    picturelimits::setPagePixelBudget(fuzzsupport::kPagePixelBudget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("pdf"));
    DocumentPDF document;
    if (!document.loadDocument(path, QString()))
        return 0;
    const qint64 pages = qMin<qint64>(document.getNumPages(), 3);
    QElapsedTimer spent;
    spent.start();
    for (qint64 n = 0; n < pages && !spent.hasExpired(fuzzsupport::kInputTimeLimitMs); ++n) {
        document.sizePage(n);
        document.getPageThumbnail(n);
        if (n == 0)
            document.getPageFull(n);
        const QByteArray objects = document.getPageObject(n);
        document.getPageImageObject(n);
        // What was read goes back into a new document, as saving a page does.
        DocumentPDF copy;
        if (copy.createDocument())
            copy.setPageObject(0, objects);
    }
    return 0;
}
