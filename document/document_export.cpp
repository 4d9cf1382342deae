// The document's exports. Every tool writes into a private temporary directory; a user's file is
// replaced only once the whole result is there and checked.
#include "document/exports.h"

#include "core/atomicfile.h"
#include "core/filenames.h"
#include "core/instancefiles.h"
#include "core/settingshandler.h"
#include "document/carriedscripts.h"
#include "document/document.h"
#include "document/exporttools.h"
#include "pdfreader/xpdfparser.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace exports {
namespace {

// The file the writer paints into. The writer neither reports a failed write nor stops, and it
// closes the file at the end, which forgets an earlier failure; so the first failure is kept
// here, with the system's reason (a write cut short is finished or failed at once).
class PaintedFile : public QFile {
public:
    using QFile::QFile;
    QString failure() const { return m_failure; }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        qint64 done = 0;
        while (done < len) {
            const qint64 written = QFile::writeData(data + done, len - done);
            if (written <= 0) {
                if (m_failure.isEmpty())
                    m_failure = errorString();
                return done > 0 ? done : -1;
            }
            done += written;
        }
        return done;
    }

private:
    QString m_failure;
};

Outcome outcome(Outcome::Result result, Outcome::Step step = Outcome::Step::Running, const QString &file = QString(),
                const QString &reason = QString())
{
    Outcome made;
    made.result = result;
    made.step = step;
    made.file = file;
    made.reason = reason;
    return made;
}

Outcome unwritable(const QString &file, const QString &reason)
{
    return outcome(Outcome::Unwritable, Outcome::Step::Running, file, reason);
}

// A finished run: cancelled, or failed with the runner's reason.
Outcome ranBadly(const ProcessResult &result, Outcome::Step step = Outcome::Step::Running)
{
    return outcome(result.cancelled ? Outcome::Cancelled : Outcome::Failed, step, QString(),
                   result.ok() ? QString() : result.errorString);
}

// The size of the file a tool reads, for its time limit.
qint64 bytesOf(const QString &path)
{
    return QFileInfo(path).size();
}

void logExit(const ProcessResult &result)
{
    qDebug() << "Конвертация завершена с кодом:" << result.exitCode;
}

ProcessOptions toolRun(const Hooks &hooks, Tool tool, int timeoutMs, const QString &privateDir = QString())
{
    return hooks.toolRun ? hooks.toolRun(tool, timeoutMs, privateDir)
                         : carriedscripts::toolRun(nullptr, QString(), timeoutMs, privateDir);
}

// The output intent Ghostscript needs for PDF/A: the installed sRGB profile, whose path comes in
// as the string parameter OrvaneIccProfile so that no path is spliced into PostScript text.
const char *const kPdfADefinition =
    "[/_objdef {orvane_icc} /type /stream /OBJ pdfmark\n"
    "[{orvane_icc} << /N 3 >> /PUT pdfmark\n"
    "[{orvane_icc} OrvaneIccProfile (r) file /PUT pdfmark\n"
    "[/_objdef {orvane_intent} /type /dict /OBJ pdfmark\n"
    "[{orvane_intent} << /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {orvane_icc}\n"
    "  /OutputConditionIdentifier (sRGB) >> /PUT pdfmark\n"
    "[{Catalog} << /OutputIntents [ {orvane_intent} ] >> /PUT pdfmark\n";

// Converts a painted PDF to PDF/A-3b; done only when the result says it is one.
Outcome convertToPdfA3b(const Hooks &hooks, const QString &gs, const QString &source, const QString &target,
                        int pages)
{
    const Outcome failed = outcome(Outcome::Failed, Outcome::Step::Converting);
    const QString icc = exporttools::srgbProfile();
    if (icc.isEmpty())
        return failed;
    const QString definition = QFileInfo(target).absolutePath() + QStringLiteral("/pdfa_def.ps");
    if (!writeFileAtomically(definition, kPdfADefinition))
        return failed;
    const ProcessOptions options =
        toolRun(hooks, Tool::PdfA, carriedscripts::timeoutForPages(pages, bytesOf(source)));
    const ProcessResult result = runProcess(
        gs,
        {QStringLiteral("-dPDFA=3"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
         QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-sColorConversionStrategy=RGB"),
         QStringLiteral("-dPDFACompatibilityPolicy=1"), QStringLiteral("--permit-file-read=") + icc,
         QStringLiteral("-sOrvaneIccProfile=") + icc,
         QStringLiteral("-sOutputFile=") + exporttools::ghostscriptOutputName(target), definition, source},
        options);
    logExit(result);
    if (result.ok() && exporttools::isPdfA3b(target))
        return outcome(Outcome::Done, Outcome::Step::Converting);
    return ranBadly(result, Outcome::Step::Converting);
}

// True when the protected file opens with its passwords and, when it has a user password,
// does not open without one.
bool opensOnlyWithPasswords(const QString &path, const QString &owner, const QString &user)
{
    if (!XpdfParser(path, owner, QString()).isOk())
        return false;
    if (user.isEmpty())
        return true;
    const XpdfParser open(path, QString(), QString());
    return !open.isOk() && open.opening() == ReaderOpening::NeedsPassword && XpdfParser(path, QString(), user).isOk();
}

// Protects a file of the document's with its passwords, as a step of a larger export.
Outcome protectWithDocument(const Document &document, const QString &path, const Hooks &hooks)
{
    Outcome protection =
        protect(path, document.ownerPassword(), document.userPassword(), document.pages().count(), hooks);
    protection.step = Outcome::Step::Protecting;
    return protection;
}

// The file name of page `number` of a picture export: the file name's last `suffix` becomes
// "_001" + suffix; the directories are left alone.
QString pageFileName(const QString &target, const QString &suffix, int number)
{
    const int slash = target.lastIndexOf(QLatin1Char('/'));
    const int at = target.lastIndexOf(suffix, -1, Qt::CaseInsensitive);
    const QString numbered = QStringLiteral("_%1").arg(number, 3, 10, QLatin1Char('0')) + suffix;
    if (at <= slash)
        return target + numbered;
    return target.left(at) + numbered + target.mid(at + suffix.size());
}

// The PDF the tools read: the document's own file when it is a saved, unmodified, unprotected
// PDF, else the document painted into `dir`. Ghostscript and the office suite cannot read a
// protected file: such a document is painted without protection.
Outcome sourcePdf(Document &document, const QTemporaryDir &dir, const Hooks &hooks, QString *source)
{
    const QString fileName = document.fileName();
    if (!fileName.isEmpty() && !document.isModified() && !document.isProtected()
        && filenames::hasSuffix(fileName, QStringLiteral("pdf")) && exporttools::isPdf(fileName)) {
        *source = fileName;
        return outcome(Outcome::Done);
    }
    if (!dir.isValid())
        return outcome(Outcome::Refused);
    const QString painted =
        dir.path() + QLatin1Char('/') + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".pdf");
    const Outcome written = writePdf(document, painted, false, false, hooks);
    if (written.ok())
        *source = painted;
    return written;
}

// What an outside tool reads: the document as a PDF in a private directory and, for the tools
// run through it, Ghostscript.
struct ToolInput {
    QTemporaryDir dir;
    QString source;
    QString ghostscript;
};

// Done when the PDF is there, and Ghostscript when it is wanted.
Outcome writeToolInput(Document &document, ToolInput &input, const Hooks &hooks, bool withGhostscript)
{
    const Outcome written = sourcePdf(document, input.dir, hooks, &input.source);
    if (!written.ok())
        return written;
    if (!input.dir.isValid())
        return outcome(Outcome::Refused);
    if (withGhostscript) {
        input.ghostscript = carriedscripts::ghostscript();
        if (input.ghostscript.isEmpty())
            return outcome(Outcome::NoGhostscript);
    }
    return written;
}

} // namespace

Outcome writePdf(Document &document, const QString &path, bool pdfA, bool protect, const Hooks &hooks)
{
    const int pages = document.pages().count();
    if (pages == 0)
        return outcome(Outcome::NoPages, Outcome::Step::Painting, path);
    const QString gs = pdfA ? carriedscripts::ghostscript() : QString();
    if (pdfA && gs.isEmpty())
        return outcome(Outcome::NoGhostscript, Outcome::Step::Converting);
    QTemporaryDir work;
    if (!work.isValid())
        return unwritable(path, work.errorString());
    QString result = work.filePath(QStringLiteral("painted.pdf"));
    // The writer does not report a failed write: it paints into a file of ours, whose first
    // failure (a full disk) is then seen with the system's reason.
    PaintedFile painted(result);
    if (!painted.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return unwritable(path, painted.errorString());
    {
        QPdfWriter writer(&painted);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(70);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        bool done = false;
        QPair<int, QString> undrawn(-1, QString());
        // The PDF's pages keep their own size (a Letter page saved as A4 would come back
        // shrunk); pictures, scans and blank pages are fitted to A4.
        const auto walk = [&](const PageSet::Progress &progress) {
            done = document.paint(&writer, true, progress, &undrawn);
        };
        if (hooks.painting)
            hooks.painting(walk);
        else
            walk({});
        if (undrawn.first >= 0) {
            Outcome failed = outcome(Outcome::Undrawn, Outcome::Step::Painting, path, undrawn.second);
            failed.page = undrawn.first;
            return failed;
        }
        if (!done)
            return outcome(Outcome::Stopped, Outcome::Step::Painting, path); // the target stays as it was
    }
    if (!painted.failure().isEmpty())
        return unwritable(path, painted.failure());
    if (!painted.flush() || painted.error() != QFileDevice::NoError)
        return unwritable(path, painted.errorString());
    painted.close();
    if (!exporttools::isPdf(result))
        return outcome(Outcome::Unpainted, Outcome::Step::Painting, path);
    instancefiles::reached("pdf-painted");
    if (pdfA) {
        const QString converted = work.filePath(QStringLiteral("pdfa.pdf"));
        const Outcome conversion = convertToPdfA3b(hooks, gs, result, converted, pages);
        if (!conversion.ok())
            return conversion;
        result = converted;
    }
    // Protected before it replaces the target, so no unprotected copy ever stands there.
    if (protect) {
        const Outcome protection = protectWithDocument(document, result, hooks);
        if (!protection.ok())
            return protection;
    }
    QString error;
    if (!copyFileAtomically(result, path, &error))
        return unwritable(path, error);
    return outcome(Outcome::Done, Outcome::Step::Running, path);
}

Outcome exportPictures(Document &document, const QString &target, Picture kind, const Hooks &hooks)
{
    static const struct {
        const char *suffix;
        const char *device;
        bool perPage;
    } kinds[] = {{".png", "png16m", true}, {".jpg", "jpeg", true}, {".tiff", "tiff24nc", false}};
    const auto &picture = kinds[int(kind)];
    const QString suffix = QLatin1String(picture.suffix);
    const bool perPage = picture.perPage;
    if (!target.contains(suffix, Qt::CaseInsensitive))
        return outcome(Outcome::Refused);
    ToolInput input;
    const Outcome prepared = writeToolInput(document, input, hooks, true);
    if (!prepared.ok())
        return prepared;
    const QTemporaryDir &dir = input.dir;
    // The temporary directory's own name may hold a "%" (it follows TMPDIR).
    const QString output = exporttools::ghostscriptOutputName(dir.path()) + QLatin1Char('/')
                           + (perPage ? QStringLiteral("page_%03d") + suffix : QStringLiteral("all") + suffix);
    const int pages = document.pages().count();
    ProcessOptions options =
        toolRun(hooks, Tool::Pictures, carriedscripts::timeoutForPages(pages, bytesOf(input.source)));
    if (perPage) {
        // Each finished page is a file of its own: the dialog counts them.
        options.progressMaximum = pages;
        options.progressValue = [&dir, &suffix] {
            return QDir(dir.path()).entryList({QStringLiteral("page_*") + suffix}, QDir::Files).size();
        };
    }
    const ProcessResult result = runProcess(
        input.ghostscript,
        {QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
         QStringLiteral("-sDEVICE=") + QLatin1String(picture.device), QStringLiteral("-r300"), QStringLiteral("-sOutputFile=") + output, input.source},
        options);
    logExit(result);
    // A cancel leaves every target as it was: the pictures so far stay in the private directory.
    if (result.cancelled)
        return ranBadly(result);

    QStringList written;
    if (perPage) {
        for (int number = 1;; ++number) {
            const QString page = dir.filePath(QStringLiteral("page_%1").arg(number, 3, 10, QLatin1Char('0')) + suffix);
            if (!QFile::exists(page))
                break;
            written << page;
        }
    } else if (QFile::exists(dir.filePath(QStringLiteral("all") + suffix))) {
        written << dir.filePath(QStringLiteral("all") + suffix);
    }
    if (!result.ok() || written.isEmpty())
        return ranBadly(result);
    QString error;
    for (int i = 0; i < written.size(); ++i) {
        const QString name = perPage ? pageFileName(target, suffix, i + 1) : target;
        if (!copyFileAtomically(written.at(i), name, &error))
            return unwritable(name, error);
    }
    return outcome(Outcome::Done, Outcome::Step::Running, target);
}

Outcome exportOffice(Document &document, const QString &target, Office kind, const Hooks &hooks)
{
    static const char *const suffixes[] = {".docx", ".odt", ".rtf"};
    static const char *const scripts[] = {"convert_orvane_doc.sh", "convert_orvane_odt.sh", "convert_orvane_rtf.sh"};
    const QString suffix = QLatin1String(suffixes[int(kind)]);
    if (!target.contains(suffix, Qt::CaseInsensitive))
        return outcome(Outcome::Refused);
    ToolInput input;
    const Outcome prepared = writeToolInput(document, input, hooks, false);
    if (!prepared.ok())
        return prepared;
    const QTemporaryDir &dir = input.dir;
    if (exporttools::officeSuite().isEmpty())
        return outcome(Outcome::NoOfficeSuite);
    const QString suite = settings::SettingsHandler::instance()->parameter(QStringLiteral("LibreOffice"));
    const QString script = carriedscripts::prepare(QLatin1String(scripts[int(kind)]), suite);
    if (script.isEmpty() || !QFile::exists(script))
        return outcome(Outcome::NoScript);
    // LibreOffice writes into a directory of its own; the user's file is replaced only by a
    // result of the right kind.
    const QString outDir = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    const QString converted = outDir + QStringLiteral("/result") + suffix;
    const ProcessOptions options = toolRun(
        hooks, Tool::Office,
        carriedscripts::timeoutForPages(document.pages().count(), bytesOf(input.source)) + 60000, dir.path());
    const ProcessResult result = runProcess(script, {input.source, converted}, options);
    QFile::remove(script);
    logExit(result);
    if (!result.ok() || !exporttools::isOfficeKind(converted, suffix))
        return ranBadly(result);
    QString error;
    if (!copyFileAtomically(converted, target, &error))
        return unwritable(target, error);
    return outcome(Outcome::Done, Outcome::Step::Running, target);
}

Outcome compress(Document &document, int colorResolution, int grayResolution, int monoResolution, int quality,
                 const Hooks &hooks)
{
    const QString fileName = document.fileName();
    if (fileName.isEmpty())
        return outcome(Outcome::NotSaved);
    ToolInput input;
    const Outcome prepared = writeToolInput(document, input, hooks, true);
    if (!prepared.ok())
        return prepared;
    const QString &source = input.source;
    const QString output = exporttools::compressedName(fileName);
    // A link named like the output may lead to the document itself.
    const QString resolved = QFileInfo(output).canonicalFilePath();
    if (!resolved.isEmpty()
        && (resolved == QFileInfo(fileName).canonicalFilePath() || resolved == QFileInfo(source).canonicalFilePath()))
        return outcome(Outcome::ReplacesDocument, Outcome::Step::Running, output);
    static const char *const presets[] = {"/prepress", "/printer", "/ebook", "/screen"};
    const QString preset = QLatin1String(quality >= 0 && quality <= 3 ? presets[quality] : "/ebook");
    const QString written = input.dir.filePath(QStringLiteral("compressed.pdf"));
    const ProcessOptions options = toolRun(
        hooks, Tool::Compression, carriedscripts::timeoutForPages(document.pages().count(), bytesOf(source)));
    const ProcessResult result = runProcess(
        input.ghostscript,
        {QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-dCompatibilityLevel=1.4"),
         QStringLiteral("-dPDFSETTINGS=") + preset,
         QStringLiteral("-dColorImageResolution=") + QString::number(colorResolution),
         QStringLiteral("-dGrayImageResolution=") + QString::number(grayResolution),
         QStringLiteral("-dMonoImageResolution=") + QString::number(monoResolution), QStringLiteral("-dNOPAUSE"),
         QStringLiteral("-dBATCH"), QStringLiteral("-sOutputFile=") + exporttools::ghostscriptOutputName(written),
         source},
        options);
    logExit(result);
    if (!result.ok() || !exporttools::isPdf(written))
        return ranBadly(result);
    // The copy of a protected document is protected with the same passwords.
    if (document.isProtected()) {
        const Outcome protection = protectWithDocument(document, written, hooks);
        if (!protection.ok())
            return protection;
    }
    // A copy that is not smaller is no compression: nothing is written, an older copy stays.
    const qint64 before = bytesOf(source);
    const qint64 after = bytesOf(written);
    if (after >= before) {
        Outcome larger = outcome(Outcome::NotSmaller, Outcome::Step::Running, output);
        larger.before = before;
        larger.after = after;
        return larger;
    }
    QString error;
    if (!copyFileAtomically(written, output, &error))
        return unwritable(output, error);
    return outcome(Outcome::Done, Outcome::Step::Running, output);
}

Outcome split(Document &document, const QString &pagesText, bool group, const Hooks &hooks)
{
    const QString fileName = document.fileName();
    if (fileName.isEmpty())
        return outcome(Outcome::NotSaved);
    // The parts go beside the document's own file: a modified document is not split (its
    // parts would be written inside a temporary directory and lost).
    if (document.isModified() || !exporttools::isPdf(fileName))
        return outcome(Outcome::Unsaved);
    if (carriedscripts::ghostscript().isEmpty())
        return outcome(Outcome::NoGhostscript);
    // The script works in a private directory on a copy named like the document, so the parts
    // get the document's name; they reach the user's folder only once all of them are there.
    QTemporaryDir work;
    const QFileInfo info(fileName);
    QString base = info.fileName();
    if (base.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && base.size() > 4)
        base.chop(4);
    const QString source = work.filePath(base + QStringLiteral(".pdf"));
    if (!work.isValid())
        return outcome(Outcome::Refused);
    // Ghostscript cannot read a protected file: it gets an unprotected painting of it.
    if (document.isProtected()) {
        const Outcome painted = writePdf(document, source, false, false, hooks);
        if (!painted.ok())
            return painted;
    } else if (!QFile::link(info.absoluteFilePath(), source)) {
        return outcome(Outcome::Refused);
    }
    const QString script = carriedscripts::prepare(group ? QStringLiteral("break_orvane_pdf_group.sh")
                                                         : QStringLiteral("break_orvane_pdf.sh"));
    if (script.isEmpty() || !QFile::exists(script))
        return outcome(Outcome::NoScript);
    const ProcessOptions options =
        toolRun(hooks, Tool::Splitting,
                carriedscripts::timeoutForPages(document.pages().count(), bytesOf(fileName)), work.path());
    const ProcessResult result = runProcess(script, {source, pagesText}, options);
    QFile::remove(script);
    logExit(result);
    const QDir parts(work.filePath(base));
    const QStringList names = parts.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    if (!result.ok() || names.isEmpty())
        return ranBadly(result);
    // The parts of a protected document are protected with the same passwords.
    for (int i = 0; document.isProtected() && i < names.size(); ++i) {
        const Outcome protection = protectWithDocument(document, parts.filePath(names.at(i)), hooks);
        if (!protection.ok())
            return protection;
    }
    // The parts are put together in a hidden folder of this instance's beside the document,
    // which then takes its name at once: the user never sees a folder with some of the parts,
    // and one a kill leaves half made goes at the next start.
    QString outDir = info.absolutePath() + QLatin1Char('/') + base;
    instancefiles::Temporary assembly(info.absolutePath());
    if (::mkdir(QFile::encodeName(assembly.path()).constData(), 0777) != 0)
        return unwritable(outDir, QString::fromLocal8Bit(std::strerror(errno)));
    QString error;
    for (const QString &name : names) {
        if (!copyFileAtomically(parts.filePath(name), assembly.path() + QLatin1Char('/') + name, &error))
            return unwritable(outDir + QLatin1Char('/') + name, error);
    }
    instancefiles::reached("split-assembled");
    // A folder named after the document, or the first free one with a number after it.
    for (int number = 1;; ++number) {
        const ExclusiveCreate moved = renameExclusively(assembly.path(), outDir, &error);
        if (moved == ExclusiveCreate::Created)
            break;
        if (moved == ExclusiveCreate::Failed)
            return unwritable(outDir, error);
        outDir = info.absolutePath() + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(number);
    }
    assembly.release();
    return outcome(Outcome::Done, Outcome::Step::Running, outDir);
}

Outcome protect(const QString &path, QString owner, QString user, int pages, const Hooks &hooks)
{
    if (carriedscripts::ghostscript().isEmpty())
        return outcome(Outcome::NoGhostscript, Outcome::Step::Protecting);
    // Ghostscript refuses a user password without an owner password.
    if (owner.isEmpty())
        owner = user;
    if (owner.endsWith(QLatin1Char('\\')) || user.endsWith(QLatin1Char('\\')))
        return outcome(Outcome::BadPassword, Outcome::Step::Protecting);
    const QString script = carriedscripts::prepare(QStringLiteral("password_orvane_pdf.sh"));
    if (script.isEmpty() || !QFile::exists(script))
        return outcome(Outcome::NoScript, Outcome::Step::Protecting);
    // The script rewrites a private copy; the file itself is replaced only once that copy is
    // protected and opens only with the passwords, so a failed or wrong rewrite leaves it as it was.
    QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("protect.pdf"));
    Outcome protection = outcome(Outcome::Failed, Outcome::Step::Protecting, path);
    bool ok = work.isValid() && copyFileAtomically(path, copy, &protection.reason);
    if (ok) {
        // The passwords travel on standard input, never in the arguments of a process; the
        // script's argument file holding them stays inside `work`, which goes on every way out.
        ProcessOptions options =
            toolRun(hooks, Tool::Protection, carriedscripts::timeoutForPages(pages, bytesOf(path)), work.path());
        options.standardInput = owner.toUtf8() + '\0' + user.toUtf8() + '\0';
        const ProcessResult result = runProcess(script, {copy}, options);
        options.standardInput.fill('\0');
        if (result.cancelled)
            protection.result = Outcome::Cancelled;
        if (!result.ok())
            protection.reason = result.errorString;
        ok = result.ok() && QFile::exists(copy) && opensOnlyWithPasswords(copy, owner, user)
             && copyFileAtomically(copy, path, &protection.reason);
    }
    QFile::remove(script);
    if (ok)
        protection.result = Outcome::Done;
    return protection;
}

} // namespace exports
