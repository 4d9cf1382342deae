// What of a PDF page is not an item leaves the program at the output's quality: export and
// printing paint it from the reader (vectors, pictures at their own resolution), not from the
// page picture kept for the screen; a background the user changed is written as it is shown.
#include "exporttestutil.h"

#include "view/scene.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/pixmapitem.h"
#include "scene/textitem.h"
#include "support/scriptedprompts.h"

#include <QPrinter>
#include <QTest>

#include <iterator>
#include <memory>

using namespace exporttest;

namespace {

// A bitmap glyph of vertical stripes four pixels wide, 80 x 80 pixels: 320 ppi at 18 points.
QByteArray stripedGlyph()
{
    QByteArray row;
    for (int byte = 0; byte < 10; ++byte)
        row += "0F"; // 1 is not painted in a stencil mask: 4 painted, 4 not
    QByteArray hex;
    for (int y = 0; y < 80; ++y)
        hex += row + "\n";
    return "800 0 0 0 750 750 d1 q 750 0 0 750 0 0 cm BI /W 80 /H 80 /IM true /BPC 1 /F /AHx ID\n" + hex
           + ">\nEI Q";
}

// One page with a word in a Type 3 font (a glyph of thin bars drawn as paths and a bitmap
// glyph), a thin rule and a turned line of Helvetica: none of them becomes an item. With a blend
// mode the page cannot be followed as vectors.
QString writeFinePdf(const QString &path, bool blended)
{
    fixtures::PdfBuilder b;
    QList<fixtures::PdfBuilder::Page> pages;
    const int bars = b.addStream(QByteArray(), "800 0 0 0 750 750 d1 0 0 40 750 re 120 0 40 750 re 240 0 40 750 re "
                                               "360 0 40 750 re 480 0 40 750 re 600 0 40 750 re f");
    const int stripes = b.addStream(QByteArray(), stripedGlyph());
    const int font = b.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 800 750] /FontMatrix [0.001 0 0 0.001 0 0] "
                           "/CharProcs << /bars " + fixtures::PdfBuilder::ref(bars) + " /stripes "
                           + fixtures::PdfBuilder::ref(stripes) + " >> /Encoding << /Type /Encoding /Differences "
                           "[65 /bars /stripes] >> /FirstChar 65 /LastChar 66 /Widths [800 800] /Resources << >> >>");
    fixtures::PdfBuilder::Page page;
    page.extraFonts = "/T3 " + fixtures::PdfBuilder::ref(font);
    page.content = "BT /T3 24 Tf 72 700 Td (ABABAB) Tj ET "
                   "0 0 0 RG 0.5 w 72 650 m 540 650 l S "
                   "BT /F1 14 Tf 0 1 -1 0 400 300 Tm (Turned line) Tj ET";
    if (blended) {
        page.extraResources = "/ExtGState << /Multiply << /Type /ExtGState /BM /Multiply >> >>";
        page.content += " q /Multiply gs 0.5 g 300 100 100 100 re f Q";
    }
    pages << page;
    return fixtures::write(path, fixtures::PdfBuilder::document(pages, QByteArray(), QByteArray(), &b));
}

// One page with a red picture under a word.
QString writePicturePdf(const QString &path)
{
    fixtures::PdfBuilder b;
    QByteArray red;
    for (int i = 0; i < 40 * 40; ++i)
        red += "\xff\x00\x00";
    const int image = b.addStream("/Type /XObject /Subtype /Image /Width 40 /Height 40 /ColorSpace /DeviceRGB "
                                  "/BitsPerComponent 8", red);
    fixtures::PdfBuilder::Page page;
    page.extraResources = "/XObject << /Im1 " + fixtures::PdfBuilder::ref(image) + " >>";
    page.content = "q 200 0 0 200 100 400 cm /Im1 Do Q BT /F1 24 Tf 72 700 Td (Picture page) Tj ET";
    QList<fixtures::PdfBuilder::Page> pages{page};
    return fixtures::write(path, fixtures::PdfBuilder::document(pages, QByteArray(), QByteArray(), &b));
}

// Words in an embedded DejaVu Sans (drawn by the same face on both sides) at sizes and baselines
// that fall between whole pixels: a word ending in a full stop, and a lone full stop, near the
// top of a page whose size is not a whole number of points.
struct PlacedWord {
    double size;
    double baseline; // from the page's foot, in points
};
const PlacedWord placedWords[] = {{7.3, 790.37}, {9.0, 770.81}, {10.7, 750.55}, {12.4, 730.19}, {15.1, 705.66}};

QString writePlacedWordsPdf(const QString &path)
{
    QFile program("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!program.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = program.readAll();
    fixtures::PdfBuilder b;
    const int file = b.addStream("/Length1 " + QByteArray::number(bytes.size()), bytes);
    const int descriptor = b.add("<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 "
                                 "1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 "
                                 + fixtures::PdfBuilder::ref(file) + " >>");
    const int font = b.add("<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding /WinAnsiEncoding "
                           "/FontDescriptor " + fixtures::PdfBuilder::ref(descriptor) + " >>");
    fixtures::PdfBuilder::Page page;
    page.mediaBox = "0 0 595.4 841.6";
    page.extraFonts = "/E1 " + fixtures::PdfBuilder::ref(font);
    for (const PlacedWord &word : placedWords) {
        const QByteArray at = QByteArray::number(word.baseline, 'f', 2);
        const QByteArray size = QByteArray::number(word.size, 'f', 1);
        page.content += "BT /E1 " + size + " Tf 72 " + at + " Td (Word.) Tj ET BT /E1 " + size + " Tf 300 " + at
                        + " Td (.) Tj ET ";
    }
    QList<fixtures::PdfBuilder::Page> pages{page};
    return fixtures::write(path, fixtures::PdfBuilder::document(pages, QByteArray(), QByteArray(), &b));
}

// The lowest row (in pixels from the page's top) inked in a box given in points.
int lowestInk(const QImage &page, const QRectF &points, double pixelsPerPoint = 600 / 72.0)
{
    const QRect box = QRectF(points.topLeft() * pixelsPerPoint, points.size() * pixelsPerPoint).toRect() & page.rect();
    for (int y = box.bottom(); y >= box.top(); --y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                return y;
    return -1;
}

// Page 1 as pdftoppm renders it in grey at a resolution.
QImage renderGrey(const QString &pdf, const QString &dir, int dpi)
{
    const QString base = dir + "/fine" + QString::number(dpi);
    output("pdftoppm", {"-r", QString::number(dpi), "-gray", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, base});
    QImage image(base + ".png");
    QFile::remove(base + ".png");
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Of the pixels clearly inked in either picture within the box (points), the share with no ink
// in the other within `reach` pixels: two renderers may put an edge a pixel apart (and draw a
// glyph's outline a little thinner than its rasterised glyph), a blurred copy leaves thin
// strokes grey or misses them.
double inkMismatch(const QImage &a, const QImage &b, const QRectF &points, int reach)
{
    const QRect box(QPointF(points.topLeft() * 300 / 72).toPoint(), QPointF(points.bottomRight() * 300 / 72).toPoint());
    auto inkNear = [reach](const QImage &image, int x, int y) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (image.valid(x + dx, y + dy) && qGray(image.pixel(x + dx, y + dy)) < 128)
                    return true;
        return false;
    };
    int inked = 0;
    int lost = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const bool inkA = qGray(a.pixel(x, y)) < 64;
            const bool inkB = qGray(b.pixel(x, y)) < 64;
            inked += inkA || inkB;
            lost += (inkA && !inkNear(b, x, y)) || (inkB && !inkNear(a, x, y));
        }
    }
    return inked ? double(lost) / inked : 1.0;
}

// Effective resolutions (the lower of x and y) of the pictures in a PDF's first page.
QList<int> pictureResolutions(const QString &pdf)
{
    QList<int> ppi;
    const QStringList lines = output("pdfimages", {"-list", "-f", "1", "-l", "1", pdf}).split('\n');
    for (const QString &line : lines.mid(2)) {
        const QStringList columns = line.simplified().split(' ');
        if (columns.size() >= 14)
            ppi << std::min(columns.at(12).toInt(), columns.at(13).toInt());
    }
    return ppi;
}

} // namespace

class TestExportQuality : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageIsPaintedAtTheOutputsQuality_data();
    void pageIsPaintedAtTheOutputsQuality();
    void changedBackgroundIsWrittenAsShown();
    void wordsSitOnTheirBaselines();
    void wordsSitOnTheirPixelRowsInTheView();
    void wordsAreWrittenWithoutAClipEach();

private:
    QString work(const QString &name) const { return tmp->filePath(name); }

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<Scene> view;
};

void TestExportQuality::initTestCase()
{
    static QTemporaryDir cache;
    QVERIFY(doctest::openPageCache(cache.filePath("cache.sqlite")));
}

void TestExportQuality::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    prompts = std::make_unique<ScriptedPrompts>();
    view = std::make_unique<Scene>();
    view->resize(700, 900);
}

void TestExportQuality::cleanup()
{
    view.reset();
    prompts.reset();
    tmp.reset();
}

void TestExportQuality::pageIsPaintedAtTheOutputsQuality_data()
{
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("blended"); // drawn as one picture instead of vectors
    QTest::newRow("export") << false << false;
    QTest::newRow("print") << true << false;
    QTest::newRow("export, blend mode") << false << true;
}

void TestExportQuality::pageIsPaintedAtTheOutputsQuality()
{
    QFETCH(bool, print);
    QFETCH(bool, blended);
    const QString pdf = writeFinePdf(work("fine.pdf"), blended);
    openGenerated(*view, pdf);
    const QString out = work("out.pdf");
    if (print) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        view->printPages(&printer);
    } else {
        QVERIFY(view->exportPdfFile(out, "PDF"));
    }
    QVERIFY(prompts->messages.isEmpty());

    // No picture below print resolution: the glyph bitmaps become outlines of a face (no
    // picture at all), a page that cannot be followed is drawn at 300 dpi.
    const QList<int> ppi = pictureResolutions(out);
    QCOMPARE(ppi.isEmpty(), !blended);
    for (int resolution : ppi)
        QVERIFY2(resolution >= 300, qPrintable(QString::number(resolution)));
    // The rule is a stroked line, or in the picture.
    const QString content = output("qpdf", {"--qdf", "--object-streams=disable", out, "-"});
    QCOMPARE(QRegularExpression("\\sm\\s+[\\d.]+\\s+[\\d.]+\\s+l\\s+S\\s").match(content).hasMatch(), !blended);

    // Compared with the reader's own rendering at 300 dpi: the Type 3 word, the rule and the
    // turned line are inked where the original is.
    const QImage original = renderGrey(pdf, tmp->path(), 300);
    const QImage exported = renderGrey(out, tmp->path(), 300);
    QCOMPARE(exported.size(), original.size());
    const struct {
        const char *what;
        QRectF points; // top-down
        int reach;
    } parts[] = {
        {"Type 3 word", QRectF(70, 72, 120, 22), 1},
        {"rule", QRectF(70, 138, 472, 8), 1},
        {"turned line", QRectF(384, 380, 20, 120), 2},
    };
    for (const auto &part : parts) {
        const double mismatch = inkMismatch(original, exported, part.points, part.reach);
        QVERIFY2(mismatch < 0.15, qPrintable(QString("%1: %2").arg(part.what).arg(mismatch)));
    }
}

void TestExportQuality::changedBackgroundIsWrittenAsShown()
{
    // The picture takes its pixels out of the page picture when the page is built; the user
    // deletes it: the page is white there on screen, and so in the export.
    openGenerated(*view, writePicturePdf(work("picture.pdf")));
    GraphicsScene *page = view->getGraphicsScene();
    QGraphicsItem *picture = nullptr;
    for (QGraphicsItem *item : page->items())
        if (item->type() == PixmapItem::Type)
            picture = item;
    QVERIFY(picture);
    page->clearSelection();
    picture->setSelected(true);
    page->deleteSelectedItems();
    QVERIFY(view->exportPdfFile(work("out.pdf"), "PDF"));
    const QImage exported = render(work("out.pdf"), 1, tmp->path());
    const QColor centre = exported.pixelColor(200, 792 - 500);
    QVERIFY2(centre.red() > 200 && centre.green() > 200, qPrintable(centre.name()));
    QVERIFY(text(work("out.pdf")).contains("Picture page"));
}

void TestExportQuality::wordsSitOnTheirBaselines()
{
    const QString pdf = writePlacedWordsPdf(work("placed.pdf"));
    QVERIFY(!pdf.isEmpty());
    openGenerated(*view, pdf);
    QVERIFY(view->exportPdfFile(work("out.pdf"), "PDF"));
    const QImage original = renderGrey(pdf, tmp->path(), 600);
    const QImage exported = renderGrey(work("out.pdf"), tmp->path(), 600);
    int items = 0;
    for (QGraphicsItem *item : view->getGraphicsScene()->items())
        items += item->type() == TextItem::Type;
    QCOMPARE(items, 10); // the words are drawn by their items, not by the reader
    // The foot of the ink (a full stop's, a word's) lies where the original's does: within a
    // quarter of a point, two pixels at 600 dpi.
    for (const PlacedWord &word : placedWords) {
        const double top = 841.6 - word.baseline - word.size;
        for (const QRectF &box : {QRectF(70, top, 120, word.size * 1.2), QRectF(298, top, 10, word.size * 1.2)}) {
            const int want = lowestInk(original, box);
            const int got = lowestInk(exported, box);
            QVERIFY(want >= 0);
            QVERIFY2(std::abs(got - want) <= 2, qPrintable(QString("%1 pt at %2, x %3: %4 px from the original")
                                                               .arg(word.size).arg(word.baseline).arg(box.x())
                                                               .arg(got - want)));
        }
    }
}

void TestExportQuality::wordsSitOnTheirPixelRowsInTheView()
{
    // The view's page drawn at 100% beside the reader's rendering of the original at that size:
    // each word's foot on the same pixel row.
    openGenerated(*view, writePlacedWordsPdf(work("placed.pdf")));
    GraphicsScene *page = view->getGraphicsScene();
    const QRectF rect = page->sceneRect();
    QImage shown(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        page->render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
    }
    const QString base = tmp->filePath("original");
    output("pdftoppm", {"-gray", "-singlefile", "-png", "-scale-to-x", QString::number(shown.width()), "-scale-to-y",
                        QString::number(shown.height()), work("placed.pdf"), base});
    const QImage original = QImage(base + ".png").convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(original.size(), shown.size());
    const double scale = shown.height() / 841.6;
    for (const PlacedWord &word : placedWords) {
        const double top = 841.6 - word.baseline - word.size;
        for (const QRectF &box : {QRectF(70, top, 120, word.size * 1.2), QRectF(298, top, 10, word.size * 1.2)}) {
            const int want = lowestInk(original, box, scale);
            const int got = lowestInk(shown, box, scale);
            QVERIFY(want >= 0);
            QVERIFY2(got == want, qPrintable(QString("%1 pt at %2, x %3: %4 px from the original")
                                                  .arg(word.size).arg(word.baseline).arg(box.x()).arg(got - want)));
        }
    }
}

QTEST_MAIN(TestExportQuality)
#include "tst_exportquality.moc"

void TestExportQuality::wordsAreWrittenWithoutAClipEach()
{
    // Each word clipped to its own box and its state written out again made most of an
    // exported page's bytes: the page's clip is written a few times, not once per word.
    openGenerated(*view, writePlacedWordsPdf(work("placed.pdf")));
    QVERIFY(view->exportPdfFile(work("out.pdf"), "PDF"));
    const QString content = output("qpdf", {"--qdf", "--object-streams=disable", work("out.pdf"), "-"});
    const int clips = content.count(QRegularExpression("\\sW\\*?\\s+n\\s"));
    QVERIFY2(clips <= 3, qPrintable(QString::number(clips)));
    QCOMPARE(text(work("out.pdf")).count("Word."), int(std::size(placedWords)));
}
