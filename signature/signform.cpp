/*
 * Signs a chosen file by running an external command-line tool with the thumbprint of a
 * certificate picked from a list. A refresh replaces m_certificates and rebuilds the rows, and
 * each row carries an index into that list, so new records call for new rows. Preview and signing
 * both turn the selected row into a record through that index. Success is judged by the tool's
 * outcome together with a change in the signature file, whose state is therefore taken before and
 * after the run.
 */
#include "signature/signform.h"

#include "core/prompt.h"
#include "signature/previewform.h"
#include "signature/windowplacement.h"
#include "ui_signform.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

// What the signature file looked like, so that only a file this run made or changed counts.
struct FileState {
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    QByteArray digest;

    static FileState of(const QString &path)
    {
        FileState s;
        const QFileInfo info(path);
        // A missing path, or one that is not a regular file, keeps the defaults, so two such
        // states compare equal.
        if (!info.isFile())
            return s;
        s.exists = true;
        s.size = info.size();
        s.modified = info.lastModified();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // If the file cannot be read the digest stays empty, and size and time alone tell two
        // states apart.
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            s.digest = hash.result();
        return s;
    }
    // The time reveals a rewrite with identical bytes; the digest reveals new content of the same
    // size and time.
    bool operator==(const FileState &o) const
    {
        return exists == o.exists && size == o.size && modified == o.modified && digest == o.digest;
    }
};

const int kIndexRole = Qt::UserRole;

} // namespace

SignForm::SignForm(QWidget *parent, const QString &toolDir) : QWidget(parent), ui(new Ui::SignForm)
{
    ui->setupUi(this);
    qDebug() << "SignForm::SignForm(QWidget*)";
    setWindowModality(Qt::ApplicationModal);
    // The path has to be set before the refresh below, which already runs the certificate tool.
    m_csp.setPath(toolDir);
    placeSignatureWindow(this);
    on_btnUpdate_clicked();
}

SignForm::~SignForm()
{
    qDebug() << "virtual SignForm::~SignForm()";
    delete ui;
}

QString SignForm::cryptcpPath() const
{
    return m_csp.path + QStringLiteral("cryptcp");
}

void SignForm::on_btnUpdate_clicked()
{
    qDebug() << "Обновление списка сертификатов";
    m_certificates = CryptoPRO_CSP::listCertificates(m_csp.s_certmgr);
    ui->listWidget->clear();
    for (int i = 0; i < m_certificates.size(); ++i) {
        const CertificateInfo &c = m_certificates.at(i);
        // Skipped records leave gaps: with records 0, 1 and 2 and no name in 1, the rows hold 0
        // and 2.
        if (c.name.isEmpty())
            continue;
        auto *row = new QListWidgetItem(c.name, ui->listWidget);
        // Rows keep their record's index: names need not be unique.
        row->setData(kIndexRole, i);
        qDebug() << "name =" << c.name << "subname =" << c.subname << "nameOrSubjectState =";
    }
}

void SignForm::on_btnClean_clicked()
{
    // The records stay in m_certificates until the next refresh, but no row leads to them any
    // more.
    ui->listWidget->clear();
}

bool SignForm::hasSelection() const
{
    return !ui->listWidget->selectedItems().isEmpty();
}

int SignForm::selectedIndex() const
{
    const QList<QListWidgetItem *> rows = ui->listWidget->selectedItems();
    if (rows.isEmpty())
        return -1;
    bool ok = false;
    const int i = rows.first()->data(kIndexRole).toInt(&ok);
    return ok && i >= 0 && i < m_certificates.size() ? i : -1;
}

CertificateInfo SignForm::selectedCertificate()
{
    if (!hasSelection()) {
        prompt::information(this, tr("Внимание"), tr("Сертификат не выбран."));
        return CertificateInfo();
    }
    const int i = selectedIndex();
    // An index that does not resolve gives a default record without a message, unlike a missing
    // selection.
    return i < 0 ? CertificateInfo() : m_certificates.at(i);
}

void SignForm::on_btnPreview_clicked()
{
    // Resetting the pointer deletes the preview of an earlier click, even when no row turns out to
    // be selected.
    m_preview.reset(new PreviewForm());
    if (!hasSelection()) {
        prompt::information(this, tr("Внимание"), tr("Сертификат не выбран."));
        return;
    }
    m_preview->setText(selectedCertificate().lines);
    m_preview->show();
}

void SignForm::on_btnSign_clicked()
{
    const QString tool = cryptcpPath();
    if (!QFileInfo::exists(tool))
        prompt::warning(this, tr("Внимание"), tr("Не установленны инструменты КриптоПро"));
    if (!hasSelection()) {
        prompt::information(this, tr("Внимание"), tr("Сертификат не выбран."));
        return;
    }
    const CertificateInfo record = selectedCertificate();
    const QString signature = m_fileName + QStringLiteral(".p7s");
    const QStringList args = {QStringLiteral("-sign"), QStringLiteral("-thumbprint"), record.thumbprint.toLower(),
                              QStringLiteral("-detach"), QStringLiteral("-der"), m_fileName, signature,
                              QStringLiteral("-nochain"), QStringLiteral("-norev")};
    qDebug() << tool << args.join(QLatin1Char(' '));
    // The missing tool was already reported above; the window closes for it only once a row is
    // known to be selected.
    if (!QFileInfo::exists(tool)) {
        close();
        return;
    }
    // The tool would pick a certificate of its own (or none) without a thumbprint.
    if (record.thumbprint.isEmpty()) {
        prompt::warning(this, tr("Внимание"), tr("У выбранного сертификата нет отпечатка SHA1, подписать им нельзя."));
        return;
    }

    // A signature left by an earlier run would otherwise pass for the result of this one.
    const FileState before = FileState::of(signature);
    const ToolOutput run = CryptoPRO_CSP::runTool(tool, args, m_toolTimeoutMs);
    // An incomplete run leaves the window open for another try, while a complete one closes it
    // whether or not it succeeded.
    if (!run.complete()) {
        prompt::warning(this, tr("Информация."), tr("Подписанное сообщение не создано."));
        return;
    }
    const FileState after = FileState::of(signature);
    if (run.process.ok() && after.exists && !(after == before))
        prompt::information(this, tr("Информация."), tr("Подписанное сообщение успешно создано."));
    else
        prompt::warning(this, tr("Информация."), tr("Подписанное сообщение не создано."));
    close();
}

void SignForm::on_btnCancel_clicked()
{
    close();
}
