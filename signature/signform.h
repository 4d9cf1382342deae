#pragma once
// The signing window: lists the personal certificates, previews one, and signs the chosen
// file with it into a detached signature beside the file.
#include "signature/cryptoprocsp.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class PreviewForm;

namespace Ui {
class SignForm;
}

class SignForm : public QWidget {
    Q_OBJECT
public:
    explicit SignForm(QWidget *parent = nullptr, const QString &toolDir = QStringLiteral("/opt/cprocsp/bin/amd64/"));
    ~SignForm() override;

    void setFileName(const QString &path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }
    // The record of the selected row; a default record (and a message) when none is selected.
    CertificateInfo selectedCertificate();
    // Bound of the wait for the signing tool.
    void setToolTimeout(int ms) { m_toolTimeoutMs = ms; }

private slots:
    void on_btnUpdate_clicked();
    void on_btnClean_clicked();
    void on_btnPreview_clicked();
    void on_btnSign_clicked();
    void on_btnCancel_clicked();

private:
    bool hasSelection() const;
    int selectedIndex() const;
    QString cryptcpPath() const;

    Ui::SignForm *ui;
    QSharedPointer<PreviewForm> m_preview;
    CryptoPRO_CSP m_csp;
    QList<CertificateInfo> m_certificates;
    QString m_fileName;
    int m_toolTimeoutMs = CryptoPRO_CSP::kToolTimeoutMs;
};
