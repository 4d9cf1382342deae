// The PDF plug-in's document on damaged files: pages, sizes, renders and the object walks.
#include "documentpdf.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::startApplication();
    // Each input draws several pages: their limit stays well inside the fuzzer's own.
    pdfengine::Engine::setRenderTimeLimit(1500);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("pdf"));
    DocumentPDF document;
    if (!document.loadDocument(path, QString()))
        return 0;
    const qint64 pages = qMin<qint64>(document.getNumPages(), 3);
    for (qint64 n = 0; n < pages; ++n) {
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
