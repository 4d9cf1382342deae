#pragma once
// Sends page pictures to the recognition server and hands back the PDF it makes of them.
// The server's address and the client certificate come from the settings store.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class NetworkManager;

class ConvertPNGtoPDF : public QObject {
    Q_OBJECT
public:
    explicit ConvertPNGtoPDF(QObject *parent = nullptr);
    ~ConvertPNGtoPDF() override;

    // Starts an exchange with the pictures (read before this returns, so the caller may delete
    // them). False when nothing was sent: an empty list, a certificate that cannot be used, or
    // an exchange that still runs.
    bool convert(const QStringList &pngFiles);
    bool isRunning() const;
    void cancel();
    NetworkManager *networkManager() const { return m_networkManager.get(); }

signals:
    void signalUnload(QByteArray pdf);
    void signalFinished(bool success);

private slots:
    void networkManagerError(QString text);
    void networkManagerUpload(QString sessionId);
    void networkManagerStatus(QString status);

private:
    int m_port = 0;
    QString m_host;
    QString m_sslFile;
    QString m_sslPass;
    std::unique_ptr<NetworkManager> m_networkManager;
};
