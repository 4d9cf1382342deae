// The own-format loader on damaged files, and its pages read into a page scene as a document
// tab reads them.
#include "fuzzsupport.h"
#include "plugin_json.h"
#include "scene/graphicsscene.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Plugin_Json loader;
    const int count = loader.loadFile(fuzzsupport::inputFile(data, size, QStringLiteral("orvane")), QSizeF());
    for (int i = 0; i < qMin(count, 3); ++i) {
        const auto page = loader.loadPage(i).value<JsonPagePair>();
        GraphicsScene scene(nullptr, page.first.width(), page.first.height());
        scene.fromJson(page.second);
        scene.toJson(0);
    }
    loader.clearPages();
    return 0;
}
