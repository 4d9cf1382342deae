// Clipboard, copying text, combining, erasing and searching.
#include "scenetestutil.h"

#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QMimeData>
#include <QTextCursor>
#include <QUndoStack>
#include <QtTest>

using scenetest::addFromJson;

// Runs the scene's text operations (copy, cut, paste, combine, erase, search) on small pages built
// from JSON and checks what they leave on the page, the clipboard and the undo stack. init() makes
// an editable page of 592 by 842 and clears the clipboard before a test, and cleanup() destroys
// the page after it. In between, a test places items, selects some and calls the scene, which
// works on that selection. Functions ending in _data supply the rows that the function of the same
// name fetches.
class TestClipboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyTextReadingOrder_data();
    void copyTextReadingOrder();
    void copyPasteOffsets();
    void cutAndPaste();
    void emptyClipboardAddsNothing();
    void plainTextPaste_data();
    void plainTextPaste();
    void combine();
    void erase();
    void search_data();
    void search();
    void selectItemHighlights();

private:
    QGraphicsItem *word(const QString &text, double x, double y);
    GraphicsScene *scene = nullptr;
};

void TestClipboard::init()
{
    scene = new GraphicsScene(nullptr, 592, 842);
    scene->setEditMode(true);
    // The clipboard belongs to the application and outlives the scene, so content copied by one
    // test would otherwise reach a paste in the next.
    QApplication::clipboard()->clear();
}

void TestClipboard::cleanup()
{
    delete scene;
    // Objects given to deleteLater() go only when this event is delivered. Delivering it here
    // keeps them from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds the item through JSON, so its text carries the trailing U+200B that reading back adds.
// The scene owns the returned item.
QGraphicsItem *TestClipboard::word(const QString &text, double x, double y)
{
    QJsonObject o{{"type", 65539}, {"text", text}, {"pos.x", x}, {"pos.y", y}};
    return addFromJson(scene, o);
}

void TestClipboard::copyTextReadingOrder_data()
{
    QTest::addColumn<double>("againY");
    QTest::addColumn<QString>("text");
    // At y 115 "Again" is 15 below the other words and starts a new line; the space after "world"
    // stays before the break. At y 108 the gap of 8 still counts as the same line, yet "Again"
    // comes last although its x of 10 is left of world's 60.
    QTest::newRow("two lines") << 115.0 << "Hello world \nAgain";
    QTest::newRow("one line") << 108.0 << "Hello world Again";
}

void TestClipboard::copyTextReadingOrder()
{
    QFETCH(double, againY);
    QFETCH(QString, text);
    // The words are made and selected in the reverse of reading order, so the expected text can
    // only come from their positions.
    word("Again", 10, againY)->setSelected(true);
    word("world", 60, 100)->setSelected(true);
    word("Hello", 10, 100)->setSelected(true);
    addFromJson(scene, R"({"type":65538,"rect.w":5,"rect.h":5})")->setSelected(true);
    QCOMPARE(scene->copyText(), text); // no U+200B from the words read back
    scene->copy();
    QCOMPARE(QApplication::clipboard()->text(), text);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QJsonArray items = QJsonDocument::fromJson(data->data("application/graphics-items-json")).object()["scene"].toArray();
    // The rectangle adds nothing to the text but is copied as an item: three words and one
    // rectangle.
    QCOMPARE(items.size(), 4);
    // Copied items carry no id, because a pasted copy must get one of its own beside the original.
    for (const QJsonValue &item : items)
        QVERIFY(!item.toObject().contains("id"));
}

void TestClipboard::copyPasteOffsets()
{
    QGraphicsItem *rect = addFromJson(scene, R"({"type":65538,"pos.x":100,"pos.y":100,"rect.w":50,"rect.h":40})");
    rect->setSelected(true);
    scene->copy();
    // The first copy moves by 30 in x and y to get off the original at 100. The second finds 130
    // taken as well and goes on to 160.
    scene->paste();
    scene->paste();
    QList<QPointF> positions;
    QSet<qulonglong> ids;
    for (QGraphicsItem *item : scene->items())
        if (item->type() == RectItemType) {
            positions << item->pos();
            ids << itemId(item);
        }
    // items() does not list by position, so the points are sorted before they are compared.
    std::sort(positions.begin(), positions.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    QCOMPARE(positions, (QList<QPointF>{{100, 100}, {130, 130}, {160, 160}}));
    QCOMPARE(ids.size(), 3);
    // Copying leaves no undo step; only the two pastes do.
    QCOMPARE(scene->undoStack()->count(), 2);
}

void TestClipboard::cutAndPaste()
{
    QGraphicsItem *text = word("cut", 40, 50);
    QGraphicsItem *picture = addFromJson(scene, R"({"type":65537,"pos.x":200,"pos.y":200,"size.w":30,"size.h":30})");
    // The ids are read before the cut, since the item pointers must not be used once the items are
    // gone.
    const qulonglong textId = itemId(text), pictureId = itemId(picture);
    text->setSelected(true);
    picture->setSelected(true);
    scene->cut();
    QCOMPARE(scene->undoStack()->count(), 1);
    QVERIFY(!findItemById(scene, textId) && !findItemById(scene, pictureId));
    scene->paste(); // lands where the cut items stood
    bool found = false;
    // The pasted word is recognised by type and position. It keeps (40, 50) because nothing is
    // left there to move away from.
    for (QGraphicsItem *item : scene->items())
        found |= item->type() == TextItemType && item->pos() == QPointF(40, 50);
    QVERIFY(found);
    // The first undo takes back the paste, the second the cut, which returns both items under
    // their old ids.
    scene->undo();
    scene->undo();
    QVERIFY(findItemById(scene, textId) && findItemById(scene, pictureId));
}

void TestClipboard::emptyClipboardAddsNothing()
{
    // Covers two kinds of nothing: a cleared clipboard here, and below the scene's own format
    // present with no bytes in it. Neither may leave an undo step.
    scene->paste();
    auto *data = new QMimeData;
    data->setData("application/graphics-items-json", QByteArray());
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    scene->paste();
    QCOMPARE(scene->undoStack()->count(), 0);
}

void TestClipboard::plainTextPaste_data()
{
    QTest::addColumn<bool>("guides");
    QTest::addColumn<QRectF>("place"); // height checked apart
    // The item fills the width between the guides: 592 - 20 - 20 = 552, starting at the left and
    // top margins. Without guides it takes the full page width from (0, 0).
    QTest::newRow("with guides") << true << QRectF(20, 10, 552, 0);
    QTest::newRow("without guides") << false << QRectF(0, 0, 592, 0);
}

void TestClipboard::plainTextPaste()
{
    QFETCH(bool, guides);
    QFETCH(QRectF, place);
    if (guides) {
        PageFields fields;
        fields.left = 20;
        fields.right = 20;
        fields.top = 10;
        fields.bottom = 10;
        scene->setFields(fields, true);
    }
    QApplication::clipboard()->setText("first <b>line</b>\nsecond line");
    scene->paste();
    QCOMPARE(scene->undoStack()->count(), 1);
    WidgetItem *item = nullptr;
    for (QGraphicsItem *i : scene->items())
        if (i->type() == WidgetItemType)
            item = static_cast<WidgetItem *>(i);
    QVERIFY(item);
    QCOMPARE(item->pos(), place.topLeft());
    QCOMPARE(item->geometry().width(), place.width());
    QCOMPARE(item->toPlainText(), QStringLiteral("first <b>line</b>\nsecond line")); // escaped, breaks kept
    const double lines = item->editor()->document()->size().height();
    // Makes sure the document has been laid out with real text, so the height comparison below
    // means something.
    QVERIFY(lines > 20);
    QCOMPARE(item->geometry().height(), lines + 18); // all of the text shows
}

void TestClipboard::combine()
{
    word("Hello", 10, 100)->setSelected(true);
    word("world", 60, 100)->setSelected(true);
    word("Again", 10, 120)->setSelected(true);
    QGraphicsItem *picture = addFromJson(scene, R"({"type":65537,"size.w":30,"size.h":30})");
    picture->setSelected(true);
    // Colouring is a step of its own, which is why two steps are counted after combining and two
    // undos are needed at the end.
    scene->setTextColor(Qt::darkGreen, false);
    scene->combineText();
    QCOMPARE(scene->undoStack()->count(), 2);
    // Only text is combined: the picture stays on the page and stays selected.
    QVERIFY(picture->scene() && picture->isSelected());
    WidgetItem *item = nullptr;
    int words = 0;
    for (QGraphicsItem *i : scene->items()) {
        if (i->type() == WidgetItemType)
            item = static_cast<WidgetItem *>(i);
        words += i->type() == TextItemType;
    }
    QCOMPARE(words, 0);
    QVERIFY(item);
    // Unlike copyText(), combining leaves no space before the line break.
    QCOMPARE(item->toPlainText(), QStringLiteral("Hello world\nAgain"));
    QCOMPARE(item->pos(), QPointF(10, 100));
    // The item starts at the leftmost word, x 10, and ends 20 short of the page's right edge: 592
    // - 10 - 20 = 562.
    QCOMPARE(item->geometry().width(), 592.0 - 10 - 20);
    QCOMPARE(item->geometry().height(), item->editor()->document()->size().height() + 18);
    QTextCursor probe(item->editor()->document());
    // charFormat() describes the character before the cursor, here the "e" of "Hello", so this
    // shows that the words' colour was carried over.
    probe.setPosition(2);
    QCOMPARE(probe.charFormat().foreground().color(), QColor(Qt::darkGreen));
    scene->undo();
    scene->undo();
    words = 0;
    for (QGraphicsItem *i : scene->items())
        words += i->type() == TextItemType;
    QCOMPARE(words, 3);
}

void TestClipboard::erase()
{
    QGraphicsItem *a = word("secret", 10, 100);
    QGraphicsItem *b = word("words", 80, 100);
    // The boxes are taken first because erasing removes the words; the covers must match them
    // exactly.
    const QRectF boxA = a->sceneBoundingRect(), boxB = b->sceneBoundingRect();
    a->setSelected(true);
    b->setSelected(true);
    scene->eraseText();
    // Erasing takes two steps in this order: the words are deleted, then one black rectangle per
    // word is added.
    QCOMPARE(scene->undoStack()->count(), 2);
    QCOMPARE(scene->undoStack()->text(0), QStringLiteral("Delete 2 objects"));
    QCOMPARE(scene->undoStack()->text(1), QStringLiteral("Add Group Objects Rect in count 2"));
    QList<QRectF> covers;
    for (QGraphicsItem *item : scene->items())
        if (item->type() == RectItemType) {
            QCOMPARE(static_cast<RectItem *>(item)->brush().color(), QColor(Qt::black));
            QCOMPARE(item->zValue(), 1000.0);
            covers << item->mapRectToScene(static_cast<RectItem *>(item)->rect());
        }
    QCOMPARE(covers.size(), 2);
    QVERIFY(covers.contains(boxA) && covers.contains(boxB));
    scene->clearSelection();
    scene->eraseText(); // nothing selected: nothing
    QCOMPARE(scene->undoStack()->count(), 2);
}

void TestClipboard::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("found");
    // "Whole" compares with the complete text of an item: "a pdf here" is not found although it
    // contains the word.
    QTest::newRow("whole words") << "pdf" << false << true << QStringList{"PDF"};
    QTest::newRow("parts") << "pdf" << false << false << QStringList{"PDF", "PDF-file", "a pdf here"};
    QTest::newRow("case") << "pdf" << true << false << QStringList{"a pdf here"};
    QTest::newRow("whole, case") << "PDF" << true << true << QStringList{"PDF"};
    // An empty search text finds the text items and still leaves out the rectangle.
    QTest::newRow("empty") << "" << false << false << QStringList{"PDF", "PDF-file", "a pdf here", "other"};
}

void TestClipboard::search()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, whole);
    QFETCH(QStringList, found);
    word("PDF", 10, 10);      // read back from JSON: ends in U+200B
    word("PDF-file", 10, 40);
    word("other", 10, 70);
    // The tags split the text, so a hit here shows that rich text is searched by its plain text.
    addFromJson(scene, R"({"type":65542,"pos.x":10,"pos.y":100,"text":"<p>a <b>pdf</b> here</p>"})");
    addFromJson(scene, R"({"type":65538,"rect.w":5,"rect.h":5})");
    const auto result = scene->search(text, caseSensitive, whole);
    QStringList texts;
    for (const auto &hit : result) {
        // A hit is a pair of item id and text, and the id must lead back to an item on the page.
        QVERIFY(findItemById(scene, qulonglong(hit.first)));
        texts << hit.second;
    }
    texts.sort();
    found.sort();
    QCOMPARE(texts, found);
}

void TestClipboard::selectItemHighlights()
{
    QGraphicsItem *a = word("alpha beta", 10, 10);
    QGraphicsItem *b = word("beta", 10, 40);
    QGraphicsItem *rect = addFromJson(scene, R"({"type":65538,"rect.w":5,"rect.h":5})");
    rect->setSelected(true);
    // The result is not needed. The call leaves behind the search text that selectItem()
    // highlights.
    scene->search("beta", false, false);
    QSignalSpy centre(scene, &GraphicsScene::itemCenter);
    scene->selectItem(itemId(a));
    // The rectangle keeps its selection: choosing a hit does not clear other kinds of items.
    QVERIFY(a->isSelected() && !b->isSelected() && rect->isSelected());
    QCOMPARE(static_cast<TextItem *>(a)->textCursor().selectedText(), QStringLiteral("beta"));
    QCOMPARE(centre.count(), 1);
    // An id that no item has still clears the previous hit and its highlight, but there is nothing
    // to centre on, so the signal count stays at 1.
    scene->selectItem(12345);
    QVERIFY(!a->isSelected());
    QVERIFY(!static_cast<TextItem *>(a)->textCursor().hasSelection());
    QCOMPARE(centre.count(), 1);
}

// The clipboard and the widget items need an application object, which this main creates before
// the tests run.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
