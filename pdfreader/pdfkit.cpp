#include "pdfreader/pdfkit.h"

#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>

#include <memory>
#include <mutex>

namespace pdfkit {

void prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Made once: replacing them would free what documents opened earlier still use.
        if (!globalParams) {
            globalParams = std::make_unique<GlobalParams>();
            globalParams->setupBaseFonts(nullptr);
            globalParams->setTextEncoding("UTF-8");
        }
        // The first graphics state ever made fills in the shared sRGB and XYZ profiles (and
        // the colour library's error handler); every later one only reads them.
        PDFRectangle box(0, 0, 1, 1);
        const GfxState first(72, 72, &box, 0, false);
    });
}

} // namespace pdfkit
