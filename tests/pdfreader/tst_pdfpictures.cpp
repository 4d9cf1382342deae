// Pictures of a PDF page and the search for a picture inside another.
#include "pdfreader/cxpdfparser.h"
#include "pdfreader/findsubimage.h"
#include "pdfreader/xpdfparser.h"
#include "pdffixtures.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using fixtures::PdfBuilder;

namespace {

// The fixed seed makes the pixels repeatable: the same size and seed give the same picture. Random
// colours keep a part from matching elsewhere by chance, and the alpha byte is always ff, so the
// pictures are opaque.
QImage noise(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// Returns a copy of the image with the part painted at the given point; the original is left
// alone. Source mode overwrites pixels instead of blending them, so the part arrives exactly as it
// is.
QImage planted(const QImage &image, const QImage &part, QPoint at)
{
    QImage out = image;
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(at, part);
    return out;
}

} // namespace

// Covers two reader calls, getPageImages() for the pictures in their own pixel size and
// getImageObject() for a JSON scene with their place on the page, and the findSubImage() search.
class TestPdfPictures : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The page has text and a filled blue rectangle. The rectangle is vector drawing, so it must
    // not count as a picture.
    void pageWithoutPictures()
    {
        PdfBuilder::Page page;
        page.content = "BT /F1 12 Tf 72 700 Td (only words) Tj ET 0 0 1 rg 10 10 50 50 re f";
        const QString file = fixtures::write(path("none.pdf"), PdfBuilder::document({page}));
        XpdfParser facade(file, QString(), QString());
        QVERIFY(facade.getPageImages(1).isEmpty());
        CXpdfParser reader(file, QString(), QString());
        QVERIFY(reader.getImageObject(1).isEmpty()); // not the words alone
    }

    void pageWithTwoPictures()
    {
        // Raw samples for 4 x 2 red pixels, 24 bytes in all. The explicit length 3 is needed
        // because the literal contains zero bytes and would otherwise end after ff.
        QByteArray rgb;
        for (int i = 0; i < 4 * 2; ++i)
            rgb += QByteArray("\xff\x00\x00", 3);
        // JPEG is lossy, so the blue of this picture is later checked as above 200 and not as
        // exactly 255.
        QImage jpegSource(40, 20, QImage::Format_RGB32);
        jpegSource.fill(Qt::blue);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(jpegSource.save(&buffer, "JPG"));

        PdfBuilder b;
        const int raw = b.addStream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB "
                                    "/BitsPerComponent 8", rgb);
        const int dct = b.addStream("/Type /XObject /Subtype /Image /Width 40 /Height 20 /ColorSpace /DeviceRGB "
                                    "/BitsPerComponent 8 /Filter /DCTDecode", jpeg);
        PdfBuilder::Page page;
        // An image fills a unit square that cm scales and moves: Im1 becomes 100 x 50 points with
        // its lower left corner at (72, 600), and Im2 200 x 100 at (300, 100).
        page.content = "BT /F1 12 Tf 72 750 Td (caption) Tj ET "
                       "q 100 0 0 50 72 600 cm /Im1 Do Q q 200 0 0 100 300 100 cm /Im2 Do Q";
        page.extraResources = "/XObject << /Im1 " + PdfBuilder::ref(raw) + " /Im2 " + PdfBuilder::ref(dct) + " >>";
        const QString file = fixtures::write(path("two.pdf"), PdfBuilder::document({page}, QByteArray(), QByteArray(), &b));

        XpdfParser facade(file, QString(), QString());
        // The pictures come in drawing order and keep their stored sizes, whatever size they have
        // on the page.
        const QList<QImage> images = facade.getPageImages(1);
        QCOMPARE(images.size(), 2);
        QCOMPARE(images.at(0).size(), QSize(4, 2));
        QCOMPARE(images.at(0).pixel(1, 1), qRgb(255, 0, 0));
        QCOMPARE(images.at(1).size(), QSize(40, 20));
        QVERIFY(qBlue(images.at(1).pixel(20, 10)) > 200);
        // Pages count from 1, so in this one-page file both 2 and 0 are out of range and give an
        // empty list.
        QVERIFY(facade.getPageImages(2).isEmpty());
        QVERIFY(facade.getPageImages(0).isEmpty());

        CXpdfParser reader(file, QString(), QString());
        // Unlike on the page without pictures, the text is part of the scene here: the caption
        // comes first, then the two pictures.
        const QJsonArray items = QJsonDocument::fromJson(reader.getImageObject(1)).object().value("scene").toArray();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toObject().value("text").toString(), QString("caption"));
        const QJsonObject first = items.at(1).toObject();
        QCOMPARE(first.value("type").toInt(), 65537);
        QCOMPARE(first.value("z").toInt(), 100);
        QCOMPARE(first.value("background").toBool(), false);
        QCOMPARE(first.value("pos.x").toDouble(), 72.0);
        // PDF measures y upwards from the bottom and the scene downwards from the top. The upper
        // edge of Im1 is at 600 + 50 = 650, so its y is 792 - 650 = 142.
        QCOMPARE(first.value("pos.y").toDouble(), 792.0 - 650);
        const QImage placed = QImage::fromData(QByteArray::fromBase64(first.value("pixmap").toString().toLatin1()), "PNG");
        QCOMPARE(placed.size(), QSize(100, 50)); // its size on the page in points
        const QJsonObject second = items.at(2).toObject();
        QCOMPARE(second.value("pos.x").toDouble(), 300.0);
        QCOMPARE(second.value("pos.y").toDouble(), 792.0 - 200);
    }

    void absurdPictureSizesAreSkipped()
    {
        // Sizes a damaged file declares: nothing is allocated for them, and nothing crashes.
        PdfBuilder b;
        // The declared size would need 100000 x 100000 x 3 = 30 billion bytes, while the stream
        // holds 30.
        const int huge = b.addStream("/Type /XObject /Subtype /Image /Width 100000 /Height 100000 "
                                     "/ColorSpace /DeviceRGB /BitsPerComponent 8", QByteArray(30, 'x'));
        // At one bit per pixel the mask would still need 5 billion bytes, more than a 32-bit size
        // can hold.
        const int mask = b.addStream("/Type /XObject /Subtype /Image /Width 200000 /Height 200000 "
                                     "/ImageMask true", QByteArray(30, 'x'));
        PdfBuilder::Page page;
        page.content = "q 100 0 0 50 72 600 cm /Im1 Do Q q 100 0 0 50 72 400 cm /Im2 Do Q";
        page.extraResources = "/XObject << /Im1 " + PdfBuilder::ref(huge) + " /Im2 " + PdfBuilder::ref(mask) + " >>";
        const QString file = fixtures::write(path("absurd.pdf"), PdfBuilder::document({page}, QByteArray(), QByteArray(), &b));
        XpdfParser facade(file, QString(), QString());
        QVERIFY(facade.getPageImages(1).isEmpty());
        CXpdfParser reader(file, QString(), QString());
        QVERIFY(reader.getImageObject(1).isEmpty());
    }

    // Each row gives the size of the planted copy relative to the 30 x 20 part and the place of
    // its top left corner in a 400 x 300 image. At the far corner the copy starts at (370, 280)
    // and ends on the image's last pixel.
    void findSubImageFinds_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("scale 1") << 1.0 << QPoint(37, 21);
        QTest::newRow("scale 0.5") << 0.5 << QPoint(120, 90);
        QTest::newRow("scale 1.5") << 1.5 << QPoint(8, 150);
        QTest::newRow("across a tile border") << 1.0 << QPoint(95, 70);
        QTest::newRow("across four tiles") << 1.0 << QPoint(190, 140);
        QTest::newRow("at the far corner") << 1.0 << QPoint(400 - 30, 300 - 20);
    }
    void findSubImageFinds()
    {
        QFETCH(double, scale);
        QFETCH(QPoint, at);
        const QImage part = noise(30, 20, 7);
        // The image receives the resized copy, but the search is given the original part and has
        // to work out the scale itself. At 1.5 it must find a 45 x 30 copy.
        const QImage scaledPart = scale == 1.0
            ? part
            : part.scaled(int(30 * scale), int(20 * scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage image = planted(noise(400, 300, 3), scaledPart, at);
        double found = 0;
        const qint64 place = findSubImage(image, part, found);
        QCOMPARE(found, scale);
        // Both coordinates are packed into one number, x in the low 32 bits and y in the high
        // ones: (37, 21) is 21 * 2^32 + 37.
        QCOMPARE(int(place & 0xffffffff), at.x());
        QCOMPARE(int(place >> 32), at.y());
    }

    void findSubImageNotFound_data()
    {
        QTest::addColumn<QImage>("part");
        QTest::newRow("absent") << noise(30, 20, 99);
        // Even at scale 0.5 this part measures 450 x 350 and does not fit into 400 x 300.
        QTest::newRow("larger than twice the image") << noise(900, 700, 7);
    }
    void findSubImageNotFound()
    {
        QFETCH(QImage, part);
        // Starting from 0 shows that a failed search itself sets the scale to -1, besides
        // returning -1.
        double scale = 0;
        QCOMPARE(findSubImage(noise(400, 300, 3), part, scale), qint64(-1));
        QCOMPARE(scale, -1.0);
    }
};

QTEST_MAIN(TestPdfPictures)
#include "tst_pdfpictures.moc"
