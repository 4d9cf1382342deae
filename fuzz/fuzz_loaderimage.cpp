// The picture loader on damaged files; the first byte picks the suffix, so each format's
// reader is reached by name as well as by content.
#include "fuzzsupport.h"
#include "plugin_image.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Plugin_Image loader;
    static const char *const suffixes[] = {"png", "jpg", "bmp", "gif", "pbm", "pgm", "ppm", "svg", "xbm", "xpm"};
    if (size < 1)
        return 0;
    const QString suffix = QString::fromLatin1(suffixes[data[0] % (sizeof suffixes / sizeof *suffixes)]);
    loader.loadFile(fuzzsupport::inputFile(data + 1, size - 1, suffix), QSizeF());
    loader.clearPages();
    return 0;
}
