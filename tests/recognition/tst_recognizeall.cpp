// Recognition of a whole document by the server: the view's pages go up as pictures and the
// PDF that comes back replaces the document; a failure leaves the document as it was.
#include "document/documenttestutil.h"
#include "recognitionserver.h"
#include "support/scriptedprompts.h"

#include "recognition/convertpngtopdf.h"
#include "recognition/networkmanager.h"
#include "view/scene.h"
#include "scene/graphicsscene.h"

#include <QImage>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using recognitiontest::RecognitionServer;

namespace {

// Points the temporary directory of the process somewhere else while it lives.
struct TempPathOverride {
    // Member initialisers run before the constructor body, so this reads TMPDIR while it still has
    // its old value.
    QByteArray previous = qgetenv("TMPDIR");
    bool hadPrevious = qEnvironmentVariableIsSet("TMPDIR");
    explicit TempPathOverride(const QString &path) { qputenv("TMPDIR", QFile::encodeName(path)); }
    // qgetenv() returns an empty array both for an unset and for an empty variable. hadPrevious
    // tells the two apart, so a TMPDIR that was unset is unset again rather than left empty.
    ~TempPathOverride()
    {
        if (hadPrevious)
            qputenv("TMPDIR", previous);
        else
            qunsetenv("TMPDIR");
    }
};

// Gives an empty array when the file cannot be opened, so a lost file shows up as a failed
// comparison with the expected bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Declares the pointer type to Qt's meta-type system, which qRegisterMetaType() in initTestCase()
// needs.
Q_DECLARE_METATYPE(QPixmap *)

class TestRecognizeAll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recognizedPdfReplacesTheDocument();
    void failureKeepsTheDocument_data();
    void failureKeepsTheDocument();
    void oneExchangeAtATime();
    void cancelledWalkSendsNothing();
    void anotherDocumentIsNotReplaced();
    void closingTheDocumentEndsTheExchange();

private:
    // Runs the view's recognition; the client it made, with a short pause between questions.
    ConvertPNGtoPDF *recognize();
    // Runs it until the exchange has ended.
    bool recognizeToTheEnd();

    QTemporaryDir dir;
    recognitiontest::Certificates certs;
    // Path of the working copy, made anew from three.pdf by init() so that no test sees what an
    // earlier one did to it.
    QString file;
    QByteArray original;
    // The server's answer. It has two pages and the document three, so the page count alone tells
    // whether the document was replaced.
    QByteArray twoPages;
    std::unique_ptr<RecognitionServer> server;
    std::unique_ptr<Scene> view;
};

void TestRecognizeAll::initTestCase()
{
    qRegisterMetaType<QPixmap *>();
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    QVERIFY(QDir().mkpath(dir.filePath("certs")));
    QVERIFY(certs.make(dir.filePath("certs")));
    original = readAll(doctest::writePdf(dir.filePath("three.pdf"), 3));
    twoPages = readAll(doctest::writePdf(dir.filePath("two.pdf"), 2));
    // readAll() hides a failed open behind an empty array; the prefix check catches that before
    // the tests compare against these bytes.
    QVERIFY(original.startsWith("%PDF-") && twoPages.startsWith("%PDF-"));
}

void TestRecognizeAll::init()
{
    file = dir.filePath("document.pdf");
    // QFile::copy() does not overwrite, so the copy of the previous test has to go first.
    QFile::remove(file);
    QVERIFY(QFile::copy(dir.filePath("three.pdf"), file));
    server = recognitiontest::startServer(certs, twoPages);
    QVERIFY(server);
    view = std::make_unique<Scene>();
    view->setNameFile(file);
    QVERIFY(view->openPdfFile(file));
    // If opening has not made a graphics scene, the first page is loaded explicitly; the check
    // below then insists on one.
    if (!view->getGraphicsScene())
        view->loadScene(view->document()->pages().order().first());
    QVERIFY(view->getGraphicsScene());
}

void TestRecognizeAll::cleanup()
{
    // The view goes first: the recognition client is its child and may still be talking to the
    // server.
    view.reset();
    server.reset();
}

// Returns null when recognizeAll() left no client behind. The client is found as a child of the
// view, so the pointer must not be used after the view is gone.
ConvertPNGtoPDF *TestRecognizeAll::recognize()
{
    view->recognizeAll();
    auto *client = view->findChild<ConvertPNGtoPDF *>();
    if (client)
        client->networkManager()->setPollInterval(10);
    return client;
}

// The spy is attached after recognizeAll() has returned, so signalFinished has to come later, from
// the event loop that wait() runs. The result is false without a client, after 30 seconds without
// the signal, or if the client still reports running afterwards.
bool TestRecognizeAll::recognizeToTheEnd()
{
    ConvertPNGtoPDF *client = recognize();
    if (!client)
        return false;
    QSignalSpy finished(client, &ConvertPNGtoPDF::signalFinished);
    return finished.wait(30000) && !client->isRunning();
}

void TestRecognizeAll::recognizedPdfReplacesTheDocument()
{
    ScriptedPrompts prompts;
    ScriptedFileDialogs fileDialogs; // the document has a name: nothing is asked
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    {
        // The override covers the whole exchange and ends with this block, so the directory is
        // inspected with TMPDIR restored.
        TempPathOverride temp(tmp.path());
        QVERIFY(recognizeToTheEnd());
    }
    // The pictures and the description lived in private temporary directories, now gone.
    QVERIFY(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(QDir(dir.path()).entryList({"*.png", "file.json"}).isEmpty());
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(view->pageCount(), 2);
    QCOMPARE(readAll(file), twoPages);

    // The first request is the upload: one picture for each of the three pages, then the JSON
    // description as the fourth part.
    const QList<RecognitionServer::Part> parts = server->requests.first().parts;
    QCOMPARE(parts.size(), 4);
    for (int i = 0; i < 3; ++i) {
        // File numbers start at zero: page 1 travels as filepage0.png and page 3 as filepage2.png.
        QVERIFY(parts[i].disposition.endsWith(QString("filename=\"filepage%1.png\"").arg(i)));
        QVERIFY(!QImage::fromData(parts[i].body, "PNG").isNull());
    }
    QVERIFY(parts[3].disposition.endsWith("filename=\"file.json\""));
}

void TestRecognizeAll::failureKeepsTheDocument_data()
{
    QTest::addColumn<QString>("replyAt");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("refuseClient");
    // This row lets the exchange get as far as the download, which then delivers HTML instead of a
    // PDF.
    QTest::newRow("not a PDF") << "/unload/" << QByteArray("<html>busy</html>") << false;
    QTest::newRow("failure status") << "/spool/" << QByteArray("{input: abc.pdf.que, status: failed}") << false;
    // An empty replyAt leaves the server's replies alone; the failure comes from the server
    // trusting only another certificate authority.
    QTest::newRow("client refused") << "" << QByteArray() << true;
}

// Whatever the stage of the failure, the user gets exactly one message, and the page count, the
// name and the bytes on disk stay as they were.
void TestRecognizeAll::failureKeepsTheDocument()
{
    QFETCH(QString, replyAt);
    QFETCH(QByteArray, reply);
    QFETCH(bool, refuseClient);
    if (!replyAt.isEmpty())
        server->replies.insert(replyAt, reply);
    if (refuseClient)
        server->trustedClientCas = {certs.certificate("OtherCA")};
    ScriptedPrompts prompts;
    ScriptedFileDialogs fileDialogs; // the document has a name: nothing is asked
    QVERIFY(recognizeToTheEnd());
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(view->pageCount(), 3);
    QCOMPARE(view->getNameFile(), file);
    QCOMPARE(readAll(file), original);
}

void TestRecognizeAll::oneExchangeAtATime()
{
    // The test relies on this status keeping the exchange open until cancel() is called.
    server->statuses = QStringList{"loading"};
    ScriptedPrompts prompts;
    ScriptedFileDialogs fileDialogs; // the document has a name: nothing is asked
    ConvertPNGtoPDF *client = recognize();
    QVERIFY(client);
    QVERIFY(client->isRunning());
    view->recognizeAll();
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].text, QString("The document is already being recognized."));
    // Waiting for a status gives the upload time to arrive, and a mistaken second one as well,
    // before the requests are counted.
    QSignalSpy status(client->networkManager(), &NetworkManager::signalStatus);
    QVERIFY(status.wait(30000));
    client->cancel();
    QCOMPARE(server->requests.first().path, QString("/upload"));
    int uploads = 0;
    for (const RecognitionServer::Request &request : qAsConst(server->requests))
        uploads += request.path == QLatin1String("/upload");
    QCOMPARE(uploads, 1);
    QCOMPARE(view->pageCount(), 3);
}

void TestRecognizeAll::cancelledWalkSendsNothing()
{
    ScriptedPrompts prompts;
    int shown = 0;
    // The user cancels while the second page is being prepared.
    connect(view.get(), &Scene::signalLoadScene, this, [&] {
        if (++shown == 2)
            if (auto *progress = view->findChild<QProgressDialog *>())
                progress->cancel();
    });
    view->recognizeAll();
    // Without this check the test would also pass if the walk never got to the second page.
    QVERIFY(shown >= 2);
    QVERIFY(!view->findChild<ConvertPNGtoPDF *>());
    QVERIFY(prompts.messages.isEmpty());
    // Runs the event loop for a moment, so that a request sent late would still reach the server
    // and be seen.
    QTest::qWait(100);
    QVERIFY(server->requests.isEmpty());
    QCOMPARE(view->pageCount(), 3);
}

// The result belongs to the file that was open at the start. When it arrives after the switch, one
// message is shown and neither file on disk changes.
void TestRecognizeAll::anotherDocumentIsNotReplaced()
{
    ScriptedPrompts prompts;
    ScriptedFileDialogs fileDialogs;
    const QString other = dir.filePath("other.pdf");
    QFile::remove(other);
    QVERIFY(QFile::copy(dir.filePath("three.pdf"), other));
    ConvertPNGtoPDF *client = recognize();
    QVERIFY(client);
    QSignalSpy finished(client, &ConvertPNGtoPDF::signalFinished);
    // The user opens another file in the same tab while the server works.
    view->setNameFile(other);
    QVERIFY(view->openPdfFile(other));
    QVERIFY(finished.wait(30000));
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(readAll(other), original);
    QCOMPARE(readAll(file), original);
    QCOMPARE(view->pageCount(), 3);
}

void TestRecognizeAll::closingTheDocumentEndsTheExchange()
{
    server->statuses = QStringList{"loading"};
    ScriptedPrompts prompts;
    ConvertPNGtoPDF *client = recognize();
    QVERIFY(client);
    QSignalSpy status(client->networkManager(), &NetworkManager::signalStatus);
    QVERIFY(status.wait(30000));
    // Destroys the client along with the view in the middle of the exchange; afterwards the server
    // must hear nothing more.
    view.reset();
    QVERIFY(server->staysQuiet());
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(readAll(file), original);
}

QTEST_MAIN(TestRecognizeAll)
#include "tst_recognizeall.moc"
