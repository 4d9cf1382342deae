// The headers-and-footers dialog over a real document view: binding to a view, the strip
// preview with its guides and texts, fonts and colours, placeholders and formats, page
// ranges, named profiles, and the stamping the document tab does with the dialog's profile.
#include "document/documenttestutil.h"
#include "operations/operationstestutil.h"
#include "support/scriptedprompts.h"

#include "document/kolontitulytext.h"
#include "view/scene.h"
#include "loaderpages.h"
#include "operations/fieldsframe.h"
#include "operations/formatdatadialog.h"
#include "operations/kolontitulydialog.h"
#include "operations/kolontitulyhandler.h"
#include "operations/rangepagedialog.h"
#include "scene/graphicsscene.h"
#include "scene/textitem.h"
#include "tools/fontframe.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using optest::child;
using optest::stampedTexts;

namespace {
QTextEdit *editor(KolontitulyDialog &dialog, const char *name) { return child<QTextEdit>(&dialog, name); }

// Delivers the event straight to the editor, so the dialog need not be shown or be the active
// window. The dialog takes the editor focused last as the target for fonts, colours and
// placeholders, so tests call this before using those controls.
void focus(QTextEdit *edit)
{
    QFocusEvent event(QEvent::FocusIn);
    QApplication::sendEvent(edit, &event);
}

void click(KolontitulyDialog &dialog, const char *button)
{
    QTest::mouseClick(child<QToolButton>(&dialog, button), Qt::LeftButton);
}

QGraphicsScene *preview(KolontitulyDialog &dialog, bool bottom)
{
    return child<QGraphicsView>(&dialog, bottom ? "bottomGraphicsView" : "topGraphicsView")->scene();
}

// Leaves out text items without text, so the size of the list is the number of texts a user would
// see. items() follows the stacking order, not the place on the strip; callers take first() only
// where a single text is expected.
QList<QGraphicsTextItem *> previewTexts(KolontitulyDialog &dialog, bool bottom)
{
    QList<QGraphicsTextItem *> texts;
    for (QGraphicsItem *item : preview(dialog, bottom)->items())
        if (item->type() == QGraphicsTextItem::Type && !static_cast<QGraphicsTextItem *>(item)->toPlainText().isEmpty())
            texts << static_cast<QGraphicsTextItem *>(item);
    return texts;
}

// Reads the top strip only. The positions are sorted, so element 0 is the left margin and element
// 1 the right one, whatever the order of the items in the scene.
QList<qreal> verticalGuides(KolontitulyDialog &dialog)
{
    QList<qreal> xs;
    for (QGraphicsItem *item : preview(dialog, false)->items()) {
        if (item->type() != QGraphicsLineItem::Type)
            continue;
        const QLineF line = static_cast<QGraphicsLineItem *>(item)->line();
        if (line.x1() == line.x2())
            xs << line.x1();
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// Returns the y of the first level line found in the strip. Without one it returns -1, which
// cannot match, as the expected positions are positive.
qreal horizontalGuide(KolontitulyDialog &dialog, bool bottom)
{
    for (QGraphicsItem *item : preview(dialog, bottom)->items()) {
        if (item->type() != QGraphicsLineItem::Type)
            continue;
        const QLineF line = static_cast<QGraphicsLineItem *>(item)->line();
        if (line.y1() == line.y2())
            return line.y1();
    }
    return -1;
}

// Looks for a pixel darker than mid grey in the picture of the page. Guides and preview texts are
// items of their own and are not looked at, so only what is already on the page counts as ink.
bool stripHasInk(KolontitulyDialog &dialog, bool bottom)
{
    for (QGraphicsItem *item : preview(dialog, bottom)->items()) {
        if (item->type() != QGraphicsPixmapItem::Type)
            continue;
        const QImage image = static_cast<QGraphicsPixmapItem *>(item)->pixmap().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
    }
    return false;
}

// The page on screen is cleared before the next one is loaded, also when both are the same page.
// The returned scene is the place to stamp or read the texts of that page.
GraphicsScene *show(Scene &view, qint64 key)
{
    view.clearScene(view.currentPageKey());
    view.loadScene(key);
    return view.getGraphicsScene();
}

// A document of n blank pages with keys 1..n, page 1 on screen.
void fill(Scene &view, int n)
{
    for (qint64 key = 1; key <= n; ++key)
        view.addPage(key);
    show(view, 1);
}

} // namespace

// Each test builds its own views and dialog, but the profile store is a single instance shared by
// the whole run, so init() empties it before every test. Questions, messages and inner dialogs go
// to the scripted prompts: a test sets its answers or a handler first, then clicks, then checks
// what was asked.
class TestKolontitulyDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startsWithoutProfile();
    void bindingFollowsTheDocument();
    void stripsOfTheChosenPage();
    void guidesFollowMarginsAndUnits_data();
    void guidesFollowMarginsAndUnits();
    void textsPlacedOnTheGuides();
    void fontAndColourOfTheFocusedEditor();
    void placeholdersAndFirstPage();
    void datePlaceholderPreviewsToday();
    void rangeChoosesPreviewPages();
    void saveAsksForANewName_data();
    void saveAsksForANewName();
    void saveReplacesTheCurrentProfile();
    void profilesReachTheirFileAtOnce();
    void deleteAsksFirst();
    void loadingAProfileFillsTheWidgets();
    void destructionWritesTheStore();
    void acceptedProfileStampsTheDocument();

private:
    // Holds the page cache file for the whole run. The folder is deleted with this object, so it
    // must not be moved into a single test.
    QTemporaryDir dir;
    // Replaced before each test, so queued answers and recorded messages do not carry over.
    std::unique_ptr<ScriptedPrompts> prompts;
};

void TestKolontitulyDialog::initTestCase()
{
    // Runs once, before any test builds a Scene.
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    registerPageMetaTypes();
}

void TestKolontitulyDialog::init()
{
    // make_unique alone would build the new object first; the old one's destructor would then put
    // the earlier handler back over the new one.
    prompts.reset(); // the old one first: it puts back the handler it replaced
    prompts = std::make_unique<ScriptedPrompts>();
    KolontitulyHandler &store = KolontitulyHandler::instance();
    // A profile left by one test would otherwise appear in the next one's combo box and change its
    // counts.
    for (const QString &name : store.names())
        store.remove(name);
}

void TestKolontitulyDialog::startsWithoutProfile()
{
    KolontitulyHandler::instance().set("Letter", KolontitulyHandler::defaultProfile());
    KolontitulyHandler::instance().set("Acts", KolontitulyHandler::defaultProfile());
    KolontitulyDialog dialog;
    auto *profiles = child<QComboBox>(&dialog, "profileCB");
    // Two profiles and the "Not" entry, which stands first. The names follow in sorted order:
    // "Acts" is at index 1 although "Letter" was stored before it.
    QCOMPARE(profiles->count(), 3);
    QCOMPARE(profiles->itemText(1), QStringLiteral("Acts"));
    QCOMPARE(profiles->currentText(), QStringLiteral("Not"));
    const KolontitulyProfile p = dialog.getProfile();
    QCOMPARE(p.firstPage, 1);
    QCOMPARE(p.rangeStates, int(AllState));
    QCOMPARE(p.formatDate, dateFormats().first());
    QCOMPARE(p.formatNumberPage, pageNumberFormats().first());
}

void TestKolontitulyDialog::bindingFollowsTheDocument()
{
    Scene five;
    fill(five, 5);
    KolontitulyDialog dialog;
    dialog.setScene(&five);
    auto *page = child<QSpinBox>(&dialog, "pageSpinBox");
    QCOMPARE(page->minimum(), 1);
    QCOMPARE(page->maximum(), 5);
    QCOMPARE(page->suffix(), QStringLiteral(" page of 5"));
    // Page 5 is chosen so that the next binding has something to reset. Lowering the maximum to 2
    // would only clamp the value to 2, while the test expects 1.
    page->setValue(5);

    Scene two;
    fill(two, 2);
    dialog.setScene(&two);
    QCOMPARE(page->value(), 1);
    QCOMPARE(page->maximum(), 2);
    page->setValue(5);
    QCOMPARE(page->value(), 2);

    dialog.setScene(nullptr); // keeps what it showed
    QCOMPARE(page->maximum(), 2);
    // The page changes while no view is bound, so the handler has to cope with a null scene.
    page->setValue(1);
    // Showing pages in the preview must not mark the document as changed.
    QVERIFY(!five.isModified());
}

void TestKolontitulyDialog::stripsOfTheChosenPage()
{
    Scene view;
    fill(view, 3);
    // Both marks get the same point (100, 60) and differ in the last argument. The checks below
    // expect the mark with 1 in the top strip and the mark with 4 in the bottom strip.
    show(view, 2)->addKolontitul("TOP MARK", QFont("DejaVu Sans", 30), Qt::black, QPointF(100, 60), 1);
    show(view, 3)->addKolontitul("FOOT MARK", QFont("DejaVu Sans", 30), Qt::black, QPointF(100, 60), 4);
    show(view, 1);
    KolontitulyDialog dialog;
    dialog.setScene(&view);
    // A strip is 592 wide and 80 high. The expected positions in the tests below are counted from
    // these two numbers.
    QCOMPARE(preview(dialog, false)->sceneRect(), QRectF(0, 0, 592, 80));
    QVERIFY(!stripHasInk(dialog, false));
    auto *page = child<QSpinBox>(&dialog, "pageSpinBox");
    page->setValue(2);
    QVERIFY(stripHasInk(dialog, false));
    QVERIFY(!stripHasInk(dialog, true));
    page->setValue(3);
    QVERIFY(!stripHasInk(dialog, false));
    QVERIFY(stripHasInk(dialog, true));
    QCOMPARE(view.currentPageKey(), 1); // the page on screen is shown again

    // Both strips come from one showing of the chosen page, then the page on screen comes back.
    QList<qint64> shown;
    // Connected only here, so the showings made by the earlier page changes are not recorded.
    // Loading the page once for each strip would put page 2 into the list twice.
    connect(&view, &Scene::signalLoadScene, this, [&](GraphicsScene *) { shown << view.currentPageKey(); });
    page->setValue(2);
    QCOMPARE(shown, (QList<qint64>{2, 1}));
}

void TestKolontitulyDialog::guidesFollowMarginsAndUnits_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<double>("margin");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("bottomY");
    // 10 mm are 10 * 2.83 = 28.3 points. The bottom margin is measured up from the lower edge of
    // the strip, which gives 80 - 28.3 = 51.7.
    QTest::newRow("10 mm") << 1 << 10.0 << qreal(28.3) << qreal(80 - 28.3);
    QTest::newRow("10 points") << 0 << 10.0 << qreal(10) << qreal(70);
}

void TestKolontitulyDialog::guidesFollowMarginsAndUnits()
{
    QFETCH(int, units);
    QFETCH(double, margin);
    QFETCH(qreal, left);
    QFETCH(qreal, bottomY);
    Scene view;
    fill(view, 1);
    KolontitulyDialog dialog;
    dialog.setScene(&view);
    auto *fields = child<FieldsFrame>(&dialog, "fieldsFrame");
    // The unit is set first so that the numbers after it are entered in that unit.
    fields->setUnitsIndex(units);
    fields->setLeft(margin);
    fields->setRight(margin);
    fields->setTop(margin);
    fields->setBottom(margin);
    const QList<qreal> xs = verticalGuides(dialog);
    QCOMPARE(xs.size(), 2);
    QVERIFY(qAbs(xs[0] - left) < 1e-9);
    // The right margin is measured from the right edge: for 10 mm the guide is at 592 - 28.3 =
    // 563.7. The small tolerance is there because such products are not exact in binary.
    QVERIFY(qAbs(xs[1] - (592 - left)) < 1e-9);
    // All four margins are equal, so the expected left position also serves for the top guide.
    QVERIFY(qAbs(horizontalGuide(dialog, false) - left) < 1e-9);
    QVERIFY(qAbs(horizontalGuide(dialog, true) - bottomY) < 1e-9);
    // The profile keeps the margins in the chosen unit as they were typed; only the guides are in
    // points.
    QCOMPARE(dialog.getProfile().margins.units, units);
    QCOMPARE(dialog.getProfile().margins.left, margin);
}

// Two kinds of position are checked. An entry of the profile stores distances from the page edges,
// such as (40, 50) for the right header, with x = 0 for centred texts. The preview turns these
// into places on the strip, which also depend on the width and height of the text.
void TestKolontitulyDialog::textsPlacedOnTheGuides()
{
    Scene view;
    fill(view, 1);
    KolontitulyDialog dialog;
    dialog.setScene(&view);
    auto *fields = child<FieldsFrame>(&dialog, "fieldsFrame");
    fields->setUnitsIndex(0);
    fields->setLeft(30);
    fields->setRight(40);
    fields->setTop(50);
    fields->setBottom(20);
    const struct {
        const char *editor;
        QString text;
        // A pointer to member lets one loop compare all six entries of the profile.
        KolontitulyEntry KolontitulyProfile::*entry;
        QPointF point;
    } cases[] = {
        {"headerLeftTextEdit", "HL", &KolontitulyProfile::HL, {30, 50}},
        {"headerCenterTextEdit", "HC", &KolontitulyProfile::HC, {0, 50}},
        {"headerRightTextEdit", "HR", &KolontitulyProfile::HR, {40, 50}},
        {"footerLeftTextEdit", "FL", &KolontitulyProfile::FL, {30, 20}},
        {"footerCenterTextEdit", "FC", &KolontitulyProfile::FC, {0, 20}},
        {"footerRightTextEdit", "FR", &KolontitulyProfile::FR, {40, 20}},
    };
    for (const auto &c : cases)
        editor(dialog, c.editor)->setPlainText(c.text);
    const KolontitulyProfile profile = dialog.getProfile();
    for (const auto &c : cases) {
        QCOMPARE((profile.*c.entry).text, c.text);
        QCOMPARE((profile.*c.entry).point, c.point);
    }

    // Keyed by the text, so the six texts have to differ. A size of 6 shows that none is missing
    // from the two strips.
    QHash<QString, QGraphicsTextItem *> items;
    for (bool bottom : {false, true})
        for (QGraphicsTextItem *item : previewTexts(dialog, bottom))
            items.insert(item->toPlainText(), item);
    QCOMPARE(items.size(), 6);
    // One font is used to measure every text, so the test needs all six editors to start with the
    // same font as the left header.
    const QFontMetricsF metrics(profile.HL.font);
    const qreal h = metrics.height();
    // The preview counts 7 more than the bare advance of the text, and 7 more than the line height
    // in the positions below.
    auto w = [&](const QString &text) { return metrics.horizontalAdvance(text) + 7; };
    // A header stands on its guide: its lower edge is at 50, so its top is at 50 minus the full
    // height. A footer hangs from its guide and starts at 80 - 20 = 60.
    QCOMPARE(items["HL"]->pos(), QPointF(30, 50 - (h + 7)));
    // The right edge of the text meets the right guide at 592 - 40 = 552, so a longer text starts
    // further left.
    QCOMPARE(items["HR"]->pos(), QPointF(592 - 40 - w("HR"), 50 - (h + 7)));
    // 296 is half the strip width; centred texts ignore the left and right margins.
    QCOMPARE(items["HC"]->pos(), QPointF(296 - w("HC") / 2, 50 - (h + 7)));
    QCOMPARE(items["FL"]->pos(), QPointF(30, 80 - 20));
    QCOMPARE(items["FR"]->pos(), QPointF(592 - 40 - w("FR"), 60));
}

void TestKolontitulyDialog::fontAndColourOfTheFocusedEditor()
{
    KolontitulyDialog dialog;
    auto *fontFrame = child<FontFrame>(&dialog, "fontFrame");
    // Nothing focused yet: nothing changes.
    emit fontFrame->signalCurrentFontColorChanged(QColor(Qt::red));
    // QColor() is the invalid colour and not black, so this tells an entry that was never coloured
    // from one set to black.
    QCOMPARE(dialog.getProfile().FC.color, QColor());

    QTextEdit *footer = editor(dialog, "footerCenterTextEdit");
    footer->setPlainText("total");
    focus(footer);
    emit fontFrame->signalCurrentFontColorChanged(QColor(0, 128, 0));
    QFont font("DejaVu Serif");
    font.setPointSize(18);
    font.setBold(true);
    // The signal below carries no font, so the dialog has to read it from the frame. The frame
    // must hold the new font before the signal is sent.
    fontFrame->setCurrentFont(font);
    emit fontFrame->signalHandleFontChange();

    const KolontitulyEntry entry = dialog.getProfile().FC;
    QCOMPARE(entry.color, QColor(0, 128, 0));
    QCOMPARE(entry.font.pointSize(), 18);
    QVERIFY(entry.font.bold());
    // Compared with the family the frame reports and not with "DejaVu Serif", so the test does not
    // depend on that font being installed.
    QCOMPARE(entry.font.family(), fontFrame->currentFont().family());
    QCOMPARE(dialog.getProfile().HL.color, QColor(Qt::black)); // other editors untouched

    // Focusing another editor shows its own style in the font frame.
    focus(editor(dialog, "headerLeftTextEdit"));
    // The left header was never made bold, so the bold style of the footer must leave the frame
    // when the focus moves.
    QVERIFY(!fontFrame->currentFont().bold());
    focus(footer);
    QVERIFY(fontFrame->currentFont().bold());
}

void TestKolontitulyDialog::placeholdersAndFirstPage()
{
    Scene view;
    fill(view, 10);
    KolontitulyDialog dialog;
    dialog.setScene(&view);
    click(dialog, "insertNumberPageTB"); // no editor focused: nothing
    QTextEdit *header = editor(dialog, "headerRightTextEdit");
    focus(header);
    click(dialog, "insertNumberPageTB");
    QCOMPARE(header->toPlainText(), QStringLiteral("<<1>>"));

    // The handler plays the user: it fills in the dialog it is given and returns the result code.
    // A dialog of another type would make the cast null.
    prompts->dialogHandler = [](QDialog *d) {
        auto *formats = qobject_cast<FormatDataDialog *>(d);
        formats->setFormatNumberPage("1 of n");
        formats->setFormatDate("dd.MM.yyyy");
        formats->setFirstPage(5);
        return int(QDialog::Accepted);
    };
    click(dialog, "settingsTB");
    QCOMPARE(dialog.getProfile().firstPage, 5);
    QCOMPARE(dialog.getProfile().formatNumberPage, QStringLiteral("1 of n"));
    QCOMPARE(dialog.getProfile().formatDate, QStringLiteral("dd.MM.yyyy"));

    // The old placeholder was inserted in the old format, so it is removed before a new one is
    // added. The header is still the target of the button, as no other editor was focused.
    header->clear();
    click(dialog, "insertNumberPageTB");
    child<QSpinBox>(&dialog, "pageSpinBox")->setValue(2);
    QCOMPARE(previewTexts(dialog, false).size(), 1);
    // Numbering starts at 5, so page 2 is 5 + 2 - 1 = 6 and the last of the 10 pages is 5 + 10 - 1
    // = 14.
    QCOMPARE(previewTexts(dialog, false).first()->toPlainText(), QStringLiteral("6 of 14"));

    // A cancelled format dialog keeps the profile; the next run is preset from it.
    FormatDataDialog *seen = nullptr;
    prompts->dialogHandler = [&seen](QDialog *d) {
        seen = qobject_cast<FormatDataDialog *>(d);
        // Leaves a wrong value in the dialog before cancelling. The profile must stay at 5, and
        // the next run has to overwrite the 99.
        seen->setFirstPage(99);
        return int(QDialog::Rejected);
    };
    click(dialog, "settingsTB");
    QCOMPARE(dialog.getProfile().firstPage, 5);
    prompts->dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    click(dialog, "settingsTB");
    // The pointer is set in the first run and read after the second, so this check relies on the
    // dialog keeping one FormatDataDialog between runs.
    QCOMPARE(seen->getFirstPage(), 5);
    QCOMPARE(seen->getFormatNumberPage(), QStringLiteral("1 of n"));
}

void TestKolontitulyDialog::datePlaceholderPreviewsToday()
{
    Scene view;
    fill(view, 1);
    KolontitulyDialog dialog;
    dialog.setScene(&view);
    // The date is taken before and after the preview is made, and either is accepted, so the test
    // also passes when midnight falls in between.
    const QString before = QDate::currentDate().toString("dd-MM-yyyy");
    QTextEdit *footer = editor(dialog, "footerLeftTextEdit");
    focus(footer);
    click(dialog, "insertDateTB");
    // Brackets around a text that is not one of the known date formats are ordinary text and must
    // stay as typed.
    footer->insertPlainText(" <<yyyy>>");
    const QString after = QDate::currentDate().toString("dd-MM-yyyy");
    const QString shown = previewTexts(dialog, true).first()->toPlainText();
    QVERIFY2(shown == before + " <<yyyy>>" || shown == after + " <<yyyy>>", qPrintable(shown));
    // Only the preview shows the date; the profile keeps the placeholder itself.
    QCOMPARE(dialog.getProfile().FL.text, QStringLiteral("<<dd-MM-yyyy>> <<yyyy>>"));
}

void TestKolontitulyDialog::rangeChoosesPreviewPages()
{
    Scene view;
    fill(view, 4);
    KolontitulyDialog dialog;
    dialog.setScene(&view);
    editor(dialog, "headerCenterTextEdit")->setPlainText("title");
    QCOMPARE(previewTexts(dialog, false).size(), 1);

    prompts->dialogHandler = [](QDialog *d) {
        qobject_cast<RangePageDialog *>(d)->setRangeState(EvenState);
        return int(QDialog::Accepted);
    };
    click(dialog, "settingsRangeTB");
    QCOMPARE(dialog.getProfile().rangeStates, int(EvenState));
    // Page 1 is still shown and is odd, so the text has to go as soon as the dialog is accepted,
    // without a page change.
    QVERIFY(previewTexts(dialog, false).isEmpty());
    auto *page = child<QSpinBox>(&dialog, "pageSpinBox");
    page->setValue(2);
    QCOMPARE(previewTexts(dialog, false).size(), 1);

    prompts->dialogHandler = [](QDialog *d) {
        auto *range = qobject_cast<RangePageDialog *>(d);
        // A QCOMPARE cannot be used in a lambda that returns an int. Rejecting leaves the profile
        // at EvenState, and the comparison after the click then fails.
        if (range->getRangeState() != EvenState)
            return int(QDialog::Rejected); // not preset from the profile
        range->setRangePage("3-4");
        range->setRangeState(LimitedRangeState);
        return int(QDialog::Accepted);
    };
    click(dialog, "settingsRangeTB");
    QCOMPARE(dialog.getProfile().rangeStates, int(LimitedRangeState));
    QCOMPARE(dialog.getProfile().limitedRangePage, QStringLiteral("3-4"));
    // Page 2 is on display and was in the even range, but lies outside 3-4.
    QVERIFY(previewTexts(dialog, false).isEmpty());
    page->setValue(3);
    QCOMPARE(previewTexts(dialog, false).size(), 1);
}

void TestKolontitulyDialog::saveAsksForANewName_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("error");
    QTest::newRow("new name") << true << "Memo" << QStringList{"Memo", "Taken"} << "";
    QTest::newRow("cancelled") << false << "Memo" << QStringList{"Taken"} << "";
    // An empty or blank name ends the save without a message, just like a cancel. Only a name
    // already in use is answered with an error.
    QTest::newRow("empty") << true << "" << QStringList{"Taken"} << "";
    QTest::newRow("blank") << true << "  " << QStringList{"Taken"} << "";
    QTest::newRow("taken") << true << "Taken" << QStringList{"Taken"} << "A profile named Taken already exists";
    // "Not" is the combo box entry for no profile, so a stored profile of that name could not be
    // told from it.
    QTest::newRow("the no-profile name") << true << "Not" << QStringList{"Taken"} << "A profile named Not already exists";
}

void TestKolontitulyDialog::saveAsksForANewName()
{
    QFETCH(bool, accepted);
    QFETCH(QString, entered);
    QFETCH(QStringList, stored);
    QFETCH(QString, error);
    KolontitulyProfile taken = KolontitulyHandler::defaultProfile();
    // A marker to show that a refused save leaves the stored profile as it was: the dialog holds
    // "mine" in the same field.
    taken.HL.text = "kept";
    KolontitulyHandler::instance().set("Taken", taken);
    KolontitulyDialog dialog;
    editor(dialog, "headerLeftTextEdit")->setPlainText("mine");
    // Queued before the click, because the name is asked for while the click is being handled.
    prompts->texts.enqueue({accepted, entered});
    click(dialog, "saveProfile");
    QCOMPARE(prompts->textLabels, QStringList{"Name Profile:"});
    QCOMPARE(KolontitulyHandler::instance().names(), stored);
    QCOMPARE(KolontitulyHandler::instance().get("Taken").HL.text, QStringLiteral("kept"));
    auto *profiles = child<QComboBox>(&dialog, "profileCB");
    if (error.isEmpty()) {
        QVERIFY(prompts->messages.isEmpty());
    } else {
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, prompt::Kind::Critical);
        QCOMPARE(prompts->messages.first().title, QStringLiteral("Error Set Name Profile"));
        QCOMPARE(prompts->messages.first().text, error);
    }
    // Only the row with the accepted new name expects "Memo" in the store. There the new profile
    // becomes the current one and the list grows to "Not", "Memo" and "Taken"; otherwise the
    // selection stays on "Not".
    if (stored.contains("Memo")) {
        QCOMPARE(profiles->currentText(), QStringLiteral("Memo"));
        QCOMPARE(profiles->count(), 3);
        QCOMPARE(KolontitulyHandler::instance().get("Memo").HL.text, QStringLiteral("mine"));
    } else {
        QCOMPARE(profiles->currentText(), QStringLiteral("Not"));
        QCOMPARE(profiles->count(), 2);
    }
}

void TestKolontitulyDialog::saveReplacesTheCurrentProfile()
{
    KolontitulyHandler::instance().set("Memo", KolontitulyHandler::defaultProfile());
    KolontitulyDialog dialog;
    auto *profiles = child<QComboBox>(&dialog, "profileCB");
    profiles->setCurrentIndex(1);
    // The profile is loaded on activated(), which a change of index from code does not emit.
    emit profiles->activated(1);
    editor(dialog, "footerRightTextEdit")->setPlainText("new text");
    click(dialog, "saveProfile");
    // With a named profile selected, saving overwrites it without asking for a name or a
    // confirmation, and adds no second entry to the list.
    QVERIFY(prompts->textLabels.isEmpty());
    QVERIFY(prompts->messages.isEmpty());
    QCOMPARE(KolontitulyHandler::instance().get("Memo").FR.text, QStringLiteral("new text"));
    QCOMPARE(profiles->count(), 2);
}

void TestKolontitulyDialog::profilesReachTheirFileAtOnce()
{
    const QString file = KolontitulyHandler::defaultFileName();
    // Reads the file through a store of its own. The shared instance would show what is in memory
    // even if nothing had been written.
    auto onDisk = [&] {
        KolontitulyHandler store(file);
        store.load();
        return store.names();
    };
    KolontitulyDialog dialog;
    editor(dialog, "headerLeftTextEdit")->setPlainText("mine");
    prompts->texts.enqueue({true, "Memo"});
    click(dialog, "saveProfile");
    // Written while the dialog lives: a crash later keeps the profile.
    QCOMPARE(onDisk(), QStringList{"Memo"});
    prompts->answers.enqueue(QMessageBox::Yes);
    click(dialog, "delProfile");
    QVERIFY(onDisk().isEmpty());
    QCOMPARE(prompts->messages.size(), 1); // the question only

    // A write that fails is said, with the file and the reason.
    QVERIFY(QFile::remove(file));
    // A folder of the same name makes the write fail whatever rights the user running the test
    // has, which a read-only file would not do.
    QVERIFY(QDir().mkpath(file)); // a folder stands where the file goes
    prompts->texts.enqueue({true, "Lost"});
    click(dialog, "saveProfile");
    // Removed before the checks, because a failing QCOMPARE leaves the function at once and the
    // folder would then block the file for later tests.
    QVERIFY(QDir().rmdir(file));
    // The question about deleting is still in the list, so the warning is the second message.
    QCOMPARE(prompts->messages.size(), 2);
    QCOMPARE(prompts->messages.last().kind, prompt::Kind::Warning);
    const QString text = prompts->messages.last().text;
    QVERIFY2(text.startsWith(QString("The profiles could not be saved to %1:\n").arg(file)), qPrintable(text));
    // The wording of the reason is not fixed, so the test asks only that some text follows the
    // line with the file name.
    QVERIFY2(text.size() > QString("The profiles could not be saved to %1:\n").arg(file).size(), qPrintable(text));
}

void TestKolontitulyDialog::deleteAsksFirst()
{
    KolontitulyProfile memo = KolontitulyHandler::defaultProfile();
    memo.HC.text = "memo header";
    KolontitulyHandler::instance().set("Memo", memo);
    KolontitulyDialog dialog;
    auto *profiles = child<QComboBox>(&dialog, "profileCB");
    click(dialog, "delProfile"); // "Not": nothing to delete, nothing asked
    QVERIFY(prompts->messages.isEmpty());

    profiles->setCurrentIndex(1);
    emit profiles->activated(1);
    QCOMPARE(editor(dialog, "headerCenterTextEdit")->toPlainText(), QStringLiteral("memo header"));
    // The answer No must leave the store as it is; the same click with Yes follows below.
    prompts->answers.enqueue(QMessageBox::No);
    click(dialog, "delProfile");
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages.first().kind, prompt::Kind::Question);
    QCOMPARE(prompts->messages.first().title, QStringLiteral("Warning"));
    QCOMPARE(prompts->messages.first().text, QStringLiteral("Delete Memo profile?"));
    QCOMPARE(KolontitulyHandler::instance().names(), QStringList{"Memo"});

    prompts->answers.enqueue(QMessageBox::Yes);
    click(dialog, "delProfile");
    QVERIFY(KolontitulyHandler::instance().names().isEmpty());
    QCOMPARE(profiles->count(), 1);
    QCOMPARE(profiles->currentText(), QStringLiteral("Not"));
    // Deleting the current profile goes back to "Not" and loads the defaults, so no text of the
    // deleted profile stays in the editors.
    QVERIFY(editor(dialog, "headerCenterTextEdit")->toPlainText().isEmpty());
    QCOMPARE(dialog.getProfile().firstPage, 1);
}

void TestKolontitulyDialog::loadingAProfileFillsTheWidgets()
{
    KolontitulyProfile mm = KolontitulyHandler::defaultProfile();
    mm.HR.text = "right";
    mm.HR.font = QFont("DejaVu Serif", 16, QFont::Bold);
    mm.HR.color = QColor(200, 0, 0);
    // The values stand for units, left, right, top and bottom, so this is 20, 15, 12.5 and 10 in
    // millimetres.
    mm.margins = PageFields{1, 20, 15, 12.5, 10};
    mm.firstPage = 3;
    KolontitulyProfile points = KolontitulyHandler::defaultProfile();
    points.margins = PageFields{0, 100, 90, 60, 50}; // above the millimetre maxima of a strip
    KolontitulyHandler::instance().set("mm", mm);
    KolontitulyHandler::instance().set("points", points);

    Scene view;
    fill(view, 1);
    KolontitulyDialog dialog;
    dialog.setScene(&view);
    auto *profiles = child<QComboBox>(&dialog, "profileCB");
    auto *fields = child<FieldsFrame>(&dialog, "fieldsFrame");
    auto load = [&](const QString &name) {
        // The index is changed before the signal is sent, because the signal carries the index
        // that is current by then.
        profiles->setCurrentText(name);
        emit profiles->activated(profiles->currentIndex());
    };
    load("mm");
    QTextEdit *right = editor(dialog, "headerRightTextEdit");
    QCOMPARE(right->toPlainText(), QStringLiteral("right"));
    QCOMPARE(right->currentCharFormat().font().pointSize(), 16);
    QCOMPARE(right->currentCharFormat().foreground().color(), QColor(200, 0, 0));
    QCOMPARE(fields->unitsIndex(), 1);
    QCOMPARE(fields->top(), 12.5);
    const KolontitulyProfile shown = dialog.getProfile();
    QCOMPARE(shown.HR.color, QColor(200, 0, 0));
    QCOMPARE(shown.firstPage, 3);
    // 15 * 2.83 = 42.45. The stored profile was given margins but no point for this entry, so the
    // value has to be worked out when the profile is loaded.
    QVERIFY(qAbs(shown.HR.point.x() - 15 * 2.83) < 1e-9); // set again from the margins

    // Loaded straight after the millimetre profile, while the old limits are in force. A strip of
    // 80 points is about 28.27 mm high, so a top margin of 60 set before the limits change would
    // be cut.
    load("points");
    QCOMPARE(fields->unitsIndex(), 0);
    QCOMPARE(fields->left(), 100.0);
    QCOMPARE(fields->top(), 60.0);
    QCOMPARE(fields->bottom(), 50.0);
}

void TestKolontitulyDialog::destructionWritesTheStore()
{
    const QString file = KolontitulyHandler::defaultFileName();
    // An earlier test may have left the file behind, and the check inside the block needs it to be
    // absent.
    QFile::remove(file);
    {
        KolontitulyDialog dialog;
        // Put into the store directly and not with the save button, so it is in memory only. The
        // end of the block destroys the dialog, and that is what writes the file.
        KolontitulyHandler::instance().set("Saved", KolontitulyHandler::defaultProfile());
        QVERIFY(!QFile::exists(file));
    }
    KolontitulyHandler reread(file);
    QCOMPARE(reread.names(), QStringList{"Saved"});
}

// What the document tab does with an accepted dialog: remove the old texts, stamp the profile.
void TestKolontitulyDialog::acceptedProfileStampsTheDocument()
{
    Scene view;
    fill(view, 5);
    KolontitulyDialog dialog;
    dialog.setScene(&view);
    // The format is part of the placeholder, so the text is numbered as "Page 1 of n" whatever
    // format the profile has selected.
    editor(dialog, "headerCenterTextEdit")->setPlainText("<<Page 1 of n>>");
    editor(dialog, "footerRightTextEdit")->setPlainText("Acme");
    prompts->dialogHandler = [](QDialog *d) {
        auto *range = qobject_cast<RangePageDialog *>(d);
        range->setRangePage("1,3-4");
        range->setRangeState(LimitedRangeState);
        return int(QDialog::Accepted);
    };
    click(dialog, "settingsRangeTB");
    for (int round = 0; round < 2; ++round) { // stamping again replaces
        // The old texts go first; the other way round the new ones would be removed too. Without
        // the removal the second round would leave each text twice on its page.
        view.delKolontituly();
        view.addKolontituly(dialog.getProfile());
    }
    // Pages 2 and 5 are outside "1,3-4" and stay empty. They still count in the numbering: page 3
    // is "Page 3 of 5" although it is the second one stamped.
    const QList<QStringList> expected{
        {"Acme", "Page 1 of 5"}, {}, {"Acme", "Page 3 of 5"}, {"Acme", "Page 4 of 5"}, {}};
    // Every page is checked, also those outside the range. Keys start at 1 and the list at 0,
    // hence the shift by one.
    for (qint64 key = 1; key <= 5; ++key)
        QCOMPARE(stampedTexts(show(view, key)), expected.at(int(key - 1)));
}

QTEST_MAIN(TestKolontitulyDialog)
#include "tst_kolontitulydialog.moc"
