// Opening a PDF into the view: thumbnails, passwords, repair, failures that keep the document,
// protecting a file, and a PDF delivered by the recognition server.
#include "documenttestutil.h"
#include "support/pngfixture.h"
#include "support/scriptedprompts.h"

#include "app/editorwidget.h"
#include "core/processrunner.h"
#include "view/inputpassworddialog.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "pdfreader/xpdfparser.h"
#include "scene/graphicsscene.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// The view hands thumbnails on by pointer; the spy records the signal's other arguments.
Q_DECLARE_METATYPE(QPixmap *)

namespace {

// A file that cannot be opened gives the same empty array as a file of zero bytes, so the two look
// alike to a caller that compares contents.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so earlier content is replaced rather than appended to. A
// short write returns false, while an empty array succeeds because 0 bytes written equals size 0.
// The QFile closes on return, before the caller hands the path on.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PDF whose cross-reference table and trailer are missing: the reader refuses it as damaged,
// Ghostscript rebuilds it. Each page shows a blue square.
QByteArray damagedPdf(int pages)
{
    // Objects are numbered in blocks: 1 is the catalog, 2 the page tree, then all pages, then all
    // content streams. With 4 pages the page objects are 3 to 6 and their streams 7 to 10, which
    // is why the references below add 3 or 3 + pages to the index.
    QByteArray body = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [";
    for (int i = 0; i < pages; ++i)
        body += QByteArray::number(3 + i) + " 0 R ";
    body += "] /Count " + QByteArray::number(pages) + " >>\nendobj\n";
    // The square gives each page something visible, which matters because a rewritten file with
    // nothing on its pages does not count as recovered.
    const QByteArray content = "0 0 1 rg 20 20 100 100 re f";
    for (int i = 0; i < pages; ++i) {
        body += QByteArray::number(3 + i) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents "
                + QByteArray::number(3 + pages + i) + " 0 R >>\nendobj\n";
        // Length is taken from the content itself, without the newline before endstream, so
        // changing the drawing operators keeps the stream valid.
        body += QByteArray::number(3 + pages + i) + " 0 obj\n<< /Length " + QByteArray::number(content.size())
                + " >>\nstream\n" + content + "\nendstream\nendobj\n";
    }
    return body;
}

// The first half of a good PDF of n pages.
QByteArray firstHalfOfPdf(const QString &path, int pages)
{
    // The complete PDF stays on disk at path; only the returned bytes are cut. The cut loses the
    // end of the file, where a PDF normally keeps its cross-reference table and trailer.
    const QByteArray whole = readAll(doctest::writePdf(path, pages));
    return whole.left(whole.size() / 2);
}

// A stand-in Ghostscript in dir: body runs with $out set to the output file.
bool writeGhostscript(const QString &dir, const QString &body)
{
    // The name has to be exactly gs, since the script takes effect by being found first when its
    // directory leads PATH.
    const QString gs = dir + "/gs";
    // The loop strips the option prefix, so -sOutputFile=/tmp/x.pdf leaves out=/tmp/x.pdf.
    // Permissions are set after writing because the new mode is read and execute only, without
    // write access for the owner.
    return writeAll(gs, ("#!/bin/bash\nfor a in \"$@\"; do case $a in -sOutputFile=*) out=${a#-sOutputFile=};; esac; done\n"
                         + body + "\n")
                            .toUtf8())
           && QFile::setPermissions(gs, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

// Replaces PATH for the life of the object.
struct SearchPath {
    // Member initialisers run before the constructor body, so this holds the old PATH by the time
    // the new one is set.
    QByteArray saved = qgetenv("PATH");
    // This changes the environment of the whole test process, and processes started afterwards
    // inherit it. Anything that must be looked up in the old PATH has to be resolved before the
    // object is created.
    explicit SearchPath(const QString &path) { qputenv("PATH", path.toLocal8Bit()); }
    ~SearchPath() { qputenv("PATH", saved); }
};

// Answers the password dialog with the given texts.
std::function<int(QDialog *)> passwords(const QString &owner, const QString &user, bool accept = true)
{
    // Captures by value, because the handler runs long after the arguments of passwords() are
    // gone. The returned number takes the place of the dialog's result. The fields are filled in
    // even when the answer is a rejection.
    return [=](QDialog *dialog) {
        // The fields are looked up by object name, so these strings must match the names the
        // dialog gives its line edits.
        dialog->findChild<QLineEdit *>("ownerLineEdit")->setText(owner);
        dialog->findChild<QLineEdit *>("userLineEdit")->setText(user);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

} // namespace

// Qt Test runs the slots in the order of declaration, and all of them share one temporary
// directory, so a file written by one test is still there for the next. That is why several tests
// remove a leftover file first or accept that it exists. The Scene, by contrast, is new for each
// test and each data row.
class TestPdfOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void thumbnailsUpToAThousandPages_data();
    void thumbnailsUpToAThousandPages();
    void zeroPagesOpenNothing();
    void encryptedFile_data();
    void encryptedFile();
    void damagedFile_data();
    void damagedFile();
    void unrepairableFileSaysWhy_data();
    void unrepairableFileSaysWhy();
    void failedOpenKeepsTheTabsDocument();
    void cancelledOpenIsModified();
    void firstPageShownWhileLoading();
    void protectFile_data();
    void protectFile();
    void protectWithoutGhostscript();
    void failedProtectionKeepsTheFile_data();
    void failedProtectionKeepsTheFile();
    void failedProtectionKeepsTheExportTarget();
    void passwordQuestionNeedsAPdfAndAPassword();
    void deliveredPdfReplacesTheFile();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Holds the PDFs and the page cache, and is deleted with the test object. It is declared
    // before the view, so it also outlives it.
    QTemporaryDir dir;
    std::unique_ptr<Scene> view;
};

void TestPdfOpen::initTestCase()
{
    // QSignalSpy can only record an argument whose metatype is registered, and signalAppendPage
    // carries a QPixmap pointer.
    qRegisterMetaType<QPixmap *>();
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    // Must come before the next step, which encrypts this very file. Most tests also copy or open
    // it and rely on its 3 pages.
    QVERIFY(!doctest::writePdf(path("three.pdf"), 3).isEmpty());
    // The user password comes first here, whereas the passwords() helper takes the owner password
    // first.
    QVERIFY(doctest::encrypt(path("three.pdf"), path("locked.pdf"), "userpw", "ownerpw"));
}

// Runs before each data row as well as each plain test, so no row sees pages or a modified state
// left by the one before.
void TestPdfOpen::init()
{
    view = std::make_unique<Scene>();
}

void TestPdfOpen::cleanup()
{
    view.reset();
    // Observers set by the tests capture local variables by reference. Clearing here also covers a
    // test that returned early from a failed check, where the observer would otherwise point at a
    // dead stack frame.
    setProcessObserver(nullptr);
}

// The two rows sit on either side of the limit: 1000 is the last count with thumbnails, 1001 the
// first without.
void TestPdfOpen::thumbnailsUpToAThousandPages_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("1000 pages get thumbnails") << 1000;
    QTest::newRow("1001 pages get none") << 1001;
}

void TestPdfOpen::thumbnailsUpToAThousandPages()
{
    QFETCH(int, pages);
    const QString file = doctest::writePdf(path(QString("n%1.pdf").arg(pages)), pages);
    // The spy has to be connected before the file is opened, since the signals arrive during that
    // call.
    QSignalSpy appended(view.get(), &Scene::signalAppendPage);
    QVERIFY(view->openPdfFile(file));
    QCOMPARE(appended.size(), pages);
    // The third signal argument is the one that depends on the page count: it must be true in all
    // 1000 signals of the first row and false in all 1001 of the second.
    for (const QList<QVariant> &args : qAsConst(appended))
        QCOMPARE(args.at(2).toBool(), pages <= 1000);
    QCOMPARE(view->pageCount(), pages);
    QVERIFY(!view->isModified());
}

void TestPdfOpen::zeroPagesOpenNothing()
{
    QVERIFY(writeAll(path("none.pdf"), fixtures::PdfBuilder::document({})));
    ScriptedPrompts prompts;
    // A good document is opened first so that the failing open has something to lose; its 3 pages
    // must still be there afterwards.
    QVERIFY(view->openPdfFile(path("three.pdf")));
    QVERIFY(!view->openPdfFile(path("none.pdf")));
    QCOMPARE(view->pageCount(), 3);
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].kind, prompt::Kind::Critical);
}

void TestPdfOpen::encryptedFile_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("opens");
    // Each of the first two rows leaves the other field empty, so either password has to be enough
    // by itself.
    QTest::newRow("user password") << "" << "userpw" << true << true;
    QTest::newRow("owner password") << "ownerpw" << "" << true << true;
    QTest::newRow("wrong passwords") << "nope" << "nope" << true << false;
    QTest::newRow("cancelled") << "" << "" << false << false;
}

void TestPdfOpen::encryptedFile()
{
    QFETCH(QString, owner);
    QFETCH(QString, user);
    QFETCH(bool, accept);
    QFETCH(bool, opens);
    ScriptedPrompts prompts;
    // The handler must be set before opening, because the dialog comes up inside openPdfFile().
    prompts.dialogHandler = passwords(owner, user, accept);
    QCOMPARE(view->openPdfFile(path("locked.pdf")), opens);
    // One question, never asked again after a wrong answer.
    QCOMPARE(prompts.dialogsRun, QList<QString>{"InputPasswordDialog"});
    QCOMPARE(view->pageCount(), opens ? 3 : 0);
    if (opens) {
        QVERIFY(prompts.messages.isEmpty());
    } else {
        QCOMPARE(prompts.messages.size(), 1);
        // Wrong passwords are named as the reason; a cancelled question needs none.
        const QString reason = accept ? QString("\nThe password is not correct.") : QString();
        QCOMPARE(prompts.messages[0].text, QString("Unable to open file: %1.").arg(path("locked.pdf")) + reason);
    }
}

void TestPdfOpen::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    // The button given to the repair question, which is the first message of each row.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("withGhostscript");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("pages"); // -1: some, fewer than the whole file had
    QTest::newRow("repaired") << damagedPdf(4) << int(QMessageBox::Yes) << true << true << 4;
    QTest::newRow("declined") << damagedPdf(4) << int(QMessageBox::No) << true << false << 0;
    QTest::newRow("no Ghostscript") << damagedPdf(4) << int(QMessageBox::Yes) << false << false << 0;
    // Ghostscript makes a blank page of nothing: nothing was recovered.
    QTest::newRow("zero bytes") << QByteArray() << int(QMessageBox::Yes) << true << false << 0;
    // Expects -1 because the number of pages recovered depends on where the cut falls and what
    // Ghostscript can save. The data function itself writes the whole file to whole.pdf.
    QTest::newRow("first half of a PDF") << firstHalfOfPdf(path("whole.pdf"), 6) << int(QMessageBox::Yes) << true
                                         << true << -1;
}

void TestPdfOpen::damagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, answer);
    QFETCH(bool, withGhostscript);
    QFETCH(bool, opens);
    QFETCH(int, pages);
    const QString file = path("damaged.pdf");
    QVERIFY(writeAll(file, content));
    // Checks the precondition: only if the reader classifies the bytes as damaged does the rest
    // exercise the repair path.
    QCOMPARE(XpdfParser(file, QString(), QString()).opening(), ReaderOpening::Damaged);
    QTemporaryDir emptyDir;
    // Null when Ghostscript is wanted, so PATH stays as it is. Otherwise PATH becomes one empty
    // directory until the test ends, and the destructor restores it even after a failed check.
    std::unique_ptr<SearchPath> noGhostscript(withGhostscript ? nullptr : new SearchPath(emptyDir.path()));
    ScriptedPrompts prompts;
    prompts.answers.enqueue(QMessageBox::StandardButton(answer));
    EditorWidget tab;
    QCOMPARE(tab.setNameFile(file), opens);
    QCOMPARE(prompts.messages.first().kind, prompt::Kind::Question);
    QCOMPARE(prompts.messages.first().text, QString("File:%1 was corrupted recover?").arg(file));
    // The file the user chose is never written over.
    QCOMPARE(readAll(file), content);
    if (opens) {
        // For the half file this accepts 1 to 5 pages of the original 6: something was recovered,
        // but not everything.
        if (pages < 0)
            QVERIFY(tab.scene()->pageCount() > 0 && tab.scene()->pageCount() < 6);
        else
            QCOMPARE(tab.scene()->pageCount(), pages);
        QCOMPARE(prompts.messages.last().text, QString("The operation was completed successfully"));
        // A new document: unsaved, without a file of its own, so Save asks for a name.
        QVERIFY(tab.getNameFile().isEmpty());
        QVERIFY(tab.isModified());
        // No file name is scripted, so save() asks once, gets none and returns false. The damaged
        // original must still be untouched after that.
        ScriptedFileDialogs files;
        QVERIFY(!tab.save());
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(readAll(file), content);
    } else {
        QCOMPARE(tab.scene()->pageCount(), 0);
        // What is wrong with the file follows (the table below checks those texts).
        QVERIFY(prompts.messages.last().text.startsWith(QString("Unable to restore file: %1.\n").arg(file)));
    }
}

void TestPdfOpen::unrepairableFileSaysWhy_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("fault");      // what is wrong with the file
    // Empty in the No rows, where the test returns before it looks at the tool's message.
    QTest::addColumn<QString>("toolReason"); // a part of Ghostscript's reason, after Yes
    const QByteArray png = pngfixture::declaring(16, 16);
    // The first 200 bytes of a two-page PDF keep the header but lose the end, so the text expected
    // is the one for damage, not for a foreign format.
    const QByteArray truncated = readAll(doctest::writePdf(path("cut.pdf"), 2)).left(200);
    const QString empty = "The file is empty.";
    const QString picture = "It is a PNG picture, not a PDF document.";
    const QString damaged = "It is not a PDF document or it is damaged.";
    QTest::newRow("zero bytes, No") << QByteArray() << int(QMessageBox::No) << empty << QString();
    // Ghostscript itself succeeds on empty input with a blank page, so the reason expected here is
    // about the rewritten result and not an interpreter error.
    QTest::newRow("zero bytes, Yes") << QByteArray() << int(QMessageBox::Yes) << empty
                                     << "The rewritten file has nothing on its pages.";
    QTest::newRow("PNG named .pdf, No") << png << int(QMessageBox::No) << picture << QString();
    QTest::newRow("PNG named .pdf, Yes") << png << int(QMessageBox::Yes) << picture << "Error: /syntaxerror";
    QTest::newRow("truncated PDF, No") << truncated << int(QMessageBox::No) << damaged << QString();
    QTest::newRow("truncated PDF, Yes") << truncated << int(QMessageBox::Yes) << damaged << "Error: ";
}

void TestPdfOpen::unrepairableFileSaysWhy()
{
    QFETCH(QByteArray, content);
    QFETCH(int, answer);
    QFETCH(QString, fault);
    QFETCH(QString, toolReason);
    const QString file = path("unreadable.pdf");
    QVERIFY(writeAll(file, content));
    QCOMPARE(XpdfParser(file, QString(), QString()).opening(), ReaderOpening::Damaged);
    ScriptedPrompts prompts;
    prompts.answers.enqueue(QMessageBox::StandardButton(answer));
    EditorWidget tab;
    QVERIFY(!tab.setNameFile(file));
    QCOMPARE(readAll(file), content);
    QCOMPARE(tab.scene()->pageCount(), 0);

    // The texts are collected so that their order is checked along with their wording.
    QStringList texts;
    for (const prompt::Message &message : qAsConst(prompts.messages))
        texts << message.text;
    const QString question = QString("File:%1 was corrupted recover?").arg(file);
    const QString cannotRestore = QString("Unable to restore file: %1.\n").arg(file) + fault;
    // Declining gives exactly two messages: the question, then what is wrong with the file.
    // Accepting puts the tool's failure between them, which makes three.
    if (answer == QMessageBox::No) {
        QCOMPARE(texts, (QStringList{question, cannotRestore}));
        return;
    }
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[0], question);
    // The tool's own words, without the interpreter's stack dumps.
    const QString failed = "The operation was completed not successfully\n";
    // The heading is cut off before searching, so the reason has to follow it.
    QVERIFY2(texts[1].startsWith(failed) && texts[1].mid(failed.size()).contains(toolReason)
                 && !texts[1].contains("stack:"),
             qPrintable(texts[1]));
    QStringList lines = texts[1].split('\n'); // a complaint Ghostscript repeats per page is told once
    // removeDuplicates() returns how many entries it removed, so 0 means that no line occurred
    // twice.
    QCOMPARE(lines.removeDuplicates(), 0);
    QCOMPARE(texts[2], cannotRestore);
}

void TestPdfOpen::failedOpenKeepsTheTabsDocument()
{
    QVERIFY(writeAll(path("garbage.pdf"), "this is no PDF at all"));
    ScriptedPrompts prompts;
    // Rejects the password dialog, which makes locked.pdf fail as a cancelled open.
    prompts.dialogHandler = passwords("", "", false);
    EditorWidget tab;
    QVERIFY(tab.setNameFile(path("three.pdf")));
    // Both failures hit the same tab in turn, so the second also shows that the first left the tab
    // in working order.
    for (const QString &bad : {path("garbage.pdf"), path("locked.pdf")}) {
        QVERIFY(!tab.setNameFile(bad));
        QCOMPARE(tab.getNameFile(), path("three.pdf"));
        QCOMPARE(tab.scene()->pageCount(), 3);
        // The page list is a model separate from the scene, so both must still show 3 pages.
        QCOMPARE(tab.pageWidget()->pageModel()->rowCount(), 3);
        QVERIFY(tab.scene()->getGraphicsScene());
    }
    // A suffix in capitals is still a PDF.
    QVERIFY(QFile::copy(path("three.pdf"), path("SCAN.PDF")) || QFile::exists(path("SCAN.PDF")));
    QVERIFY(tab.setNameFile(path("SCAN.PDF")));
    QCOMPARE(tab.getNameFile(), path("SCAN.PDF"));
    // Still editable: a page can go.
    tab.pageWidget()->on_delPageTB_clicked();
    QCOMPARE(tab.scene()->pageCount(), 2);
    QVERIFY(tab.isModified());
}

void TestPdfOpen::cancelledOpenIsModified()
{
    const QString file = doctest::writePdf(path("ten.pdf"), 10);
    // Qt calls slots in the order they were connected. Because the spy comes before the lambda
    // below, it has already counted the current signal when the lambda runs, and size 3 means that
    // the third page is in.
    QSignalSpy appended(view.get(), &Scene::signalAppendPage);
    // The user cancels once the third page is in.
    connect(view.get(), &Scene::signalAppendPage, this, [&] {
        if (appended.size() == 3)
            if (auto *progress = view->findChild<QProgressDialog *>())
                progress->cancel();
    });
    // Cancelling is not a failure: the call returns true and keeps the 3 pages loaded so far. The
    // document counts as modified, unlike one loaded in full.
    QVERIFY(view->openPdfFile(file));
    QCOMPARE(view->pageCount(), 3);
    QVERIFY(view->isModified());
}

void TestPdfOpen::firstPageShownWhileLoading()
{
    const QString file = doctest::writePdf(path("six.pdf"), 6);
    EditorWidget tab;
    QList<int> rowsWhenShown;
    // The signal can also carry a null scene, which is skipped. The row count is taken at the
    // moment of showing, since by the end of the load it would be 6 in any case.
    connect(tab.scene(), &Scene::signalLoadScene, this, [&](GraphicsScene *scene) {
        if (scene)
            rowsWhenShown << tab.pageWidget()->pageModel()->rowCount();
    });
    QVERIFY(tab.setNameFile(file));
    // Shown once, while the later pages were still to come, and still current at the end.
    QCOMPARE(rowsWhenShown.size(), 1);
    // Fewer than 6 rows at that moment proves that the page was shown before loading had finished.
    QVERIFY(rowsWhenShown.first() < 6);
    QCOMPARE(tab.pageWidget()->pageModel()->rowCount(), 6);
    QCOMPARE(tab.pageWidget()->currentRow(), 0);
    QVERIFY(!tab.isModified());
}

void TestPdfOpen::protectFile_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("user");
    // Spaces, quotes, a dollar sign and a backtick would be split or expanded if a password passed
    // through a shell unquoted.
    QTest::newRow("both passwords") << "Own er$1\"'" << "us er`2";
    QTest::newRow("only a user password") << "" << "only-user";
    QTest::newRow("only an owner password") << "only-owner" << "";
}

void TestPdfOpen::protectFile()
{
    QFETCH(QString, owner);
    QFETCH(QString, user);
    const QString file = path("protect.pdf");
    // QFile::copy() does not overwrite, and the previous row left its protected file under this
    // name.
    QFile::remove(file);
    QVERIFY(QFile::copy(path("three.pdf"), file));

    // Every process started, through the runner and by the scripts (a Ghostscript that notes
    // its arguments before it runs the real one).
    QStringList started;
    // Sees the processes started through the runner. The wrapper script below adds the arguments
    // that reach Ghostscript from inside a script.
    setProcessObserver([&](const QString &program, const QStringList &args) { started << program << args; });
    QTemporaryDir bin;
    const QString log = bin.filePath("gs.log");
    // The real gs is resolved here, while PATH is still unchanged; looked up later, it would be
    // the wrapper, which would then run itself. With exec the real program replaces the shell, so
    // its exit status reaches the caller unaltered.
    QVERIFY(writeAll(bin.filePath("gs"), QString("#!/bin/bash\nprintf '%s\\n' \"$@\" >> '%1'\nexec %2 \"$@\"\n")
                                              .arg(log, QStandardPaths::findExecutable("gs"))
                                              .toUtf8()));
    QVERIFY(QFile::setPermissions(bin.filePath("gs"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The wrapper's directory goes in front and the old entries stay, so other tools such as qpdf
    // are still found.
    SearchPath withLog(bin.path() + ":" + QString::fromLocal8Bit(qgetenv("PATH")));

    ScriptedPrompts prompts;
    QVERIFY(view->setPasswordFile(file, owner, user, true));
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].text, QString("The operation was completed successfully"));

    started << QString::fromUtf8(readAll(log)).split('\n');
    // Guards against an empty check: splitting an empty log still yields one empty string, so a
    // few words must be present before their lack of passwords means anything.
    QVERIFY(started.size() > 2);
    // Looks inside each word instead of comparing whole words, so a password embedded in an option
    // is found too. An empty password is skipped because every string contains it.
    for (const QString &word : qAsConst(started))
        for (const QString &secret : {owner, user})
            if (!secret.isEmpty())
                QVERIFY2(!word.contains(secret), qPrintable(word));

    // Opens only with a password; a user password alone also serves as the owner password.
    const XpdfParser none(file, QString(), QString());
    // With only an owner password the file opens without any password; once a user password is
    // set, it does not.
    QCOMPARE(none.isOk(), user.isEmpty());
    // In the row with only a user password, that password is passed in the owner position and must
    // be accepted there.
    QVERIFY(XpdfParser(file, owner.isEmpty() ? user : owner, QString()).isOk());
    if (!user.isEmpty()) {
        QCOMPARE(none.opening(), ReaderOpening::NeedsPassword);
        QVERIFY(XpdfParser(file, QString(), user).isOk());
    }
    // 128-bit keys at least.
    QProcess qpdf;
    qpdf.start("qpdf", {"--show-encryption", "--password=" + (owner.isEmpty() ? user : owner), file});
    QVERIFY(qpdf.waitForFinished(30000));
    QVERIFY(qpdf.readAllStandardOutput().contains("R = 3"));
}

void TestPdfOpen::protectWithoutGhostscript()
{
    const QString file = path("unprotected.pdf");
    QVERIFY(QFile::copy(path("three.pdf"), file) || QFile::exists(file));
    // Read before the attempt, so that the comparison at the end covers the file byte for byte.
    const QByteArray before = readAll(file);
    QTemporaryDir emptyDir;
    SearchPath noGhostscript(emptyDir.path());
    ScriptedPrompts prompts;
    QVERIFY(!view->setPasswordFile(file, "o", "u", true));
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].kind, prompt::Kind::Warning);
    QVERIFY(prompts.messages[0].text.startsWith("Ghostscript utility not found."));
    QCOMPARE(readAll(file), before);
}

void TestPdfOpen::failedProtectionKeepsTheFile_data()
{
    // What a stand-in Ghostscript does with its output ($out) and its input (the last argument).
    QTest::addColumn<QString>("ghostscript");
    // Here "${@: -1}" is bash for the last argument, the input file. The script reports success
    // but delivers a plain copy, so an exit code of 0 alone must not count as protection.
    QTest::newRow("unencrypted result") << "cp -- \"${@: -1}\" \"$out\"; exit 0";
    QTest::newRow("not a PDF") << "printf 'garbage' > \"$out\"; exit 0";
    // The reverse case: the output is a readable PDF, but the exit code of 1 has to be enough to
    // reject it.
    QTest::newRow("Ghostscript fails") << "cp -- \"${@: -1}\" \"$out\"; exit 1";
}

void TestPdfOpen::failedProtectionKeepsTheFile()
{
    QFETCH(QString, ghostscript);
    // A directory of its own, so that the listing at the end shows any temporary file left beside
    // the target.
    QTemporaryDir target;
    const QString file = target.filePath("keep.pdf");
    QVERIFY(QFile::copy(path("three.pdf"), file));
    const QByteArray before = readAll(file);

    QTemporaryDir bin;
    QVERIFY(writeGhostscript(bin.path(), ghostscript));
    SearchPath standIn(bin.path() + ":" + QString::fromLocal8Bit(qgetenv("PATH")));

    ScriptedPrompts prompts;
    QVERIFY(!view->setPasswordFile(file, "o", "u", true));
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].kind, prompt::Kind::Warning);
    QCOMPARE(readAll(file), before);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{"keep.pdf"});
}

void TestPdfOpen::failedProtectionKeepsTheExportTarget()
{
    // A protected document is protected again when exported; an unprotected result never
    // takes the target's place.
    ScriptedPrompts prompts;
    // The password given here opens the document, and its protection is what the export then has
    // to apply again.
    prompts.dialogHandler = passwords("", "userpw");
    QVERIFY(view->openPdfFile(path("locked.pdf")));
    view->loadScene(view->document()->pages().order().value(0));
    QTemporaryDir target;
    const QString file = target.filePath("export.pdf");
    // Existing content makes a replaced target visible: the same text must be read back after the
    // failed export.
    QVERIFY(writeAll(file, "old export"));

    QTemporaryDir bin;
    QVERIFY(writeGhostscript(bin.path(), "cp -- \"${@: -1}\" \"$out\"; exit 0"));
    SearchPath standIn(bin.path() + ":" + QString::fromLocal8Bit(qgetenv("PATH")));
    QVERIFY(!view->exportPdfFile(file, "PDF"));
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].kind, prompt::Kind::Warning);
    QCOMPARE(readAll(file), QByteArray("old export"));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{"export.pdf"});
}

void TestPdfOpen::passwordQuestionNeedsAPdfAndAPassword()
{
    QStringList started;
    setProcessObserver([&](const QString &program, const QStringList &) { started << program; });
    ScriptedPrompts prompts;
    // The dialog is accepted with both fields empty, which must be refused just as a file that is
    // not a PDF is.
    prompts.dialogHandler = passwords("", "");
    // Refused on the file name before the dialog opens; nothing in these tests creates notes.txt.
    QVERIFY(!view->passwordFile(path("notes.txt")));
    QVERIFY(prompts.dialogsRun.isEmpty());
    QVERIFY(!view->passwordFile(path("three.pdf")));
    QCOMPARE(prompts.dialogsRun.size(), 1);
    // A suffix in capitals is a PDF all the same.
    QVERIFY(!view->passwordFile(path("SCAN.PDF")));
    QCOMPARE(prompts.dialogsRun.size(), 2);
    // With no password to apply, none of the three calls may start a process through the runner.
    QVERIFY(started.isEmpty());
}

void TestPdfOpen::deliveredPdfReplacesTheFile()
{
    const QString file = path("delivered.pdf");
    QVERIFY(QFile::copy(path("three.pdf"), file) || QFile::exists(file));
    // Names the file that a delivery will replace.
    view->setNameFile(file);
    ScriptedPrompts prompts;
    // Neither an empty reply nor an error page is a PDF, so the file must keep its content. The
    // two calls together produce one message.
    view->unloadFile(QByteArray());
    view->unloadFile("<html>server error</html>");
    QCOMPARE(readAll(file), readAll(path("three.pdf")));
    QCOMPARE(prompts.messages.size(), 1);

    const QString two = doctest::writePdf(path("two.pdf"), 2);
    // A real PDF both overwrites the file, byte for byte, and is loaded into the view, which then
    // has 2 pages.
    view->unloadFile(readAll(two));
    QCOMPARE(readAll(file), readAll(two));
    QCOMPARE(view->pageCount(), 2);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPdfOpen)
#include "tst_pdfopen.moc"
