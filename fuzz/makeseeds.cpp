// Writes the fuzz drivers' seeds with the tests' own fixture makers: one folder per driver.
#include "fontfixture.h"
#include "pdffixture.h"
#include "pdffixtures.h"
#include "support/giffixture.h"
#include "scene/graphicsscene.h"
#include "scene/rectitem.h"

#include <Magick++.h>

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <XRef.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace {

// True only when the file opened and write() took every byte. Opening truncates, so a second run
// replaces a seed rather than adding to it. The folder must exist already; main() makes it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void pdfSeeds(const QDir &dir)
{
    const QByteArray text = "BT /F1 14 Tf 72 700 Td (Hello seed) Tj ET";
    PdfFixture plain;
    const int font = plain.addStandardFont("Helvetica");
    plain.addPage(612, 792, text, "/Font << /F1 " + PdfFixture::ref(font) + " >>");
    plain.save(dir.filePath("text.pdf"));

    PdfFixture picture;
    // The page below names the image as object 3 outright instead of through ref(), so an object
    // added before this one could break the link.
    picture.addGrayImage(64, 48, 90);
    // The matrix stretches the image's unit square to 120 by 90 at 20, 30. The crop box is smaller
    // than the page and the page is turned, so a reader that honours both shows 180 by 250.
    picture.addPage(300, 200, "q 120 0 0 90 20 30 cm /Im0 Do Q 0 0 1 rg 10 10 50 40 re f",
                    "/XObject << /Im0 3 0 R >>", "/CropBox [0 0 250 180] /Rotate 90");
    picture.save(dir.filePath("picture.pdf"));

    PdfFixture form;
    // The form's matrix shifts by 10, 10, so its line from 0, 0 to 100, 100 runs from 10, 10 to
    // 110, 110 on the page.
    const int inner = form.addForm("[0 0 100 100]", "[1 0 0 1 10 10]", "", "0 1 0 RG 2 w 0 0 m 100 100 l S");
    form.addPage(200, 200, "/Fm0 Do", "/XObject << /Fm0 " + PdfFixture::ref(inner) + " >>");
    form.addPages(2, 100, 150, "1 0 0 rg 5 5 20 20 re f");
    form.save(dir.filePath("form.pdf"));

    fixtures::qtPdf(dir.filePath("qtwriter.pdf"), {QStringLiteral("Seed words"), QStringLiteral("Ёлка 123")});
}

// The reader's seeds add fonts whose cost nothing bounds: glyphs running trees of subroutines,
// one program under many font entries, many programs, and streams that inflate far beyond
// their size (64 MB here, gigabytes in the wild).
void pdfReaderSeeds(const QDir &dir)
{
    using fontfixture::Embedding;
    pdfSeeds(dir);
    // The same count goes to the font maker and to the text maker, here and in the next two seeds,
    // so that the text calls on the glyphs that were made; change both together.
    writeFile(dir.filePath("tree-type1c.pdf"),
              fontfixture::pdf(fontfixture::cff(94), Embedding::Type1C, fontfixture::letters(94)));
    writeFile(dir.filePath("tree-cid.pdf"),
              fontfixture::pdf(fontfixture::cidCff(100), Embedding::CidCff, fontfixture::cidLetters(100)));
    writeFile(dir.filePath("tree-type1.pdf"),
              fontfixture::pdf(fontfixture::type1(26), Embedding::Type1, fontfixture::letters(26)));
    // A program near the converter's limits (4.9 million points) under two entries, a small one
    // under sixty.
    writeFile(dir.filePath("shared-program.pdf"),
              fontfixture::sharedProgramPdf(fontfixture::trueType(150, 32767), Embedding::TrueType, 2, "AB"));
    writeFile(dir.filePath("shared-program-60.pdf"),
              fontfixture::sharedProgramPdf(fontfixture::trueType(40, 12), Embedding::TrueType, 60, "AB"));
    writeFile(dir.filePath("programs-12.pdf"),
              fontfixture::programsPdf(fontfixture::trueTypes(12, 40, 12), Embedding::TrueType, "AB"));
    // Kept in the order of fontfixture::Bomb, since the loop turns the index into that enum; the
    // assertion below checks the count but not the order.
    const char *const bombs[] = {"fontfile", "fontfile2", "fontfile3", "tounicode", "encoding", "cidtogidmap"};
    static_assert(sizeof(bombs) / sizeof(bombs[0]) == fontfixture::kBombs, "a name for every bomb");
    for (int i = 0; i < fontfixture::kBombs; ++i)
        writeFile(dir.filePath(QStringLiteral("bomb-%1.pdf").arg(QLatin1String(bombs[i]))),
                  fontfixture::bombPdf(fontfixture::Bomb(i), 64 << 20));
}

// Every seed here begins with the selector byte that the image driver takes off before loading, so
// picture.png is byte 0 followed by a PNG, not a PNG file by itself.
void imageSeeds(const QDir &dir)
{
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The image driver's first byte picks the suffix: 0 png, 1 jpg, 2 bmp, 3 gif, 4 pbm, 5 pgm,
    // 6 ppm, 7 svg, 8 xbm, 9 xpm.
    const char *const formats[] = {"PNG", "JPG", "BMP", nullptr, "PBM", "PGM", "PPM", nullptr, "XBM", "XPM"};
    for (int i = 0; i < 10; ++i) {
        // The null entries hold places 3 and 7 so that the index stays equal to the driver's
        // suffix number; those two formats are written after the loop.
        if (!formats[i])
            continue;
        QByteArray bytes(1, char(i));
        QBuffer buffer(&bytes);
        // Append puts the picture after the selector byte; plain WriteOnly would start at position
        // 0 and overwrite it.
        buffer.open(QIODevice::Append);
        picture.save(&buffer, formats[i]);
        writeFile(dir.filePath(QStringLiteral("picture.%1").arg(QString::fromLatin1(formats[i]).toLower())), bytes);
    }
    // Qt writes no GIF: small ones by hand, one of them with an extension and one whose screen
    // leaves a side to its image.
    writeFile(dir.filePath("picture.gif"), QByteArray(1, char(3)) + giffixture::screen(16, 12));
    writeFile(dir.filePath("extension.gif"), QByteArray(1, char(3)) + giffixture::screen(16, 12, 2, 3, true));
    writeFile(dir.filePath("open-width.gif"), QByteArray(1, char(3)) + giffixture::screen(0, 12, 4, 0, true));
    writeFile(dir.filePath("picture.svg"),
              QByteArray(1, char(7)) + "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                       "<rect width='20' height='10' fill='red'/></svg>");
}

// There is no selector byte here, because the TIFF driver passes its whole input to the loader.
// The frames of three.tiff differ in size and in pixel kind (colour, grey, black and white), so
// both change from page to page within one file.
void tiffSeeds(const QDir &dir)
{
    std::vector<Magick::Image> frames;
    frames.emplace_back(Magick::Geometry(20, 10), Magick::Color("red"));
    frames.emplace_back(Magick::Geometry(8, 16), Magick::Color("gray50"));
    frames.back().type(MagickCore::GrayscaleType);
    frames.emplace_back(Magick::Geometry(24, 4), Magick::Color("black"));
    frames.back().type(MagickCore::BilevelType);
    for (auto &frame : frames)
        frame.compressType(MagickCore::NoCompression);
    Magick::writeImages(frames.begin(), frames.end(), QFile::encodeName(dir.filePath("three.tiff")).toStdString());
    Magick::Image one(Magick::Geometry(10, 10), Magick::Color("blue"));
    one.compressType(MagickCore::LZWCompression);
    one.write(QFile::encodeName(dir.filePath("lzw.tiff")).toStdString());
}

void jsonSeeds(const QDir &dir)
{
    GraphicsScene scene(nullptr, 60, 40);
    QPixmap background(60, 40);
    background.fill(Qt::white);
    scene.setBackgroundItem(&background, QByteArray());
    auto *rect = new RectItem;
    rect->setRect(5, 5, 20, 10);
    scene.addItem(rect);
    QJsonObject file;
    // Two pages, the second an empty string, so the loader also meets a page without any JSON.
    file.insert(QStringLiteral("doc"), QJsonArray{QString::fromUtf8(scene.toJson(0)), QString()});
    writeFile(dir.filePath("page.orvane"), QJsonDocument(file).toJson(QJsonDocument::Compact));

    // One item of every type with its numbers, so that mutations reach every number a reader converts.
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    dot.save(&pngBuffer, "PNG");
    const QString pixmap = QString::fromLatin1(png.toBase64());
    // The two 65537 items state a quarter turn differently: the first by rotation 90 along with a
    // size, the second by the matrix 0, 1, -1, 0 with neither rotation nor size.
    const QJsonArray items{
        QJsonObject{{"type", 65537}, {"id", 7}, {"pixmap", pixmap}, {"rotation", 90}, {"size.w", 20}, {"size.h", 10},
                    {"pos.x", 3}, {"pos.y", 4}, {"z", 998}},
        QJsonObject{{"type", 65537}, {"pixmap", pixmap}, {"MATRIX.a", 0}, {"MATRIX.b", 1}, {"MATRIX.c", -1},
                    {"MATRIX.d", 0}, {"pos.x", 5}, {"pos.y", 6}},
        QJsonObject{{"type", 65539}, {"text", "abc"}, {"font", "x"}, {"font-styleHint", 5}, {"font-pointSizeF", 12},
                    {"bounding.w", 40}, {"bounding.h", 12}},
        QJsonObject{{"type", 65540}, {"line.p1.x", 0}, {"line.p1.y", 0}, {"line.p2.x", 30}, {"line.p2.y", 5}, {"width", 2}},
        QJsonObject{{"type", 65542}, {"text", "<b>x</b>"}, {"w", 50}, {"h", 20}},
        QJsonObject{{"type", 65541}, {"pixmap", pixmap}, {"pos.x", 0}, {"pos.y", 0}}};
    const QJsonObject itemsPage{{"scene", items}, {"scenerectW", 60}, {"scenerectH", 40}, {"sceneRotate", 90}};
    // A page is JSON text kept as a string inside the file's JSON, so it is serialized on its own
    // first and the outer writer escapes its quotes.
    const QJsonObject itemsFile{{"doc", QJsonArray{QString::fromUtf8(QJsonDocument(itemsPage).toJson(QJsonDocument::Compact))}}};
    writeFile(dir.filePath("items.orvane"), QJsonDocument(itemsFile).toJson(QJsonDocument::Compact));
}

// The font programs a PDF embeds: the streams its descriptors name as font files.
QList<QPair<QByteArray, QByteArray>> embeddedPrograms(const QString &pdf)
{
    QList<QPair<QByteArray, QByteArray>> programs; // file key and /Subtype, program
    // The PDF library's shared settings must exist before a document is opened; an object already
    // made is kept.
    if (!globalParams)
        globalParams = std::make_unique<GlobalParams>();
    PDFDoc doc(std::make_unique<GooString>(QFile::encodeName(pdf).constData()));
    // A missing or unreadable file gives an empty list, so a PDF that was not produced adds no
    // seeds and stops nothing.
    if (!doc.isOk())
        return programs;
    XRef *xref = doc.getXRef();
    // Object 0 heads the free list and is no real object. Numbers that are free or of a generation
    // other than 0 come back as null and fail the dictionary test.
    for (int num = 1; num < xref->getNumObjects(); ++num) {
        Object descriptor = xref->fetch(num, 0);
        if (!descriptor.isDict("FontDescriptor"))
            continue;
        for (const char *key : {"FontFile", "FontFile2", "FontFile3"}) {
            Object file = descriptor.dictLookup(key);
            if (!file.isStream())
                continue;
            // With a /Subtype name the label becomes, for example, "FontFile3 Type1C"; without one
            // the key stands alone, as in "FontFile2". fontSeeds() compares these labels exactly.
            Object subtype = file.streamGetDict()->lookup("Subtype");
            // These are the bytes after the stream's filters, so a seed holds the plain font
            // program. They are copied below because the vector ends with this round of the loop.
            const std::vector<unsigned char> bytes = file.getStream()->toUnsignedChars();
            programs.append({QByteArray(key) + (subtype.isName() ? QByteArray(" ") + subtype.getName() : QByteArray()),
                             QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()))});
        }
    }
    return programs;
}

void fontSeeds(const QDir &dir)
{
    using fontfixture::Embedding;
    // The embedding's number goes in front, where the font driver takes it modulo kEmbeddings; a
    // program under the wrong number would be embedded as another kind.
    auto seed = [&dir](const QString &name, Embedding embedding, const QByteArray &program) {
        writeFile(dir.filePath(name), QByteArray(1, char(int(embedding))) + program);
    };
    seed("composite.ttf", Embedding::TrueType, fontfixture::trueType(40, 12));
    seed("composite-cid.ttf", Embedding::CidTrueType, fontfixture::trueType(300, 8));
    // Glyphs that run trees of subroutines, as many as froze the reader.
    seed("tree.cff", Embedding::Type1C, fontfixture::cff(94));
    seed("tree-cid.cff", Embedding::CidCff, fontfixture::cidCff(100));
    seed("tree.pfa", Embedding::Type1, fontfixture::type1(26));
    // Subsets as real writers embed them: Qt's TrueType, Ghostscript's CFF.
    QTemporaryDir work;
    const QString qt = fixtures::qtPdf(work.filePath("qt.pdf"), {QStringLiteral("Seed words 019")});
    const QString gs = work.filePath("gs.pdf");
    // The first text is the very one the font driver puts in its PDFs, so that subset has the
    // glyphs the driver asks for; the second font is cut down to the letters of "Seed".
    fixtures::run("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", gs, "-c",
                         "/NimbusSans-Bold findfont 24 scalefont setfont 72 700 moveto (Hello, 019 AZaz) show "
                         "/NimbusRoman-Italic findfont 24 scalefont setfont 72 600 moveto (Seed) show showpage"});
    int n = 0;
    for (const QString &pdf : {qt, gs})
        for (const auto &program : embeddedPrograms(pdf)) {
            const QByteArray kind = program.first;
            // Counted for every program, also one whose kind matches no branch below, so the
            // numbers can have gaps.
            const QString name = QStringLiteral("subset%1").arg(++n);
            // One TrueType program becomes three seeds, as the leading byte alone decides how the
            // driver embeds it.
            if (kind == "FontFile2") {
                seed(name + ".ttf", Embedding::TrueType, program.second);
                seed(name + "-symbolic.ttf", Embedding::SymbolicTrueType, program.second);
                seed(name + "-cid.ttf", Embedding::CidTrueType, program.second);
            } else if (kind == "FontFile3 Type1C") {
                seed(name + ".cff", Embedding::Type1C, program.second);
            } else if (kind == "FontFile3 CIDFontType0C") {
                seed(name + ".cff", Embedding::CidCff, program.second);
            } else if (kind == "FontFile3 OpenType") {
                seed(name + ".otf", Embedding::OpenType, program.second);
            } else if (kind == "FontFile") {
                seed(name + ".pfa", Embedding::Type1, program.second);
            }
        }
    // A whole Type 1 program, the smallest at hand.
    QFile type1(QStringLiteral("/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1"));
    // On a machine without this font the seed is left out.
    if (type1.open(QIODevice::ReadOnly))
        seed("symbols.pfb", Embedding::Type1, type1.readAll());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is read from the environment here, so it is set before. The application must
    // exist before jsonSeeds() creates a pixmap, and it takes the options it knows out of argc, so
    // the check below counts what is left.
    QApplication app(argc, argv);
    Magick::InitializeMagick(nullptr);
    if (argc != 2) {
        fprintf(stderr, "usage: makeseeds <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char *driver;
        void (*make)(const QDir &);
    } drivers[] = {{"pdfreader", pdfReaderSeeds}, {"loaderpdf", pdfSeeds}, {"loaderimage", imageSeeds},
                   {"loadertiff", tiffSeeds}, {"loaderjson", jsonSeeds}, {"fontconvert", fontSeeds}};
    for (const auto &d : drivers) {
        const QString name = QString::fromLatin1(d.driver);
        // Makes missing parents too and accepts a folder that is already there. It has to run
        // before the maker, since writeFile() creates no folders.
        root.mkpath(name);
        d.make(QDir(root.filePath(name)));
    }
    return 0;
}
