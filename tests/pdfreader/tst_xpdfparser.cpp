// The PDF reader: opening, page count, page sizes and renders.
#include "pdfreader/cxpdfparser.h"
#include "pdfreader/xpdfparser.h"
#include "pdffixtures.h"
#include "scene/pointstopixels.h"

#include <QtTest>

using fixtures::PdfBuilder;

namespace {

// A facade that never made a reader.
class EmptyFacade : public XpdfParser {
public:
    // Uses the base's constructor without arguments, so no file or password reaches it;
    // facadeWithoutReader and sizedRenderFailsWithAReason check what the facade then answers.
    EmptyFacade() = default;
};

// Reads the rows as 32-bit QRgb values, so pass it a 32-bit image with alpha, such as the ARGB32
// full picture. An image without rows or columns counts as transparent, which is why a size check
// beside it is worth having.
bool allTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0)
                return false;
    }
    return true;
}

// Goes through pixel() rather than raw rows because it is also given RGB888 thumbnails, whose
// pixels take three bytes. Nearly transparent pixels are not counted, whatever their colour;
// formats without alpha report 255 and so pass the alpha test.
int darkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) > 128 && qGray(p) < 128)
                ++n;
        }
    return n;
}

// How far two pages look apart on white paper: the mean and the largest difference of a colour
// channel, and the share of pixels off by more than a quarter of the range.
struct Difference {
    double mean = 0;
    int max = 0;
    double farShare = 0;
};

// Both images must have the same size: the loops run over the bounds of the first and index the
// second with them. Converting both to one premultiplied format lets an image with alpha be
// compared with one without.
Difference onWhite(const QImage &a, const QImage &b)
{
    Difference d;
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 sum = 0;
    qint64 far = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const QRgb *ra = reinterpret_cast<const QRgb *>(pa.constScanLine(y));
        const QRgb *rb = reinterpret_cast<const QRgb *>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x) {
            int worst = 0;
            // The shifts pick red, green and blue out of a 0xAARRGGBB value. Black at alpha 128 is
            // stored as colour 0 and becomes 0 + 255 - 128 = 127 on white; against plain white
            // (255) that is a difference of 128.
            for (int shift : {16, 8, 0}) {
                // Premultiplied colour plus the white that shows through.
                const int ca = int(ra[x] >> shift & 0xff) + 255 - qAlpha(ra[x]);
                const int cb = int(rb[x] >> shift & 0xff) + 255 - qAlpha(rb[x]);
                const int diff = qAbs(ca - cb);
                sum += diff;
                worst = qMax(worst, diff);
            }
            d.max = qMax(d.max, worst);
            // A pixel counts once, by its worst channel, while the sum takes in the three
            // channels. A worst difference of 64 is still near, 65 is far.
            far += worst > 64;
        }
    }
    const double pixels = double(pa.width()) * pa.height();
    // The sum has three entries a pixel, hence the 3; the far count has at most one, so its share
    // is taken over the pixels alone. Empty images would divide by zero.
    d.mean = sum / (3 * pixels);
    d.farShare = far / pixels;
    return d;
}

} // namespace

// Lets the enum travel through the QVariant behind addColumn and QFETCH in openResults. It has to
// stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(ReaderOpening)

class TestXpdfParser : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and removes its contents with it. The tests share this one
    // directory, so a new test needs file names of its own unless it means to overwrite.
    QTemporaryDir m_dir;
    QString m_plain;   // two pages, upright text
    QString m_aes;     // AES-256, owner "own3r", user "us3r"

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // QtTest runs this before the other slots and runs none of them if it fails, so they may rely
    // on both files being there.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 100 600 Td (Hello reader) Tj ET";
        m_plain = fixtures::write(path("plain.pdf"), PdfBuilder::document({page, page}));
        QVERIFY(!m_plain.isEmpty());
        m_aes = path("aes.pdf");
        // qpdf expects the user password first, then the owner password, then the key length; the
        // "--" ends the encryption options and the input and output files follow. The tests
        // therefore need the qpdf program on the machine.
        QVERIFY(fixtures::run("qpdf", {"--encrypt", "us3r", "own3r", "256", "--", m_plain, m_aes}));
    }

    // The plain and aes files come from initTestCase, the empty and truncated ones from the test
    // body, and nothing-here.pdf must not be created by any test, since documentNotOpened relies
    // on its absence too.
    void openResults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("user");
        QTest::addColumn<ReaderOpening>("opening");
        QTest::addColumn<int>("pages");
        QTest::newRow("plain") << "plain.pdf" << "" << "" << ReaderOpening::Opened << 2;
        QTest::newRow("missing") << "nothing-here.pdf" << "" << "" << ReaderOpening::Unreadable << 0;
        // A file that exists with no bytes is told apart from one that is missing: the first is
        // Damaged, the second Unreadable.
        QTest::newRow("empty") << "empty.pdf" << "" << "" << ReaderOpening::Damaged << 0;
        QTest::newRow("truncated") << "truncated.pdf" << "" << "" << ReaderOpening::Damaged << 0;
        // No password and a wrong password give the same answer, so a caller can ask again in both
        // cases without telling them apart.
        QTest::newRow("aes no password") << "aes.pdf" << "" << "" << ReaderOpening::NeedsPassword << 0;
        QTest::newRow("aes wrong password") << "aes.pdf" << "nope" << "nope" << ReaderOpening::NeedsPassword << 0;
        // One correct password in its own place is enough; the other may stay blank.
        QTest::newRow("aes owner") << "aes.pdf" << "own3r" << "" << ReaderOpening::Opened << 2;
        QTest::newRow("aes user") << "aes.pdf" << "" << "us3r" << ReaderOpening::Opened << 2;
    }
    void openResults()
    {
        QFETCH(QString, file);
        QFETCH(QString, owner);
        QFETCH(QString, user);
        QFETCH(ReaderOpening, opening);
        QFETCH(int, pages);
        fixtures::write(path("empty.pdf"), QByteArray());
        QFile plain(m_plain);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        // Forty bytes keep the start of a valid file but cut off its pages and the trailer at the
        // end, so there is nothing to open the document by.
        fixtures::write(path("truncated.pdf"), plain.read(40));
        XpdfParser parser(path(file), owner, user);
        QCOMPARE(parser.opening(), opening);
        // isOk() must agree with opening() in the failing rows as well: it is true for Opened and
        // false for the other results.
        QCOMPARE(parser.isOk(), opening == ReaderOpening::Opened);
        QCOMPARE(parser.getNumPages(), pages);
    }
    // Without a reader the facade still answers with harmless values instead of failing: no pages,
    // empty texts and lists, and a white page as picture.
    void facadeWithoutReader()
    {
        EmptyFacade facade;
        QCOMPARE(facade.isOk(), false);
        QCOMPARE(facade.getErrorCode(), -1);
        QCOMPARE(facade.opening(), ReaderOpening::Failed);
        QCOMPARE(facade.getNumPages(), 0);
        // Here 592 by 842 comes back unconverted. In documentNotOpened, where a reader exists but
        // has no document, the same two numbers are expected after pointsToPixels.
        QCOMPARE(facade.sizePage(1), QSizeF(592, 842));
        // The picture calls return a raw pointer that the caller must delete, so the tests put the
        // results in scoped pointers.
        QScopedPointer<QImage> thumb(facade.getPageThumbnail(1));
        QScopedPointer<QImage> full(facade.getPageFull(1));
        for (QImage *image : {thumb.data(), full.data()}) {
            QCOMPARE(image->size(), QSize(592, 842));
            QCOMPARE(image->format(), QImage::Format_RGB32);
            QCOMPARE(image->pixel(300, 400), qRgb(255, 255, 255));
        }
        QVERIFY(facade.getPageObject(1).isEmpty());
        QVERIFY(facade.getInfo().isEmpty());
        QVERIFY(facade.getPageImages(1).isEmpty());
    }

    void documentNotOpened()
    {
        XpdfParser parser(path("nothing-here.pdf"), QString(), QString());
        QCOMPARE(parser.getNumPages(), 0);
        const QSizeF expected(pointsToPixels(592), pointsToPixels(842));
        QCOMPARE(parser.sizePage(1), expected);
        QScopedPointer<QImage> full(parser.getPageFull(1));
        // The blank page's size is the pixel size cut down to whole numbers, not rounded as a
        // thumbnail's is in pageSizes.
        QCOMPARE(full->size(), QSize(int(expected.width()), int(expected.height())));
        QCOMPARE(full->pixel(10, 10), qRgb(255, 255, 255));
        QVERIFY(parser.getPageObject(1).isEmpty());
        QVERIFY(parser.getPageImages(1).isEmpty());
    }

    // The expected size is that of the crop box as shown, so a quarter turn swaps the sides and a
    // half turn does not.
    void pageSizes_data()
    {
        QTest::addColumn<QByteArray>("cropBox");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<int>("page");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("upright") << QByteArray("0 0 612 792") << 0 << 1 << QSizeF(612, 792);
        QTest::newRow("rotated 90") << QByteArray("0 0 612 792") << 90 << 1 << QSizeF(792, 612);
        QTest::newRow("rotated 270") << QByteArray("0 0 612 792") << 270 << 1 << QSizeF(792, 612);
        QTest::newRow("rotated 180") << QByteArray("0 0 612 792") << 180 << 1 << QSizeF(612, 792);
        QTest::newRow("fractional") << QByteArray("0 0 600.7 800.2") << 0 << 1 << QSizeF(600.7, 800.2);
        // The size is the difference of the corners: 310.5 - 10.5 = 300 and 420 - 20 = 400.
        QTest::newRow("offset crop") << QByteArray("10.5 20 310.5 420") << 0 << 1 << QSizeF(300, 400);
        // Pages outside 1 to 2 get an upright 612 by 792. The 90-degree turn makes this telling:
        // page 1 itself would measure 792 by 612, so an answer borrowed from a real page would
        // fail.
        QTest::newRow("page past end") << QByteArray("0 0 612 792") << 90 << 3 << QSizeF(612, 792);
        QTest::newRow("page zero") << QByteArray("0 0 612 792") << 90 << 0 << QSizeF(612, 792);
        QTest::newRow("negative page") << QByteArray("0 0 612 792") << 90 << -4 << QSizeF(612, 792);
    }
    void pageSizes()
    {
        QFETCH(QByteArray, cropBox);
        QFETCH(int, rotate);
        QFETCH(int, page);
        QFETCH(QSizeF, points);
        PdfBuilder::Page p;
        // Larger than the crop boxes in the table and square, so a size taken from the media box
        // by mistake would match no row.
        p.mediaBox = "0 0 900 900";
        p.cropBox = cropBox;
        p.rotate = rotate;
        p.content = "0 0 1 rg 0 0 100 100 re f";
        const QString file = fixtures::write(path("size.pdf"), PdfBuilder::document({p, p}));
        CXpdfParser reader(file, QString(), QString());
        QVERIFY(reader.isOk());
        // The inner reader measures in points, while the facade below gives the same size
        // converted to pixels.
        QCOMPARE(reader.sizePage(page), points);
        XpdfParser facade(file, QString(), QString());
        QCOMPARE(facade.sizePage(page), QSizeF(pointsToPixels(points.width()), pointsToPixels(points.height())));
        if (page == 1) {
            // The size computed without a render agrees with the render.
            QScopedPointer<QImage> thumb(reader.getPageThumbnail(1));
            QCOMPARE(reader.sizePage(1), points);
            // A thumbnail has one pixel a point, with halves rounded up: 600.7 by 800.2 points
            // become 601 by 800 pixels. The size is asked for again just before this, so a render
            // that changed the reported size would show.
            const QSize rounded(int(points.width() + 0.5), int(points.height() + 0.5));
            QCOMPARE(thumb->size(), rounded);
        }
    }

    void sizesDoNotRender()
    {
        // Pages that are slow to draw: learning their sizes must not draw them.
        QByteArray heavy;
        for (int i = 0; i < 60000; ++i)
            heavy += QByteArray::number(i % 500) + " " + QByteArray::number(i % 700) + " 3 3 re f\n";
        PdfBuilder::Page page;
        page.content = heavy;
        const QString file = fixtures::write(path("heavy.pdf"), PdfBuilder::document({page, page, page, page}));
        CXpdfParser reader(file, QString(), QString());
        // With no time at all, any page drawn is stopped and says so.
        const int limit = CXpdfParser::pageTimeLimit();
        // The limit is static and so shared by the readers in the process; it has to be put back
        // after the test, or later renders would be stopped as well.
        CXpdfParser::setPageTimeLimit(0);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(reader.sizePage(i), QSizeF(612, 792));
        QVERIFY2(reader.lastError().isEmpty(), qPrintable(reader.lastError()));
        // The counter-check: under the same limit a real render does leave an error, so the empty
        // error after the four size calls shows that nothing was drawn. The returned image belongs
        // to the caller, hence the delete.
        delete reader.getPageThumbnail(1);
        QVERIFY(!reader.lastError().isEmpty());
        CXpdfParser::setPageTimeLimit(limit);
    }

    void damagedPageBoxes_data()
    {
        QTest::addColumn<QByteArray>("mediaBox");
        QTest::addColumn<QByteArray>("cropBox");
        QTest::addColumn<QSizeF>("points");
        // Far beyond what even a 64-bit integer holds, so converting it to an integer without a
        // range check could give an arbitrary number.
        const QByteArray huge = "99999999999999999999999";
        // A page that cannot be measured reads as 592 by 842, the size the facade also falls back
        // to when no document is open.
        QTest::newRow("sides beyond any int") << "0 0 " + huge + " " + huge << QByteArray() << QSizeF(592, 842);
        QTest::newRow("inverted and huge") << huge + " " + huge + " -" + huge + " 0" << QByteArray() << QSizeF(592, 842);
        // The crop box counts only where it overlaps the media box, so an oversized crop leaves
        // the 600 by 800 of the media box.
        QTest::newRow("huge crop in a sane media box") << QByteArray("0 0 600 800") << "0 0 " + huge + " " + huge
                                                       << QSizeF(600, 800);
        QTest::newRow("empty box is the renderer's Letter") << QByteArray("0 0 0 0") << QByteArray() << QSizeF(612, 792);
    }
    void damagedPageBoxes()
    {
        // Extreme coordinates never wrap into a made-up size: the page reads as one that
        // cannot be measured, its pictures are blank pages within the budget.
        QFETCH(QByteArray, mediaBox);
        QFETCH(QByteArray, cropBox);
        QFETCH(QSizeF, points);
        PdfBuilder::Page page;
        page.mediaBox = mediaBox;
        page.cropBox = cropBox;
        page.content = "0 0 1 rg 0 0 100 100 re f";
        const QString file = fixtures::write(path("box.pdf"), PdfBuilder::document({page}));
        CXpdfParser reader(file, QString(), QString());
        QVERIFY(reader.isOk());
        QCOMPARE(reader.sizePage(1), points);
        XpdfParser facade(file, QString(), QString());
        QScopedPointer<QImage> thumb(facade.getPageThumbnail(1));
        QScopedPointer<QImage> full(facade.getPageFull(1));
        for (QImage *image : {thumb.data(), full.data()}) {
            QVERIFY(!image->isNull());
            // The width becomes a double before the multiplication, because the product of two
            // large int sides could overflow and slip under the budget.
            QVERIFY(double(image->width()) * image->height() <= CXpdfParser::maxPagePixels);
        }
        QCOMPARE(reader.sizePage(1), points);
    }

    void slowPageIsStoppedAndSaysSo()
    {
        // Operators before the fill give the renderer its chances to stop.
        PdfBuilder::Page page;
        page.content = QByteArray("q Q\n").repeated(40) + "0 0 1 rg 0 0 612 792 re f";
        const QString file = fixtures::write(path("slow.pdf"), PdfBuilder::document({page}));
        XpdfParser parser(file, QString(), QString());
        const int limit = CXpdfParser::pageTimeLimit();
        // Set after the parser is built, so it is the picture call below that meets the zero
        // limit.
        CXpdfParser::setPageTimeLimit(0);
        QScopedPointer<QImage> stopped(parser.getPageFull(1));
        // The message is copied and the limit put back before the first check: a failing check
        // leaves the function at once, and a zero limit would then spoil the tests that follow.
        const QString why = parser.lastError();
        CXpdfParser::setPageTimeLimit(limit);
        QVERIFY(why.contains("Page 1"));
        QCOMPARE(stopped->pixel(10, 10), qRgb(255, 255, 255)); // the blank page stands in
        // The same parser is asked again with the normal limit. A stopped page must not be
        // remembered as blank, and the old error must be cleared by a render that succeeds.
        QScopedPointer<QImage> drawn(parser.getPageFull(1));
        QVERIFY(parser.lastError().isEmpty());
        QCOMPARE(drawn->pixel(10, 10), qRgba(0, 0, 255, 255));
    }

    // Forms nested twelve deep, each drawing the next nine times: the kit asks for the time only
    // every few operators of one content stream, so each way of reading the page stops at the
    // limit only if no form is entered past it. The words before the forms are kept.
    void nestedFormsStopAtTheLimit_data()
    {
        QTest::addColumn<QString>("way");
        // These names are matched one by one in the test body, where "painted" is the final else.
        // A new name without a branch of its own would silently run as "painted".
        for (const char *way : {"thumbnail", "picture", "sized picture", "words", "pictures", "painted"})
            QTest::newRow(way) << QString(way);
    }
    void nestedFormsStopAtTheLimit()
    {
        QFETCH(QString, way);
        // With nine calls a level, the deepest form would be entered at least 9 to the power of 11
        // times, over 31 billion, so no way of reading can finish before the limit.
        const QString file = fixtures::write(path("nested.pdf"), fixtures::nestedFormsPdf(12, 9));
        const int limit = CXpdfParser::pageTimeLimit();
        CXpdfParser::setPageTimeLimit(200);
        XpdfParser reader(file, QString(), QString());
        QByteArray words;
        // Just a surface to paint on: its pixels start undefined and are not looked at afterwards.
        QImage painted(200, 200, QImage::Format_ARGB32);
        if (way == "thumbnail") {
            // The unnamed scoped pointer deletes the picture at the end of the statement; only the
            // error left in the reader matters here.
            QScopedPointer<QImage>(reader.getPageThumbnail(1));
        } else if (way == "picture") {
            QScopedPointer<QImage>(reader.getPageFull(1));
        } else if (way == "sized picture") {
            reader.getPageSized(1, QSize(306, 396));
        } else if (way == "words") {
            words = reader.getPageObject(1);
        } else if (way == "pictures") {
            reader.getPageImages(1);
        } else {
            // The painter ends with this branch, before the image it paints on goes away.
            QPainter painter(&painted);
            reader.paintPage(1, &painter, QRectF(0, 0, 200, 200));
        }
        const QString why = reader.lastError();
        CXpdfParser::setPageTimeLimit(limit);
        QVERIFY2(why.contains("took longer"), qPrintable(why));
        if (way == "words")
            QVERIFY(words.contains("Before"));
    }

    // The size test goes by what the picture declares: 10001 x 10001 is 100,020,001 pixels,
    // although the stream carries just 16 bytes.
    void hugePictureIsLeftOut()
    {
        // A picture declaring 100 million pixels and more is not drawn (scaling it would take
        // minutes); the rest of the page is.
        PdfBuilder builder;
        const int picture = builder.addStream("/Type /XObject /Subtype /Image /Width 10001 /Height 10001 "
                                              "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                              QByteArray(16, '\0'));
        PdfBuilder::Page page;
        page.extraResources = "/XObject << /Im0 " + PdfBuilder::ref(picture) + " >>";
        // The cm matrix stretches the unit-sized picture over the whole 612 by 792 page. The Q
        // after it restores the plain coordinates, so the blue square is measured in points again.
        page.content = "q 612 0 0 792 0 0 cm /Im0 Do Q 0 0 1 rg 0 0 100 100 re f";
        // The builder that holds the picture has to be handed over as well: the object number in
        // the page's resources means something only in a document built from that same builder.
        const QString file = fixtures::write(path("bigpicture.pdf"),
                                             PdfBuilder::document({page}, QByteArray(), QByteArray(), &builder));
        XpdfParser parser(file, QString(), QString());
        QScopedPointer<QImage> thumb(parser.getPageThumbnail(1));
        QCOMPARE(thumb->pixel(300, 300), qRgb(255, 255, 255));
        // PDF coordinates start at the bottom left and image rows at the top, so the square at the
        // page's origin is found ten pixels above the last row.
        QCOMPARE(thumb->pixel(10, thumb->height() - 10), qRgb(0, 0, 255));
    }

    void hugePagesStayWithinThePixelBudget_data()
    {
        QTest::addColumn<QByteArray>("mediaBox");
        QTest::addColumn<QSizeF>("points");
        // At 300 dpi the poster would be 60000 by 30000 pixels, or 7.2 GB at four bytes each. Even
        // at one pixel a point it has more than 103 million pixels.
        QTest::newRow("poster") << QByteArray("0 0 14400 7200") << QSizeF(14400, 7200);
        QTest::newRow("absurd") << QByteArray("0 0 10000000 10000000") << QSizeF(1e7, 1e7);
    }
    void hugePagesStayWithinThePixelBudget()
    {
        // Drawn at full resolution these would take gigabytes (or fail and give a 1-pixel
        // picture); drawn smaller they keep the page's proportions and its size.
        QFETCH(QByteArray, mediaBox);
        QFETCH(QSizeF, points);
        PdfBuilder::Page page;
        page.mediaBox = mediaBox;
        // The blue area is a tenth of each side, so it covers the same share of the picture at
        // whatever resolution the page ends up being drawn.
        page.content = "0 0 1 rg 0 0 " + QByteArray::number(points.width() / 10, 'f', 0) + " "
                       + QByteArray::number(points.height() / 10, 'f', 0) + " re f";
        const QString file = fixtures::write(path("huge.pdf"), PdfBuilder::document({page}));
        XpdfParser parser(file, QString(), QString());
        QScopedPointer<QImage> thumb(parser.getPageThumbnail(1));
        QScopedPointer<QImage> full(parser.getPageFull(1));
        QScopedPointer<QImage> blank(parser.getPageBlank(1));
        const double ratio = points.width() / points.height();
        for (QImage *image : {thumb.data(), full.data(), blank.data()}) {
            QVERIFY(!image->isNull());
            QVERIFY2(double(image->width()) * image->height() <= CXpdfParser::maxPagePixels,
                     qPrintable(QString("%1 x %2").arg(image->width()).arg(image->height())));
            // Guards the other end: a tiny picture would meet the budget too, and a 1 by 1 picture
            // would even have the right proportions for the square page.
            QVERIFY(image->width() > 1000);
            QVERIFY(qAbs(double(image->width()) / image->height() - ratio) < 0.01);
        }
        QCOMPARE(full->format(), QImage::Format_ARGB32);
        QCOMPARE(full->pixel(1, full->height() - 2), qRgba(0, 0, 255, 255)); // the blue square in the corner
        // The smaller thumbnail does not make the page look turned.
        QCOMPARE(parser.sizePage(1), QSizeF(pointsToPixels(points.width()), pointsToPixels(points.height())));
    }

    void renders()
    {
        XpdfParser parser(m_plain, QString(), QString());
        QScopedPointer<QImage> thumb(parser.getPageThumbnail(1));
        QCOMPARE(thumb->format(), QImage::Format_RGB888);
        QCOMPARE(thumb->size(), QSize(612, 792));
        QCOMPARE(thumb->pixel(5, 5), qRgb(255, 255, 255));
        QVERIFY(darkPixels(*thumb) > 20); // the text is in the thumbnail

        QScopedPointer<QImage> full(parser.getPageFull(1));
        QCOMPARE(full->format(), QImage::Format_ARGB32);
        // The full picture is drawn at 300 dpi: 612 x 300 / 72 = 2550 and 792 x 300 / 72 = 3300.
        // The thumbnail above has one pixel a point.
        QCOMPARE(full->size(), QSize(2550, 3300));
        QVERIFY(allTransparent(*full)); // upright text becomes items, not pixels
    }

    // A walk over many pages of links opens the document afresh now and then: what it reads
    // stays the same, and comes from the file that was opened even when another is saved under
    // its name.
    void longWalkKeepsReadingTheOpenedFile()
    {
        QByteArray links = " /Annots [";
        for (int i = 0; i < 100; ++i)
            links += "<< /Type /Annot /Subtype /Link /Rect [72 " + QByteArray::number(100 + 4 * i)
                     + " 90 103] /Border [0 0 0] /A << /S /URI /URI (https://example.org/) >> >> ";
        links += "]";
        // Both documents have the same layout and differ in the word alone, so a page read from
        // the wrong file shows in its text. The lambda holds links by reference, so the array must
        // be complete before the first call.
        auto pagesSaying = [&links](const QByteArray &word) {
            QList<fixtures::PdfBuilder::Page> pages;
            for (int n = 1; n <= 240; ++n) {
                fixtures::PdfBuilder::Page page;
                // The word and its number are written as one string, such as "Page7". The bar
                // below it is a drawing, so the sized picture has something on it besides text.
                page.content = "BT /F1 24 Tf 72 700 Td (" + word + QByteArray::number(n) + ") Tj ET 72 600 300 4 re f";
                page.extraEntries = links;
                pages.append(page);
            }
            return fixtures::PdfBuilder::document(pages);
        };
        const QString file = fixtures::write(path("walk.pdf"), pagesSaying("Page"));
        XpdfParser parser(file, QString(), QString());
        QVERIFY(parser.isOk());
        const QImage firstBefore = parser.getPageSized(1, QSize(306, 396));
        // The second round visits the 240 pages again with the replacement in place from the
        // start, including pages 1 to 99, which the first round read before the swap.
        for (int round = 0; round < 2; ++round) {
            for (int n = 1; n <= 240; ++n) {
                if (round == 0 && n == 100) {
                    const QString other = fixtures::write(path("other.pdf"), pagesSaying("Other"));
                    // QFile::rename does not overwrite an existing file, so the old one must be
                    // removed before the new one can take its name.
                    QVERIFY(QFile::remove(file));
                    QVERIFY(QFile::rename(other, file));
                }
                QStringList words;
                QVERIFY(parser.getPageWords(n, &words));
                // Zero-width spaces (U+200B) are dropped before comparing. Words are joined with a
                // plain space, so a page whose text came back as two words would fail. From page
                // 100 on, reading the file by name would give "Other100" instead.
                QCOMPARE(words.join(' ').remove(QChar(0x200B)), QString("Page%1").arg(n));
                QVERIFY(!parser.getPageSized(n, QSize(306, 396)).isNull());
            }
        }
        // QImage compares by content, so this asks for the same pixels as before the walk, not
        // merely a similar picture.
        QCOMPARE(parser.getPageSized(1, QSize(306, 396)), firstBefore);
    }

    void qtWrittenText()
    {
        // Text written by Qt's PDF writer: the words become items, the full picture stays empty.
        const QString file = fixtures::qtPdf(path("qt.pdf"), {"Written by Qt", "second line"});
        XpdfParser parser(file, QString(), QString());
        QVERIFY(parser.isOk());
        QCOMPARE(parser.getNumPages(), 1);
        QScopedPointer<QImage> thumb(parser.getPageThumbnail(1));
        // An A4 page in whole points, at one pixel a point.
        QCOMPARE(thumb->size(), QSize(595, 842));
        QVERIFY(darkPixels(*thumb) > 20);
        QScopedPointer<QImage> full(parser.getPageFull(1));
        QVERIFY(allTransparent(*full));
        // Words are listed one by one in quotes, so "Written" is found without the rest of its
        // line.
        QVERIFY(parser.getPageObject(1).contains("\"Written\""));
    }

    void fullRenderKeepsDrawingsAndTurnedText()
    {
        PdfBuilder::Page page;
        // The first text matrix holds the cosine and sine of about 3 degrees, the second slants
        // the letters by 0.3 without turning the baseline. Neither is upright, so this text
        // belongs in the picture and not among the items.
        page.content = "1 0 0 rg 10 10 50 50 re f "
                       "BT /F1 24 Tf 0.9986 0.0523 -0.0523 0.9986 100 400 Tm (Tilted) Tj ET "
                       "BT /F1 24 Tf 1 0 0.3 1 100 300 Tm (Sheared) Tj ET";
        const QString file = fixtures::write(path("turned.pdf"), PdfBuilder::document({page}));
        XpdfParser parser(file, QString(), QString());
        QScopedPointer<QImage> full(parser.getPageFull(1));
        // The red square: opaque, in its own colour.
        const QRgb square = full->pixel(35 * 300 / 72, full->height() - 35 * 300 / 72);
        // Sampled at the middle of the square, which runs from 10 to 60 points: 35 x 300 / 72
        // gives 145 pixels from the left, and the same distance up from the bottom.
        QCOMPARE(square, qRgba(255, 0, 0, 255));
        QVERIFY(darkPixels(*full) > 500); // both turned words are drawn
    }

    void sizedRenderLooksLikeTheShrunkFullRender_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QByteArray>("cropBox");
        QTest::addColumn<bool>("transparent");
        // The /Im0 used here exists only because the test body adds that picture to the page's
        // resources.
        const QByteArray drawings = "1 0 0 rg 10 10 50 50 re f 0 0 1 RG 3 w 100 100 m 500 700 l S "
                                    "BT /F1 24 Tf 0.9986 0.0523 -0.0523 0.9986 100 400 Tm (Tilted) Tj ET "
                                    "q 200 0 0 150 300 500 cm /Im0 Do Q";
        QTest::newRow("drawings, turned text, picture") << drawings << 0 << QByteArray() << false;
        QTest::newRow("quarter turn, cropped") << drawings << 90 << QByteArray("20 30 590 770") << false;
        QTest::newRow("opaque page") << QByteArray("0.9 0.9 0.8 rg 0 0 612 792 re f ") + drawings << 0 << QByteArray()
                                     << false;
        QTest::newRow("upright text only") << QByteArray("BT /F1 12 Tf 100 600 Td (Only words) Tj ET") << 0
                                           << QByteArray() << true;
    }
    void sizedRenderLooksLikeTheShrunkFullRender()
    {
        // The background drawn at the size it is kept at matches the 300-dpi picture shrunk to
        // that size, within the renderer's anti-aliasing, and says when it is transparent.
        QFETCH(QByteArray, content);
        QFETCH(int, rotate);
        QFETCH(QByteArray, cropBox);
        QFETCH(bool, transparent);
        PdfBuilder builder;
        QByteArray gradient;
        // A ramp from left to right, the same in each row: column 0 gives 0, column 63 gives 252,
        // which still fits in a byte.
        for (int i = 0; i < 64 * 64; ++i)
            gradient += char((i % 64) * 4);
        const int picture = builder.addStream("/Type /XObject /Subtype /Image /Width 64 /Height 64 "
                                              "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                              gradient);
        PdfBuilder::Page page;
        page.extraResources = "/XObject << /Im0 " + PdfBuilder::ref(picture) + " >>";
        page.content = content;
        page.rotate = rotate;
        page.cropBox = cropBox;
        const QString file = fixtures::write(path("sized.pdf"),
                                             PdfBuilder::document({page}, QByteArray(), QByteArray(), &builder));
        XpdfParser parser(file, QString(), QString());
        const QSizeF pixels = parser.sizePage(1);
        // One more than the whole part in both directions, so a fraction of a pixel at the edge is
        // not cut off.
        const QSize kept(int(pixels.width()) + 1, int(pixels.height()) + 1);
        QScopedPointer<QImage> full(parser.getPageFull(1));
        // The extra pixel changes the proportions slightly; both pictures must have exactly this
        // size for onWhite, so the aspect ratio is ignored.
        const QImage shrunk = full->scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Starts as the opposite of the expected answer, so a call that left the flag untouched
        // would fail the check.
        bool isTransparent = !transparent;
        const QImage sized = parser.getPageSized(1, kept, &isTransparent);
        QCOMPARE(sized.size(), kept);
        QCOMPARE(isTransparent, transparent);
        // Tells something else than the flag: the flag means that nothing was drawn, while the
        // alpha channel goes when the page is covered completely. The opaque row is recognised by
        // its leading "0.9", so a new opaque row must begin the same way.
        QCOMPARE(sized.hasAlphaChannel(), !content.startsWith("0.9"));
        const Difference d = onWhite(sized, shrunk);
        const QString report = QString("mean %1, max %2, far %3").arg(d.mean).arg(d.max).arg(d.farShare);
        QVERIFY2(d.mean < 0.5 && d.farShare < 0.002, qPrintable(report));
        // Not close by emptiness: the same picture three pixels lower is far from it.
        if (!transparent) {
            QImage shifted(kept, QImage::Format_ARGB32);
            shifted.fill(Qt::transparent);
            // The unnamed painter is gone at the end of the statement, so the drawing is finished
            // before the image is read.
            QPainter(&shifted).drawImage(0, 3, sized);
            // The added 0.001 keeps the check meaningful when the real far share is 0, as four
            // times nothing would ask for almost nothing. Pages with upright text only are
            // skipped, since moving an empty picture changes nothing.
            QVERIFY(onWhite(shifted, shrunk).farShare > 4 * d.farShare + 0.001);
        }
    }

    void sizedRenderFailsWithAReason()
    {
        XpdfParser parser(m_plain, QString(), QString());
        // The document has two pages. Unlike getPageFull, the sized call answers a page outside it
        // with a null image, so callers must check for that.
        QVERIFY(parser.getPageSized(3, QSize(100, 100)).isNull());
        EmptyFacade none;
        QVERIFY(none.getPageSized(1, QSize(100, 100)).isNull());
        PdfBuilder::Page page;
        page.content = QByteArray("q Q\n").repeated(40) + "0 0 1 rg 0 0 612 792 re f";
        XpdfParser slow(fixtures::write(path("slow-sized.pdf"), PdfBuilder::document({page})), QString(), QString());
        const int limit = CXpdfParser::pageTimeLimit();
        CXpdfParser::setPageTimeLimit(0);
        const QImage stopped = slow.getPageSized(1, QSize(300, 400));
        const QString why = slow.lastError();
        CXpdfParser::setPageTimeLimit(limit);
        QVERIFY(stopped.isNull()); // no blank stands in
        QVERIFY(why.contains("Page 1"));
        const QImage drawn = slow.getPageSized(1, QSize(300, 400));
        // The fill covers the page, so the picture comes without alpha. The same parser draws it
        // after having been stopped once.
        QCOMPARE(drawn.format(), QImage::Format_RGB32);
        QCOMPARE(drawn.pixel(10, 10), qRgb(0, 0, 255));
    }

    void blankForPagesOutside_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("past end") << 3;
    }
    void blankForPagesOutside()
    {
        QFETCH(int, page);
        XpdfParser parser(m_plain, QString(), QString());
        QScopedPointer<QImage> thumb(parser.getPageThumbnail(page));
        QScopedPointer<QImage> full(parser.getPageFull(page));
        for (QImage *image : {thumb.data(), full.data()}) {
            // The format tells a blank from a drawn page: renders() finds RGB888 for a real
            // thumbnail and ARGB32 for a real full picture.
            QCOMPARE(image->format(), QImage::Format_RGB32);
            // Blanks for pages outside the document take the 612 by 792 fallback size, converted
            // to screen pixels and cut to whole numbers, for the thumbnail as well as the full
            // picture.
            QCOMPARE(image->size(), QSize(int(pointsToPixels(612)), int(pointsToPixels(792))));
            QCOMPARE(darkPixels(*image), 0);
        }
        QVERIFY(parser.getPageObject(page).isEmpty());
    }
};

// The moc include has to stay below: a Q_OBJECT class defined in a .cpp file gets its meta-object
// code from there, and QtTest finds the test slots through it.
QTEST_MAIN(TestXpdfParser)
#include "tst_xpdfparser.moc"
