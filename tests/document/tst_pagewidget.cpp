// The page panel, its thumbnail cards and its action tree, seen through the signals the view
// receives.
#include "support/scriptedprompts.h"

#include "core/settingshandler.h"
#include "view/actionmodel.h"
#include "view/itemdelegate.h"
#include "view/listview.h"
#include "view/pagewidget.h"
#include "view/treeview.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QPainter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Lists the page keys from the top row down, which is how the tests see the order of the pages
// after a move, an insertion or a deletion.
QList<qlonglong> keysOf(PageWidget &panel)
{
    QList<qlonglong> keys;
    for (int row = 0; row < panel.pageModel()->rowCount(); ++row)
        keys << panel.keyAt(row);
    return keys;
}

// Every code the tree holds, in row order.
QList<uint> codesOf(QAbstractItemModel *model)
{
    // The tree has two levels, categories and the actions below them. Only the codes of the
    // actions are collected, so the list does not show where one category ends.
    QList<uint> codes;
    for (int c = 0; c < model->rowCount(); ++c) {
        const QModelIndex category = model->index(c, 0);
        for (int a = 0; a < model->rowCount(category); ++a)
            codes << model->index(a, 0, category).data(ActionItem::ActionRole).toUInt();
    }
    return codes;
}

// Finds the row of an action by its code, looking through the categories in order. An unknown code
// gives an invalid index, which callers have to expect, and codes of categories are not looked at.
QModelIndex actionIndex(QAbstractItemModel *model, uint code)
{
    for (int c = 0; c < model->rowCount(); ++c) {
        const QModelIndex category = model->index(c, 0);
        for (int a = 0; a < model->rowCount(category); ++a) {
            const QModelIndex index = model->index(a, 0, category);
            if (index.data(ActionItem::ActionRole).toUInt() == code)
                return index;
        }
    }
    return QModelIndex();
}

} // namespace

// Each test gets a new panel that is not connected to a view. The tests stand in for the view:
// they add the rows it would add and read what the panel asks of it from signal spies. Spies are
// mostly made after the setup, so that signals sent by the setup are not counted.
class TestPageWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void insertBlankPage_data();
    void insertBlankPage();
    void insertCancelledEmitsNothing();
    void deleteCurrentAndAll();
    void clearingResetsInOneStep();
    void moveAtTheEnds_data();
    void moveAtTheEnds();
    void rotateTurnsTheThumbnail();
    void searchResultsShowPositions();
    void thumbnailsKeptSmall();
    void cardGeometry_data();
    void cardGeometry();
    void treeCodesInBothModes();
    void doubleClickSendsEnabledCodes_data();
    void doubleClickSendsEnabledCodes();
    void doubleClickOnEmptySpaceDoesNothing();
    void currentTabCollapsesThePanel();
    void rowColours_data();
    void rowColours();

private:
    // Adds rows as the view would answer, with keys 10, 20, 30...
    void fill(int rows);
    // Built in init() and destroyed in cleanup(), so the current page, the search results and a
    // collapsed state do not carry over to the next test.
    std::unique_ptr<PageWidget> panel;
};

void TestPageWidget::initTestCase()
{
    settings::SettingsHandler::instance()->setLoadLevel(1);
}

void TestPageWidget::init()
{
    // The settings are one instance for the whole process, so the level is set again before each
    // panel is built, whatever an earlier test left there.
    settings::SettingsHandler::instance()->setLoadLevel(1);
    panel = std::make_unique<PageWidget>();
    panel->resize(300, 700);
}

void TestPageWidget::cleanup()
{
    panel.reset();
}

void TestPageWidget::fill(int rows)
{
    // Taller than wide on purpose: a quarter turn makes it 30 x 20, which
    // rotateTurnsTheThumbnail() can tell from the original.
    QPixmap thumbnail(20, 30);
    thumbnail.fill(Qt::red);
    // Keys are ten times the position, so a test that mixed up a key with a row number would fail:
    // the page in row 1 has key 20.
    for (int i = 1; i <= rows; ++i)
        panel->addPage(i * 10, &thumbnail, true);
}

void TestPageWidget::insertBlankPage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("atBeginning");
    // An empty panel has no current page, so this case covers an insertion with no page to leave
    // and nothing to exchange places with.
    QTest::newRow("beginning of empty") << 0 << true;
    QTest::newRow("beginning of three") << 3 << true;
    QTest::newRow("end of three") << 3 << false;
}

void TestPageWidget::insertBlankPage()
{
    QFETCH(int, rows);
    QFETCH(bool, atBeginning);
    fill(rows);
    // The middle of the three pages is current, so the page that is left is neither the first nor
    // the last one.
    if (rows)
        panel->setCurrentPage(20);
    ScriptedPrompts prompts;
    // Picks by position in the dialog's list, where entry 0 stands for the beginning and entry 1
    // for the end, so the test does not depend on the wording.
    prompts.dialogHandler = [&](QDialog *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        input->setTextValue(input->comboBoxItems().value(atBeginning ? 0 : 1));
        return int(QDialog::Accepted);
    };
    QSignalSpy append(panel.get(), &PageWidget::signalAppendPage);
    QSignalSpy moves(panel.get(), &PageWidget::signalMovingPage);
    QSignalSpy loads(panel.get(), &PageWidget::signalLoadPage);
    QSignalSpy stores(panel.get(), &PageWidget::signalClearPage);
    // The view answers the request with the new page's row.
    connect(panel.get(), &PageWidget::signalAppendPage, this, [&] { panel->addPage(99, nullptr, true); });
    // All of it happens inside this call. The connection is direct, so the row with key 99 is
    // already at the end of the list when the panel goes on to move it into place.
    panel->on_addPageTB_clicked();

    QCOMPARE(append.size(), 1);
    QCOMPARE(append[0], (QList<QVariant>{qlonglong(-1), true}));
    QList<qlonglong> expected;
    for (int i = 1; i <= rows; ++i)
        expected << i * 10;
    if (atBeginning) {
        expected.prepend(99);
        // The view learns each exchange, from the last page up to the first...
        QCOMPARE(moves.size(), rows);
        // With three pages the exchanges are 99 with 30, 99 with 20 and 99 with 10. A view that
        // follows them one by one ends with the same order as the panel.
        for (int i = 0; i < rows; ++i)
            QCOMPARE(moves[i], (QList<QVariant>{qlonglong(99), qlonglong((rows - i) * 10)}));
        // ...but only the new page is shown, and only the page left is stored.
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads[0].at(0).toLongLong(), 99);
        // Page 20 was on screen and is stored once. With no pages before there is nothing to
        // store.
        QCOMPARE(stores.size(), rows ? 1 : 0);
        QCOMPARE(panel->currentRow(), 0);
    } else {
        expected << 99;
        // A new page is added at the end in any case, so no exchange is needed.
        QCOMPARE(moves.size(), 0);
    }
    QCOMPARE(keysOf(*panel), expected);
}

void TestPageWidget::insertCancelledEmitsNothing()
{
    ScriptedPrompts prompts; // rejects
    QSignalSpy append(panel.get(), &PageWidget::signalAppendPage);
    panel->on_addPageTB_clicked();
    QCOMPARE(append.size(), 0);
    // Shows that the dialog really was opened and rejected, as a click that did nothing at all
    // would also leave the spy empty.
    QCOMPARE(prompts.dialogsRun, QList<QString>{"QInputDialog"});
}

void TestPageWidget::deleteCurrentAndAll()
{
    QSignalSpy deleted(panel.get(), &PageWidget::signalDelPage);
    QSignalSpy all(panel.get(), &PageWidget::signalDelAllPage);
    // Pages can be absent or none of them current, and the button must then ask the view for
    // nothing.
    panel->on_delPageTB_clicked(); // no current row: nothing
    QCOMPARE(deleted.size(), 0);

    fill(3);
    panel->setCurrentPage(20);
    panel->on_delPageTB_clicked();
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted[0].at(0).toLongLong(), 20);
    // The panel takes the row out itself, without waiting for an answer from the view.
    QCOMPARE(keysOf(*panel), (QList<qlonglong>{10, 30}));

    panel->on_clearPageTB_clicked();
    // Clearing sends one signal for all pages together, however many there are.
    QCOMPARE(all.size(), 1);
    QCOMPARE(panel->pageModel()->rowCount(), 0);
    // Without pages there is nothing to move, so the button is switched off.
    QVERIFY(!panel->findChild<QToolButton *>("upPageTB")->isEnabled());
}

void TestPageWidget::clearingResetsInOneStep()
{
    fill(4);
    // The last page is current, so removing the rows one after another would make a new page
    // current on the way and send a store and a load with it. The spies come after this line, as
    // making the page current may send signals too.
    panel->setCurrentPage(40);
    QSignalSpy stores(panel.get(), &PageWidget::signalClearPage);
    QSignalSpy loads(panel.get(), &PageWidget::signalLoadPage);
    panel->clearPage();
    // No old page is stored or shown on the way: the view may already hold the next document.
    QCOMPARE(stores.size(), 0);
    QCOMPARE(loads.size(), 0);
    QCOMPARE(panel->pageModel()->rowCount(), 0);
    // -1 means that no row is current.
    QCOMPARE(panel->currentRow(), -1);
}

void TestPageWidget::moveAtTheEnds_data()
{
    QTest::addColumn<qlonglong>("current");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<qlonglong>>("order");
    // The page that changes places with the current one. Keys start at 10, so 0 is free to stand
    // for no move.
    QTest::addColumn<qlonglong>("neighbour"); // 0: no move
    QTest::newRow("up from the first") << qlonglong(10) << true << QList<qlonglong>{10, 20, 30} << qlonglong(0);
    QTest::newRow("down from the last") << qlonglong(30) << false << QList<qlonglong>{10, 20, 30} << qlonglong(0);
    QTest::newRow("up from the last") << qlonglong(30) << true << QList<qlonglong>{10, 30, 20} << qlonglong(20);
    QTest::newRow("down from the first") << qlonglong(10) << false << QList<qlonglong>{20, 10, 30} << qlonglong(20);
}

void TestPageWidget::moveAtTheEnds()
{
    QFETCH(qlonglong, current);
    QFETCH(bool, up);
    QFETCH(QList<qlonglong>, order);
    QFETCH(qlonglong, neighbour);
    fill(3);
    panel->setCurrentPage(current);
    QSignalSpy moves(panel.get(), &PageWidget::signalMovingPage);
    QSignalSpy loads(panel.get(), &PageWidget::signalLoadPage);
    QSignalSpy stores(panel.get(), &PageWidget::signalClearPage);
    QSignalSpy rows(panel.get(), &PageWidget::signal_currentPage);
    // Moving up from the first row or down from the last has nowhere to go and must change
    // nothing.
    up ? panel->on_upPageTB_clicked() : panel->on_downPageTB_clicked();
    QCOMPARE(keysOf(*panel), order);
    // The page on screen only changes its place: no page is stored or shown again.
    QCOMPARE(loads.size(), 0);
    QCOMPARE(stores.size(), 0);
    if (neighbour) {
        QCOMPARE(moves.size(), 1);
        // The signal carries keys, the moved page first and then its neighbour: for 30 moved up,
        // 30 and 20.
        QCOMPARE(moves[0], (QList<QVariant>{current, neighbour}));
        // The current row follows the page and not the position: 30 moved up from row 2 is still
        // current, now in row 1.
        QCOMPARE(panel->keyAt(panel->currentRow()), current);
        // The new row is announced once, although two rows changed.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].first().toInt(), panel->currentRow());
    } else {
        QCOMPARE(moves.size(), 0);
    }
}

void TestPageWidget::rotateTurnsTheThumbnail()
{
    fill(1);
    // A page without a thumbnail, to see that turning it neither fails nor makes a picture up.
    panel->addPage(50, nullptr, false);
    QSignalSpy rotated(panel.get(), &PageWidget::signalRotatePage);
    panel->setCurrentPage(10);
    panel->on_rotateRightPageTB_clicked();
    // A quarter turn swaps the sides of the 20 x 30 picture.
    QCOMPARE(panel->pageModel()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().size(), QSize(30, 20));
    panel->setCurrentPage(50);
    panel->on_rotatePageTB_clicked();
    QVERIFY(panel->pageModel()->index(1, 0).data(Qt::DecorationRole).isNull());
    QCOMPARE(rotated.size(), 2);
    // The view is told of the turn for both pages, with or without a thumbnail: 90 degrees from
    // the right button and 180 from the other.
    QCOMPARE(rotated[0], (QList<QVariant>{qlonglong(10), 90}));
    QCOMPARE(rotated[1], (QList<QVariant>{qlonglong(50), 180}));
}

void TestPageWidget::searchResultsShowPositions()
{
    // Keys of pages from loaders are times, not positions.
    QPixmap none;
    // The keys are added out of order, so that the position of a page differs from the rank of its
    // key.
    for (qlonglong key : {1700000000005LL, 1700000000001LL, 1700000000003LL})
        panel->addPage(key, &none, false);
    QSignalSpy searched(panel.get(), &PageWidget::signalSearch);
    panel->search(); // empty field: nothing asked
    QCOMPARE(searched.size(), 0);

    // The map sorts by key and so lists ...003 before ...005. The panel has to put the results in
    // page order instead: ...005 is in row 0 and becomes page 1, ...003 is in row 2 and becomes
    // page 3.
    QMap<qint64, QVector<QPair<qint64, QString>>> results;
    results[1700000000003LL] = {{7, "alpha"}, {8, "beta"}};
    results[1700000000005LL] = {{9, "gamma"}};
    panel->resultSearch(results);
    QTreeWidget *tree = panel->searchResults();
    QCOMPARE(tree->topLevelItemCount(), 3);
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts << tree->topLevelItem(i)->text(0);
    QCOMPARE(texts, (QStringList{"Page 1 - gamma", "Page 3 - alpha", "Page 3 - beta"}));
    // The heading counts the matches, three, and not the two pages they are on.
    QCOMPARE(tree->headerItem()->text(0), QString("Search result - 3"));

    QSignalSpy selected(panel.get(), &PageWidget::signalSelectSearch);
    tree->setCurrentItem(tree->topLevelItem(2));
    QCOMPARE(selected.size(), 1);
    // Choosing a result sends the key of the page and the first value of its pair, not the
    // position shown: the third line, "Page 3 - beta", gives ...003 and 8.
    QCOMPARE(selected[0], (QList<QVariant>{qlonglong(1700000000003LL), qlonglong(8)}));

    panel->searchField()->setText("word");
    panel->findChild<QCheckBox *>("letterCaseCB")->setChecked(true);
    panel->search();
    QCOMPARE(searched.size(), 1);
    QCOMPARE(searched[0], (QList<QVariant>{QString("word"), true, false}));
    // The old results go as soon as a new search is asked for, before an answer arrives.
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void TestPageWidget::thumbnailsKeptSmall()
{
    QPixmap page(1240, 1754);
    page.fill(Qt::white);
    panel->addPage(1, &page, true);
    // The height is brought down to 200 and the width follows in proportion: 1240 x 200 / 1754 is
    // about 141.4, kept as 141.
    QCOMPARE(panel->pageModel()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().size(), QSize(141, 200));
}

void TestPageWidget::cardGeometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");
    // The corners are inclusive, so this is 184 x 124 with 8 pixels free at the left and right of
    // a 200 wide card. The portrait one below is 140 x 174.
    QTest::newRow("landscape") << QSize(40, 20) << QRect(QPoint(8, 33), QPoint(191, 156));
    // Only the orientation decides the frame: 30 x 30 and 40 x 20 get the same one although their
    // proportions differ, and equal sides count as landscape.
    QTest::newRow("square, like landscape") << QSize(30, 30) << QRect(QPoint(8, 33), QPoint(191, 156));
    QTest::newRow("portrait") << QSize(20, 40) << QRect(QPoint(30, 8), QPoint(169, 181));
}

void TestPageWidget::cardGeometry()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);
    QCOMPARE(ItemDelegate::pictureRect(QRect(0, 0, 200, 200), picture), expected);
    const QRect number = ItemDelegate::numberRect(QRect(0, 0, 200, 200));
    // The rectangle runs from 91 to 284, well past 199, the last line of the card. Its middle is
    // near 187, so it is centred on the lower edge region of the card.
    QCOMPARE(number.top(), 91);
    QCOMPARE(number.bottom(), 284);
}

void TestPageWidget::treeCodesInBothModes()
{
    // The order counts as well as the set, as codesOf() reads the rows from top to bottom.
    const QList<uint> all{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 201, 202, 203,
                          204, 205, 301, 302, 303, 304, 305, 306, 401, 402};
    QCOMPARE(codesOf(panel->toolsTree()->model()), all);

    ActionModel viewer(nullptr, true);
    // The expected list is the full one without the editing codes, with the order of the rest
    // unchanged.
    QList<uint> viewing = all;
    for (uint code : ActionModel::editingCodes())
        viewing.removeAll(code);
    QCOMPARE(codesOf(&viewer), viewing);
    // These three are checked by name, because a list of editing codes that grew too long would
    // shrink both sides of the comparison above alike.
    QVERIFY(viewing.contains(103) && viewing.contains(106) && viewing.contains(302));
    // Each of the four categories stays, also when some of its actions are left out.
    QCOMPARE(viewer.rowCount(), 4);
}

void TestPageWidget::doubleClickSendsEnabledCodes_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("sent");
    QTest::newRow("enabled action") << 305u << true;
    QTest::newRow("disabled action") << 304u << false;
    QTest::newRow("move down") << 106u << true;
    // Code 0 makes the test click a category row instead of an action.
    QTest::newRow("category") << 0u << false;
}

void TestPageWidget::doubleClickSendsEnabledCodes()
{
    QFETCH(uint, code);
    QFETCH(bool, sent);
    fill(2);
    // The first of two pages is current, so that there is a page below it to change places with
    // when 106 is sent.
    panel->setCurrentPage(10);
    panel->setCurrentIndex(2);
    panel->show();
    // The rows have no usable place on screen until the window is shown, and the click below is
    // aimed by coordinates.
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    TreeView *tree = panel->toolsTree();
    const QModelIndex index = code ? actionIndex(tree->model(), code) : tree->model()->index(1, 0);
    QVERIFY(index.isValid());
    // The row may lie outside the visible part of the tree, where a click at its centre would miss
    // the viewport.
    tree->scrollTo(index);
    tree->setCurrentIndex(index);
    QSignalSpy actions(panel.get(), &PageWidget::signalAction);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    QCOMPARE(actions.size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(actions[0].at(0).toUInt(), code);
    // 106 also moves the current page down.
    QCOMPARE(keysOf(*panel), code == 106 ? (QList<qlonglong>{20, 10}) : (QList<qlonglong>{10, 20}));
}

void TestPageWidget::doubleClickOnEmptySpaceDoesNothing()
{
    fill(2);
    panel->setCurrentPage(10);
    panel->setCurrentIndex(2);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    TreeView *tree = panel->toolsTree();
    // With all but the first category closed the rows end above the bottom of the viewport, which
    // leaves empty space to click on.
    tree->collapseAll();
    tree->setCurrentIndex(tree->model()->index(0, 0));
    tree->expand(tree->model()->index(0, 0));
    // An action is current on purpose: a double click that went by the current row and not by the
    // place clicked would send 102.
    tree->setCurrentIndex(actionIndex(tree->model(), 102));
    QSignalSpy actions(panel.get(), &PageWidget::signalAction);
    QSignalSpy deleted(panel.get(), &PageWidget::signalDelPage);
    const QPoint empty(5, tree->viewport()->height() - 3);
    // Makes sure the point really is below the last row, as the test would otherwise click an
    // action.
    QVERIFY(!tree->indexAt(empty).isValid());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, empty);
    QCOMPARE(actions.size(), 0);
    QCOMPARE(deleted.size(), 0);
}

void TestPageWidget::currentTabCollapsesThePanel()
{
    panel->show();
    panel->slotTabBarClicked(1); // not the current tab: nothing
    // QWIDGETSIZE_MAX is Qt's value for a widget without a maximum width, so the panel is not
    // narrowed.
    QCOMPARE(panel->maximumWidth(), QWIDGETSIZE_MAX);
    panel->slotTabBarClicked(0);
    // A click on the tab that is already open folds the panel to 30 pixels and hides its page. The
    // next click on it undoes both.
    QCOMPARE(panel->maximumWidth(), 30);
    QVERIFY(panel->widget(0)->isHidden());
    panel->slotTabBarClicked(0);
    QCOMPARE(panel->maximumWidth(), QWIDGETSIZE_MAX);
    QVERIFY(!panel->widget(0)->isHidden());
}

void TestPageWidget::rowColours_data()
{
    QTest::addColumn<uint>("code"); // 0: the first category
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("category") << 0u << false << QColor(150, 150, 150);
    QTest::newRow("action") << 305u << false << QColor(Qt::white);
    QTest::newRow("selected action") << 305u << true << QColor(200, 200, 200);
    // The selection colour is the same for an action that is switched off.
    QTest::newRow("selected disabled action") << 304u << true << QColor(200, 200, 200);
}

void TestPageWidget::rowColours()
{
    QFETCH(uint, code);
    QFETCH(bool, selected);
    QFETCH(QColor, fill);
    ActionModel model;
    ActionDelegate delegate;
    // The model is a new one without a panel, so 304 is switched off here by the model's own
    // initial state.
    const QModelIndex index = code ? actionIndex(&model, code) : model.index(0, 0);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 30);
    option.state = selected ? QStyle::State_Selected : QStyle::State_None;
    // The hint repeats the size of the rectangle given in the option.
    QCOMPARE(delegate.sizeHint(option, index), QSize(300, 30));
    QImage image(300, 30, QImage::Format_RGB32);
    // Black is none of the expected colours, so a row that was not painted cannot pass.
    image.fill(Qt::black);
    {
        // The block ends the painter before the image is read, so that painting is complete and
        // the image is no longer in use by it.
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
    }
    // Taken from the upper right corner, away from where the text begins, so that the background
    // colour is read.
    QCOMPARE(QColor(image.pixel(299, 1)), fill);
}

QTEST_MAIN(TestPageWidget)
#include "tst_pagewidget.moc"
