// The document tab's saving, exporting and protecting commands, driven on the real tab with the
// real tools: names, suffixes and versions from the save dialog, the tab's name and modified
// flag afterwards, the export filters, and a protected document that stays protected.
#include "document/exporttestutil.h"

#include "app/editorwidget.h"
#include "app/mainwindow.h"
#include "core/atomicfile.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "support/pngfixture.h"
#include "support/scriptedprompts.h"
#include "support/writefailures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

using namespace exporttest;

namespace {

// The strings are captured by value because the handler runs later, when a dialog opens. The
// dialog must hold line edits named ownerLineEdit and userLineEdit, as findChild's result is used
// unchecked. The owner password comes first here.
std::function<int(QDialog *)> passwords(const QString &owner, const QString &user)
{
    return [=](QDialog *dialog) {
        dialog->findChild<QLineEdit *>("ownerLineEdit")->setText(owner);
        dialog->findChild<QLineEdit *>("userLineEdit")->setText(user);
        return int(QDialog::Accepted);
    };
}

// Whether the file opens with that password (empty: with none).
bool opensWith(const QString &pdf, const QString &password)
{
    // The password is handed over as the user password. With an empty one the option is left out
    // entirely, so the call asks whether the file opens for anybody.
    QStringList arguments;
    if (!password.isEmpty())
        arguments << "-upw" << password;
    ProcessOptions options;
    options.timeoutMs = 60000;
    return runProcess("pdfinfo", arguments << pdf, options).ok();
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function and every data row, so each
// run starts with its own directory, scripted dialogs and tab. A test queues its file dialog
// answers and sets the password handler first, then runs the tab's command, then compares
// messages, requests and the bytes on disk.
class TestEditorSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saving_data();
    void saving();
    void exportFilters_data();
    void exportFilters();
    void exportWritesTheChosenFormat();
    void protectedDocumentStaysProtected();
    void protectedDocumentGivesPicturesAndCopies_data();
    void protectedDocumentGivesPicturesAndCopies();
    void newPasswordsOfTheOwnFileAreUsedOnSave();
    void passwordForAnotherFileLeavesTheDocument();
    void partlyLoadedDocumentIsNotWrittenOverItsFile();
    void ownFileWithUnreadablePartsIsNotSavedShort_data();
    void ownFileWithUnreadablePartsIsNotSavedShort();
    void documentWithoutPagesSaysWhy();
    void fullDiskGivesTheSystemsReason_data();
    void fullDiskGivesTheSystemsReason();

private:
    // A tab holding the generated PDF (named) or a new document of one blank page.
    void openTab(bool named);
    // A tab holding locked.pdf, two pages protected with "ownerpw" and "userpw".
    void openLocked();
    // Valid only between init() and cleanup(), while tmp is set.
    QString work(const QString &name) const { return tmp->filePath(name); }

    // Lives as long as the test object, unlike tmp, because the page cache is opened in it once
    // for all tests.
    QTemporaryDir cache;
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<ScriptedFileDialogs> files;
    // Declared last so that it is also destroyed first, before the scripted dialogs and the
    // directory its files lie in.
    std::unique_ptr<EditorWidget> tab;
};

void TestEditorSave::initTestCase()
{
    QVERIFY(doctest::openPageCache(cache.filePath("cache.sqlite")));
}

void TestEditorSave::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    prompts = std::make_unique<ScriptedPrompts>();
    files = std::make_unique<ScriptedFileDialogs>();
    // Made after the scripted prompts and file dialogs, so they are already there when the tab is
    // constructed.
    tab = std::make_unique<EditorWidget>();
}

void TestEditorSave::cleanup()
{
    // The reverse order of init(): the tab goes while the scripts and its files still exist.
    tab.reset();
    files.reset();
    prompts.reset();
    tmp.reset();
}

void TestEditorSave::openTab(bool named)
{
    if (named) {
        // Writes a two-page doc.pdf and opens it, which gives the tab a name. The other branch
        // leaves the tab unnamed, so that a save has to ask for one.
        QVERIFY(tab->setNameFile(doctest::writePdf(work("doc.pdf"), 2)));
    } else {
        tab->scene()->addPage();
        tab->scene()->loadScene(tab->scene()->document()->pages().order().first());
    }
    QVERIFY(tab->scene()->getGraphicsScene());
    // Set by hand so that a cleared flag afterwards proves a successful save, and a flag still set
    // proves a refused or cancelled one.
    tab->setModified(true);
}

void TestEditorSave::openLocked()
{
    doctest::writePhotoPdf(work("plain.pdf"), 2);
    // qpdf expects the user password before the owner password, the opposite of the order
    // passwords() takes. 256 is the key length.
    QCOMPARE(runProcess("qpdf", {"--encrypt", "userpw", "ownerpw", "256", "--", work("plain.pdf"), work("locked.pdf")})
                 .exitCode,
             0);
    // Must be set before the file is opened, since opening asks for the passwords. The handler
    // stays in place after this helper, so later password dialogs in the test get the same
    // answers.
    prompts->dialogHandler = passwords("ownerpw", "userpw");
    QVERIFY(tab->setNameFile(work("locked.pdf")));
}

void TestEditorSave::saving_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer"); // relative to the test's directory; empty: cancelled
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written"); // empty: nothing written, the tab keeps its name
    QTest::addColumn<QString>("kind");    // orvane, pdf, pdfa
    QTest::addColumn<int>("messages");

    const QString own = "ORVANE Files (*.orvane)";
    const QString pdf = "Files PDF/A-1a (*.pdf)";
    const QString pdfa = "Files PDF/A-3b (*.pdf)";
    QTest::newRow("new, own format added") << false << "save" << "doc" << own << "doc.orvane" << "orvane" << 0;
    QTest::newRow("new, pdf added") << false << "save" << "doc" << pdf << "doc.pdf" << "pdf" << 0;
    QTest::newRow("new, cancelled") << false << "save" << "" << own << "" << "" << 0;
    QTest::newRow("new, unknown suffix") << false << "save" << "doc.txt" << own << "" << "" << 1;
    QTest::newRow("new, missing directory") << false << "save" << "gone/doc.pdf" << pdf << "" << "" << 1;
    // The only kind of row for which no file dialog is expected, so its empty answer does not
    // stand for a cancelled one.
    QTest::newRow("named pdf saved in place") << true << "save" << "" << "" << "doc.pdf" << "pdf" << 0;
    // The dot already typed is used for the suffix: "copy." becomes "copy.pdf", not "copy..pdf".
    // The next row guards the other side, where "v1..2.pdf" must keep both its dots.
    QTest::newRow("as, name ending in a dot") << true << "saveAs" << "copy." << pdf << "copy.pdf" << "pdf" << 0;
    QTest::newRow("as, dots of the user kept") << true << "saveAs" << "v1..2.pdf" << pdf << "v1..2.pdf" << "pdf" << 0;
    QTest::newRow("as, parent directory in the path") << true << "saveAs" << "sub/../up.pdf" << pdf << "up.pdf"
                                                      << "pdf" << 0;
    QTest::newRow("as, pdf/a-3b") << true << "saveAs" << "archive" << pdfa << "archive.pdf" << "pdfa" << 0;
    QTest::newRow("as, own format") << true << "saveAs" << "doc.orvane" << own << "doc.orvane" << "orvane" << 0;
    QTest::newRow("as, unknown suffix") << true << "saveAs" << "doc.txt" << pdf << "" << "" << 1;
    QTest::newRow("as, cancelled") << true << "saveAs" << "" << pdf << "" << "" << 0;
    // Suffixes are recognised in any case and kept as typed: "X.PDF" must become neither "X.pdf"
    // nor "X.PDF.pdf".
    QTest::newRow("as, pdf suffix in capitals") << true << "saveAs" << "X.PDF" << pdf << "X.PDF" << "pdf" << 0;
    QTest::newRow("as, own suffix in capitals") << true << "saveAs" << "D.Orvane" << own << "D.Orvane" << "orvane" << 0;
}

void TestEditorSave::saving()
{
    QFETCH(bool, named);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    QFETCH(int, messages);
    openTab(named);
    // The row with "sub/../up.pdf" needs this directory to exist; "gone" is deliberately not made,
    // for the row with the missing directory.
    QDir().mkpath(work("sub"));
    const QString before = tab->getNameFile();
    const QByteArray originalBytes = named ? bytes(before) : QByteArray();
    // An answer is queued only where a dialog is due, which is everywhere except "save" on a named
    // tab. An empty answer is queued as an empty list, meaning the user cancelled.
    if (!answer.isEmpty() || !named || command == "saveAs")
        files->answers.enqueue(answer.isEmpty() ? QStringList() : QStringList{work(answer)});
    files->selectedFilter = filter;
    QSignalSpy changed(tab.get(), &EditorWidget::signalFileChange);

    const bool result = command == "save" ? tab->save() : tab->saveAs();
    QCOMPARE(result, !written.isEmpty());
    QCOMPARE(prompts->messages.size(), messages);
    // Cancelled and refused commands share these checks: name, modified flag and the bytes of an
    // already named file must be as before. Only the number of messages, compared above, tells the
    // two apart.
    if (written.isEmpty()) {
        QCOMPARE(tab->getNameFile(), before);
        QVERIFY(tab->isModified());
        if (named)
            QCOMPARE(bytes(before), originalBytes);
        return;
    }
    // Both sides are made absolute before they are compared, so that a different spelling of the
    // same path does not fail the test.
    const QString path = QFileInfo(work(written)).absoluteFilePath();
    QCOMPARE(QFileInfo(tab->getNameFile()).absoluteFilePath(), path);
    QVERIFY(!tab->isModified());
    QVERIFY(!changed.isEmpty());
    // The signal may come more than once; the last one has to carry the new path.
    QCOMPARE(QFileInfo(changed.last().first().toString()).absoluteFilePath(), path);
    if (kind == "orvane") {
        // The own format is JSON whose "doc" array has one entry per page: two for the generated
        // PDF, one for the new document.
        const QJsonObject top = QJsonDocument::fromJson(bytes(path)).object();
        QCOMPARE(top.value("doc").toArray().size(), named ? 2 : 1);
        return;
    }
    QCOMPARE(pageCount(path), named ? 2 : 1);
    if (named)
        QVERIFY(text(path).contains("Page 2"));
    // The PDF/A identification in the metadata must be there for the 3b filter and absent in every
    // other PDF row, so the comparison fails in both directions.
    QCOMPARE(output("pdfinfo", {"-meta", path}).contains("pdfaid:part"), kind == "pdfa");
    // A named save opens no dialog, and first() on an empty list of requests would not be allowed,
    // hence the condition.
    if (!answer.isEmpty())
        QCOMPARE(files->requests.first().caption, QString("Save scene"));
}

void TestEditorSave::exportFilters_data()
{
    QTest::addColumn<QString>("suff");
    QTest::addColumn<bool>("tools");
    QTest::addColumn<QString>("filters");
    const QString office = "Export Doc (*.docx);;Export Odt (*.odt);;Export Rtf (*.rtf)";
    QTest::newRow("all") << "" << true
                         << "Export PDF/A-1a (*.pdf);;Export PDF/A-3b (*.pdf);;Export PNG (*.png);;"
                            "Export JPG (*.jpg);;Export TIFF (*.tiff);;" + office;
    // Without outside programs only the PDF/A-1a filter is left.
    QTest::newRow("all, no tools") << "" << false << "Export PDF/A-1a (*.pdf)";
    QTest::newRow("office") << "DOC" << true << office;
    QTest::newRow("office, no suite") << "DOC" << false << "";
    // The order matters, as the filters are compared as one string: asking for "A3" puts PDF/A-3b
    // first, while the full list starts with PDF/A-1a.
    QTest::newRow("archive") << "A3" << true << "Export PDF/A-3b (*.pdf);;Export PDF/A-1a (*.pdf)";
    QTest::newRow("archive, no gs") << "A3" << false << "Export PDF/A-1a (*.pdf)";
    QTest::newRow("pictures") << "images" << true << "Export JPG (*.jpg);;Export PNG (*.png);;Export TIFF (*.tiff)";
    QTest::newRow("pictures, no gs") << "images" << false << "";
    // An unknown suffix gives an empty filter, yet the dialog is still opened, since
    // exportFilters() expects one request for every row.
    QTest::newRow("unknown") << "XLS" << true << "";
}

void TestEditorSave::exportFilters()
{
    QFETCH(QString, suff);
    QFETCH(bool, tools);
    QFETCH(QString, filters);
    QDir().mkpath(work("empty"));
    std::unique_ptr<SearchPath> path;
    // Points the program search at an empty directory, so that no tool can be found. The object
    // has to outlive the exportFile() call, which is why the pointer is declared outside the
    // condition.
    if (!tools)
        path = std::make_unique<SearchPath>(work("empty"), true);
    // No answer is queued and the tab has no pages, so this checks only what the dialog is
    // offered.
    tab->exportFile(suff); // cancelled
    QCOMPARE(files->requests.size(), 1);
    QCOMPARE(files->requests.first().caption, QString("Export File"));
    QCOMPARE(files->requests.first().filter, filters);
}

void TestEditorSave::exportWritesTheChosenFormat()
{
    openTab(true);
    files->answers.enqueue({work("pictures")});
    files->selectedFilter = "Export PNG (*.png)";
    tab->exportFile();
    // A picture export writes one file per page, numbered from 001 behind the chosen name:
    // "pictures" gives pictures_001.png and pictures_002.png.
    QVERIFY(QFile::exists(work("pictures_001.png")) && QFile::exists(work("pictures_002.png")));
    files->answers.enqueue({work("copy")});
    files->selectedFilter = "Export PDF/A-3b (*.pdf)";
    tab->exportFile();
    QVERIFY(output("pdfinfo", {"-meta", work("copy.pdf")}).contains("pdfaid:part"));
    // A name the chosen format cannot be written under is refused aloud.
    prompts->messages.clear();
    // The typed suffix contradicts the chosen PNG filter. Neither of the two may win silently.
    files->answers.enqueue({work("shot.jpg")});
    files->selectedFilter = "Export PNG (*.png)";
    tab->exportFile();
    QCOMPARE(prompts->messages.size(), 1);
    QVERIFY(prompts->messages.first().text.contains("cannot be exported"));
    // The pattern also catches numbered or doubly suffixed names such as shot_001.png or
    // shot.jpg.png.
    QVERIFY(QDir(tmp->path()).entryList({"shot*"}).isEmpty());
    // An export is not a save: the tab keeps its name and its changes.
    QCOMPARE(tab->getNameFile(), work("doc.pdf"));
    QVERIFY(tab->isModified());
}

void TestEditorSave::protectedDocumentStaysProtected()
{
    openLocked();
    tab->setModified(true);
    QVERIFY(tab->save());
    files->answers.enqueue({work("exported.pdf")});
    files->selectedFilter = "Export PDF/A-1a (*.pdf)";
    tab->exportFile();
    for (const QString &name : {QString("locked.pdf"), QString("exported.pdf")}) {
        // pdfinfo also fails on a file that is missing or broken, so this line alone proves
        // little. Together with the next one, which opens the same file with the user password, it
        // shows that the file is protected.
        QVERIFY2(!opensWith(work(name), QString()), qPrintable(name));
        QVERIFY(opensWith(work(name), "userpw"));
        QVERIFY(text(work(name), 2, {"-upw", "userpw"}).contains("Page 2"));
    }
}

void TestEditorSave::protectedDocumentGivesPicturesAndCopies_data()
{
    // Pictures can be made from the PDF on disk or from the pages as they stand in the tab; the
    // modified flag selects between the two rows, and both must cope with the protection.
    QTest::addColumn<bool>("modified");
    QTest::newRow("from its own file") << false;
    QTest::newRow("painted first") << true;
}

void TestEditorSave::protectedDocumentGivesPicturesAndCopies()
{
    QFETCH(bool, modified);
    openLocked();
    tab->setModified(modified);
    prompts->messages.clear();
    QVERIFY(tab->scene()->exportPng(work("scan.png")));
    // The pattern lists everything starting with "scan_", so a surplus file fails the test as well
    // as a missing page.
    QCOMPARE(QDir(tmp->path()).entryList({"scan_*"}, QDir::Files), (QStringList{"scan_001.png", "scan_002.png"}));
    QCOMPARE(prompts->messages.last().text, QString("The operation was completed successfully"));
    // A compressed copy is protected like the document.
    QVERIFY(tab->scene()->compressPdf(72, 72, 72, 3));
    // The copy is expected beside the document, with "_compress" added to its name.
    QVERIFY(!opensWith(work("locked_compress.pdf"), QString()));
    QVERIFY(text(work("locked_compress.pdf"), 2, {"-upw", "userpw"}).contains("Page 2"));
}

void TestEditorSave::newPasswordsOfTheOwnFileAreUsedOnSave()
{
    doctest::writePdf(work("plain.pdf"), 1);
    QCOMPARE(runProcess("qpdf", {"--encrypt", "old", "oldowner", "256", "--", work("plain.pdf"), work("doc.pdf")})
                 .exitCode,
             0);
    prompts->dialogHandler = passwords("oldowner", "old");
    QVERIFY(tab->setNameFile(work("doc.pdf")));
    // Replaced only after the file is open, because opening it still needs the old passwords.
    prompts->dialogHandler = passwords("newowner", "new");
    tab->passwordFile(); // Set Password on the document's own file
    QVERIFY(opensWith(work("doc.pdf"), "new"));
    tab->setModified(true);
    // A tab that went on using the passwords given when the file was opened would bring "old" back
    // here; the last two lines rule that out.
    QVERIFY(tab->save());
    QVERIFY(opensWith(work("doc.pdf"), "new"));
    QVERIFY(!opensWith(work("doc.pdf"), "old"));
}

void TestEditorSave::passwordForAnotherFileLeavesTheDocument()
{
    openTab(true);
    doctest::writePdf(work("other.pdf"), 1);
    files->answers.enqueue({work("other")}); // ".pdf" is added
    prompts->dialogHandler = passwords("owner", "user");
    tab->passwordFile(true);
    QCOMPARE(files->requests.first().caption, QString("Set password for file"));
    QVERIFY(!opensWith(work("other.pdf"), QString()));
    QVERIFY(opensWith(work("other.pdf"), "user"));
    // The passwords just given belong to other.pdf. If the tab had taken them over, this save
    // would protect doc.pdf and it would no longer open without a password.
    QVERIFY(tab->save());
    QVERIFY(opensWith(work("doc.pdf"), QString()));
}

void TestEditorSave::partlyLoadedDocumentIsNotWrittenOverItsFile()
{
    const QString file = doctest::writePdf(work("ten.pdf"), 10);
    const QByteArray original = bytes(file);
    int shown = 0;
    // The user cancels the load once the third page is in.
    connect(tab->scene(), &Scene::signalAppendPage, this, [&] {
        // The count goes up with each page added, so the cancel falls on the third of ten. That
        // page is kept, which makes the page count below 3.
        if (++shown == 3)
            if (auto *progress = tab->scene()->findChild<QProgressDialog *>())
                progress->cancel();
    });
    QVERIFY(tab->setNameFile(file));
    QCOMPARE(tab->scene()->pageCount(), 3);
    // A real change, so that there is something to lose when the save is refused.
    tab->scene()->rotatePage(tab->scene()->document()->pages().order().first(), 90);

    // Save says why and asks for another name; the same name is refused.
    files->answers.enqueue({file});
    QVERIFY(!tab->save());
    QCOMPARE(files->requests.size(), 1);
    // The first message gives the reason for asking, the second refuses the chosen name.
    QCOMPARE(prompts->messages.size(), 2);
    QVERIFY(prompts->messages.first().text.contains("holds only part of"));
    QVERIFY(prompts->messages.last().text.contains("was not saved"));
    QCOMPARE(bytes(file), original);
    QVERIFY(tab->isModified());

    // Under a new name it is a document of its own, saved in place from then on.
    files->answers.enqueue({work("three.pdf")});
    QVERIFY(tab->saveAs());
    QCOMPARE(pageCount(work("three.pdf")), 3);
    tab->setModified(true);
    QVERIFY(tab->save());
    // One request came from the refused save and one from saveAs(); the last save asked for
    // nothing.
    QCOMPARE(files->requests.size(), 2);
    QCOMPARE(bytes(file), original);
}

void TestEditorSave::ownFileWithUnreadablePartsIsNotSavedShort_data()
{
    QTest::addColumn<QString>("damage"); // done to the second page of a three-page file
    // Only a page that cannot be read as a whole is lost, leaving 2 of 3. In the other rows the
    // page stays and just an item or a value on it is missing.
    QTest::addColumn<int>("pages");      // what the document holds then
    QTest::addColumn<QString>("told");   // in the warning of the open
    QTest::newRow("page cut short") << "cut" << 2 << "1 damaged page(s) were left out.";
    QTest::newRow("picture beyond the limits") << "huge picture" << 3 << "30000 x 20000";
    QTest::newRow("background picture cut short") << "short picture" << 3 << "cut short or damaged";
    QTest::newRow("item of a type this version does not know") << "unknown item" << 3 << "does not know";
    QTest::newRow("text item without its text") << "no text" << 3 << "without their text";
    QTest::newRow("value that cannot be read") << "bad colour" << 3 << "could not be read (color)";
}

void TestEditorSave::ownFileWithUnreadablePartsIsNotSavedShort()
{
    QFETCH(QString, damage);
    QFETCH(int, pages);
    QFETCH(QString, told);
    // A three-page file written by the program, then damaged on its second page.
    const QString file = work("doc.orvane");
    QVERIFY(tab->setNameFile(doctest::writePdf(work("three.pdf"), 3)));
    files->answers.enqueue({file});
    QVERIFY(tab->saveAs());
    QJsonObject top = QJsonDocument::fromJson(bytes(file)).object();
    QJsonArray doc = top.value("doc").toArray();
    QCOMPARE(doc.size(), 3);
    // Each entry of "doc" is a string that holds the JSON of one page, so it has to be parsed and
    // written back separately from the outer document.
    QString page = doc.at(1).toString();
    if (damage == "cut") {
        // Half of a JSON object no longer parses, so the whole page is unreadable.
        page.truncate(page.size() / 2);
    } else {
        QJsonObject json = QJsonDocument::fromJson(page.toUtf8()).object();
        QJsonArray items = json.value("scene").toArray();
        bool textDone = false;
        for (int i = 0; i < items.size(); ++i) {
            QJsonObject item = items.at(i).toObject();
            const int type = item.value("type").toInt();
            // Pictures are stored as base64 text, so the fixture is encoded the same way. The size
            // of 30000 x 20000, or 600 million pixels, must turn up in the warning.
            if (type == 65541 && damage == "huge picture")
                item.insert("pixmap", QString::fromLatin1(pngfixture::declaring(30000, 20000).toBase64()));
            if (type == 65541 && damage == "short picture")
                item.insert("pixmap", item.value("pixmap").toString().left(item.value("pixmap").toString().size() / 2));
            if (type == 65539 && !textDone && damage == "no text")
                item.remove("text");
            if (type == 65539 && !textDone && damage == "bad colour")
                item.insert("color", "no colour");
            // Set after the checks above, so the first text item still finds it false and is
            // damaged, while all later ones are left alone.
            textDone = textDone || type == 65539;
            // at() hands out a copy, so the changed item must be put back. The same goes for the
            // array, the page and the document further down.
            items.replace(i, item);
        }
        if (damage == "unknown item")
            items.append(QJsonObject{{"type", 65600}, {"id", 77}, {"pos.x", 1}, {"pos.y", 1}});
        json.insert("scene", items);
        page = QString::fromUtf8(QJsonDocument(json).toJson());
    }
    doc.replace(1, page);
    top.insert("doc", doc);
    QVERIFY(writeFileAtomically(file, QJsonDocument(top).toJson()));
    // Taken after the damage: from here on it is the damaged file that must stay untouched, byte
    // for byte.
    const QByteArray original = bytes(file);

    // The old tab still holds all three pages in memory; a new one knows only what the damaged
    // file gives.
    tab = std::make_unique<EditorWidget>();
    prompts->messages.clear();
    files->requests.clear();
    QVERIFY(tab->setNameFile(file));
    QCOMPARE(tab->scene()->pageCount(), pages);
    QCOMPARE(prompts->messages.size(), 1);
    QVERIFY2(prompts->messages.first().text.contains(told), qPrintable(prompts->messages.first().text));
    // The document differs from its file from the moment it is opened, although nobody has edited
    // it.
    QVERIFY(tab->isModified());

    // Ctrl+S says why and asks for another name; the same name is refused, as by Save As.
    files->answers.enqueue({file});
    QVERIFY(!tab->save());
    QCOMPARE(files->requests.size(), 1);
    // One message from the open and two from the save: the reason and the refusal. The saveAs()
    // below adds only a refusal, which makes four.
    QCOMPARE(prompts->messages.size(), 3);
    QVERIFY2(prompts->messages.at(1).text.contains("could not be read and were left out"),
             qPrintable(prompts->messages.at(1).text));
    QVERIFY(prompts->messages.at(2).text.contains("was not saved"));
    files->answers.enqueue({file});
    QVERIFY(!tab->saveAs());
    QCOMPARE(prompts->messages.size(), 4);
    QCOMPARE(bytes(file), original);
    QVERIFY(tab->isModified());

    // Under another name what could be read is kept, and saved in place from then on.
    files->answers.enqueue({work("rest.orvane")});
    QVERIFY(tab->saveAs());
    QCOMPARE(QJsonDocument::fromJson(bytes(work("rest.orvane"))).object().value("doc").toArray().size(), pages);
    tab->setModified(true);
    QVERIFY(tab->save());
    // Asked by the refused save, the refused saveAs() and the accepted one, but not by the last
    // save.
    QCOMPARE(files->requests.size(), 3);
    QCOMPARE(bytes(file), original);

    // What was saved is whole: it opens without a word and unmodified.
    prompts->messages.clear();
    tab = std::make_unique<EditorWidget>();
    QVERIFY(tab->setNameFile(work("rest.orvane")));
    QCOMPARE(tab->scene()->pageCount(), pages);
    QVERIFY(prompts->messages.isEmpty());
    QVERIFY(!tab->isModified());

    // Its pages added to another document from the page panel: what was left out is told once.
    tab->pageWidget()->loadFile(file);
    // The tab already holds rest.orvane with as many pages, so the sum is 4 for the cut page and 6
    // for the other rows.
    QCOMPARE(tab->scene()->pageCount(), 2 * pages);
    QCOMPARE(prompts->messages.size(), 1);
    QVERIFY2(prompts->messages.first().text.startsWith(file) && prompts->messages.first().text.contains(told),
             qPrintable(prompts->messages.first().text));

    // Closed in the window, the damaged file is called incomplete, not merely modified.
    MainWindow window;
    window.openFile(file);
    QStringList asked;
    // Installed after openFile(), so that only questions asked while closing are collected.
    prompts->dialogHandler = [&asked](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            asked << box->text();
        return int(QDialog::Rejected);
    };
    window.slotTabCloseRequested(0);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith("Document doc.orvane is incomplete: parts of its file could not be read"),
             qPrintable(asked.first()));
}

void TestEditorSave::documentWithoutPagesSaysWhy()
{
    // A new document without pages, and a saved one whose pages were all deleted.
    tab->setModified(true);
    files->answers.enqueue({work("empty.pdf")});
    QVERIFY(!tab->save());
    QVERIFY(!QFile::exists(work("empty.pdf")));
    openTab(true);
    const QByteArray original = bytes(work("doc.pdf"));
    tab->scene()->delAllPage();
    QCOMPARE(tab->scene()->pageCount(), 0);
    // The tab has a name by now, so no answer is queued. The file must keep its two pages.
    QVERIFY(!tab->save());
    QCOMPARE(bytes(work("doc.pdf")), original);
    QCOMPARE(prompts->messages.size(), 2);
    // Each refused save has to name its own file; the order of the two messages is left open.
    for (const QString &name : {work("empty.pdf"), work("doc.pdf")})
        QVERIFY(std::any_of(prompts->messages.cbegin(), prompts->messages.cend(), [&](const prompt::Message &m) {
            return m.text == QString("Cannot write file %1:\nThe document has no pages.").arg(name);
        }));
}

void TestEditorSave::fullDiskGivesTheSystemsReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("own format") << "doc.orvane";
    QTest::newRow("pdf") << "doc.pdf";
}

void TestEditorSave::fullDiskGivesTheSystemsReason()
{
    QFETCH(QString, name);
    openTab(true);
    // Gives the target a known short content before the limit applies. In the PDF row this
    // replaces the document's own file, which the tab has already loaded.
    QVERIFY(writeFileAtomically(work(name), "old"));
    files->answers.enqueue({work(name)});
    files->selectedFilter = name.endsWith(".pdf") ? "Files PDF/A-1a (*.pdf)" : "ORVANE Files (*.orvane)";
    {
        // Writes stop part way, as on a full disk.
        FileSizeLimit limit(2048);
        QVERIFY(limit.ok());
        QVERIFY(!tab->saveAs());
    }
    QCOMPARE(prompts->messages.size(), 1);
    const QString text = prompts->messages.first().text;
    QVERIFY2(text.startsWith(QString("Cannot write file %1:\n").arg(work(name))), qPrintable(text));
    // Writing past a file size limit fails with EFBIG, not with the error of a disk that is really
    // full. What is tested is that the system's own text reaches the user.
    QVERIFY2(text.endsWith(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(text));
    // A write that fails half way must leave the previous content in place.
    QCOMPARE(bytes(work(name)), QByteArray("old"));
}

QTEST_MAIN(TestEditorSave)
#include "tst_editorsave.moc"
