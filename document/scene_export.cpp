// Exports to PDF, PDF/A-3b, pictures and office formats, compression and splitting of a saved
// PDF. Every tool writes into a private temporary directory; a user's file is replaced only
// once the whole result is there and checked, so a cancel or a failure leaves it as it was.
#include "document/scene.h"

#include "core/atomicfile.h"
#include "core/filenames.h"
#include "core/instancefiles.h"
#include "core/processrunner.h"
#include "core/prompt.h"
#include "core/settingshandler.h"
#include "document/carriedscripts.h"
#include "document/exporttools.h"

#include "ui_scene.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPdfWriter>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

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

const char *const kPdfA3b = "PDF/A-3b";

void reportWriteFailure(QWidget *parent, const QString &path, const QString &reason)
{
    prompt::warning(parent, Scene::tr("Warning"),
                    Scene::tr("Cannot write file %1:\n%2").arg(QDir::toNativeSeparators(path), reason));
}

void reportOutcome(QWidget *parent, bool ok, const QString &reason = QString())
{
    QString text =
        Scene::tr("The operation was completed %0").arg(ok ? Scene::tr("successfully") : Scene::tr("not successfully"));
    if (!ok && !reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    prompt::information(parent, Scene::tr("Information"), text);
}

// "Not successfully", with the tool's reason when it has one.
QString failedWith(const QString &reason)
{
    const QString failed = Scene::tr("The operation was completed not successfully");
    return reason.isEmpty() ? failed : failed + QLatin1Char('\n') + reason;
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

// Converts a painted PDF to PDF/A-3b; true only when the result says it is one. A cancel
// comes back in *cancelled, a failed run's reason in *reason.
bool convertToPdfA3b(QWidget *parent, const QString &gs, const QString &source, const QString &target, int pages,
                     bool *cancelled, QString *reason)
{
    const QString icc = exporttools::srgbProfile();
    if (icc.isEmpty())
        return false;
    const QString definition = QFileInfo(target).absolutePath() + QStringLiteral("/pdfa_def.ps");
    if (!writeFileAtomically(definition, kPdfADefinition))
        return false;
    const ProcessOptions options = carriedscripts::toolRun(parent, Scene::tr("Converting to PDF/A-3b..."),
                                                           carriedscripts::timeoutForPages(pages, bytesOf(source)));
    const ProcessResult result = runProcess(
        gs,
        {QStringLiteral("-dPDFA=3"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
         QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-sColorConversionStrategy=RGB"),
         QStringLiteral("-dPDFACompatibilityPolicy=1"), QStringLiteral("--permit-file-read=") + icc,
         QStringLiteral("-sOrvaneIccProfile=") + icc,
         QStringLiteral("-sOutputFile=") + exporttools::ghostscriptOutputName(target), definition, source},
        options);
    logExit(result);
    *cancelled = result.cancelled;
    *reason = result.errorString;
    return result.ok() && exporttools::isPdfA3b(target);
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

using SourcePdf = std::function<QString(const QTemporaryDir &)>;

// What an outside tool reads: the document as a PDF in a private directory and, for the tools
// run through it, Ghostscript.
struct ToolInput {
    QTemporaryDir dir;
    QString source;
    QString ghostscript;
};

// False when the PDF could not be written, or Ghostscript is wanted and missing.
bool writeToolInput(ToolInput &input, const SourcePdf &sourcePdf, bool withGhostscript)
{
    input.source = sourcePdf(input.dir);
    if (input.source.isEmpty() || !input.dir.isValid())
        return false;
    if (withGhostscript)
        input.ghostscript = carriedscripts::ghostscript();
    return !withGhostscript || !input.ghostscript.isEmpty();
}

bool exportPictures(Scene *scene, const QString &target, const QString &suffix, const QString &device, bool perPage,
                    const SourcePdf &sourcePdf)
{
    if (!target.contains(suffix, Qt::CaseInsensitive))
        return false;
    ToolInput input;
    if (!writeToolInput(input, sourcePdf, true))
        return false;
    const QTemporaryDir &dir = input.dir;
    const QString &source = input.source;
    const QString &gs = input.ghostscript;
    // The temporary directory's own name may hold a "%" (it follows TMPDIR).
    const QString output = exporttools::ghostscriptOutputName(dir.path()) + QLatin1Char('/')
                           + (perPage ? QStringLiteral("page_%03d") + suffix : QStringLiteral("all") + suffix);
    ProcessOptions options = carriedscripts::toolRun(scene, Scene::tr("Exporting pictures..."),
                                                     carriedscripts::timeoutForPages(scene->pageCount(), bytesOf(source)));
    if (perPage) {
        // Each finished page is a file of its own: the dialog counts them.
        options.progressMaximum = scene->pageCount();
        options.progressValue = [&dir, &suffix] {
            return QDir(dir.path()).entryList({QStringLiteral("page_*") + suffix}, QDir::Files).size();
        };
    }
    const ProcessResult result = runProcess(
        gs,
        {QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"), QStringLiteral("-sDEVICE=") + device,
         QStringLiteral("-r300"), QStringLiteral("-sOutputFile=") + output, source},
        options);
    logExit(result);
    // A cancel leaves every target as it was: the pictures so far stay in the private directory.
    if (result.cancelled) {
        carriedscripts::reportCancelled(scene);
        return false;
    }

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
    bool ok = result.ok() && !written.isEmpty();
    QString error;
    for (int i = 0; ok && i < written.size(); ++i) {
        const QString name = perPage ? pageFileName(target, suffix, i + 1) : target;
        if (!copyFileAtomically(written.at(i), name, &error)) {
            reportWriteFailure(scene, name, error);
            return false;
        }
    }
    reportOutcome(scene, ok, result.ok() ? QString() : result.errorString);
    return ok;
}

bool exportOffice(Scene *scene, const QString &target, const QString &suffix, const QString &scriptName,
                  const SourcePdf &sourcePdf)
{
    if (!target.contains(suffix, Qt::CaseInsensitive))
        return false;
    ToolInput input;
    if (!writeToolInput(input, sourcePdf, false))
        return false;
    const QTemporaryDir &dir = input.dir;
    const QString &source = input.source;
    if (exporttools::officeSuite().isEmpty()) {
        prompt::warning(nullptr, Scene::tr("Warning"),
                        Scene::tr("Libreoffice export utility not found.\nPlease refer to documentation to install "
                                  "the utility.")
                            + QStringLiteral("\n\n") + Scene::tr("For more information, please follow the link:")
                            + QStringLiteral("\nhttps://www.libreoffice.org/get-help/install-howto/linux/"
                                             "\nhttps://wiki.documentfoundation.org/Documentation/Install/Linux"));
        return false;
    }
    const QString script =
        scene->getScripts(scriptName, settings::SettingsHandler::instance()->parameter(QStringLiteral("LibreOffice")));
    if (script.isEmpty() || !QFile::exists(script)) {
        prompt::warning(scene, Scene::tr("Warning"), Scene::tr("convert_orvane export utility not found."));
        return false;
    }
    // LibreOffice writes into a directory of its own; the user's file is replaced only by a
    // result of the right kind.
    const QString outDir = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    const QString converted = outDir + QStringLiteral("/result") + suffix;
    const ProcessOptions options = carriedscripts::toolRun(
        scene, Scene::tr("Converting the document..."),
        carriedscripts::timeoutForPages(scene->pageCount(), bytesOf(source)) + 60000, dir.path());
    const ProcessResult result = runProcess(script, {source, converted}, options);
    QFile::remove(script);
    logExit(result);
    if (result.cancelled) {
        carriedscripts::reportCancelled(scene);
        return false;
    }
    bool ok = result.ok() && exporttools::isOfficeKind(converted, suffix);
    QString error;
    if (ok && !copyFileAtomically(converted, target, &error)) {
        reportWriteFailure(scene, target, error);
        return false;
    }
    if (ok)
        prompt::information(scene, Scene::tr("Information"), Scene::tr("The operation was completed successfully"));
    else
        prompt::warning(scene, Scene::tr("Warning"), failedWith(result.ok() ? QString() : result.errorString));
    return ok;
}

} // namespace

QString Scene::sourcePdf(const QTemporaryDir &dir)
{
    // Ghostscript and the office suite cannot read a protected file: such a document is
    // painted without protection into the private directory.
    const QString fileName = doc->fileName();
    if (!fileName.isEmpty() && !doc->isModified() && !doc->isProtected()
        && filenames::hasSuffix(fileName, QStringLiteral("pdf")) && exporttools::isPdf(fileName))
        return fileName;
    if (!dir.isValid())
        return QString();
    const QString painted =
        dir.path() + QLatin1Char('/') + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".pdf");
    return writePdf(painted, QStringLiteral("PDF"), false) ? painted : QString();
}

bool Scene::exportPdfFile(const QString &path, const QString &version)
{
    return writePdf(path, version, doc->isProtected());
}

bool Scene::writePdf(const QString &path, const QString &version, bool protect)
{
    const QSignalBlocker silent(ui->sbCurrPageNum);
    if (pageCount() == 0) {
        reportWriteFailure(this, path, tr("The document has no pages."));
        return false;
    }
    if (!getGraphicsScene())
        return false;
    const bool toPdfA = version == QLatin1String(kPdfA3b);
    const QString gs = toPdfA ? carriedscripts::ghostscript() : QString();
    if (toPdfA && gs.isEmpty()) {
        prompt::warning(this, QString(), tr("To perform this function, you need to install Ghostscript"));
        return false;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        reportWriteFailure(this, path, work.errorString());
        return false;
    }
    QString result = work.filePath(QStringLiteral("painted.pdf"));
    // The writer does not report a failed write: it paints into a file of ours, whose first
    // failure (a full disk) is then seen with the system's reason.
    PaintedFile painted(result);
    if (!painted.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reportWriteFailure(this, path, painted.errorString());
        return false;
    }
    {
        QPdfWriter writer(&painted);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(70);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The PDF's pages keep their own size (a Letter page saved as A4 would come back shrunk);
        // pictures, scans and blank pages are fitted to A4.
        if (!paintPages(&writer, true, tr("Export file..."), tr("Abort export"), true))
            return false; // cancelled, or nothing to paint: the target stays as it was
    }
    if (!painted.failure().isEmpty()) {
        reportWriteFailure(this, path, painted.failure());
        return false;
    }
    if (!painted.flush() || painted.error() != QFileDevice::NoError) {
        reportWriteFailure(this, path, painted.errorString());
        return false;
    }
    painted.close();
    if (!exporttools::isPdf(result)) {
        reportWriteFailure(this, path, tr("The document could not be painted."));
        return false;
    }
    instancefiles::reached("pdf-painted");
    if (toPdfA) {
        const QString converted = work.filePath(QStringLiteral("pdfa.pdf"));
        bool cancelled = false;
        QString reason;
        if (!convertToPdfA3b(this, gs, result, converted, pageCount(), &cancelled, &reason)) {
            if (cancelled) {
                carriedscripts::reportCancelled(this);
            } else {
                QString text = tr("The document could not be converted to PDF/A-3b.");
                if (!reason.isEmpty())
                    text += QLatin1Char('\n') + reason;
                prompt::warning(this, tr("Warning"), text);
            }
            return false;
        }
        result = converted;
    }
    // Protected before it replaces the target, so no unprotected copy ever stands there.
    if (protect) {
        const Protection protection = protectPdf(result, doc->ownerPassword(), doc->userPassword());
        if (!protection.ok) {
            if (protection.cancelled)
                carriedscripts::reportCancelled(this);
            else
                prompt::warning(this, tr("Warning"), protection.failure());
            return false;
        }
    }
    QString error;
    if (!copyFileAtomically(result, path, &error)) {
        reportWriteFailure(this, path, error);
        return false;
    }
    return true;
}

bool Scene::exportPng(const QString &path)
{
    return exportPictures(this, path, QStringLiteral(".png"), QStringLiteral("png16m"), true,
                          [this](const QTemporaryDir &dir) { return sourcePdf(dir); });
}

bool Scene::exportJpg(const QString &path)
{
    return exportPictures(this, path, QStringLiteral(".jpg"), QStringLiteral("jpeg"), true,
                          [this](const QTemporaryDir &dir) { return sourcePdf(dir); });
}

bool Scene::exportTiff(const QString &path)
{
    return exportPictures(this, path, QStringLiteral(".tiff"), QStringLiteral("tiff24nc"), false,
                          [this](const QTemporaryDir &dir) { return sourcePdf(dir); });
}

bool Scene::exportDocx(const QString &path)
{
    return exportOffice(this, path, QStringLiteral(".docx"), QStringLiteral("convert_orvane_doc.sh"),
                        [this](const QTemporaryDir &dir) { return sourcePdf(dir); });
}

bool Scene::exportOdt(const QString &path)
{
    return exportOffice(this, path, QStringLiteral(".odt"), QStringLiteral("convert_orvane_odt.sh"),
                        [this](const QTemporaryDir &dir) { return sourcePdf(dir); });
}

bool Scene::exportRtf(const QString &path)
{
    return exportOffice(this, path, QStringLiteral(".rtf"), QStringLiteral("convert_orvane_rtf.sh"),
                        [this](const QTemporaryDir &dir) { return sourcePdf(dir); });
}

bool Scene::compressPdf(int colorResolution, int grayResolution, int monoResolution, int quality)
{
    const QString fileName = doc->fileName();
    if (fileName.isEmpty()) {
        prompt::critical(this, tr("Compression error"), tr("Document not saved"));
        return false;
    }
    ToolInput input;
    if (!writeToolInput(input, [this](const QTemporaryDir &dir) { return sourcePdf(dir); }, true))
        return false;
    const QTemporaryDir &dir = input.dir;
    const QString &source = input.source;
    const QString &gs = input.ghostscript;
    const QString output = exporttools::compressedName(fileName);
    // A link named like the output may lead to the document itself.
    const QString resolved = QFileInfo(output).canonicalFilePath();
    if (!resolved.isEmpty()
        && (resolved == QFileInfo(fileName).canonicalFilePath() || resolved == QFileInfo(source).canonicalFilePath())) {
        prompt::critical(this, tr("Compression error"), tr("The output file would replace the document."));
        return false;
    }
    static const char *const presets[] = {"/prepress", "/printer", "/ebook", "/screen"};
    const QString preset = QLatin1String(quality >= 0 && quality <= 3 ? presets[quality] : "/ebook");
    const QString written = dir.filePath(QStringLiteral("compressed.pdf"));
    const ProcessOptions options = carriedscripts::toolRun(this, tr("Compressing the document..."),
                                                           carriedscripts::timeoutForPages(pageCount(), bytesOf(source)));
    const ProcessResult result = runProcess(
        gs,
        {QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-dCompatibilityLevel=1.4"),
         QStringLiteral("-dPDFSETTINGS=") + preset,
         QStringLiteral("-dColorImageResolution=") + QString::number(colorResolution),
         QStringLiteral("-dGrayImageResolution=") + QString::number(grayResolution),
         QStringLiteral("-dMonoImageResolution=") + QString::number(monoResolution), QStringLiteral("-dNOPAUSE"),
         QStringLiteral("-dBATCH"), QStringLiteral("-sOutputFile=") + exporttools::ghostscriptOutputName(written), source},
        options);
    logExit(result);
    if (result.cancelled) {
        carriedscripts::reportCancelled(this);
        return false;
    }
    if (!result.ok() || !exporttools::isPdf(written)) {
        prompt::information(this, tr("Information"), failedWith(result.ok() ? QString() : result.errorString));
        return false;
    }
    // The copy of a protected document is protected with the same passwords.
    if (doc->isProtected()) {
        const Protection protection = protectPdf(written, doc->ownerPassword(), doc->userPassword());
        if (!protection.ok) {
            if (protection.cancelled)
                carriedscripts::reportCancelled(this);
            else
                prompt::information(this, tr("Information"), protection.failure());
            return false;
        }
    }
    // A copy that is not smaller is no compression: nothing is written, an older copy stays.
    const qint64 before = bytesOf(source);
    const qint64 after = bytesOf(written);
    if (after >= before) {
        const QLocale locale;
        prompt::information(this, tr("Information"),
                            tr("Compression would not make the document smaller (%1 instead of %2).\n"
                               "The file %3 was not written.")
                                .arg(locale.formattedDataSize(after), locale.formattedDataSize(before),
                                     QDir::toNativeSeparators(output)));
        return false;
    }
    QString error;
    if (!copyFileAtomically(written, output, &error)) {
        reportWriteFailure(this, output, error);
        return false;
    }
    prompt::information(this, tr("Information"), tr("The operation completed successfully.\nOutput file is %0").arg(output));
    return true;
}

bool Scene::breakPdf(const QString &pagesText, bool group)
{
    const QString fileName = doc->fileName();
    if (fileName.isEmpty()) {
        prompt::critical(this, tr("Break error"), tr("Document not saved"));
        return false;
    }
    // The parts go beside the document's own file: a modified document is not split (its
    // parts would be written inside a temporary directory and lost).
    if (doc->isModified() || !exporttools::isPdf(fileName)) {
        prompt::critical(this, tr("Break error"), tr("The document is not saved"));
        return false;
    }
    if (carriedscripts::ghostscript().isEmpty())
        return false;
    // The script works in a private directory on a copy named like the document, so the parts
    // get the document's name; they reach the user's folder only once all of them are there.
    QTemporaryDir work;
    const QFileInfo info(fileName);
    QString base = info.fileName();
    if (base.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && base.size() > 4)
        base.chop(4);
    const QString source = work.filePath(base + QStringLiteral(".pdf"));
    // Ghostscript cannot read a protected file: it gets an unprotected painting of it.
    const bool copied = work.isValid()
                        && (doc->isProtected() ? writePdf(source, QStringLiteral("PDF"), false)
                                              : QFile::link(info.absoluteFilePath(), source));
    if (!copied)
        return false;
    const QString script = getScripts(group ? QStringLiteral("break_orvane_pdf_group.sh")
                                            : QStringLiteral("break_orvane_pdf.sh"));
    if (script.isEmpty() || !QFile::exists(script))
        return false;
    const ProcessOptions options = carriedscripts::toolRun(
        this, tr("Splitting the document..."), carriedscripts::timeoutForPages(pageCount(), bytesOf(fileName)),
        work.path());
    const ProcessResult result = runProcess(script, {source, pagesText}, options);
    QFile::remove(script);
    logExit(result);
    if (result.cancelled) {
        carriedscripts::reportCancelled(this);
        return false;
    }
    const QDir parts(work.filePath(base));
    const QStringList names = parts.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    bool ok = result.ok() && !names.isEmpty();
    if (!ok) {
        prompt::information(this, tr("Information"), failedWith(result.ok() ? QString() : result.errorString));
        return false;
    }
    // The parts of a protected document are protected with the same passwords.
    for (int i = 0; doc->isProtected() && i < names.size(); ++i) {
        const Protection protection = protectPdf(parts.filePath(names.at(i)), doc->ownerPassword(), doc->userPassword());
        if (!protection.ok) {
            if (protection.cancelled)
                carriedscripts::reportCancelled(this);
            else
                prompt::information(this, tr("Information"), protection.failure());
            return false;
        }
    }
    // The parts are put together in a hidden folder of this instance's beside the document,
    // which then takes its name at once: the user never sees a folder with some of the parts,
    // and one a kill leaves half made goes at the next start.
    QString outDir = info.absolutePath() + QLatin1Char('/') + base;
    instancefiles::Temporary assembly(info.absolutePath());
    if (::mkdir(QFile::encodeName(assembly.path()).constData(), 0777) != 0) {
        reportWriteFailure(this, outDir, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QString error;
    for (const QString &name : names) {
        if (!copyFileAtomically(parts.filePath(name), assembly.path() + QLatin1Char('/') + name, &error)) {
            reportWriteFailure(this, outDir + QLatin1Char('/') + name, error);
            return false;
        }
    }
    instancefiles::reached("split-assembled");
    // A folder named after the document, or the first free one with a number after it.
    for (int number = 1;; ++number) {
        const ExclusiveCreate moved = renameExclusively(assembly.path(), outDir, &error);
        if (moved == ExclusiveCreate::Created)
            break;
        if (moved == ExclusiveCreate::Failed) {
            reportWriteFailure(this, outDir, error);
            return false;
        }
        outDir = info.absolutePath() + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(number);
    }
    assembly.release();
    prompt::information(this, tr("Information"),
                        tr("The operation completed successfully.\nOutput directory is %0")
                            .arg(QDir::toNativeSeparators(outDir)));
    return true;
}
