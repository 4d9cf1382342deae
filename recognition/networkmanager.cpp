/*
 * Runs one exchange with the recognition server as a chain of POST requests: the pictures go up,
 * the queue is polled until the work is done, and the PDF comes down. m_stage names the step under
 * way, and sendingFinished() passes the collected answer to that step's handler, which starts the
 * next request or ends the exchange. Only the reply in m_reply counts; others are ignored.
 * Success, failure and cancelling all end in finish(). Host, port and certificate have to be set
 * before upload(), as each request is built from them.
 */
#include "recognition/networkmanager.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

// The text between the end of `open` and the next `close` after it, read as UTF-8 up to a NUL;
// false when either marker is missing.
bool between(const QByteArray &bytes, const QByteArray &open, const QByteArray &close, QString *text)
{
    // With the markers "status:" and "}", the bytes "status:done}" give "done". The output is
    // written only on success.
    const int start = bytes.indexOf(open);
    if (start < 0)
        return false;
    const int from = start + open.size();
    const int end = bytes.indexOf(close, from);
    if (end < 0)
        return false;
    QByteArray found = bytes.mid(from, end - from);
    const int nul = found.indexOf('\0');
    if (nul >= 0)
        found.truncate(nul);
    *text = QString::fromUtf8(found);
    return true;
}

// The session id goes into request paths, so only URL-safe characters are taken from the server.
bool isSafeSessionId(const QString &id)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._~-]+$"));
    return safe.match(id).hasMatch() && id != QLatin1String(".") && id != QLatin1String("..");
}

} // namespace

NetworkManager::NetworkManager(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)),
      m_sslConfiguration(QSslConfiguration::defaultConfiguration()), m_pollTimer(new QTimer(this)),
      m_limitTimer(new QTimer(this))
{
    auto *cache = new QNetworkDiskCache(this);
    cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    cache->clear();
    m_manager->setCache(cache);
    m_manager->clearAccessCache();
    m_manager->clearConnectionCache();
    connect(m_manager, &QNetworkAccessManager::sslErrors, this, &NetworkManager::slotSslErrors);

    // Single shot, so the next poll is timed from the answer to the last one and polls do not pile
    // up behind a slow server.
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &NetworkManager::spool);
    m_limitTimer->setSingleShot(true);
    connect(m_limitTimer, &QTimer::timeout, this, &NetworkManager::timeLimitReached);
}

NetworkManager::~NetworkManager()
{
    // abort() emits finished at once, so the reply is disconnected first; otherwise
    // sendingFinished() would run on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

// False comes only from importPkcs12(), which has already reported the reason through
// signalError().
bool NetworkManager::setSsl(const QString &file, const QString &pass)
{
    m_sslFile = file;
    m_sslPass = pass;
    if (m_sslFile.isEmpty() || m_sslPass.isEmpty())
        return true;
    if (!QSslSocket::supportsSsl()) {
        qDebug() << Q_FUNC_INFO;
        qDebug() << "Missing SSL installation.";
        return true;
    }
    return importPkcs12(m_sslFile, m_sslPass);
}

// Repeats the setup with the remembered password. File and password may thus be set in either
// order: the import waits until both are there.
bool NetworkManager::setSslFile(const QString &file)
{
    return setSsl(file, m_sslPass);
}

bool NetworkManager::setSslPass(const QString &pass)
{
    return setSsl(m_sslFile, pass);
}

bool NetworkManager::importPkcs12(const QString &file, const QString &pass)
{
    QFile bundle(file);
    if (!bundle.open(QIODevice::ReadOnly)) {
        qDebug() << "Error: pksc12 file is missing at " << file;
        emit signalError(tr("Error: pksc12 file is missing at ") + file);
        return false;
    }
    const QByteArray bytes = bundle.readAll();
    QBuffer buffer; // importPkcs12 reads from a device
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QSslKey key;
    QSslCertificate certificate;
    QList<QSslCertificate> caCertificates;
    if (!QSslCertificate::importPkcs12(&buffer, &key, &certificate, &caCertificates, pass.toUtf8())) {
        qDebug() << "Error importing Pkcs12 file";
        emit signalError(tr("Error importing Pkcs12 file"));
        return false;
    }
    qDebug() << "Pkcs12 file imported successfully xD !!!";
    // Reached only after the bundle has been read in full, so a failed import leaves the
    // configuration as it was.
    m_sslConfiguration.setLocalCertificate(certificate);
    m_sslConfiguration.setPrivateKey(key);
    // A bundle without its CA leaves the server to be checked against the system's CAs.
    m_sslConfiguration.setCaCertificates(caCertificates.isEmpty() ? QSslConfiguration::systemCaCertificates()
                                                                  : caCertificates);
    return true;
}

QString NetworkManager::url(const QString &path) const
{
    return QStringLiteral("https://%0:%1%2").arg(m_host).arg(m_port).arg(path);
}

// Makes the new reply the current one, so callers first make sure that no other is pending. A null
// body sends an empty POST, as polling and downloading do.
void NetworkManager::post(const QString &path, QHttpMultiPart *body)
{
    QNetworkRequest request{QUrl(url(path))};
    request.setSslConfiguration(m_sslConfiguration);
    request.setTransferTimeout(m_transferTimeout);
    m_response.clear();
    if (body) {
        m_reply = m_manager->post(request, body);
        // The body has to live as long as the request that reads from it; as a child of the reply
        // it is deleted with it.
        body->setParent(m_reply);
    } else {
        m_reply = m_manager->post(request, QByteArray());
    }
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkManager::httpReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkManager::sendingFinished);
}

bool NetworkManager::upload(const QStringList &files, const QString &jsonFile)
{
    if (isRunning())
        return false;
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    int number = 0;
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file%0\"; filename=\"%1\"")
                           .arg(++number)
                           .arg(QFileInfo(name).fileName()));
        const QByteArray bytes = file.readAll();
        qDebug() << bytes.size();
        // The part gets the bytes and not the file, because the file is closed at the end of this
        // round, before the request is sent.
        part.setBody(bytes);
        multiPart->append(part);
    }
    if (!jsonFile.isEmpty()) {
        QFile file(jsonFile);
        if (file.open(QIODevice::ReadOnly)) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"json\"; filename=\"%0\"").arg(QFileInfo(jsonFile).fileName()));
            part.setBody(file.readAll());
            multiPart->append(part);
        }
    }
    m_sessionId.clear();
    m_status.clear();
    // Set before the request goes out, since sendingFinished() picks the handler by the stage.
    m_stage = Stage::Uploading;
    // A new client certificate must not ride on a connection opened with the previous one.
    m_manager->clearConnectionCache();
    post(QStringLiteral("/upload"), multiPart);
    return true;
}

// Called directly after the upload and by the poll timer after that. The guard keeps a second
// request from starting while one is pending.
void NetworkManager::spool()
{
    if (m_reply || m_sessionId.isEmpty())
        return;
    m_stage = Stage::Polling;
    // Started by the first poll and left running by later ones, so the limit covers the whole wait
    // and not each poll.
    if (!m_limitTimer->isActive())
        m_limitTimer->start(m_timeLimit);
    post(QStringLiteral("/spool/%0.pdf.que").arg(m_sessionId), nullptr);
}

void NetworkManager::unload()
{
    if (m_reply || m_sessionId.isEmpty())
        return;
    m_stage = Stage::Downloading;
    // The limit is for recognition only; the download is bounded by the transfer timeout that
    // post() sets.
    m_limitTimer->stop();
    post(QStringLiteral("/unload/%0.pdf").arg(m_sessionId), nullptr);
}

void NetworkManager::httpReadyRead()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply)
        return;
    m_response += reply->readAll();
}

void NetworkManager::sendingFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // The reply is the sender of the signal being handled, so it may only be deleted later, from
    // the event loop.
    reply->deleteLater();
    if (reply != m_reply)
        return;
    // Cleared before a handler runs: spool() and unload() return without doing anything while a
    // reply is set.
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "Error:" << reply->errorString();
        fail(tr("Error: ") + reply->errorString() + tr(", check connection settings."));
        return;
    }
    // Adds whatever arrived after the last readyRead to the bytes collected so far.
    m_response += reply->readAll();
    const QByteArray bytes = m_response;
    m_response.clear();
    qDebug() << "Request was successful. Response";
    switch (m_stage) {
    case Stage::Uploading:
        handleUpload(bytes);
        break;
    case Stage::Polling:
        handleSpool(bytes);
        break;
    case Stage::Downloading:
        handleUnload(bytes);
        break;
    case Stage::Idle:
        break;
    }
}

// An answer with "queuefile:abc123.pdf.que" gives the session id abc123, under which the queue is
// polled at once and the PDF is fetched later.
void NetworkManager::handleUpload(const QByteArray &reply)
{
    QString id;
    if (!between(reply, "queuefile:", ".pdf.que", &id) || !isSafeSessionId(id)) {
        fail(tr("The recognition server sent a reply that cannot be read."));
        return;
    }
    m_sessionId = id;
    m_status.clear();
    qDebug() << "sessionID = " << m_sessionId;
    emit signalUpload(m_sessionId);
    spool();
}

void NetworkManager::handleSpool(const QByteArray &reply)
{
    QString status;
    if (!reply.contains("input:") || !between(reply, "status:", "}", &status)) {
        fail(tr("The recognition server sent a reply that cannot be read."));
        return;
    }
    // Whitespace goes first, so that a status written as " done " still equals "done" below.
    status.remove(QRegularExpression(QStringLiteral("\\s")));
    m_status = status;
    qDebug() << "status = " << m_status;
    emit signalStatus(m_status);
    if (m_status == QLatin1String("done")) {
        m_status.clear();
        unload();
    } else if (m_status == QLatin1String("loading") || m_status == QLatin1String("conversion")) {
        m_status.clear();
        // Both words mean the server is still at work, so the same question is asked again after
        // the interval. Any other status except "done" ends the exchange.
        m_pollTimer->start(m_pollInterval);
    } else {
        const QString text = QStringLiteral("Status: ") + m_status + tr(", images cannot be processed.");
        m_status.clear();
        fail(text);
    }
}

void NetworkManager::handleUnload(const QByteArray &reply)
{
    // A request can succeed and still carry something else, such as an error page, so the PDF
    // signature is checked.
    if (!reply.startsWith("%PDF-")) {
        fail(tr("The recognition server did not deliver a PDF file."));
        return;
    }
    // The exchange is over before the PDF is handed on, so its receiver may start the next one.
    finish(true);
    emit signalUnload(reply);
}

void NetworkManager::slotSslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    // Nothing is ignored: the reply ends with an error and the exchange with a message.
    Q_UNUSED(reply)
    for (const QSslError &error : errors)
        qDebug() << "SSL error:" << error.errorString();
}

void NetworkManager::timeLimitReached()
{
    // The stage may have moved on when the timer fires; only an exchange still polling is ended.
    if (m_stage != Stage::Polling)
        return;
    // Between two polls no reply is pending and this does nothing; fail() then stops the poll
    // timer through finish().
    abortReply();
    fail(tr("The recognition server did not finish the recognition in time."));
}

// Ends the exchange without signalError(): receivers only get signalFinished(false).
void NetworkManager::cancel()
{
    if (!isRunning())
        return;
    abortReply();
    m_response.clear();
    m_status.clear();
    finish(false);
}

void NetworkManager::abortReply()
{
    if (!m_reply)
        return;
    // The member is cleared and the signals cut before abort(), which emits finished at once:
    // sendingFinished() would otherwise report the abort as a network error.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetworkManager::fail(const QString &text)
{
    m_response.clear();
    m_status.clear();
    // A receiver may hold signalError() up, for instance with a message box. With the stage
    // already idle, a limit timer firing meanwhile finds nothing to end.
    m_stage = Stage::Idle;
    emit signalError(text);
    finish(false);
}

// The signal comes last, when the timers are stopped and the stage is idle. After a success it
// reaches receivers before signalUnload() brings the PDF.
void NetworkManager::finish(bool success)
{
    m_pollTimer->stop();
    m_limitTimer->stop();
    m_stage = Stage::Idle;
    emit signalFinished(success);
}
