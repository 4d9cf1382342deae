// A page looks the same after it was stored and shown again, and after the own document file
// was written and opened again, in this session or the next: turned pictures, the page's
// size without a background, and the PDF's own fonts.
#include "documenttestutil.h"

#include "view/scene.h"
#include "loaderpages.h"
#include "scene/exportedfonts.h"
#include "scene/graphicsscene.h"
#include "scene/itemjson.h"
#include "scene/pixmapitem.h"
#include "scene/structurecommands.h"
#include "scene/textitem.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTextStream>
#include <QTest>
#include <QtMath>

#include <memory>

namespace {

// A 4 x 2 picture of six colours, so that any turn or mirror of it shows.
QByteArray pictureBytes()
{
    // Row by row, three bytes a pixel: 4 x 2 x 3 = 24 bytes. That length has to agree with the
    // Width, Height, colour space and 8 bits that turnedPicturePdf declares.
    const QList<QRgb> colours{0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff, 0xff00ff, 0x000000, 0x808080};
    QByteArray rgb;
    for (QRgb c : colours)
        rgb += char(qRed(c)), rgb += char(qGreen(c)), rgb += char(qBlue(c));
    return rgb;
}

// A 300 x 200 page with the picture drawn 120 x 60 and turned by angle about (150, 100).
QByteArray turnedPicturePdf(int angle, int pageRotate)
{
    const double t = qDegreesToRadians(double(angle));
    // PDF draws an image into the unit square, so (a, b) is its turned 120 wide side and (c, d)
    // its turned 60 high side.
    const double a = 120 * std::cos(t), b = 120 * std::sin(t), c = -60 * std::sin(t), d = 60 * std::cos(t);
    // The square's middle lands on (e + (a + c) / 2, f + (b + d) / 2), so this shift puts it at
    // (150, 100). For 90 degrees: a = 0, b = 120, c = -60, d = 0, which gives e = 180 and f = 40.
    const double e = 150 - (a + c) / 2, f = 100 - (b + d) / 2;
    QByteArray cm;
    // Fixed notation is needed because PDF numbers have no exponent form, and the cosine of 90
    // degrees comes out as a tiny value rather than zero.
    for (double v : {a, b, c, d, e, f})
        cm += QByteArray::number(v, 'f', 4) + ' ';
    fixtures::PdfBuilder builder;
    // Added before the page is filled in, since the page's resources need the object number. The
    // same builder must then go to document(), or the reference would point nowhere.
    const int image = builder.addStream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB "
                                        "/BitsPerComponent 8",
                                        pictureBytes());
    fixtures::PdfBuilder::Page page;
    page.mediaBox = "0 0 300 200";
    page.rotate = pageRotate;
    page.content = "q " + cm + "cm /Im1 Do Q";
    page.extraResources = "/XObject << /Im1 " + fixtures::PdfBuilder::ref(image) + " >>";
    return fixtures::PdfBuilder::document({page}, QByteArray(), QByteArray(), &builder);
}

GraphicsScene *showFirst(Scene &view)
{
    view.loadScene(view.document()->pages().order().value(0));
    return view.getGraphicsScene();
}

QImage grab(GraphicsScene *page, const QRectF &area)
{
    // One pixel for each scene unit. A new QImage holds undefined bytes, so without the white fill
    // two grabs of the same page could differ wherever nothing is painted.
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page->render(&painter, QRectF(image.rect()), area);
    return image;
}

// Pixels whose colour differs by more than anti-aliasing would.
int differingPixels(const QImage &a, const QImage &b)
{
    // Walks the size of a, so b must be at least as large; callers ensure this by grabbing the
    // same area twice. One channel is enough to count a pixel: 255 against 215 still passes, 255
    // against 214 does not.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 40 || qAbs(qGreen(p) - qGreen(q)) > 40 || qAbs(qBlue(p) - qBlue(q)) > 40)
                ++count;
        }
    }
    return count;
}

TextItem *firstText(GraphicsScene *page)
{
    // items() lists the topmost item first, so with several texts this finds the upper one, not
    // the oldest. The type check is what makes the cast valid.
    for (QGraphicsItem *item : page->items())
        if (item->type() == TextItem::Type)
            return static_cast<TextItem *>(item);
    return nullptr;
}

// A face no font configuration knows: DejaVu Serif with its family renamed.
QByteArray renamedSerif()
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray font = file.readAll();
    // The name in two-byte characters; the length 12 is explicit because the literal contains zero
    // bytes. Old and new names are equally long, here and in the single-byte form below, so the
    // offsets inside the font file stay valid.
    font.replace(QByteArray("\0D\0e\0j\0a\0V\0u", 12), QByteArray("\0Q\0z\0v\0x\0w\0y", 12));
    font.replace("DejaVu", "Qzvxwy");
    return font;
}

const char *const kChildFile = "STOREDLOOK_OPEN";

// The fresh session: opens the own file and tells the face its first word is drawn in.
int reopenInFreshSession(const QString &own)
{
    QTemporaryDir dir;
    // A page cache of its own, so no page stored by the parent process can help. Each failing step
    // has its own exit code, which the parent's comparison with 0 then shows.
    if (!doctest::openPageCache(dir.filePath("cache.sqlite")))
        return 2;
    registerPageMetaTypes();
    Scene view;
    if (!view.openFile(own))
        return 3;
    view.loadScene(view.document()->pages().order().value(0));
    TextItem *word = view.getGraphicsScene() ? firstText(view.getGraphicsScene()) : nullptr;
    if (!word)
        return 4;
    // QFontInfo names the face really used, not the one asked for, so a substituted font would
    // show up here. The parent compares the whole output, so nothing else may be printed to
    // stdout.
    QTextStream(stdout) << QFontInfo(word->font()).family() << Qt::endl;
    return 0;
}

int pictureItems(GraphicsScene *page)
{
    int count = 0;
    for (QGraphicsItem *item : page->items())
        count += item->type() == PixmapItem::Type;
    return count;
}

} // namespace

class TestStoredLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keepsItsLook_data();
    void keepsItsLook();
    void clearedPageKeepsItsSize();
    void exportedFaceInAFreshSession();

private:
    // Shared by all test functions for the page cache, PDFs and own files. File names therefore
    // carry the angle and page rotation, to keep the data rows apart.
    QTemporaryDir dir;
};

void TestStoredLook::initTestCase()
{
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    registerPageMetaTypes();
}

void TestStoredLook::keepsItsLook_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("pageRotate");
    QTest::newRow("upright") << 0 << 0;
    QTest::newRow("picture turned 30") << 30 << 0;
    QTest::newRow("picture turned 90") << 90 << 0;
    QTest::newRow("picture turned 180") << 180 << 0;
    QTest::newRow("picture turned 270") << 270 << 0;
    QTest::newRow("page /Rotate 90") << 0 << 90;
    QTest::newRow("page /Rotate 180") << 0 << 180;
    QTest::newRow("page /Rotate 270") << 0 << 270;
}

void TestStoredLook::keepsItsLook()
{
    QFETCH(int, angle);
    QFETCH(int, pageRotate);
    const QString pdf = fixtures::write(dir.filePath(QStringLiteral("turned%1_%2.pdf").arg(angle).arg(pageRotate)),
                                        turnedPicturePdf(angle, pageRotate));
    QVERIFY(!pdf.isEmpty());

    Scene view;
    QVERIFY(view.openPdfFile(pdf));
    GraphicsScene *page = showFirst(view);
    QVERIFY(page);
    // Without this check, two pages that both lack the picture would compare as equal.
    QCOMPARE(pictureItems(page), 1);
    // Measured once and reused for every later grab, so a page that shifts or changes its size is
    // not hidden by a new area.
    const QRectF area = page->sceneRect();
    const QImage shown = grab(page, area);

    // Each cycle is compared with the first showing, not the previous one, so small changes that
    // add up are caught.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        const qint64 key = view.currentPageKey();
        view.clearScene(key);
        view.loadScene(key);
        // Fetched again because the pointer from before clearScene must not be relied on.
        page = view.getGraphicsScene();
        QVERIFY2(differingPixels(shown, grab(page, area)) == 0, qPrintable(QStringLiteral("cycle %1").arg(cycle)));
    }

    const QString own = dir.filePath(QStringLiteral("turned%1_%2.orvane").arg(angle).arg(pageRotate));
    QVERIFY(view.saveJsonFile(own));
    Scene reopened;
    QVERIFY(reopened.openFile(own));
    page = showFirst(reopened);
    QVERIFY(page);
    QCOMPARE(differingPixels(shown, grab(page, area)), 0);
}

void TestStoredLook::clearedPageKeepsItsSize()
{
    const QString pdf = fixtures::write(dir.filePath("small.pdf"), turnedPicturePdf(0, 0));
    Scene view;
    QVERIFY(view.openPdfFile(pdf));
    GraphicsScene *page = showFirst(view);
    const QSize size = page->sceneRect().size().toSize();
    QVERIFY(size.isValid() && size != QSize(592, 842));
    page->clearItems(true); // the tool bar's clear button: the background goes too

    const QString own = dir.filePath("cleared.orvane");
    QVERIFY(view.saveJsonFile(own));
    Scene reopened;
    QVERIFY(reopened.openFile(own));
    QCOMPARE(showFirst(reopened)->sceneRect().size().toSize(), size);
}

void TestStoredLook::exportedFaceInAFreshSession()
{
    // As the reader leaves it: the font in the fonts directory, registered in this session.
    const QByteArray font = renamedSerif();
    QVERIFY(!font.isEmpty());
    QVERIFY(QDir().mkpath(exportedfonts::directory()));
    const QString fontFile = fixtures::write(exportedfonts::directory() + "/12_ABCDEF+QzvxwySerif.ttf", font);
    QVERIFY(!fontFile.isEmpty());
    const int id = QFontDatabase::addApplicationFont(fontFile);
    // A failed registration gives an empty list and so an empty name, which fails here. This also
    // proves that the renaming took effect.
    QCOMPARE(QFontDatabase::applicationFontFamilies(id).value(0), QStringLiteral("Qzvxwy Serif"));

    Scene view;
    view.addPage(1);
    view.loadScene(1);
    GraphicsScene *page = view.getGraphicsScene();
    std::unique_ptr<QGraphicsItem> word(itemFromJson(QJsonDocument::fromJson(
        R"({"type":65539,"text":"Fresh","font":"x","font-family":"Qzvxwy Serif","font-pointSizeF":20})").object()));
    page->pushCommand(new AddCommand("Item", word.get(), page, QPointF(40, 40)));
    // Confirms that the face resolves in this process first, so a different name from the child is
    // down to the fresh session.
    QCOMPARE(QFontInfo(firstText(page)->font()).family(), QStringLiteral("Qzvxwy Serif"));
    const QString own = dir.filePath("fonts.orvane");
    QVERIFY(view.saveJsonFile(own));

    QProcess session;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildFile, own);
    session.setProcessEnvironment(env);
    // Starts this same program; the variable set above makes main take the reopening branch. Fonts
    // added with addApplicationFont belong to one process, so the child does not inherit the
    // registration.
    session.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(session.waitForFinished(60000));
    QCOMPARE(session.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(session.readAllStandardOutput()).trimmed(), QStringLiteral("Qzvxwy Serif"));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fixes the conversion from points to pixels whatever the screen: 20 points become 20 x 96 /
    // 72, about 26.7 pixels.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Checked before any test runs, otherwise the child would run the tests and start a child of
    // its own.
    if (qEnvironmentVariableIsSet(kChildFile))
        return reopenInFreshSession(qEnvironmentVariable(kChildFile));
    TestStoredLook test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_storedlook.moc"
