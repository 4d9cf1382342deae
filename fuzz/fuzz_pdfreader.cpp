// The PDF reader on damaged files: open, sizes, pictures, words, pictures of a page, info.
#include "pdfreader/cxpdfparser.h"
#include "pdfreader/xpdfparser.h"
#include "fuzzsupport.h"

#include <QElapsedTimer>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::startApplication();
    // Small pictures and short limits: what is looked for is a fault, not a fine picture, and
    // a day should see a million inputs.
    CXpdfParser::setPageTimeLimit(fuzzsupport::kPageTimeLimitMs);
    picturelimits::setPagePixelBudget(fuzzsupport::kPagePixelBudget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("pdf"));
    XpdfParser reader(path, QString(), QString());
    if (!reader.isOk())
        return 0;
    const int pages = qMin(reader.getNumPages(), 3);
    QElapsedTimer spent;
    spent.start();
    for (int page = 1; page <= pages && !spent.hasExpired(fuzzsupport::kInputTimeLimitMs); ++page) {
        reader.sizePage(page);
        std::unique_ptr<QImage>(reader.getPageThumbnail(page));
        if (page == 1)
            std::unique_ptr<QImage>(reader.getPageFull(page));
        reader.getPageObject(page);
        reader.getPageImages(page);
    }
    reader.getInfo();
    return 0;
}
