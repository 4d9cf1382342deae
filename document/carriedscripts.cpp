/*
 * Turns shell scripts from the program's resources into runnable temporary files and prepares the
 * runs of external tools. A script's text is read, an office suite path is put in when one is
 * given, and the path of the written copy goes back to the caller. The other functions keep no
 * state: they work out a time limit, put it into the run's options and reduce Ghostscript's output
 * to a few lines.
 */
#include "document/carriedscripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace carriedscripts {
namespace {

// Inside double quotes the shell still reads these four characters.
QString escapedForDoubleQuotes(QString text)
{
    // Backslashes go first: replaced later, the ones added before the other three characters would
    // be doubled and stop escaping them.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    text.replace(QLatin1Char('$'), QLatin1String("\\$"));
    text.replace(QLatin1Char('`'), QLatin1String("\\`"));
    return text;
}

// Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
QString singleQuotedWord(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

QString withAlternative(const QString &script, const QString &alternative)
{
    if (alternative.isEmpty())
        return script;
    // "/opt/office/soffice" splits into "/opt/office" and "soffice"; a bare name gets the
    // directory ".". A path ending in a slash, or a file directly under the root, leaves one part
    // empty and the script unchanged.
    const int slash = alternative.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QStringLiteral(".") : alternative.left(slash);
    const QString file = alternative.mid(slash + 1);
    if (dir.isEmpty() || file.isEmpty())
        return script;
    QString text = script;
    text.replace(QLatin1String("/usr/lib/libreoffice/program"), escapedForDoubleQuotes(dir));
    text.replace(QLatin1String("libreoffice --headless"), singleQuotedWord(alternative) + QLatin1String(" --headless"));
    return text;
}

QString prepare(const QString &name, const QString &alternative)
{
    QFile resource(QStringLiteral(":/scripts/scripts/") + name);
    if (!resource.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString text = withAlternative(QString::fromUtf8(resource.readAll()), alternative);

    // A new file of its own (QTemporaryFile never reuses an existing one), owner-only.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/orvane_XXXXXX.sh"));
    // The file must outlive this object, so the failure path below has to remove it by hand.
    copy.setAutoRemove(false);
    if (!copy.open())
        return QString();
    const QByteArray bytes = text.toUtf8();
    // write() may only fill a buffer; flush() brings out an error such as a full disk before the
    // path is handed over.
    const bool written = copy.write(bytes) == bytes.size() && copy.flush()
                         && copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner);
    copy.close();
    if (!written) {
        copy.remove();
        return QString();
    }
    return copy.fileName();
}

QString ghostscript()
{
    return QStandardPaths::findExecutable(QStringLiteral("gs"));
}

QString ghostscriptMessages(const QByteArray &output, int lines)
{
    QStringList kept;
    bool inDump = false;
    for (const QString &raw : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        // A dump is a line naming a stack followed by indented entries.
        if (raw.trimmed().endsWith(QLatin1String("stack:"))) {
            inDump = true;
            continue;
        }
        // Blank and indented lines still belong to the dump. The first line starting at the margin
        // ends it and is itself considered as a message.
        if (inDump && (raw.isEmpty() || raw.at(0).isSpace()))
            continue;
        inDump = false;
        if (raw.startsWith(QLatin1String("Current allocation mode")))
            continue;
        QString line = raw.trimmed();
        while (line.startsWith(QLatin1Char('*')))
            line.remove(0, 1);
        line = line.trimmed();
        // Ghostscript repeats its complaint for every page.
        if (!line.isEmpty() && !kept.contains(line))
            kept << line;
    }
    // With six lines kept and a limit of four this is mid(2), the last four; a shorter list comes
    // back whole.
    return kept.mid(qMax(0, kept.size() - lines)).join(QLatin1Char('\n'));
}

// 100 pages and 50,000,000 bytes give 60,000 + 1,000,000 + 200,000 ms, which is 21 minutes. The
// sum is made in 64 bits, and the cap brings it back into the range of an int.
int timeoutForPages(int pages, qint64 bytes)
{
    // One minute, ten seconds a page and four a megabyte, up to a day.
    const qint64 ms = 60000 + 10000 * qint64(qMax(0, pages)) + 4 * qMax<qint64>(0, bytes) / 1000;
    return int(qMin<qint64>(ms, 24LL * 3600 * 1000));
}

ProcessOptions toolRun(QWidget *parent, const QString &label, int timeoutMs, const QString &privateDir)
{
    ProcessOptions options;
    options.timeoutMs = timeoutMs;
    options.progressParent = parent;
    options.progressLabel = label;
    if (!privateDir.isEmpty())
        options.extraEnvironment << QStringLiteral("TMPDIR=") + privateDir;
    return options;
}

} // namespace carriedscripts
