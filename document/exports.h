#pragma once
// The document written as a PDF and everything built on that PDF: PDF/A-3b, pictures, office
// formats, a compressed copy, the parts of a split, a protected file. Each answers an outcome
// and shows nothing; the view lends what it shows while the work runs (the painting walk's
// progress dialog, a tool's progress dialog) and tells the user the outcome. A user's file is
// replaced only once the whole result is there and checked, so a cancel or a failure leaves it
// as it was.
#include "core/processrunner.h"
#include "document/pageset.h"

#include <QString>

#include <functional>

class Document;

namespace exports {

// Which tool a run is for, so the view can say what it does.
enum class Tool { PdfA, Pictures, Office, Compression, Splitting, Protection };

// What the view lends an export. Left empty, nothing is shown and the calls block.
struct Hooks {
    // Runs the walk that paints the pages, giving it the progress it shows (which may stop it);
    // a frame that does not run it stops the export. Without it the walk runs as it is. The
    // view hides its margin guides while it runs: an export never shows them.
    std::function<void(const std::function<void(const PageSet::Progress &)> &walk)> painting;
    // The options of a tool's run from its bounded wait and private scratch directory; the view
    // adds its progress dialog. Without it the run blocks.
    std::function<ProcessOptions(Tool tool, int timeoutMs, const QString &privateDir)> toolRun;
};

// How an export went. `step` says which part of the work the result is about.
struct Outcome {
    enum Result {
        Done,
        Cancelled, // a tool's run was cancelled
        Stopped, // the painting was stopped, refused by the writer or not run
        Refused, // nothing to tell: a target of the wrong kind, a source that cannot be read
        Undrawn, // page `page` (from 0) could not be drawn, for `reason`
        NoPages,
        Unpainted, // the painting gave no PDF
        Unwritable, // `file` could not be written, for `reason`
        Failed, // the tool failed or its result was wrong; `reason` says why when known
        NoGhostscript,
        NoOfficeSuite,
        NoScript,
        BadPassword, // a password ends with a backslash
        NotSaved, // the document has no file
        Unsaved, // the document differs from its file, or that file is no PDF
        ReplacesDocument, // the copy would take the place of the document's own file
        NotSmaller, // the compressed copy (`file`) is `after` bytes, the document `before`
    };
    enum class Step { Painting, Converting, Running, Protecting };

    Result result = Refused;
    Step step = Step::Running;
    // The file written (the target, the compressed copy, the folder of parts) or not written.
    QString file;
    QString reason;
    int page = -1;
    qint64 before = 0;
    qint64 after = 0;

    bool ok() const { return result == Done; }
};

// The document painted into a PDF at `path`, converted to PDF/A-3b when `pdfA` and protected
// with the document's passwords when `protect`.
Outcome writePdf(Document &document, const QString &path, bool pdfA, bool protect, const Hooks &hooks);

// Pictures at 300 dpi: a PNG or JPEG file per page, named path_001.png..., or one TIFF of all
// pages. The path must hold the suffix.
enum class Picture { Png, Jpeg, Tiff };
Outcome exportPictures(Document &document, const QString &path, Picture kind, const Hooks &hooks);

// An office file through the office suite; the path must hold the suffix.
enum class Office { Docx, Odt, Rtf };
Outcome exportOffice(Document &document, const QString &path, Office kind, const Hooks &hooks);

// A compressed copy beside the document's file (see exporttools::compressedName), written only
// when it is smaller; `quality` 0..3 is prepress, printer, ebook, screen.
Outcome compress(Document &document, int colorResolution, int grayResolution, int monoResolution, int quality,
                 const Hooks &hooks);

// The saved document's pages split by the ranges in `pages` (one file a page, or one a group
// when `group`) into a new folder beside its file, named after it.
Outcome split(Document &document, const QString &pages, bool group, const Hooks &hooks);

// Protects the PDF at path in place with the passwords; `pages` sizes the run's wait.
Outcome protect(const QString &path, QString owner, QString user, int pages, const Hooks &hooks);

} // namespace exports
