// The editing tool bar on a real page scene in a real page view: the edit-mode warning, the
// tools with their cursors, the item commands and the action codes.
#include "tooltestutil.h"
#include "support/scriptedprompts.h"

#include "scene/lineitem.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "tools/fontframe.h"
#include "tools/warningdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

using tooltest::Desk;

namespace {

// Answers the warning as a user would: ticks the box or not, then "Продолжить" or "Отмена".
std::function<int(QDialog *)> answerWarning(bool proceed, bool tick, QStringList *titles = nullptr)
{
    // The list is captured as a pointer, so it has to live as long as the handler is in use. A
    // null list skips the recording, which suits callers that need the answer and not the titles.
    return [=](QDialog *dialog) {
        // The title is taken before the type check, so a dialog of another kind would also land in
        // the list and upset the count of three in warningFlow().
        if (titles)
            titles->append(dialog->windowTitle());
        auto *warning = qobject_cast<WarningDialog *>(dialog);
        // Another kind of dialog is turned down here, since the check box and the buttons used
        // below belong to the warning.
        if (!warning)
            return int(QDialog::Rejected);
        // The box must have its final state before the button is pressed, because the click ends
        // the dialog.
        warning->findChild<QCheckBox *>()->setChecked(tick);
        auto *box = warning->findChild<QDialogButtonBox *>();
        // A click on the real button runs the dialog's own way of closing, and result() then gives
        // what the dialog decided. The answer is therefore the dialog's and not one made up by the
        // test.
        box->button(proceed ? QDialogButtonBox::Yes : QDialogButtonBox::Cancel)->click();
        return warning->result();
    };
}

// toolSetsModeAndCursor() counts the checked buttons of this list and expects exactly one. The
// cursor button is listed too, because choosing a drawing tool has to release it.
const char *const kToolButtons[] = {"addImagesItem", "addStampItem", "addRectItem", "addLineItem",
                                    "addTextItem",   "addRichTextItem", "cursorTB"};
// These buttons act on the page at once and choose no tool. The tests without a page press them
// one after another, so a new command button is covered there once it is added here.
const char *const kCommandButtons[] = {"cutTB",   "copyTB",      "pasteTB",      "undoTB",
                                       "redoTB",  "combineTB",   "eraseTB",      "deleteItemTB",
                                       "clearItemTB", "sendBackItemTB", "toFrontItemTB"};

} // namespace

// Each test builds its own tool bar, mostly inside a Desk that joins it to pages, a view and the
// settings panel. The usual path is to show a page, switch edit mode on through the scripted
// warning, press a button and then read the page's mode, items or undo stack. Prompts are created
// before the desk, so they are still there while the desk is being destroyed.
class TestEditObject : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void startsDisabled();
    void warningFlow();
    void warningPerTab();
    void editModeOffWithoutDialog();
    void toolSetsModeAndCursor_data();
    void toolSetsModeAndCursor();
    void toolWithoutPageSendsNothing();
    void backToCursorAfterDrawing();
    void newPageKeepsItsOwnTool();
    void commandsReachThePage_data();
    void commandsReachThePage();
    void commandsWithoutPageDoNothing();
    void deleteKey();
    void actionCodes();
    void deletedPageLeavesNoPointer();
    void russianTexts();

private:
    static void editOn(Desk &desk, ScriptedPrompts &prompts);
};

// QtTest runs this after each test function and each data row. The clipboard is shared by the
// whole application, so what a cut or copy row left there must not reach the next test.
void TestEditObject::cleanup()
{
    QApplication::clipboard()->clear();
}

// Replaces whatever dialog handler was set and goes through the warning with its box unticked,
// which adds one entry to dialogsRun. It expects edit mode to be off and a page to be shown,
// because the click toggles and a disabled button ignores it. It returns void since QVERIFY
// expands to a plain return.
void TestEditObject::editOn(Desk &desk, ScriptedPrompts &prompts)
{
    prompts.dialogHandler = answerWarning(true, false);
    desk.button("btnEditEnable")->click();
    QVERIFY(desk.tools->editMode());
}

// No Desk here: the bar is tested as constructed, before it has ever had a page. The tool tip is
// expected in Russian although this test installs no translator.
void TestEditObject::startsDisabled()
{
    EditObject tools;
    for (QToolButton *button : tools.findChildren<QToolButton *>()) {
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY2(!button->isChecked(), qPrintable(button->objectName()));
    }
    QCOMPARE(tools.findChild<QToolButton *>("btnEditEnable")->toolTip(), QString::fromUtf8("Редактирование"));
}

// Walks through the three answers in one desk, so the clicks depend on each other: refused, on,
// off, on with the tick, off, on. The first four clicks raise three dialogs, as switching off asks
// nothing, and the last two raise none.
void TestEditObject::warningFlow()
{
    ScriptedPrompts prompts;
    Desk desk;
    desk.show(0);
    QToolButton *edit = desk.button("btnEditEnable");
    QVERIFY(edit->isEnabled());
    QVERIFY(!desk.button("addRectItem")->isEnabled());
    // The spy is set after show(), so the counts below cover just the clicks.
    QSignalSpy enabled(desk.tools, &EditObject::signal_setEnabled);
    QStringList titles;

    prompts.dialogHandler = answerWarning(false, false, &titles);
    edit->click();
    QVERIFY(!edit->isChecked());
    QVERIFY(!desk.button("addRectItem")->isEnabled());
    // A refused warning must leave no trace: the button springs back, no signal goes out and the
    // page stays out of edit mode.
    QCOMPARE(enabled.count(), 0);
    QVERIFY(!desk.current->getEditMode());

    // Continue with the box unticked: the tools work, and the warning comes again next time.
    prompts.dialogHandler = answerWarning(true, false, &titles);
    edit->click();
    QVERIFY(edit->isChecked());
    QVERIFY(desk.button("addRectItem")->isEnabled());
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(enabled.at(0).at(0).toBool(), true);
    QVERIFY(desk.current->getEditMode());
    edit->click(); // off
    prompts.dialogHandler = answerWarning(true, true, &titles);
    edit->click(); // on again: asked again, this time ticked
    QVERIFY(edit->isChecked());
    QCOMPARE(titles.size(), 3);
    QCOMPARE(titles.first(), QString::fromUtf8("Предупреждение"));

    // Ticked: never asked again in this tab.
    prompts.dialogHandler = nullptr;
    edit->click();
    edit->click();
    QVERIFY(edit->isChecked());
    // Still three dialogs after two more clicks, so the tick was remembered when edit mode went
    // off and on again.
    QCOMPARE(prompts.dialogsRun.size(), 3);
}

// The tick is remembered by one tool bar and not by the application. Three clicks on the first
// desk mean on, off, on and give one dialog; the first click on the second desk still brings a
// second one.
void TestEditObject::warningPerTab()
{
    ScriptedPrompts prompts;
    Desk first;
    Desk second;
    first.show(0);
    second.show(0);
    prompts.dialogHandler = answerWarning(true, true);
    first.button("btnEditEnable")->click();
    first.button("btnEditEnable")->click();
    first.button("btnEditEnable")->click();
    QCOMPARE(prompts.dialogsRun.size(), 1);
    second.button("btnEditEnable")->click();
    QCOMPARE(prompts.dialogsRun.size(), 2);
}

void TestEditObject::editModeOffWithoutDialog()
{
    ScriptedPrompts prompts;
    Desk desk;
    desk.show(0);
    editOn(desk, prompts);
    // Created after editOn(), so the signal for switching on is not counted and the single entry
    // is the one carrying false.
    QSignalSpy enabled(desk.tools, &EditObject::signal_setEnabled);
    desk.button("btnEditEnable")->click();
    QCOMPARE(prompts.dialogsRun.size(), 1);
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(enabled.at(0).at(0).toBool(), false);
    // With edit mode off the edit button has to stay enabled, or there would be no way to switch
    // the mode on again.
    for (QToolButton *button : desk.tools->findChildren<QToolButton *>())
        QCOMPARE(button->isEnabled(), button->objectName() == QLatin1String("btnEditEnable"));
    QVERIFY(!desk.current->getEditMode());
}

// The casts to int matter: QtTest checks at run time that the type of a value matches its column,
// and the enums are types of their own. The plain literals fit the QString column because
// QTestData stores them as QString.
void TestEditObject::toolSetsModeAndCursor_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cursor");
    QTest::newRow("picture") << "addImagesItem" << int(GraphicsScene::ImageMode) << int(Qt::CrossCursor);
    QTest::newRow("stamp") << "addStampItem" << int(GraphicsScene::StampMode) << int(Qt::CrossCursor);
    QTest::newRow("rect") << "addRectItem" << int(GraphicsScene::RectMode) << int(Qt::CrossCursor);
    QTest::newRow("line") << "addLineItem" << int(GraphicsScene::LineMode) << int(Qt::CrossCursor);
    QTest::newRow("text") << "addTextItem" << int(GraphicsScene::TextMode) << int(Qt::CrossCursor);
    QTest::newRow("rich text") << "addRichTextItem" << int(GraphicsScene::RichTextMode) << int(Qt::CrossCursor);
}

void TestEditObject::toolSetsModeAndCursor()
{
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(int, cursor);
    ScriptedPrompts prompts;
    Desk desk;
    desk.show(0);
    editOn(desk, prompts);
    // Connected after editOn(), so the single signal expected below comes from the tool click.
    QSignalSpy cursors(desk.tools, &EditObject::signalCheckedCursorWidget);
    desk.tools->findChild<QToolButton *>(button)->click();
    QCOMPARE(int(desk.current->mode()), mode);
    QCOMPARE(cursors.count(), 1);
    // The cursor is checked twice: as sent by the tool bar and as it ends up on the viewport. The
    // second check covers the wiring between the tool bar and the view.
    QCOMPARE(int(cursors.at(0).at(0).value<QCursor>().shape()), cursor);
    QCOMPARE(int(desk.view->viewport()->cursor().shape()), cursor);
    int checked = 0;
    for (const char *name : kToolButtons)
        checked += desk.button(name)->isChecked() ? 1 : 0;
    // One checked button in total also means that the cursor button was released, without having
    // to name it.
    QCOMPARE(checked, 1);

    // The way back goes through the cursor button, which must reset the page's mode and the view's
    // cursor and release the drawing tool.
    desk.button("cursorTB")->click();
    QCOMPARE(desk.current->mode(), GraphicsScene::CursorMode);
    QCOMPARE(desk.view->viewport()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!desk.tools->findChild<QToolButton *>(button)->isChecked());
}

void TestEditObject::toolWithoutPageSendsNothing()
{
    EditObject tools;
    QSignalSpy cursors(&tools, &EditObject::signalCheckedCursorWidget);
    // A click would do nothing here, as the buttons of a bar without a page are disabled. The
    // action code still moves the check mark, and setCheckedCursor() moves it back, but neither
    // may send a cursor while there is no page.
    tools.slotAction(305);
    QVERIFY(tools.findChild<QToolButton *>("addStampItem")->isChecked());
    tools.setCheckedCursor(false);
    QVERIFY(tools.findChild<QToolButton *>("cursorTB")->isChecked());
    QVERIFY(!tools.findChild<QToolButton *>("addStampItem")->isChecked());
    QCOMPARE(cursors.count(), 0);
}

void TestEditObject::backToCursorAfterDrawing()
{
    ScriptedPrompts prompts;
    Desk desk;
    // The drag below needs a shown, active window to receive the mouse events.
    QVERIFY(tooltest::showActive(&desk));
    desk.show(0);
    editOn(desk, prompts);
    desk.button("addRectItem")->click();
    QCOMPARE(desk.current->mode(), GraphicsScene::RectMode);
    desk.drag(QPointF(40, 40), QPointF(120, 90));
    // The rectangle is checked first: falling back to the cursor is right only after an item was
    // really drawn, here by a drag of 80 by 50.
    QVERIFY(desk.firstOfType(RectItemType));
    QVERIFY(desk.button("cursorTB")->isChecked());
    QVERIFY(!desk.button("addRectItem")->isChecked());
    QCOMPARE(desk.current->mode(), GraphicsScene::CursorMode);
    QCOMPARE(desk.view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Edit mode and the check mark belong to the tool bar, while the drawing mode belongs to each
// page. After moving from the first page to the second, the line button is still checked although
// the second page is in cursor mode, and no cursor signal is sent.
void TestEditObject::newPageKeepsItsOwnTool()
{
    ScriptedPrompts prompts;
    Desk desk(2);
    desk.show(0);
    editOn(desk, prompts);
    desk.button("addLineItem")->click();
    QSignalSpy cursors(desk.tools, &EditObject::signalCheckedCursorWidget);
    desk.show(1);
    QCOMPARE(desk.pages.at(1)->mode(), GraphicsScene::CursorMode);
    QCOMPARE(cursors.count(), 0);
    QVERIFY(desk.button("addRectItem")->isEnabled());
    QVERIFY(desk.button("addLineItem")->isChecked());

    // Edit mode off, then a page: the tools stay disabled.
    desk.button("btnEditEnable")->click();
    desk.show(0);
    QVERIFY(!desk.button("addRectItem")->isEnabled());
    QVERIFY(desk.button("btnEditEnable")->isEnabled());
}

void TestEditObject::commandsReachThePage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("undoSteps"); // commands on the page's undo stack afterwards
    QTest::addColumn<int>("texts");     // text items left on the page
    QTest::addColumn<int>("rects");     // rectangles left on the page
    // The page holds two selected text items and one selected rectangle.
    QTest::newRow("delete") << "deleteItemTB" << 1 << 0 << 0;
    QTest::newRow("clear") << "clearItemTB" << 1 << 0 << 0;
    QTest::newRow("to front") << "toFrontItemTB" << 3 << 2 << 1;
    QTest::newRow("to back") << "sendBackItemTB" << 3 << 2 << 1;
    QTest::newRow("combine") << "combineTB" << 2 << 0 << 1;
    QTest::newRow("erase") << "eraseTB" << 2 << 0 << 3;
    QTest::newRow("cut") << "cutTB" << 1 << 0 << 0;
    QTest::newRow("copy") << "copyTB" << 0 << 2 << 1;
}

void TestEditObject::commandsReachThePage()
{
    QFETCH(QString, button);
    QFETCH(int, undoSteps);
    QFETCH(int, texts);
    QFETCH(int, rects);
    ScriptedPrompts prompts;
    Desk desk;
    desk.show(0);
    editOn(desk, prompts);
    // Loading puts nothing on the undo stack, which is why the copy row can expect zero commands.
    // The type numbers tell the items apart: 65539 is a text item and 65538 a rectangle.
    desk.current->fromJson(R"({"scene":[
        {"type":65539,"id":11,"pos.x":20,"pos.y":20,"text":"one"},
        {"type":65539,"id":12,"pos.x":20,"pos.y":60,"text":"two"},
        {"type":65538,"id":13,"pos.x":150,"pos.y":150,"bounding.w":40,"bounding.h":30}]})");
    for (QGraphicsItem *item : desk.pageItems())
        item->setSelected(true);
    desk.tools->findChild<QToolButton *>(button)->click();
    QCOMPARE(desk.current->undoStack()->count(), undoSteps);
    int textCount = 0;
    int rectCount = 0;
    // The items are fetched again, because the command may have removed those that were selected
    // above.
    for (QGraphicsItem *item : desk.pageItems()) {
        textCount += item->type() == TextItemType ? 1 : 0;
        rectCount += item->type() == RectItemType ? 1 : 0;
    }
    QCOMPARE(textCount, texts);
    QCOMPARE(rectCount, rects);
    if (button == QLatin1String("copyTB") || button == QLatin1String("cutTB"))
        QVERIFY(QApplication::clipboard()->mimeData()->hasFormat("application/graphics-items-json"));
}

// First proves that copy, paste, undo and redo do reach a shown page, so that the silence after
// noPage() means something. Without that first half, buttons that never worked would pass as well.
void TestEditObject::commandsWithoutPageDoNothing()
{
    ScriptedPrompts prompts;
    Desk desk;
    desk.show(0);
    editOn(desk, prompts);
    desk.current->fromJson(R"({"scene":[{"type":65539,"id":11,"pos.x":20,"pos.y":20,"text":"one"}]})");
    desk.pageItems().first()->setSelected(true);
    desk.button("copyTB")->click();
    desk.button("pasteTB")->click(); // paste and undo/redo reach the page too
    QCOMPARE(desk.current->undoStack()->count(), 1);
    desk.button("undoTB")->click();
    // Undoing moves the index and keeps the command on the stack, so index() and not count() shows
    // whether undo and redo arrived.
    QCOMPARE(desk.current->undoStack()->index(), 0);
    desk.button("redoTB")->click();
    QCOMPARE(desk.current->undoStack()->index(), 1);
    QCOMPARE(desk.pageItems().size(), 2);

    // Taken before noPage(), so that the checks below look at the page itself and do not go
    // through the desk.
    GraphicsScene *page = desk.current;
    desk.noPage();
    QVERIFY(!desk.button("btnEditEnable")->isEnabled());
    for (QGraphicsItem *item : page->items())
        item->setSelected(true);
    for (const char *name : kCommandButtons)
        desk.button(name)->click();
    // The same code turns selected text into a rectangle in actionCodes(); here it must find no
    // page to work on.
    desk.tools->slotAction(301);
    QCOMPARE(page->undoStack()->count(), 1);
    QCOMPARE(page->undoStack()->index(), 1);
    int left = 0;
    // The scene's own list can hold more than page items. Those with a non-zero id are counted,
    // which gives the loaded text and its pasted copy.
    for (QGraphicsItem *item : page->items())
        left += itemId(item) != 0 ? 1 : 0;
    QCOMPARE(left, 2);
}

void TestEditObject::deleteKey()
{
    ScriptedPrompts prompts;
    Desk desk;
    QVERIFY(tooltest::showActive(&desk));
    desk.show(0);
    editOn(desk, prompts);
    desk.current->fromJson(R"({"scene":[{"type":65538,"id":13,"pos.x":150,"pos.y":150,"bounding.w":40,"bounding.h":30}]})");
    desk.pageItems().first()->setSelected(true);
    desk.button("cursorTB")->setFocus();
    // The key goes to a tool button and not to the view: Delete has to work while the focus is
    // still in the tool bar.
    QTest::keyClick(desk.button("cursorTB"), Qt::Key_Delete);
    QCOMPARE(desk.pageItems().size(), 0);
    QCOMPARE(desk.current->undoStack()->count(), 1);
}

void TestEditObject::actionCodes()
{
    ScriptedPrompts prompts;
    Desk desk;
    // Code 107 behaves like a click on the edit button, so a disabled button means no dialog at
    // all.
    desk.tools->slotAction(107); // no page: the edit button is disabled
    QCOMPARE(prompts.dialogsRun.size(), 0);
    desk.show(0);
    prompts.dialogHandler = answerWarning(true, false);
    desk.tools->slotAction(107);
    QVERIFY(desk.tools->editMode());
    QVERIFY(desk.button("btnEditEnable")->isChecked());

    desk.tools->slotAction(305);
    QCOMPARE(desk.current->mode(), GraphicsScene::StampMode);
    desk.tools->slotAction(402);
    QCOMPARE(desk.current->mode(), GraphicsScene::RichTextMode);
    QVERIFY(!desk.button("addStampItem")->isChecked());

    desk.current->fromJson(R"({"scene":[{"type":65539,"id":11,"pos.x":20,"pos.y":20,"text":"secret"}]})");
    desk.pageItems().first()->setSelected(true);
    // An unknown code must be ignored even with an item selected. It is sent before 301, while the
    // undo stack is still known to be empty.
    desk.tools->slotAction(999);
    QCOMPARE(desk.current->undoStack()->count(), 0);
    desk.tools->slotAction(301);
    QVERIFY(!desk.firstOfType(TextItemType));
    QVERIFY(desk.firstOfType(RectItemType));

    desk.tools->slotAction(107); // off, as a click
    QVERIFY(!desk.tools->editMode());
}

// The page is deleted without noPage() being called, so the tool bar and the panel have to notice
// it by themselves. Taking it out of the list first leaves no dead pointer there, and the desk's
// current page is reset by hand. The clicks at the end pass if they get through without touching
// the deleted page.
void TestEditObject::deletedPageLeavesNoPointer()
{
    ScriptedPrompts prompts;
    Desk desk;
    desk.show(0);
    editOn(desk, prompts);
    delete desk.pages.takeFirst();
    desk.current = nullptr;
    QVERIFY(!desk.tools->scene());
    QVERIFY(!desk.panel->scene());
    for (const char *name : kCommandButtons)
        desk.button(name)->click();
    desk.button("addRectItem")->click();
}

void TestEditObject::russianTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/transfer/editor_ru_RU.qm")));
    QCoreApplication::installTranslator(&translator);
    EditObject tools;
    SettingsObject panel;
    // The texts are set while the widgets are being built, so the translator is needed for the two
    // constructors alone. It is removed before the comparisons because a failing QCOMPARE returns
    // at once and would leave it installed.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(tools.findChild<QToolButton *>("addRectItem")->toolTip(), QString::fromUtf8("Добавить прямоугольник"));
    QCOMPARE(tools.findChild<QToolButton *>("btnEditEnable")->toolTip(), QString::fromUtf8("Редактирование"));
    QCOMPARE(panel.findChild<QLabel *>("label")->text(), QString::fromUtf8("Настройки"));
    QCOMPARE(panel.findChild<FontFrame *>()->findChild<QLabel *>("label_8")->text(), QString::fromUtf8("Цвет"));
}

QTEST_MAIN(TestEditObject)
#include "tst_editobject.moc"
