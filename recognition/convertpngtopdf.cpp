#include "recognition/convertpngtopdf.h"

#include "core/prompt.h"
#include "core/settingshandler.h"
#include "recognition/networkmanager.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

ConvertPNGtoPDF::ConvertPNGtoPDF(QObject *parent) : QObject(parent), m_networkManager(new NetworkManager)
{
    connect(m_networkManager.get(), &NetworkManager::signalError, this, &ConvertPNGtoPDF::networkManagerError);
    connect(m_networkManager.get(), &NetworkManager::signalUpload, this, &ConvertPNGtoPDF::networkManagerUpload);
    connect(m_networkManager.get(), &NetworkManager::signalStatus, this, &ConvertPNGtoPDF::networkManagerStatus);
    connect(m_networkManager.get(), &NetworkManager::signalUnload, this, &ConvertPNGtoPDF::signalUnload);
    connect(m_networkManager.get(), &NetworkManager::signalFinished, this, &ConvertPNGtoPDF::signalFinished);
    settings::SettingsHandler *store = settings::SettingsHandler::instance();
    m_port = store->port();
    m_host = store->host();
    m_sslFile = store->sslFile();
    m_sslPass = store->sslPass();
}

ConvertPNGtoPDF::~ConvertPNGtoPDF() = default;

bool ConvertPNGtoPDF::convert(const QStringList &pngFiles)
{
    if (pngFiles.isEmpty() || m_networkManager->isRunning())
        return false;
    QJsonObject description;
    for (int i = 1; i <= pngFiles.size(); ++i)
        description.insert(QStringLiteral("file%1").arg(i), i);
    // The description goes up with the pictures and is read into memory with them; it is kept
    // in a private directory, never beside the user's files, and removed on return.
    QTemporaryDir workDir;
    QString jsonFile;
    if (workDir.isValid()) {
        jsonFile = QDir(workDir.path()).filePath(QStringLiteral("file.json"));
        QFile file(jsonFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(description).toJson(QJsonDocument::Indented));
    }
    m_networkManager->setPort(m_port);
    m_networkManager->setHost(m_host);
    // Pages never go up under another identity than the one configured.
    if (!m_networkManager->setSsl(m_sslFile, m_sslPass))
        return false;
    return m_networkManager->upload(pngFiles, jsonFile);
}

bool ConvertPNGtoPDF::isRunning() const
{
    return m_networkManager->isRunning();
}

void ConvertPNGtoPDF::cancel()
{
    m_networkManager->cancel();
}

void ConvertPNGtoPDF::networkManagerError(QString text)
{
    // The text may carry the server's words: shown as they are, never as markup.
    prompt::criticalPlainText(nullptr, tr("Error"), text);
}

void ConvertPNGtoPDF::networkManagerUpload(QString sessionId)
{
    Q_UNUSED(sessionId)
}

void ConvertPNGtoPDF::networkManagerStatus(QString status)
{
    Q_UNUSED(status)
}
