// Opening a PDF (repair, passwords), protecting a file, and a PDF delivered by the recognition
// server. A new document replaces the old one only once it has opened: a failed open leaves
// the previous document, its passwords and its pages as they were.
#include "view/scene.h"

#include "core/atomicfile.h"
#include "core/filedialogs.h"
#include "core/processrunner.h"
#include "core/prompt.h"
#include "document/carriedscripts.h"
#include "document/exports.h"
#include "view/inputpassworddialog.h"
#include "document/loaderpagewalk.h"
#include "document/thumbnailworkers.h"
#include "pdfreader/xpdfparser.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>

namespace {

// Clearing quit-on-close keeps the application running when this dialog closes while no other
// window is visible.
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
    // The reader counts pages from 1, so the last page is included. The scan stops at the first
    // pixel that is not white, and only a blank document costs a full pass.
    for (int page = 1; page <= reader.getNumPages(); ++page) {
        const std::unique_ptr<QImage> picture(reader.getPageThumbnail(page));
        // RGB32 holds one 32-bit value per pixel, which is what lets a scan line be read as QRgb.
        // The mask drops the unused top byte: 0xffffffff becomes 0xffffff and is white, while
        // 0xfffefefe becomes 0xfefefe and already counts as content.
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

void Scene::reportCancelled()
{
    prompt::information(this, tr("Information"), tr("The operation was cancelled; no file was changed."));
}

bool Scene::openPdfFile(const QString &path)
{
    return openDocument(path);
}

// The document does the opening and calls back here for passwords, repair, progress and page
// display. The callbacks share the locals below by reference, so they must not be kept beyond this
// call. The replacing callback has to come before the progress and page callbacks, because it
// creates what they use.
bool Scene::openDocument(const QString &path)
{
    Document::OpenCalls calls;
    calls.pageSize = pageSize;
    // False means the user gave up, and both strings are then left untouched.
    calls.passwords = [this](QString *owner, QString *user) {
        InputPasswordDialog dialog(this);
        preparePasswordDialog(dialog);
        if (prompt::exec(&dialog) != QDialog::Accepted)
            return false;
        *owner = dialog.getOwnerPassword();
        *user = dialog.getUserPassword();
        return true;
    };
    calls.repair = [this](const QString &damaged, const QTemporaryDir &work) { return repairPdf(damaged, work); };
    std::unique_ptr<QProgressDialog> progress;
    std::unique_ptr<ThumbnailWorkers> workers;
    XpdfParser *opened = nullptr;
    QString read = path;
    bool thumbnails = false;
    // A null reader selects the path for documents whose pages are added rather than read from a
    // PDF: no workers are started, and the dialog says "Add page...". The reader is only borrowed
    // here.
    calls.replacing = [&](int count, XpdfParser *reader, const QString &source) {
        read = source;
        emit signalFileOpen(source);
        emit signalClearPage();
        clearView(); // the document replaces its pages as it loads the new ones
        opened = reader;
        thumbnails = count <= kMaxThumbnailPages;
        // This may still be null, for a single page for example; announcePage then draws the
        // thumbnail itself.
        if (reader)
            workers = thumbnailWorkers(reader, source);
        progress = reader ? progressDialog(tr("Load file..."), tr("Abort load"), count)
                          : progressDialog(tr("Add page..."), tr("Abort add"), count);
    };
    // The step function is built anew on each call because the dialog does not exist yet when this
    // callback is set up.
    calls.progress = [&](int index) { return steps(progress.get())(index); };
    calls.pdfPage = [&](qint64 key, int page) {
        // The size has to be set before announcePage, which scales the thumbnail by pageSize.
        pageSize = opened->sizePage(page);
        // Events are processed during the wait for a worker and after each page, so the window
        // keeps repainting and the abort button can be pressed.
        const QImage prepared = workers ? workers->take(page, [] { QCoreApplication::processEvents(); }) : QImage();
        announcePage(key, thumbnails, prepared, false);
        QCoreApplication::processEvents();
    };
    calls.pageSized = [this](const QSizeF &size) { pageSize = size; };
    calls.loaderPage = [&](qint64 key, const QPixmap &picture) { announceLoaderPage(key, picture, thumbnails); };

    const Document::OpenOutcome outcome = doc->open(path, calls);
    // Workers and progress dialog go before any message below, so that no message has to compete
    // with a window-modal progress dialog.
    workers.reset();
    progress.reset();
    switch (outcome.result) {
    case Document::OpenResult::Damaged:
        return false; // the repair has told why
    case Document::OpenResult::NeedsPassword:
        if (outcome.reason.isEmpty())
            prompt::critical(this, tr("Error"), tr("Unable to open file: %0.").arg(path));
        else
            reportOpenFailure(path, outcome.reason);
        return false;
    case Document::OpenResult::Failed:
        reportOpenFailure(path, outcome.reason);
        return false;
    default:
        break;
    }
    // Nothing was replaced, or no page came in: the signals below need a first page, and
    // order().first() must not be called on an empty list.
    if (!outcome.replaced || pageCount() == 0)
        return false;
    // What was left out is told, once, after the pages are in.
    if (!outcome.leftOut.isEmpty())
        prompt::warning(this, tr("Warning"), path + QLatin1Char('\n') + outcome.leftOut.join(QLatin1Char('\n')));
    if (opened)
        emit signalInstallSizePage(pageSize);
    emit signalSetCurrentPage(pages().order().first());
    // For a PDF this is the source given to the replacing callback, which need not be the path
    // that was asked for.
    emit signalFileChange(opened ? read : doc->fileName());
    return true;
}

// Returns the path of the repaired copy inside work, or an empty string when there is none. The
// user has been told the reason by then, so callers need no message of their own. The copy lasts
// only as long as the work directory.
QString Scene::repairPdf(const QString &path, const QTemporaryDir &work)
{
    // Every refusal says what is wrong with the file, and why the tool could not help.
    const QString fault = Document::whatIsWrongWith(path);
    // Shows the refusal and returns the empty result in one step, so each exit can simply return
    // this call.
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
    // The script is a fresh copy made for this run. It has to be removed on every way out from
    // here, both on the early refusal and after the run.
    const QString script = getScripts(QStringLiteral("restore_orvane_doc.sh"));
    // The order matters: the copy is made only in a valid directory. QFile::copy does not
    // overwrite, so a file already there under that name also ends the repair.
    if (!work.isValid() || !QFile::copy(path, copy) || script.isEmpty() || !QFile::exists(script)) {
        if (!script.isEmpty())
            QFile::remove(script);
        return cannotRestore();
    }
    // A damaged file has no page count to offer, so 0 is passed and the file size is given
    // instead.
    const ProcessOptions options =
        carriedscripts::toolRun(this, tr("Repairing the file..."),
                                carriedscripts::timeoutForPages(0, QFileInfo(path).size()), work.path());
    // The script receives only the copy, and the same path is checked afterwards; the original is
    // not handed to it.
    const ProcessResult result = runProcess(script, {copy}, options);
    QFile::remove(script);
    qDebug() << "Конвертация завершена с кодом:" << result.exitCode;
    // Tested before the result is judged, so that a run the user stopped is not reported as a
    // failed repair.
    if (result.cancelled) {
        reportCancelled();
        return QString();
    }
    // A rewrite of nothing is a blank page: only a copy with something on its pages is a repair.
    const bool repaired = result.ok() && hasPageContent(copy);
    QString outcome = tr("The operation was completed %0").arg(repaired ? tr("successfully") : tr("not successfully"));
    if (!repaired) {
        // Ghostscript's own words say why; a run it did not end itself is told by the runner.
        QString why = carriedscripts::ghostscriptMessages(result.standardError);
        // A run that timed out gets the runner's text even if Ghostscript printed something. A run
        // that ended well but left white pages shows Ghostscript's messages if there are any,
        // otherwise the sentence about empty pages.
        if (!result.started || result.timedOut || result.crashed || why.isEmpty())
            why = result.ok() ? tr("The rewritten file has nothing on its pages.") : result.errorString;
        outcome += QLatin1Char('\n') + why;
    }
    prompt::information(this, tr("Information"), outcome);
    if (!repaired)
        return cannotRestore();
    return copy;
}

// Shows no result message itself; setPasswordFile decides whether the outcome is told.
Scene::Protection Scene::protectPdf(const QString &path, QString owner, QString user)
{
    return protectionOf(exports::protect(path, owner, user, pageCount(), exportHooks()));
}

// The text about something missing takes precedence; otherwise the general failure is followed by
// the error, if there is one.
QString Scene::Protection::failure() const
{
    if (!missing.isEmpty())
        return missing;
    QString failed = tr("The operation was completed not successfully");
    if (!error.isEmpty())
        failed += QLatin1Char('\n') + error;
    return failed;
}

// With messShow false the outcome is only returned. Otherwise exactly one message is shown, and
// cancellation is tested first so that it is not told as a failure. A missing Ghostscript gets its
// own text.
bool Scene::setPasswordFile(QString path, QString owner, QString user, bool messShow)
{
    const Protection outcome = protectPdf(path, owner, user);
    if (!messShow)
        return outcome.ok;
    if (outcome.cancelled)
        reportCancelled();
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
    // One password is enough; with neither there is nothing to protect with, and the file is left
    // alone.
    if (owner.isEmpty() && user.isEmpty())
        return false;
    const bool done = setPasswordFile(path, owner, user, true);
    // The document's own file now opens with these passwords: the next save protects with them.
    const QString fileName = doc->fileName();
    // Both names are made absolute so that different spellings match: with /home/u as the working
    // directory, docs/a.pdf equals /home/u/docs/a.pdf. Protecting some other file leaves the
    // document's passwords unchanged.
    if (done && !fileName.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(fileName).absoluteFilePath())
        doc->setPasswords(owner, user);
    return done;
}

void Scene::unloadFile(QByteArray data)
{
    if (data.isEmpty())
        return;
    // Checked before a name is asked for or anything is written, so that a reply which is not a
    // PDF cannot overwrite the document's file.
    if (!data.startsWith("%PDF-")) {
        prompt::critical(this, tr("Error"), tr("The recognition server did not deliver a PDF file."));
        return;
    }
    // A document that has a file gets the result written over it. One without a name asks for a
    // target, and cancelling that dialog discards the delivered data.
    QString target = doc->fileName();
    if (target.isEmpty()) {
        target = filedialogs::getSaveFileName(this, tr("Save scene"), namePath, tr("PDF Files (*.pdf)"));
        if (target.isEmpty())
            return;
    }
    QString error;
    // The name is changed and the file opened only after the write has succeeded; on failure the
    // present document stays open under its old name.
    if (!writeFileAtomically(target, data, &error)) {
        prompt::critical(this, tr("Error"),
                         tr("Unable to write file: %0.").arg(QDir::toNativeSeparators(target)) + QLatin1Char('\n') + error);
        return;
    }
    setNameFile(target);
    openPdfFile(target);
}
