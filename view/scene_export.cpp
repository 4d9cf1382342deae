// The view's side of the exports, compression and splitting: the document does the work (see
// document/exports.h); here its progress dialogs are lent and its outcome is told.
#include "view/scene.h"

#include "core/prompt.h"
#include "document/carriedscripts.h"
#include "document/exports.h"

#include "ui_scene.h"

#include <QDir>
#include <QLocale>
#include <QSignalBlocker>

namespace {

// The version text that asks for PDF/A. writePdf compares it exactly, so a different spelling
// switches the conversion off.
const char *const kPdfA3b = "PDF/A-3b";

// Path and reason go into one arg() call, which replaces both in a single pass. With chained
// calls, a file named "50%2.pdf" would have the reason inserted into its name.
void reportWriteFailure(QWidget *parent, const QString &path, const QString &reason)
{
    prompt::warning(parent, Scene::tr("Warning"),
                    Scene::tr("Cannot write file %1:\n%2").arg(QDir::toNativeSeparators(path), reason));
}

// "Not successfully", with the tool's reason when it has one.
QString failedWith(const QString &reason)
{
    const QString failed = Scene::tr("The operation was completed not successfully");
    return reason.isEmpty() ? failed : failed + QLatin1Char('\n') + reason;
}

} // namespace

// Builds the callbacks through which the export functions reach this view. They capture this, so
// the hooks must not outlive the scene; the callers here pass them as temporaries to a single
// export call.
exports::Hooks Scene::exportHooks()
{
    exports::Hooks hooks;
    hooks.painting = [this](const std::function<void(const PageSet::Progress &)> &walk) {
        // The page number box is kept silent for the whole walk, so a change of its value while
        // pages are being painted does not set off its connected slots.
        const QSignalBlocker silent(ui->sbCurrPageNum);
        walkPages(tr("Export file..."), tr("Abort export"), [this, &walk](const PageSet::Progress &progress) {
            // Created inside the walk callback, so the plain state covers the painting and ends
            // with it, also when the walk is left early.
            const PlainPages plain(this); // the page on screen comes back with its guides
            walk(progress);
        });
    };
    hooks.toolRun = [this](exports::Tool tool, int timeoutMs, const QString &privateDir) {
        QString label;
        // There is no default case, so a compiler can point out a tool added to the enum without a
        // label here. Such a tool would run with an empty label.
        switch (tool) {
        case exports::Tool::PdfA:
            label = tr("Converting to PDF/A-3b...");
            break;
        case exports::Tool::Pictures:
            label = tr("Exporting pictures...");
            break;
        case exports::Tool::Office:
            label = tr("Converting the document...");
            break;
        case exports::Tool::Compression:
            label = tr("Compressing the document...");
            break;
        case exports::Tool::Splitting:
            label = tr("Splitting the document...");
            break;
        case exports::Tool::Protection:
            label = tr("Protecting the file...");
            break;
        }
        return carriedscripts::toolRun(this, label, timeoutMs, privateDir);
    };
    return hooks;
}

// Returns true when nothing is left to say, either because a message was shown or because none is
// wanted. False tells the caller to show its own. The result is examined before the step, so the
// outcomes in the switch read the same whichever step they came from.
bool Scene::toldExport(const exports::Outcome &outcome, bool protectionAsWarning)
{
    using exports::Outcome;
    switch (outcome.result) {
    // These two end without a message here, yet count as told, so that the caller does not add a
    // general failure text.
    case Outcome::Stopped:
    case Outcome::Refused:
        return true;
    case Outcome::Cancelled:
        reportCancelled();
        return true;
    case Outcome::Undrawn:
        // The page index counts from zero while the user counts from one: index 0 is reported as
        // page 1.
        prompt::warning(this, tr("Warning"),
                        tr("Page %1 could not be drawn, so the document was not written:\n%2")
                            .arg(outcome.page + 1)
                            .arg(outcome.reason));
        return true;
    case Outcome::NoPages:
        reportWriteFailure(this, outcome.file, tr("The document has no pages."));
        return true;
    case Outcome::Unpainted:
        reportWriteFailure(this, outcome.file, tr("The document could not be painted."));
        return true;
    case Outcome::Unwritable:
        reportWriteFailure(this, outcome.file, outcome.reason);
        return true;
    default:
        break;
    }
    // Any result the switch did not settle is told as a conversion failure if it arose in this
    // step. Ghostscript gets its own text because installing it is what helps the user.
    if (outcome.step == Outcome::Step::Converting) {
        if (outcome.result == Outcome::NoGhostscript) {
            prompt::warning(this, QString(), tr("To perform this function, you need to install Ghostscript"));
        } else {
            QString text = tr("The document could not be converted to PDF/A-3b.");
            if (!outcome.reason.isEmpty())
                text += QLatin1Char('\n') + outcome.reason;
            prompt::warning(this, tr("Warning"), text);
        }
        return true;
    }
    // The flag chooses only the kind of box, not the text. PDF, picture and office exports ask for
    // a warning; compression and splitting ask for an information box.
    if (outcome.step == Outcome::Step::Protecting) {
        const QString text = protectionOf(outcome).failure();
        if (protectionAsWarning)
            prompt::warning(this, tr("Warning"), text);
        else
            prompt::information(this, tr("Information"), text);
        return true;
    }
    return false;
}

// Translates an outcome into the protection result whose failure() supplies the text in
// toldExport. The branches exclude each other, so either missing or error is set, never both:
// known causes get a fixed text in missing, and others pass their raw reason in error.
Scene::Protection Scene::protectionOf(const exports::Outcome &outcome)
{
    using exports::Outcome;
    Protection protection;
    protection.ok = outcome.ok();
    protection.cancelled = outcome.result == Outcome::Cancelled;
    protection.noGhostscript = outcome.result == Outcome::NoGhostscript;
    if (protection.noGhostscript)
        protection.missing =
            tr("Ghostscript utility not found.\nPlease refer to documentation to install the utility.");
    else if (outcome.result == Outcome::BadPassword)
        protection.missing = tr("A password cannot end with a backslash.");
    else if (outcome.result == Outcome::NoScript)
        protection.missing = tr("password_orvane set utility not found.");
    else if (!protection.ok)
        protection.error = outcome.reason;
    return protection;
}

// Keeps the protection the document already has, whereas writePdf lets its caller decide.
bool Scene::exportPdfFile(const QString &path, const QString &version)
{
    return writePdf(path, version, doc->isProtected());
}

bool Scene::writePdf(const QString &path, const QString &version, bool protect)
{
    // With pages present but no scene on view, this gives up without a message. A document with no
    // pages is let through, so the export itself can answer and toldExport can say why.
    if (pageCount() > 0 && !getGraphicsScene())
        return false;
    const exports::Outcome outcome =
        exports::writePdf(*doc, path, version == QLatin1String(kPdfA3b), protect, exportHooks());
    if (!outcome.ok())
        toldExport(outcome, true);
    return outcome.ok();
}

// Returns false without a message when Ghostscript is missing. That test stands first so the short
// circuit keeps toldExport from being called at all.
bool Scene::exportPictures(const QString &path, exports::Picture kind)
{
    const exports::Outcome outcome = exports::exportPictures(*doc, path, kind, exportHooks());
    // A missing Ghostscript is not told here.
    if (outcome.result == exports::Outcome::NoGhostscript || toldExport(outcome, true))
        return false;
    // Reached on success and on failures toldExport left open, so one box serves both; the reason
    // is added only for a failure.
    QString text = tr("The operation was completed %0")
                       .arg(outcome.ok() ? tr("successfully") : tr("not successfully"));
    if (!outcome.ok() && !outcome.reason.isEmpty())
        text += QLatin1Char('\n') + outcome.reason;
    prompt::information(this, tr("Information"), text);
    return outcome.ok();
}

bool Scene::exportPng(const QString &path)
{
    return exportPictures(path, exports::Picture::Png);
}

bool Scene::exportJpg(const QString &path)
{
    return exportPictures(path, exports::Picture::Jpeg);
}

bool Scene::exportTiff(const QString &path)
{
    return exportPictures(path, exports::Picture::Tiff);
}

// Missing tools and success are settled before toldExport is asked. The order matters: a missing
// script would otherwise get the password text if the outcome's step were the protecting one.
bool Scene::exportOffice(const QString &path, exports::Office kind)
{
    const exports::Outcome outcome = exports::exportOffice(*doc, path, kind, exportHooks());
    if (outcome.result == exports::Outcome::NoOfficeSuite) {
        prompt::warning(nullptr, tr("Warning"),
                        tr("Libreoffice export utility not found.\nPlease refer to documentation to install "
                           "the utility.")
                            + QStringLiteral("\n\n") + tr("For more information, please follow the link:")
                            + QStringLiteral("\nhttps://www.libreoffice.org/get-help/install-howto/linux/"
                                             "\nhttps://wiki.documentfoundation.org/Documentation/Install/Linux"));
    } else if (outcome.result == exports::Outcome::NoScript) {
        prompt::warning(this, tr("Warning"), tr("convert_orvane export utility not found."));
    } else if (outcome.ok()) {
        prompt::information(this, tr("Information"), tr("The operation was completed successfully"));
    } else if (!toldExport(outcome, true)) {
        // Shown only when toldExport returned false, which keeps a failure from being reported
        // twice.
        prompt::warning(this, tr("Warning"), failedWith(outcome.reason));
    }
    return outcome.ok();
}

bool Scene::exportDocx(const QString &path)
{
    return exportOffice(path, exports::Office::Docx);
}

bool Scene::exportOdt(const QString &path)
{
    return exportOffice(path, exports::Office::Odt);
}

bool Scene::exportRtf(const QString &path)
{
    return exportOffice(path, exports::Office::Rtf);
}

// Only a finished compression returns true. Results particular to compression are told in the
// switch; those that break out of it go to toldExport and then to the general failure text.
bool Scene::compressPdf(int colorResolution, int grayResolution, int monoResolution, int quality)
{
    using exports::Outcome;
    const Outcome outcome =
        exports::compress(*doc, colorResolution, grayResolution, monoResolution, quality, exportHooks());
    switch (outcome.result) {
    case Outcome::Done:
        prompt::information(this, tr("Information"),
                            tr("The operation completed successfully.\nOutput file is %0").arg(outcome.file));
        return true;
    case Outcome::NotSaved:
        prompt::critical(this, tr("Compression error"), tr("Document not saved"));
        return false;
    case Outcome::ReplacesDocument:
        prompt::critical(this, tr("Compression error"), tr("The output file would replace the document."));
        return false;
    case Outcome::NoGhostscript:
        // Outside the protecting step this ends without a message of its own. Within it, the break
        // leads to toldExport, which names the missing utility.
        if (outcome.step != Outcome::Step::Protecting)
            return false;
        break;
    // The new size comes first and the old one second: 1536 bytes against 2048 reads as 1.50 KiB
    // instead of 2.00 KiB in an English locale. The braces are needed because a later case label
    // may not jump past the initialised locale.
    case Outcome::NotSmaller: {
        const QLocale locale;
        prompt::information(this, tr("Information"),
                            tr("Compression would not make the document smaller (%1 instead of %2).\n"
                               "The file %3 was not written.")
                                .arg(locale.formattedDataSize(outcome.after), locale.formattedDataSize(outcome.before),
                                     QDir::toNativeSeparators(outcome.file)));
        return false;
    }
    default:
        break;
    }
    if (!toldExport(outcome, false))
        prompt::information(this, tr("Information"), failedWith(outcome.reason));
    return false;
}

// Follows the same pattern as compressPdf: its own results first, then toldExport, then the
// general text. On success outcome.file holds the output directory rather than a file.
bool Scene::breakPdf(const QString &pagesText, bool group)
{
    using exports::Outcome;
    const Outcome outcome = exports::split(*doc, pagesText, group, exportHooks());
    switch (outcome.result) {
    case Outcome::Done:
        prompt::information(this, tr("Information"),
                            tr("The operation completed successfully.\nOutput directory is %0")
                                .arg(QDir::toNativeSeparators(outcome.file)));
        return true;
    case Outcome::NotSaved:
        prompt::critical(this, tr("Break error"), tr("Document not saved"));
        return false;
    case Outcome::Unsaved:
        prompt::critical(this, tr("Break error"), tr("The document is not saved"));
        return false;
    case Outcome::NoGhostscript:
    case Outcome::NoScript:
        // Here a missing script is treated like a missing Ghostscript: silent unless it stopped
        // the protecting step. In compressPdf a missing script goes straight to toldExport.
        if (outcome.step != Outcome::Step::Protecting)
            return false;
        break;
    default:
        break;
    }
    // False is passed so that a protection failure appears as an information box, like the general
    // failure text below it.
    if (!toldExport(outcome, false))
        prompt::information(this, tr("Information"), failedWith(outcome.reason));
    return false;
}
