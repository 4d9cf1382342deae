// What a document's fonts may cost and what the user is told of it: the fonts directory, the
// time of a page, the memory of a font's streams, a home that cannot be written, and fonts
// another instance writes meanwhile.
#include "documenttestutil.h"
#include "pdfreader/fontfixture.h"
#include "support/peakmemory.h"
#include "support/scriptedprompts.h"
#include "support/writefailures.h"

#include "document/document.h"
#include "view/scene.h"
#include "pdfreader/cxpdfparser.h"
#include "pdfreader/fontconversions.h"
#include "pdfreader/truetypewriter.h"
#include "pdfreader/xpdfparser.h"
#include "scene/exportedfonts.h"
#include "scene/graphicsscene.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>

#include <memory>

namespace {

using peakmemory::peakRssMb;
using peakmemory::resetPeakRss;

// The notices but the one of fonts that ran out of their time: a loaded machine may run a
// conversion past its budget besides what a row shows, and that is told as well.
QStringList besidesTime(QStringList told)
{
    told.erase(std::remove_if(told.begin(), told.end(),
                              [](const QString &notice) { return notice.contains("cost more to read or draw"); }),
               told.end());
    return told;
}

QString fontsDir()
{
    return exportedfonts::directory();
}

qint64 fontBytes()
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(fontsDir()).entryInfoList(QDir::Files | QDir::Hidden))
        bytes += file.size();
    return bytes;
}

QJsonArray items(XpdfParser &reader, int page = 1)
{
    return QJsonDocument::fromJson(reader.getPageObject(page)).object().value("scene").toArray();
}

QStringList families(const QJsonArray &items)
{
    QStringList out;
    for (const QJsonValue &item : items)
        out << item.toObject().value("font-family").toString();
    return out;
}

// Two pages, each writing its word in an embedded TrueType program of its own, whose
// conversions take about a megabyte each.
QByteArray twoFacesPdf()
{
    using namespace fontfixture;
    fixtures::PdfBuilder b;
    const int catalog = b.reserve();
    const int pages = b.reserve();
    QByteArray kids;
    for (int i = 0; i < 2; ++i) {
        const int font = b.reserve();
        detail::setFont(b, font, Embedding::TrueType,
                        detail::addProgram(b, trueType(150, 3000 + i), Embedding::TrueType),
                        i ? "PageTwoSans" : "PageOneSans");
        const int content = b.addStream(QByteArray(), "BT /H 24 Tf 72 700 Td (Written) Tj ET");
        kids += fixtures::PdfBuilder::ref(b.add("<< /Type /Page /Parent " + fixtures::PdfBuilder::ref(pages)
                                                + " /MediaBox [0 0 612 792] /Resources << /Font << /H "
                                                + fixtures::PdfBuilder::ref(font) + " >> >> /Contents "
                                                + fixtures::PdfBuilder::ref(content) + " >>"))
                + " ";
    }
    b.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 2 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + fixtures::PdfBuilder::ref(pages) + " >>");
    return b.build(catalog);
}

// The file's page is drawn and its words read within 512 MB, and the user is told once that
// its fonts unpack to more than the program reads.
void readWithLittleMemory(const QString &file)
{
    resetPeakRss();
    XpdfParser reader(file, QString(), QString());
    QVERIFY(reader.isOk());
    QVERIFY(!reader.getPageSized(1, QSize(612, 792)).isNull());
    items(reader);
    const QStringList told = besidesTime(reader.takeFontNotices());
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains("unpack to more"), qPrintable(told.first()));
    QVERIFY(reader.takeFontNotices().isEmpty());
    QVERIFY2(peakRssMb() < 512, qPrintable(QString("%1 MB").arg(peakRssMb())));
}

} // namespace

class TestFontCosts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes) { return fixtures::write(m_dir.filePath(name), bytes); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(doctest::openPageCache(m_dir.filePath("cache.sqlite")));
    }

    void init() { QDir(fontsDir()).removeRecursively(); }

    // Sixty entries of one program, a worker of the same document and another document that
    // embeds the program too: one conversion, one file.
    void aProgramIsStoredOnceHoweverManyEntriesUseIt()
    {
        const QByteArray program = fontfixture::trueType(150, 32000);
        const QString sixty = write("sixty.pdf", fontfixture::sharedProgramPdf(program, fontfixture::Embedding::TrueType,
                                                                                60, "Hello"));
        const QString other = write("other.pdf", fontfixture::sharedProgramPdf(program, fontfixture::Embedding::TrueType,
                                                                                1, "Hello", "OtherName"));
        const int before = fontconversions::conversionsRun();
        XpdfParser reader(sixty, QString(), QString());
        const QStringList used = families(items(reader));
        QCOMPARE(used.size(), 60);
        QCOMPARE(QSet<QString>(used.cbegin(), used.cend()).size(), 1);
        XpdfParser worker(sixty, QString(), QString(), ReaderRole::Worker);
        QVERIFY(!worker.getPageSized(1, QSize(306, 396)).isNull());
        XpdfParser second(other, QString(), QString());
        QCOMPARE(families(items(second)), QStringList{used.first()});
        QCOMPARE(fontconversions::conversionsRun() - before, 1);
        QCOMPARE(QDir(fontsDir()).entryList(QDir::Files).size(), 1);
    }

    // Twelve programs, each nearly all a document may add: the directory takes what one
    // document may add, what was there stays, the user is told once, and opening the
    // document again adds nothing.
    void oneDocumentAddsABoundedAmount()
    {
        QVERIFY(QDir().mkpath(fontsDir()));
        const QString mine = fixtures::write(fontsDir() + "/mine.ttf", "the user's own bytes");
        const QString twelve = write("twelve.pdf", fontfixture::programsPdf(fontfixture::trueTypes(12, 150, 32000),
                                                                            fontfixture::Embedding::TrueType, "Hello"));
        const qint64 before = fontBytes();
        {
            XpdfParser reader(twelve, QString(), QString());
            // The words of the fonts left out stay in the page picture.
            QCOMPARE(items(reader).size(), 1);
            const QStringList told = besidesTime(reader.takeFontNotices());
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().contains("more room"), qPrintable(told.first()));
            QVERIFY(reader.takeFontNotices().isEmpty());
        }
        const qint64 added = fontBytes() - before;
        QVERIFY2(added > 0 && added <= fontconversions::kDocumentBytes, qPrintable(QString::number(added)));
        QFile kept(mine);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the user's own bytes"));
        XpdfParser again(twelve, QString(), QString());
        items(again);
        QCOMPARE(fontBytes() - before, added);
    }

    // One text operator of a million characters: the page's time limit stops it inside.
    void aPageStopsWithinOneTextOperator()
    {
        fixtures::PdfBuilder::Page page;
        page.content = "BT /F1 1 Tf 72 700 Td (" + QByteArray(1000000, 'a') + ") Tj ET";
        const QString file = write("long.pdf", fixtures::PdfBuilder::document({page}));
        const int limit = CXpdfParser::pageTimeLimit();
        CXpdfParser::setPageTimeLimit(100);
        XpdfParser reader(file, QString(), QString(), ReaderRole::Worker);
        const QImage drawn = reader.getPageSized(1, QSize(612, 792));
        const QString why = reader.lastError();
        CXpdfParser::setPageTimeLimit(limit);
        QVERIFY(drawn.isNull());
        QVERIFY2(why.contains("took longer"), qPrintable(why));
    }

    // A font's streams that inflate to gigabytes are not read: the page is drawn, its word
    // read, memory stays low, and the user is told once.
    void streamsThatInflateAreNotRead_data()
    {
        QTest::addColumn<int>("bomb");
        QTest::addColumn<qint64>("bytes");
        const char *names[] = {"Type 1 program", "TrueType program", "CFF program", "ToUnicode map",
                               "CMap", "CID-to-glyph map"};
        for (int i = 0; i < fontfixture::kBombs; ++i)
            QTest::newRow(qPrintable(QString("%1 of 1 GB").arg(names[i]))) << i << (qint64(1) << 30);
        QTest::newRow("TrueType program of 3 GB") << int(fontfixture::Bomb::FontFile2) << (qint64(3) << 30);
    }
    void streamsThatInflateAreNotRead()
    {
        QFETCH(int, bomb);
        QFETCH(qint64, bytes);
        const QString file = write(QString("bomb%1.pdf").arg(QTest::currentDataTag()).remove(' '),
                                   fontfixture::bombPdf(fontfixture::Bomb(bomb), bytes));
        readWithLittleMemory(file);
    }

    // What the kit reads whole each time it makes a font, which it does for every entry of the
    // page's font resources at every drawing: a large map under many entries, CMaps that use
    // one another in a loop or down to one that inflates, and a map that inflates in a font
    // the page names first as something else. The page is drawn, its word read, memory stays
    // low, and the user is told once.
    void fontsMadeOverAndOverReadLittle_data()
    {
        using fontfixture::Bomb;
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("forty entries of a font whose CID-to-glyph map inflates to 30 MB")
            << fontfixture::bombPdf(Bomb::CidToGidMap, 30 << 20, 40);
        QTest::newRow("forty entries of a font whose ToUnicode map inflates to 30 MB")
            << fontfixture::bombPdf(Bomb::ToUnicode, 30 << 20, 40);
        QTest::newRow("CMap using itself") << fontfixture::usedCMapsPdf(1, true);
        QTest::newRow("two CMaps using each other") << fontfixture::usedCMapsPdf(2, true);
        QTest::newRow("CMap using one that inflates to 1 GB") << fontfixture::usedCMapsPdf(2, false, 1 << 30);
        QTest::newRow("ToUnicode map of 1 GB in a font named before as a picture")
            << fontfixture::bombPdf(Bomb::ToUnicode, 1 << 30, 1, true);
    }
    void fontsMadeOverAndOverReadLittle()
    {
        QFETCH(QByteArray, pdf);
        const QString file = write(QString("made%1.pdf").arg(QTest::currentDataTag()).remove(' '), pdf);
        readWithLittleMemory(file);
    }

    // A home whose fonts cannot be written: the words are shown in another face, and the
    // view says so once for the document however many of its fonts fail.
    void aHomeThatCannotTakeFontsIsToldOnce_data()
    {
        QTest::addColumn<bool>("folderInTheWay");
        QTest::newRow("the folder cannot be made") << true;
        QTest::newRow("the disk takes no more") << false;
    }
    void aHomeThatCannotTakeFontsIsToldOnce()
    {
        QFETCH(bool, folderInTheWay);
        const QString file = write("twofaces.pdf", twoFacesPdf());
        if (folderInTheWay) {
            QVERIFY(QDir().mkpath(QFileInfo(fontsDir()).path()));
            QVERIFY(!fixtures::write(fontsDir(), "in the way").isEmpty());
        }
        // Writes beyond a few kilobytes fail, as on a full disk; the page cache stays small.
        std::unique_ptr<FileSizeLimit> full;
        if (!folderInTheWay)
            full = std::make_unique<FileSizeLimit>(256 * 1024);
        ScriptedPrompts prompts;
        Scene view;
        QVERIFY(view.openPdfFile(file));
        for (qint64 key : {1, 2, 1}) {
            view.clearScene(view.currentPageKey());
            view.loadScene(key);
            const QList<QGraphicsItem *> all = view.getGraphicsScene()->items();
            QVERIFY(!all.isEmpty());
        }
        full.reset();
        QStringList warnings;
        for (const prompt::Message &m : prompts.messages)
            warnings << m.text;
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QDir::toNativeSeparators(fontsDir())), qPrintable(warnings.first()));
        QVERIFY(QFile::remove(fontsDir()) || !folderInTheWay);
    }

    // Another instance writes a font after this one first looked for it: it is found then.
    void aFamilyWrittenByAnotherInstanceIsFound()
    {
        const QString family = "WrittenLater_0123456789ab";
        QVERIFY(QDir().mkpath(fontsDir()));
        exportedfonts::ensureFamily(family);
        QVERIFY(!QFontDatabase().hasFamily(family));
        QFile face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        QVERIFY(face.open(QIODevice::ReadOnly));
        const FontOutlines outlines(face.readAll());
        const TrueTypeTables tables = outlines.tables({}, {{uint('A'), outlines.glyphOfCode('A')}});
        QVERIFY(!tables.isEmpty());
        QVERIFY(!fixtures::write(fontsDir() + "/" + family + ".ttf", tables.named(family)).isEmpty());
        exportedfonts::ensureFamily(family);
        QVERIFY(QFontDatabase().hasFamily(family));
    }
};

QTEST_MAIN(TestFontCosts)
#include "tst_fontcosts.moc"
