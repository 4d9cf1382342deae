#pragma once
// The provider's command-line tools: where they live, how one of them is run and read,
// and the certificates of the user's personal store as the certificate tool prints them.
#include "core/processrunner.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One certificate of the personal store.
struct CertificateInfo {
    QString name;      // subject CN: the row text of the signing window
    QString email;     // subject E
    QString serial;    // hexadecimal digits after "0x", as printed
    QString subname;   // SN, then " " and G when both are there
    QString surname;   // subject SN
    QString givenName; // subject G
    QDate validFrom;
    QDate validTo;
    QStringList lines; // the block's non-empty lines, exactly as printed
    QString thumbprint;
};

// What one tool run gave: the process outcome and its standard output, decoded once.
struct ToolOutput {
    ProcessResult process;
    QString text;
    // Started, printed its end marker and ended within the bound.
    bool complete() const;
};

class CryptoPRO_CSP : public QObject {
    Q_OBJECT
public:
    static constexpr int kToolTimeoutMs = 30000;

    explicit CryptoPRO_CSP(QObject *parent = nullptr);
    ~CryptoPRO_CSP() override;

    void setPath(const QString &dir);

    // Runs the tool with its standard input closed and waits at most timeoutMs for its end;
    // a tool still running then is killed. Debug lines tell why a run is not complete.
    static ToolOutput runTool(const QString &program, const QStringList &args, int timeoutMs = kToolTimeoutMs);
    // The tool's standard output, or "" unless the run is complete.
    static QString runProcess(const QString &program, const QStringList &args, int timeoutMs = kToolTimeoutMs);
    static QList<CertificateInfo> listCertificates(const QString &certmgr, int timeoutMs = kToolTimeoutMs);
    // The records of one certificate-tool printout.
    static QList<CertificateInfo> parseCertificates(const QString &output);

    QString path;      // the tools' directory, ending in a separator once setPath has run
    QString s_certmgr; // the certificate tool
};
