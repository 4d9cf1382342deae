// Scripted mouse sessions on a page shown in an offscreen view: every tool, moves and their
// undo, text edits, and ids.
#include "scenetestutil.h"
#include "support/scriptedprompts.h"

#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"
#include "scene/lineitem.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"
#include "scene/favouritepicture.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneHoverEvent>
#include <QSet>
#include <QUndoStack>
#include <QtTest>
#include <memory>

using scenetest::addFromJson;

// Qt Test runs init() before every test function, and before every row of a data-driven one, and
// cleanup() after it, so each starts with an empty undo stack and a fresh page. A test picks a
// tool with setMode(), plays mouse events in scene coordinates through send(), drag() or click(),
// then reads the result from pageItems() and the undo stack. Events enter at the view's viewport,
// so they take the usual way through view and scene to the item.
class TestSceneTools : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rectangleDrawnRightAndDown();
    void lineClickAddsZeroLine();
    void textToolAddsVisibleText();
    void richTextTool();
    void pictureFromFile_data();
    void pictureFromFile();
    void stamp();
    void editingOffChangesNothing();
    void rightPressSelectsNothing();
    void toolChangeDiscardsDrawing();
    void dragUndoesToExactPosition_data();
    void dragUndoesToExactPosition();
    void handleDragRecordsNoMove();
    void textEditGivesOneCommand();
    void richTextEditGivesOneCommand();
    void idsStayUniqueAfterRebuild();
    void pressedItemFreedBeforeRelease();
    void drawnItemFreedBeforeRelease();

private:
    // Gives whole pixels, so a scene point with a fraction is rounded on its way to the mouse
    // event.
    QPoint at(const QPointF &scenePos) const { return view->mapFromScene(scenePos); }
    void send(QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // With both ends equal, drag() leaves out the moves, so a click is a press and a release at
    // one point.
    void click(const QPointF &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { drag(pos, pos, modifiers); }
    QList<QGraphicsItem *> pageItems() const;
    // Plays the full sequence a window system gives: press, release, double click, release.
    void doubleClick(const QPointF &pos)
    {
        click(pos);
        send(QEvent::MouseButtonDblClick, pos);
        send(QEvent::MouseButtonRelease, pos);
    }

    // Both are made in init() and deleted in cleanup(). A view does not own its scene, so each
    // needs its own delete.
    GraphicsScene *scene = nullptr;
    GraphicsView *view = nullptr;
};

void TestSceneTools::init()
{
    scene = new GraphicsScene(nullptr, 400, 300);
    scene->setEditMode(true);
    view = new GraphicsView;
    view->setScene(scene);
    view->resize(500, 400);
    view->show();
    // Items get the keyboard focus only in an active window, so the hasFocus() checks of the text
    // tests depend on this and on the wait after it.
    QApplication::setActiveWindow(view);
    QVERIFY(QTest::qWaitForWindowActive(view));
}

void TestSceneTools::cleanup()
{
    // The chooser set in stamp() refers to locals of that test. Clearing it here also covers a
    // test that left early through a failed check.
    favourites::setChooser(nullptr);
    delete view;
    delete scene;
    // Objects released with deleteLater() would otherwise wait for an event loop and could live on
    // into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSceneTools::send(QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers)
{
    const QPoint p = at(scenePos);
    // Presses and releases as the window system gives them (spontaneous), so embedded widgets
    // take the focus on a click.
    if (type == QEvent::MouseButtonPress) {
        QTest::mousePress(view->viewport(), button, modifiers, p);
        return;
    }
    if (type == QEvent::MouseButtonRelease) {
        QTest::mouseRelease(view->viewport(), button, modifiers, p);
        return;
    }
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // Moves and double clicks come this way. A move is not caused by a button, so its own button
    // is NoButton, while the held buttons still name the left one; without that the scene would
    // take the move for plain pointer travel and not for a drag.
    QMouseEvent event(type, p, view->viewport()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, modifiers);
    QApplication::sendEvent(view->viewport(), &event);
}

void TestSceneTools::drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers)
{
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    // A real drag passes through its middle: from (100, 100) to (40, 30) the moves go to (70, 65)
    // and then (40, 30). Tools thus have to cope with more than one move between press and
    // release.
    if (from != to) {
        send(QEvent::MouseMove, from + (to - from) / 2, Qt::LeftButton, modifiers);
        send(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    }
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
}

// Keeps the items whose id is not 0. scene->items() also returns helpers such as the sheet and the
// resize handles, which would spoil the counts. The list can be empty, so callers that use
// value(0) get a null pointer and check it before use.
QList<QGraphicsItem *> TestSceneTools::pageItems() const
{
    QList<QGraphicsItem *> found;
    for (QGraphicsItem *item : scene->items())
        if (itemId(item) != 0)
            found << item;
    return found;
}

void TestSceneTools::rectangleDrawnRightAndDown()
{
    scene->setMode(GraphicsScene::RectMode);
    // The drag runs up and to the left, yet the rectangle must start at the pressed point and
    // extend right and down by the absolute distances: 100 - 40 = 60 wide and 100 - 30 = 70 high.
    drag(QPointF(100, 100), QPointF(40, 30));
    QCOMPARE(scene->undoStack()->count(), 1);
    QCOMPARE(scene->undoStack()->text(0), QStringLiteral("Add object Rect at (100, 100)"));
    const QList<QGraphicsItem *> items = pageItems();
    QCOMPARE(items.size(), 1);
    auto *rect = static_cast<RectItem *>(items.first());
    QCOMPARE(rect->type(), int(RectItemType));
    QCOMPARE(rect->pos(), QPointF(100, 100));
    QCOMPARE(rect->rect(), QRectF(0, 0, 60, 70));
    QCOMPARE(rect->zValue(), 1000.0);
    QCOMPARE(rect->brush().color(), QColor(Qt::white));
    scene->undo();
    QVERIFY(pageItems().isEmpty());
}

void TestSceneTools::lineClickAddsZeroLine()
{
    scene->setLineWidth(4, false);
    scene->setMode(GraphicsScene::LineMode);
    // No move is sent, so both ends of the line coincide. It must still become an object with its
    // own undo step; no least length is asked for. The width is set before the press so that the
    // new line can take it.
    click(QPointF(50, 60));
    QCOMPARE(scene->undoStack()->count(), 1);
    auto *line = static_cast<LineItem *>(pageItems().value(0));
    QVERIFY(line && line->type() == LineItemType);
    QCOMPARE(line->line().length(), 0.0);
    QCOMPARE(line->zValue(), 999.0);
    QCOMPARE(line->pen().width(), 4);
}

void TestSceneTools::textToolAddsVisibleText()
{
    scene->setMode(GraphicsScene::TextMode);
    click(QPointF(30, 40));
    QCOMPARE(scene->undoStack()->count(), 1);
    auto *text = static_cast<TextItem *>(pageItems().value(0));
    QVERIFY(text && text->type() == TextItemType);
    // Only the start is compared, as the text may carry more than the visible word;
    // textEditGivesOneCommand() shows a zero-width space at the end of a loaded text.
    QVERIFY(text->toPlainText().startsWith(QStringLiteral("Text")));
    QCOMPARE(text->pos(), QPointF(30, 40));
    QCOMPARE(text->zValue(), 1001.0);
}

void TestSceneTools::richTextTool()
{
    scene->setMode(GraphicsScene::RichTextMode);
    click(QPointF(30, 40));
    auto *widget = static_cast<WidgetItem *>(pageItems().value(0));
    QVERIFY(widget && widget->type() == WidgetItemType);
    // A click alone fixes the size: the widget starts at the clicked point and is 200 by 50.
    QCOMPARE(widget->geometry(), QRectF(30, 40, 200, 50));
    QCOMPARE(widget->zValue(), 1002.0);
    QCOMPARE(scene->undoStack()->count(), 1);
}

void TestSceneTools::pictureFromFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("added");
    QTest::newRow("picture") << "png" << true;
    QTest::newRow("unreadable") << "garbage" << false;
    QTest::newRow("missing") << "missing" << false;
    // An empty kind matches no branch of the test, so no file name is made and the dialog answers
    // with an empty list, as if cancelled.
    QTest::newRow("cancelled") << "" << false;
}

void TestSceneTools::pictureFromFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, added);
    QTemporaryDir dir;
    QString file;
    if (kind == "png") {
        file = dir.filePath("red.png");
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(file);
    } else if (kind == "garbage") {
        file = dir.filePath("broken.png");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    } else if (kind == "missing") {
        file = dir.filePath("none.png");
    }
    ScriptedFileDialogs dialogs;
    // The answer has to be queued before the click, because the dialog is asked for while the
    // click is being handled: the request is already recorded when click() returns.
    dialogs.answers.enqueue(file.isEmpty() ? QStringList() : QStringList{file});
    scene->setNamePath(QStringLiteral("/start"));
    QSignalSpy namePath(scene, &GraphicsScene::signalNamePathChange);
    scene->setMode(GraphicsScene::ImageMode);
    click(QPointF(60, 70));
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().caption, QStringLiteral("Open Pixmap"));
    QCOMPARE(dialogs.requests.first().dir, QStringLiteral("/start"));
    QCOMPARE(dialogs.requests.first().filter, QStringLiteral("Images (*.png *.jpg)"));
    // A file that can't be used must leave no trace: one dialog was shown, but there is no undo
    // step, no item and no change of folder.
    QCOMPARE(scene->undoStack()->count(), added ? 1 : 0);
    QCOMPARE(pageItems().size(), added ? 1 : 0);
    QCOMPARE(namePath.count(), added ? 1 : 0);
    if (added) {
        auto *picture = static_cast<PixmapItem *>(pageItems().first());
        QCOMPARE(picture->pos(), QPointF(60, 70));
        QCOMPARE(picture->zValue(), 998.0);
        QCOMPARE(picture->pixmap()->size(), QSize(30, 20));
        // The signal carries the folder of the chosen file, not the file itself, and the scene
        // keeps that folder in place of "/start".
        QCOMPARE(namePath.first().first().toString(), dir.path());
        QCOMPARE(scene->namePath(), dir.path());
    }
}

void TestSceneTools::stamp()
{
    QString asked;
    QPixmap answer(16, 16);
    answer.fill(Qt::green);
    // Both locals are captured by reference: the test reads the folder the chooser was given, and
    // assigning a null pixmap to answer later changes what the same chooser returns.
    favourites::setChooser([&](const QString &folder) {
        asked = folder;
        return answer;
    });
    scene->setMode(GraphicsScene::StampMode);
    click(QPointF(10, 10));
    QCOMPARE(asked, QDir::homePath() + QStringLiteral("/.config/orvane-pdf/images"));
    QCOMPARE(pageItems().size(), 1);
    answer = QPixmap(); // cancelled or empty
    click(QPointF(100, 100));
    QCOMPARE(pageItems().size(), 1);
    QCOMPARE(scene->undoStack()->count(), 1);
}

void TestSceneTools::editingOffChangesNothing()
{
    QGraphicsItem *text = addFromJson(scene, R"({"type":65539,"pos.x":50,"pos.y":50,"text":"word"})");
    // Editing is switched off before the tools are chosen, so this also shows that setMode()
    // doesn't bring it back. The first drag would draw a rectangle, the second starts on the text
    // and would move it.
    scene->setEditMode(false);
    scene->setMode(GraphicsScene::RectMode);
    drag(QPointF(100, 100), QPointF(150, 150));
    scene->setMode(GraphicsScene::CursorMode);
    drag(QPointF(60, 60), QPointF(90, 90));
    QCOMPARE(scene->undoStack()->count(), 0);
    QCOMPARE(text->pos(), QPointF(50, 50));
    QVERIFY(!text->isSelected());
    QCOMPARE(pageItems().size(), 1);
}

// Two things must hold: the item under the right button doesn't become selected, and a selection
// elsewhere on the page survives the press.
void TestSceneTools::rightPressSelectsNothing()
{
    QGraphicsItem *text = addFromJson(scene, R"({"type":65539,"pos.x":50,"pos.y":50,"text":"word"})");
    QGraphicsItem *other = addFromJson(scene, R"({"type":65539,"pos.x":150,"pos.y":150,"text":"word"})");
    other->setSelected(true);
    send(QEvent::MouseButtonPress, QPointF(60, 60), Qt::RightButton);
    send(QEvent::MouseButtonRelease, QPointF(60, 60), Qt::RightButton);
    QVERIFY(!text->isSelected());
    QVERIFY(other->isSelected());
}

void TestSceneTools::toolChangeDiscardsDrawing()
{
    scene->setMode(GraphicsScene::RectMode);
    send(QEvent::MouseButtonPress, QPointF(100, 100));
    send(QEvent::MouseMove, QPointF(150, 150));
    QCOMPARE(scene->items().size(), 1 + 1 + 8); // the sheet, the rectangle being drawn and its handles
    // The tool changes while the button is still down. The release that follows finds no drawing
    // to finish, so it must add neither an object nor an undo step, and the handles have to go
    // with the rectangle.
    scene->setMode(GraphicsScene::CursorMode);
    send(QEvent::MouseButtonRelease, QPointF(150, 150));
    QVERIFY(pageItems().isEmpty());
    QCOMPARE(scene->items().size(), 1);
    QCOMPARE(scene->undoStack()->count(), 0);
}

void TestSceneTools::dragUndoesToExactPosition_data()
{
    QTest::addColumn<QString>("kind");
    // The row names double as the values the test compares with. The last one has no comparison of
    // its own and falls to the final else, so a misspelt or new name would silently run the Ctrl
    // case.
    for (const char *kind : {"picture on its picture", "picture on its margin", "rectangle", "line", "text",
                             "rich text", "selection", "ctrl+click selection"})
        QTest::newRow(kind) << QString(kind);
}

void TestSceneTools::dragUndoesToExactPosition()
{
    QFETCH(QString, kind);
    // The item is 100 by 80 and its pixmap 80 by 60, which leaves (100 - 80) / 2 = 10 at the sides
    // and (80 - 60) / 2 = 10 above and below. With the item at y = 20 the pixmap begins at y = 30,
    // so a press at y = 28 meets the margin and one at y = 60 the pixmap.
    QJsonObject pictureJson = scenetest::object(R"({"type":65537,"pos.x":20,"pos.y":20,"size.w":100,"size.h":80})");
    pictureJson.insert("pixmap", scenetest::pngBase64(80, 60, Qt::red));
    QGraphicsItem *picture = addFromJson(scene, pictureJson);
    QGraphicsItem *rect = addFromJson(scene, R"({"type":65538,"pos.x":200,"pos.y":20,"rect.w":80,"rect.h":60,"background":"#00ff00"})");
    QGraphicsItem *line = addFromJson(scene, R"({"type":65540,"pos.x":20,"pos.y":150,"line.p2.x":100,"width":8})");
    QGraphicsItem *text = addFromJson(scene, R"({"type":65539,"pos.x":200,"pos.y":150,"text":"word"})");
    QGraphicsItem *text2 = addFromJson(scene, R"({"type":65539,"pos.x":300,"pos.y":150,"text":"more"})");
    QGraphicsItem *widget = addFromJson(scene, R"({"type":65542,"pos.x":20,"pos.y":200,"w":200,"h":60})");
    // The positions of all six items are kept, not just of the dragged one, so that an undo that
    // shifts a bystander is noticed too.
    QMap<QGraphicsItem *, QPointF> before;
    for (QGraphicsItem *item : {picture, rect, line, text, text2, widget})
        before.insert(item, item->pos());

    // Half of 25 by 15 is 12.5 by 7.5, so the middle move falls between pixels and is rounded;
    // undo must still return to the exact start.
    const QPointF by(25, 15);
    if (kind == "picture on its picture")
        drag(QPointF(70, 60), QPointF(70, 60) + by);
    else if (kind == "picture on its margin")
        drag(QPointF(70, 28), QPointF(70, 28) + by); // inside the 10 px margin, off the edge
    else if (kind == "rectangle")
        drag(QPointF(240, 50), QPointF(240, 50) + by);
    else if (kind == "line")
        drag(QPointF(70, 150), QPointF(70, 150) + by);
    else if (kind == "text")
        drag(QPointF(215, 160), QPointF(215, 160) + by);
    else if (kind == "rich text")
        drag(QPointF(60, 230), QPointF(60, 230) + by);
    else if (kind == "selection") {
        text->setSelected(true);
        text2->setSelected(true);
        drag(QPointF(215, 160), QPointF(215, 160) + by);
    } else {
        // The plain click selects the first text and must not record a move; the drag with Ctrl
        // then presses on the second. Together they may give just one command.
        click(QPointF(215, 160));
        drag(QPointF(315, 160), QPointF(315, 160) + by, Qt::ControlModifier);
    }
    QCOMPARE(scene->undoStack()->count(), 1);
    bool moved = false;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        moved |= it.key()->pos() != it.value();
    // Without this check, a drag that moved nothing would pass the comparison after undo.
    QVERIFY(moved);
    scene->undo();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(it.key()->pos(), it.value());
    scene->redo();
    QVERIFY(before.keys().size() == 6);
}

void TestSceneTools::handleDragRecordsNoMove()
{
    QGraphicsItem *rect = addFromJson(scene, R"({"type":65538,"pos.x":100,"pos.y":100,"rect.w":80,"rect.h":60})");
    for (QEvent::Type type : {QEvent::GraphicsSceneHoverEnter, QEvent::GraphicsSceneHoverMove}) {
        // The event is given both in item and in scene coordinates. The rectangle is 80 by 60 at
        // (100, 100), so its right middle is (80, 30) in the item and (180, 130) in the scene.
        QGraphicsSceneHoverEvent hover(type); // the pointer comes to the right middle handle
        hover.setPos(QPointF(80, 30));
        hover.setScenePos(QPointF(180, 130));
        scene->sendEvent(rect, &hover);
    }
    // Makes sure a child of the rectangle lies on top at this point. Otherwise the drag would grab
    // the rectangle itself and the test would say nothing about handles.
    QVERIFY(scene->items(QPointF(180, 130)).first()->parentItem() == rect);
    drag(QPointF(180, 130), QPointF(200, 130));
    QCOMPARE(rect->pos(), QPointF(100, 100));
    // The number and wording of the resize commands are left open; only a move is ruled out.
    // Pulling the handle 20 to the right makes the width 80 + 20 = 100 and leaves position and
    // height alone.
    for (int i = 0; i < scene->undoStack()->count(); ++i)
        QVERIFY(!scene->undoStack()->text(i).startsWith(QStringLiteral("Move")));
    QCOMPARE(static_cast<RectItem *>(rect)->rect(), QRectF(0, 0, 100, 60)); // resized instead
}

void TestSceneTools::textEditGivesOneCommand()
{
    auto *text = static_cast<TextItem *>(addFromJson(scene, R"({"type":65539,"pos.x":50,"pos.y":50,"text":"word"})"));
    // Focus in and out without a change: nothing.
    doubleClick(QPointF(60, 60));
    QVERIFY(text->hasFocus());
    // An empty spot of the page: the click takes the focus from the text, which ends the edit.
    click(QPointF(300, 250));
    QVERIFY(!text->hasFocus());
    QCOMPARE(scene->undoStack()->count(), 0);

    doubleClick(QPointF(60, 60));
    QVERIFY(text->hasFocus());
    // End puts the cursor behind the last character and drops any selection the double click made,
    // so the typed letter is appended and doesn't replace the word.
    QTest::keyClick(view->viewport(), Qt::Key_End);
    QTest::keyClicks(view->viewport(), "s");
    click(QPointF(300, 250));
    QCOMPARE(scene->undoStack()->count(), 1);
    QVERIFY(scene->undoStack()->text(0).startsWith(QStringLiteral("Set Text Text at (")));
    QVERIFY(text->toPlainText().endsWith('s'));
    QVERIFY(!text->textCursor().hasSelection());
    scene->undo();
    // The text before the edit ends in a zero-width space, so a comparison with the bare word
    // would fail.
    QCOMPARE(text->toPlainText(), QStringLiteral("word") + QChar(0x200B));
}

void TestSceneTools::richTextEditGivesOneCommand()
{
    auto *widget = static_cast<WidgetItem *>(addFromJson(scene, R"({"type":65542,"pos.x":20,"pos.y":20,"w":200,"h":60,"text":"abc"})"));
    // Taken before the edit, since undo has to bring back the same markup and not just the same
    // plain text.
    const QString html = widget->toHtml();
    doubleClick(QPointF(60, 40));
    click(QPointF(60, 40));
    QVERIFY(widget->editor()->hasFocus());
    // The keys go straight to the embedded editor, not to the viewport as for a plain text item.
    // Where they land depends on the click, so the check below asks only that "xy" is contained.
    QTest::keyClicks(widget->editor(), "xy");
    click(QPointF(300, 250));
    QCOMPARE(scene->undoStack()->count(), 1);
    QVERIFY(widget->toPlainText().contains("xy"));
    scene->undo();
    QCOMPARE(widget->toHtml(), html);
}

void TestSceneTools::idsStayUniqueAfterRebuild()
{
    scene->setMode(GraphicsScene::RectMode);
    drag(QPointF(10, 10), QPointF(30, 30));
    scene->setMode(GraphicsScene::TextMode);
    click(QPointF(50, 50));
    // Saving, clearing and loading puts items with stored ids on the page. Objects drawn
    // afterwards must not be given an id that came in with the loaded ones.
    const QByteArray page = scene->toJson(0);
    scene->clearItems(false);
    scene->fromJson(page);
    scene->setMode(GraphicsScene::RectMode);
    drag(QPointF(100, 100), QPointF(130, 130));
    scene->setMode(GraphicsScene::TextMode);
    click(QPointF(150, 50));
    for (QGraphicsItem *item : pageItems())
        item->setSelected(true);
    // All four objects are selected, two loaded and two newly drawn. One copy pasted twice adds 2
    // * 4 = 8, which gives the 12 below; the second paste repeats the same content, so it must
    // make new ids again.
    scene->copy();
    scene->paste();
    scene->paste();
    QSet<qulonglong> ids;
    const QList<QGraphicsItem *> items = pageItems();
    for (QGraphicsItem *item : items)
        ids.insert(itemId(item));
    QCOMPARE(items.size(), 12);
    QCOMPARE(ids.size(), items.size());
}

void TestSceneTools::pressedItemFreedBeforeRelease()
{
    addFromJson(scene, R"({"type":65538,"pos.x":50,"pos.y":50,"rect.w":60,"rect.h":40})");
    send(QEvent::MouseButtonPress, QPointF(80, 70));
    QCOMPARE(scene->selectedItems().size(), 1);
    scene->deleteSelectedItems(); // e.g. the Delete key in the middle of a drag
    // Carries out deletions that were put off, so that anything still pointing to the pressed item
    // would be stale by the time the move arrives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    send(QEvent::MouseMove, QPointF(120, 90));
    send(QEvent::MouseButtonRelease, QPointF(120, 90));
    QCOMPARE(scene->undoStack()->count(), 1); // the delete; no move of a freed item
    scene->undo();
    QCOMPARE(pageItems().size(), 1);
}

void TestSceneTools::drawnItemFreedBeforeRelease()
{
    scene->setMode(GraphicsScene::RectMode);
    send(QEvent::MouseButtonPress, QPointF(50, 50));
    send(QEvent::MouseMove, QPointF(80, 80));
    for (QGraphicsItem *item : pageItems())
        item->setSelected(true); // the rectangle being drawn among them
    // Unlike a change of tool, which drops an unfinished drawing without a trace, deleting it is
    // recorded as a command.
    scene->deleteSelectedItems();
    QCOMPARE(pageItems().size(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    send(QEvent::MouseMove, QPointF(120, 90));
    send(QEvent::MouseButtonRelease, QPointF(120, 90));
    QCOMPARE(scene->undoStack()->count(), 1); // the delete; the freed rectangle adds nothing
    QCOMPARE(pageItems().size(), 0);
    // Leaving the tool discards a drawing in progress, so this also checks that the scene no
    // longer holds on to the freed rectangle.
    scene->setMode(GraphicsScene::CursorMode);
}

// Makes a full QApplication, which the view and the embedded editor need.
QTEST_MAIN(TestSceneTools)
#include "tst_scenetools.moc"
