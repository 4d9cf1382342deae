/*
 * Keeps one loader pointer, null until set, and never deletes it.
 */
#include "document/pdfpictureloader.h"

namespace {
LoaderPagesPDF *testingLoader = nullptr;
}

LoaderPagesPDF *pdfPictureLoader()
{
    return testingLoader;
}

void setPdfPictureLoaderForTesting(LoaderPagesPDF *loader)
{
    testingLoader = loader;
}
