// The multi-page view's page model: keys, order, deleting, rotating, edit mode, undo tracking,
// selection styles, and the zoom and navigation bar.
#include "documenttestutil.h"

#include "view/intvalidator.h"
#include "view/scene.h"
#include "pdfreader/xpdfparser.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/itemjson.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"

#include <QComboBox>
#include <QFrame>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <memory>

// Drives a Scene widget through its own calls and buttons, then checks the page list, the page on
// screen and the controls. One page cache is opened for the whole run, while each test gets a new
// view, so page order, zoom and edit mode start afresh. Tests that need a page on screen add it
// first and then call show(), which puts the old page away before it loads the new one. Outcomes
// are read from document()->pages(), from signal spies set up before the action, and from child
// widgets found by object name.
class TestScene : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pdfPagesTakeTheirNumbers();
    void thumbnailsArriveInOrderAtPanelSize();
    void cancellingTheLoadKeepsThePagesBuilt();
    void blankPagesTakeTheTimeAndStepPastTakenKeys();
    void onlyTheFirstPageBecomesCurrent();
    void movingExchangesPositions_data();
    void movingExchangesPositions();
    void rotationStaysWithinAFullTurn_data();
    void rotationStaysWithinAFullTurn();
    void rotationKeepsTheViewUsable();
    void deletingThePageOnScreen();
    void deletingAnotherPage();
    void editModeReachesEveryPageShown();
    void undoIndexesMarkModifiedAndNeverClearIt();
    void selectingAnItemTakesItsStyle();
    void validator_data();
    void validator();
    void zoomTextsAndItems();
    void fitPageAndFitWidth();
    void navigationButtonsStopAtTheEnds();
    void aPageOpensAtItsTop_data();
    void aPageOpensAtItsTop();

private:
    // The scene returned stays the view's: delPage() on that page destroys it, as
    // deletingThePageOnScreen checks. The key must already have been added to the document.
    GraphicsScene *show(qint64 key);
    // Holds the cache database and the PDFs written by the tests. It lives as long as the test
    // object, so the cache file outlasts each view.
    QTemporaryDir dir;
    // Replaced before and dropped after each test function and each data row. Pointers from
    // findChild() belong to this view and must not be kept from one test to the next.
    std::unique_ptr<Scene> view;
};

void TestScene::initTestCase()
{
    // The cache is opened before the first view exists. If this check fails, QtTest runs none of
    // the test functions, so they never work without a cache.
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    // QSignalSpy can record an argument just when its type is known to the meta-type system.
    // Without this, selectingAnItemTakesItsStyle could not read the item back out of
    // signalItemSelected.
    qRegisterMetaType<QGraphicsItem *>();
}

void TestScene::init()
{
    view = std::make_unique<Scene>();
    // A fixed size gives the zoom and fit tests the same room on each run. aPageOpensAtItsTop
    // makes the view lower still, so that a page does not fit into it.
    view->resize(700, 900);
}

void TestScene::cleanup()
{
    view.reset();
}

GraphicsScene *TestScene::show(qint64 key)
{
    // The page on screen is put away before the next is loaded. On the first call there is none
    // yet, and clearScene() gets whatever key currentPageKey() gives in that state.
    view->clearScene(view->currentPageKey());
    view->loadScene(key);
    return view->getGraphicsScene();
}

void TestScene::pdfPagesTakeTheirNumbers()
{
    const QString pdf = doctest::writePdf(dir.filePath("three.pdf"), 3);
    // The spies are set up before openPdfFile(), since the signals are sent while the file is
    // being opened.
    QSignalSpy current(view.get(), &Scene::signalSetCurrentPage);
    QSignalSpy modified(view.get(), &Scene::signalModified);
    QSignalSpy appended(view.get(), &Scene::signalAppendPage);
    QVERIFY(view->openPdfFile(pdf));
    QCOMPARE(view->document()->pages().order(), (QList<qint64>{1, 2, 3}));
    QCOMPARE(appended.count(), 3);
    for (const QList<QVariant> &args : qAsConst(appended))
        QVERIFY(args.at(2).toBool()); // thumbnails for a small document
    QVERIFY(!current.isEmpty());
    QCOMPARE(current.first().first().toLongLong(), 1);
    // Opening a file is no edit: signalModified is not sent at all, not even with false.
    QVERIFY(modified.isEmpty());
    QVERIFY(!view->isModified());
}

void TestScene::thumbnailsArriveInOrderAtPanelSize()
{
    const int n = 20;
    // Page n is filled with grey 10 * n, so a thumbnail tells which page it was made from. With 20
    // pages the lightest is grey 200, still inside the range of 0 to 255.
    const QString pdf = doctest::writeGreyPdf(dir.filePath("grey.pdf"), n);
    QList<qint64> keys;
    QList<QImage> pictures;
    connect(view.get(), &Scene::signalAppendPage, this, [&](qlonglong key, QPixmap *pixmap, bool) {
        keys << key;
        // The picture is copied out while the signal is being delivered, so the checks below do
        // not depend on how long the pixmap behind the pointer lives.
        pictures << pixmap->toImage();
    });
    QVERIFY(view->openPdfFile(pdf));
    QCOMPARE(keys.size(), n);
    for (int i = 0; i < n; ++i) {
        QCOMPARE(keys.at(i), qint64(i + 1));
        const QImage &picture = pictures.at(i);
        QVERIFY(!picture.isNull());
        QVERIFY(qMax(picture.width(), picture.height()) <= 200);
        QVERIFY(picture.height() > picture.width()); // the page's proportions
        const int grey = qGray(picture.pixel(picture.width() / 2, picture.height() / 2));
        // Neighbouring pages differ by 10 and the tolerance is 2, so a thumbnail in the wrong
        // place is caught: page 7 may show 68 to 72, while the picture of page 8 would show about
        // 80.
        QVERIFY2(qAbs(grey - 10 * (i + 1)) <= 2, qPrintable(QString("page %1 shows %2").arg(i + 1).arg(grey)));
    }
}

void TestScene::cancellingTheLoadKeepsThePagesBuilt()
{
    const QString pdf = doctest::writeGreyPdf(dir.filePath("cancel.pdf"), 30);
    int added = 0;
    connect(view.get(), &Scene::signalAppendPage, this, [&](qlonglong, QPixmap *, bool) {
        // The cancel comes from inside the third page's signal, while the load is still running,
        // so the progress dialog must already be a child of the view by then.
        if (++added == 3)
            view->findChild<QProgressDialog *>()->cancel();
    });
    QVERIFY(view->openPdfFile(pdf));
    // The page whose signal cancelled the load is kept as well: pages 1 to 3 stay and the other 27
    // are not added. The call still returns true, so a cancelled load counts as opened.
    QCOMPARE(view->document()->pages().order(), (QList<qint64>{1, 2, 3}));
}

void TestScene::blankPagesTakeTheTimeAndStepPastTakenKeys()
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    view->addPage();
    const qint64 first = view->document()->pages().order().last();
    // The key is the current time in milliseconds, so it must lie between the clock readings
    // before and after the call, with one millisecond to spare at the upper end.
    QVERIFY(first >= before && first <= QDateTime::currentMSecsSinceEpoch() + 1);
    // The key asked for is taken, so the page gets first + 1. The next call asks for the same key,
    // finds both taken and ends at first + 2.
    view->addPage(first);
    view->addPage(first);
    QCOMPARE(view->document()->pages().order(), (QList<qint64>{first, first + 1, first + 2}));
    QVERIFY(view->isModified());
}

void TestScene::onlyTheFirstPageBecomesCurrent()
{
    QSignalSpy current(view.get(), &Scene::signalSetCurrentPage);
    view->addPage(10);
    view->addPage(11);
    // The second page joins the list silently; a signal for it would move the user away from page
    // 10.
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.first().first().toLongLong(), 10);
    QVERIFY(!view->isModified()); // pages with a given key are not edits
}

void TestScene::movingExchangesPositions_data()
{
    // The list is read two keys at a time, and each pair is one movingPage() call.
    QTest::addColumn<QList<qint64>>("moves"); // pairs of keys
    QTest::addColumn<QList<qint64>>("order");
    QTest::addColumn<bool>("modified");
    QTest::newRow("down one") << QList<qint64>{1, 2} << QList<qint64>{2, 1, 3, 4} << true;
    // Tells an exchange from an insertion: swapping 1 and 4 gives 4, 2, 3, 1, while moving page 1
    // behind page 4 would give 2, 3, 4, 1.
    QTest::newRow("first with last") << QList<qint64>{1, 4} << QList<qint64>{4, 2, 3, 1} << true;
    // The second move restores the order, yet the document stays modified: moves are noted as they
    // happen, and the order is not compared with the one at the start.
    QTest::newRow("there and back") << QList<qint64>{2, 3, 3, 2} << QList<qint64>{1, 2, 3, 4} << true;
    // Three exchanges carry page 1 down step by step: 2 1 3 4, then 2 3 1 4, then 2 3 4 1.
    QTest::newRow("to the bottom") << QList<qint64>{1, 2, 1, 3, 1, 4} << QList<qint64>{2, 3, 4, 1} << true;
    QTest::newRow("unknown key") << QList<qint64>{1, 99} << QList<qint64>{1, 2, 3, 4} << false;
}

void TestScene::movingExchangesPositions()
{
    QFETCH(QList<qint64>, moves);
    QFETCH(QList<qint64>, order);
    QFETCH(bool, modified);
    for (qint64 key = 1; key <= 4; ++key)
        view->addPage(key, false);
    for (int i = 0; i + 1 < moves.size(); i += 2)
        view->movingPage(moves.at(i), moves.at(i + 1));
    QCOMPARE(view->document()->pages().order(), order);
    // Adding pages with given keys leaves the document unmodified, so the flag seen here comes
    // from the moves alone.
    QCOMPARE(view->isModified(), modified);
}

void TestScene::rotationStaysWithinAFullTurn_data()
{
    QTest::addColumn<QList<int>>("turns");
    QTest::addColumn<int>("rotation");
    QTest::newRow("90 x 4") << QList<int>{90, 90, 90, 90} << 0;
    QTest::newRow("90 x 5") << QList<int>{90, 90, 90, 90, 90} << 90;
    // The sum is reduced by full turns and keeps its sign: -450 becomes -90, not 270. Likewise 270
    // + 180 = 450 becomes 90, and 180 + 180 = 360 becomes 0.
    QTest::newRow("-90 x 5") << QList<int>{-90, -90, -90, -90, -90} << -90;
    QTest::newRow("180 + 180") << QList<int>{180, 180} << 0;
    QTest::newRow("270 then 180") << QList<int>{90, 90, 90, 180} << 90;
    QTest::newRow("-270 then -180") << QList<int>{-90, -90, -90, -180} << -90;
}

void TestScene::rotationStaysWithinAFullTurn()
{
    QFETCH(QList<int>, turns);
    QFETCH(int, rotation);
    view->addPage(1);
    show(1);
    for (int corner : turns)
        view->rotatePage(1, corner);
    QCOMPARE(view->getRotatePage(1), rotation);
    QVERIFY(view->isModified());
}

void TestScene::rotationKeepsTheViewUsable()
{
    view->addPage(1);
    show(1);
    auto *graphicsView = view->findChild<GraphicsView *>("graphicsView");
    // Five quarter turns make 450 degrees, which must leave the view at 90.
    for (int i = 0; i < 5; ++i)
        view->rotatePage(1, 90);
    view->scaleCB("200");
    // In a view turned by 90 degrees the horizontal entry of the transform is zero, so a scale
    // read from that entry alone would be 0. getScale() has to give 2.0 for a turned view too.
    QCOMPARE(qRound(graphicsView->getScale() * 100), 200);
    QCOMPARE(graphicsView->rotation(), 90);
    // Turning a page that is not on screen leaves the page on screen as it is.
    view->addPage(2);
    view->rotatePage(2, 180);
    QCOMPARE(graphicsView->rotation(), 90);
    show(2);
    // The turn was kept under the key of page 2 and takes effect when that page is shown. The zoom
    // belongs to the view, so the 200 percent set on page 1 carries over.
    QCOMPARE(graphicsView->rotation(), 180);
    QCOMPARE(qRound(graphicsView->getScale() * 100), 200);
}

void TestScene::deletingThePageOnScreen()
{
    view->addPage(1);
    view->addPage(2);
    GraphicsScene *page = show(1);
    QVERIFY(page);
    // Becomes null by itself when the scene is destroyed, which lets the test see the moment of
    // deletion without touching a dead object.
    QPointer<GraphicsScene> guard(page);
    QSignalSpy loaded(view.get(), &Scene::signalLoadScene);
    // Whoever hears that the page is gone still sees a live page scene at that moment.
    bool aliveWhenTold = false;
    connect(view.get(), &Scene::signalLoadScene, this,
            [&](GraphicsScene *s) { aliveWhenTold = !s && !guard.isNull(); });
    view->delPage(1);
    // Shows the order inside delPage(): the null scene is announced first and the old scene
    // destroyed afterwards, so a listener can still let go of its items.
    QVERIFY(aliveWhenTold);
    QVERIFY(guard.isNull());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().value<GraphicsScene *>(), nullptr);
    QVERIFY(!view->getGraphicsScene());
    // With no page on screen the frame is disabled; deletingAnotherPage checks that it stays
    // enabled while a page is shown.
    QVERIFY(!view->findChild<QFrame *>("frame")->isEnabled());
    QCOMPARE(view->document()->pages().order(), QList<qint64>{2});
    QVERIFY(view->isModified());
    QVERIFY(show(2));
}

void TestScene::deletingAnotherPage()
{
    view->addPage(1);
    view->addPage(2);
    view->rotatePage(2, 90);
    GraphicsScene *page = show(1);
    view->delPage(2);
    QCOMPARE(view->getGraphicsScene(), page);
    // The rotation goes with its page: the 90 set above is forgotten, and a key that is no longer
    // a page reads as 0.
    QCOMPARE(view->getRotatePage(2), 0);
    QVERIFY(view->findChild<QFrame *>("frame")->isEnabled());
    // The deletion above may have set the flag, so it is cleared first; then it can show that
    // deleting an unknown key is no edit.
    view->setModified(false);
    QSignalSpy loaded(view.get(), &Scene::signalLoadScene);
    view->delPage(99); // not a page
    QVERIFY(!view->isModified());
    QVERIFY(loaded.isEmpty());
    view->delAllPage();
    QCOMPARE(view->pageCount(), 0);
    QVERIFY(!view->getGraphicsScene());
}

void TestScene::editModeReachesEveryPageShown()
{
    view->addPage(1);
    view->addPage(2);
    QVERIFY(!show(1)->getEditMode());
    view->slot_setEnabled(true);
    // The page on screen takes the new mode at once, and a page shown later takes it as it is
    // loaded. Page 1 was put away while the mode was on and must still come back with it off.
    QVERIFY(view->getGraphicsScene()->getEditMode());
    QVERIFY(show(2)->getEditMode());
    view->slot_setEnabled(false);
    QVERIFY(!show(1)->getEditMode());
}

void TestScene::undoIndexesMarkModifiedAndNeverClearIt()
{
    view->addPage(1);
    GraphicsScene *page = show(1);
    QSignalSpy modified(view.get(), &Scene::signalModified);
    QSignalSpy cursor(view.get(), &Scene::signalCheckedCursor);
    page->clearItems(true);
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(cursor.last().first().toBool(), true);
    QCOMPARE(modified.last().first().toBool(), true);
    // The undo takes the stack back to its first state, but that does not prove the document
    // equals its file, so the flag stays set. Just setModified(false) clears it here.
    page->undo();
    QCOMPARE(modified.last().first().toBool(), true); // undone edits leave the document modified
    view->setModified(false);
    page->clearItems(false); // reports index 0 again: a saved document stays unmodified
    QCOMPARE(modified.last().first().toBool(), false);
}

void TestScene::selectingAnItemTakesItsStyle()
{
    view->addPage(1);
    GraphicsScene *page = show(1);
    QSignalSpy selected(view.get(), &Scene::signalItemSelected);

    std::unique_ptr<QGraphicsItem> rect(itemFromJson(QJsonDocument::fromJson(
        R"({"type":65538,"rect.w":40,"rect.h":30,"brush":"#ff00ff00","pen.color":"#ff0000ff","pen.width":5})")
                                                         .object()));
    auto *r = static_cast<RectItem *>(rect.get());
    // Brush and pen are set by hand as well, so the expected style does not rest on how the JSON
    // is read. The cast above is unchecked and relies on this type number making a RectItem.
    r->setBrush(QColor(Qt::green));
    r->setPen(QPen(QColor(Qt::blue), 5));
    view->itemSelected(r);
    QCOMPARE(page->rectBackgroundColor(), QColor(Qt::green));
    QCOMPARE(page->rectBorderColor(), QColor(Qt::blue));
    QCOMPARE(page->rectBorderWidth(), 5.0);

    // This item is in no scene: itemSelected() takes the style from the item itself and makes it
    // the page's default for new text.
    TextItem text;
    text.setDefaultTextColor(Qt::red);
    QFont font("DejaVu Sans", 31);
    text.setFont(font);
    view->itemSelected(&text);
    QCOMPARE(page->textColor(), QColor(Qt::red));
    QCOMPARE(page->textFont().pointSize(), 31);
    QCOMPARE(page->undoStack()->count(), 0); // defaults only, no command

    std::unique_ptr<QGraphicsItem> picture(
        itemFromJson(QJsonDocument::fromJson(R"({"type":65537,"size.w":40,"size.h":30})").object()));
    view->itemSelected(picture.get());
    // A picture has no text style, so selecting one leaves the red from the text item in place.
    QCOMPARE(page->textColor(), QColor(Qt::red));
    view->itemSelected(nullptr);
    // Rectangle, text, picture and null each send one signal. The null is passed on too, so
    // listeners learn that nothing is selected.
    QCOMPARE(selected.count(), 4);
    QCOMPARE(selected.last().first().value<QGraphicsItem *>(), nullptr);
}

void TestScene::validator_data()
{
    QTest::addColumn<QString>("text");
    // The state travels as an int, so QtTest can compare and print it without the enum being
    // registered.
    QTest::addColumn<int>("state");
    QTest::newRow("top") << "1600" << int(QValidator::Acceptable);
    // A number above the top is Invalid rather than Intermediate, so a line edit refuses the
    // keystroke that would make it.
    QTest::newRow("above the top") << "1601" << int(QValidator::Invalid);
    QTest::newRow("five characters") << "16000" << int(QValidator::Invalid);
    QTest::newRow("empty") << "" << int(QValidator::Acceptable);
    // Numbers under 25 are let through, since a larger one may begin with them: 5 is also the
    // start of 50.
    QTest::newRow("below the bottom") << "5" << int(QValidator::Acceptable);
    QTest::newRow("blank inside") << "1 2" << int(QValidator::Invalid);
    QTest::newRow("letter") << "12a" << int(QValidator::Invalid);
}

void TestScene::validator()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    IntValidator validator(25, 1600);
    int pos = 0;
    QCOMPARE(int(validator.validate(text, pos)), state);
    auto *combo = view->findChild<QComboBox *>("scaleCB");
    auto *installed = qobject_cast<const IntValidator *>(combo->validator());
    QVERIFY(installed);
    // The combo box is the validator's parent and so deletes it along with itself.
    QCOMPARE(installed->parent(), combo);
    QCOMPARE(installed->bottom(), 25);
    QCOMPARE(installed->top(), 1600);
}

void TestScene::zoomTextsAndItems()
{
    auto *combo = view->findChild<QComboBox *>("scaleCB");
    auto *graphicsView = view->findChild<GraphicsView *>("graphicsView");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, QString("25 50 75 100 125 150 200 400 800 1600").split(' '));
    QVERIFY(combo->lineEdit()->isReadOnly());

    // Without a page the zoom is remembered for the next page shown.
    combo->setCurrentText("200");
    QCOMPARE(view->getZoom(), 200);
    view->addPage(1);
    show(1);
    QCOMPARE(qRound(graphicsView->getScale() * 100), 200);

    // 110 is not among the listed steps, so the box must be able to show a value that is not one
    // of its items.
    view->setCurrentCB(110); // as Ctrl+wheel reports it
    QCOMPARE(combo->currentText(), QString("110"));
    QCOMPARE(view->getZoom(), 110);
    QCOMPARE(qRound(graphicsView->getScale() * 100), 110);

    // A text outside the allowed range falls back to 100 percent, in the box as well as in the
    // zoom.
    view->scaleCB("12345");
    QCOMPARE(combo->currentText(), QString("100"));
    QCOMPARE(view->getZoom(), 100);

    view->zoomIn();
    QVERIFY(view->getZoom() > 100);
    view->zoomBase();
    QCOMPARE(view->getZoom(), 100);
}

void TestScene::fitPageAndFitWidth()
{
    // The view is shown before anything is measured, because its layout sets the size of the
    // viewport then.
    view->show();
    view->addPage(1);
    GraphicsScene *page = show(1);
    auto *graphicsView = view->findChild<GraphicsView *>("graphicsView");
    const QSize viewport = graphicsView->viewport()->size();

    view->fitInView();
    const QRect fitted = graphicsView->mapFromScene(page->sceneRect()).boundingRect();
    // Mapping to whole pixels can widen the rectangle by one, hence the extra pixel.
    QVERIFY(fitted.width() <= viewport.width() + 1 && fitted.height() <= viewport.height() + 1);
    // The zoom is the scale cut to a whole percent, not rounded: a scale of 0.587 reads as 58.
    QCOMPARE(view->getZoom(), int(100 * graphicsView->getScale()));

    view->widthPage();
    const QRect filled = graphicsView->mapFromScene(page->sceneRect()).boundingRect();
    QVERIFY(filled.width() >= viewport.width() - 2 || filled.height() >= viewport.height() - 2);
    QVERIFY(view->getZoom() >= int(100 * graphicsView->getScale()) - 1);
    QVERIFY(view->getZoom() > 0);
}

void TestScene::navigationButtonsStopAtTheEnds()
{
    QSignalSpy asked(view.get(), &Scene::signal_currentPage);
    auto *current = view->findChild<QSpinBox *>("sbCurrPageNum");
    auto *total = view->findChild<QSpinBox *>("sbMaxPageNum");
    view->slot_updateMaxPageCount(3);
    QCOMPARE(total->value(), 3);
    QCOMPARE(current->minimum(), 1);
    QCOMPARE(current->maximum(), 3);

    // The slot counts pages from 0 while the box shows them from 1, so 0 appears as 1 and 2
    // appears as 3.
    view->slot_currentPage(0);
    QCOMPARE(current->value(), 1);
    view->on_btnUp_clicked();
    QVERIFY(asked.isEmpty());
    view->on_btnDown_clicked();
    // The button asks for a page by its index from 0, so 1 means the second page. takeFirst() also
    // empties the spy for the isEmpty() check that follows.
    QCOMPARE(asked.takeFirst().first().toLongLong(), 1);

    view->slot_currentPage(2);
    QCOMPARE(current->value(), 3);
    view->on_btnDown_clicked();
    QVERIFY(asked.isEmpty());
    view->on_btnUp_clicked();
    QCOMPARE(asked.takeFirst().first().toLongLong(), 1);
}

QTEST_MAIN(TestScene)
#include "tst_scene.moc"

void TestScene::aPageOpensAtItsTop_data()
{
    QTest::addColumn<bool>("showLater");
    QTest::newRow("view already on screen") << false;
    QTest::newRow("view shown after the page was put into it") << true;
}

// A page taller than the view starts with its top on screen: after the page before was read to its
// end, and when the view comes on screen only after the first page was put into it (start-up).
void TestScene::aPageOpensAtItsTop()
{
    QFETCH(bool, showLater);
    const QString pdf = doctest::writePdf(dir.filePath("two.pdf"), 2);
    view->resize(700, 500);
    if (!showLater) {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    QVERIFY(view->openPdfFile(pdf));
    // From the first round on the view is visible in both rows, so the rows differ just in how
    // page 1 comes on screen. Page 2 is always reached from the end of page 1.
    for (qint64 key : {qint64(1), qint64(2)}) {
        GraphicsScene *page = show(key);
        if (!view->isVisible()) {
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        }
        auto *graphicsView = view->findChild<GraphicsView *>("graphicsView");
        // Guards the test itself: if the page fitted into the view, its top would be visible
        // whatever the scroll position.
        QVERIFY(graphicsView->mapFromScene(page->sceneRect()).boundingRect().height()
                > graphicsView->viewport()->height());
        QCOMPARE(graphicsView->mapToScene(QPoint(0, 0)).y(), page->sceneRect().top());
        // read down to the page's end: the next page still starts at its top
        graphicsView->verticalScrollBar()->setValue(graphicsView->verticalScrollBar()->maximum());
    }
}
