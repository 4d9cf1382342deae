// The pages of a document view: where each page's content is as a user shows, edits, stores,
// saves, paints, moves and deletes pages, with the real reader on a generated PDF.
#include "documenttestutil.h"

#include "document/pageset.h"
#include "pdfreader/cxpdfparser.h"
#include "pdfreader/xpdfparser.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/itemjson.h"
#include "scene/textitem.h"
#include "pageitemformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(PageSet::State)

namespace {

// A rectangle as the user draws one.
QJsonObject rectJson()
{
    return QJsonDocument::fromJson(R"({"type":65538,"rect.w":40,"rect.h":30,"z":1})").object();
}

// Items of the page's content the scene holds (not its sheet, nor an empty background): none
// once it is emptied.
int content(GraphicsScene *page)
{
    int count = 0;
    for (QGraphicsItem *item : page->items()) {
        if (item == page->backgroundItem())
            count += !page->backgroundItem()->pixmap().isNull();
        else
            count += item->type() >= QGraphicsItem::UserType;
    }
    return count;
}

bool holdsWord(GraphicsScene *page, const QString &word)
{
    for (QGraphicsItem *item : page->items()) {
        if (item->type() == TextItem::Type && static_cast<TextItem *>(item)->toPlainText().contains(word))
            return true;
    }
    return false;
}

} // namespace

class TestPageSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void showEditStoreAndShowAgain();
    void aPageBuiltByItsCallerIsKeptAsBuilt();
    void savingAPageNeverShownBuildsNothing();
    void aPageThatCannotBeDrawnIsDrawnAgain();
    void aPagePaintedGoesBackToHowItWas_data();
    void aPagePaintedGoesBackToHowItWas();
    void movingAndDeletingPages();

private:
    // A page set on a fresh reader of the fixture, one empty scene per page, under a view id
    // of its own.
    void open();
    bool paint(QPair<int, QString> *failed = nullptr, QList<qint64> *painted = nullptr);

    QTemporaryDir dir;
    QString pdf;
    int timeLimit = 0;
    int views = 0;
    std::unique_ptr<PageSet> set;
};

void TestPageSet::initTestCase()
{
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    // Three pages with a word each; the operators before it give the renderer its chances to
    // stop, so a page fails to draw when it is given no time.
    QList<fixtures::PdfBuilder::Page> pages;
    for (int i = 1; i <= 3; ++i) {
        fixtures::PdfBuilder::Page page;
        page.content = QByteArray("q Q\n").repeated(40) + "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i)
                       + ") Tj ET 0 0 1 rg 100 100 200 150 re f";
        pages << page;
    }
    pdf = fixtures::write(dir.filePath("three.pdf"), fixtures::PdfBuilder::document(pages));
    QVERIFY(!pdf.isEmpty());
    timeLimit = CXpdfParser::pageTimeLimit();
}

void TestPageSet::cleanup()
{
    set.reset();
    CXpdfParser::setPageTimeLimit(timeLimit);
}

void TestPageSet::open()
{
    set = std::make_unique<PageSet>(QStringLiteral("view%1").arg(++views));
    auto *reader = new XpdfParser(pdf, QString(), QString());
    QVERIFY(reader->isOk());
    set->setReader(reader, pdf, QString(), QString());
    for (int i = 1; i <= reader->getNumPages(); ++i) {
        const QSizeF size = reader->sizePage(i);
        set->append(i, new GraphicsScene(nullptr, size.width(), size.height()));
    }
}

bool TestPageSet::paint(QPair<int, QString> *failed, QList<qint64> *painted)
{
    return set->walk(
        PageSet::Purpose::Paint, [](int) { return true; },
        [this, painted](int, qint64 key, GraphicsScene *page) {
            // Each page is painted as drawn, never blank.
            QCOMPARE(set->state(key), PageSet::Filled);
            QVERIFY(page->backgroundItem() && !page->backgroundItem()->pixmap().isNull());
            if (painted)
                *painted << key;
        },
        failed);
}

void TestPageSet::showEditStoreAndShowAgain()
{
    open();
    QCOMPARE(set->state(1), PageSet::Unread);
    GraphicsScene *page = set->fill(1);
    QCOMPARE(page, set->scene(1));
    QCOMPARE(set->state(1), PageSet::Filled);
    QVERIFY(set->itemsBuilt() > 0);
    QVERIFY(holdsWord(page, "Page"));
    QVERIFY(page->backgroundItem() && !page->backgroundItem()->pixmap().isNull());
    QCOMPARE(set->readerDrawing(1), set->reader());
    QCOMPARE(set->renders(), 1);

    QGraphicsItem *rect = itemFromJson(rectJson());
    const qulonglong id = itemId(rect);
    page->addItem(rect);

    QVERIFY(set->store(1));
    QCOMPARE(set->state(1), PageSet::Stored);
    QCOMPARE(content(page), 0);
    QVERIFY(!set->store(1)); // an emptied page would overwrite its row with nothing

    QCOMPARE(set->fill(1), page);
    QCOMPARE(set->state(1), PageSet::Filled);
    QVERIFY(findItemById(page, id));
    QVERIFY(holdsWord(page, "Page"));
    // The background came from its row, still the reader's own drawing.
    QCOMPARE(set->renders(), 1);
    QCOMPARE(set->readerDrawing(1), set->reader());
}

void TestPageSet::aPageBuiltByItsCallerIsKeptAsBuilt()
{
    open();
    // A page added since the document was opened: nothing of it is in the reader.
    auto *page = new GraphicsScene(nullptr, 612, 792);
    set->append(10, page);
    QGraphicsItem *rect = itemFromJson(rectJson());
    const qulonglong id = itemId(rect);
    page->addItem(rect);
    set->built(10);
    QCOMPARE(set->state(10), PageSet::Filled);

    QVERIFY(set->store(10));
    QCOMPARE(set->state(10), PageSet::Stored);
    QCOMPARE(content(page), 0);
    set->fill(10);
    QVERIFY(findItemById(page, id));
    QCOMPARE(set->renders(), 0);
    QVERIFY(!set->readerDrawing(10));
}

void TestPageSet::savingAPageNeverShownBuildsNothing()
{
    open();
    QString error;
    const QByteArray json = set->pageJson(2, -1, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(set->itemsBuilt(), 0);
    QCOMPARE(content(set->scene(2)), 0);
    QVERIFY(!set->isFilled(2));
    // Its drawing and its words are kept for its showing.
    QCOMPARE(set->state(2), PageSet::Stored);

    bool background = false;
    bool word = false;
    for (const QJsonValue &value : QJsonDocument::fromJson(json).object().value(pagekey::Scene).toArray()) {
        const QJsonObject item = value.toObject();
        background = background || (item.value(pagekey::Type).toInt() == BackgroundItem::Type
                                    && !item.value(pagekey::Pixmap).toString().isEmpty());
        word = word || item.value(pagekey::Text).toString().contains("Page");
    }
    QVERIFY(background);
    QVERIFY(word);

    const int renders = set->renders();
    set->fill(2);
    QCOMPARE(set->renders(), renders);
    QVERIFY(holdsWord(set->scene(2), "Page"));
    QCOMPARE(set->readerDrawing(2), set->reader());
}

void TestPageSet::aPageThatCannotBeDrawnIsDrawnAgain()
{
    open();
    CXpdfParser::setPageTimeLimit(0);
    GraphicsScene *page = set->fill(1);
    QCOMPARE(set->state(1), PageSet::Filled);
    const QString why = set->drawError(1);
    QVERIFY(why.contains("Page 1"));
    QVERIFY(!set->readerDrawing(1));

    // The stand-in is not stored: the page is drawn when it is next filled.
    QVERIFY(set->store(1));
    QCOMPARE(set->state(1), PageSet::Undrawn);
    QCOMPARE(content(page), 0);
    QCOMPARE(set->drawError(1), why);

    // Saved, a page never shown keeps its words in its row and is drawn again too.
    QString error;
    QVERIFY(set->pageJson(2, -1, &error).isEmpty());
    QVERIFY(error.contains("Page 2"));
    QCOMPARE(set->state(2), PageSet::Undrawn);
    QCOMPARE(set->itemsBuilt(), 0);

    // Painting stops at it and names it; no blank page is painted or kept.
    QPair<int, QString> failed;
    QList<qint64> painted;
    QVERIFY(!paint(&failed, &painted));
    QCOMPARE(failed, qMakePair(0, why));
    QVERIFY(painted.isEmpty());
    QCOMPARE(set->state(1), PageSet::Undrawn);
    QCOMPARE(content(page), 0);

    CXpdfParser::setPageTimeLimit(timeLimit);
    const int renders = set->renders();
    set->fill(1);
    QVERIFY(set->drawError(1).isEmpty());
    QCOMPARE(set->renders(), renders + 1);
    QCOMPARE(set->readerDrawing(1), set->reader());
    QVERIFY(set->store(1));
    QCOMPARE(set->state(1), PageSet::Stored);
}

void TestPageSet::aPagePaintedGoesBackToHowItWas_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<PageSet::State>("before");
    QTest::addColumn<PageSet::State>("after");
    QTest::newRow("never shown") << "" << PageSet::Unread << PageSet::Unread;
    QTest::newRow("shown and stored") << "store" << PageSet::Stored << PageSet::Stored;
    QTest::newRow("stamped in its row") << "stamp" << PageSet::Read << PageSet::Read;
    // Drawn this time, and still not kept.
    QTest::newRow("not drawn") << "fail" << PageSet::Undrawn << PageSet::Read;
}

void TestPageSet::aPagePaintedGoesBackToHowItWas()
{
    QFETCH(QString, made);
    QFETCH(PageSet::State, before);
    QFETCH(PageSet::State, after);
    open();
    if (made == "store") {
        set->fill(2);
        QVERIFY(set->store(2));
    } else if (made == "stamp") {
        QVERIFY(set->addToRow(2, QJsonArray{rectJson()}));
    } else if (made == "fail") {
        CXpdfParser::setPageTimeLimit(0);
        set->fill(2);
        QVERIFY(set->store(2));
        CXpdfParser::setPageTimeLimit(timeLimit);
    }
    QCOMPARE(set->state(2), before);

    QList<qint64> painted;
    QVERIFY(paint(nullptr, &painted));
    QCOMPARE(painted, set->order());
    QCOMPARE(set->state(2), after);
    for (qint64 key : set->order()) {
        QCOMPARE(content(set->scene(key)), 0);
        if (key != 2)
            QCOMPARE(set->state(key), PageSet::Unread);
    }
}

void TestPageSet::movingAndDeletingPages()
{
    open();
    set->fill(1);
    QVERIFY(set->store(1));
    GraphicsScene *second = set->fill(2);
    set->setRotation(2, 90);
    const int renders = set->renders();
    const int built = set->itemsBuilt();

    QVERIFY(set->swap(1, 3));
    QVERIFY(!set->swap(1, 7));
    QCOMPARE(set->order(), (QList<qint64>{3, 2, 1}));
    QCOMPARE(set->state(1), PageSet::Stored);
    QCOMPARE(set->state(2), PageSet::Filled);
    QCOMPARE(set->state(3), PageSet::Unread);
    QCOMPARE(set->renders(), renders);
    QCOMPARE(set->itemsBuilt(), built);

    std::unique_ptr<GraphicsScene> taken(set->take(2));
    QCOMPARE(taken.get(), second);
    QVERIFY(!set->contains(2) && !set->scene(2));
    QCOMPARE(set->order(), (QList<qint64>{3, 1}));
    QCOMPARE(set->state(2), PageSet::Unread);
    QCOMPARE(set->rotation(2), 0);

    auto *fresh = new GraphicsScene(nullptr, 612, 792);
    set->append(2, fresh);
    QCOMPARE(set->order(), (QList<qint64>{3, 1, 2}));
    QCOMPARE(set->keyOf(fresh), 2);
    QCOMPARE(set->state(2), PageSet::Unread);
    QCOMPARE(set->rotation(2), 0);
    QVERIFY(set->drawError(2).isEmpty());
}

QTEST_MAIN(TestPageSet)
#include "tst_pageset.moc"
