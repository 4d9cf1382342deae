/*
 * Builds TIFF files in a temporary folder and checks what the loader-tiff plug-in makes of them:
 * images keyed from 0 in file order, an HTML info table, or a refusal with a reason. Good files
 * come from Magick++ and Ghostscript, while files that must be refused or cause a warning are
 * mostly put together byte by byte, so that a few bytes can declare huge pages. initTestCase has
 * to run first: it initialises Magick, fetches the loader the tests share and writes the
 * three-frame file that several of them copy or load.
 */
#include "realloader.h"
#include "support/tifffixture.h"

#include <Magick++.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

Magick::Image frame(int width, int height, const char *colour, double dpi,
                    MagickCore::ResolutionType units)
{
    Magick::Image image{Magick::Geometry(size_t(width), size_t(height)), Magick::Color(colour)};
    image.resolutionUnits(units);
    // Magick++ images share their data by reference count. This call makes the data this object's
    // own before the raw pointer below is used to change it.
    image.modifyImage();
    // Written straight into the fields, which are doubles, so that a resolution such as 72.5 keeps
    // its fraction.
    image.image()->x_resolution = dpi;
    image.image()->y_resolution = dpi;
    image.depth(8);
    return image;
}

// Three frames: red sRGB at 300 dpi, grey at 72.5 dpi, and one half transparent.
bool writeThreeFrames(const QString &path)
{
    std::vector<Magick::Image> frames;
    frames.push_back(frame(40, 30, "red", 300, MagickCore::PixelsPerInchResolution));
    frames.push_back(frame(20, 50, "gray50", 72.5, MagickCore::PixelsPerInchResolution));
    // Set on the element inside the vector, because push_back stored a copy.
    frames.back().type(MagickCore::GrayscaleType);
    Magick::Image clear = frame(10, 10, "blue", 118, MagickCore::PixelsPerCentimeterResolution);
    clear.matte(true);
    // Columns 0 to 4 become fully transparent and columns 5 to 9 stay blue. threeFramesInOrder
    // looks at one pixel in each half.
    for (size_t y = 0; y < 10; ++y)
        for (size_t x = 0; x < 5; ++x)
            clear.pixelColor(x, y, Magick::Color("rgba(0,0,255,0.0)"));
    frames.push_back(clear);
    // The first frame's format decides how the whole list is written, and the true below puts the
    // frames into one file.
    frames.front().magick("TIFF");
    Magick::writeImages(frames.begin(), frames.end(), path.toStdString(), true);
    return QFileInfo(path).size() > 0;
}

// A little-endian TIFF of frames directories, each declaring width x height bilevel
// pixels; no picture data. The directories alone are enough to refuse it.
QByteArray tiffDirectories(int frames, quint32 width, quint32 height)
{
    // The length is given because the text holds a zero byte. With the offset that follows, the
    // header takes 8 bytes, so the first directory starts at 8.
    QByteArray data("II*\0", 4);
    auto u16 = [&data](quint32 v) { data.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&u16](quint32 v) { u16(v & 0xffff); u16(v >> 16); };
    u32(8);
    for (int i = 0; i < frames; ++i) {
        u16(2);
        for (quint32 tag : {256u, 257u}) {
            u16(tag);
            u16(4); // LONG
            u32(1);
            u32(tag == 256 ? width : height);
        }
        // At this point data ends where the link itself goes, so the next directory starts 4 bytes
        // further on. For the first one that is 8 + 2 + 2 * 12 = 34, giving 38. A link of 0 ends
        // the chain.
        u32(i + 1 < frames ? quint32(data.size() + 4) : 0);
    }
    return data;
}

// A 2x2 grey TIFF written by hand, with a private tag the TIFF library warns about.
QByteArray tiffWithUnknownTag()
{
    QByteArray bytes("II\x2a\x00\x08\x00\x00\x00", 8);
    const auto put16 = [&](int v) { bytes.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    const auto put32 = [&](int v) { put16(v & 0xffff); put16(v >> 16); };
    // Each row is tag, field type and value, in rising tag order. The pixel data follows the
    // directory, so tag 273 holds 8 + 2 + 10 * 12 + 4 = 134; adding or removing an entry shifts it
    // by 12 and also changes the count written below.
    const int entries[][3] = {{256, 3, 2},  {257, 3, 2},   {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                              {273, 4, 134}, {277, 3, 1},  {278, 3, 2}, {279, 4, 4}, {65000, 3, 7}};
    put16(10);
    for (const auto &entry : entries) {
        put16(entry[0]);
        put16(entry[1]);
        put32(1);
        // Small values of the 16-bit type fit as well: in little-endian order the low half comes
        // first and the rest of the field is zero.
        put32(entry[2]);
    }
    put32(0);
    return bytes + QByteArray("\x00\xff\xff\x00", 4);
}

QString row(const QString &label, const QString &value)
{
    return QString("<tr><td>%1</td> <td>%2</td></tr>").arg(label, value);
}

// The markup is compared literally, including the bold tags that stay open. A frame gives eight
// rows joined by line breaks, with no break before the first or after the last.
QString frameRows(int number, qint64 fileSize, const QString &geometry, const QString &resolution,
                  int depth, const QString &units, const QString &colorspace)
{
    return QStringList{QString("<tr><td><b>Номер страницы:</td> <td><b><center>%1</td></tr>").arg(number),
                       row("Тип:", "TIFF"),
                       row("Размер:", QString::number(fileSize)),
                       row("Геометрия:", geometry),
                       row("Разрешение:", resolution),
                       row("Глубина:", QString::number(depth)),
                       row("Единицы:", units),
                       row("Цветовое пространство:", colorspace)}
        .join("\n");
}

} // namespace

class TestLoaderTiff : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void threeFramesInOrder();
    void countingCallLeavesPagesEmpty();
    void nameIsNotInterpreted();
    void warningKeepsFrames();
    void failures_data();
    void failures();
    void longBilevelScanWithinLimits();

private:
    LoaderPages *loader = nullptr;
    QTemporaryDir dir;
    QString threeFrames;
};

void TestLoaderTiff::initTestCase()
{
    Magick::InitializeMagick(nullptr);
    loader = realLoader("loader-tiff");
    QVERIFY(loader);
    QCOMPARE(loader->getType(), int(ImagePage));
    QCOMPARE(loader->getTypeFile(), QStringList({"tif", "tiff"}));
    QCOMPARE(loader->getFiltersFile(), QStringList{"TIFF файлы (*.tif *.tiff)"});
    QCOMPARE(loader->getName(), QString("Загрузить файл Tiff"));
    threeFrames = dir.filePath("three.tif");
    QVERIFY(writeThreeFrames(threeFrames));
}

void TestLoaderTiff::threeFramesInOrder()
{
    // Capitals in the suffix are accepted.
    const QString path = dir.filePath("SCAN.TIF");
    QVERIFY(QFile::copy(threeFrames, path));
    QCOMPARE(loader->loadFile(path, QSizeF()), 3);
    const QMap<int, QVariant> pages = *loader->getPages();
    QCOMPARE(pages.size(), 3);

    const QImage red = pages.value(0).value<QImage>();
    QCOMPARE(red.size(), QSize(40, 30));
    QCOMPARE(red.pixelColor(20, 15), QColor(255, 0, 0));
    const QImage grey = pages.value(1).value<QImage>();
    QCOMPARE(grey.size(), QSize(20, 50));
    // Half of 255 is 127.5, so rounding may give a neighbouring value. One step either way is
    // accepted.
    QVERIFY(qAbs(grey.pixelColor(10, 25).red() - 127) <= 1);
    const QImage clear = pages.value(2).value<QImage>();
    QCOMPARE(clear.size(), QSize(10, 10));
    QVERIFY(!clear.hasAlphaChannel());
    // The transparent half must come out white in an image without an alpha channel, so it is laid
    // over white and not just stripped of its alpha, which would leave it blue.
    QCOMPARE(clear.pixelColor(2, 5), QColor(Qt::white));
    QCOMPARE(clear.pixelColor(7, 5), QColor(0, 0, 255));

    const qint64 size = QFileInfo(path).size();
    // The size in each frame's rows is that of the whole file, so it is the same three times.
    // Resolutions stay in the frame's own unit: 118 per centimetre is not converted to inches.
    QCOMPARE(loader->getInfo(),
             "<table>" + frameRows(1, size, "40x30", "300x300", 8, "PixelsPerInch", "sRGB")
                 + frameRows(2, size, "20x50", "72.5x72.5", 8, "PixelsPerInch", "GRAY")
                 + frameRows(3, size, "10x10", "118x118", 8, "PixelsPerCentimeter", "sRGB") + "</table>");
    loader->clearPages();
}

void TestLoaderTiff::countingCallLeavesPagesEmpty()
{
    loader->setLoading(false);
    const int count = loader->loadFile(threeFrames, QSizeF());
    // Restored before the checks, because a failing one returns at once and later tests use the
    // same loader.
    loader->setLoading(true);
    QCOMPARE(count, 3);
    QVERIFY(loader->getPages()->isEmpty());
    QVERIFY(loader->getInfo().isEmpty());
}

void TestLoaderTiff::nameIsNotInterpreted()
{
    // Given as a name to the image library, "[2]" would pick one frame.
    const QString path = dir.filePath("pages[2].tif");
    QVERIFY(QFile::copy(threeFrames, path));
    QCOMPARE(loader->loadFile(path, QSizeF()), 3);
    // Frames count from 0 in such a name, so a picked frame would be the 10 x 10 one and the count
    // would be 1.
    QCOMPARE(loader->getPages()->value(0).value<QImage>().size(), QSize(40, 30));
    loader->clearPages();
}

void TestLoaderTiff::warningKeepsFrames()
{
    const QString path = dir.filePath("private-tag.tif");
    QVERIFY(writeBytes(path, tiffWithUnknownTag()));
    // Besides silencing the message, this makes the test fail if it does not appear, so the
    // warning has to be passed on at debug level.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Warning: .*65000"));
    QCOMPARE(loader->loadFile(path, QSizeF()), 1);
    const QImage page = loader->getPages()->value(0).value<QImage>();
    QCOMPARE(page.size(), QSize(2, 2));
    QCOMPARE(page.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(page.pixelColor(1, 0), QColor(Qt::white));
    loader->clearPages();
}

void TestLoaderTiff::failures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // null: not the loader's file, no info
    const QString notTiff = QString::fromUtf8("это не файл TIFF или он повреждён");
    QTest::newRow("not a TIFF") << "text.tif" << QByteArray("no picture in here") << notTiff;
    QTest::newRow("PNG named as TIFF") << "picture.tiff" << QByteArray("\x89PNG\r\n\x1a\n", 8) << notTiff;
    QTest::newRow("missing file") << "missing.tif" << QByteArray() << "";
    QTest::newRow("directory") << "folder.tif" << QByteArray() << "";
    QTest::newRow("other suffix") << "copy.png" << QByteArray() << QString();
    QTest::newRow("page of 100000 x 100000") << "huge.tif" << tiffDirectories(1, 100000, 100000)
                                             << QString::fromUtf8("страница 1 слишком велика (100000 x 100000 пикселей)");
    // The pixels alone need little: 10 x 10 at one bit is 20 bytes a page, 2 MB in all. Passing
    // 768 MB takes more than 8053 bytes a page, so the estimate has to charge for more than
    // pixels.
    QTest::newRow("100000 small pages") << "many.tif" << tiffDirectories(100000, 10, 10)
                                        << QString::fromUtf8("его страницы заняли бы больше 768 МБ памяти");
    // Even at one bit a pixel a page takes 10,000,000 bytes, so 250 of them need 2.5 GB. The
    // reason names the sum and not a single page.
    QTest::newRow("pages adding up beyond memory") << "sum.tif" << tiffDirectories(250, 10000, 8000)
                                                   << QString::fromUtf8("его страницы заняли бы больше 768 МБ памяти");
    // Sixteen bytes of data could not make such a page even at the coding's greatest ratio.
    const QString cut = QString::fromUtf8("страница 1 обрезана: файл слишком мал для её 4000 x 3000 пикселей");
    // At one bit a pixel the page would need 1,500,000 bytes, while Deflate, which expands at most
    // about 1032 times, makes some 16,500 out of 16.
    for (const auto &coding : {std::make_pair("not coded", 1), std::make_pair("LZW", 5), std::make_pair("Deflate", 8)})
        QTest::newRow(qPrintable(QString("page of 4000 x 3000 in 16 bytes, %1").arg(coding.first)))
            << "cut.tif" << tifffixture::sharedStrip(1, 4000, 3000, QByteArray(16, '\0'), coding.second) << cut;
}

void TestLoaderTiff::failures()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QDir().mkpath(dir.filePath("folder.tif"));
    // Copying fails when the target exists, which happens from the second row on. The result is
    // ignored because the first copy is still there and is a good TIFF under a foreign suffix.
    QFile::copy(threeFrames, dir.filePath("copy.png"));
    // The good load fills pages and info, so the checks below also show that a failed load drops
    // them.
    QCOMPARE(loader->loadFile(threeFrames, QSizeF()), 3);
    const QString path = dir.filePath(fileName);
    // Rows without content write nothing: the missing file stays missing, and the folder and the
    // copy stay as they were made above.
    if (!content.isEmpty())
        QVERIFY(writeBytes(path, content));

    QCOMPARE(loader->loadFile(path, QSizeF()), 0);
    QVERIFY(loader->getPages()->isEmpty());
    QVERIFY2(failureInfoIs(loader->getInfo(), path, reason), qPrintable(loader->getInfo()));
}

void TestLoaderTiff::longBilevelScanWithinLimits()
{
    // 30 A4 pages at 300 dpi: decoded all at once they exceed Debian's ImageMagick policy.
    const QString path = dir.filePath("scan.tif");
    QProcess gs;
    gs.start("gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=tiffg4", "-r300", "-g2480x3508",
                    "-sOutputFile=" + path, "-c",
                    "1 1 30 { /Helvetica findfont 200 scalefont setfont 200 1200 moveto 3 string cvs show "
                    "showpage } for"});
    QVERIFY(gs.waitForFinished(60000));
    QCOMPARE(gs.exitCode(), 0);

    QCOMPARE(loader->loadFile(path, QSizeF()), 30);
    const QMap<int, QVariant> pages = *loader->getPages();
    // The map was copied first, so its images have to stay usable after the loader lets go of its
    // own.
    loader->clearPages();
    QCOMPARE(pages.size(), 30);
    for (const QVariant &value : pages) {
        const QImage page = value.value<QImage>();
        QCOMPARE(page.size(), QSize(2480, 3508));
        // One bit a pixel keeps a page near 1.1 MB. At 32 bits it would be 2480 * 3508 * 4 =
        // 34,799,360 bytes, and thirty of them would go past 768 MB.
        QCOMPARE(page.depth(), 1);
        QCOMPARE(page.pixelColor(5, 5), QColor(Qt::white));
    }
    // Read after clearPages on purpose or not, the info must still describe the thirty frames:
    // clearing drops the pages only.
    const QString info = loader->getInfo();
    QCOMPARE(info.count("<tr>"), 30 * 8);
    QVERIFY(info.contains(row("Цветовое пространство:", "GRAY")));
    QVERIFY(info.contains("<center>30</td>"));
}

QTEST_MAIN(TestLoaderTiff)
#include "tst_loadertiff.moc"
