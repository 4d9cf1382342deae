// The TIFF loader on damaged files.
#include "fuzzsupport.h"
#include "plugin_tiff.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One loader lives across inputs, so its pages are cleared after each load, whatever
    // loadFile() returned.
    static Plugin_Tiff loader;
    loader.loadFile(fuzzsupport::inputFile(data, size, QStringLiteral("tiff")), QSizeF());
    loader.clearPages();
    return 0;
}
