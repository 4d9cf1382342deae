// Words and fonts of a PDF page as page JSON.
#include "pdfreader/cxpdfparser.h"
#include "pdfreader/pdfpictureloader.h"
#include "pdfreader/pdftextrules.h"
#include "pdfreader/xpdfparser.h"
#include "loaderpages.h"
#include "fontfixture.h"
#include "pdffixtures.h"
#include "scene/graphicsscene.h"
#include "scene/itemjson.h"
#include "scene/pointstopixels.h"
#include "scene/textitem.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QRawFont>
#include <QTextDocument>
#include <QtEndian>
#include <QtTest>

using fixtures::PdfBuilder;

namespace {

// Malformed JSON gives a null document, and a null document, a missing "scene" key or a value of
// another type all end as an empty array. Callers therefore see bad JSON as a page without items,
// and a test that needs the difference has to look at the document itself, as pageWithoutText
// does.
QJsonArray scene(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.object().value(QStringLiteral("scene")).toArray();
}

// The list keeps the order and length of the items: an item without a "text" key adds an empty
// string. Comparing it with a fixed list thus also checks that no picture or other item slipped in
// between the words.
QStringList texts(const QJsonArray &items)
{
    QStringList out;
    for (const QJsonValue &v : items)
        out << v.toObject().value(QStringLiteral("text")).toString();
    return out;
}

// The items the reader makes of a one-page document of this content, written to path.
QJsonArray itemsOfPage(const QString &path, const QByteArray &content)
{
    PdfBuilder::Page page;
    page.content = content;
    // The content may name the fonts /F1 to /F3 without declaring them here. A test that needs
    // further fonts builds its own page and fills extraFonts.
    XpdfParser parser(fixtures::write(path, PdfBuilder::document({page})), QString(), QString());
    return scene(parser.getPageObject(1));
}

// A PDF plug-in stand-in that answers fixed picture JSON and records its calls.
class PictureLoader : public LoaderPagesPDF {
public:
    int loadFile(const QString &, const QSizeF &) override { return 0; }
    QByteArray extractImages(const QString &path, unsigned long long page) override
    {
        // The call is recorded with the page number just as it was handed over, so a test can tell
        // numbering from 0 from numbering from 1.
        calls << qMakePair(path, page);
        return answer;
    }
    // A test may change this between two calls on the same reader, since it is read anew at each
    // call.
    QByteArray answer;
    QList<QPair<QString, unsigned long long>> calls;
};

// The directory lies under the home directory of the running process, and several tests here
// remove it with everything in it. The path must stay the one the reader exports to, or the file
// counts in the tests would look at the wrong place.
QString fontsDir()
{
    return QDir::homePath() + QStringLiteral("/.config/orvane-pdf/fonts");
}

// A file that cannot be opened gives the same empty array as an empty file. Tests that embed a
// font program check for emptiness or fail later on the missing word.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A font program embedded by hand, so object numbers and names are fixed (the first font is
// object 3): subtype is the font dictionary's /Subtype, fileKey the descriptor's FontFile key,
// fileDict extra stream keys, fontDict extra font keys (an /Encoding replaces WinAnsi).
struct Embedded {
    QByteArray program;
    // This goes between the parentheses of a PDF string as it is, so parentheses and backslashes
    // in it would have to be escaped by the caller.
    QByteArray text;
    QByteArray baseFont = "EmbeddedSans";
    QByteArray subtype = "TrueType";
    // The key must suit the program: FontFile for Type 1, FontFile2 for TrueType, FontFile3 for
    // the kinds that name their format in a /Subtype of the stream, which fileDict then supplies.
    QByteArray fileKey = "FontFile2";
    QByteArray fileDict;
    QByteArray fontDict;
    QByteArray toUnicode; // a ToUnicode stream, with no /Encoding then
    // These are the font descriptor flags of the PDF standard: 32 marks a nonsymbolic font, 4 a
    // symbolic one with its own set of characters.
    int flags = 32;
};

// Builds a one-page document that shows the text of font i with its own resource name /E1, /E2 and
// so on. With ownContent the page shows that instead, while the fonts stay available under the
// same names.
QByteArray embeddedFontsPdf(const QList<Embedded> &fonts, const QByteArray &ownContent = QByteArray())
{
    PdfBuilder b;
    // The numbers are reserved before anything is added, because objects are numbered in the order
    // they are asked for. Catalog, page tree and fonts get 1, 2 and 3 onwards, however many
    // streams follow, and families that depend on the object number stay comparable between two
    // documents.
    const int catalog = b.reserve(); // 1
    const int pages = b.reserve();   // 2
    QList<int> fontObjects;
    for (int i = 0; i < fonts.size(); ++i)
        fontObjects.append(b.reserve());
    QByteArray resources, content;
    for (int i = 0; i < fonts.size(); ++i) {
        const Embedded &e = fonts.at(i);
        // /Length1 is the length of the program before any stream filter, which is why it is taken
        // from the bytes themselves.
        const int file = b.addStream("/Length1 " + QByteArray::number(e.program.size()) + " " + e.fileDict, e.program);
        const int descriptor = b.add("<< /Type /FontDescriptor /FontName /" + e.baseFont + " /Flags "
                                     + QByteArray::number(e.flags) + " /FontBBox [-1021 -463 1793 1232] "
                                     "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 700 /StemV 80 /"
                                     + e.fileKey + " " + PdfBuilder::ref(file) + " >>");
        // A font with a ToUnicode stream gets no /Encoding, so its codes go through the program's
        // own character map and their meaning comes from the stream alone. The other fonts are
        // read as WinAnsi.
        QByteArray encoding = "/Encoding /WinAnsiEncoding ";
        if (!e.toUnicode.isEmpty())
            encoding = "/ToUnicode " + PdfBuilder::ref(b.addStream(QByteArray(), e.toUnicode)) + " ";
        // The font is filled in under its reserved number only now, since it has to refer to the
        // descriptor, which in turn refers to the program stream.
        b.set(fontObjects.at(i), "<< /Type /Font /Subtype /" + e.subtype + " /BaseFont /" + e.baseFont + " " + encoding
                                     + e.fontDict + " /FontDescriptor " + PdfBuilder::ref(descriptor) + " >>");
        const QByteArray name = "/E" + QByteArray::number(i + 1);
        resources += name + " " + PdfBuilder::ref(fontObjects.at(i)) + " ";
        // The lines stand 60 points apart, the first font's baseline at 700, the second's at 640.
        // Reading order from top to bottom is thus the order of the list, and items.at(i) belongs
        // to fonts.at(i) when each text is one word.
        content += "BT " + name + " 20 Tf 72 " + QByteArray::number(700 - 60 * i) + " Td (" + e.text + ") Tj ET ";
    }
    const int contentObj = b.addStream(QByteArray(), ownContent.isEmpty() ? content : ownContent);
    const int page = b.add("<< /Type /Page /Parent " + PdfBuilder::ref(pages) + " /MediaBox [0 0 612 792] "
                           "/Resources << /Font << " + resources + ">> >> /Contents " + PdfBuilder::ref(contentObj) + " >>");
    // The page tree comes after the page because /Kids needs the page's number, while the page
    // could already name its parent by the reserved number.
    b.set(pages, "<< /Type /Pages /Kids [" + PdfBuilder::ref(page) + "] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + PdfBuilder::ref(pages) + " >>");
    return b.build(catalog);
}

QByteArray embeddedFontPdf(const QString &fontFile, const QByteArray &text,
                           const QByteArray &fontSubtype = "TrueType", const QByteArray &fileKey = "FontFile2",
                           const QByteArray &fileDict = QByteArray())
{
    Embedded e;
    e.program = readFile(fontFile);
    // Without the font file there is no document to build, and the empty result written to disk
    // makes the reading test fail on its first comparison of words.
    if (e.program.isEmpty())
        return QByteArray();
    e.text = text;
    e.subtype = fontSubtype;
    e.fileKey = fileKey;
    e.fileDict = fileDict;
    return embeddedFontsPdf({e});
}

// Opaque pixels of a page picture within a rectangle given in points from the top left.
int inkIn(const QImage &picture, const QRectF &points)
{
    // The pages here are 612 points wide, so this is pixels per point: 2550 pixels give about
    // 4.17, 613 pixels about 1. The one factor also serves the height, so the picture must keep
    // the page's proportions.
    const double k = picture.width() / 612.0;
    // A rectangle outside the picture becomes an empty one whose bottom lies above its top, so the
    // loops do not run and the count is 0. Without the cut, pixel() would be called with
    // coordinates outside the image.
    const QRect r = QRectF(points.x() * k, points.y() * k, points.width() * k, points.height() * k).toRect()
                        .intersected(picture.rect());
    // Opacity is counted and not darkness, as the page picture is transparent where nothing is
    // painted. White paint would count as ink too.
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += qAlpha(picture.pixel(x, y)) > 128;
    return ink;
}

// Writes a 16-bit field of a TrueType table in place.
bool setTableField(QByteArray &program, const char *tag, int offset, qint16 value)
{
    // A TrueType file starts with a 12-byte header that holds the number of tables at byte 4.
    // Shorter data has no table directory to search.
    if (program.size() < 12)
        return false;
    const int tables = qFromBigEndian<quint16>(program.constData() + 4);
    // Records of 16 bytes follow the header: tag, checksum, offset and length, 4 bytes each. The
    // second condition stops at the last record that lies wholly within the data, even if the
    // header promises more.
    for (int i = 0; i < tables && 12 + 16 * (i + 1) <= program.size(); ++i) {
        const char *record = program.constData() + 12 + 16 * i;
        if (QByteArray(record, 4) != tag)
            continue;
        // The offset in the record counts from the start of the file. For a table at 1000 and
        // field offset 4 the value goes to bytes 1004 and 1005.
        const quint32 at = qFromBigEndian<quint32>(record + 8) + quint32(offset);
        if (at + 2 > quint32(program.size()))
            return false;
        // data() may detach the array and move its bytes, after which record would point at the
        // old copy. The target is therefore worked out as a number first and record is not used
        // again. The checksum in the record stays as it was.
        qToBigEndian<qint16>(value, program.data() + at);
        return true;
    }
    // A font without the table is reported as a failure, so a test cannot go on with an unchanged
    // program.
    return false;
}

// Poppler's own picture of page 1 at the given size.
QImage popplerPicture(const QString &pdf, const QSize &size, const QString &dir)
{
    // With -singlefile pdftoppm adds just ".png" to this prefix, with no page number, which gives
    // the name read back below.
    const QString prefix = dir + QStringLiteral("/poppler");
    QProcess process;
    // Both -scale-to options are given so that the picture has exactly the asked size. Its pixels
    // can then be compared with those of drawOnPage without scaling.
    process.start(QStringLiteral("pdftoppm"),
                  {"-f", "1", "-l", "1", "-singlefile", "-png", "-scale-to-x", QString::number(size.width()),
                   "-scale-to-y", QString::number(size.height()), pdf, prefix});
    // A program that is missing, hangs for a minute or reports an error gives a null picture.
    // Returning here also keeps a picture left by an earlier data row from being read as this
    // one's.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

// The smallest rectangle holding every dark pixel.
QRect inkBox(const QImage &picture)
{
    // Uniting a null rectangle with a pixel gives that pixel, so no special case is needed for the
    // first one. A picture without dark pixels returns the null rectangle, with left 0 and right
    // -1.
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Whether two ink boxes agree within two pixels: Poppler cuts the baseline to whole pixels
// where Qt rounds it, and hinting may round a height the other way.
bool sameInk(const QRect &a, const QRect &b)
{
    // The four edges are compared one by one, so a shift and a wrong size both show up. Left edges
    // at 100 and 102 agree, at 100 and 103 they do not.
    return std::abs(a.left() - b.left()) <= 2 && std::abs(a.right() - b.right()) <= 2
        && std::abs(a.top() - b.top()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
}

QString inkText(const QRect &item, const QRect &pdf)
{
    return QString("item ink %1,%2-%3,%4, the PDF's %5,%6-%7,%8")
        .arg(item.left()).arg(item.top()).arg(item.right()).arg(item.bottom())
        .arg(pdf.left()).arg(pdf.top()).arg(pdf.right()).arg(pdf.bottom());
}

// The family of the test's embedded font: its object number and PDF name, and a number after
// them when this process registered another program under that name before.
bool ownFamily(const QString &family)
{
    // The pattern takes the name, an underscore and exactly 12 lowercase hexadecimal digits. Both
    // ends are anchored, so a prefix or a further suffix after the digits makes a family fail.
    return QRegularExpression(QStringLiteral("^EmbeddedSans_[0-9a-f]{12}$")).match(family).hasMatch();
}

// Items as the page scene draws them: a page built from page JSON holding these items alone.
QImage drawOnPage(const QJsonArray &items)
{
    // int() cuts the size to whole pixels, and callers pass drawn.size() on to popplerPicture, so
    // both pictures are cut alike.
    const QSize size(int(pointsToPixels(612)), int(pointsToPixels(792)));
    GraphicsScene page(nullptr, size.width(), size.height());
    QJsonObject json;
    json.insert("scene", items);
    // fromJson returns the number of items it took. If one was refused, the picture would lack a
    // word without saying so, and the null image turns that into something the caller can check.
    if (page.fromJson(QJsonDocument(json).toJson()) != items.size())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    // The image starts with undefined pixels, and inkBox looks for dark ones, so a background left
    // unfilled could count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Without rectangles render() fits the scene's own rectangle to the whole image. As scene and
    // image were made with the same size, a scene unit is a pixel and the words keep their places.
    page.render(&painter);
    return image;
}

QImage drawOnPage(const QJsonObject &word)
{
    return drawOnPage(QJsonArray{word});
}

} // namespace

// QFETCH and addColumn store their values in a QVariant, which needs the type to be known to Qt's
// meta-type system. The macro has to stand outside a namespace.
Q_DECLARE_METATYPE(fontfixture::Embedding)

class TestPdfWords : public QObject {
    Q_OBJECT

private:
    // The directory and its files go away with the test object. Font files do not lie here but in
    // fontsDir().
    QTemporaryDir m_dir;
    // Some tests have a local variable called path that hides this method; they write
    // this->path().
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // When initTestCase fails, Qt Test skips the remaining tests, so they need not check the
        // directory again.
        QVERIFY(m_dir.isValid());
        // Debug lines are off in the program; four per word would drown a failure's output.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    }
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // The loader of picturesOfThePlugInFollowTheWords is a local object, and its address must not
    // stay registered for the tests that follow.
    void cleanup() { setPdfPictureLoaderForTesting(nullptr); }

    // The rows pin down what wins when the name and the descriptor flags disagree. Names are given
    // as the PDF writes them, with subset tag, comma or underscore.
    void fontNameAnalysis_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("serif");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("subset, BoldMT, Arial") << QByteArray("ABCDEF+Arial-BoldMT") << 0 << false << false << true << false;
        // A subset tag has six capitals. With five letters nothing is cut off, so the name does
        // not begin with Times and is not taken for a serif.
        QTest::newRow("five-letter tag kept") << QByteArray("ABCDE+Times") << 0 << false << false << false << false;
        // After the tag nothing is left, so the name decides nothing and the serif flag counts.
        QTest::newRow("tag with nothing after") << QByteArray("ABCDEF+") << int(PdfSerif) << false << true << false << false;
        // The family part is not one the analysis knows, so fixed and serif follow the flags even
        // though the name looks like a serif. Bold still comes from the ending BoldMT.
        QTest::newRow("TimesNewRomanPS from flags") << QByteArray("TimesNewRomanPS-BoldMT") << int(PdfFixedPitch) << true << false << true << false;
        QTest::newRow("Courier-Oblique") << QByteArray("Courier-Oblique") << 0 << true << false << false << true;
        // A name that is nothing but a style word is not read as a style: bold stays false, and
        // italic comes from the flag.
        QTest::newRow("Bold alone") << QByteArray("Bold") << int(PdfItalic) << false << false << false << true;
        QTest::newRow("SemiBold before Bold") << QByteArray("MinionSemiBold") << 0 << false << true << true << false;
        QTest::newRow("BoldItalicMT before ItalicMT") << QByteArray("Arial,BoldItalicMT") << 0 << false << false << true << true;
        // Here the family is recognised from the name, and the serif flag set beside it is
        // overruled.
        QTest::newRow("case ignored") << QByteArray("helvetica-oblique") << int(PdfSerif) << false << false << false << true;
        // Regular is a statement about the style, so it switches off both the bold and the italic
        // flag.
        QTest::newRow("Regular clears flags") << QByteArray("Verdana-Regular") << (PdfForceBold | PdfItalic) << false << false << false << false;
        QTest::newRow("no name keeps flags") << QByteArray() << (PdfSerif | PdfForceBold) << false << true << true << false;
        QTest::newRow("Times_New") << QByteArray("Times_New") << 0 << false << true << false << false;
    }
    void fontNameAnalysis()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, flags);
        const PdfFontStyle style = analysePdfFontName(name, flags);
        QTEST(style.fixed, "fixed");
        QTEST(style.serif, "serif");
        QTEST(style.bold, "bold");
        QTEST(style.italic, "italic");
    }

    // The characters are given as code points, not as UTF-16, because that is how the function
    // under test receives them.
    void wordText_data()
    {
        QTest::addColumn<QVector<uint>>("chars");
        QTest::addColumn<QString>("text");
        QTest::newRow("markup characters kept") << QVector<uint>{'a', '>', 'b', '&', 'c', '<', 'd'} << "a>b&c<d";
        // Small capitals lie in the private use area at 0xF700 plus the code of the small letter:
        // 0xF761 is 0xF700 + 0x61, the small a, and has to come out as the capital A, 0x41.
        QTest::newRow("small capital") << QVector<uint>{0xF761, 0xF77A} << "AZ";
        QTest::newRow("outside the table") << QVector<uint>{0xF6FB} << QString(QChar(0xF6FB));
        QTest::newRow("old-style figures") << QVector<uint>{0xF730, 0xF739} << "09";
        // The small letter's code is again the last byte, and its capital lies 0x20 lower: 0xF7E0
        // stands for 0xE0 and gives 0xC0. The last value breaks this rule, as the capital of 0xFF
        // is 0x178 and not 0xDF.
        QTest::newRow("accented capitals") << QVector<uint>{0xF7E0, 0xF7F6, 0xF7F8, 0xF7FE, 0xF7FF}
                                           << QString::fromUcs4(QVector<uint>{0xC0, 0xD6, 0xD8, 0xDE, 0x178}.constData(), 5);
        QTest::newRow("letters with caron") << QVector<uint>{0xF6F9, 0xF6FA, 0xF6FD, 0xF6FF}
                                            << QString::fromUcs4(QVector<uint>{0x141, 0x152, 0x160, 0x17D}.constData(), 4);
        // For figures and punctuation the last byte is already the character: 0xF721 gives 0x21,
        // the exclamation mark, and 0xF7BF gives 0xBF.
        QTest::newRow("punctuation") << QVector<uint>{0xF721, 0xF724, 0xF726, 0xF73F, 0xF7A1, 0xF7A2, 0xF7BF}
                                     << QString::fromUcs4(QVector<uint>{'!', '$', '&', '?', 0xA1, 0xA2, 0xBF}.constData(), 7);
        // Such a character needs two UTF-16 units in a QString, so a plain conversion to one QChar
        // would lose it.
        QTest::newRow("beyond the BMP") << QVector<uint>{0x1F600} << QString::fromUcs4(QVector<uint>{0x1F600}.constData(), 1);
        // The value lies far above the last Unicode code point, 0x10FFFF. It vanishes without a
        // replacement character and its neighbours stay.
        QTest::newRow("2^31 dropped") << QVector<uint>{'x', 0x80000000u, 'y'} << "xy";
    }
    void wordText()
    {
        QFETCH(QVector<uint>, chars);
        QTEST(pdfWordText(chars.constData(), chars.size()), "text");
    }

    void wordGeometry()
    {
        // The item's text lies 4 px inside it, its first baseline 15 px below its top.
        const double p = pointsToPixels(1);
        // The arguments are the word's left edge, right edge, bottom and baseline in points, then
        // the item's margin and the distance from its top to its baseline in pixels, as the checks
        // below use them.
        const QRectF item = pdfWordGeometry(100.3, 150, 212, 209, 4, 15);
        // The tolerance is one step of the 1/64 pixel grid on which the result lies, so rounding
        // in either direction passes.
        auto near = [](double a, double b) { return std::abs(a - b) <= 1.0 / 64; };
        QVERIFY(near(item.x(), 100.3 * p - 4));
        // The item's top follows from the baseline and not from the top of the word, so that the
        // baselines meet whatever height the font has.
        QVERIFY(near(item.y(), 209 * p - 15));
        // The word is 150 - 100.3 = 49.7 points wide, and the margin of 4 pixels is added on both
        // sides.
        QVERIFY(near(item.width(), 49.7 * p + 8));
        QVERIFY(item.bottom() >= 212 * p);
        // In 1/64 pixel, which the page JSON writes short and exactly.
        QCOMPARE(item.x() * 64, std::round(item.x() * 64));
        // Coordinates no int can hold, or none at all, still make a finite rectangle.
        for (double v : {1e300, -1e300, qInf(), qQNaN()}) {
            // The values are mixed in sign so that differences such as right minus left also
            // overflow or become NaN.
            const QRectF r = pdfWordGeometry(v, -v, v, v, 4, 15);
            for (double edge : {r.x(), r.y(), r.width(), r.height()})
                QVERIFY(std::isfinite(edge) && std::abs(edge) <= 3e9);
        }
    }

    void wordsInReadingOrderWithTheirKeys()
    {
        PdfBuilder::Page page;
        // Written bottom line first: reading order puts the top line first.
        page.content = "BT /F1 12 Tf 100 500 Td (third fourth) Tj ET "
                       "q 1 0 0 rg BT /F3 12 Tf 100 600 Td (first) Tj ET Q "
                       "BT /F2 12 Tf 140 600 Td (second) Tj ET";
        // Within a line the words are ordered from left to right, so "first" at x 100 precedes
        // "second" at 140, although both were written after the lower line.
        const QString file = fixtures::write(path("order.pdf"), PdfBuilder::document({page}));
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({"first", "second", "third", "fourth"}));

        const QStringList keys{"type", "text", "font", "font-styleHint", "font-family", "font-bold",
                               "font-italic", "font-underline", "font-pointSizeF", "color",
                               "pos.x", "pos.y", "bounding.w", "bounding.h", "z"};
        for (const QJsonValue &v : items) {
            // Both lists are sorted, so the comparison is one of sets: a missing key and an extra
            // one both fail, the order does not matter.
            QStringList itemKeys = v.toObject().keys();
            itemKeys.sort();
            QStringList expected = keys;
            expected.sort();
            QCOMPARE(itemKeys, expected);
        }
        const QJsonObject first = items.at(0).toObject();
        // Qt's own item types end below QGraphicsItem::UserType, 65536, so this is an application
        // type. Further down the item built from it is checked against TextItemType.
        QCOMPARE(first.value("type").toInt(), 65539);
        QCOMPARE(first.value("z").toInt(), 1000);
        // The red is set between q and Q. Q restores the black from before, which the check of
        // "second" relies on.
        QCOMPARE(first.value("color").toString(), QString("#ff0000"));
        QCOMPARE(first.value("font-pointSizeF").toDouble(), 12.0); // the PDF's own size
        QCOMPARE(first.value("font-bold").toBool(), true);     // Times-Bold
        QCOMPARE(first.value("font-styleHint").toInt(), int(QFont::Serif));
        // The item's text starts at the word's left edge, the item's margin before it.
        QVERIFY(std::abs(first.value("pos.x").toDouble() + QTextDocument().documentMargin() - pointsToPixels(100))
                <= 1.0 / 64);
        const QJsonObject second = items.at(1).toObject();
        QCOMPARE(second.value("font-styleHint").toInt(), int(QFont::AnyStyle)); // Courier
        QCOMPARE(second.value("color").toString(), QString("#000000"));
        const QJsonObject third = items.at(2).toObject();
        QCOMPARE(third.value("font-styleHint").toInt(), int(QFont::SansSerif)); // Helvetica
        QCOMPARE(third.value("font-bold").toBool(), false);
        // The item's box holds the word's box with the margins.
        const double x0 = third.value("pos.x").toDouble();
        const double w = third.value("bounding.w").toDouble();
        // At 12 points "third" is about 23 points wide in Helvetica, so a box that starts at the
        // word's left edge has to reach past 120 points.
        QVERIFY(x0 + w > pointsToPixels(100 + 20));
        // PDF measures y from the bottom, the scene from the top: the baseline at 500 is 792 - 500
        // = 292 points below the top. This check and the next one place it inside the box.
        QVERIFY(third.value("pos.y").toDouble() < pointsToPixels(792 - 500));
        QVERIFY(third.value("pos.y").toDouble() + third.value("bounding.h").toDouble() > pointsToPixels(792 - 500));
        // The words of a page do not set the size of the scene that takes them.
        QVERIFY(!QJsonDocument::fromJson(parser.getPageObject(1)).object().contains("scenerectW"));

        // The page scene takes every word; each is a real text item through the item reader.
        GraphicsScene pageScene(nullptr, pointsToPixels(612), pointsToPixels(792));
        // The number returned is that of the items taken, so a word the scene refuses makes this
        // fail.
        QCOMPARE(pageScene.fromJson(parser.getPageObject(1)), items.size());
        for (int i = 0; i < items.size(); ++i) {
            const QJsonObject word = items.at(i).toObject();
            // The item belongs to no scene, so the pointer here owns it and frees it at the end of
            // the round.
            std::unique_ptr<QGraphicsItem> item(itemFromJson(word));
            QVERIFY(item);
            QCOMPARE(item->type(), int(TextItemType));
            // The cast is unchecked and relies on the type comparison just before it.
            auto *text = static_cast<TextItem *>(item.get());
            // The text item adds a zero-width space to its text. It is taken out before comparing,
            // as the page JSON does not hold it.
            QCOMPARE(text->toPlainText().remove(QChar(0x200B)), word.value("text").toString());
            QCOMPARE(text->font().bold(), word.value("font-bold").toBool());
            QCOMPARE(text->font().pointSizeF(), 12.0);
            QCOMPARE(text->defaultTextColor().name(), word.value("color").toString());
            QCOMPARE(text->pos(), QPointF(word.value("pos.x").toDouble(), word.value("pos.y").toDouble()));
        }
    }

    void turnedTextMakesNoWords_data()
    {
        // The four numbers are the first part of a text matrix; the test adds the position 300
        // 400. For "1 0 0 1" the text would stand upright.
        QTest::addColumn<QByteArray>("matrix");
        QTest::newRow("rotated 90") << QByteArray("0 1 -1 0");
        // 0.9986 and 0.0523 are the cosine and sine of 3 degrees.
        QTest::newRow("turned 3 degrees") << QByteArray("0.9986 0.0523 -0.0523 0.9986");
        QTest::newRow("sheared") << QByteArray("1 0 0.3 1");
        QTest::newRow("mirrored") << QByteArray("-1 0 0 1");
        QTest::newRow("upside down") << QByteArray("1 0 0 -1");
        // Upright at 72 dpi by the renderer's tolerance, not at 300 dpi where the picture is drawn.
        QTest::newRow("hair of shear") << QByteArray("1 0 0.00005 1");
    }
    void turnedTextMakesNoWords()
    {
        QFETCH(QByteArray, matrix);
        PdfBuilder::Page page;
        // The upright word is the control: it shows that the page was read and that the turned
        // text alone is left out.
        page.content = "BT /F1 12 Tf 72 700 Td (upright) Tj ET BT /F1 14 Tf " + matrix + " 300 400 Tm (turned) Tj ET";
        const QString file = fixtures::write(path("turned.pdf"), PdfBuilder::document({page}));
        XpdfParser parser(file, QString(), QString());
        QCOMPARE(texts(scene(parser.getPageObject(1))), QStringList({"upright"}));
        // What makes no words is in the picture: every text is shown once.
        QScopedPointer<QImage> full(parser.getPageFull(1));
        int drawn = 0;
        for (int y = 0; y < full->height(); ++y) {
            // The rows are read as 32-bit pixels, which needs a picture format of that depth with
            // an alpha channel. Going by rows avoids a pixel() call for each point of a large
            // picture.
            const QRgb *row = reinterpret_cast<const QRgb *>(full->constScanLine(y));
            for (int x = 0; x < full->width(); ++x)
                drawn += qAlpha(row[x]) > 128;
        }
        // The upright word is an item and is left out of the picture, so these pixels can come
        // from the turned word alone.
        QVERIFY(drawn > 200);
    }

    void underlinedWord()
    {
        PdfBuilder::Page page;
        // The filled rectangle runs from x 71 to 105 and y 698 to 698.8, just under the baseline
        // at 700. "under" starts at 72 and is about 31 points wide, so the line covers it, while
        // "plain" at 200 has none.
        page.content = "BT /F1 12 Tf 72 700 Td (under) Tj ET BT /F1 12 Tf 200 700 Td (plain) Tj ET "
                       "71 698 34 0.8 re f";
        const QString file = fixtures::write(path("underline.pdf"), PdfBuilder::document({page}));
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({"under", "plain"}));
        // The line stays in the page picture; the item does not draw it a second time.
        for (const QJsonValue &v : items) {
            QCOMPARE(v.toObject().value("font-underline").toBool(), false);
            QFont font;
            // The font string carries an underline mark of its own, apart from the separate key,
            // so both are checked.
            QVERIFY(font.fromString(v.toObject().value("font").toString()));
            QVERIFY(!font.underline());
        }
        QScopedPointer<QImage> full(parser.getPageFull(1));
        // Measured from the top the line lies between 93.2 and 94 points. The window from 92.5 to
        // 94.5 holds it with a little room on both sides.
        QVERIFY(inkIn(*full, QRectF(71, 792 - 699.5, 34, 2)) > 50);
    }

    void pageWithoutText()
    {
        PdfBuilder::Page page;
        page.content = "0 0 1 rg 10 10 100 100 re f";
        const QString file = fixtures::write(path("notext.pdf"), PdfBuilder::document({page}));
        XpdfParser parser(file, QString(), QString());
        const QJsonDocument doc = QJsonDocument::fromJson(parser.getPageObject(1));
        // A page without words still gives valid JSON with an empty "scene", so a caller can add
        // to it or load it without a special case.
        QVERIFY(doc.isObject());
        QCOMPARE(doc.object().keys(), QStringList({"scene"}));
        QVERIFY(doc.object().value("scene").toArray().isEmpty());
    }

    void picturesOfThePlugInFollowTheWords()
    {
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 72 700 Td (words) Tj ET";
        const QString file = fixtures::write(path("plugin.pdf"), PdfBuilder::document({page, page}));
        // The loader is declared before the parser and so outlives it.
        PictureLoader loader;
        setPdfPictureLoaderForTesting(&loader);
        XpdfParser parser(file, QString(), QString());

        loader.answer = R"({"scene": [{"type": 65537, "z": 5}, {"type": 65537, "z": 6}]})";
        // Page 2 is asked for, so that a page number passed on unchanged would be recorded as 2
        // and show up below.
        QJsonArray items = scene(parser.getPageObject(2));
        // One word and two pictures: the plug-in's items come after the word in their own order
        // and with their z values untouched.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toObject().value("text").toString(), QString("words"));
        QCOMPARE(items.at(1).toObject().value("z").toInt(), 5);
        QCOMPARE(items.at(2).toObject().value("z").toInt(), 6);
        QCOMPARE(loader.calls.last(), qMakePair(file, 1ULL)); // the plug-in counts from 0

        // An empty answer, one that is not JSON and one whose "scene" is no array: in none of
        // these cases may the words be lost.
        for (const QByteArray &answer : {QByteArray(), QByteArray("not json"), QByteArray(R"({"scene": 3})")}) {
            loader.answer = answer;
            QCOMPARE(texts(scene(parser.getPageObject(1))), QStringList({"words"}));
        }
    }

    void embeddedFontIsExportedOnceAndDrawsTheWord()
    {
        const QString file = path("gs.pdf");
        // Ghostscript embeds the face as a subset with a six-letter tag. The words share one font
        // on two lines, so three items come from one font file.
        QVERIFY(fixtures::run("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", file, "-c",
                                     "/Z003-MediumItalic findfont 24 scalefont setfont 72 700 moveto (Quill) show "
                                     "72 650 moveto (Quill again) show showpage"}));
        // The signal is emitted when fonts are added to the application, which makes registrations
        // countable from outside the reader.
        QSignalSpy registrations(qApp, &QGuiApplication::fontDatabaseChanged);
        {
            // Fonts can be exported ahead of the pages.
            CXpdfParser early(file, QString(), QString());
            early.prepareFonts();
            // The directory is not emptied at the start of this test: the count relies on no font
            // file being left there by then. The tests before it in this class use fonts without
            // an embedded program.
            QCOMPARE(QDir(fontsDir()).entryList(QDir::Files).size(), 1);
        }
        QVERIFY(registrations.count() > 0);
        // The spy is emptied so that the count below belongs to the second reader alone.
        registrations.clear();
        // A second reader of the same document finds its file again, already registered.
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(registrations.count(), 0);
        QCOMPARE(texts(items), QStringList({"Quill", "Quill", "again"}));
        const QStringList files = QDir(fontsDir()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression("^[A-Z]{6}\\+Z003-MediumItalic_[0-9a-f]{12}\\.ttf$").match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        const QString family = items.at(0).toObject().value("font-family").toString();
        // File and family share one name, with the suffix added for the file. This is how a family
        // in the page JSON leads back to its file.
        QCOMPARE(family, QFileInfo(files.first()).completeBaseName());
        QCOMPARE(items.at(0).toObject().value("font-italic").toBool(), true);

        // The item's font resolves to that family and draws other glyphs than the default font.
        QFont font;
        // The "font" value is in QFont's own string form, and fromString returns false when it
        // cannot read it.
        QVERIFY(font.fromString(items.at(0).toObject().value("font").toString()));
        QVERIFY(QFontInfo(font).family().startsWith(family));
        auto draw = [](const QFont &f) {
            QImage image(200, 60, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(f);
            painter.drawText(5, 45, QStringLiteral("Quill"));
            return image;
        };
        // Size and slant are made equal to the word's font, so a difference between the two
        // pictures comes from the face.
        QFont plain;
        plain.setPointSizeF(font.pointSizeF());
        plain.setItalic(true);
        QVERIFY(draw(font) != draw(plain));
        // The page scene built from the page JSON draws the word in that font too.
        QJsonObject word = items.at(0).toObject();
        const QImage inFont = drawOnPage(word);
        QVERIFY(!inFont.isNull());
        // Both keys name the face and are changed together, otherwise the item could still find
        // the exported family through the other one.
        word.insert("font", plain.toString());
        word.insert("font-family", plain.family());
        QVERIFY(drawOnPage(word) != inFont);

        // A second page JSON does not export again.
        parser.getPageObject(1);
        QCOMPARE(QDir(fontsDir()).entryList(QDir::Files).size(), 1);
    }

    void embeddedFontKinds_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("fontSubtype");
        QTest::addColumn<QByteArray>("fileKey");
        QTest::addColumn<QByteArray>("fileDict");
        QTest::addColumn<QString>("suffix");
        // Every kind becomes a TrueType file of the PDF font's own family.
        QTest::newRow("TrueType") << "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" << QByteArray("TrueType")
                                  << QByteArray("FontFile2") << QByteArray() << ".ttf";
        QTest::newRow("Type 1") << "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1" << QByteArray("Type1")
                                << QByteArray("FontFile") << QByteArray() << ".ttf";
        QTest::newRow("OpenType CFF") << "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
                                      << QByteArray("Type1") << QByteArray("FontFile3")
                                      << QByteArray("/Subtype /OpenType") << ".ttf";
    }
    void embeddedFontKinds()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, fontSubtype);
        QFETCH(QByteArray, fileKey);
        QFETCH(QByteArray, fileDict);
        QFETCH(QString, suffix);
        // With an empty directory the file list at the end must hold this row's file and nothing
        // else.
        QDir(fontsDir()).removeRecursively();
        const QString file = fixtures::write(path("kind.pdf"), embeddedFontPdf(program, "Kind", fontSubtype, fileKey, fileDict));
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({"Kind"}));
        const QString family = items.at(0).toObject().value("font-family").toString();
        QVERIFY2(ownFamily(family), qPrintable(family));
        // The suffix is .ttf for the Type 1 and OpenType rows too, which shows that the program
        // was rewritten and not just copied.
        QCOMPARE(QDir(fontsDir()).entryList(QDir::Files), QStringList({family + suffix}));
    }

    void fontFilesOfAnotherDocumentAreKept()
    {
        // Both documents are laid out alike: the font is object 3 and is called EmbeddedSans. They
        // differ in the program alone, so that is what has to tell the families apart.
        const QString a = fixtures::write(path("ttA.pdf"), embeddedFontPdf("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Same"));
        const QString b = fixtures::write(path("ttB.pdf"), embeddedFontPdf("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Same"));
        QDir(fontsDir()).removeRecursively();
        QString firstFamily;
        {
            XpdfParser first(a, QString(), QString());
            const QJsonArray items = scene(first.getPageObject(1));
            QCOMPARE(texts(items), QStringList({"Same"}));
            firstFamily = items.at(0).toObject().value("font-family").toString();
            QVERIFY2(ownFamily(firstFamily), qPrintable(firstFamily));
        }
        const QString plainName = fontsDir() + "/" + firstFamily + ".ttf";
        QFile original(plainName);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The bytes are kept in memory, since comparing sizes or names would not notice a file
        // overwritten with other glyphs.
        const QByteArray firstBytes = original.readAll();
        original.close();
        QString secondFamily;
        {
            // The same name for another program: a family, and a file, of its own.
            XpdfParser second(b, QString(), QString());
            secondFamily = scene(second.getPageObject(1)).at(0).toObject().value("font-family").toString();
            QVERIFY2(ownFamily(secondFamily) && secondFamily != firstFamily, qPrintable(secondFamily));
        }
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), firstBytes); // the first document's glyphs stay
        QVERIFY(QFile::exists(fontsDir() + "/" + secondFamily + ".ttf"));
        {
            // The same document again reuses its file.
            XpdfParser again(a, QString(), QString());
            again.getPageObject(1);
        }
        // Three readers, two programs, two files: the third reader added none.
        QCOMPARE(QDir(fontsDir()).entryList(QDir::Files).size(), 2);
    }

    void aFontThatFailedIsNotTriedAgain()
    {
        const QString file = fixtures::write(path("failing.pdf"),
            embeddedFontPdf("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Failing"));
        QDir(fontsDir()).removeRecursively();
        // The fonts directory was just removed, and a file of that name can be written only if its
        // parent exists.
        QVERIFY(QDir().mkpath(QFileInfo(fontsDir()).path()));
        // A file where the fonts directory should be: the export fails.
        QVERIFY(!fixtures::write(fontsDir(), "in the way").isEmpty());
        // The word is drawn in the face fontconfig offers for the name instead.
        XpdfParser parser(file, QString(), QString());
        QCOMPARE(scene(parser.getPageObject(1)).at(0).toObject().value("font-family").toString(), QString("Nimbus Sans"));
        // With the obstacle gone an export would now succeed, so a word still drawn in the
        // substitute face shows that the reader did not try.
        QVERIFY(QFile::remove(fontsDir()));
        // This reader remembers the failure; a new one exports.
        QCOMPARE(scene(parser.getPageObject(1)).at(0).toObject().value("font-family").toString(), QString("Nimbus Sans"));
        // The second request did not even create the directory, which a new attempt would have
        // done.
        QVERIFY(!QFileInfo::exists(fontsDir()));
        XpdfParser fresh(file, QString(), QString());
        const QString family = scene(fresh.getPageObject(1)).at(0).toObject().value("font-family").toString();
        QVERIFY2(ownFamily(family), qPrintable(family));
        QCOMPARE(QDir(fontsDir()).entryList(QDir::Files), QStringList({family + ".ttf"}));
    }

    void aFontBeyondTheLimitsStaysInThePicture_data()
    {
        // The product counts: 2,000 glyphs of 32,000 points are 64 million points, and 65,535
        // glyphs more than 2,000 million, while the PDF stays small.
        QTest::addColumn<int>("glyphs");
        QTest::addColumn<fontfixture::Embedding>("embedding");
        // Some kilobytes of PDF each: every glyph repeats one of 32000 points.
        QTest::newRow("2,000 glyphs, simple font") << 2000 << fontfixture::Embedding::TrueType;
        QTest::newRow("65,535 glyphs, CID font reaching them all") << 65535 << fontfixture::Embedding::CidTrueType;
    }
    void aFontBeyondTheLimitsStaysInThePicture()
    {
        QFETCH(int, glyphs);
        QFETCH(fontfixture::Embedding, embedding);
        const QByteArray pdf = fontfixture::pdf(fontfixture::trueType(glyphs, 32000), embedding, "AB");
        // 256 KiB at most, so the size of the file itself gives no hint of the work its font would
        // take.
        QVERIFY(pdf.size() < 256 * 1024);
        QDir(fontsDir()).removeRecursively();
        // The local variable hides the method from its own declaration on, even within its
        // initializer, hence this->.
        const QString path = fixtures::write(this->path("beyond.pdf"), pdf);
        XpdfParser reader(path, QString(), QString());
        // The word is not given in a substitute face either: there is no item at all, and the
        // picture shows it.
        QCOMPARE(scene(reader.getPageObject(1)), QJsonArray());
        // Hidden files are listed as well, so that a half-written file with a leading dot would be
        // found.
        QVERIFY2(QDir(fontsDir()).entryList(QDir::Files | QDir::Hidden).isEmpty(),
                 qPrintable(QDir(fontsDir()).entryList(QDir::Files | QDir::Hidden).join(", ")));
        // Its two squares are in the picture instead.
        std::unique_ptr<QImage> picture(reader.getPageFull(1));
        QVERIFY(picture);
        // The window is 24 points wide and 12 high with its lower edge on y 700, large enough for
        // two letters of 12 points.
        QVERIFY(inkIn(*picture, QRectF(72, 792 - 712, 24, 12)) > 100);
    }

    void onlyTheGlyphsTheFontReachesAreWritten()
    {
        // 2,000 glyphs of 300 points; WinAnsi reaches fewer than 200 of them.
        QDir(fontsDir()).removeRecursively();
        // 2,000 x 300 makes 600,000 points in full. The limit of 307,200 bytes further down is
        // about half a byte for each of them, so a file with all glyphs written out cannot pass.
        const QByteArray pdf = fontfixture::pdf(fontfixture::trueType(2000, 300), fontfixture::Embedding::TrueType, "AB");
        const QString path = fixtures::write(this->path("reached.pdf"), pdf);
        XpdfParser reader(path, QString(), QString());
        const QJsonArray items = scene(reader.getPageObject(1));
        QCOMPARE(items.size(), 1);
        const QString family = items.at(0).toObject().value("font-family").toString();
        QVERIFY2(QRegularExpression("^HostileSans_[0-9a-f]{12}$").match(family).hasMatch(), qPrintable(family));
        const QString file = fontsDir() + "/" + family + ".ttf";
        // All 2,000 glyphs would take 2000 x 300 points.
        QVERIFY2(QFileInfo(file).size() < 300 * 1024, qPrintable(QString::number(QFileInfo(file).size())));
        // The word's glyphs are there, whole: the square and the zigzag.
        const QRawFont font(file, 100);
        QVERIFY(font.isValid());
        // A character the font does not map gives glyph 0, whose outline would have to match the
        // expected box by chance.
        const QVector<quint32> glyphs = font.glyphIndexesForString("AB");
        QCOMPARE(glyphs.size(), 2);
        for (quint32 g : glyphs)
            QCOMPARE(font.pathForGlyph(g).boundingRect().toRect(), QRect(0, -50, 50, 50));
    }

    void aType1CSubsetDrawsItsWord()
    {
        const QString file = path("gsmix.pdf");
        QVERIFY(fixtures::run("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", file, "-c",
                                     "/NimbusSans-Bold findfont 24 scalefont setfont 72 700 moveto (Bold) show showpage"}));
        // This reads through CXpdfParser directly and not through XpdfParser, as prepareFonts is
        // used above.
        CXpdfParser reader(file, QString(), QString());
        const QJsonArray items = scene(reader.getPageObject(1));
        QCOMPARE(items.size(), 1);
        QVERIFY2(QRegularExpression("^[A-Z]{6}\\+NimbusSans-Bold_[0-9a-f]{12}$")
                     .match(items.at(0).toObject().value("font-family").toString()).hasMatch(),
                 qPrintable(items.at(0).toObject().value("font-family").toString()));
        QCOMPARE(items.at(0).toObject().value("font-bold").toBool(), true);
    }

    void libreOfficeTrueType()
    {
        const QString source = fixtures::write(path("office.txt"), "Office words\n");
        // The private profile directory keeps soffice away from the user's settings and from an
        // instance already running. A first start builds that profile, hence the longer limit of
        // 120 seconds.
        QVERIFY(fixtures::run("soffice", {"--headless", "-env:UserInstallation=file://" + path("lo"),
                                          "--convert-to", "pdf", "--outdir", m_dir.path(), source}, 120000));
        XpdfParser parser(path("office.pdf"), QString(), QString());
        QVERIFY(parser.isOk());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({"Office", "words"}));
        // The name filter is needed because the directory is not emptied here and may hold files
        // of earlier tests.
        const QStringList files = QDir(fontsDir()).entryList({"*DejaVuSansMono*"}, QDir::Files);
        QVERIFY2(!files.isEmpty(), qPrintable(QDir(fontsDir()).entryList().join(",")));
        QVERIFY(files.first().endsWith(".ttf"));
        const QJsonObject word = items.at(0).toObject();
        // The subset maps character codes, not Unicode: the exported file maps the word's
        // characters, so the word draws in it.
        QCOMPARE(word.value("font-family").toString(), QFileInfo(files.first()).completeBaseName());
        QCOMPARE(word.value("font-styleHint").toInt(), int(QFont::AnyStyle));
        QFont font;
        QVERIFY(font.fromString(word.value("font").toString()));
        // QFontInfo tells which family is really used. A family that is not registered would show
        // the name of a substitute here.
        QCOMPARE(QFontInfo(font).family(), word.value("font-family").toString());
    }

    void facesOfOneDeclaredFamilyStayApart()
    {
        // Both programs declare the family "Nimbus Roman": each PDF font still draws in its own face.
        const QString dir = "/usr/share/fonts/type1/urw-base35/";
        Embedded regular, bold;
        regular.program = readFile(dir + "NimbusRoman-Regular.t1");
        bold.program = readFile(dir + "NimbusRoman-Bold.t1");
        QVERIFY(!regular.program.isEmpty() && !bold.program.isEmpty());
        regular.subtype = bold.subtype = "Type1";
        regular.fileKey = bold.fileKey = "FontFile";
        // The PDF names differ although the programs declare one family, so a reader that went by
        // the declared family would draw both words in one face.
        regular.baseFont = "SerifA";
        bold.baseFont = "SerifB";
        regular.text = bold.text = "Kind";
        QDir(fontsDir()).removeRecursively();
        const QString file = fixtures::write(path("twofaces.pdf"), embeddedFontsPdf({regular, bold}));
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({"Kind", "Kind"}));
        QJsonObject first = items.at(0).toObject(), second = items.at(1).toObject();
        QVERIFY(first.value("font-family").toString().startsWith("SerifA_"));
        QVERIFY(second.value("font-family").toString().startsWith("SerifB_"));
        // The second word stands 60 points lower on the page. Put at the same height, the two
        // pictures can differ only through the glyphs and not through that distance.
        second.insert("pos.y", first.value("pos.y"));
        QVERIFY(drawOnPage(first) != drawOnPage(second));

        // The rewritten outlines are the program's own: a glyph fills the same pixels.
        auto glyphPicture = [](const QRawFont &font) {
            QImage image(260, 260, QImage::Format_Grayscale8);
            image.fill(0);
            const QVector<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("K"));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // The origin lies near the lower left, which leaves 220 pixels above the baseline for
            // a letter drawn at 200 pixels per em.
            painter.translate(20, 220);
            painter.fillPath(font.pathForGlyph(glyphs.value(0)), Qt::white);
            return image;
        };
        const QImage exported = glyphPicture(QRawFont(fontsDir() + "/" + first.value("font-family").toString() + ".ttf", 200));
        const QImage original = glyphPicture(QRawFont(dir + "NimbusRoman-Regular.t1", 200));
        // ink counts the source's covered pixels, differ those where one picture is clearly light
        // and the other clearly dark. Slight differences along smoothed edges stay below 128 and
        // do not count.
        int ink = 0, differ = 0;
        for (int y = 0; y < exported.height(); ++y)
            for (int x = 0; x < exported.width(); ++x) {
                ink += qGray(original.pixel(x, y)) > 128;
                differ += std::abs(qGray(exported.pixel(x, y)) - qGray(original.pixel(x, y))) > 128;
            }
        QVERIFY(ink > 2000);
        // Fewer than one pixel in a hundred may differ, written without a division: for 5,000
        // pixels of ink 49 pass and 50 fail.
        QVERIFY2(differ * 100 < ink, qPrintable(QString("%1 of %2").arg(differ).arg(ink)));
    }

    void trueTypeWithoutUnicodeMapDrawsItsGlyphs()
    {
        // A symbol-only character map, as office programs write subsets: codes, not characters.
        QByteArray program = readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        QVERIFY(!program.isEmpty());
        const int tables = qFromBigEndian<quint16>(program.constData() + 4);
        // Walks the same table directory as setTableField, but here several fields within one
        // table have to change.
        for (int i = 0; i < tables; ++i) {
            const char *record = program.constData() + 12 + 16 * i;
            if (QByteArray(record, 4) != "cmap")
                continue;
            const quint32 offset = qFromBigEndian<quint32>(record + 8);
            // The cmap table has its version at byte 0 and the number of maps at byte 2. From byte
            // 4 on there is a record of 8 bytes for each map: platform, encoding and the offset of
            // its data.
            const int maps = qFromBigEndian<quint16>(program.constData() + offset + 2);
            for (int m = 0; m < maps; ++m) {
                // Platform 3 with encoding 0 is the Microsoft symbol map. After this loop no
                // record claims to be Unicode, while the map data they point to is unchanged.
                qToBigEndian<quint16>(3, program.data() + offset + 4 + 8 * m);
                qToBigEndian<quint16>(0, program.data() + offset + 6 + 8 * m);
            }
        }
        Embedded e;
        e.program = program;
        e.text = "Glyphs";
        e.flags = 4; // symbolic
        // The range maps each printable ASCII code to the character of the same number, so code
        // 0x47 reads as G. This gives the reader the text that the font's own map no longer tells.
        e.toUnicode = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
                      "1 begincodespacerange <00> <FF> endcodespacerange "
                      "1 beginbfrange <20> <7E> <0020> endbfrange endcmap "
                      "CMapName currentdict /CMap defineresource pop end end";
        QDir(fontsDir()).removeRecursively();
        const QString file = fixtures::write(path("symbolmap.pdf"), embeddedFontsPdf({e}));
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({"Glyphs"}));
        QJsonObject word = items.at(0).toObject();
        QVERIFY(ownFamily(word.value("font-family").toString()));
        QFont font;
        QVERIFY(font.fromString(word.value("font").toString()));
        // Glyph 0 is the one shown for characters a font lacks. None of the six letters may fall
        // back to it.
        QCOMPARE(QRawFont::fromFont(font).glyphIndexesForString("Glyphs").count(0u), 0);
        const QImage own = drawOnPage(word);
        // The word is drawn once more in a face known to differ. Were the exported family not in
        // use, both pictures could come out in a substitute.
        word.insert("font", QFont("Nimbus Mono PS").toString());
        word.insert("font-family", "Nimbus Mono PS");
        QVERIFY(drawOnPage(word) != own);
    }

    void whatNoItemShowsStaysInThePicture_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("painted");
        QTest::newRow("Type 3") << QByteArray("BT /T3 24 Tf 300 380 Td (aaa) Tj ET") << true;
        QTest::newRow("outlined") << QByteArray("BT 1 Tr /F1 24 Tf 300 380 Td (Outline) Tj ET") << true;
        QTest::newRow("invisible") << QByteArray("BT 3 Tr /F1 24 Tf 300 380 Td (Hidden) Tj ET") << false;
        // The clip covers the lower left 50 by 50 points, the text starts at 300, so nothing of it
        // is painted.
        QTest::newRow("clipped away") << QByteArray("q 0 0 50 50 re W n BT /F1 24 Tf 300 380 Td (Clipped) Tj ET Q")
                                      << false;
        // The page ends at 792 points, so a baseline at 900 lies wholly above it.
        QTest::newRow("off the page") << QByteArray("BT /F1 24 Tf 300 900 Td (Beyond) Tj ET") << false;
    }
    void whatNoItemShowsStaysInThePicture()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, painted);
        PdfBuilder b;
        // The glyph is a filled square of 750 units in a cell of 1000. With the font matrix of
        // 0.001 and a size of 24 points each "a" paints a square of 18 points.
        const int glyph = b.addStream(QByteArray(), "1000 0 0 0 750 750 d1 0 0 750 750 re f");
        const int type3 = b.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] "
                                "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /square " + PdfBuilder::ref(glyph) + " >> "
                                "/Encoding << /Type /Encoding /Differences [97 /square] >> /FirstChar 97 /LastChar 97 "
                                "/Widths [1000] /Resources << >> >>");
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 72 700 Td (Plain) Tj ET " + content;
        page.extraFonts = "/T3 " + PdfBuilder::ref(type3);
        // The builder that already holds the Type 3 objects is passed in, because their numbers
        // are used by the page's extra fonts and must stay valid in the finished document.
        const QString file = fixtures::write(path("notitems.pdf"), PdfBuilder::document({page}, {}, {}, &b));
        XpdfParser parser(file, QString(), QString());
        QCOMPARE(texts(scene(parser.getPageObject(1))), QStringList({"Plain"}));
        QScopedPointer<QImage> full(parser.getPageFull(1));
        QVERIFY(full && !full->isNull());
        // The background drawn at the size it is kept at leaves out the same text.
        const QImage kept = parser.getPageSized(1, QSize(613, 793));
        QVERIFY(!kept.isNull());
        for (const QImage &picture : {*full, kept}) {
            // The window spans y 370 to 410 around the baseline at 380 and starts just left of x
            // 300. The limit of 25 is low enough for thin outlines in the small picture, which has
            // about one pixel per point.
            QCOMPARE(inkIn(picture, QRectF(295, 792 - 410, 200, 40)) > 25, painted);
            QCOMPARE(inkIn(picture, QRectF(70, 792 - 715, 50, 20)), 0); // the item's word is not in it
        }
    }

    void fontsWithoutProgramDrawInMetricFaces_data()
    {
        QTest::addColumn<QByteArray>("font");
        QTest::addColumn<QString>("family");
        QTest::newRow("Helvetica") << QByteArray("F1") << "Nimbus Sans";
        // The alternatives are put in brackets when the pattern is built, so the anchor at the
        // start holds for both of them.
        QTest::newRow("Courier") << QByteArray("F2") << "Nimbus Mono PS|Courier"; // TeX Live has a Courier
        QTest::newRow("Times-Bold") << QByteArray("F3") << "Nimbus Roman";
        QTest::newRow("Arial,Bold") << QByteArray("F4") << "Nimbus Sans";
        QTest::newRow("TimesNewRomanPS-ItalicMT") << QByteArray("F5") << "Nimbus Roman";
        QTest::newRow("unknown serif") << QByteArray("F6") << "Nimbus Roman";
    }
    void fontsWithoutProgramDrawInMetricFaces()
    {
        QFETCH(QByteArray, font);
        QFETCH(QString, family);
        PdfBuilder::Page page;
        page.content = "BT /" + font + " 12 Tf 72 700 Td (Word) Tj ET";
        // The two TrueType fonts have a name and no descriptor, so the name has to lead to the
        // face. /Quaint says nothing by its name; its flags 34 are 32 for nonsymbolic plus 2 for
        // serif.
        page.extraFonts = "/F4 << /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /Encoding /WinAnsiEncoding >> "
                          "/F5 << /Type /Font /Subtype /TrueType /BaseFont /TimesNewRomanPS-ItalicMT /Encoding /WinAnsiEncoding >> "
                          "/F6 << /Type /Font /Subtype /Type1 /BaseFont /Quaint /Encoding /WinAnsiEncoding "
                          "/FontDescriptor << /Type /FontDescriptor /FontName /Quaint /Flags 34 >> >>";
        const QString file = fixtures::write(path("standard.pdf"), PdfBuilder::document({page}));
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({"Word"}));
        // The family may be a name the font database knows as an alias: the face drawn counts.
        QFont qfont;
        QVERIFY(qfont.fromString(items.at(0).toObject().value("font").toString()));
        // The comparison is with the start of the family name, so a longer name of the same face
        // passes as well.
        QVERIFY2(QRegularExpression("^(" + family + ")").match(QFontInfo(qfont).family()).hasMatch(),
                 qPrintable(QFontInfo(qfont).family()));
    }


    void aWordOfSeveralFontsDrawsEachInItsFace()
    {
        // A Greek letter of the symbol font and Latin letters of a serif set as one word, as
        // math often is: the symbol font has no Latin letters, so each part is drawn by its own.
        Embedded symbol;
        symbol.program = readFile("/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1");
        symbol.subtype = "Type1";
        symbol.fileKey = "FontFile";
        symbol.baseFont = "SymbolPart";
        symbol.flags = 4;
        // Code 97 is the letter a in WinAnsi. This encoding turns it into alpha, so the text "a"
        // has to be read as the Greek letter.
        symbol.fontDict = "/Encoding << /Differences [97 /alpha] >> /FirstChar 97 /LastChar 97 /Widths [631] ";
        Embedded serif;
        serif.program = readFile("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1");
        serif.subtype = "Type1";
        serif.fileKey = "FontFile";
        serif.baseFont = "SerifPart";
        serif.fontDict = "/FirstChar 98 /LastChar 99 /Widths [500 444] ";
        QVERIFY(!symbol.program.isEmpty() && !serif.program.isEmpty());
        // There is no move between the two strings: the second starts where the first ends,
        // 631/1000 x 20 = 12.62 points further right. Without a gap the text reader sees one word,
        // which has to be split by font.
        const QString file = fixtures::write(
            path("mixed.pdf"), embeddedFontsPdf({symbol, serif}, "BT /E1 20 Tf 72 700 Td (a) Tj /E2 20 Tf (bc) Tj ET"));
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({QString(QChar(0x3B1)), "bc"}));
        const QStringList families{"^SymbolPart_", "^SerifPart_"};
        for (int i = 0; i < 2; ++i) {
            QFont font;
            QVERIFY(font.fromString(items.at(i).toObject().value("font").toString()));
            // The face actually chosen is asked for, since a missing family would be replaced
            // without an error.
            QVERIFY2(QRegularExpression(families.at(i)).match(QFontInfo(font).family()).hasMatch(),
                     qPrintable(QFontInfo(font).family()));
        }
        // Side by side, as the PDF sets them.
        QVERIFY(items.at(1).toObject().value("pos.x").toDouble() > items.at(0).toObject().value("pos.x").toDouble());
    }

    void wordsLieWhereThePdfDrawsThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("embedded Type 1") << "Type 1";
        QTest::newRow("not embedded") << "standard";
        // Its ascent is far below that of the face that draws the item's closing zero-width space.
        QTest::newRow("TrueType of a low ascent") << "low";
    }
    void wordsLieWhereThePdfDrawsThem()
    {
        // The item draws the word as large as the PDF, on its baseline, from its left edge:
        // the ink of both pictures covers the same pixels within one.
        QFETCH(QString, kind);
        QByteArray pdf;
        // The standard font goes through PdfBuilder's own page, as it has no program that
        // embeddedFontsPdf could embed.
        if (kind == "standard") {
            PdfBuilder::Page page;
            page.content = "BT /F1 20 Tf 72 700 Td (Kind) Tj ET";
            pdf = PdfBuilder::document({page});
        } else {
            Embedded e;
            e.text = "Kind";
            if (kind == "Type 1") {
                e.program = readFile("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1");
                e.subtype = "Type1";
                e.fileKey = "FontFile";
            } else {
                e.program = readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
                e.baseFont = "LowSans";
                // The ascender is the 16-bit field at byte 4 of hhea. 400 of 2048 units is about a
                // fifth of an em, or 3.9 points at 20 points, much less than the letters are high.
                QVERIFY(setTableField(e.program, "hhea", 4, 400)); // the ascender, in units of 2048
            }
            QVERIFY(!e.program.isEmpty());
            pdf = embeddedFontsPdf({e});
        }
        QDir(fontsDir()).removeRecursively();
        const QString file = fixtures::write(path("where.pdf"), pdf);
        XpdfParser parser(file, QString(), QString());
        const QJsonArray items = scene(parser.getPageObject(1));
        QCOMPARE(texts(items), QStringList({"Kind"}));
        // Poppler gets the size of this picture, so the two ink boxes are in the same pixels.
        const QImage drawn = drawOnPage(items);
        const QImage poppler = popplerPicture(file, drawn.size(), m_dir.path());
        QVERIFY(!poppler.isNull());
        const QRect item = inkBox(drawn);
        const QRect pdfInk = inkBox(poppler);
        QVERIFY2(sameInk(item, pdfInk), qPrintable(inkText(item, pdfInk)));
    }

    void lettersOffTheBaselineStandWhereThePdfSetsThem_data()
    {
        // Content of one word with a letter moved off the line, and the span in points that
        // holds that letter's ink alone.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("word");
        // Td counts from the start of the previous move: in the first row T stands at 72, E at 72
        // + 11.72 = 83.72 and X at 96.56. The span from 86 to 95 lies inside the E and clear of
        // both neighbours.
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        // As TeX sets its logo: the E moved down by a text move, kerned under the T.
        QTest::newRow("lowered by a move") << QByteArray("72 700 Td (T) Tj 11.72 -5 Td (E) Tj 12.84 5 Td (X) Tj")
                                           << "TEX" << 86.0 << 95.0;
        // The rise of 7 stays in force until it is set back, so 0 Ts has to come before the y. The
        // 2 runs from about 82 to 93 points, and the span takes its middle.
        QTest::newRow("raised by a rise") << QByteArray("72 700 Td (x) Tj 7 Ts (2) Tj 0 Ts (y) Tj") << "x2y" << 84.0
                                          << 91.0;
        QTest::newRow("raised and smaller")
            << QByteArray("72 700 Td (x) Tj /F1 19.2 Tf 7 Ts (2) Tj /F1 20 Tf 0 Ts (y) Tj") << "x2y" << 84.0 << 90.0;
    }
    void anAccentSetAboveItsLetterStaysWithIt_data()
    {
        QTest::addColumn<QByteArray>("content");
        // As TeX sets an accent: raised over the letter after it.
        QTest::newRow("before the letter") << QByteArray("(r) Tj 6.66 3 Td (\264) Tj 0.5 -3 Td (e) Tj 11.12 0 Td (s) Tj");
        // Here the e is at 78.66 and the accent 1.2 further right and 3 higher. The last move,
        // 9.92 and 3 down, puts the s at 89.78, exactly where the e ends. \264 is the byte 0xB4,
        // the acute accent in WinAnsi.
        QTest::newRow("after the letter") << QByteArray("(r) Tj 6.66 0 Td (e) Tj 1.2 3 Td (\264) Tj 9.92 -3 Td (s) Tj");
    }
    void anAccentSetAboveItsLetterStaysWithIt()
    {
        // The kit joins such an accent to its letter as a combining mark; split off on its own
        // baseline it would read as a word of its own.
        QFETCH(QByteArray, content);
        const QJsonArray items = itemsOfPage(path("accent.pdf"), "BT /F1 20 Tf 72 700 Td " + content + " ET");
        QCOMPARE(texts(items).size(), 1);
        // Normalising joins a letter and its combining mark into one character, so the test
        // accepts the accent in either form.
        QCOMPARE(texts(items).first().normalized(QString::NormalizationForm_C), QString::fromUtf8("rés"));
    }

    void lettersOffTheBaselineStandWhereThePdfSetsThem()
    {
        // The kit makes one word of such letters; its items put every letter on its own
        // baseline at its own size: the ink of both pictures agrees, as a whole and for the
        // letter moved.
        QFETCH(QByteArray, content);
        QFETCH(QString, word);
        QFETCH(double, from);
        QFETCH(double, to);
        const QString file = path("offline.pdf");
        const QJsonArray items = itemsOfPage(file, "BT /F1 20 Tf " + content + " ET");
        // Letters on different baselines come as separate items. Joined without a separator they
        // must give the word again, in the order it is read.
        QCOMPARE(texts(items).join(QString()), word);
        const QImage drawn = drawOnPage(items);
        const QImage poppler = popplerPicture(file, drawn.size(), m_dir.path());
        // drawn is null if the scene refused an item, poppler if the program failed. Two null
        // pictures would have equal ink boxes, so this check has to come first.
        QVERIFY(!drawn.isNull() && !poppler.isNull());
        const QRect item = inkBox(drawn);
        const QRect pdfInk = inkBox(poppler);
        QVERIFY2(sameInk(item, pdfInk), qPrintable(inkText(item, pdfInk)));
        // The strip covers the full height of the page, so a letter set at the wrong height is
        // still inside it and shows up as a difference.
        const QRect span(int(pointsToPixels(from)), 0, int(pointsToPixels(to - from)), drawn.height());
        // copy() makes the coordinates start at the strip's corner. Both pictures are cut alike,
        // so the boxes remain comparable.
        const QRect letter = inkBox(drawn.copy(span));
        const QRect pdfLetter = inkBox(poppler.copy(span));
        QVERIFY2(sameInk(letter, pdfLetter), qPrintable(inkText(letter, pdfLetter)));
    }
};

// The macro creates the application object that fonts and scenes need before the tests run. The
// class with Q_OBJECT is declared in this source and not in a header, so its moc output has to be
// included after it.
QTEST_MAIN(TestPdfWords)
#include "tst_pdfwords.moc"
