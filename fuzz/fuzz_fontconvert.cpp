// The font converter on damaged programs: each input is an embedded font program, its first
// byte choosing how the PDF embeds it (simple or CID, TrueType, Type 1, CFF, OpenType); the
// reader's words export it through the converter, write its file and register it.
#include "fontfixture.h"
#include "pdfreader/cxpdfparser.h"
#include "scene/exportedfonts.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QFontDatabase>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::startApplication();
    // Only words are read: no page is drawn.
    CXpdfParser::setPageTimeLimit(fuzzsupport::kPageTimeLimitMs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const auto embedding = fontfixture::Embedding(data[0] % fontfixture::kEmbeddings);
    const QByteArray program(reinterpret_cast<const char *>(data + 1), int(size - 1));
    // A name of its own for each input: files of earlier inputs are gone, and the reader's
    // registry would otherwise walk ever more numbered names.
    static int inputs = 0;
    const QByteArray name = "Fuzz" + QByteArray::number(++inputs);
    const QByteArray pdf = fontfixture::pdf(program, embedding, "Hello, 019 AZaz", name);
    const QString path = fuzzsupport::inputFile(reinterpret_cast<const uint8_t *>(pdf.constData()), size_t(pdf.size()),
                                                QStringLiteral("pdf"));
    {
        CXpdfParser reader(path, QString(), QString());
        reader.getPageObject(1);
    }
    // Nothing piles up from input to input: no files, no registered fonts.
    QDir(exportedfonts::directory()).removeRecursively();
    QFontDatabase::removeAllApplicationFonts();
    return 0;
}
