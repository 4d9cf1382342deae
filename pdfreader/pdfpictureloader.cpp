/*
 * Looks the loader up afresh on each call, with a loader set by a test taking precedence over the
 * plug-in registry.
 */
#include "pdfreader/pdfpictureloader.h"

#include "core/pluginshandler.h"

namespace {
// Borrowed, never deleted here; null means use the registry.
LoaderPagesPDF *testingLoader = nullptr;
}

LoaderPagesPDF *pdfPictureLoader()
{
    // Returning before the registry is touched spares tests the plug-in loading.
    if (testingLoader)
        return testingLoader;
    // The registry's first use loads every plug-in.
    PluginsHandler *plugins = PluginsHandler::instance();
    return plugins->hasLoaderPagesPDF(QStringLiteral("pdf")) ? plugins->getLoaderPagesPDF(QStringLiteral("pdf"))
                                                             : nullptr;
}

void setPdfPictureLoaderForTesting(LoaderPagesPDF *loader)
{
    testingLoader = loader;
}
