#pragma once
// The HTTPS side of text recognition by a server: uploads page pictures, follows the server's
// queue until the PDF with the recognised text is ready and downloads it. One exchange runs at
// a time; it ends with signalUnload (the PDF) or signalError, and always with signalFinished.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>
#include <QStringList>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class NetworkManager : public QObject {
    Q_OBJECT
public:
    explicit NetworkManager(QObject *parent = nullptr);
    ~NetworkManager() override;

    void setPort(int port) { m_port = port; }
    void setHost(const QString &host) { m_host = host; }
    // Stores the PKCS#12 bundle and its pass phrase and imports it when both are given.
    // False when a bundle was named but could not be imported (signalError told why).
    bool setSsl(const QString &file, const QString &pass);
    bool setSslFile(const QString &file);
    bool setSslPass(const QString &pass);

    // The first request of an exchange; false (nothing sent) while another exchange runs.
    bool upload(const QStringList &files, const QString &jsonFile);
    void spool();
    void unload();

    bool isRunning() const { return m_stage != Stage::Idle; }
    // Ends the running exchange without a message.
    void cancel();

    // The wait between two questions about the queue, the longest the queue may take, and the
    // longest a request may stay silent.
    void setPollInterval(int ms) { m_pollInterval = ms; }
    void setTimeLimit(int ms) { m_timeLimit = ms; }
    void setTransferTimeout(int ms) { m_transferTimeout = ms; }

    QSslConfiguration sslConfiguration() const { return m_sslConfiguration; }

signals:
    void signalError(QString text);
    void signalUpload(QString sessionId);
    void signalStatus(QString status);
    void signalUnload(QByteArray pdf);
    void signalFinished(bool success);

private slots:
    void httpReadyRead();
    void sendingFinished();
    void slotSslErrors(QNetworkReply *reply, const QList<QSslError> &errors);
    void timeLimitReached();

private:
    enum class Stage { Idle, Uploading, Polling, Downloading };

    bool importPkcs12(const QString &file, const QString &pass);
    QString url(const QString &path) const;
    void post(const QString &path, QHttpMultiPart *body);
    void handleUpload(const QByteArray &reply);
    void handleSpool(const QByteArray &reply);
    void handleUnload(const QByteArray &reply);
    void abortReply();
    void fail(const QString &text);
    void finish(bool success);

    int m_port = 0;
    QString m_host;
    QString m_sslFile;
    QString m_sslPass;
    QByteArray m_response; // the running reply's bytes, read once it has ended
    QNetworkAccessManager *m_manager;
    QSslConfiguration m_sslConfiguration;
    QString m_sessionId;
    QString m_status;

    Stage m_stage = Stage::Idle;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_pollTimer;
    QTimer *m_limitTimer;
    int m_pollInterval = 1000;
    int m_timeLimit = 30 * 60 * 1000;
    int m_transferTimeout = 120 * 1000;
};
