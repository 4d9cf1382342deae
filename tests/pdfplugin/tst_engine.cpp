// The PDF engine: picture walk, full walk, rendering, building, saving and its logs.
#include "documentpdf.h"
#include "pdffixture.h"
#include "support/writefailures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Text that is not a JSON object gives an empty one, so a lookup then yields 0 or an empty string
// and the comparison fails instead of the program.
QJsonObject parse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

QJsonArray scene(const QByteArray &json) { return parse(json).value("scene").toArray(); }

// Bounding box of the pixels darker than mid grey, in image pixels.
QRect darkBox(const QImage &image)
{
    // The box stays null when no pixel is dark; uniting a null box with a pixel gives just that
    // pixel.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        // Reading pixels as QRgb needs an image of 32 bits per pixel. The colour is weighed into
        // grey, so pure red (about 87) counts as dark as well as black.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The name /Im0 is tied to object 3, the first number a fixture hands out, so the picture must be
// the first thing added.
const QByteArray kImageRes = "/XObject << /Im0 3 0 R >>";

// Base64 of a PNG of one colour, as the page-object JSON carries pictures.
QString pngOf(const QSize &size, const QColor &color)
{
    // This format has no alpha channel, so the pictures handed to the builder are opaque.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

} // namespace

// Most tests write a PDF with PdfFixture, load it through DocumentPDF and check the JSON or image
// it returns. A few use pdfengine::Engine directly, where they need its writer callback, its
// render limit or its nested object list. Scene positions differ by kind: pos.y of a picture
// counts from the top of the page, that of text and paths from the bottom.
class EngineTest : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run. Rows of a test write the same file name again, after the
    // document of the previous row is gone.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A page of 612 x 792 points whose content places the image /Im0 (640 x 480 pixels).
    QString imagePage(const QString &name, const QByteArray &content, const QByteArray &extra = QByteArray(),
                      double w = 612, double h = 792)
    {
        PdfFixture pdf;
        pdf.addGrayImage(640, 480); // object 3
        pdf.addPage(w, h, content, kImageRes, extra);
        const QString file = path(name);
        pdf.save(file);
        return file;
    }

private slots:
    void pictureWalk_data();
    void pictureWalk();
    void pictureInFormIsNotReturned();
    void inlinePicture();
    void pictureSizeWithoutDecoding();
    void pictureFrameFollowsDisplayedPage_data();
    void pictureFrameFollowsDisplayedPage();
    void transparentPixmap();
    void largeTransparentPixmap();
    void loadAndCountLog();
    void walkLogCounts();
    void passwordProtected();
    void enginesAreIndependent();
    void renderSizes_data();
    void renderSizes();
    void renderPixels();
    void renderStoppedByTheTimeLimit();
    void renderTooLargeIsScaledToTheBudget_data();
    void renderTooLargeIsScaledToTheBudget();
    void thumbnail();
    void fullWalk();
    void nestedFormMembersAreListed();
    void formsThatMultiplyAreBounded_data();
    void formsThatMultiplyAreBounded();
    void colourSpaces_data();
    void colourSpaces();
    void buildersDefaults();
    void roundTrip();
    void saveReplacesOnlyWhenComplete();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void getFontEmbedsOnlyTheChosenFont();
};

void EngineTest::pictureWalk_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QVector<double>>("expected"); // pos.x, pos.y, a, b, c, d, e, f

    // The picture's top edge is at 600 + 100 = 700 points, so its distance from the top of the
    // page is 792 - 700 = 92.
    QTest::newRow("placed by cm") << QByteArray("q 200 0 0 100 50 600 cm /Im0 Do Q") << true
                                  << QVector<double>{50, 92, 200, 0, 0, 100, 50, 600};
    // The inner 100 x 50 box is doubled and then moved by (10, 20), which gives 200 x 100 at (10,
    // 20) and a pos.y of 792 - 120 = 672.
    QTest::newRow("nested cm") << QByteArray("q 2 0 0 2 10 20 cm q 100 0 0 50 0 0 cm /Im0 Do Q Q") << true
                               << QVector<double>{10, 672, 200, 0, 0, 100, 10, 20};
    // A picture that fills the page is treated as the page itself and is not listed.
    QTest::newRow("covers the page") << QByteArray("q 612 0 0 792 0 0 cm /Im0 Do Q") << false << QVector<double>();
    // The left and bottom edges are at 0.7 and 0.4, and the others reach 612 and 792 exactly. Cut
    // to whole points, the gaps are 0 on each side, so this still counts as covering the page.
    QTest::newRow("edges truncate to 0") << QByteArray("q 611.3 0 0 791.6 0.7 0.4 cm /Im0 Do Q") << false
                                         << QVector<double>();
    // A gap of 5 points on one side is enough for the picture to be listed, although its height
    // fills the page.
    QTest::newRow("5 points narrower") << QByteArray("q 607 0 0 792 0 0 cm /Im0 Do Q") << true
                                       << QVector<double>{0, 0, 607, 0, 0, 792, 0, 0};
}

void EngineTest::pictureWalk()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, listed);
    QFETCH(QVector<double>, expected);
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(imagePage("walk.pdf", content), QString()));
    const QJsonObject root = parse(doc.getPageImageObject(0));
    QCOMPARE(root.value("scenerectW").toDouble(), 612.0);
    QCOMPARE(root.value("scenerectH").toDouble(), 792.0);
    const QJsonArray objects = root.value("scene").toArray();
    QCOMPARE(objects.size(), listed ? 1 : 0);
    if (!listed)
        return;
    const QJsonObject o = objects.first().toObject();
    // Each kind of scene object has its own number: 65537 here is a picture, 65539 is text and
    // 65540 a path.
    QCOMPARE(o.value("type").toInt(), 65537);
    // One less than the 1000 that fullWalk() expects for its first text object.
    QCOMPARE(o.value("z").toInt(), 999);
    // The size is that of the picture in pixels, whatever size it has on the page.
    QCOMPARE(o.value("size.w").toInt(), 640);
    QCOMPARE(o.value("size.h").toInt(), 480);
    QCOMPARE(o.value("background").toBool(), false);
    const char *keys[] = {"pos.x", "pos.y", "MATRIX.a", "MATRIX.b", "MATRIX.c", "MATRIX.d", "MATRIX.e", "MATRIX.f"};
    // The tolerance absorbs rounding in the composed matrix, and a failure names the key that was
    // off.
    for (int i = 0; i < 8; ++i)
        QVERIFY2(std::fabs(o.value(keys[i]).toDouble() - expected[i]) < 1e-3, keys[i]);
}

// The picture walk looks at the page's own objects. A picture drawn by a form is left out, though
// the form is counted in the log, while the full walk goes into the form and lists it.
void EngineTest::pictureInFormIsNotReturned()
{
    PdfFixture pdf;
    const int image = pdf.addGrayImage(8, 8);
    const int form = pdf.addForm("0 0 612 792", "1 0 0 1 0 0", "/XObject << /Im0 " + PdfFixture::ref(image) + " >>",
                                 "q 100 0 0 100 10 10 cm /Im0 Do Q");
    pdf.addPage(612, 792, "q /Fm0 Do Q", "/XObject << /Fm0 " + PdfFixture::ref(form) + " >>");
    pdf.save(path("form.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("form.pdf"), QString()));
    QCOMPARE(scene(doc.getPageImageObject(0)).size(), 0);
    QVERIFY(doc.loadInfo().contains("Number of FORM objects page - 1\n"));
    // The full walk does enter the form.
    QCOMPARE(scene(doc.getPageObject(0)).size(), 1);
}

void EngineTest::inlinePicture()
{
    DocumentPDF doc;
    // An inline picture carries its data in the content stream: 4 x 2 pixels at 8 bits need the
    // eight bytes after ID. The image object that imagePage() adds is not drawn here.
    const QByteArray content = "q 100 0 0 50 10 20 cm BI /W 4 /H 2 /CS /G /BPC 8 ID \x10\x20\x30\x40\x50\x60\x70\x80 EI Q";
    QVERIFY(doc.loadDocument(imagePage("inline.pdf", content), QString()));
    const QJsonArray objects = scene(doc.getPageImageObject(0));
    QCOMPARE(objects.size(), 1);
    const QJsonObject o = objects.first().toObject();
    QCOMPARE(o.value("size.w").toInt(), 4);
    QCOMPARE(o.value("size.h").toInt(), 2);
    QCOMPARE(o.value("pos.x").toDouble(), 10.0);
    // The upper edge is at 20 + 50 = 70 points from the bottom.
    QCOMPARE(o.value("pos.y").toDouble(), 792.0 - 70);
}

void EngineTest::pictureSizeWithoutDecoding()
{
    // JPEG 2000 data that cannot be decoded: only the declared size can give the picture's size.
    PdfFixture pdf;
    // This takes the place of the grey image as object 3, so kImageRes fits it too.
    pdf.addStream("/Type /XObject /Subtype /Image /Width 1234 /Height 567 /Filter /JPXDecode", "not a codestream");
    pdf.addPage(612, 792, "q 100 0 0 50 10 20 cm /Im0 Do Q", kImageRes);
    pdf.save(path("jpx.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("jpx.pdf"), QString()));
    // The second pass shows that reading the size changed nothing that a later walk depends on.
    for (int pass = 0; pass < 2; ++pass) {
        const QJsonArray objects = scene(doc.getPageImageObject(0));
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first().toObject().value("size.w").toInt(), 1234);
        QCOMPARE(objects.first().toObject().value("size.h").toInt(), 567);
    }
    // The stand-in is gone afterwards: the full walk loads the real picture, which fails.
    QCOMPARE(scene(doc.getPageObject(0)).size(), 0);
}

void EngineTest::pictureFrameFollowsDisplayedPage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("listed");

    // The box spans x 150 to 350 and y 350 to 450, which lies inside the crop box of 100 to 400 by
    // 100 to 500. Measured from the crop box, its upper left corner is at (50, 50).
    const QByteArray placed = "q 200 0 0 100 150 350 cm /Im0 Do Q";
    QTest::newRow("ordinary page") << placed << QByteArray() << true;
    QTest::newRow("offset crop box") << placed << QByteArray("/CropBox [100 100 400 500]") << true;
    QTest::newRow("turned 90") << placed << QByteArray("/Rotate 90") << true;
    QTest::newRow("turned 270, crop box") << placed << QByteArray("/Rotate 270 /CropBox [100 100 400 500]") << true;
    // A scan filling an offset crop box or a turned page is the page itself.
    QTest::newRow("scan in crop box") << QByteArray("q 300 0 0 400 100 100 cm /Im0 Do Q")
                                      << QByteArray("/CropBox [100 100 400 500]") << false;
    // The covering test must use the page as displayed. Turned by 90 degrees, the page is 792 wide
    // and 612 high, and the scan turns with it.
    QTest::newRow("scan on turned page") << QByteArray("q 612 0 0 792 0 0 cm /Im0 Do Q") << QByteArray("/Rotate 90")
                                         << false;
}

void EngineTest::pictureFrameFollowsDisplayedPage()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, extra);
    QFETCH(bool, listed);
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(imagePage("frame.pdf", content, extra), QString()));
    const QJsonObject root = parse(doc.getPageImageObject(0));
    const QJsonArray objects = root.value("scene").toArray();
    QCOMPARE(objects.size(), listed ? 1 : 0);
    if (!listed)
        return;
    const QJsonObject o = objects.first().toObject();
    const double pageH = root.value("scenerectH").toDouble();
    // Rendered at one pixel per point, the picture's dark pixels sit where the JSON says.
    const QImage page = doc.getPageFull(0).scaled(int(root.value("scenerectW").toDouble()), int(pageH));
    const QRect box = darkBox(page);
    QVERIFY(!box.isEmpty());
    QVERIFY2(std::fabs(box.left() - o.value("pos.x").toDouble()) <= 1, qPrintable(QString::number(box.left())));
    QVERIFY2(std::fabs(box.top() - o.value("pos.y").toDouble()) <= 1, qPrintable(QString::number(box.top())));
    // The right edge of a QRect is the last pixel inside it, so 1 is added to get the edge itself.
    QVERIFY(std::fabs(box.right() + 1 - o.value("right").toDouble()) <= 1);
    // The image counts rows from the top and "bottom" counts points from the lower edge, hence the
    // subtraction from the page height.
    QVERIFY(std::fabs(pageH - (box.bottom() + 1) - o.value("bottom").toDouble()) <= 1);
    // The matrix spans the same box: its columns are the picture's edges.
    const double a = o.value("MATRIX.a").toDouble(), b = o.value("MATRIX.b").toDouble();
    const double c = o.value("MATRIX.c").toDouble(), d = o.value("MATRIX.d").toDouble();
    // The width of the picture's box is |a| + |c| however it is turned. Upright, a is 200 and c is
    // 0; turned by 90 degrees, a is 0 and c spans 100. The height follows from b and d in the same
    // way.
    QCOMPARE(std::fabs(a) + std::fabs(c), double(box.width()));
    QCOMPARE(std::fabs(b) + std::fabs(d), double(box.height()));
}

// The picture walk does not pass on the real pixels. The pixmap is a fully transparent picture
// with the right pixel size, although the image on the page is solid black.
void EngineTest::transparentPixmap()
{
    DocumentPDF doc;
    // The same image is drawn at 200 x 100 and at 10 x 10 points. Both must get the same pixmap,
    // since it depends on the pixel size and not on the placement.
    QVERIFY(doc.loadDocument(imagePage("pixmap.pdf", "q 200 0 0 100 50 600 cm /Im0 Do Q q 10 0 0 10 0 0 cm /Im0 Do Q"),
                              QString()));
    const QJsonArray objects = scene(doc.getPageImageObject(0));
    QCOMPARE(objects.size(), 2);
    const QByteArray png = QByteArray::fromBase64(objects[0].toObject().value("pixmap").toString().toLatin1());
    QVERIFY(png.size() < 4096); // compressed: an empty picture is next to nothing
    QImage picture;
    QVERIFY(picture.loadFromData(png, "PNG"));
    QCOMPARE(picture.size(), QSize(640, 480));
    QVERIFY(picture.hasAlphaChannel());
    QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32).pixel(320, 240), qRgba(0, 0, 0, 0));
    QCOMPARE(objects[1].toObject().value("pixmap"), objects[0].toObject().value("pixmap"));
}

void EngineTest::largeTransparentPixmap()
{
    // Every page shown writes these: a big photo must not cost a 32-bit picture of its size, and
    // one that no picture can hold gets no pixmap rather than an attempt.
    PdfFixture pdf;
    // The data of both pictures cannot be decoded, so their sizes can come from the dictionaries
    // alone.
    pdf.addStream("/Type /XObject /Subtype /Image /Width 9000 /Height 7000 /Filter /JPXDecode", "size only");
    pdf.addStream("/Type /XObject /Subtype /Image /Width 40000 /Height 40000 /Filter /JPXDecode", "size only");
    pdf.addPage(612, 792, "q 100 0 0 50 10 20 cm /Im0 Do Q q 100 0 0 50 10 200 cm /Im1 Do Q",
                "/XObject << /Im0 3 0 R /Im1 4 0 R >>");
    pdf.save(path("large.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("large.pdf"), QString()));
    const QJsonArray objects = scene(doc.getPageImageObject(0));
    QCOMPARE(objects.size(), 2);
    QImage picture;
    QVERIFY(picture.loadFromData(QByteArray::fromBase64(objects[0].toObject().value("pixmap").toString().toLatin1()), "PNG"));
    QCOMPARE(picture.size(), QSize(9000, 7000));
    // At one bit per pixel the 63 million pixels take about 8 MB; at 32 bits they would take 252
    // MB.
    QCOMPARE(picture.depth(), 1);
    // The last pixel is looked at, so the transparency has to reach the far corner.
    QCOMPARE(picture.pixelColor(8999, 6999).alpha(), 0);
    // The picture that is too large still appears with its declared size, and just its pixmap is
    // empty.
    QCOMPARE(objects[1].toObject().value("size.w").toInt(), 40000);
    QCOMPARE(objects[1].toObject().value("pixmap").toString(), QString());
}

namespace {

// Counts the objects of one type at every depth by going through the members of each object in
// turn.
int objectCount(const std::vector<pdfengine::PageObject> &objects, pdfengine::PageObject::Type type)
{
    int n = 0;
    for (const pdfengine::PageObject &o : objects)
        n += (o.type == type) + objectCount(o.members, type);
    return n;
}

} // namespace

void EngineTest::formsThatMultiplyAreBounded_data()
{
    QTest::addColumn<int>("chain");  // forms in a chain, each drawing the next twice; 0: one form drawing itself
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("atMost");
    // The form is entered once and its own stroke is found. Its two calls to itself add nothing,
    // so the count is exactly 1.
    QTest::newRow("form drawing itself") << 0 << 1 << 1;
    // Level k of the chain is drawn 2^k times with one stroke each, so 30 levels name 2^30 - 1 =
    // 1,073,741,823 paths. The walk has to stop somewhere between 100000 and 200000 of them.
    QTest::newRow("30 forms, each twice: a billion paths named") << 30 << 100000 << 200000;
}

void EngineTest::formsThatMultiplyAreBounded()
{
    // Found by fuzzing: a few kilobytes whose forms multiply ran the walk out of memory.
    QFETCH(int, chain);
    QFETCH(int, atLeast);
    QFETCH(int, atMost);
    PdfFixture pdf;
    const QByteArray stroke = "0 0 m 10 10 l S ";
    int top;
    if (chain == 0) {
        top = pdf.addForm("0 0 100 100", "1 0 0 1 0 0", "/XObject << /Fm0 3 0 R >>", stroke + "/Fm0 Do /Fm0 Do");
        QCOMPARE(top, 3); // the form names itself by this number
    } else {
        // The innermost form has a stroke and nothing else. Each turn of the loop wraps the form
        // made before it, so top ends as the outermost of chain forms.
        top = pdf.addForm("0 0 100 100", "1 0 0 1 0 0", "", stroke);
        for (int i = 1; i < chain; ++i)
            top = pdf.addForm("0 0 100 100", "1 0 0 1 0 0", "/XObject << /Fm0 " + PdfFixture::ref(top) + " >>",
                              stroke + "/Fm0 Do /Fm0 Do");
    }
    pdf.addPage(200, 200, "/Fm0 Do", "/XObject << /Fm0 " + PdfFixture::ref(top) + " >>");
    const QString file = path("forms.pdf");
    QVERIFY(pdf.save(file));
    pdfengine::Engine engine;
    QVERIFY(engine.open(file, QString()));
    std::vector<pdfengine::PageObject> objects;
    // The call must succeed even where the limit cuts the walk short, with the objects found up to
    // then.
    QVERIFY(engine.pageObjects(0, false, &objects));
    const int paths = objectCount(objects, pdfengine::PageObject::Path);
    QVERIFY2(paths >= atLeast && paths <= atMost, qPrintable(QString::number(paths)));
}

void EngineTest::loadAndCountLog()
{
    DocumentPDF doc;
    QCOMPARE(doc.getNumPages(), 0);
    QVERIFY(!doc.loadDocument(path("missing.pdf"), QString()));
    // A load that fails writes nothing to the log.
    QCOMPARE(doc.loadInfo(), QString());
    QFile junk(path("junk.pdf"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a pdf at all");
    junk.close();
    QVERIFY(!doc.loadDocument(junk.fileName(), QString()));
    // A file that is no PDF must not be taken for a locked one, or the user would be asked for a
    // password that cannot help.
    QVERIFY(!doc.needsPassword());
    QVERIFY(!doc.isOk());

    // The page has empty content, so loading logs the file name and page count and nothing about
    // objects.
    const QString file = imagePage("log.pdf", "");
    QVERIFY(doc.loadDocument(file, QString()));
    QVERIFY(doc.isOk());
    QCOMPARE(doc.getNumPages(), 1);
    QCOMPARE(doc.loadInfo(), QString("Load file - %1\nCount page - 1\n").arg(file));
    // Pages count from 0, so 1 is past the end of this document and gives an empty answer.
    QCOMPARE(doc.getPageImageObject(1), QByteArray());
    doc.closeDocument();
    QVERIFY(!doc.isOk());
    QCOMPARE(doc.getNumPages(), 0);
}

// Checks the lines a walk adds to the log. Both walks must report the same counts, since these
// describe the page and not what the walk returns.
void EngineTest::walkLogCounts()
{
    PdfFixture pdf;
    pdf.addGrayImage(4, 4); // 3
    const int font = pdf.addStandardFont("Helvetica");
    // The content holds two texts, one line and one picture, 4 objects in all. The line has no log
    // entry of its own, so the counts by type add up to 3.
    pdf.addPage(595.3, 841.9,
                "BT /F1 12 Tf 10 10 Td (One) Tj ET BT /F1 12 Tf 10 30 Td (Two) Tj ET "
                "0 0 m 10 10 l S q 10 0 0 10 100 100 cm /Im0 Do Q",
                kImageRes + " /Font << /F1 " + PdfFixture::ref(font) + " >>");
    pdf.save(path("counts.pdf"));
    for (bool imagesOnly : {true, false}) {
        // A fresh document for each walk keeps the lines of the first out of the log of the
        // second.
        DocumentPDF doc;
        QVERIFY(doc.loadDocument(path("counts.pdf"), QString()));
        const QString before = doc.loadInfo();
        imagesOnly ? doc.getPageImageObject(0) : doc.getPageObject(0);
        // Cuts off what loading had already logged, leaving the walk's own lines.
        QCOMPARE(doc.loadInfo().mid(before.size()),
                 QString("\nPage size 0 - 595.3 x 841.9\nNumber of objects page 0 - 4\n"
                         "Number of TEXT objects page - 2\nNumber of IMAGE objects page - 1\n\n"));
    }
}

void EngineTest::passwordProtected()
{
    imagePage("plain.pdf", "q 200 0 0 100 50 600 cm /Im0 Do Q");
    QProcess qpdf;
    // The qpdf program must be installed. If it cannot be started, waitForFinished() returns false
    // and the test stops there.
    qpdf.start("qpdf", {"--encrypt", "user", "owner", "256", "--", path("plain.pdf"), path("locked.pdf")});
    QVERIFY(qpdf.waitForFinished(30000));
    QCOMPARE(qpdf.exitCode(), 0);

    DocumentPDF doc;
    QVERIFY(!doc.loadDocument(path("locked.pdf"), QString()));
    QVERIFY(doc.needsPassword());
    QVERIFY(!doc.loadDocument(path("locked.pdf"), "wrong"));
    // A wrong password leaves the document asking, just as no password did.
    QVERIFY(doc.needsPassword());
    QVERIFY(doc.loadDocument(path("locked.pdf"), "user"));
    QCOMPARE(scene(doc.getPageImageObject(0)).size(), 1);
    // Either password opens the file. A load that succeeds also clears the request left by the
    // failed attempts.
    QVERIFY(doc.loadDocument(path("locked.pdf"), "owner"));
    QVERIFY(!doc.needsPassword());
}

void EngineTest::enginesAreIndependent()
{
    const QString file = imagePage("independent.pdf", "q 200 0 0 100 50 600 cm /Im0 Do Q");
    DocumentPDF held;
    QVERIFY(held.loadDocument(file, QString()));
    {
        // This document ends while the other one is still open. Whatever the two share must
        // outlive it, or the walk on the remaining document would fail.
        DocumentPDF shortLived;
        QVERIFY(shortLived.loadDocument(file, QString()));
        QCOMPARE(shortLived.getNumPages(), 1);
    }
    // Loading again replaces the document held before.
    QVERIFY(held.loadDocument(file, QString()));
    QCOMPARE(scene(held.getPageImageObject(0)).size(), 1);
}

void EngineTest::renderSizes_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("letter") << 612.0 << 792.0 << QSize(3060, 3960);
    // The page size is cut to whole points before it is multiplied by 5: 595 x 5 = 2975 and 841 x
    // 5 = 4205. Multiplying first would give a slightly larger image.
    QTest::newRow("a4, truncated first") << 595.3 << 841.9 << QSize(2975, 4205);
}

void EngineTest::renderSizes()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QSize, pixels);
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(imagePage("size.pdf", "", QByteArray(), w, h), QString()));
    const QImage page = doc.getPageFull(0);
    QCOMPARE(page.size(), pixels);
    // Comparing as float lets 595.3 match even if the size passed through single precision on its
    // way.
    QCOMPARE(float(doc.sizePage(0).first), float(w));
    QCOMPARE(float(doc.sizePage(0).second), float(h));
    // A page number past the end gives a null image.
    QVERIFY(doc.getPageFull(1).isNull());
}

void EngineTest::renderStoppedByTheTimeLimit()
{
    PdfFixture pdf;
    pdf.addPage(100, 200, "1 0 0 rg 20 30 40 50 re f");
    pdf.save(path("limit.pdf"));
    pdfengine::Engine engine;
    QVERIFY(engine.open(path("limit.pdf"), QString()));
    // The limit is static and so shared by all engines. It is put back before the first check,
    // because a check that fails leaves the function at once and later tests would then draw
    // nothing.
    const int limit = pdfengine::Engine::renderTimeLimit();
    pdfengine::Engine::setRenderTimeLimit(0); // no time at all
    const QImage stopped = engine.render(0, QSize(100, 200));
    // Read now, because the next render sets it anew.
    const bool wasStopped = engine.renderStopped();
    pdfengine::Engine::setRenderTimeLimit(limit);
    QVERIFY(stopped.isNull());
    QVERIFY(wasStopped);
    // The same engine must draw again after it was stopped, and the flag must clear.
    QVERIFY(!engine.render(0, QSize(100, 200)).isNull());
    QVERIFY(!engine.renderStopped());
}

void EngineTest::renderPixels()
{
    PdfFixture pdf;
    // A red box of 40 x 50 points with its lower left corner at (20, 30), so it ends at x 60 and y
    // 80.
    pdf.addPage(100, 200, "1 0 0 rg 20 30 40 50 re f");
    pdf.save(path("rect.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("rect.pdf"), QString()));
    const QImage page = doc.getPageFull(0);
    QCOMPARE(page.size(), QSize(500, 1000));
    // The rectangle spans x 100..300 and, from the top, y (200-80)*5 = 600 .. 850.
    QCOMPARE(page.pixelColor(200, 700), QColor(255, 0, 0));
    // The sampled points lie two or three pixels to either side of an edge: 102 and 97 around x =
    // 100, 602 and 597 around y = 600. Smoothing of the edge itself therefore cannot change the
    // result.
    QCOMPARE(page.pixelColor(102, 602), QColor(255, 0, 0));
    QCOMPARE(page.pixelColor(97, 700), QColor(Qt::white));
    QCOMPARE(page.pixelColor(200, 597), QColor(Qt::white));
    QCOMPARE(page.pixelColor(200, 853), QColor(Qt::white));
}

void EngineTest::renderTooLargeIsScaledToTheBudget_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QByteArray>("thumbSize"); // a /Thumb declaring this size, or none
    // At five pixels per point this would be 72000 x 72000, over 5 billion pixels.
    QTest::newRow("14400 x 14400 points") << 14400.0 << 14400.0 << QByteArray();
    // 72000 x 500 pixels make 36 million. The strip is thin but still above the limit of 20
    // million, so the limit must apply to the area and not just to the longer side.
    QTest::newRow("long strip") << 14400.0 << 100.0 << QByteArray();
    // The page is small and the thumbnail claims 5 billion pixels. Its sides are in the ratio 2 to
    // 1 like the page's, so the check of the proportions holds for this row too.
    QTest::newRow("thumbnail declaring 100000 x 50000") << 200.0 << 100.0 << QByteArray("/Width 100000 /Height 50000");
}

void EngineTest::renderTooLargeIsScaledToTheBudget()
{
    // Drawn at five pixels per point these take gigabytes; drawn smaller they keep the
    // page's proportions, and the square in the corner.
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QByteArray, thumbSize);
    PdfFixture pdf;
    QByteArray extra;
    if (!thumbSize.isEmpty())
        extra = "/Thumb " + PdfFixture::ref(pdf.addStream(thumbSize + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                                                          QByteArray(16, '\x80')));
    // The black box takes a tenth of the page's width and height in the lower left corner, so it
    // stays several pixels wide and high after scaling.
    pdf.addPage(w, h, "0 g 0 0 " + QByteArray::number(w / 10) + " " + QByteArray::number(h / 10) + " re f",
                QByteArray(), extra);
    pdf.save(path("huge.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("huge.pdf"), QString()));
    const QImage page = thumbSize.isEmpty() ? doc.getPageFull(0) : doc.getPageThumbnail(0);
    QVERIFY(!page.isNull());
    // The product is formed in double, as an int could overflow on just the sizes this check is
    // meant to catch.
    QVERIFY2(double(page.width()) * page.height() <= 20e6, qPrintable(QString("%1 x %2").arg(page.width()).arg(page.height())));
    // Whole pixels cannot keep the ratio exactly, so it may be off by one percent.
    QVERIFY(qAbs(double(page.width()) / page.height() - w / h) < 0.01 * w / h);
    // One pixel in from the lower left corner, since image rows count from the top.
    QCOMPARE(page.pixelColor(1, page.height() - 2), QColor(Qt::black));
}

void EngineTest::thumbnail()
{
    PdfFixture pdf;
    // 20 x 30 pixels at one byte each need 600 bytes. The thumbnail is plain grey, so it cannot be
    // confused with the black and white page.
    const int thumb = pdf.addStream("/Width 20 /Height 30 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                    QByteArray(600, '\x80'));
    pdf.addPage(100, 150, "0 g 0 0 50 150 re f", QByteArray(), "/Thumb " + PdfFixture::ref(thumb));
    pdf.addPage(100, 150, "");
    pdf.save(path("thumb.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("thumb.pdf"), QString()));
    // The size comes from the page's thumbnail entry, while the picture is drawn from the page
    // content.
    const QImage picture = doc.getPageThumbnail(0);
    QCOMPARE(picture.size(), QSize(20, 30));
    QCOMPARE(picture.pixelColor(2, 15), QColor(Qt::black)); // the page itself, left half black
    QCOMPARE(picture.pixelColor(17, 15), QColor(Qt::white));
    // A page without a thumbnail entry gives a null image, even though the page could be drawn.
    QVERIFY(doc.getPageThumbnail(1).isNull());
}

// Checks what the full walk reports for text, paths and pictures, on the page and inside a form.
// The expected objects follow the order in which the content draws them.
void EngineTest::fullWalk()
{
    PdfFixture pdf;
    const int image = pdf.addGrayImage(8, 4); // 3
    const int font = pdf.addStandardFont("Helvetica-Bold");
    // In a PDF name, #20 stands for a blank. The name is therefore "Times New Roman Bold", which
    // the JSON is expected to give as "Times_New_Roman.Bold".
    const int times = pdf.addObject("<< /Type /Font /Subtype /TrueType /BaseFont /Times#20New#20Roman#20Bold "
                                    "/Encoding /WinAnsiEncoding >>");
    // The form's matrix moves its content by (300, 400), and each member's own position is added
    // to that.
    const int form = pdf.addForm("0 0 100 100", "1 0 0 1 300 400",
                                 "/XObject << /Im0 " + PdfFixture::ref(image) + " >> /Font << /F1 "
                                     + PdfFixture::ref(font) + " >>",
                                 "BT /F1 10 Tf 5 6 Td (In) Tj ET 0 0 1 RG 1 w 0 0 m 10 0 l S q 20 0 0 10 1 2 cm /Im0 Do Q");
    pdf.addPage(612, 792,
                "BT 0 0 1 rg /F1 12 Tf 1 0 0 1 72 700 Tm (Caf\xe9) Tj ET "
                "BT /F2 9 Tf 72 650 Td (Times) Tj ET "
                "q 1 0 0 1 10 20 cm 1 0 0 rg 0 1 0 RG 2.5 w 100 100 50 40 re B Q "
                "0.5 g 10 10 m 20 30 40 50 60 10 c f* "
                "q /Fm0 Do Q",
                "/XObject << /Fm0 " + PdfFixture::ref(form) + " >> /Font << /F1 " + PdfFixture::ref(font) + " /F2 "
                    + PdfFixture::ref(times) + " >>");
    pdf.save(path("full.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("full.pdf"), QString()));
    const QJsonArray objects = scene(doc.getPageObject(0));
    // The page has five objects of its own. The form is not listed, but its three members are,
    // which makes 4 + 3 = 7.
    QCOMPARE(objects.size(), 7);

    const QJsonObject text = objects[0].toObject();
    QCOMPARE(text.value("type").toInt(), 65539);
    QCOMPARE(text.value("z").toInt(), 1000);
    QCOMPARE(text.value("text").toString(), QString::fromUtf8("Café"));
    // The length is in bytes of 16-bit characters and includes the closing zero: (4 + 1) x 2 = 10.
    // The array likewise has 5 entries, the last being 0.
    QCOMPARE(text.value("length_text").toInt(), 10);
    QCOMPARE(text.value("array_text").toArray().size(), 5);
    QCOMPARE(text.value("array_text").toArray()[3].toObject().value("ch").toInt(), 0xe9);
    QCOMPARE(text.value("array_text").toArray()[4].toObject().value("ch").toInt(), 0);
    QCOMPARE(text.value("font-family").toString(), QString("Helvetica-Bold"));
    QCOMPARE(text.value("font-bold").toBool(), true);
    QCOMPARE(text.value("font-italic").toBool(), false);
    QCOMPARE(text.value("font-pointSizeF").toDouble(), 12.0);
    QCOMPARE(text.value("color").toString(), QString("#0000ff"));
    QCOMPARE(text.value("pos.x").toDouble(), 72.0);
    // For text this is the height of the baseline from the bottom of the page, not a distance from
    // the top as for pictures.
    QCOMPARE(text.value("pos.y").toDouble(), 700.0);
    QCOMPARE(text.value("MATRIX.a").toDouble(), 1.0);
    QCOMPARE(text.value("MATRIX.f").toDouble(), 700.0);
    QCOMPARE(text.value("kolontitul").toBool(), false);

    const QJsonObject times2 = objects[1].toObject();
    QCOMPARE(times2.value("font-family").toString(), QString("Times_New_Roman.Bold"));
    QCOMPARE(times2.value("font-bold").toBool(), true);
    QCOMPARE(times2.value("pos.x").toDouble(), 72.0);

    const QJsonObject rect = objects[2].toObject();
    QCOMPARE(rect.value("type").toInt(), 65540);
    // Fill mode 2 is the nonzero rule of the B operator, 1 the even-odd rule of f*, and 0 means no
    // fill.
    QCOMPARE(rect.value("fillmode").toInt(), 2);
    QCOMPARE(rect.value("strokeOn").toInt(), 1);
    QCOMPARE(rect.value("fill").toString(), QString("#ff0000"));
    QCOMPARE(rect.value("stroke").toString(), QString("#00ff00"));
    QCOMPARE(rect.value("width").toDouble(), 2.5);
    // The position includes the matrix: 100 + 10 across and 100 + 20 up. The coordinates further
    // down stay as written in the content, with the matrix reported beside them.
    QCOMPARE(rect.value("pos.x").toDouble(), 110.0);
    QCOMPARE(rect.value("pos.y").toDouble(), 120.0); // the bottom edge
    QCOMPARE(rect.value("MATRIX.e").toDouble(), 10.0);
    QCOMPARE(rect.value("MATRIX.f").toDouble(), 20.0);
    const QJsonArray rectCoord = rect.value("coord").toArray();
    // A rectangle becomes one start point and three lines, and the closing edge adds no entry of
    // its own.
    QCOMPARE(rectCoord.size(), 4);
    QCOMPARE(rectCoord[0].toObject().value("MOVETO").toString(), QString("100,100"));
    QCOMPARE(rectCoord[2].toObject().value("LINETO").toString(), QString("150,140"));

    const QJsonObject curve = objects[3].toObject();
    QCOMPARE(curve.value("fillmode").toInt(), 1);
    QCOMPARE(curve.value("strokeOn").toInt(), 0);
    // A grey of 0.5 comes out as 128, which is 80 in hexadecimal.
    QCOMPARE(curve.value("fill").toString(), QString("#808080"));
    const QJsonArray curveCoord = curve.value("coord").toArray();
    // The curve is one entry with its two control points and its end point together.
    QCOMPARE(curveCoord.size(), 2);
    QCOMPARE(curveCoord[1].toObject().value("BEZIERTO").toString(), QString("20,30,40,50,60,10"));

    // The form's members, with the form's matrix composed into their own.
    const QJsonObject inText = objects[4].toObject();
    QCOMPARE(inText.value("text").toString(), QString("In"));
    // 300 + 5 across, and 400 + 6 up for the next check.
    QCOMPARE(inText.value("pos.x").toDouble(), 305.0);
    QCOMPARE(inText.value("pos.y").toDouble(), 406.0);
    const QJsonObject inPath = objects[5].toObject();
    QCOMPARE(inPath.value("MATRIX.e").toDouble(), 300.0);
    QCOMPARE(inPath.value("MATRIX.f").toDouble(), 400.0);
    QCOMPARE(inPath.value("stroke").toString(), QString("#0000ff"));
    QCOMPARE(inPath.value("fillmode").toInt(), 0);
    const QJsonObject inImage = objects[6].toObject();
    QCOMPARE(inImage.value("type").toInt(), 65537);
    QCOMPARE(inImage.value("MATRIX.a").toDouble(), 20.0);
    // The picture's own offset of (1, 2) is added to the form's (300, 400).
    QCOMPARE(inImage.value("MATRIX.e").toDouble(), 301.0);
    QCOMPARE(inImage.value("MATRIX.f").toDouble(), 402.0);
    QCOMPARE(inImage.value("size.w").toInt(), 8);

    const QString log = doc.loadInfo();
    // The counts cover the page's own objects: 5 with the form, and 2 texts, although the scene
    // lists a third text from inside the form.
    QVERIFY(log.contains("Number of objects page 0 - 5\nNumber of TEXT objects page - 2\nNumber of FORM objects page - 1\n"));
}

void EngineTest::nestedFormMembersAreListed()
{
    PdfFixture pdf;
    // This form doubles its content, and the outer one moves it by (100, 200). The line inside
    // must report both, with a scale of 2 and an offset of (100, 200).
    const int inner = pdf.addForm("0 0 50 50", "2 0 0 2 0 0", QByteArray(), "0 0 m 5 5 l S");
    const int outer = pdf.addForm("0 0 100 100", "1 0 0 1 100 200", "/XObject << /Fi " + PdfFixture::ref(inner) + " >>",
                                  "0 0 m 1 1 l S /Fi Do");
    pdf.addPage(612, 792, "/Fo Do", "/XObject << /Fo " + PdfFixture::ref(outer) + " >>");
    pdf.save(path("nested.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("nested.pdf"), QString()));
    const QJsonArray objects = scene(doc.getPageObject(0));
    // One line from each form, the outer one first as it is drawn first.
    QCOMPARE(objects.size(), 2);
    const QJsonObject deep = objects[1].toObject();
    QCOMPARE(deep.value("type").toInt(), 65540);
    QCOMPARE(deep.value("MATRIX.a").toDouble(), 2.0);
    QCOMPARE(deep.value("MATRIX.e").toDouble(), 100.0);
    QCOMPARE(deep.value("MATRIX.f").toDouble(), 200.0);
    QCOMPARE(deep.value("pos.x").toDouble(), 100.0);
    QCOMPARE(deep.value("pos.y").toDouble(), 200.0);
}

void EngineTest::colourSpaces_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fill");
    QTest::newRow("device grey") << QByteArray("0.5 g") << "#808080";
    QTest::newRow("device cmyk") << QByteArray("0 1 1 0 k") << "#ff0000";
    // The tint runs from white at 0 to blue at 1, through the function in the page's resources.
    QTest::newRow("spot colour, full tint") << QByteArray("/Spot cs 1 scn") << "#0000ff";
    QTest::newRow("spot colour, no tint") << QByteArray("/Spot cs 0 scn") << "#ffffff";
    // Choosing a spot colour space without giving a tint starts at full tint, so the fill is blue
    // here too.
    QTest::newRow("spot colour, initial") << QByteArray("/Spot cs") << "#0000ff";
    // The number is an index into the palette, and 1 picks its second colour.
    QTest::newRow("indexed") << QByteArray("/Pal cs 1 scn") << "#00ff00";
    // Q brings back both the colour space and the colour in force before q.
    QTest::newRow("restored by Q") << QByteArray("1 0 0 rg q /Spot cs 1 scn Q") << "#ff0000";
    // With an alpha below 1 the name gets two leading digits for it: 0.5 becomes 80.
    QTest::newRow("with fill alpha") << QByteArray("/Half gs 1 0 0 rg") << "#80ff0000";
}

void EngineTest::colourSpaces()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fill);
    PdfFixture pdf;
    // The row's content sets the colour, and the rectangle appended to it shows which colour is in
    // force at the end.
    pdf.addPage(100, 100, content + " 0 0 10 10 re f",
                "/ColorSpace << /Spot [/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] "
                "/C1 [0 0 1] /N 1 >>] /Pal [/Indexed /DeviceRGB 1 <ff000000ff00>] >> "
                "/ExtGState << /Half << /ca 0.5 >> >>");
    pdf.save(path("colours.pdf"));
    DocumentPDF doc;
    QVERIFY(doc.loadDocument(path("colours.pdf"), QString()));
    const QJsonArray objects = scene(doc.getPageObject(0));
    QCOMPARE(objects.size(), 1);
    QCOMPARE(objects[0].toObject().value("fill").toString(), fill);
}

void EngineTest::buildersDefaults()
{
    // Without a matrix, text stands at (pos.x, pos.y) and a picture fills its box.
    DocumentPDF doc;
    QVERIFY(doc.createDocument());
    // The scene mixes two entries that can be built with three that cannot: a path whose curve has
    // five numbers instead of six, an unknown type, and a bare number.
    const QJsonObject page{
        {"scenerectW", 200},
        {"scenerectH", 100},
        {"scene",
         QJsonArray{QJsonObject{{"type", 65539}, {"text", "Hi"}, {"pos.x", 30}, {"pos.y", 40}, {"font-pointSizeF", 10},
                                {"font-family", "Helvetica"}},
                    QJsonObject{{"type", 65537}, {"pixmap", pngOf(QSize(4, 4), Qt::red)}, {"left", 100},
                                {"bottom", 10}, {"right", 150}, {"top", 30}},
                    QJsonObject{{"type", 65540}, {"coord", QJsonArray{QJsonObject{{"MOVETO", "1,2,3"}}, QJsonObject{{"BEZIERTO", "1,2,3,4,5"}}}}},
                    QJsonObject{{"type", 65543}}, QJsonValue(3)}}};
    QVERIFY(doc.setPageObject(0, QJsonDocument(page).toJson()));
    // Entries that cannot be built are passed over without making the page fail, so five go in and
    // two are counted.
    QVERIFY(doc.saveInfo().contains("Number of objects on saved page 0 - 2\n"));
    // A page without width is refused, and the page count checked next shows that no empty page is
    // left behind.
    QVERIFY(!doc.setPageObject(1, QJsonDocument(QJsonObject{{"scenerectW", 0}, {"scenerectH", 10}}).toJson()));
    QCOMPARE(doc.getNumPages(), 1);
    const QJsonArray objects = scene(doc.getPageObject(0));
    QCOMPARE(objects.size(), 2);
    QCOMPARE(objects[0].toObject().value("pos.x").toDouble(), 30.0);
    QCOMPARE(objects[0].toObject().value("pos.y").toDouble(), 40.0);
    // With no matrix given, the unit matrix is used and the font size stays separate from it.
    QCOMPARE(objects[0].toObject().value("MATRIX.a").toDouble(), 1.0);
    const QJsonObject image = objects[1].toObject();
    QCOMPARE(image.value("left").toDouble(), 100.0);
    QCOMPARE(image.value("bottom").toDouble(), 10.0);
    QCOMPARE(image.value("right").toDouble(), 150.0);
    QCOMPARE(image.value("top").toDouble(), 30.0);
    QCOMPARE(image.value("size.w").toInt(), 4);
}

// Builds a page from JSON, saves it, and checks the file in two ways: by walking it again and
// comparing the values, and by having Ghostscript draw it, so that an error shared by the writing
// and reading side would still show.
void EngineTest::roundTrip()
{
    // A font of the user's font directory carries text with Cyrillic letters.
    QDir().mkpath(QDir::homePath() + "/fonts");
    // QFile::copy() does not overwrite, so a copy left by an earlier run is used as it is. The
    // DejaVu fonts must be installed at this path.
    QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", QDir::homePath() + "/fonts/DejaVuSans.ttf");
    // The family name that the JSON uses is derived from the font file, so it is asked for here
    // and not written out.
    const QString family = DocumentPDF::fontFileName(QDir::homePath() + "/fonts/DejaVuSans.ttf");

    const QJsonArray source{
        QJsonObject{{"type", 65539}, {"text", QString::fromUtf8("Привет World")}, {"font-family", family},
                    {"font-pointSizeF", 24}, {"font-bold", false}, {"color", "#ff0000"}, {"MATRIX.a", 1}, {"MATRIX.b", 0}, {"MATRIX.c", 0},
                    {"MATRIX.d", 1}, {"MATRIX.e", 50}, {"MATRIX.f", 700}},
        QJsonObject{{"type", 65539}, {"text", "Plain"}, {"font-family", "Helvetica"}, {"font-pointSizeF", 10},
                    {"font-bold", false}, {"color", "#0000ff"}, {"MATRIX.a", 1}, {"MATRIX.b", 0}, {"MATRIX.c", 0}, {"MATRIX.d", 1},
                    {"MATRIX.e", 50}, {"MATRIX.f", 600}},
        QJsonObject{{"type", 65540}, {"fill", "#0000ff"}, {"stroke", "#000000"}, {"width", 3}, {"fillmode", 2},
                    {"strokeOn", 1}, {"MATRIX.a", 1}, {"MATRIX.b", 0}, {"MATRIX.c", 0}, {"MATRIX.d", 1},
                    {"MATRIX.e", 300}, {"MATRIX.f", 100},
                    {"coord", QJsonArray{QJsonObject{{"MOVETO", "0,0"}}, QJsonObject{{"LINETO", "100,0"}},
                                         QJsonObject{{"LINETO", "100,80"}}, QJsonObject{{"LINETO", "0,80"}}}}},
        QJsonObject{{"type", 65540}, {"fill", "#80ff0000"}, {"stroke", "#00ff00"}, {"width", 1}, {"fillmode", 1},
                    {"strokeOn", 0},
                    {"coord", QJsonArray{QJsonObject{{"MOVETO", "10,10"}}, QJsonObject{{"BEZIERTO", "20,30,40,50,60,10"}}}}},
        QJsonObject{{"type", 65537}, {"pixmap", pngOf(QSize(6, 3), Qt::green)}, {"MATRIX.a", 60},
                    {"MATRIX.b", 0}, {"MATRIX.c", 0}, {"MATRIX.d", 30}, {"MATRIX.e", 400}, {"MATRIX.f", 500}}};
    const QJsonObject page{{"scenerectW", 612}, {"scenerectH", 792}, {"scene", source}};

    DocumentPDF built;
    QVERIFY(built.createDocument());
    QVERIFY(built.setPageObject(0, QJsonDocument(page).toJson()));
    QVERIFY(built.saveDocument(path("built.pdf")));
    QCOMPARE(built.saveInfo(), QString("Number of objects on saved page 0 - 5\nSave file - %1\n").arg(path("built.pdf")));

    DocumentPDF reread;
    QVERIFY(reread.loadDocument(path("built.pdf"), QString()));
    QCOMPARE(reread.getNumPages(), 1);
    const QJsonObject walked = parse(reread.getPageObject(0));
    QCOMPARE(walked.value("scenerectW").toDouble(), 612.0);
    const QJsonArray objects = walked.value("scene").toArray();
    // The objects must come back in the same number and order, because the loop below pairs them
    // by index.
    QCOMPARE(objects.size(), source.size());
    const QStringList textKeys{"text", "font-pointSizeF", "font-bold", "color", "MATRIX.a", "MATRIX.b", "MATRIX.c", "MATRIX.d",
                               "MATRIX.e", "MATRIX.f"};
    const QStringList pathKeys{"coord", "fillmode", "strokeOn", "fill", "stroke", "width", "MATRIX.a", "MATRIX.e", "MATRIX.f"};
    for (int i = 0; i < source.size(); ++i) {
        const QJsonObject want = source[i].toObject(), got = objects[i].toObject();
        QCOMPARE(got.value("type"), want.value("type"));
        const int type = want.value("type").toInt();
        // Keys missing from the source, such as the matrix of the second path, are skipped.
        // Numbers may differ by less than 1e-4. Strings and lists have no numeric value to tell
        // them apart, so for them the exact comparison decides.
        for (const QString &key : type == 65539 ? textKeys : type == 65540 ? pathKeys : QStringList{"MATRIX.a", "MATRIX.d", "MATRIX.e", "MATRIX.f"})
            if (want.contains(key))
                QVERIFY2(qAbs(got.value(key).toVariant().toDouble() - want.value(key).toVariant().toDouble()) < 1e-4
                             && (got.value(key).isDouble() || got.value(key) == want.value(key)),
                         qPrintable(QString("%1 %2: %3").arg(i).arg(key, QString(QJsonDocument(got).toJson()))));
    }
    // Checked for the embedded font alone, which is why the family is not among the keys compared
    // above.
    QCOMPARE(objects[0].toObject().value("font-family").toString(), family);
    QCOMPARE(objects[4].toObject().value("size.w").toInt(), 6);
    QCOMPARE(objects[4].toObject().value("left").toDouble(), 400.0);
    // The top edge is the offset plus the height, 500 + 30.
    QCOMPARE(objects[4].toObject().value("top").toDouble(), 530.0);

    // Ghostscript renders the saved file with the paths and text where they were put.
    const QString rendered = path("built.png");
    QProcess gs;
    // At 72 dots per inch one pixel is one point, so PDF coordinates can be used directly once y
    // is subtracted from 792.
    gs.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72", "-o", rendered, path("built.pdf")});
    QVERIFY(gs.waitForFinished(30000));
    QCOMPARE(gs.exitCode(), 0);
    const QImage image(rendered);
    QCOMPARE(image.size(), QSize(612, 792));
    QCOMPARE(image.pixelColor(350, 792 - 140), QColor(0, 0, 255));   // filled square
    // The 3-point line is centred on the edge at x = 300 and covers 298.5 to 301.5, so this pixel
    // lies within it.
    QCOMPARE(image.pixelColor(300, 792 - 140), QColor(0, 0, 0));     // its 3-point black border
    QCOMPARE(image.pixelColor(430, 792 - 515), QColor(0, 255, 0));   // the picture
    QCOMPARE(image.pixelColor(250, 792 - 140), QColor(Qt::white));
    // These 120 rows cover the heights from 672 to 792 points, which takes in the text at 700 and
    // leaves out the one at 600.
    const QRect textBox = darkBox(image.copy(0, 0, 612, 120)); // the red greeting near the top
    QVERIFY(!textBox.isEmpty());
    // The text starts at x = 50. The range leaves room for smoothing and for the blank margin of
    // the first letter.
    QVERIFY(textBox.left() >= 49 && textBox.left() <= 56);
    // Baseline at 792 - 700 = 92: capitals reach about 17 points above it, the descender of р below.
    QVERIFY2(textBox.top() >= 72 && textBox.top() <= 78 && textBox.bottom() >= 93 && textBox.bottom() <= 99,
             qPrintable(QString("%1..%2").arg(textBox.top()).arg(textBox.bottom())));
    // The box would look the same for black text, so one clearly red pixel is searched for to show
    // that the colour arrived.
    bool red = false;
    for (int y = textBox.top(); y <= textBox.bottom() && !red; ++y)
        for (int x = textBox.left(); x <= textBox.right() && !red; ++x)
            red = image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 60;
    QVERIFY(red);
}

// Goes through saves that fail before anything can be written, checks that the old file is
// untouched, and then lets one succeed over the same file.
void EngineTest::saveReplacesOnlyWhenComplete()
{
    const QString target = path("target.pdf");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();

    // A write that fails makes the save fail.
    pdfengine::Engine engine;
    QVERIFY(engine.create());
    QVERIFY(engine.beginPage(0, 10, 10) && engine.finishPage());
    // The callback takes the file piece by piece, and a return of false has to end the save as a
    // failure.
    QVERIFY(!engine.save([](const char *, size_t) { return false; }));
    QByteArray written;
    // The same document must save again after the failed attempt, and the pieces together must
    // form a complete file from header to end mark.
    QVERIFY(engine.save([&written](const char *data, size_t size) { written.append(data, int(size)); return true; }));
    QVERIFY(written.startsWith("%PDF-") && written.trimmed().endsWith("%%EOF"));

    DocumentPDF empty;
    QVERIFY(!empty.saveDocument(target)); // no document: nothing to write
    QVERIFY(!empty.saveDocument(path("no/such/dir/file.pdf")));
    QFile check(target);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("old content"));
    check.close();
    // Neither failed attempt may leave a "Save file" line in the log.
    QCOMPARE(empty.saveInfo(), QString());

    DocumentPDF doc;
    QVERIFY(doc.loadDocument(imagePage("source.pdf", "q 200 0 0 100 50 600 cm /Im0 Do Q"), QString()));
    QVERIFY(doc.saveDocument(target));
    DocumentPDF reread;
    QVERIFY(reread.loadDocument(target, QString()));
    QCOMPARE(scene(reread.getPageImageObject(0)).size(), 1);
    // The pattern also matches names with something added to the target's, hidden ones included,
    // so a temporary file left beside it would be found.
    QCOMPARE(QDir(m_dir.path()).entryList({"target.pdf*"}, QDir::Files | QDir::Hidden), QStringList{"target.pdf"});
}

void EngineTest::saveFailureKeepsOldFile_data()
{
    QTest::addColumn<int>("sizeLimit"); // -1: the folder is frozen, so the final rename fails
    // With a limit of 256 bytes the first part of the file can be written before the failure. With
    // 0, in the next row, not even the first byte can.
    QTest::newRow("fails part way") << 256;
    QTest::newRow("disk full") << 0;
    QTest::newRow("rename fails") << -1;
}

void EngineTest::saveFailureKeepsOldFile()
{
    QFETCH(int, sizeLimit);
    QTemporaryDir dir;
    const QString target = dir.filePath("target.pdf");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old content") == 11);
    old.close();
    DocumentPDF doc;
    // The source file is written and loaded before any limit is set, so the failure can hit the
    // save alone.
    QVERIFY(doc.loadDocument(imagePage("big.pdf", "q 200 0 0 100 50 600 cm /Im0 Do Q"), QString()));
    bool saved = false;
    if (sizeLimit < 0) {
        // The guard covers just the save. It ends with this block, before the checks run and
        // before the temporary folder has to be deleted.
        FrozenDirectory frozen(dir.path());
        if (!frozen.ok())
            QSKIP("this file system or user cannot freeze a folder");
        saved = doc.saveDocument(target);
    } else {
        // The result is kept and checked after this guard has ended, so the limit does not reach
        // the file reads below.
        FileSizeLimit limit{rlim_t(sizeLimit)};
        QVERIFY(limit.ok());
        saved = doc.saveDocument(target);
    }
    QVERIFY(!saved);
    QFile check(target);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("old content"));
    QCOMPARE(doc.saveInfo(), QString()); // nothing claims a save
}

void EngineTest::getFontEmbedsOnlyTheChosenFont()
{
    const QString fonts = QDir::homePath() + "/fonts";
    QDir().mkpath(fonts);
    // The prefixes place the wanted font between two others by name, so picking the first or the
    // last file in the folder would give the wrong one.
    QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", fonts + "/A-DejaVuSans-Bold.ttf");
    QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts + "/B-DejaVuSans.ttf");
    QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", fonts + "/C-DejaVuSansMono.ttf");
    const QString family = DocumentPDF::fontFileName(fonts + "/B-DejaVuSans.ttf");

    QVERIFY(DocumentPDF::isCharacterInFont(fonts + "/B-DejaVuSans.ttf", QString::fromUtf8("Привет"), false, false));
    // With an empty text just the style is asked about: the third argument wants a bold font,
    // which this file is not and the next one is.
    QVERIFY(!DocumentPDF::isCharacterInFont(fonts + "/B-DejaVuSans.ttf", QString(), true, false));
    QVERIFY(DocumentPDF::isCharacterInFont(fonts + "/A-DejaVuSans-Bold.ttf", QString(), true, false));
    // A Chinese character, for which this font has no glyph.
    QVERIFY(!DocumentPDF::isCharacterInFont(fonts + "/B-DejaVuSans.ttf", QString(QChar(0x4E2D)), false, false));

    // A file that cannot be read gives an empty array, the same as an empty file would.
    QCOMPARE(GetFileContents(QFile::encodeName(fonts + "/missing.ttf").constData()), QByteArray());
    QCOMPARE(GetFileContents(QFile::encodeName(fonts + "/B-DejaVuSans.ttf").constData()).size(),
             int(QFileInfo(fonts + "/B-DejaVuSans.ttf").size()));

    DocumentPDF doc;
    QVERIFY(doc.createDocument());
    QVERIFY(doc.loadFont(fonts + "/missing.ttf") < 0);
    // A negative number means no font. The family exists in its regular style only, so asking for
    // bold fails, and in the next line the missing character does the same.
    QVERIFY(doc.getFont(family, "Text", true, false) < 0);
    QVERIFY(doc.getFont(family, QString(QChar(0x4E2D)), false, false) < 0);
    const QJsonObject text{{"type", 65539}, {"text", "Text"}, {"font-family", family}, {"font-pointSizeF", 12},
                           {"MATRIX.a", 1}, {"MATRIX.d", 1}, {"MATRIX.e", 10}, {"MATRIX.f", 10}};
    QVERIFY(doc.setPageObject(0, QJsonDocument(QJsonObject{{"scenerectW", 100}, {"scenerectH", 100},
                                                           {"scene", QJsonArray{text}}}).toJson()));
    QVERIFY(doc.saveDocument(path("fonts.pdf")));
    QFile saved(path("fonts.pdf"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The count also takes in /FontFile2 and /FontFile3, as both start with the same name. Exactly
    // one font is embedded, although the folder holds at least three and two requests failed
    // before.
    QCOMPARE(saved.readAll().count("/FontFile"), 1);
    DocumentPDF reread;
    QVERIFY(reread.loadDocument(path("fonts.pdf"), QString()));
    // The embedded font must lead back to the same family name, so that a saved file can be edited
    // again with the same font.
    QCOMPARE(scene(reread.getPageObject(0))[0].toObject().value("font-family").toString(), family);
}

// No widgets are used here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
