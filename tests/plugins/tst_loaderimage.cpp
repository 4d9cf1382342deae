/*
 * Drives the built image loader plug-in through LoaderPages: pictures are written to a temporary
 * directory and loaded, then the page, the info table or the failure text is checked. One plug-in
 * instance, fetched in initTestCase, serves all the tests, so its pages, info and loading flag
 * carry over from one to the next. Qt Test runs the slots in the order declared and feeds each
 * test that has a _data slot one row at a time. The last test bypasses the plug-in and calls
 * picturelimits::gifCanvasSize directly.
 */
#include "picturelimits.h"
#include "realloader.h"
#include "support/giffixture.h"
#include "support/pngfixture.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A JPEG of a 40x20 picture, red left half and blue right half, whose EXIF orientation says
// "turn 90 degrees clockwise to show".
QByteArray jpegTurnedOnItsSide()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, y, Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    // The explicit 26 is needed because the data holds NUL bytes, at which a plain literal would
    // end. It adds up as 8 bytes of header, 2 of entry count, 12 for the one entry and 4 for the
    // offset of the next directory, zero for none.
    const QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08"  // big-endian TIFF header, IFD at 8
                          "\x00\x01"                      // one entry
                          "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"  // Orientation = 6
                          "\x00\x00\x00\x00",
                          26);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    // A JPEG segment's length is big-endian and counts its own two bytes but not the marker. Here
    // the payload is 6 + 26 = 32 bytes, so 34 is written, as 00 22.
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff)).append(payload);
    // The first two bytes are the start-of-image marker, which must stay in front; the EXIF
    // segment goes right behind it and the encoder's remaining output follows unchanged.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Builds one row exactly as the info table spells it, including the space between the cells, since
// the tests compare it as text.
QString row(const QString &label, const QString &value)
{
    return QString("<tr><td>%1</td> <td>%2</td></tr>").arg(label, value);
}

} // namespace

class TestLoaderImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsPicture_data();
    void loadsPicture();
    void infoTableOfPng();
    void jpegOrientationApplied();
    void failures_data();
    void failures();
    void countingCallStillReads();
    void gifCanvas_data();
    void gifCanvas();

private:
    // Owned by the plug-in machinery, so the test never deletes it; it outlives the QPluginLoader
    // in realLoader, whose destructor does not unload the library.
    LoaderPages *loader = nullptr;
    // Removed with its files when the test object goes. The tests share it, so a file name used
    // twice would meet the earlier file.
    QTemporaryDir dir;
};

void TestLoaderImage::initTestCase()
{
    loader = realLoader("loader-image");
    // A failure in initTestCase makes Qt Test skip the other tests, so they can use the pointer
    // unchecked.
    QVERIFY(loader);
    QCOMPARE(loader->getType(), int(ImagePage));
}

void TestLoaderImage::loadsPicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("colorspace");
    QTest::addColumn<int>("depth");
    QTest::newRow("png") << "a.png" << int(QImage::Format_RGB32) << QSize(30, 20) << "RGB32"
                         << "RGB Colorspace" << 32;
    QTest::newRow("grey png") << "g.png" << int(QImage::Format_Grayscale8) << QSize(30, 20)
                              << "Grayscale8" << "Grayscale Colorspace" << 8;
    QTest::newRow("palette png") << "p.png" << int(QImage::Format_Indexed8) << QSize(30, 20)
                                 << "Indexed8" << "Indexed Colorspace" << 8;
    // Four channels of 16 bits give the depth of 64; this format is expected under general labels
    // rather than its own name.
    QTest::newRow("16-bit png") << "w.png" << int(QImage::Format_RGBA64) << QSize(30, 20) << "Images"
                                << "Other Colorspaces" << 64;
    QTest::newRow("jpeg in capitals") << "IMG_0001.JPG" << int(QImage::Format_RGB32) << QSize(30, 20)
                                      << "RGB32" << "RGB Colorspace" << 32;
    QTest::newRow("bmp") << "b.bmp" << int(QImage::Format_RGB32) << QSize(30, 20) << "RGB32"
                         << "RGB Colorspace" << 32;
    // Format -1 marks the row whose file is written as text instead of being saved from a QImage.
    QTest::newRow("svg") << "s.svg" << -1 << QSize(40, 30) << "RGB32" << "RGB Colorspace" << 32;
}

void TestLoaderImage::loadsPicture()
{
    QFETCH(QString, fileName);
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(QString, typeText);
    QFETCH(QString, colorspace);
    QFETCH(int, depth);
    const QString path = dir.filePath(fileName);
    if (format < 0) {
        QVERIFY(writeBytes(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                                 "<rect width=\"40\" height=\"30\" fill=\"#808080\"/></svg>"));
    } else {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        // With no format name given, QImage picks the encoder from the file's suffix, so the row's
        // name decides both how the file is written and what the loader sees.
        QVERIFY(image.convertToFormat(QImage::Format(format)).save(path, nullptr, 100));
    }

    QCOMPARE(loader->loadFile(path, QSizeF()), 1);
    QCOMPARE(loader->getPages()->size(), 1);
    const QImage page = loader->getPages()->value(0).value<QImage>();
    QCOMPARE(page.size(), size);
    // Allows a drift of 2 levels from the grey of 128, since JPEG is lossy even at quality 100.
    QVERIFY(qAbs(page.pixelColor(size.width() / 2, size.height() / 2).green() - 128) <= 2);
    const QString info = loader->getInfo();
    QVERIFY2(info.contains(row("Тип:", typeText)), qPrintable(info));
    QVERIFY2(info.contains(row("Цветовое пространство:", colorspace)), qPrintable(info));
    QVERIFY2(info.contains(row("Глубина:", QString::number(depth))), qPrintable(info));
    loader->clearPages();
}

void TestLoaderImage::infoTableOfPng()
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(2835); // 72 dots per inch
    image.setDotsPerMeterY(2835);
    const QString path = dir.filePath("info.png");
    QVERIFY(image.save(path));

    QCOMPARE(loader->loadFile(path, QSizeF()), 1);
    // Compares the whole string, so the order of the rows is fixed too. The byte size is read from
    // the disk because it depends on the PNG encoder.
    QCOMPARE(loader->getInfo(),
             "<table>" + row("Тип:", "RGB32") + row("Размер:", QString::number(QFileInfo(path).size()))
                 + row("Геометрия:", "30x20") + row("Разрешение:", "2835x2835") + row("Глубина:", "32")
                 + row("Единицы:", "PixelsPerMeter") + row("Цветовое пространство:", "RGB Colorspace")
                 + "</table>");
}

void TestLoaderImage::jpegOrientationApplied()
{
    const QString path = dir.filePath("turned.jpg");
    QVERIFY(writeBytes(path, jpegTurnedOnItsSide()));
    QCOMPARE(loader->loadFile(path, QSizeF()), 1);
    const QImage page = loader->getPages()->value(0).value<QImage>();
    QCOMPARE(page.size(), QSize(20, 40));
    // A clockwise quarter turn takes the left half to the top, so red is expected in rows 0 to 19
    // and blue in rows 20 to 39. The limits leave room for JPEG loss.
    QVERIFY(page.pixelColor(10, 5).red() > 200 && page.pixelColor(10, 5).blue() < 50);
    QVERIFY(page.pixelColor(10, 35).blue() > 200 && page.pixelColor(10, 35).red() < 50);
}

void TestLoaderImage::failures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // null: not the loader's file, no info
    // An empty but non-null reason accepts any explanation after the path, as every string
    // contains the empty one; a null QString() demands that the info be empty.
    QTest::newRow("not a picture") << "broken.png" << QByteArray("no picture in here") << "";
    QTest::newRow("other suffix") << "scan.tif" << QByteArray("II*\0") << QString();
    QTest::newRow("missing file") << "missing.png" << QByteArray() << "";
    // Headers alone: decoded, either would take some 3.6 GB.
    const QString tooLarge = QString::fromUtf8("изображение слишком велико (30000 x 30000 пикселей)");
    QTest::newRow("PNG declaring 30000 x 30000") << "huge.png" << pngfixture::declaring(30000, 30000) << tooLarge;
    QTest::newRow("PPM declaring 30000 x 30000") << "huge.ppm" << QByteArray("P6\n30000 30000\n255\n") << tooLarge;
    // Qt reports the one-pixel image but would paint it on a canvas of the whole screen (1 GB).
    QTest::newRow("GIF of one pixel on a screen of 18000 x 14136")
        << "screen.gif" << giffixture::screen(18000, 14136)
        << QString::fromUtf8("изображение слишком велико (18000 x 14136 пикселей)");
    // Within the limits of other pictures, but Qt's GIF reader would spend seconds on its canvas.
    QTest::newRow("GIF of one pixel on a screen of 5000 x 4000")
        << "wide.gif" << giffixture::screen(5000, 4000) << QString::fromUtf8("изображение слишком велико (5000 x 4000 пикселей)");
    // 13 bytes are the 6-byte signature and the 7-byte screen descriptor, so the data ends before
    // any image.
    QTest::newRow("GIF without an image") << "empty.gif" << giffixture::screen(20, 10).left(13)
                                          << QString::fromUtf8("изображение повреждено (в нём не указан размер)");
    QTest::newRow("not GIF, named .gif") << "named.gif" << QByteArray::fromHex("000000000000ff2e2e2e2e2e222c0a22")
                                         << QString::fromUtf8("изображение повреждено (в нём не указан размер)");
}

void TestLoaderImage::failures()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString good = dir.filePath("good.bmp");
    // Loading a good picture first leaves a page behind, so the empty page list checked below
    // proves that the failed load dropped it.
    QImage(4, 4, QImage::Format_RGB32).save(good);
    QCOMPARE(loader->loadFile(good, QSizeF()), 1);
    const QString path = dir.filePath(fileName);
    // The row without content writes nothing, which is what makes its file missing; no other test
    // may create that name in the shared directory.
    if (!content.isEmpty())
        QVERIFY(writeBytes(path, content));

    QCOMPARE(loader->loadFile(path, QSizeF()), 0);
    QVERIFY(loader->getPages()->isEmpty());
    QVERIFY2(failureInfoIs(loader->getInfo(), path, reason), qPrintable(loader->getInfo()));
}

void TestLoaderImage::countingCallStillReads()
{
    const QString path = dir.filePath("count.png");
    QVERIFY(QImage(5, 6, QImage::Format_RGB32).save(path));
    loader->setLoading(false);
    const int count = loader->loadFile(path, QSizeF());
    // Switched back before the checks, because a failing QCOMPARE returns at once and would leave
    // the shared loader in counting mode for later tests.
    loader->setLoading(true);
    QCOMPARE(count, 1);
    QCOMPARE(loader->getPages()->value(0).value<QImage>().size(), QSize(5, 6));
    QVERIFY(!loader->getInfo().isEmpty());
}

void TestLoaderImage::gifCanvas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 0 x 0 is expected for GIF data that yields no size, and the invalid QSize(), -1 x -1, for
    // data that is empty or another format.
    QTest::addColumn<QSize>("canvas");
    QTest::newRow("the screen") << giffixture::screen(18000, 14136, 5, 5) << QSize(18000, 14136);
    // A zero screen width is replaced by the image's left offset plus its width, 40000 + 1 =
    // 40001, while the height of 10 still comes from the screen.
    QTest::newRow("no width: the image's right edge, past an extension")
        << giffixture::screen(0, 10, 40000, 0, true) << QSize(40001, 10);
    QTest::newRow("no height: the image's bottom edge") << giffixture::screen(8, 0, 0, 300) << QSize(8, 301);
    QTest::newRow("cut before the image") << giffixture::screen(20, 10).left(13) << QSize(0, 0);
    // Byte 20 is the low byte of the image's height: the descriptor starts at 13 with its
    // separator, followed by left, top and width at two bytes each.
    QTest::newRow("an image of no height") << giffixture::screen(20, 10).replace(20, 1, "\0", 1) << QSize(0, 0);
    QTest::newRow("PNG") << pngfixture::declaring(30000, 30000) << QSize();
    QTest::newRow("empty") << QByteArray() << QSize();
}

void TestLoaderImage::gifCanvas()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // Starting at 3 shows that the signature is found wherever the device stands. On the empty
    // buffer this seek fails and the position remains 0.
    buffer.seek(3);
    QTEST(picturelimits::gifCanvasSize(&buffer), "canvas");
    // The caller's position must be restored, so that a decoder can go on using the same device
    // after the size check.
    QCOMPARE(buffer.pos(), qint64(bytes.isEmpty() ? 0 : 3));
}

QTEST_MAIN(TestLoaderImage)
#include "tst_loaderimage.moc"
