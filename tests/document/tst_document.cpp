// The document without a view: opened, stamped, edited, searched, saved and painted with no
// window, a progress callback standing in for the dialogs.
#include "documenttestutil.h"

#include "core/settingshandler.h"
#include "document/document.h"
#include "document/exporttools.h"
#include "document/exports.h"
#include "pdfreader/xpdfparser.h"
#include "scene/graphicsscene.h"
#include "scene/itemjson.h"
#include "scene/structurecommands.h"
#include "scene/textitem.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Adds the item through the page's undo stack, as an edit that can be undone, and not straight
// into the scene. The text is inserted into the parsed object, so quotes or backslashes in it need
// no escaping. A failing check returns from this helper only.
void addText(GraphicsScene *page, const QString &text)
{
    QJsonObject json = QJsonDocument::fromJson(R"({"type": 65539, "text": "", "font": "DejaVu Sans,12"})").object();
    json.insert("text", text);
    std::unique_ptr<QGraphicsItem> made(itemFromJson(json));
    QVERIFY(made);
    // The pointer owns the item until release() gives it to the command; a failed check before
    // this line still frees it.
    page->pushCommand(new AddCommand("Item", made.release(), page, QPointF(100, 300)));
}

// The texts of the page's text items in the own file's JSON of one page.
QStringList textsOf(const QString &pageJson)
{
    QStringList texts;
    // Each page is JSON text of its own inside the file. Text that does not parse gives an empty
    // list, which then fails the comparison. Zero-width spaces are taken out so that the visible
    // letters are compared.
    for (const QJsonValue &item : QJsonDocument::fromJson(pageJson.toUtf8()).object().value("scene").toArray())
        if (item.toObject().value("type").toInt() == TextItem::Type)
            texts << item.toObject().value("text").toString().remove(QChar(0x200B));
    return texts;
}

// The file's bytes; empty when it cannot be read.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Its text as pdftotext reads it with the user password.
QString pdfText(const QString &pdf, const QString &user = QString())
{
    QProcess pdftotext;
    QStringList arguments;
    if (!user.isEmpty())
        arguments << "-upw" << user;
    // Options must stand before the file, and "-" sends the text to standard output. Only the end
    // of the process is waited for; an unreadable file shows up as missing text.
    pdftotext.start("pdftotext", arguments << pdf << "-");
    return pdftotext.waitForFinished(60000) ? QString::fromUtf8(pdftotext.readAllStandardOutput()) : QString();
}

// Puts the search path to one directory for a scope.
class SearchPathOnly {
public:
    // Child processes find no tools outside this directory. The variable belongs to the whole
    // process, so an instance should live just around the call it is meant for; the destructor
    // puts back the bytes as they were.
    explicit SearchPathOnly(const QString &dir) : m_saved(qgetenv("PATH")) { qputenv("PATH", dir.toLocal8Bit()); }
    ~SearchPathOnly() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

// Each slot builds its own Document from files that initTestCase makes once, so the slots do not
// depend on each other's order. Pages are addressed by key, not by position: a key comes from
// pages().order(), and stays with its page when pages are swapped.
class TestDocument : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // Opened before the first Document of the test, and kept in the temporary directory so
        // that no cache of the user is touched.
        QVERIFY(doctest::openPageCache(path("cache.sqlite")));
        QVERIFY(!doctest::writePdf(path("three.pdf"), 3).isEmpty());
        QVERIFY(!doctest::writePdf(path("two.pdf"), 2).isEmpty());
        QVERIFY(doctest::encrypt(path("three.pdf"), path("locked.pdf"), "userpw", "ownerpw"));
        QVERIFY(!doctest::writeShrinkablePdf(path("shrinkable.pdf"), 3).isEmpty());
        // Opening for writing is enough to create the file; with nothing written it stays at zero
        // bytes.
        QFile empty(path("empty.pdf"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }

    void opensInTheReadersTerms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("user");
        // Carried as an int, as the enum is not registered with QVariant. In the rows that fail,
        // "pages" is 2, the count of two.pdf, which was open before.
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("protectedAfter");
        QTest::newRow("plain") << "three.pdf" << "" << int(ReaderOpening::Opened) << 3 << false;
        QTest::newRow("empty file") << "empty.pdf" << "" << int(ReaderOpening::Damaged) << 2 << false;
        QTest::newRow("no such file") << "missing.pdf" << "" << int(ReaderOpening::Unreadable) << 2 << false;
        QTest::newRow("locked, no password") << "locked.pdf" << "" << int(ReaderOpening::NeedsPassword) << 2 << false;
        QTest::newRow("locked, wrong password") << "locked.pdf" << "nope" << int(ReaderOpening::NeedsPassword) << 2
                                                << false;
        QTest::newRow("locked, user password") << "locked.pdf" << "userpw" << int(ReaderOpening::Opened) << 3 << true;
    }

    void opensInTheReadersTerms()
    {
        QFETCH(QString, file);
        QFETCH(QString, user);
        QFETCH(int, result);
        QFETCH(int, pages);
        QFETCH(bool, protectedAfter);
        Document document;
        // Gives a failed opening something to spoil: pages, protection and the modified mark must
        // all still be those of this plain file.
        QVERIFY(document.openPdf(path("two.pdf")).opened());
        const Document::Opening opening = document.openPdf(path(file), QString(), user);
        QCOMPARE(int(opening.result), result);
        // A reason is given exactly when the file did not open.
        QCOMPARE(opening.reason.isEmpty(), opening.opened());
        // A file that does not open leaves the document that was open as it was.
        QCOMPARE(document.pages().count(), pages);
        QCOMPARE(document.isProtected(), protectedAfter);
        QVERIFY(!document.isModified());
        QVERIFY(!document.isPartial());
    }

    // Every kind of file opens through the document alone, its questions answered here: the
    // outcome, and a document replaced only by a file that gave pages.
    void opensEveryKindOfFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("answer"); // the user password given when asked; "-": none
        QTest::addColumn<bool>("repair");    // a damaged file is repaired into a copy of three.pdf
        QTest::addColumn<int>("stopAt");     // the progress stops at this index; -1: never
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("pages");      // 2: the document open before stays
        QTest::addColumn<QString>("name");   // the document's file name after; "=": the file's
        using R = Document::OpenResult;
        QTest::newRow("PDF") << "three.pdf" << "-" << false << -1 << int(R::Opened) << 3 << "=";
        QTest::newRow("protected PDF, its password given") << "locked.pdf" << "userpw" << false << -1
                                                            << int(R::Opened) << 3 << "=";
        QTest::newRow("protected PDF, no password given") << "locked.pdf" << "-" << false << -1
                                                           << int(R::NeedsPassword) << 2 << "two.pdf";
        QTest::newRow("protected PDF, a wrong password") << "locked.pdf" << "nope" << false << -1
                                                          << int(R::NeedsPassword) << 2 << "two.pdf";
        QTest::newRow("damaged PDF, not repaired") << "empty.pdf" << "-" << false << -1 << int(R::Damaged) << 2
                                                   << "two.pdf";
        // The repaired copy lies in a temporary folder, so the document ends with no file name and
        // counts as modified.
        QTest::newRow("damaged PDF, repaired") << "empty.pdf" << "-" << true << -1 << int(R::Opened) << 3 << "";
        // Unlike the failures, cancelling comes after the old document was replaced: answering
        // false at index 2 leaves one page under the new file's name.
        QTest::newRow("PDF, cancelled at its second page") << "three.pdf" << "-" << false << 2 << int(R::Cancelled)
                                                           << 1 << "=";
        QTest::newRow("folder") << "folder" << "-" << false << -1 << int(R::Failed) << 2 << "two.pdf";
        QTest::newRow("file of no known kind") << "notes.xyz" << "-" << false << -1 << int(R::Failed) << 2
                                               << "two.pdf";
        QTest::newRow("picture") << "wide.png" << "-" << false << -1 << int(R::Opened) << 1 << "=";
        // The readable page opens and the other is reported as left out, so the result is neither
        // a full success nor a failure.
        QTest::newRow("own format, a page left out") << "partial.orvane" << "-" << false << -1 << int(R::Partial)
                                                     << 1 << "=";
    }

    void opensEveryKindOfFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, answer);
        QFETCH(bool, repair);
        QFETCH(int, stopAt);
        QFETCH(int, result);
        QFETCH(int, pages);
        QFETCH(QString, name);
        settings::SettingsHandler::instance()->setLoadLevel(1);
        QVERIFY(QDir().mkpath(path("folder")));
        QImage picture(300, 100, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(path("wide.png")));
        QVERIFY(!fixtures::write(path("notes.xyz"), "notes").isEmpty());
        // Two pages, the second of which is not a page.
        const QJsonObject first{{"scene", QJsonArray{}}, {"scenerectW", 592}, {"scenerectH", 842}};
        // A page is stored as a string holding JSON, so the broken second page leaves the file
        // around it valid.
        const QJsonObject own{{"doc", QJsonArray{QString::fromUtf8(QJsonDocument(first).toJson()), "{ not json"}}};
        QVERIFY(!fixtures::write(path("partial.orvane"), QJsonDocument(own).toJson()).isEmpty());

        Document document;
        QVERIFY(document.openPdf(path("two.pdf")).opened());
        // Named so that the failed rows can show that the name, too, stays as it was.
        document.setFileName(path("two.pdf"));
        Document::OpenCalls calls;
        bool asked = false;
        // Returning false means that no password was given, which the row marks with "-". The flag
        // records that the question came at all; it may come for the locked file alone.
        calls.passwords = [&](QString *owner, QString *user) {
            asked = true;
            owner->clear();
            *user = answer;
            return answer != "-";
        };
        // Answers with the path of a copy inside the work folder, or with an empty string when the
        // row does not repair or the copying fails.
        calls.repair = [&](const QString &, const QTemporaryDir &work) {
            const QString copy = work.filePath("repaired.pdf");
            return repair && QFile::copy(path("three.pdf"), copy) ? copy : QString();
        };
        int replaced = 0;
        calls.replacing = [&](int, XpdfParser *, const QString &) { ++replaced; };
        calls.progress = [&](int index) { return index != stopAt; };
        // Both page callbacks feed one list, since which of them is called depends on the kind of
        // file. The comparison with order() below then proves that the pages were announced once
        // each and in their order.
        QList<qint64> told;
        calls.pdfPage = [&](qint64 key, int) { told << key; };
        calls.loaderPage = [&](qint64 key, const QPixmap &) { told << key; };

        const Document::OpenOutcome outcome = document.open(path(file), calls);
        QCOMPARE(int(outcome.result), result);
        QCOMPARE(asked, file == "locked.pdf");
        QCOMPARE(document.pages().count(), pages);
        // "=" stands for the opened file itself and an empty name for no file; anything else is a
        // name in the test directory.
        QCOMPARE(document.fileName(), name == "=" ? path(file) : name.isEmpty() ? QString() : path(name));
        QCOMPARE(outcome.replaced, replaced == 1);
        // A count of 2 can mark the untouched document because no file that opens in these rows
        // has two pages.
        QCOMPARE(replaced, pages == 2 ? 0 : 1);
        if (outcome.replaced) {
            QCOMPARE(told, document.pages().order());
            // What a save would lose, or a copy that has no file of its own, is a change.
            const bool less = result == int(Document::OpenResult::Partial) || result == int(Document::OpenResult::Cancelled);
            QCOMPARE(document.isPartial(), less);
            QCOMPARE(document.isModified(), less || name.isEmpty());
            // Just the partial row names pages left out; a cancelled opening is also partial but
            // has nothing to name.
            QCOMPARE(outcome.leftOut.isEmpty(), result != int(Document::OpenResult::Partial));
        } else {
            // Two failures may come without a reason: a password the user declined to give, and a
            // damaged file.
            QVERIFY(!outcome.reason.isEmpty() || (file == "locked.pdf" && answer == "-")
                    || result == int(Document::OpenResult::Damaged));
            QVERIFY(!document.isModified());
        }
    }

    // Pages are added, turned, moved and removed by the document, which says each change.
    void pageOperationsChangeTheDocument()
    {
        Document document;
        QVERIFY(document.openPdf(path("three.pdf")).opened());
        QVERIFY(!document.isModified());
        QSignalSpy modified(&document, &Document::modifiedChanged);
        QSignalSpy removed(&document, &Document::pageRemoved);

        // A page of a reader's number is not a change; one the user adds is.
        qint64 added = 0;
        // Keys 1 to 3 belong to the file's pages, so a request starting at 2 ends at 4.
        QVERIFY(document.addPage(2, QSizeF(200, 100), &added));
        QCOMPARE(added, qint64(4)); // the first free key from 2
        QVERIFY(!document.isModified());
        qint64 blank = 0;
        // With -1 the page counts as added by the user, and the document becomes modified.
        GraphicsScene *scene = document.addPage(-1, QSizeF(200, 100), &blank);
        QCOMPARE(document.pages().scene(blank), scene);
        QVERIFY(document.isModified());
        // Cleared so that the mark found after the page operations below must come from them.
        document.setModified(false);

        // Four quarter turns come back to 0; a half turn the other way is -180, not 180.
        for (int turn = 0; turn < 4; ++turn)
            document.rotatePage(1, 90);
        QCOMPARE(document.pages().rotation(1), 0);
        // The angle is returned with its sign, as the sum of the turns and not brought into the
        // range from 0 to 360.
        QCOMPARE(document.rotatePage(1, -180), -180);

        QVERIFY(document.swapPages(1, 3));
        // Swapping goes by key: 1 and 3 trade places, while the two pages added above stay behind
        // them.
        QCOMPARE(document.pages().order().mid(0, 3), (QList<qint64>{3, 2, 1}));
        // An unknown key is refused with false.
        QVERIFY(!document.swapPages(1, 99));

        document.removePage(blank);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(0).toLongLong(), blank);
        QVERIFY(!document.pages().contains(blank));
        document.removePage(blank); // gone already: nothing happens
        QCOMPARE(removed.count(), 1);
        // Three pages of the file and two added ones, less the one removed, make four; the second
        // removal must not count again.
        QCOMPARE(document.pages().count(), 4);
        QVERIFY(document.isModified());
        QVERIFY(!modified.isEmpty());
        QCOMPARE(modified.last().first().toBool(), true);

        // An edit to undo keeps the document modified after a save; undoing it all on a saved
        // document leaves it unmodified.
        GraphicsScene *page = document.showPage(2);
        QVERIFY(page);
        addText(page, "Orvane");
        QVERIFY(document.isModified());
        document.setModified(false);
        // Checks the signal and not just the getter, since a window would learn of the change
        // through it.
        QCOMPARE(modified.last().first().toBool(), false);
        page->undo();
        QVERIFY(!document.isModified());
    }

    void stampedEditedSearchedAndSaved()
    {
        Document document;
        QSignalSpy modified(&document, &Document::modifiedChanged);
        QVERIFY(document.openPdf(path("three.pdf")).opened());
        const QList<qint64> keys = document.pages().order();
        QCOMPARE(keys.size(), 3);

        KolontitulyProfile profile;
        profile.firstPage = 1;
        profile.HC.text = "Orvane header";
        profile.HC.font = QFont("DejaVu Sans", 10);
        document.setProfile(profile);
        // The callback hears the index of each page, from 0, and lets the stamping go on by
        // returning true.
        QVector<int> turns;
        document.stamp([&turns](int index) {
            turns << index;
            return true;
        });
        QCOMPARE(turns, QVector<int>({0, 1, 2}));
        QVERIFY(document.isModified());
        QVERIFY(!modified.isEmpty());

        // An edit of page 2, stored as leaving the page stores it.
        GraphicsScene *page = document.showPage(keys.at(1));
        QVERIFY(page);
        addText(page, "Kantoril");
        // Puts the edited scene back into the page's stored form, from which the search and the
        // save below must find the text.
        QVERIFY(document.storePage(keys.at(1)));

        const SearchResults kantoril = document.search("Kantoril", false, true, {});
        QCOMPARE(kantoril.keys(), QList<qint64>({keys.at(1)}));
        QCOMPARE(kantoril.value(keys.at(1)).size(), 1);
        const SearchResults headers = document.search("header", false, false, {});
        QCOMPARE(headers.keys(), keys);
        // The page's own text has "Page" with a capital, so the lower-case word finds it only
        // because the first flag is false; the reopened document is searched with the flag true
        // and the exact spelling.
        const SearchResults words = document.search("page", false, true, {});
        QCOMPARE(words.keys(), keys);

        // A save stopped half-way writes nothing; a whole one holds every page with its items.
        const QString own = path("document.orvane");
        // True for index 0 and false for index 1, so the walk stops after one page. No file may
        // appear then, not even one with a single page.
        Document::Saving saving = document.saveJson(own, [](int index) { return index < 1; });
        QVERIFY(saving.cancelled);
        QVERIFY(!saving.ok);
        QVERIFY(!QFile::exists(own));
        saving = document.saveJson(own, {});
        QVERIFY2(saving.ok, qPrintable(document.lastWriteError()));
        QFile file(own);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray saved = QJsonDocument::fromJson(file.readAll()).object().value("doc").toArray();
        QCOMPARE(saved.size(), 3);
        // The PDF's words come as items of their own, followed by the stamp and then the edit. The
        // order is compared too, so stamping after the edit would fail here.
        QCOMPARE(textsOf(saved.at(0).toString()), QStringList({"Page", "1", "Orvane header"}));
        QCOMPARE(textsOf(saved.at(1).toString()), QStringList({"Page", "2", "Orvane header", "Kantoril"}));
        // Written from their rows: nothing of the pages nobody showed was built.
        QVERIFY(!document.pages().isFilled(keys.at(0)));

        // Opened again, the file gives back the same pages, unchanged.
        Document reopened;
        QVERIFY(reopened.openOwnFile(own));
        QCOMPARE(reopened.pages().count(), 3);
        QVERIFY(!reopened.isModified());
        QVERIFY(!reopened.isPartial());
        // The key is taken from the reopened document, since the test does not rely on keys being
        // the same as before the save.
        QCOMPARE(reopened.search("Kantoril", true, true, {}).keys(), QList<qint64>({reopened.pages().order().at(1)}));
        // A PDF is not the own format and must be refused rather than opened empty.
        QVERIFY(!Document().openOwnFile(path("three.pdf")));
    }

    void everyKindOfItemComesBackWhole()
    {
        // A turned page holding one item of each kind, opened, saved by the program and opened
        // again: nothing is left out either time, and the second file is the first one's save.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        // The buffer writes the PNG into this array; as base64 text it can then stand in the JSON
        // like any other string.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QString pixmap = QString::fromLatin1(png.toBase64());
        // The types are 65536, which is QGraphicsItem::UserType, plus 1 to 6. Values away from the
        // defaults, such as rotation, opacity 0.5 and the half-transparent border #80000000, pass
        // through loading and saving as well.
        const QJsonArray items{
            QJsonObject{{"type", 65541}, {"id", 1}, {"pixmap", pixmap}, {"cleanBackground", false}},
            QJsonObject{{"type", 65537}, {"id", 2}, {"pixmap", pixmap}, {"size.w", 40}, {"size.h", 30},
                        {"rotation", 30}, {"background", false}, {"pos.x", 10}, {"pos.y", 10}},
            QJsonObject{{"type", 65538}, {"id", 3}, {"rect.x", 0}, {"rect.y", 0}, {"rect.w", 50}, {"rect.h", 20},
                        {"background", "#ff0000"}, {"borderColor", "#80000000"}, {"borderWidth", 2},
                        {"opacity", 0.5}, {"rotation", 10}},
            QJsonObject{{"type", 65539}, {"id", 4}, {"text", "whole"}, {"font", "DejaVu Sans,12"},
                        {"font-family", "DejaVu Sans"}, {"font-bold", true}, {"font-pointSizeF", 12},
                        {"color", "#0000ff"}, {"kolontitul", true}},
            QJsonObject{{"type", 65540}, {"id", 5}, {"line.p1.x", 0}, {"line.p1.y", 0}, {"line.p2.x", 30},
                        {"line.p2.y", 40}, {"width", 3}, {"color", "green"}},
            QJsonObject{{"type", 65542}, {"id", 6}, {"text", "<b>rich</b>"}, {"w", 100}, {"h", 50}}};
        const QJsonObject page{{"scene", items}, {"scenerectW", 40}, {"scenerectH", 30}, {"sceneRotate", 90}};
        const QString first = path("kinds.orvane");
        QFile out(first);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The page becomes text first and is then put as a string into the "doc" array, so its
        // quotes are escaped a second time by the outer document.
        out.write(QJsonDocument(QJsonObject{{"doc", QJsonArray{QString::fromUtf8(QJsonDocument(page).toJson())}}}).toJson());
        out.close();

        Document opened;
        QVERIFY(opened.openOwnFile(first));
        QVERIFY(!opened.isPartial());
        QVERIFY(opened.saveJson(path("kinds-saved.orvane"), {}).ok);
        Document reopened;
        QVERIFY(reopened.openOwnFile(path("kinds-saved.orvane")));
        // An item that could not be read back would mark the document as partial, so this check
        // covers the file the program wrote itself.
        QVERIFY(!reopened.isPartial());
        QVERIFY(!reopened.isModified());
        const qint64 key = reopened.pages().order().value(0);
        QCOMPARE(reopened.pages().rotation(key), 90);
        GraphicsScene *shown = reopened.showPage(key);
        QVERIFY(shown);
        QMap<int, int> kinds;
        // Qt's own item types lie at or below UserType, so plain items that may sit in the scene
        // are not counted.
        for (QGraphicsItem *item : shown->items())
            if (item->type() > QGraphicsItem::UserType)
                ++kinds[item->type()];
        // Compares the whole map, so a lost kind, a doubled item or an unexpected kind each fail.
        QCOMPARE(kinds, (QMap<int, int>{{65537, 1}, {65538, 1}, {65539, 1}, {65540, 1}, {65541, 1}, {65542, 1}}));
    }

    void paintsEveryPageOntoAWriter()
    {
        Document document;
        QVERIFY(document.openPdf(path("three.pdf")).opened());
        GraphicsScene *page = document.showPage(document.pages().order().at(2));
        // The edit goes onto the last page, so finding its text later also proves that the
        // painting got that far.
        addText(page, "Kantoril");
        QVERIFY(document.storePage(document.pages().order().at(2)));
        const QString out = path("painted.pdf");
        {
            // The PDF is complete once the writer is destroyed, so the block must end before the
            // parser opens the file.
            QPdfWriter writer(out);
            // Starts at -1 and must stay there: a page that could not be drawn would be reported
            // in it.
            QPair<int, QString> undrawn(-1, QString());
            QVERIFY(document.paint(&writer, true, {}, &undrawn));
            QCOMPARE(undrawn.first, -1);
        }
        XpdfParser painted(out, QString(), QString());
        QVERIFY(painted.isOk());
        QCOMPARE(painted.getNumPages(), 3);
        QStringList words;
        // The parser counts pages from 1, so 3 is the page that order().at(2) named above.
        painted.getPageWords(3, &words);
        QVERIFY2(words.join(' ').contains("Kantoril"), qPrintable(words.join(' ')));
        // A walk that is told to stop paints no further.
        QPdfWriter stopped(path("stopped.pdf"));
        // The second index is refused, so paint answers false. The place for an undrawn page may
        // be null.
        QVERIFY(!document.paint(&stopped, true, [](int index) { return index < 1; }, nullptr));
    }

    // Each export run on a document alone, no window and nothing shown: what it answers and
    // what it writes.
    void exportsThroughTheDocument_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("opened"); // the file the document opens, saved as its own
        QTest::addColumn<QString>("user"); // its user password
        QTest::addColumn<bool>("edited"); // "Kantoril" written on page 2
        QTest::addColumn<QString>("written"); // the outcome's file, in the row's folder
        QTest::newRow("pdf") << "pdf" << "three.pdf" << "" << true << "out.pdf";
        QTest::newRow("pdf of a protected document") << "pdf" << "locked.pdf" << "userpw" << true << "out.pdf";
        // The target gives just the stem: out.png becomes out_001.png to out_003.png. At 300 dpi a
        // page 8.5 inches wide gives 2550 pixels.
        QTest::newRow("png") << "png" << "three.pdf" << "" << true << "out.png";
        QTest::newRow("rtf") << "rtf" << "three.pdf" << "" << true << "out.rtf";
        // Compression and splitting are given no target; their results are named after the
        // document's file. Protection changes the file in place, so its result has the name of the
        // source.
        QTest::newRow("compression") << "compress" << "shrinkable.pdf" << "" << false << "shrinkable_compress.pdf";
        QTest::newRow("splitting") << "split" << "three.pdf" << "" << false << "three";
        QTest::newRow("protection") << "protect" << "three.pdf" << "" << false << "three.pdf";
    }

    void exportsThroughTheDocument()
    {
        QFETCH(QString, operation);
        QFETCH(QString, opened);
        QFETCH(QString, user);
        QFETCH(bool, edited);
        QFETCH(QString, written);
        QTemporaryDir row;
        const QString file = row.filePath(opened);
        // A copy for each row, because protection writes over its source and compression and
        // splitting write beside it. The shared files stay fit for the other tests.
        QVERIFY(QFile::copy(path(opened), file));
        Document document;
        QVERIFY(document.openPdf(file, QString(), user).opened());
        // The operations without a target take the name and folder of their result from here.
        document.setFileName(file);
        if (edited) {
            const qint64 key = document.pages().order().at(1);
            addText(document.showPage(key), "Kantoril");
            QVERIFY(document.storePage(key));
            document.markModified();
        }

        const QString target = row.filePath(written);
        exports::Outcome outcome;
        // A protected document asks for a protected copy, so the export must not strip the
        // password along the way.
        if (operation == "pdf")
            outcome = exports::writePdf(document, target, false, document.isProtected(), {});
        else if (operation == "png")
            outcome = exports::exportPictures(document, target, exports::Picture::Png, {});
        else if (operation == "rtf")
            outcome = exports::exportOffice(document, target, exports::Office::Rtf, {});
        else if (operation == "compress")
            outcome = exports::compress(document, 72, 72, 72, 3, {});
        else if (operation == "split")
            outcome = exports::split(document, "[1,2][3]", true, {});
        else
            outcome = exports::protect(file, "ownerpw", "userpw", document.pages().count(), {});
        QVERIFY2(outcome.ok(), qPrintable(QString("%1 %2").arg(int(outcome.result)).arg(outcome.reason)));
        // Holds for pictures as well: the outcome names the requested file although the pictures
        // themselves carry numbers.
        QCOMPARE(outcome.file, target);

        // For a plain document opening without a password must succeed, for a protected one it
        // must fail; both are the same comparison with user.isEmpty().
        if (operation == "pdf") {
            // The edit is in it; a protected document's copy opens only with its password.
            QCOMPARE(XpdfParser(target, QString(), QString()).isOk(), user.isEmpty());
            const QString text = pdfText(target, user);
            QVERIFY2(text.contains("Page 3") && text.contains("Kantoril"), qPrintable(text));
        } else if (operation == "png") {
            // A picture a page at 300 dpi, named after the target.
            for (int page = 1; page <= 3; ++page)
                QCOMPARE(QImage(row.filePath(QString("out_00%1.png").arg(page))).width(), 2550);
            // The unnumbered name must not be written beside the numbered pictures.
            QVERIFY(!QFile::exists(target));
        } else if (operation == "rtf") {
            const QString text = QString::fromLatin1(readAll(target));
            QVERIFY(exporttools::isOfficeKind(target, ".rtf"));
            QVERIFY2(text.contains("Kantoril"), qPrintable(text.left(2000)));
        } else if (operation == "compress") {
            QVERIFY(QFileInfo(target).size() < QFileInfo(file).size());
            // Smaller alone would also be true of a file that lost pages, so the text of the last
            // page is looked for.
            QVERIFY(pdfText(target).contains("Page 3"));
        } else if (operation == "split") {
            // The groups [1,2][3] make two files, of which the first must hold two pages.
            QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name), QStringList({"three_1.pdf", "three_2.pdf"}));
            QCOMPARE(XpdfParser(target + "/three_1.pdf", QString(), QString()).getNumPages(), 2);
        } else {
            // The file itself is now locked: without a password it no longer opens, with the user
            // password it does.
            QVERIFY(!XpdfParser(file, QString(), QString()).isOk());
            QVERIFY(XpdfParser(file, QString(), "userpw").isOk());
        }
    }

    // An export that cannot finish answers why and leaves the target as it was.
    void failedExportsKeepTheTarget_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("result");
        QTest::newRow("pictures without Ghostscript") << "png" << int(exports::Outcome::NoGhostscript);
        QTest::newRow("office without its suite") << "rtf" << int(exports::Outcome::NoOfficeSuite);
        QTest::newRow("painting stopped") << "pdf" << int(exports::Outcome::Stopped);
    }

    void failedExportsKeepTheTarget()
    {
        QFETCH(QString, operation);
        QFETCH(int, result);
        QTemporaryDir row;
        Document document;
        QVERIFY(document.openPdf(path("three.pdf")).opened());
        // The first picture's name, or the target itself.
        const QString target = row.filePath(operation == "png" ? "out_001.png" : "out." + operation);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        // Closed so that the three bytes are on disk before the export looks at the target.
        old.close();

        QTemporaryDir emptyBin;
        exports::Outcome outcome;
        if (operation == "pdf") {
            exports::Hooks hooks;
            // A progress dialog cancelled on page 2.
            hooks.painting = [](const std::function<void(const PageSet::Progress &)> &walk) {
                walk([](int index) { return index < 1; });
            };
            outcome = exports::writePdf(document, target, false, false, hooks);
        } else {
            // An empty search path hides Ghostscript and the office suite. It ends with this
            // block, before the checks.
            SearchPathOnly noTools(emptyBin.path());
            outcome = operation == "png"
                          ? exports::exportPictures(document, row.filePath("out.png"), exports::Picture::Png, {})
                          : exports::exportOffice(document, target, exports::Office::Rtf, {});
        }
        QCOMPARE(int(outcome.result), result);
        QCOMPARE(readAll(target), QByteArray("old"));
        // Hidden files are listed too, so a half-written or temporary file left beside the target
        // would be found.
        QCOMPARE(QDir(row.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
    }
};

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
