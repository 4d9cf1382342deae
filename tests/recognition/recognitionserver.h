/*
 * Issues throwaway certificates with the openssl command and runs a TLS server inside the test
 * process that plays a scripted side of the recognition exchange. The certificates have to be made
 * first, because the server takes its own certificate, its key and the CA it trusts from the files
 * they leave. Bytes gather per connection until a request is complete; it is then recorded and
 * answered according to the public members, which tests may change between requests. Everything
 * runs on the test's own event loop, so nothing is answered while a test blocks without spinning
 * it.
 */
#pragma once
// A recognition server for the tests, on 127.0.0.1 only: HTTPS with certificates made by
// openssl at test time, the upload / spool / unload protocol, and misbehaviour on demand.
#include "core/processrunner.h"
#include "core/settingshandler.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace recognitiontest {

// A CA with a server and a client certificate (and a server certificate for another host
// name), and a second, unrelated CA with its own pair.
struct Certificates {
    // Set by make. File names are resolved against it, and openssl runs in it.
    QString dir;
    // The letter outside ASCII makes opening a bundle depend on how the pass phrase is encoded.
    QString pass = QStringLiteral("pass phrase \u00e9");
    QString clientBundle;     // client key, certificate and the CA, as PKCS#12
    QString clientBundleNoCa; // the same without the CA
    QString otherClientBundle;

    QString path(const QString &name) const { return QDir(dir).filePath(name); }

    // Relative names in the arguments work because openssl runs in dir. A failure prints openssl's
    // own error output, and the false result stops the chain in make.
    bool run(const QStringList &arguments) const
    {
        ProcessOptions options;
        options.workingDirectory = dir;
        // makeBundle refers to this variable as env:P12PASS, which keeps the pass phrase out of
        // the arguments that the warning prints.
        options.extraEnvironment << QStringLiteral("P12PASS=") + pass;
        const ProcessResult result = runProcess(QStringLiteral("openssl"), arguments, options);
        if (!result.ok())
            qWarning("openssl %s: %s", qPrintable(arguments.join(' ')), result.standardError.constData());
        return result.ok();
    }

    // The CA signs itself, and -nodes leaves the key unencrypted so that openssl never stops to
    // ask for a pass phrase.
    bool makeCa(const QString &name)
    {
        return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".pem",
                    "-days", "2", "-subj", "/CN=" + name});
    }

    // Takes two steps: a key with a signing request, then a certificate signed by the CA. The
    // extensions come from a file because the signing step does not take them from the request.
    bool makeLeaf(const QString &ca, const QString &name, const QString &extensions)
    {
        QFile ext(path(name + ".ext"));
        if (!ext.open(QIODevice::WriteOnly) || ext.write(extensions.toUtf8()) < 0)
            return false;
        // Closing flushes the extensions to disk before openssl, a separate process, reads them.
        ext.close();
        return run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
                    "-subj", "/CN=" + name})
               && run({"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                       "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext"});
    }

    // An empty ca leaves the CA certificate out, which is how clientBundleNoCa is made.
    bool makeBundle(const QString &name, const QString &ca, const QString &out)
    {
        QStringList arguments{"pkcs12", "-export", "-inkey", name + ".key", "-in", name + ".pem", "-out", out,
                              "-passout", "env:P12PASS"};
        if (!ca.isEmpty())
            arguments << "-certfile" << ca + ".pem";
        return run(arguments);
    }

    // The order is needed: a CA must exist before it signs, and a leaf before it is bundled. The
    // first failure skips the rest.
    bool make(const QString &directory)
    {
        dir = directory;
        const QString server = "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n";
        const QString client = "extendedKeyUsage=clientAuth\nbasicConstraints=CA:FALSE\n";
        clientBundle = path("client.p12");
        clientBundleNoCa = path("client-noca.p12");
        otherClientBundle = path("otherclient.p12");
        return makeCa("TestCA") && makeCa("OtherCA") && makeLeaf("TestCA", "server", server)
               && makeLeaf("OtherCA", "otherserver", server)
               && makeLeaf("TestCA", "elsewhere", "subjectAltName=DNS:elsewhere.example\nbasicConstraints=CA:FALSE\n")
               && makeLeaf("TestCA", "client", client)
               && makeLeaf("OtherCA", "otherclient", client) && makeBundle("client", "TestCA", clientBundle)
               && makeBundle("client", QString(), clientBundleNoCa)
               && makeBundle("otherclient", "OtherCA", otherClientBundle);
    }

    // Takes the name without its suffix and gives a null certificate when the file is missing or
    // holds none.
    QSslCertificate certificate(const QString &name) const
    {
        const QList<QSslCertificate> list = QSslCertificate::fromPath(path(name + ".pem"));
        return list.isEmpty() ? QSslCertificate() : list.first();
    }

    QSslKey key(const QString &name) const
    {
        QFile file(path(name + ".key"));
        return file.open(QIODevice::ReadOnly) ? QSslKey(&file, QSsl::Rsa) : QSslKey();
    }
};

class RecognitionServer : public QTcpServer {
public:
    // The disposition is the header's value without its name; the body is the exact bytes, without
    // the line break that belongs to the next delimiter.
    struct Part {
        QString disposition;
        QByteArray body;
    };
    struct Request {
        QString path;
        QString host;       // the Host header: the address the client was told to use
        QString clientName; // common name of the client certificate, empty without one
        QList<Part> parts;
    };

    // What the server does; tests change these between exchanges.
    QString sessionId = QStringLiteral("abc");
    // The value is only the body; serve still puts the HTTP header before it. Keys are tried in
    // sorted order and the first match wins, so "/spool/" beats "/spool/abc".
    QMap<QString, QByteArray> replies;            // path prefix -> raw answer, replacing the usual one
    // With these two, the first spool request takes "loading" off the list and each later one gets
    // "done".
    QStringList statuses{"loading", "done"};      // one per spool request; the last one repeats
    QByteArray pdf;                               // the unload answer
    QString dropAt;                               // a path prefix where the connection is dropped
    QString silentAt;                             // a path prefix that is never answered
    bool partialBeforeDrop = false;               // the dropped answer starts before it stops
    bool splitReplies = false;                    // answers come in two pieces with a pause
    QList<QSslCertificate> trustedClientCas;      // empty: no client certificate asked for
    // Read for each new connection, as are the key and the trusted CAs, so they can be swapped
    // while the server is listening.
    QSslCertificate certificate;
    QSslKey key;

    // In order of completion, including requests that are then dropped or left unanswered. A
    // connection whose handshake fails adds nothing.
    QList<Request> requests;

    // Port 0 lets the system choose a free port, which serverPort() then reports.
    bool listenLocal() { return listen(QHostAddress(QHostAddress::LocalHost), 0); }

    // No new request arrives (one sent before an exchange ended may still come in first).
    bool staysQuiet()
    {
        // Requests already on their way get this time to arrive before counting starts.
        QTest::qWait(100);
        const int asked = requests.size();
        QTest::qWait(200);
        return requests.size() == asked;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        QSslConfiguration configuration = socket->sslConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        configuration.setCaCertificates(trustedClientCas);
        // VerifyPeer makes the handshake fail unless the client shows a certificate that leads to
        // one of the trusted CAs. VerifyNone does not ask for one.
        configuration.setPeerVerifyMode(trustedClientCas.isEmpty() ? QSslSocket::VerifyNone : QSslSocket::VerifyPeer);
        socket->setSslConfiguration(configuration);
        // One buffer per connection, kept alive by the lambda that captures it.
        auto buffer = std::make_shared<QByteArray>();
        // A request may arrive in several pieces, so serve sees everything gathered so far and
        // returns until it is complete.
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            serve(socket, *buffer);
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Comes last, because the handshake uses the configuration and handlers set above.
        socket->startServerEncryption();
    }

private:
    // Multiline mode lets ^ match at every header line, and trimmed takes off a carriage return
    // left at the end. A missing header gives an empty value.
    static QByteArray header(const QByteArray &head, const QByteArray &name)
    {
        const QRegularExpression re("^" + QRegularExpression::escape(QString::fromLatin1(name)) + ":\\s*(.*)$",
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = re.match(QString::fromLatin1(head));
        return match.hasMatch() ? match.captured(1).trimmed().toLatin1() : QByteArray();
    }

    static QList<Part> multipart(const QByteArray &contentType, const QByteArray &body)
    {
        QList<Part> parts;
        const int at = contentType.indexOf("boundary=");
        if (at < 0)
            return parts;
        // Skips the 9 characters of "boundary=". The value may be quoted, and the quotes are not
        // part of the delimiter.
        QByteArray boundary = contentType.mid(at + 9);
        if (boundary.startsWith('"'))
            boundary = boundary.mid(1, boundary.size() - 2);
        const QByteArray delimiter = "--" + boundary;
        int pos = body.indexOf(delimiter);
        while (pos >= 0) {
            const int start = pos + delimiter.size();
            // Two dashes right after a delimiter mark the end of the whole body.
            if (body.mid(start, 2) == "--")
                break;
            const int headEnd = body.indexOf("\r\n\r\n", start);
            // The search includes the line break before the delimiter, so that it does not end up
            // in the part's body.
            const int next = body.indexOf("\r\n" + delimiter, headEnd);
            if (headEnd < 0 || next < 0)
                break;
            const QByteArray head = body.mid(start + 2, headEnd - start - 2);
            parts << Part{QString::fromUtf8(header(head, "content-disposition")),
                          body.mid(headEnd + 4, next - headEnd - 4)};
            // Steps over that line break, so pos is again at the dashes of a delimiter.
            pos = next + 2;
        }
        return parts;
    }

    // Handles one request per connection: the buffer is emptied once the request is taken, and the
    // reply announces that the connection closes.
    void serve(QSslSocket *socket, QByteArray &buffer)
    {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = buffer.left(headEnd);
        // A request without this header counts as length 0 and is complete at the blank line.
        const int length = header(head, "content-length").toInt();
        if (buffer.size() < headEnd + 4 + length)
            return;
        const QByteArray body = buffer.mid(headEnd + 4, length);
        buffer.clear();
        Request request;
        // "GET /spool/abc.pdf.que HTTP/1.1" splits at the blanks into three, and the middle one is
        // the path.
        request.path = QString::fromLatin1(head.left(head.indexOf("\r\n")).split(' ').value(1));
        request.host = QString::fromLatin1(header(head, "host"));
        request.clientName = socket->peerCertificate().subjectInfo(QSslCertificate::CommonName).value(0);
        request.parts = multipart(header(head, "content-type"), body);
        requests << request;

        QByteArray answer;
        const QStringList prefixes = replies.keys();
        auto replaced = std::find_if(prefixes.begin(), prefixes.end(),
                                     [&request](const QString &prefix) { return request.path.startsWith(prefix); });
        if (replaced != prefixes.end()) {
            answer = replies.value(*replaced);
        } else if (request.path == QLatin1String("/upload")) {
            answer = "queuefile:" + sessionId.toUtf8() + ".pdf.que";
        } else if (request.path.startsWith(QLatin1String("/spool/"))) {
            // The last status is never taken off, so a list with just "loading" keeps the client
            // waiting for ever.
            const QString status = statuses.size() > 1 ? statuses.takeFirst() : statuses.value(0);
            answer = "{input: " + sessionId.toUtf8() + ".pdf.que, status: " + status.toUtf8() + "}";
        } else if (request.path.startsWith(QLatin1String("/unload/"))) {
            answer = pdf;
        }
        // The length is that of the whole answer even when only part of it is sent, which lets the
        // client notice a cut.
        QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                           + QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer;
        // The connection stays open without a byte sent, so it is up to the client to give up.
        if (!silentAt.isEmpty() && request.path.startsWith(silentAt))
            return;
        if (!dropAt.isEmpty() && request.path.startsWith(dropAt)) {
            // Holds back half of the answer, rounded down: of 5 bytes, 3 go out after the header.
            if (partialBeforeDrop)
                socket->write(reply.left(reply.size() - answer.size() / 2));
            socket->flush();
            // The pause lets bytes already written reach the client, since abort discards whatever
            // is still waiting. With the socket as context, the timer dies with it.
            QTimer::singleShot(100, socket, [socket] { socket->abort(); });
            return;
        }
        if (splitReplies) {
            const int half = reply.size() - answer.size() / 2;
            socket->write(reply.left(half));
            QTimer::singleShot(100, socket, [socket, rest = reply.mid(half)] {
                socket->write(rest);
                socket->disconnectFromHost();
            });
            return;
        }
        socket->write(reply);
        // Closes only after the written data has gone out.
        socket->disconnectFromHost();
    }
};

// A server with the test CA's server certificate that asks for a client certificate of the
// same CA, and the settings store pointed at it with the client's bundle.
inline std::unique_ptr<RecognitionServer> startServer(const Certificates &certs, const QByteArray &pdf)
{
    // Gives null when the server cannot listen, and the settings store is then left as it was.
    auto server = std::make_unique<RecognitionServer>();
    server->certificate = certs.certificate("server");
    server->key = certs.key("server");
    server->trustedClientCas = {certs.certificate("TestCA")};
    server->pdf = pdf;
    if (!server->listenLocal())
        return nullptr;
    settings::SettingsHandler *store = settings::SettingsHandler::instance();
    // Written after listening has begun, because the port is not known earlier.
    store->setHost("127.0.0.1");
    store->setPort(server->serverPort());
    store->setSslFile(certs.clientBundle);
    store->setSslPass(certs.pass);
    return server;
}

} // namespace recognitiontest
