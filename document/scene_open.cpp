// Opening a PDF (repair, passwords), protecting a file, and a PDF delivered by the recognition
// server. A new document replaces the old one only once it has opened: a failed open leaves
// the previous document, its passwords and its pages as they were.
#include "document/scene.h"

#include "core/atomicfile.h"
#include "core/filedialogs.h"
#include "core/processrunner.h"
#include "core/prompt.h"
#include "document/carriedscripts.h"
#include "document/exports.h"
#include "document/inputpassworddialog.h"
#include "document/loaderpagewalk.h"
#include "pdfreader/xpdfparser.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString damagedReason()
{
    return Scene::tr("It is not a PDF document or it is damaged.");
}

// What is wrong with a file the reader refused: what its first bytes show it to be, else the
// reader's reason.
QString fileFailure(const QString &path, const QString &readerReason)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(8);
        if (head.isEmpty() && file.atEnd())
            return Scene::tr("The file is empty.");
        static const struct {
            const char *magic;
            int size;
            const char *kind;
        } pictures[] = {{"\x89PNG\r\n\x1a\n", 8, "PNG"}, {"\xff\xd8\xff", 3, "JPEG"}, {"GIF8", 4, "GIF"},
                        {"II*\0", 4, "TIFF"},           {"MM\0*", 4, "TIFF"}};
        for (const auto &picture : pictures)
            if (head.startsWith(QByteArray::fromRawData(picture.magic, picture.size)))
                return Scene::tr("It is a %1 picture, not a PDF document.").arg(QLatin1String(picture.kind));
    }
    return readerReason;
}

void preparePasswordDialog(InputPasswordDialog &dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
}

// True when the PDF opens and at least one of its pages shows anything but white paper.
bool hasPageContent(const QString &path)
{
    XpdfParser reader(path, QString(), QString());
    if (!reader.isOk())
        return false;
    for (int page = 1; page <= reader.getNumPages(); ++page) {
        const std::unique_ptr<QImage> picture(reader.getPageThumbnail(page));
        const QImage rgb = picture->convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                if ((line[x] & 0xffffff) != 0xffffff)
                    return true;
        }
    }
    return false;
}

} // namespace

bool Scene::openPdfFile(const QString &path)
{
    if (refuseFolder(path))
        return false;
    const QString cannotOpen = tr("Unable to open file: %0.").arg(path);
    Document::Opening opening;
    std::unique_ptr<XpdfParser> reader = Document::openReader(path, QString(), QString(), &opening);
    QString owner, user;
    bool withPasswords = false;
    // A repaired copy is a new document: the file the user chose is never written over.
    std::unique_ptr<QTemporaryDir> repaired;
    QString source = path;
    if (opening.result == ReaderOpening::Damaged) {
        reader.reset();
        repaired = std::make_unique<QTemporaryDir>();
        source = repairPdf(path, *repaired);
        if (source.isEmpty())
            return false;
        reader = Document::openReader(source, QString(), QString(), &opening);
    } else if (opening.result == ReaderOpening::NeedsPassword) {
        reader.reset();
        InputPasswordDialog dialog(this);
        preparePasswordDialog(dialog);
        if (prompt::exec(&dialog) != QDialog::Accepted) {
            prompt::critical(this, tr("Error"), cannotOpen);
            return false;
        }
        owner = dialog.getOwnerPassword();
        user = dialog.getUserPassword();
        reader = Document::openReader(path, owner, user, &opening);
        withPasswords = true;
    } else if (!opening.opened()) {
        opening.reason = fileFailure(path, opening.reason);
    }
    if (!opening.opened()) {
        reportOpenFailure(path, opening.reason);
        return false;
    }
    const int count = reader->getNumPages();

    // The file has opened: only now does it replace the document, passwords first (the pages'
    // thumbnails are drawn by readers of their own, which need them).
    if (withPasswords)
        doc->setPasswords(owner, user);
    else
        doc->clearPasswords();
    if (!loadPdfPages(reader.release(), source))
        return false;
    if (pageCount() < count)
        doc->setPartial(Document::Partial::Cancelled);
    doc->keepRepairedCopy(std::move(repaired));
    if (source != path) {
        // Unsaved until the user names it: Save asks for a name.
        doc->setFileName(QString());
        markModified();
    } else if (doc->isPartial()) {
        // A cancelled load keeps fewer pages than the file has: a save must not pass for harmless.
        markModified();
    }
    return true;
}

QString Scene::repairPdf(const QString &path, const QTemporaryDir &work)
{
    // Every refusal says what is wrong with the file, and why the tool could not help.
    const QString fault = fileFailure(path, damagedReason());
    const auto cannotRestore = [&](const QString &why = QString()) {
        QString text = tr("Unable to restore file: %0.").arg(path) + QLatin1Char('\n') + fault;
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        prompt::critical(this, tr("Error"), text);
        return QString();
    };
    if (prompt::question(this, tr("Warning"), tr("File:%0 was corrupted recover?").arg(path),
                         QMessageBox::No | QMessageBox::Yes)
        != QMessageBox::Yes)
        return cannotRestore();
    if (carriedscripts::ghostscript().isEmpty())
        return cannotRestore(tr("Ghostscript utility not found.\nPlease refer to documentation to install the utility."));
    // The rewrite works on a private copy named after the original, which the document then
    // reads for as long as it is open.
    const QString copy = work.filePath(tr("%1 (repaired).pdf").arg(QFileInfo(path).completeBaseName()));
    const QString script = getScripts(QStringLiteral("restore_orvane_doc.sh"));
    if (!work.isValid() || !QFile::copy(path, copy) || script.isEmpty() || !QFile::exists(script)) {
        if (!script.isEmpty())
            QFile::remove(script);
        return cannotRestore();
    }
    const ProcessOptions options =
        carriedscripts::toolRun(this, tr("Repairing the file..."),
                                carriedscripts::timeoutForPages(0, QFileInfo(path).size()), work.path());
    const ProcessResult result = runProcess(script, {copy}, options);
    QFile::remove(script);
    qDebug() << "Конвертация завершена с кодом:" << result.exitCode;
    if (result.cancelled) {
        carriedscripts::reportCancelled(this);
        return QString();
    }
    // A rewrite of nothing is a blank page: only a copy with something on its pages is a repair.
    const bool repaired = result.ok() && hasPageContent(copy);
    QString outcome = tr("The operation was completed %0").arg(repaired ? tr("successfully") : tr("not successfully"));
    if (!repaired) {
        // Ghostscript's own words say why; a run it did not end itself is told by the runner.
        QString why = carriedscripts::ghostscriptMessages(result.standardError);
        if (!result.started || result.timedOut || result.crashed || why.isEmpty())
            why = result.ok() ? tr("The rewritten file has nothing on its pages.") : result.errorString;
        outcome += QLatin1Char('\n') + why;
    }
    prompt::information(this, tr("Information"), outcome);
    if (!repaired)
        return cannotRestore();
    return copy;
}

Scene::Protection Scene::protectPdf(const QString &path, QString owner, QString user)
{
    return protectionOf(exports::protect(path, owner, user, pageCount(), exportHooks()));
}

QString Scene::Protection::failure() const
{
    if (!missing.isEmpty())
        return missing;
    QString failed = tr("The operation was completed not successfully");
    if (!error.isEmpty())
        failed += QLatin1Char('\n') + error;
    return failed;
}

bool Scene::setPasswordFile(QString path, QString owner, QString user, bool messShow)
{
    const Protection outcome = protectPdf(path, owner, user);
    if (!messShow)
        return outcome.ok;
    if (outcome.cancelled)
        carriedscripts::reportCancelled(this);
    else if (outcome.ok)
        prompt::information(this, tr("Information"), tr("The operation was completed successfully"));
    else if (outcome.noGhostscript)
        prompt::warning(nullptr, QString(), outcome.missing);
    else
        prompt::warning(this, tr("Warning"), outcome.failure());
    return outcome.ok;
}

bool Scene::passwordFile(const QString &path)
{
    if (!isPdfFileName(path))
        return false;
    InputPasswordDialog dialog(this);
    preparePasswordDialog(dialog);
    if (prompt::exec(&dialog) != QDialog::Accepted)
        return false;
    const QString owner = dialog.getOwnerPassword();
    const QString user = dialog.getUserPassword();
    if (owner.isEmpty() && user.isEmpty())
        return false;
    const bool done = setPasswordFile(path, owner, user, true);
    // The document's own file now opens with these passwords: the next save protects with them.
    const QString fileName = doc->fileName();
    if (done && !fileName.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(fileName).absoluteFilePath())
        doc->setPasswords(owner, user);
    return done;
}

void Scene::unloadFile(QByteArray data)
{
    if (data.isEmpty())
        return;
    if (!data.startsWith("%PDF-")) {
        prompt::critical(this, tr("Error"), tr("The recognition server did not deliver a PDF file."));
        return;
    }
    QString target = doc->fileName();
    if (target.isEmpty()) {
        target = filedialogs::getSaveFileName(this, tr("Save scene"), namePath, tr("PDF Files (*.pdf)"));
        if (target.isEmpty())
            return;
    }
    QString error;
    if (!writeFileAtomically(target, data, &error)) {
        prompt::critical(this, tr("Error"),
                         tr("Unable to write file: %0.").arg(QDir::toNativeSeparators(target)) + QLatin1Char('\n') + error);
        return;
    }
    setNameFile(target);
    openPdfFile(target);
}
