/*
 * Runs a console certificate tool, checks that its printout reached the end, and turns the text
 * into certificate records. listCertificates gets the text through runProcess and runTool, then
 * parseCertificates cuts it into blocks and hands each line to readLine. Subject, serial and date
 * labels are recognised in English and Russian. A run that failed and a run that found nothing
 * both give an empty list, so callers that must tell them apart need the ToolOutput of runTool.
 */
#include "signature/cryptoprocsp.h"

#include <QDebug>

#include <algorithm>

namespace {

const QString kDefaultDir = QStringLiteral("/opt/cprocsp/bin/amd64/");
// Only the opening of the closing line, so it matches whatever code follows it.
const QString kEndMarker = QStringLiteral("[ErrorCode:");

// The tool pads its labels with blanks to 20 characters before the colon.
QString label(const QString &word, const QString &after = QStringLiteral(": "))
{
    // "Serial" gets 14 blanks and then the ending. The result must match the printout character
    // for character, or removeLabels leaves the label in the value.
    return word.leftJustified(20, QLatin1Char(' ')) + after;
}

QString removeLabels(QString line, const QStringList &labels)
{
    for (const QString &l : labels)
        line.remove(l);
    return line;
}

bool containsAll(const QString &block, const QStringList &words)
{
    for (const QString &w : words)
        if (!block.contains(w))
            return false;
    return true;
}

// "dd/MM/yyyy" followed by a time after two blanks or one; the date stays as it was when
// the value has no second part or the date has not three parts.
void readDate(const QString &value, QDate *date)
{
    // "31/12/2024  10:00:00" splits at the two blanks; with one blank this gives a single part and
    // the next split takes over. Only the date part is used, and numbers that form no real date
    // store an invalid QDate.
    QStringList parts = value.split(QStringLiteral("  "), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return;
    const QStringList dmy = parts.first().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (dmy.size() != 3)
        return;
    *date = QDate(dmy.at(2).toInt(), dmy.at(1).toInt(), dmy.at(0).toInt());
}

void readSubject(const QString &value, CertificateInfo *info)
{
    for (const QString &part : value.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        // "CN=A B, E=x" yields the name "A B" and the email "x". A part with an empty value or a
        // second "=" followed by text does not give two pieces and is skipped; a repeated key
        // keeps its last value.
        const QStringList kv = part.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (kv.size() != 2)
            continue;
        const QString &key = kv.at(0);
        if (key == QLatin1String("CN"))
            info->name = kv.at(1);
        else if (key == QLatin1String("E"))
            info->email = kv.at(1);
        else if (key == QLatin1String("G"))
            info->givenName = kv.at(1);
        else if (key == QLatin1String("SN"))
            info->surname = kv.at(1);
    }
}

// The line rules in their order; the first that matches a line is the only one applied,
// so a subject that happens to hold "Serial" cannot overwrite the serial number.
void readLine(const QString &line, CertificateInfo *info)
{
    static const QString subject = QStringLiteral("Subject"), subjectRu = QStringLiteral("Субъект");
    static const QString serial = QStringLiteral("Serial"), serialRu = QStringLiteral("Серийный номер");
    static const QString thumb = QStringLiteral("SHA1 отпечаток");
    static const QString from = QStringLiteral("Not valid before"), fromRu = QStringLiteral("Выдан");
    static const QString to = QStringLiteral("Not valid after"), toRu = QStringLiteral("Истекает");
    static const QString hex = QStringLiteral(": 0x");

    if (line.contains(subject) || line.contains(subjectRu)) {
        readSubject(removeLabels(line, {label(subject), label(subjectRu)}), info);
    } else if (line.contains(serial) || line.contains(serialRu)) {
        // The label is removed together with "0x", so ": 0x01AB" after the padded word leaves
        // "01AB".
        info->serial = removeLabels(line, {label(serial, hex), label(serialRu, hex)});
    } else if (line.contains(thumb)) {
        // Takes what follows the last colon, so the padding of this label does not matter.
        info->thumbprint = line.section(QLatin1Char(':'), -1).simplified();
    } else if (line.contains(from) || line.contains(fromRu)) {
        readDate(removeLabels(line, {label(from), label(fromRu)}), &info->validFrom);
    } else if (line.contains(to) || line.contains(toRu)) {
        readDate(removeLabels(line, {label(to), label(toRu)}), &info->validTo);
    }
}

} // namespace

bool ToolOutput::complete() const
{
    // All three are needed: text cut short by a timeout or an early exit could lose certificates
    // unnoticed. The error code itself is not examined.
    return process.started && !process.timedOut && text.contains(kEndMarker);
}

CryptoPRO_CSP::CryptoPRO_CSP(QObject *parent)
    : QObject(parent), path(kDefaultDir), s_certmgr(QStringLiteral("certmgr"))
{
}

CryptoPRO_CSP::~CryptoPRO_CSP() = default;

void CryptoPRO_CSP::setPath(const QString &dir)
{
    // An empty directory returns to the default one. The separator is added only when absent, so
    // "/opt/x" and "/opt/x/" both give "/opt/x/certmgr".
    path = dir.isEmpty() ? kDefaultDir : dir;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    s_certmgr = path + QStringLiteral("certmgr");
    qDebug() << "s_certmgr runfile =" << s_certmgr;
}

ToolOutput CryptoPRO_CSP::runTool(const QString &program, const QStringList &args, int timeoutMs)
{
    qDebug() << "runfile =" << program;
    ProcessOptions options;
    options.timeoutMs = timeoutMs;
    ToolOutput out;
    // The leading :: is needed because the member runProcess hides the free function of the same
    // name.
    out.process = ::runProcess(program, args, options);
    // Decoded once over the whole printout, so a character split between reads stays whole.
    out.text = QString::fromUtf8(out.process.standardOutput);
    if (!out.process.started)
        qDebug() << "The process didn't start" << out.process.errorString;
    else if (out.process.timedOut && out.text.contains(kEndMarker))
        qDebug() << "The process didn't finished" << out.process.errorString;
    else if (!out.complete())
        qDebug() << "Поток не открыл доступ на чтение!";
    return out;
}

QString CryptoPRO_CSP::runProcess(const QString &program, const QStringList &args, int timeoutMs)
{
    const ToolOutput out = runTool(program, args, timeoutMs);
    // Partial output is dropped whole, so parseCertificates never sees half a list from here.
    return out.complete() ? out.text : QString();
}

QList<CertificateInfo> CryptoPRO_CSP::listCertificates(const QString &certmgr, int timeoutMs)
{
    const QString output =
        runProcess(certmgr, {QStringLiteral("-list"), QStringLiteral("-store"), QStringLiteral("uMy")}, timeoutMs);
    if (output.isEmpty())
        return {};
    return parseCertificates(output);
}

QList<CertificateInfo> CryptoPRO_CSP::parseCertificates(const QString &output)
{
    static const QStringList english = {QStringLiteral("Subject"), QStringLiteral("Serial"),
                                        QStringLiteral("Not valid before"), QStringLiteral("Not valid after")};
    static const QStringList russian = {QStringLiteral("Субъект"), QStringLiteral("Серийный номер"),
                                        QStringLiteral("Выдан"), QStringLiteral("Истекает")};
    QList<CertificateInfo> list;
    for (const QString &block : output.split(QStringLiteral("----"), Qt::SkipEmptyParts)) {
        // A block needs all four words in one language; a mix does not count. This passes over the
        // tool's banner and closing text.
        if (!containsAll(block, english) && !containsAll(block, russian))
            continue;
        CertificateInfo info;
        info.lines = block.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // readLine writes to info during this loop, so it must leave info.lines alone; qAsConst
        // keeps the loop from detaching the list.
        for (const QString &line : qAsConst(info.lines)) {
            qDebug() << "Обрабатываем строку:" << line;
            readLine(line, &info);
        }
        if (!info.surname.isEmpty())
            info.subname = info.surname;
        // A given name is added only after a surname: "S" and "G" give "S G", while "G" alone adds
        // nothing.
        if (!info.givenName.isEmpty() && !info.subname.isEmpty())
            info.subname += QLatin1Char(' ') + info.givenName;
        // Certificates without both a name and an email are left out of the list.
        if (info.name.isEmpty() || info.email.isEmpty())
            continue;
        // The serial alone decides what is a duplicate, and the first block with it wins.
        const bool known = std::any_of(list.cbegin(), list.cend(),
                                       [&](const CertificateInfo &c) { return c.serial == info.serial; });
        if (!known)
            list.append(info);
    }
    return list;
}
