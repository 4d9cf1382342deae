// The page cache: its rows, and pages stored and shown again through the view.
#include "documenttestutil.h"

#include "document/pagestore.h"
#include "view/scene.h"
#include "pdfreader/cxpdfparser.h"
#include "support/scriptedprompts.h"
#include "pdfreader/xpdfparser.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/itemjson.h"
#include "scene/structurecommands.h"
#include "scene/textitem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QProcess>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QUndoStack>

#include <memory>
#include <unistd.h>

namespace {

// Run as a child: stores one page of view "child" in the cache at `path`, writes "stored <pid>"
// and then either lives until its standard input closes (a running instance) or ends at once
// without tidying up (a crashed one).
int storeOnePage(const QString &path, bool crash)
{
    // Each failure has an exit code of its own and prints nothing, so the parent sees an empty
    // line instead of "stored" and the code tells whether opening or saving went wrong.
    if (!doctest::openPageCache(path))
        return 2;
    PageStore store;
    if (!store.save(1, QString(), "child", "bg", "items"))
        return 3;
    printf("stored %lld\n", QCoreApplication::applicationPid());
    // Standard output is a pipe here and so is buffered. Without the flush the parent would wait
    // for a line that a holding child keeps to itself, and _exit() would drop the line altogether.
    fflush(stdout);
    // _exit() runs no destructors, so the store above does not delete its row on the way out. That
    // is what leaves the row behind as a crash would.
    if (crash)
        ::_exit(0);
    char byte = 0;
    // read() gives 0 once the parent closes its end of the pipe, and bytes that arrive before that
    // are thrown away. Returning normally then destroys the store, which takes its row along.
    while (::read(0, &byte, 1) > 0) {
    }
    return 0;
}

// Shows a page the way the page panel does: the page on screen is stored first.
GraphicsScene *show(Scene &view, qint64 key)
{
    // The order matters: clearScene() stores and empties the page on screen before loadScene()
    // makes another one current. Showing the same key twice therefore sends the page through the
    // table and back.
    view.clearScene(view.currentPageKey());
    view.loadScene(key);
    return view.getGraphicsScene();
}

// Adds a rectangle through the page's undo stack and returns its id. The JSON has no id, so each
// call yields a new one. Callers keep the id and not a pointer, because storing a page destroys
// its items and showing it builds others with the same ids.
qulonglong addRect(GraphicsScene *page, const QPointF &pos)
{
    std::unique_ptr<QGraphicsItem> made(
        itemFromJson(QJsonDocument::fromJson(R"({"type":65538,"rect.w":40,"rect.h":30})").object()));
    const qulonglong id = itemId(made.get());
    page->pushCommand(new AddCommand("Rect", made.get(), page, pos));
    return id;
}

// Gives the text items from the bottom of the stacking order upwards, so first() means the lowest
// word and not whichever the scene happens to list first. The pointers are good until the page is
// stored.
QList<TextItem *> words(GraphicsScene *page)
{
    QList<TextItem *> found;
    for (QGraphicsItem *item : page->items(Qt::AscendingOrder)) {
        if (item->type() == TextItem::Type)
            found << static_cast<TextItem *>(item);
    }
    return found;
}

// Reads the background column straight from the table, past PageStore. An empty result means
// either no row or a row without a background, so a test that must tell them apart counts the rows
// as well.
QByteArray storedImages(const QString &address, qint64 page)
{
    QSqlQuery query;
    query.prepare("SELECT images FROM Pages WHERE address = ? AND page = ?");
    query.addBindValue(address);
    query.addBindValue(page);
    query.exec();
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

} // namespace

// The tests share one cache database, opened once, and init() empties its table before each of
// them. That is why many checks can count the rows of the whole table. A test that leaves a store
// or a view alive past its end would spoil the counts of the next.
class TestPageStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void tableHasItsIndex();
    void storingTwiceUpdatesOneRow();
    void emptyViewIdUsesTheFileName();
    void aStoreThatNeverSavedDeletesNothing();
    void destroyingAViewDropsItsRows();
    void rowsOfDeadProcessesArePurged();
    void ownersAreToldApartByTheirLocks();
    void instancesInOtherPidNamespacesKeepTheirPages();
    void viewIdsAreNeverReused();
    void twoViewsWithTheSameKeysKeepTheirOwnPages();
    void aFailedStoreKeepsThePage();
    void anEmptiedPageIsNotStoredAgain();
    void showingAnUnknownKeyDoesNothing();
    void pdfPageEditedStoredAndShownAgain();
    void storedBackgroundRoundTripsUnchanged();
    void aPageThatFailsToDrawIsNeverKeptBlank();

private:
    // Holds the cache, the lock files beside it and the PDFs and saved files the tests write. It
    // is removed together with the test object.
    QTemporaryDir dir;
};

void TestPageStore::initTestCase()
{
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    // It has to happen here, as init() deletes from the table before the first test and
    // tableHasItsIndex() looks at it without making a store.
    PageStore first; // the first store of the process creates the table
}

void TestPageStore::init()
{
    // The rows go but the table and its index stay, since later stores in this process do not have
    // to create them again.
    QSqlQuery("DELETE FROM Pages").exec();
}

void TestPageStore::tableHasItsIndex()
{
    QSqlQuery query("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Pages'");
    QVERIFY(query.next());
    // The order of the columns counts: SQLite can use an index by its leading columns, so this one
    // serves a lookup by owner alone, by owner and address, or by all three.
    QVERIFY(query.value(0).toString().contains("pid, address, page"));
    // A throw-away cache: no waiting for the disk.
    QSqlQuery synchronous("PRAGMA synchronous");
    QVERIFY(synchronous.next());
    // 0 is OFF. The setting belongs to the connection and not to the database file, so it is read
    // through the same default connection the stores use.
    QCOMPARE(synchronous.value(0).toInt(), 0);
}

void TestPageStore::storingTwiceUpdatesOneRow()
{
    PageStore store;
    QVERIFY(store.save(5, "/a.pdf", "v1", "bg1", "items1"));
    QVERIFY(store.save(5, "/a.pdf", "v1", "bg2", "items2"));
    QCOMPARE(doctest::countRows(), 1);
    // Both columns come from the second save, so a row is found by page, file and view together
    // and then replaced as a whole.
    const auto row = store.load(5, "/a.pdf", "v1");
    QCOMPARE(row.first, QByteArray("bg2"));
    QCOMPARE(row.second, QByteArray("items2"));
    // A page that was not stored loads as a pair of empty arrays, without an error.
    QVERIFY(store.load(6, "/a.pdf", "v1").second.isEmpty());
    // saveItems() changes the items of a row that exists and leaves its background alone: "bg2"
    // stays beside "items3". For page 7, which has no row, it returns false and adds none.
    QVERIFY(store.saveItems(5, "/a.pdf", "v1", "items3"));
    QCOMPARE(store.load(5, "/a.pdf", "v1"), qMakePair(QByteArray("bg2"), QByteArray("items3")));
    QVERIFY(!store.saveItems(7, "/a.pdf", "v1", "nothing to update"));
}

void TestPageStore::emptyViewIdUsesTheFileName()
{
    PageStore store;
    QVERIFY(store.save(3, "/doc.pdf", QString(), "bg", "items"));
    QCOMPARE(doctest::countRows("address = '/doc.pdf'"), 1);
    // The load asks with a view id nothing was saved under and still gets the row, so the file
    // name is tried as an address too.
    QCOMPARE(store.load(3, "/doc.pdf", "someone").second, QByteArray("items"));
}

void TestPageStore::aStoreThatNeverSavedDeletesNothing()
{
    {
        PageStore keeper;
        // More rows than go in one batch of the delete, and another view's rows between them.
        PageStore other;
        // The three stores of this test have the same owner, this process, so a delete that went
        // by owner alone would take the rows of the others. 40 pages in two views make 80 rows.
        for (int page = 1; page <= 40; ++page) {
            QVERIFY(keeper.save(page, QString(), "kept", "bg", "items"));
            QVERIFY(other.save(page, QString(), "other", "bg", "items"));
        }
        { PageStore idle; }
        // The idle store has been destroyed by now while the two others live, and all 80 rows are
        // still there.
        QCOMPARE(doctest::countRows(), 80);
        other.deletePages();
        // deletePages() took the 40 rows of "other" and passed over the 40 of "kept" that lie
        // between them.
        QCOMPARE(doctest::countRows(), 40);
    }
    QCOMPARE(doctest::countRows(), 0); // the store that saved takes its rows along
}

void TestPageStore::destroyingAViewDropsItsRows()
{
    auto view = std::make_unique<Scene>();
    view->addPage(1);
    show(*view, 1);
    view->clearScene(1);
    // The row is counted before the view goes, so that the 0 at the end shows a removal and not a
    // page that was never stored. The address of the row is the view's id.
    QCOMPARE(doctest::countRows("address = '" + view->document()->id() + "'"), 1);
    view.reset();
    QCOMPARE(doctest::countRows(), 0);
}

void TestPageStore::rowsOfDeadProcessesArePurged()
{
    QProcess child;
    child.start("true", QStringList());
    QVERIFY(child.waitForStarted());
    // The id has to be read before the child is waited for, because QProcess reports 0 once the
    // process has finished.
    const qint64 deadPid = child.processId();
    QVERIFY(child.waitForFinished());
    QSqlQuery insert;
    insert.prepare("INSERT INTO Pages (pid, address, page, images, items) VALUES (?, 'x', 1, '', '')");
    // 42 rows go in: 40 of the dead process, one of process 1, which runs on any Unix system, and
    // one of this process. The 40 share owner, address and page, so the table has to accept
    // duplicates.
    for (qint64 pid : {deadPid, qint64(1), QCoreApplication::applicationPid()}) {
        // The dead process left more rows than one batch of the delete takes.
        for (int i = 0; i < (pid == deadPid ? 40 : 1); ++i) {
            // exec() starts the positional bindings anew, so one prepared statement can be bound
            // and run again in the loop.
            insert.addBindValue(pid);
            QVERIFY(insert.exec());
        }
    }
    PageStore::purgeDeadOwners();
    QCOMPARE(doctest::countRows(QString("pid = %1").arg(deadPid)), 0);
    QCOMPARE(doctest::countRows(), 2); // a running process and this one keep theirs
}

void TestPageStore::ownersAreToldApartByTheirLocks()
{
    const QString locks = PageCacheOwner::lockDir();
    // The lock files lie beside the test's own cache, so the purge below cannot touch those of an
    // instance the user is running.
    QVERIFY(locks.startsWith(dir.path()));
    PageStore own;
    QVERIFY(own.save(1, QString(), "own", "bg", "items"));
    // Another instance still running, one that ended and took its lock along, and one that
    // crashed: its lock file stayed, but nobody holds it.
    PageCacheOwner live(locks);
    QVERIFY(live.isLocked());
    qint64 ended = 0;
    {
        PageCacheOwner gone(locks);
        // The id is noted while the lock is held. At the end of the block the owner is destroyed
        // and its lock file goes with it, which leaves rows whose owner has no file at all.
        ended = gone.id();
    }
    // Made from the id of the live owner so that it has the form of an owner id. The file is
    // created but not locked, so its mere presence must not count as a running owner.
    const qint64 crashed = live.id() + 1;
    QFile stale(locks + "/" + QString::number(crashed) + ".lock");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    QSqlQuery insert;
    insert.prepare("INSERT INTO Pages (pid, address, page, images, items) VALUES (?, 'x', ?, '', '')");
    for (qint64 owner : {live.id(), ended, crashed}) {
        // The purge has to tell these ids from plain process ids, which it judges in another way,
        // so each of the three must be recognised first.
        QVERIFY(PageCacheOwner::isOwnerId(owner));
        for (int page = 1; page <= 20; ++page) {
            insert.addBindValue(owner);
            insert.addBindValue(page);
            QVERIFY(insert.exec());
        }
    }
    // 61 rows are in the table: 20 for each of the three owners and one of this process. The 20 of
    // the ended and the 20 of the crashed owner go, and 20 + 1 = 21 stay.
    QCOMPARE(PageStore::purgeDeadOwners(), 40);
    QCOMPARE(doctest::countRows(QString("pid = %1").arg(live.id())), 20);
    QCOMPARE(doctest::countRows("address = 'own'"), 1);
    QCOMPARE(doctest::countRows(), 21);
    // The purge also clears away the lock file of the crashed owner, or such files would pile up,
    // while the file of the live one must survive it.
    QVERIFY(!stale.exists());
    QVERIFY(QFile::exists(locks + "/" + QString::number(live.id()) + ".lock"));
}

void TestPageStore::instancesInOtherPidNamespacesKeepTheirPages()
{
    // Sandboxed instances each run in a process-id namespace of their own, where both are
    // process 1: the second one's start must not take the first one's pages for left behind.
    const QStringList sandbox = {"--user", "--pid", "--fork", "--kill-child", "--map-root-user"};
    // unshare may be absent or the system may forbid user namespaces. Either way the result is not
    // 0 and the test is skipped, not failed.
    if (QProcess::execute("unshare", QStringList(sandbox) << "true") != 0)
        QSKIP("no process-id namespaces here");
    const QString cache = dir.filePath("cache.sqlite");
    // Starts this same program again in a namespace of its own and returns its first line. Output
    // can arrive in pieces, so it is collected up to the line end. The loop also stops when the
    // child ends or is silent for 60 seconds, and then the line is short or empty.
    auto start = [&](QProcess &child, const char *mode) {
        child.start("unshare", QStringList(sandbox) << QCoreApplication::applicationFilePath() << mode << cache);
        QByteArray line;
        while (!line.endsWith('\n') && child.waitForReadyRead(60000))
            line += child.readAllStandardOutput();
        return line.trimmed();
    };
    QProcess running, crashed;
    // The line of the first child is read before the second one starts, so its row is already in
    // the table, and open to a wrong purge, when the second opens the cache.
    const QByteArray first = start(running, "--hold-page");
    const QByteArray second = start(crashed, "--leave-page");
    QVERIFY2(first.startsWith("stored"), running.readAllStandardError().constData());
    QCOMPARE(second, first); // the same process id in both
    QVERIFY(crashed.waitForFinished());
    // Both rows have the same address, page and process id as seen from inside, so two rows here
    // mean that the owner ids kept them apart.
    QCOMPARE(doctest::countRows("address = 'child'"), 2);

    // The crashed one's page goes, the running one's stays until it ends.
    QCOMPARE(PageStore::purgeDeadOwners(), 1);
    QCOMPARE(doctest::countRows("address = 'child'"), 1);
    // Ends the read loop of the child, which then returns normally and destroys its store.
    running.closeWriteChannel();
    QVERIFY(running.waitForFinished());
    QCOMPARE(running.exitCode(), 0);
    QCOMPARE(doctest::countRows("address = 'child'"), 0);
    // The child that ended normally removed its own lock file and the purge removed that of the
    // crashed one, so the file of this process is the one left.
    const QStringList left = QDir(PageCacheOwner::lockDir()).entryList({"*.lock"}, QDir::Files);
    QCOMPARE(left, QStringList(QString::number(PageCacheOwner::current()) + ".lock"));
}

void TestPageStore::viewIdsAreNeverReused()
{
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i) {
        // Each view is destroyed before the next is made, so an id taken from its address in
        // memory or from the number of open views could come up again. A reused id would let a new
        // view find the rows of an old one.
        Scene view;
        QVERIFY(!view.document()->id().isEmpty());
        QVERIFY(!seen.contains(view.document()->id()));
        seen.insert(view.document()->id());
    }
}

void TestPageStore::twoViewsWithTheSameKeysKeepTheirOwnPages()
{
    Scene first, second;
    // File name and page key are the same in both views, which leaves the view id as the one thing
    // that tells their rows apart.
    first.setNameFile("/same.orvane");
    second.setNameFile("/same.orvane");
    first.addPage(1);
    second.addPage(1);
    const qulonglong a = addRect(show(first, 1), QPointF(10, 10));
    const qulonglong b = addRect(show(second, 1), QPointF(20, 20));
    // Both pages are stored before either is shown again. With a shared row the second store would
    // replace the first, and the first view would show rectangle b.
    first.clearScene(1);
    second.clearScene(1);
    QCOMPARE(doctest::countRows(), 2);
    GraphicsScene *one = show(first, 1);
    GraphicsScene *two = show(second, 1);
    QVERIFY(findItemById(one, a) && !findItemById(one, b));
    QVERIFY(findItemById(two, b) && !findItemById(two, a));
}

void TestPageStore::aFailedStoreKeepsThePage()
{
    Scene view;
    view.addPage(1);
    view.addPage(2);
    GraphicsScene *page = show(view, 1);
    const qulonglong id = addRect(page, QPointF(5, 5));
    QSqlQuery("PRAGMA query_only = ON").exec();
    view.clearScene(1);
    QSqlQuery("PRAGMA query_only = OFF").exec();
    // The scene object itself outlives clearScene(), which empties it at most, so the old pointer
    // can be used to see that nothing was removed.
    QVERIFY(findItemById(page, id));
    QVERIFY(page->backgroundItem());
    // Nothing reached the table, so the page still counts as holding its content.
    view.clearScene(1);
    // Had the failed attempt marked the page as stored, this second one would have been skipped
    // and the table would be empty.
    QCOMPARE(doctest::countRows(), 1);
    QVERIFY(findItemById(show(view, 1), id));
}

void TestPageStore::anEmptiedPageIsNotStoredAgain()
{
    Scene view;
    view.addPage(1);
    view.addPage(2);
    const qulonglong id = addRect(show(view, 1), QPointF(5, 5));
    show(view, 2);     // page 1 stored and emptied
    view.clearScene(1); // an emptied page: must not overwrite its row
    view.clearScene(2);
    view.clearScene(2);
    // A second store of the emptied page would have replaced the row with one without items, and
    // the rectangle would be gone here.
    QVERIFY(findItemById(show(view, 1), id));
}

void TestPageStore::showingAnUnknownKeyDoesNothing()
{
    Scene view;
    view.addPage(1);
    view.addPage(2);
    // The second page is shown, so that falling back to the first page on an unknown key would be
    // noticed.
    GraphicsScene *page = show(view, 2);
    auto *box = view.findChild<QSpinBox *>("sbCurrPageNum");
    const int before = box->value();
    view.loadScene(77);
    QCOMPARE(box->value(), before);
    QCOMPARE(view.getGraphicsScene(), page);
}

void TestPageStore::pdfPageEditedStoredAndShownAgain()
{
    const QString pdf = doctest::writePdf(dir.filePath("pages.pdf"), 3);
    Scene view;
    QVERIFY(view.openPdfFile(pdf));
    GraphicsScene *page = show(view, 1);
    // Opening the document draws nothing that counts: the one drawing is that of the page shown.
    QCOMPARE(view.document()->pages().renders(), 1);
    QList<TextItem *> found = words(page);
    QVERIFY(!found.isEmpty());
    TextItem *word = found.first();
    const qulonglong wordId = itemId(word);
    const QString wordText = word->toPlainText();
    const QPointF from = word->pos();
    const QPointF to = from + QPointF(30, 40);
    // The command names the word by its id. The item is destroyed when the page is stored, so a
    // pointer kept in the undo stack would not last.
    page->pushCommand(new MoveCommand(page, wordId, to, from));
    const qulonglong rect = addRect(page, QPointF(300, 300));

    show(view, 2);
    // Showing page 2 stores page 1 and draws page 2, which makes two drawings in all.
    QCOMPARE(view.document()->pages().renders(), 2);
    const QByteArray firstStore = storedImages(view.document()->id(), 1);
    QVERIFY(!firstStore.isEmpty());

    page = show(view, 1);
    QCOMPARE(view.document()->pages().renders(), 2); // the background came from the table
    QVERIFY(page->backgroundItem() && !page->backgroundItem()->pixmap().isNull());
    QVERIFY(findItemById(page, rect));
    QGraphicsItem *moved = findItemById(page, wordId);
    QVERIFY(moved);
    QCOMPARE(static_cast<TextItem *>(moved)->toPlainText(), wordText);
    QCOMPARE(moved->pos(), to);
    QCOMPARE(words(page).size(), found.size()); // the words were not read again

    // The undo stack outlives the storing. Its last command, the rectangle, is undone first and
    // the move of the word second, both on items built anew from the row.
    page->undo();
    QVERIFY(!findItemById(page, rect));
    page->undo();
    QCOMPARE(findItemById(page, wordId)->pos(), from);

    show(view, 3);
    // The two undos changed the items of page 1, yet after its second store the background column
    // is the same byte for byte.
    QCOMPARE(storedImages(view.document()->id(), 1), firstStore);
}

namespace {

// The background picture text of the page at `position` of an own file.
QString writtenBackground(const QString &path, int position)
{
    // An own file is a JSON object whose "doc" array holds each page as a string with JSON of its
    // own, so it is parsed twice. Positions count from 0. A file that cannot be read, a position
    // out of range or a page without a background gives an empty string.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QJsonArray doc = QJsonDocument::fromJson(file.readAll()).object().value("doc").toArray();
    const QJsonArray items =
        QJsonDocument::fromJson(doc.at(position).toString().toUtf8()).object().value("scene").toArray();
    for (const QJsonValue &item : items) {
        if (item.toObject().value("type").toInt() == 65541)
            return item.toObject().value("pixmap").toString();
    }
    return QString();
}

} // namespace

void TestPageStore::storedBackgroundRoundTripsUnchanged()
{
    const QString pdf = doctest::writePdf(dir.filePath("round.pdf"), 2);
    Scene view;
    QVERIFY(view.openPdfFile(pdf));
    // QImage compares formats as well as pixels, so both pictures are brought to one format first.
    // The picture is copied out here because showing page 2 empties this page.
    const QImage drawn = show(view, 1)->backgroundItem()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    show(view, 2);
    const QByteArray row = storedImages(view.document()->id(), 1);
    const QString png = QJsonDocument::fromJson(row).object().value("pixmap").toString();
    QVERIFY(!png.isEmpty());

    const QImage again = show(view, 1)->backgroundItem()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(again, drawn);
    show(view, 2);
    // The page was built from its row and stored again, and the row did not change: repeated
    // showing does not alter the picture.
    QCOMPARE(storedImages(view.document()->id(), 1), row);
    const QString path = dir.filePath("round.orvane");
    QVERIFY(view.saveJsonFile(path));
    // The saved file holds the very text of the row, so a stored background reaches the file
    // without being decoded and encoded again.
    QCOMPARE(writtenBackground(path, 0), png);
}

void TestPageStore::aPageThatFailsToDrawIsNeverKeptBlank()
{
    // Operators before the fill give the renderer its chances to stop.
    fixtures::PdfBuilder::Page slow;
    // The fill covers the whole 612 x 792 page in blue, so a single pixel in the middle later
    // tells a drawn page from a blank one.
    slow.content = QByteArray("q Q\n").repeated(40) + "0 0 1 rg 0 0 612 792 re f";
    const QString pdf = fixtures::write(dir.filePath("slow.pdf"), fixtures::PdfBuilder::document({slow, slow}));
    ScriptedPrompts prompts;
    Scene view;
    QVERIFY(view.openPdfFile(pdf));
    const int limit = CXpdfParser::pageTimeLimit();
    // With no time allowed the renderer gives up at its first chance. The limit is static and
    // holds for every reader in the process, so the old value is kept to be put back.
    CXpdfParser::setPageTimeLimit(0);
    show(view, 1);
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.messages.first().text.contains("Page 1"), qPrintable(prompts.messages.first().text));
    show(view, 2);
    // The row exists although its background is empty, so the items of the page are kept while the
    // picture is left to be drawn again.
    QCOMPARE(doctest::countRows("page = 1"), 1);
    QVERIFY(storedImages(view.document()->id(), 1).isEmpty()); // the blank stand-in is not kept

    // Written, the page is drawn again; when that fails too nothing is written.
    prompts.messages.clear();
    const QString path = dir.filePath("undrawn.orvane");
    const QString pdfOut = dir.filePath("undrawn.pdf");
    // Both writers run while the limit is still 0, so each has to draw page 1 itself, fails and
    // must leave no file behind.
    QVERIFY(!view.saveJsonFile(path));
    QVERIFY(!view.exportPdfFile(pdfOut, "PDF"));
    CXpdfParser::setPageTimeLimit(limit);
    QVERIFY(!QFile::exists(path) && !QFile::exists(pdfOut));
    QStringList refusals;
    for (const prompt::Message &message : qAsConst(prompts.messages)) {
        // Other messages may be shown along the way, so the refusals are picked out by the page
        // they name and by their wording.
        if (message.text.startsWith("Page 1 ") && message.text.contains("was not"))
            refusals << message.text;
    }
    QCOMPARE(refusals.size(), 2); // the save's and the export's

    prompts.messages.clear();
    // With the limit restored, the same save draws page 1 as it writes it, without the page being
    // shown first.
    QVERIFY(view.saveJsonFile(path));
    QVERIFY(prompts.messages.isEmpty());
    QImage background;
    background.loadFromData(QByteArray::fromBase64(writtenBackground(path, 0).toLatin1()));
    // qRgb() gives an opaque colour, so this holds for a blue pixel and fails for a white or a
    // transparent one.
    QCOMPARE(background.pixel(background.width() / 2, background.height() / 2), qRgb(0, 0, 255));
}

int main(int argc, char **argv)
{
    // The program doubles as the child of the namespace test, which is why it has a main() of its
    // own instead of QTEST_MAIN. The check comes before the test object and the QApplication are
    // made: the child needs no display and must not open the test's own cache.
    if (argc == 3 && (qstrcmp(argv[1], "--hold-page") == 0 || qstrcmp(argv[1], "--leave-page") == 0)) {
        QCoreApplication app(argc, argv);
        return storeOnePage(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1], "--leave-page") == 0);
    }
    QApplication app(argc, argv);
    // As QTEST_MAIN does: with a fixed resolution the size of text does not depend on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPageStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pagestore.moc"
