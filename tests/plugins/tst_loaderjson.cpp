/*
 * Writes small JSON documents into a temporary folder, loads them through the loader-json plug-in
 * and compares the page count, page sizes, kept page text and HTML info with the expected ones.
 * Input is built from the inside out: a Base64 PNG goes into a background item, items go into a
 * page's scene, and pages go as text into the doc array. initTestCase fetches the one loader that
 * the other tests share, so its pages, info and loading switch carry over between tests. The
 * failure test relies on that by loading a good document first.
 */
#include "realloader.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

typedef QList<QSizeF> Sizes;

namespace {

QString pngBase64(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before saving. The tests depend only on
    // its width and height.
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QJsonObject background(const QString &pixmap)
{
    return QJsonObject{{"type", 65541}, {"id", 1}, {"pixmap", pixmap}};
}

QByteArray page(const QJsonArray &scene, const QSizeF &written = QSizeF())
{
    QJsonObject object{{"scene", scene}};
    if (!written.isNull()) {
        object.insert("scenerectW", written.width());
        object.insert("scenerectH", written.height());
    }
    return QJsonDocument(object).toJson();
}

// A page given as a QString is JSON text inside a JSON string: its quotes and line breaks are
// escaped here, and the loader has to undo that to hand back the same bytes.
QByteArray document(const QJsonArray &doc)
{
    return QJsonDocument(QJsonObject{{"doc", doc}}).toJson();
}

// The info is compared as one whole string, so the spaces between cells and the order of the rows
// matter too.
QString infoTable(int count)
{
    return QString("<table><tr><td>Формат:</td> <td>Файл конфигурации</td></tr>"
                   "<tr><td>Количество страниц:</td> <td>%1</td></tr></table>")
        .arg(count);
}

} // namespace

class TestLoaderJson : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsPages_data();
    void loadsPages();
    void failures_data();
    void failures();
    void countingCallReadsNoPage();

private:
    LoaderPages *loader = nullptr;
    QTemporaryDir dir;
};

void TestLoaderJson::initTestCase()
{
    registerPageMetaTypes();
    loader = realLoader("loader-json");
    QVERIFY(loader);
    QCOMPARE(loader->getType(), int(JsonPage));
    QCOMPARE(loader->getTypeFile(), QStringList{"orvane"});
}

void TestLoaderJson::loadsPages_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Sizes>("sizes");
    QTest::addColumn<QList<QByteArray>>("pageJson");

    const QByteArray plain = page({QJsonObject{{"type", 65539}, {"text", "hi"}}});
    // Both pictures are valid and differ in size, so the expected 300 x 200 can come only from the
    // second one.
    const QByteArray two = page({background(pngBase64(100, 50)), background(pngBase64(300, 200))});
    const QByteArray badAfterGood = page({background(pngBase64(100, 50)), background("!!not base64!!")});
    const QByteArray notAPicture = page({background(QString::fromLatin1(QByteArray("no picture").toBase64()))});
    // A header that claims 30000 by 30000 pixels: more than any QImage holds.
    const QByteArray absurd = page({background(QString::fromLatin1(QByteArray("P6\n30000 30000\n255\n").toBase64()))});
    // The item carries a good 10 x 10 picture, so getting the default size shows that the null
    // type alone rules it out.
    const QByteArray typeAsNull = page({QJsonObject{{"type", QJsonValue()}, {"pixmap", pngBase64(10, 10)}}});
    const QByteArray noPixmap = page({QJsonObject{{"type", 65541}}});
    // The size expected wherever a page gives neither a usable background picture nor a usable
    // written size.
    const QSizeF a4(592, 842);

    QTest::newRow("no background") << "doc.orvane" << document({QString(plain)}) << Sizes{a4}
                                   << QList<QByteArray>{plain};
    QTest::newRow("two backgrounds, last decides; next page starts over")
        << "doc.orvane" << document({QString(two), QString(plain)}) << Sizes{QSizeF(300, 200), a4}
        << QList<QByteArray>{two, plain};
    QString wrapped = pngBase64(70, 40);
    // The step is 65, not 64, because each inserted line break moves the rest by one: breaks land
    // at 64, 129, 194, which leaves lines of 64 characters.
    for (int i = 64; i < wrapped.size(); i += 65)
        wrapped.insert(i, '\n');
    const QByteArray lines = page({background(wrapped)});
    QTest::newRow("Base64 broken into lines") << "doc.orvane" << document({QString(lines)}) << Sizes{QSizeF(70, 40)}
                                               << QList<QByteArray>{lines};
    QTest::newRow("bad picture keeps earlier size")
        << "doc.orvane" << document({QString(badAfterGood)}) << Sizes{QSizeF(100, 50)}
        << QList<QByteArray>{badAfterGood};
    QTest::newRow("bytes that are no picture keep default")
        << "doc.orvane" << document({QString(notAPicture)}) << Sizes{a4} << QList<QByteArray>{notAPicture};
    QTest::newRow("absurd declared size keeps default")
        << "doc.orvane" << document({QString(absurd)}) << Sizes{a4} << QList<QByteArray>{absurd};
    QTest::newRow("null type and missing pixmap are not backgrounds")
        << "doc.orvane" << document({QString(typeAsNull), QString(noPixmap)}) << Sizes{a4, a4}
        << QList<QByteArray>{typeAsNull, noPixmap};
    // A page cleared of its background writes an empty one, and its size only as the scene's.
    const QByteArray cleared = page({QJsonObject{{"type", 65541}, {"pixmap", QJsonValue()}}}, QSizeF(300, 400.5));
    const QByteArray pictureWins = page({background(pngBase64(100, 50))}, QSizeF(10, 10));
    // One bad side is enough to drop the pair: the height of 100 is usable here and in the next
    // page. The third page has positive sides that are too large.
    const QByteArray unusable = page({}, QSizeF(0, 100));
    const QByteArray negative = page({}, QSizeF(-5, 100));
    const QByteArray huge = page({}, QSizeF(40000, 40000));
    QTest::newRow("cleared page keeps its written size")
        << "doc.orvane" << document({QString(cleared)}) << Sizes{QSizeF(300, 400.5)} << QList<QByteArray>{cleared};
    QTest::newRow("background picture decides over written size")
        << "doc.orvane" << document({QString(pictureWins)}) << Sizes{QSizeF(100, 50)}
        << QList<QByteArray>{pictureWins};
    QTest::newRow("unusable written sizes keep default")
        << "doc.orvane" << document({QString(unusable), QString(negative), QString(huge)}) << Sizes{a4, a4, a4}
        << QList<QByteArray>{unusable, negative, huge};
    // Elements that are not strings still count as pages and keep their place in the numbering,
    // with the default size and empty text. The object's own scene is not read as a page.
    QTest::newRow("elements of the wrong JSON kind")
        << "doc.orvane" << document({QJsonObject{{"scene", QJsonArray()}}, QJsonArray{1, 2}})
        << Sizes{a4, a4} << QList<QByteArray>{QByteArray(), QByteArray()};
    QTest::newRow("suffix in capitals") << "DOC.ORVANE" << document({QString(plain)}) << Sizes{a4}
                                        << QList<QByteArray>{plain};
    // A document without pages gives the same result as doc being no array: a count of 0, and
    // still the info table, with 0 in it.
    QTest::newRow("empty doc") << "doc.orvane" << document({}) << Sizes{} << QList<QByteArray>{};
    QTest::newRow("doc is no array") << "doc.orvane" << QByteArray("{\"doc\": \"x\"}") << Sizes{}
                                     << QList<QByteArray>{};
}

void TestLoaderJson::loadsPages()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(Sizes, sizes);
    QFETCH(QList<QByteArray>, pageJson);
    const QString path = dir.filePath(fileName);
    QVERIFY(writeBytes(path, content));

    // The size passed in, 1 x 1, is expected in no row, so a page that took it over instead of its
    // own or the default size would fail.
    QCOMPARE(loader->loadFile(path, QSizeF(1, 1)), sizes.size());
    const QMap<int, QVariant> pages = *loader->getPages();
    QCOMPARE(pages.size(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        // The type name is checked first because value() returns a default-built pair for a
        // variant of another type, which would hide the real cause.
        QCOMPARE(QMetaType::typeName(pages.value(i).userType()), "QPair<QSizeF,QByteArray>");
        const JsonPagePair pair = pages.value(i).value<JsonPagePair>();
        QCOMPARE(pair.first, sizes.at(i));
        QCOMPARE(pair.second, pageJson.at(i));
    }
    QCOMPARE(loader->getInfo(), infoTable(sizes.size()));
    loader->clearPages();
}

void TestLoaderJson::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason"); // null: not the loader's file, no info
    // An empty literal gives an empty but non-null QString, so this row is distinct from the null
    // reason used for a foreign suffix.
    QTest::newRow("missing path") << dir.filePath("missing.orvane") << "";
    QTest::newRow("directory named like a document") << dir.filePath("folder.orvane") << "";
    QTest::newRow("other suffix") << dir.filePath("doc.json") << QString();
    QTest::newRow("not JSON") << dir.filePath("text.orvane") << QString::fromUtf8("файл повреждён в позиции 1 (");
    // The text written for this row is 13 bytes long, so the position reported is its very end,
    // where the closing bracket is missing.
    QTest::newRow("cut short") << dir.filePath("short.orvane") << QString::fromUtf8("файл повреждён в позиции 13 (");
}

void TestLoaderJson::failures()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QDir().mkpath(dir.filePath("folder.orvane"));
    QVERIFY(writeBytes(dir.filePath("text.orvane"), "this is not JSON"));
    QVERIFY(writeBytes(dir.filePath("short.orvane"), "{\"doc\": [\"{}\""));
    // The content is a valid document, so only the suffix can be the cause of the refusal.
    QVERIFY(writeBytes(dir.filePath("doc.json"), document({QString("{}")})));
    // A first good load, to see that a failed one drops its pages and info.
    QVERIFY(writeBytes(dir.filePath("good.orvane"), document({QString("{}")})));
    QCOMPARE(loader->loadFile(dir.filePath("good.orvane"), QSizeF()), 1);

    QCOMPARE(loader->loadFile(path, QSizeF()), 0);
    QVERIFY(loader->getPages()->isEmpty());
    QVERIFY2(failureInfoIs(loader->getInfo(), path, reason), qPrintable(loader->getInfo()));
}

void TestLoaderJson::countingCallReadsNoPage()
{
    const QString path = dir.filePath("count.orvane");
    // The third element is an array, not page text, and is counted like the others.
    QVERIFY(writeBytes(path, document({QString("{}"), QString("{}"), QJsonArray()})));
    loader->setLoading(false);
    const int count = loader->loadFile(path, QSizeF());
    // Switched back before the checks, since a failing QCOMPARE leaves the function at once and
    // the shared loader would stay in counting mode.
    loader->setLoading(true);
    QCOMPARE(count, 3);
    QVERIFY(loader->getPages()->isEmpty());
    QCOMPARE(loader->getInfo(), infoTable(3));
}

QTEST_MAIN(TestLoaderJson)
#include "tst_loaderjson.moc"
