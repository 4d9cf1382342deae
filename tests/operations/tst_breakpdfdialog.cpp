// The split dialog: the page text of the "Page" tab for every choice, fixed groups, user range
// rows added, edited and removed, and the range row's own bounds.
#include "operations/operationstestutil.h"

#include "operations/breakpdfdialog.h"
#include "operations/rangeframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using optest::child;

namespace {
// A page model as the page panel gives it: the rows hold page keys, which are not positions.
std::unique_ptr<QStandardItemModel> pageModel(int pages)
{
    // Row 2 gets the key 1700000000014, so a dialog that printed keys in place of positions could
    // not give the "1,2,3,4" the tests expect.
    auto model = std::make_unique<QStandardItemModel>();
    for (int row = 0; row < pages; ++row)
        model->appendRow(new QStandardItem(QString::number(1700000000000LL + 7 * row)));
    return model;
}

// Reads the captions in list order, so one comparison checks the names and the order of the rows.
// Each item must carry a row widget with a captionLabel, since neither lookup is checked for null.
QStringList captions(BreakPdfDialog &dialog)
{
    QStringList list;
    auto *rows = child<QListWidget>(&dialog, "rangelistWidget");
    for (int i = 0; i < rows->count(); ++i)
        list << rows->itemWidget(rows->item(i))->findChild<QLabel *>(QStringLiteral("captionLabel"))->text();
    return list;
}

// The index is the present position in the list, not the number in the caption: once the second of
// three rows is closed, index 1 is "Range 3".
RangeFrame *row(BreakPdfDialog &dialog, int index)
{
    auto *rows = child<QListWidget>(&dialog, "rangelistWidget");
    return qobject_cast<RangeFrame *>(rows->itemWidget(rows->item(index)));
}

// The first page has to be set before the last, because a row holds its last page at or above its
// first. Moving a row from 7-8 to 2-4 the other way round would hold the 4 at 7.
void setRow(RangeFrame *frame, int from, int to)
{
    child<QSpinBox>(frame, "fromSpinBox")->setValue(from);
    child<QSpinBox>(frame, "toSpinBox")->setValue(to);
}
} // namespace

class TestBreakPdfDialog : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void chosenPages_data();
    void chosenPages();
    void fixedGroups_data();
    void fixedGroups();
    void modeButtons();
    void userRows();
    void rangeRowBounds();
};

void TestBreakPdfDialog::defaults()
{
    // Declared before the dialog so that it is destroyed after it; the dialog is given only a raw
    // pointer.
    auto model = pageModel(4);
    BreakPdfDialog dialog(model.get());
    QVERIFY(dialog.isUserRange());
    QVERIFY(!dialog.isFixedRange());
    QVERIFY(!dialog.isRangePage());
    QVERIFY(dialog.isCombinePage());
    QVERIFY(!dialog.isCombineRange());
    QCOMPARE(dialog.getSelectedPages(), QStringLiteral("1,2,3,4"));
    // Without rows the result is empty. QString compares null and empty strings as equal, so
    // either passes.
    QCOMPARE(dialog.getUserRange(), QString());
    QVERIFY(child<QComboBox>(&dialog, "rangeCB")->isEnabled());
    QVERIFY(!child<QLineEdit>(&dialog, "rangeLE")->isEnabled());
    // The range tab turns isUserRange() off although no mode button was clicked: that answer
    // depends on the open tab as well as on the mode.
    child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(1);
    QVERIFY(dialog.isRangePage());
    QVERIFY(!dialog.isUserRange());
}

void TestBreakPdfDialog::chosenPages_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("comboIndex"); // -1: the typed list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all") << 7 << 0 << "" << "1,2,3,4,5,6,7";
    QTest::newRow("even") << 7 << 1 << "" << "2,4,6";
    QTest::newRow("odd") << 7 << 2 << "" << "1,3,5,7";
    // The range 3-9 is cut at page 7 and the single page 48 is dropped.
    QTest::newRow("list within the document") << 7 << -1 << "1,3-9,48" << "1,3,4,5,6,7";
    QTest::newRow("reversed range") << 9 << -1 << "9-7" << "7,8,9";
    QTest::newRow("empty list") << 5 << -1 << "" << "";
    // The end still fits a 32-bit int, so this row is about clipping. The range has to be cut to 3
    // pages before it is expanded, or two thousand million numbers would be listed.
    QTest::newRow("absurd range") << 3 << -1 << "2-2000000000" << "2,3";
    QTest::newRow("letters are not typed") << 5 << -1 << "2x,4" << "2,4";
}

void TestBreakPdfDialog::chosenPages()
{
    QFETCH(int, pages);
    QFETCH(int, comboIndex);
    QFETCH(QString, typed);
    auto model = pageModel(pages);
    BreakPdfDialog dialog(model.get());
    if (comboIndex >= 0) {
        auto *combo = child<QComboBox>(&dialog, "rangeCB");
        combo->setCurrentIndex(comboIndex);
        // Qt emits activated() only for a user's choice, so it is sent by hand. For index 0 the
        // current index may not even change, and this is then the only signal.
        emit combo->activated(comboIndex);
    } else {
        // The typed list starts disabled, as defaults() checks, so the radio button has to be
        // clicked before any typing.
        QTest::mouseClick(child<QRadioButton>(&dialog, "rangePageRB"), Qt::LeftButton);
        QVERIFY(child<QLineEdit>(&dialog, "rangeLE")->isEnabled());
        QVERIFY(!child<QComboBox>(&dialog, "rangeCB")->isEnabled());
        // Key clicks pass through the line edit's input check, which setText() would bypass. That
        // is how "2x,4" loses its letter and becomes "2,4".
        QTest::keyClicks(child<QLineEdit>(&dialog, "rangeLE"), typed);
    }
    QTEST(dialog.getSelectedPages(), "expected");
}

// Groups are runs of neighbouring pages, and the last one takes what is left: 7 pages by 3 give
// groups of 3, 3 and 1. Without pages the result is an empty string, not an empty pair of
// brackets.
void TestBreakPdfDialog::fixedGroups_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("7 by 3") << 7 << 3 << "[1,2,3][4,5,6][7]";
    QTest::newRow("by 1") << 3 << 1 << "[1][2][3]";
    QTest::newRow("by the page count") << 4 << 4 << "[1,2,3,4]";
    QTest::newRow("above the page count") << 4 << 9 << "[1,2,3,4]"; // held at the page count
    QTest::newRow("no pages") << 0 << 1 << "";
}

void TestBreakPdfDialog::fixedGroups()
{
    QFETCH(int, pages);
    QFETCH(int, size);
    auto model = pageModel(pages);
    BreakPdfDialog dialog(model.get());
    child<QSpinBox>(&dialog, "divideSpinBox")->setValue(size);
    QTEST(dialog.getFixedRange(), "expected");
}

void TestBreakPdfDialog::modeButtons()
{
    auto model = pageModel(3);
    BreakPdfDialog dialog(model.get());
    // isVisible() is false for a child until its window is shown, so the checks on the frames need
    // this call.
    dialog.show();
    auto *userFrame = child<QFrame>(&dialog, "userFrame");
    auto *fixedFrame = child<QFrame>(&dialog, "fixedFrame");
    QVERIFY(userFrame->isVisible());
    QVERIFY(!fixedFrame->isVisible());
    QTest::mouseClick(child<QToolButton>(&dialog, "fixedTB"), Qt::LeftButton);
    QVERIFY(dialog.isFixedRange());
    QVERIFY(!dialog.isUserRange());
    QVERIFY(fixedFrame->isVisible());
    QVERIFY(!userFrame->isVisible());
    QTest::mouseClick(child<QToolButton>(&dialog, "userTB"), Qt::LeftButton);
    QVERIFY(dialog.isUserRange());
    QVERIFY(userFrame->isVisible());
}

void TestBreakPdfDialog::userRows()
{
    auto model = pageModel(9);
    BreakPdfDialog dialog(model.get());
    auto *add = child<QToolButton>(&dialog, "addRangeTB");
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(captions(dialog), (QStringList{"Range 1", "Range 2", "Range 3"}));
    QCOMPARE(row(dialog, 0)->getTo(), 9); // a new row spans the document

    QTest::mouseClick(child<QToolButton>(row(dialog, 1), "closeTB"), Qt::LeftButton);
    // Closing a row does not renumber the others.
    QCOMPARE(captions(dialog), (QStringList{"Range 1", "Range 3"}));
    QTest::mouseClick(add, Qt::LeftButton);
    // The number goes on from the last one given. Counting the rows instead would make a second
    // "Range 3" here.
    QCOMPARE(captions(dialog).last(), QStringLiteral("Range 4"));
    // Closes "Range 4", which leaves "Range 1" and "Range 3" as rows 0 and 1 for the range checks.
    QTest::mouseClick(child<QToolButton>(row(dialog, 2), "closeTB"), Qt::LeftButton);

    setRow(row(dialog, 0), 2, 4);
    setRow(row(dialog, 1), 7, 8);
    QCOMPARE(dialog.getUserRange(), QStringLiteral("[2,3,4][7,8]"));
    child<QCheckBox>(&dialog, "combineRangeCheckBox")->setChecked(true);
    QVERIFY(dialog.isCombineRange());
    // Combining drops the brackets, so the two groups become one list of pages.
    QCOMPARE(dialog.getUserRange(), QStringLiteral("2,3,4,7,8"));
}

void TestBreakPdfDialog::rangeRowBounds()
{
    RangeFrame frame;
    frame.setMaxPage(10);
    auto *from = child<QSpinBox>(&frame, "fromSpinBox");
    auto *to = child<QSpinBox>(&frame, "toSpinBox");
    QCOMPARE(frame.getFrom(), 1);
    QCOMPARE(frame.getTo(), 10);
    to->setValue(4);
    from->setValue(6); // raises the last page with it
    QCOMPARE(frame.getTo(), 6);
    to->setValue(2); // never before the first
    QCOMPARE(frame.getTo(), 6);
    // Both rules act at once: 50 is cut to the maximum of 10, and the last page is raised from 6
    // to 10 with it.
    from->setValue(50);
    QCOMPARE(frame.getFrom(), 10);
    QCOMPARE(frame.getTo(), 10);
}

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestBreakPdfDialog)
#include "tst_breakpdfdialog.moc"
