// The properties panel on a real page scene: what a selection shows, each edit as one undo
// step, the undo list, fitting and nudging pictures, the rotation box's keys.
#include "tooltestutil.h"
#include "../scene/scenetestutil.h"
#include "support/scriptedprompts.h"

#include "scene/itemaccess.h"
#include "scene/lineitem.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"
#include "tools/colorlabel.h"
#include "tools/fontframe.h"

#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSpinBox>
#include <QUndoView>

using tooltest::Desk;

namespace {

// These must agree with the "id" values in pageJson(): the count starts at 1, so the picture is 5.
// The underlying type is the one itemId() is compared with.
enum Ids : qulonglong { RectId = 1, LineId, TextId, RichId, PictureId };

// One item of each kind, with values that make a mix-up visible: three different colours on the
// rectangle and the line, a border of 3 against a line width of 4, and an opacity of 0.555 that
// does not fit a whole percentage. The alignment of the rich text comes from its HTML. The %1 is
// filled with a blue picture of 20 by 10.
QByteArray pageJson()
{
    return QStringLiteral(R"({"scene":[
        {"type":65538,"id":1,"pos.x":100,"pos.y":100,"rect.x":-20,"rect.y":-15,"rect.w":40,"rect.h":30,
         "opacity":0.555,"background":"#00ff00","borderColor":"#0000ff","borderWidth":3},
        {"type":65540,"id":2,"pos.x":10,"pos.y":200,"line.p1.x":0,"line.p1.y":0,"line.p2.x":50,"line.p2.y":0,
         "width":4,"color":"#ff00ff"},
        {"type":65539,"id":3,"pos.x":20,"pos.y":20,"text":"word","font":"x","font-family":"DejaVu Serif",
         "font-pointSizeF":14,"font-bold":true,"color":"#ff0000"},
        {"type":65542,"id":4,"pos.x":200,"pos.y":20,"bounding.w":150,"bounding.h":60,
         "text":"<p align='right'>right aligned</p>"},
        {"type":65537,"id":5,"pos.x":250,"pos.y":150,"rotation":30,"pixmap":"%1"}]})")
        .arg(scenetest::pngBase64(20, 10, Qt::blue))
        .toUtf8();
}

// Turns a property into text, so that one QString column can hold the expected value of any row.
// It reads from the page and not from the panel, which shows whether an edit really arrived. An
// unknown name gives a null string, which equals none of the expected values.
QString valueOf(GraphicsScene *page, qulonglong id, const QString &what)
{
    if (what == QLatin1String("opacity"))
        return QString::number(getItemOpacity(page, id));
    if (what == QLatin1String("border width"))
        return QString::number(getItemBorderWidth(page, id));
    if (what == QLatin1String("line width"))
        return QString::number(getItemLineWidth(page, id));
    if (what == QLatin1String("color"))
        return getItemColor(page, id).name();
    if (what == QLatin1String("border color"))
        return getItemBorderColor(page, id).name();
    if (what == QLatin1String("bold"))
        return getItemFont(page, id).bold() ? QStringLiteral("bold") : QStringLiteral("normal");
    // The vertical flags are masked out, so the result can be compared with a plain
    // Qt::AlignHCenter.
    if (what == QLatin1String("alignment"))
        return QString::number(getItemAlignment(page, id) & Qt::AlignHorizontal_Mask);
    if (what == QLatin1String("angle"))
        return QString::number(getItemAngle(page, id));
    if (what == QLatin1String("size"))
        return QString::number(getItemFont(page, id).pointSize());
    return QString();
}

} // namespace

// Each test and each data row starts from init(): a desk with two pages, the first one loaded from
// pageJson() and in edit mode. Tests select an item, act on the panel's widgets and compare what
// the panel shows with what the page holds and how many commands its undo stack has.
class TestSettingsObject : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selectionShowsValues_data();
    void selectionShowsValues();
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();
    void opacityRoundTrip_data();
    void opacityRoundTrip();
    void shownPercentWritesBackUnchanged();
    void weightRoundTrip_data();
    void weightRoundTrip();
    void editModeOffShowsNothing();
    void newPageGivesDefaults();
    void undoListFollowsPage();
    void nudgePicturesOnly();
    void fitToPageWidth();
    void rotationAppliesOnReturnOnly();
    void withoutPageEditsDoNothing();

private:
    void select(qulonglong id);
    template <typename T>
    T *child(const char *name) const
    {
        return desk->panel->findChild<T *>(QString::fromLatin1(name));
    }

    // Declared before the desk, and so destroyed after it, in the same order that cleanup()
    // follows.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<Desk> desk;
};

void TestSettingsObject::init()
{
    prompts = std::make_unique<ScriptedPrompts>();
    desk = std::make_unique<Desk>(2);
    QVERIFY(tooltest::showActive(desk.get()));
    desk->show(0);
    desk->current->fromJson(pageJson());
    // Accepts whatever dialog comes up, so the edit-mode warning is confirmed without touching its
    // check box. Tests that switch the mode on again rely on this handler as well.
    prompts->dialogHandler = [](QDialog *dialog) {
        dialog->accept();
        return int(QDialog::Accepted);
    };
    desk->button("btnEditEnable")->click();
    QVERIFY(desk->tools->editMode());
}

void TestSettingsObject::cleanup()
{
    desk.reset();
    prompts.reset();
}

// The old selection is cleared first, so the panel ends up with this one item. An id that is not
// on the page leaves nothing selected.
void TestSettingsObject::select(qulonglong id)
{
    desk->current->clearSelection();
    for (QGraphicsItem *item : desk->pageItems())
        if (itemId(item) == id)
            item->setSelected(true);
}

void TestSettingsObject::selectionShowsValues_data()
{
    // The ids are cast in the rows because QtTest compares the value's type with the column's at
    // run time, and the enum is a type of its own.
    QTest::addColumn<qulonglong>("id");
    QTest::addColumn<QString>("group");
    QTest::newRow("rect") << qulonglong(RectId) << "rectGB";
    QTest::newRow("line") << qulonglong(LineId) << "lineGB";
    QTest::newRow("text") << qulonglong(TextId) << "textGB";
    QTest::newRow("rich text") << qulonglong(RichId) << "textGB";
    QTest::newRow("picture") << qulonglong(PictureId) << "imagesGB";
}

void TestSettingsObject::selectionShowsValues()
{
    QFETCH(qulonglong, id);
    QFETCH(QString, group);
    select(id);
    // Exactly one group may be enabled, so the three others are checked for being off as well.
    for (const char *name : {"imagesGB", "rectGB", "lineGB", "textGB"})
        QCOMPARE(child<QGroupBox>(name)->isEnabled(), group == QLatin1String(name));
    QCOMPARE(desk->current->undoStack()->count(), 0); // showing applies nothing

    switch (id) {
    case RectId:
        QCOMPARE(child<ColorLabel>("backgroundRect")->text(), QStringLiteral("#00ff00"));
        QCOMPARE(child<ColorLabel>("borderColorRect")->text(), QStringLiteral("#0000ff"));
        QCOMPARE(child<QSpinBox>("borderWidthRectSpinBox")->value(), 3);
        // The stored 0.555 is shown as 55: the half percent is dropped and not rounded up.
        QCOMPARE(child<QSpinBox>("transparencyRectSpinBox")->value(), 55);
        break;
    case LineId:
        QCOMPARE(child<ColorLabel>("colorLabelLine")->text(), QStringLiteral("#ff00ff"));
        QCOMPARE(child<QSpinBox>("widthSpinBox")->value(), 4);
        break;
    case TextId: {
        const QFont shown = child<FontFrame>("fontFrame")->currentFont();
        QCOMPARE(shown.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(shown.pointSize(), 14);
        QVERIFY(shown.bold());
        QCOMPARE(child<ColorLabel>("colorLabelText")->text(), QStringLiteral("#ff0000"));
        break;
    }
    case RichId:
        QVERIFY(child<QToolButton>("alignRightTB")->isChecked());
        QVERIFY(!child<QToolButton>("alignLeftTB")->isChecked());
        break;
    case PictureId:
        QCOMPARE(child<QSpinBox>("rotateSpinBox")->value(), 30);
        break;
    }
    // A deselection report keeps the group of that item.
    desk->current->clearSelection();
    // The pointer from qPrintable() is valid until the end of this statement, which is enough
    // because child() makes its own string from it.
    QVERIFY(child<QGroupBox>(qPrintable(group))->isEnabled());
}

// The third column has to be spelled exactly as valueOf() returns it: 40 percent reads "0.4" and
// colours are in lower case. The row names choose the action in editIsOneUndoStep(), so both
// places have to change together.
void TestSettingsObject::editIsOneUndoStep_data()
{
    QTest::addColumn<qulonglong>("id");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("edited");
    QTest::newRow("opacity") << qulonglong(RectId) << "opacity" << "0.4";
    QTest::newRow("border width") << qulonglong(RectId) << "border width" << "9";
    QTest::newRow("rect background") << qulonglong(RectId) << "color" << "#123456";
    QTest::newRow("rect border") << qulonglong(RectId) << "border color" << "#654321";
    QTest::newRow("line width") << qulonglong(LineId) << "line width" << "11";
    QTest::newRow("line color") << qulonglong(LineId) << "color" << "#abcdef";
    QTest::newRow("text bold") << qulonglong(TextId) << "bold" << "normal";
    QTest::newRow("text color") << qulonglong(TextId) << "color" << "#102030";
    QTest::newRow("alignment") << qulonglong(RichId) << "alignment" << QString::number(Qt::AlignHCenter);
    QTest::newRow("rotation") << qulonglong(PictureId) << "angle" << "45";
    // Typed digit by digit: "4" is never applied on the way to "40", and a second size typed
    // after it is the same step.
    QTest::newRow("text size typed") << qulonglong(TextId) << "size" << "18";
}

void TestSettingsObject::editIsOneUndoStep()
{
    QFETCH(qulonglong, id);
    QFETCH(QString, what);
    QFETCH(QString, edited);
    GraphicsScene *page = desk->current;
    select(id);
    const QString before = valueOf(page, id, what);
    // Guards the table: if the item already had the edited value, the check after the edit would
    // prove nothing.
    QVERIFY(before != edited);

    // Held as a QByteArray so that == compares the text and not two pointers.
    const QByteArray tag = QTest::currentDataTag();
    if (tag == "opacity") {
        child<QSpinBox>("transparencyRectSpinBox")->setValue(40);
    } else if (tag == "border width") {
        child<QSpinBox>("borderWidthRectSpinBox")->setValue(9);
    } else if (tag == "line width") {
        child<QSpinBox>("widthSpinBox")->setValue(11);
    } else if (tag == "text bold") {
        child<QToolButton>("boldTB")->click();
    } else if (tag == "alignment") {
        // The item starts right-aligned, so checking the centre button also unchecks the right
        // one. Both toggles have to end up in a single command.
        child<QToolButton>("alignHCenterTB")->click();
    } else if (tag == "rotation") {
        auto *box = child<QSpinBox>("rotateSpinBox");
        box->setValue(45);
        // Setting the value alone rotates nothing; the angle is applied on Return, as
        // rotationAppliesOnReturnOnly() shows.
        QTest::keyClick(box, Qt::Key_Return);
    } else if (tag == "text size typed") {
        QLineEdit *edit = child<QComboBox>("fontSizeCombo")->lineEdit();
        // Two sizes are confirmed one after the other, 14 to 40 and 40 to 18. They must merge, so
        // that a single undo goes back to 14 and not to 40.
        for (const QString &size : {QString("40"), edited}) {
            edit->selectAll();
            QTest::keyClicks(edit, size);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    } else {
        // The rest are the four colour rows. A new row without a branch of its own above would end
        // up here and be treated as a text colour.
        const char *swatch = tag == "rect background" ? "backgroundRect"
                             : tag == "rect border"   ? "borderColorRect"
                             : tag == "line color"    ? "colorLabelLine"
                                                      : "colorLabelText";
        // Queued before the click, because the colour dialog runs and is answered during the
        // click.
        prompts->colors.enqueue(QColor(edited));
        QTest::mouseClick(child<ColorLabel>(swatch), Qt::LeftButton);
        QCOMPARE(child<ColorLabel>(swatch)->text(), edited);
    }
    QCOMPARE(valueOf(page, id, what), edited);
    // One step (the two toggles of a moved alignment check merge into one).
    QCOMPARE(page->undoStack()->index(), 1);
    // Loading the page put nothing on the stack, so undoing everything leads back to the values of
    // pageJson() and no further.
    while (page->undoStack()->canUndo())
        page->undo();
    QCOMPARE(valueOf(page, id, what), before);
}

// The values are chosen for their binary rounding. 0.29, 0.57 and 0.58 times 100 fall just short
// of 29, 57 and 58, so plain truncation would show one percent too little. 0.555 gives about 55.5,
// where plain rounding would show 56 in place of the expected 55.
void TestSettingsObject::opacityRoundTrip_data()
{
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("shown");
    QTest::newRow("0.29") << 0.29 << 29;
    QTest::newRow("0.57") << 0.57 << 57;
    QTest::newRow("0.58") << 0.58 << 58;
    QTest::newRow("0.555") << 0.555 << 55;
    QTest::newRow("0.07") << 0.07 << 7;
    QTest::newRow("1") << 1.0 << 100;
    QTest::newRow("0") << 0.0 << 0;
}

void TestSettingsObject::opacityRoundTrip()
{
    QFETCH(double, opacity);
    QFETCH(int, shown);
    // Written straight to the page before the item is selected, so the panel first meets the value
    // through the selection.
    QVERIFY(setItemOpacity(desk->current, RectId, opacity));
    select(RectId);
    auto *box = child<QSpinBox>("transparencyRectSpinBox");
    QCOMPARE(box->value(), shown);
    // Write a different value and the shown one back: the item ends where the box says.
    box->setValue(shown == 50 ? 51 : 50);
    box->setValue(shown);
    QCOMPARE(getItemOpacity(desk->current, RectId), shown / 100.0);
    // Selecting another item and coming back makes the panel read the opacity from the page again.
    select(LineId);
    select(RectId);
    QCOMPARE(box->value(), shown);
}

// Covers all 101 steps of the box. If one of them came back different, for example 0.29 as 28, an
// item would show another percentage than the one just set for it.
void TestSettingsObject::shownPercentWritesBackUnchanged()
{
    for (int percent = 0; percent <= 100; ++percent)
        QCOMPARE(SettingsObject::opacityPercent(percent / 100.0), percent);
}

void TestSettingsObject::weightRoundTrip_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("bold");
    QTest::newRow("normal") << 50 << false;
    QTest::newRow("semi-bold") << 63 << false;
    QTest::newRow("bold") << 75 << true;
    QTest::newRow("black") << 87 << true;
}

void TestSettingsObject::weightRoundTrip()
{
    QFETCH(int, weight);
    QFETCH(bool, bold);
    // 1 or 0 as the stored page says, -1 when the item is missing.
    auto storedBold = [this] {
        // Goes through the page's JSON, since the font kept by the item and the bold flag written
        // on saving could judge the same weight differently.
        const QJsonArray items = QJsonDocument::fromJson(desk->current->toJson(0)).object().value("scene").toArray();
        for (const QJsonValue &item : items)
            if (item.toObject().value("id").toInt() == int(TextId))
                return item.toObject().value("font-bold").toBool() ? 1 : 0;
        return -1;
    };
    QFont font(QStringLiteral("DejaVu Sans"), 11);
    font.setWeight(weight);
    QVERIFY(setItemFont(desk->current, TextId, font));
    QCOMPARE(storedBold(), int(bold)); // the stored page and the panel read a weight alike
    select(TextId);
    QCOMPARE(child<QToolButton>("boldTB")->isChecked(), bold);
    // Another change of the font in the panel writes the whole font back.
    child<QToolButton>("italicTB")->click();
    QCOMPARE(desk->current->undoStack()->count(), 1);
    QCOMPARE(getItemFont(desk->current, TextId).bold(), bold);
    QVERIFY(getItemFont(desk->current, TextId).italic());
    QCOMPARE(storedBold(), int(bold));
    select(LineId);
    select(TextId);
    QCOMPARE(child<QToolButton>("boldTB")->isChecked(), bold);
}

// A selection made while edit mode is off is not shown later either. Switching the mode on leaves
// the groups disabled until the selection changes again.
void TestSettingsObject::editModeOffShowsNothing()
{
    desk->button("btnEditEnable")->click(); // off
    select(RectId);
    for (const char *name : {"imagesGB", "rectGB", "lineGB", "textGB"})
        QVERIFY(!child<QGroupBox>(name)->isEnabled());
    desk->button("btnEditEnable")->click(); // on: nothing until the next report
    QVERIFY(!child<QGroupBox>("rectGB")->isEnabled());
    select(LineId);
    QVERIFY(child<QGroupBox>("lineGB")->isEnabled());
    desk->button("btnEditEnable")->click();
    QVERIFY(!child<QGroupBox>("lineGB")->isEnabled());
}

// Showing a page moves values in both directions: the colours go from the page to the panel, while
// the font goes from the panel to the page. The spin boxes and the enabled group stay as the first
// page left them.
void TestSettingsObject::newPageGivesDefaults()
{
    select(RectId);
    auto *opacity = child<QSpinBox>("transparencyRectSpinBox");
    QCOMPARE(opacity->value(), 55);
    GraphicsScene *second = desk->pages.at(1);
    second->setLineColor(QColor(1, 2, 3), false);
    second->setRectBorderColor(QColor(4, 5, 6), false);
    second->setRectBackgroundColor(QColor(7, 8, 9), false);
    second->setTextColor(QColor(10, 11, 12), false);
    // Remembered before the switch, so that the comparison below shows the panel's font reaching
    // the second page.
    const QFont frameFont = child<FontFrame>("fontFrame")->currentFont();
    desk->show(1);
    QCOMPARE(second->textFont(), frameFont);
    QCOMPARE(child<ColorLabel>("colorLabelLine")->text(), QColor(1, 2, 3).name());
    QCOMPARE(child<ColorLabel>("borderColorRect")->text(), QColor(4, 5, 6).name());
    QCOMPARE(child<ColorLabel>("backgroundRect")->text(), QColor(7, 8, 9).name());
    QCOMPARE(child<ColorLabel>("colorLabelText")->text(), QColor(10, 11, 12).name());
    QCOMPARE(opacity->value(), 55); // spin boxes unchanged
    QVERIFY(child<QGroupBox>("rectGB")->isEnabled());

    // The group left enabled edits the new page's selection.
    second->fromJson(R"({"scene":[{"type":65538,"id":21,"pos.x":50,"pos.y":50,"rect.w":10,"rect.h":10}]})");
    desk->pageItems().first()->setSelected(true);
    // The box still shows 55 from the first page, so 20 is a real change. It must land on item 21
    // of the second page, as one command there.
    opacity->setValue(20);
    QCOMPARE(getItemOpacity(second, 21), 0.2);
    QCOMPARE(second->undoStack()->count(), 1);
}

void TestSettingsObject::undoListFollowsPage()
{
    auto *undoView = desk->panel->undoView();
    // isHidden() tells whether the list itself was hidden, whatever the state of the widgets
    // around it.
    QVERIFY(undoView->isHidden());
    QCOMPARE(undoView->stack(), desk->current->undoStack());
    QTest::keyClick(desk.get(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(!undoView->isHidden());
    QTest::keyClick(desk.get(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(undoView->isHidden());
    desk->show(1);
    QCOMPARE(undoView->stack(), desk->pages.at(1)->undoStack());
    desk->noPage();
    // Without a page the list must let go of the stack, which belongs to a page that is no longer
    // shown.
    QVERIFY(!undoView->stack());
}

// Everything is selected, yet the arrow keys with Ctrl and Shift may move the picture alone. Each
// press is one unit and one command, so three presses give three commands with no merging.
void TestSettingsObject::nudgePicturesOnly()
{
    for (QGraphicsItem *item : desk->pageItems())
        item->setSelected(true);
    QHash<qulonglong, QPointF> before;
    for (QGraphicsItem *item : desk->pageItems())
        before[itemId(item)] = item->pos();
    QTest::keyClick(desk.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(desk.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(desk.get(), Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    for (QGraphicsItem *item : desk->pageItems()) {
        // Two presses to the right and one up give (2, -1), because y grows downwards in a scene.
        const QPointF expected =
            before[itemId(item)] + (itemId(item) == PictureId ? QPointF(2, -1) : QPointF(0, 0));
        QCOMPARE(item->pos(), expected);
    }
    QCOMPARE(desk->current->undoStack()->count(), 3);
    QTest::keyClick(desk.get(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(desk.get(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    for (QGraphicsItem *item : desk->pageItems())
        if (itemId(item) == PictureId)
            QCOMPARE(item->pos(), before[PictureId] + QPointF(1, 0));
}

void TestSettingsObject::fitToPageWidth()
{
    // The picture is 800 wide and 100 high, so its width is what the fit has to bring down.
    desk->current->fromJson(QStringLiteral(R"({"scene":[{"type":65537,"id":9,"pos.x":0,"pos.y":0,"pixmap":"%1"}]})")
                                .arg(scenetest::pngBase64(800, 100, Qt::red))
                                .toUtf8());
    select(9);
    child<QToolButton>("widthPageTB")->click();
    QVERIFY(getItemRect(desk->current, 9).width() <= desk->current->pageWidth());
    // At least one command is asked for; how many steps the fit takes is left open.
    QVERIFY(desk->current->undoStack()->count() >= 1);
}

// Typing changes the number in the box and leaves the page alone until the entry is confirmed.
// Enter on the keypad is used here, while editIsOneUndoStep() uses Return, so both keys are
// covered.
void TestSettingsObject::rotationAppliesOnReturnOnly()
{
    select(PictureId);
    auto *box = child<QSpinBox>("rotateSpinBox");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("45"));
    QCOMPARE(box->value(), 45);
    QCOMPARE(desk->current->undoStack()->count(), 0);
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(desk->current->undoStack()->count(), 1);
    QCOMPARE(getItemAngle(desk->current, PictureId), 45.0);

    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("00"));
    // The second zero is refused, and the angle typed so far has not been applied, so the count
    // stays at one.
    QCOMPARE(box->text(), QStringLiteral("0"));
    QCOMPARE(desk->current->undoStack()->count(), 1);
}

void TestSettingsObject::withoutPageEditsDoNothing()
{
    select(RectId);
    GraphicsScene *page = desk->current;
    desk->noPage();
    QVERIFY(!child<QGroupBox>("rectGB")->isEnabled());
    // The panel's methods are called directly, since the disabled groups would take no clicks.
    desk->panel->rectBackground(); // the colour dialog is asked, nothing reaches a page
    // setValue() works and emits on a disabled box too, so this really reaches the handler for the
    // opacity.
    child<QSpinBox>("transparencyRectSpinBox")->setValue(10);
    desk->panel->moveObject(SettingsObject::MoveRight);
    desk->panel->handleFontChange();
    // Read through the pointer kept from before noPage(): the page still has its selected
    // rectangle, and none of the calls may have changed it.
    QCOMPARE(page->undoStack()->count(), 0);

    // A page deleted while shown leaves no pointer behind.
    desk->show(1);
    // The page being shown is deleted without noPage(), so the panel has to drop its pointer by
    // itself. The calls after it pass if they do not touch the deleted page.
    delete desk->pages.takeAt(1);
    desk->current = nullptr;
    QVERIFY(!desk->panel->scene());
    desk->panel->moveObject(SettingsObject::MoveRight);
    desk->panel->alignmentChanged();
}

QTEST_MAIN(TestSettingsObject)
#include "tst_settingsobject.moc"
