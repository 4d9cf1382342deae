// The recognition-server client against a local HTTPS server: what goes up, how the queue is
// followed, what comes down, and how every failure ends.
#include "recognitionserver.h"
#include "support/scriptedprompts.h"

#include "core/settingshandler.h"
#include "recognition/convertpngtopdf.h"
#include "recognition/networkmanager.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using recognitiontest::RecognitionServer;

namespace {

// Starts with the PDF signature, unlike the HTML that the "not a PDF" row delivers and the client
// refuses.
const QByteArray resultPdf = "%PDF-1.4\n% recognised\n";

// Collects every debug, warning and log line while it lives.
QStringList *g_logged = nullptr;
// A message handler is a plain function pointer and cannot capture, so it reaches the lines
// through g_logged. Only one capture may live at a time, since a second would take over that
// pointer.
struct LogCapture {
    QStringList lines;
    QtMessageHandler previous;
    LogCapture()
    {
        // Set before the handler is installed, so that the handler never meets a null pointer. The
        // destructor goes the other way round for the same reason.
        g_logged = &lines;
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            *g_logged << text;
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        g_logged = nullptr;
    }
};

// Which side of the TLS handshake is spoilt, or, for Silent, that the server stops answering.
// Normal leaves the setup of startServer as it is.
enum class Setup { Normal, Silent, ClientCaOther, ServerCaOther, OtherHostName, BundleWithoutCa };

} // namespace

// Lets the enum travel through the test data columns.
Q_DECLARE_METATYPE(Setup)

class TestRecognitionClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exchangeDeliversThePdf_data();
    void exchangeDeliversThePdf();
    void failuresEndWithOneMessage_data();
    void failuresEndWithOneMessage();
    void certificateProblemsSendNothing_data();
    void certificateProblemsSendNothing();
    void unreadablePictureIsLeftOut();
    void failedDownloadLeavesNothingForTheNext();
    void oneExchangeAtATime();

private:
    QStringList pictures(int count);
    // Runs one exchange to its end; true when it ended with a PDF.
    bool runExchange(ConvertPNGtoPDF &client, const QStringList &files);

    QTemporaryDir dir;
    // Made once for all tests, because generating this many RSA keys takes time.
    recognitiontest::Certificates certs;
    std::unique_ptr<RecognitionServer> server;
};

// Without TLS support or the openssl command no test here can work, so a failure at this point
// stops the whole run.
void TestRecognitionClient::initTestCase()
{
    QVERIFY(QSslSocket::supportsSsl());
    QVERIFY(QDir().mkpath(dir.filePath("certs")));
    QVERIFY(certs.make(dir.filePath("certs")));
}

// A new server for every test and data row brings back the default behaviour and an empty request
// list. startServer also puts back the host, port, bundle and pass phrase that an earlier test may
// have changed.
void TestRecognitionClient::init()
{
    server = recognitiontest::startServer(certs, resultPdf);
    QVERIFY(server);
}

void TestRecognitionClient::cleanup()
{
    server.reset();
}

// Width and colour differ by index, so the bytes of two pictures can be told apart. Names count
// from 0, and a failed save gives an empty list, which convert refuses.
QStringList TestRecognitionClient::pictures(int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        QImage image(40 + i, 30, QImage::Format_RGB32);
        image.fill(QColor(10 * i, 100, 200));
        const QString name = dir.filePath(QString("filepage%1.png").arg(i));
        if (!image.save(name))
            return {};
        files << name;
    }
    return files;
}

// False covers three cases: convert refused to start, no end came within 30 seconds, or the
// exchange ended without a PDF. Tests that expect a failure also check the messages to tell them
// apart.
bool TestRecognitionClient::runExchange(ConvertPNGtoPDF &client, const QStringList &files)
{
    QSignalSpy finished(&client, &ConvertPNGtoPDF::signalFinished);
    if (!client.convert(files))
        return false;
    // Once the end has been signalled, the client must no longer count as running.
    if (!finished.wait(30000) || client.isRunning())
        return false;
    return finished.first().first().toBool();
}

// spools is the number of status requests expected, one for each entry of statuses.
void TestRecognitionClient::exchangeDeliversThePdf_data()
{
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("spools");
    QTest::newRow("loading, then done") << QStringList{"loading", "done"} << false << 2;
    // The client takes blanks out of a status before judging it, so "d one" ends the wait like
    // "done".
    QTest::newRow("blanks inside the status") << QStringList{"con version", "d one"} << false << 2;
    QTest::newRow("replies split in two") << QStringList{"conversion", "loading", "done"} << true << 3;
}

void TestRecognitionClient::exchangeDeliversThePdf()
{
    QFETCH(QStringList, statuses);
    QFETCH(bool, split);
    QFETCH(int, spools);
    server->statuses = statuses;
    server->splitReplies = split;
    ScriptedPrompts prompts;
    ConvertPNGtoPDF client;
    // Asks again after 10 ms, which keeps the polling tests short.
    client.networkManager()->setPollInterval(10);
    QSignalSpy unloaded(&client, &ConvertPNGtoPDF::signalUnload);
    QSignalSpy status(client.networkManager(), &NetworkManager::signalStatus);

    const QStringList files = pictures(3);
    // Read beforehand, because the pictures are deleted before the upload is compared with them.
    QList<QByteArray> contents;
    for (const QString &file : files) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        contents << f.readAll();
    }
    // The steps of runExchange are written out here, since the pictures have to be removed between
    // the start and the end of the exchange.
    QSignalSpy finished(&client, &ConvertPNGtoPDF::signalFinished);
    LogCapture log;
    QVERIFY(client.convert(files));
    // Everything was read before convert returned, and nothing was written beside the pictures.
    for (const QString &file : files)
        QVERIFY(QFile::remove(file));
    // Only files are listed, so the certs directory does not disturb the check.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(prompts.messages.isEmpty());
    // With no lines captured, the search for the pass phrase below would pass without proving
    // anything.
    QVERIFY(!log.lines.isEmpty());
    for (const QString &line : qAsConst(log.lines))
        QVERIFY2(!line.contains(certs.pass), "the pass phrase was logged");
    QCOMPARE(unloaded.size(), 1);
    QCOMPARE(unloaded.first().first().toByteArray(), resultPdf);
    QCOMPARE(status.size(), spools);
    // The status is passed on with its blanks removed: "con version" arrives as "conversion".
    QCOMPARE(status.first().first().toString(), QString(statuses.first()).remove(' '));

    QStringList paths;
    for (const RecognitionServer::Request &request : qAsConst(server->requests)) {
        paths << request.path;
        // Host, port, bundle and pass phrase all came from the settings store.
        QCOMPARE(request.host, QString("127.0.0.1:%1").arg(server->serverPort()));
        // The common name is known only if the client presented the certificate from its bundle.
        QCOMPARE(request.clientName, QString("client"));
    }
    // The upload answer "queuefile:abc.pdf.que" gives the id for all later paths. The spool
    // requests keep the .que ending and the unload request drops it.
    QStringList expected{"/upload"};
    for (int i = 0; i < spools; ++i)
        expected << "/spool/abc.pdf.que";
    expected << "/unload/abc.pdf";
    QCOMPARE(paths, expected);

    const QList<RecognitionServer::Part> parts = server->requests.first().parts;
    // Three pictures and the JSON description, which comes last.
    QCOMPARE(parts.size(), 4);
    for (int i = 0; i < 3; ++i) {
        // Part names count from 1 but the pictures from 0, so the first part is file1 with
        // filepage0.png.
        QCOMPARE(parts[i].disposition, QString("form-data; name=\"file%1\"; filename=\"filepage%2.png\"").arg(i + 1).arg(i));
        QCOMPARE(parts[i].body, contents[i]);
    }
    QCOMPARE(parts[3].disposition, QString("form-data; name=\"json\"; filename=\"file.json\""));
    const QJsonObject description = QJsonDocument::fromJson(parts[3].body).object();
    QCOMPARE(description, (QJsonObject{{"file1", 1}, {"file2", 2}, {"file3", 3}}));
}

// An empty replyAt keeps the usual answers, and an empty dropAt keeps the connection up. The
// message is the end of the expected text, not all of it.
void TestRecognitionClient::failuresEndWithOneMessage_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("replyAt");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("dropAt");
    QTest::addColumn<QString>("message");
    const QStringList ok{"done"};
    const QString unreadable = "The recognition server sent a reply that cannot be read.";
    const QString connection = "check connection settings.";
    QTest::newRow("garbage for the upload")
        << Setup::Normal << "/upload" << QByteArray("<h1>hello</h1>") << ok << "" << unreadable;
    // The id becomes part of later request paths, so one that contains "../" must be refused and
    // not used.
    QTest::newRow("session id that leaves the path")
        << Setup::Normal << "/upload" << QByteArray("queuefile:../x.pdf.que") << ok << "" << unreadable;
    QTest::newRow("garbage for the spool")
        << Setup::Normal << "/spool/" << QByteArray("status: busy") << ok << "" << unreadable;
    // Letter case counts in a status: "Done" is not "done" and ends the exchange as an unknown
    // status.
    QTest::newRow("capital Done") << Setup::Normal << "" << QByteArray() << QStringList{"Done"} << ""
                                  << "Status: Done, images cannot be processed.";
    QTest::newRow("markup in the status") << Setup::Normal << "" << QByteArray() << QStringList{"<b>busy</b>"} << ""
                                          << "Status: <b>busy</b>, images cannot be processed.";
    QTest::newRow("not a PDF") << Setup::Normal << "/unload/" << QByteArray("<html>oops</html>") << ok << ""
                               << "The recognition server did not deliver a PDF file.";
    // A single status repeats without end, so only the time limit stops the polling.
    QTest::newRow("loading for ever") << Setup::Normal << "" << QByteArray() << QStringList{"loading"} << ""
                                      << "The recognition server did not finish the recognition in time.";
    QTest::newRow("connection dropped") << Setup::Normal << "" << QByteArray() << ok << "/spool/" << connection;
    // For this setup the path in the dropAt column goes to silentAt.
    QTest::newRow("server silent") << Setup::Silent << "" << QByteArray() << ok << "/spool/" << connection;
    QTest::newRow("client certificate refused") << Setup::ClientCaOther << "" << QByteArray() << ok << "" << connection;
    QTest::newRow("server certificate of another CA")
        << Setup::ServerCaOther << "" << QByteArray() << ok << "" << connection;
    QTest::newRow("server certificate for another host")
        << Setup::OtherHostName << "" << QByteArray() << ok << "" << connection;
    // The server certificate is the usual one, so this fails because the client has no other
    // source of trust for the test CA than its bundle.
    QTest::newRow("bundle without its CA") << Setup::BundleWithoutCa << "" << QByteArray() << ok << "" << connection;
}

void TestRecognitionClient::failuresEndWithOneMessage()
{
    QFETCH(Setup, setup);
    QFETCH(QString, replyAt);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, statuses);
    QFETCH(QString, dropAt);
    QFETCH(QString, message);
    // An empty prefix would match every path and replace all the answers.
    if (!replyAt.isEmpty())
        server->replies.insert(replyAt, reply);
    server->statuses = statuses;
    (setup == Setup::Silent ? server->silentAt : server->dropAt) = dropAt;
    // The server reads these members when a connection arrives, so changing them after it began to
    // listen is early enough.
    if (setup == Setup::ClientCaOther)
        server->trustedClientCas = {certs.certificate("OtherCA")};
    if (setup == Setup::ServerCaOther || setup == Setup::OtherHostName) {
        const QString name = setup == Setup::ServerCaOther ? "otherserver" : "elsewhere";
        server->certificate = certs.certificate(name);
        server->key = certs.key(name);
    }
    if (setup == Setup::BundleWithoutCa)
        settings::SettingsHandler::instance()->setSslFile(certs.clientBundleNoCa);

    ScriptedPrompts prompts;
    ConvertPNGtoPDF client;
    client.networkManager()->setPollInterval(10);
    // Only the servers that never finish meet the time limits.
    client.networkManager()->setTimeLimit(statuses == QStringList{"loading"} ? 300 : 30000);
    // Shortens the wait for an answer that never comes; the overall limit stays at 30 seconds in
    // this setup.
    if (setup == Setup::Silent)
        client.networkManager()->setTransferTimeout(300);
    QSignalSpy unloaded(&client, &ConvertPNGtoPDF::signalUnload);
    QVERIFY(!runExchange(client, pictures(2)));
    QVERIFY(!client.isRunning());
    QVERIFY(unloaded.isEmpty());
    // Exactly one message, however many steps of the client notice the same failure.
    QCOMPARE(prompts.messages.size(), 1);
    const prompt::Message shown = prompts.messages.first();
    QCOMPARE(shown.kind, prompt::Kind::Critical);
    QCOMPARE(shown.title, QString("Error"));
    // Plain text keeps a status such as <b>busy</b> from being shown as markup.
    QCOMPARE(shown.format, Qt::PlainText);
    QVERIFY2(shown.text.endsWith(message), qPrintable(shown.text));
    // A failed exchange must also stop polling, so no further request may arrive.
    QVERIFY(server->staysQuiet());
}

// The %1 in a message stands for the full path of the bundle and is filled in by the test.
void TestRecognitionClient::certificateProblemsSendNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong pass phrase") << "client.p12" << "wrong" << "Error importing Pkcs12 file";
    QTest::newRow("missing file") << "absent.p12" << "secret-7f3" << "Error: pksc12 file is missing at %1";
    // This file exists and holds a certificate, but as PEM and not as PKCS#12.
    QTest::newRow("damaged file") << "client.pem" << "secret-7f3" << "Error importing Pkcs12 file";
}

// These problems are found before anything is sent, so convert itself returns false and there is
// no end signal to wait for.
void TestRecognitionClient::certificateProblemsSendNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, pass);
    QFETCH(QString, message);
    settings::SettingsHandler::instance()->setSslFile(certs.path(file));
    settings::SettingsHandler::instance()->setSslPass(pass);
    ScriptedPrompts prompts;
    ConvertPNGtoPDF client;
    LogCapture log;
    QVERIFY(!client.convert(pictures(1)));
    QVERIFY(!client.isRunning());
    for (const QString &line : qAsConst(log.lines))
        QVERIFY2(!line.contains(pass), "the pass phrase was logged");
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.first().text, message.contains("%1") ? message.arg(certs.path(file)) : message);
    // Gives a request that was sent after all the time to reach the server.
    QTest::qWait(100);
    QVERIFY(server->requests.isEmpty());
}

// A picture that cannot be read does not stop the exchange. The remaining one moves up and is sent
// as file1, while the description still has an entry for each path handed in.
void TestRecognitionClient::unreadablePictureIsLeftOut()
{
    ScriptedPrompts prompts;
    ConvertPNGtoPDF client;
    client.networkManager()->setPollInterval(10);
    QStringList files = pictures(2);
    files[0] = dir.filePath("missing.png");
    QVERIFY(runExchange(client, files));
    const QList<RecognitionServer::Part> parts = server->requests.first().parts;
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].disposition, QString("form-data; name=\"file1\"; filename=\"filepage1.png\""));
    QCOMPARE(QJsonDocument::fromJson(parts[1].body).object(), (QJsonObject{{"file1", 1}, {"file2", 2}}));
}

// Uses one client for two exchanges: bytes received before the break must not turn up in front of
// the second PDF.
void TestRecognitionClient::failedDownloadLeavesNothingForTheNext()
{
    ScriptedPrompts prompts;
    ConvertPNGtoPDF client;
    client.networkManager()->setPollInterval(10);
    QSignalSpy unloaded(&client, &ConvertPNGtoPDF::signalUnload);
    // Makes the answer 4022 bytes long, so 2011 of them go out before the connection is dropped.
    server->pdf = resultPdf + QByteArray(4000, 'x');
    server->dropAt = "/unload/";
    server->partialBeforeDrop = true;
    QVERIFY(!runExchange(client, pictures(1)));
    QCOMPARE(prompts.messages.size(), 1);

    server->dropAt.clear();
    server->pdf = resultPdf;
    server->statuses = QStringList{"done"};
    QVERIFY(runExchange(client, pictures(1)));
    // The spy has watched both exchanges, so a count of one also shows that the broken download
    // delivered nothing.
    QCOMPARE(unloaded.size(), 1);
    QCOMPARE(unloaded.first().first().toByteArray(), resultPdf);
}

void TestRecognitionClient::oneExchangeAtATime()
{
    ScriptedPrompts prompts;
    ConvertPNGtoPDF client;
    // An empty list is refused without a message, as the check on the prompts further down
    // confirms.
    QVERIFY(!client.convert({}));
    // Never finishes, which keeps the first exchange running while the second is tried.
    server->statuses = QStringList{"loading"};
    client.networkManager()->setPollInterval(10);
    QSignalSpy status(client.networkManager(), &NetworkManager::signalStatus);
    QSignalSpy finished(&client, &ConvertPNGtoPDF::signalFinished);
    QVERIFY(client.convert(pictures(1)));
    QVERIFY(!client.convert(pictures(1)));
    // A status still arrives after the refused call, so that call did not disturb the running
    // exchange.
    QVERIFY(status.wait(30000));
    // Cancelling takes effect before the call returns: the client is idle and has signalled its
    // end once, with no wait in between. It is not a failure, so no message appears.
    client.cancel();
    QVERIFY(!client.isRunning());
    QCOMPARE(finished.size(), 1);
    QVERIFY(prompts.messages.isEmpty());
    QVERIFY(server->staysQuiet());
    QCOMPARE(server->requests.first().path, QString("/upload"));
}

// Supplies main and the application object whose event loop drives both the client and the server.
QTEST_MAIN(TestRecognitionClient)
#include "tst_recognitionclient.moc"
