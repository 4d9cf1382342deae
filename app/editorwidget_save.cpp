// The tab's saving, exporting and protecting commands: each asks for a name where it needs one
// and hands the work to the multi-page view, which reports the outcome of its tools itself.
#include "app/editorwidget.h"

#include "core/filedialogs.h"
#include "core/filenames.h"
#include "core/prompt.h"
#include "document/carriedscripts.h"
#include "document/exporttools.h"
#include "view/pagewidget.h"
#include "view/scene.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A name without a suffix gets one; a name that ends in a dot does not get a second one.
// Other dots of the path are the user's and stay as they are.
QString withSuffix(const QString &name, const QString &suffix)
{
    // With "pdf" as the suffix, "report" becomes "report.pdf", while "report.v2" already has the
    // suffix "v2" and stays as it is. writeDocument then refuses that name with a warning.
    if (!QFileInfo(name).suffix().isEmpty())
        return name;
    // "report." becomes "report.pdf" and not "report..pdf".
    return name.endsWith(QLatin1Char('.')) ? name + suffix : name + QLatin1Char('.') + suffix;
}

// These are the two formats writeDocument can write; a format added there belongs here too, or
// save() would keep asking for a new name.
bool isDocumentFileName(const QString &name)
{
    return filenames::hasSuffix(name, QStringLiteral("pdf")) || filenames::hasSuffix(name, QStringLiteral("orvane"));
}

bool sameFile(const QString &a, const QString &b)
{
    // Canonical paths follow symbolic links, so a link and its target count as one file. They are
    // empty for a file that does not exist, which would make two missing files equal; in that case
    // the absolute paths are compared.
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

// The filters are translated texts, so a translation must keep "PDF/A-3b" as it is. An ORVANE
// filter gives "PDF/A-1a" as well, which does no harm because writeDocument uses the version only
// for PDF.
QString EditorWidget::getVersion(const QString &filter) const
{
    return filter.contains(QLatin1String("PDF/A-3b")) ? QStringLiteral("PDF/A-3b") : QStringLiteral("PDF/A-1a");
}

QString EditorWidget::askSaveName(const QString &filter, QString *version)
{
    QString selected;
    QString name = filedialogs::getSaveFileName(this, tr("Save scene"), getNamePath(), filter, &selected);
    if (name.isEmpty())
        return QString();
    // The lower-case "pdf" is found in the pattern "(*.pdf)", not in the words "PDF/A-1a". A
    // filter without it, or no filter at all, leads to "orvane".
    name = withSuffix(name, selected.contains(QLatin1String("pdf")) ? QStringLiteral("pdf") : QStringLiteral("orvane"));
    *version = getVersion(selected);
    const QDir dir = QFileInfo(name).absoluteDir();
    if (!dir.exists()) {
        prompt::critical(this, tr("Error open dir"), tr("\"%1\" - not exist").arg(dir.absolutePath()));
        return QString();
    }
    // Reached only when the directory exists, so the next dialog never starts in one that was
    // mistyped. It is stored before writing and stays stored if the writing fails.
    setNamePath(dir.absolutePath());
    return name;
}

bool EditorWidget::writeDocument(const QString &name, const QString &version)
{
    // Writing a partly loaded document over its own file would lose the part that was not loaded.
    // Any other target is allowed, and a link to the same file is recognised by sameFile.
    if (m_scene->document()->isPartial() && sameFile(name, getNameFile())) {
        const QString text =
            m_scene->document()->partial() == Document::Partial::Cancelled
                ? tr("\"%1\" was not saved: the document holds only part of that file, because its loading "
                     "was cancelled. Save it under another name.")
                : tr("\"%1\" was not saved: the document holds only part of that file, because parts of it "
                     "could not be read. Save it under another name.");
        prompt::warning(this, tr("Warning"), text.arg(QDir::toNativeSeparators(name)));
        return false;
    }
    bool written = false;
    if (filenames::hasSuffix(name, QStringLiteral("pdf"))) {
        written = m_scene->exportPdfFile(name, version);
    } else if (filenames::hasSuffix(name, QStringLiteral("orvane"))) {
        written = m_scene->saveJsonFile(name);
        // The document's own reason is added when there is one; otherwise the plain message is
        // shown. The PDF branch shows no message here.
        const QString reason = m_scene->document()->lastWriteError();
        if (!written && reason.isEmpty())
            prompt::warning(this, tr("Warning"), tr("Cannot write file %1.").arg(QDir::toNativeSeparators(name)));
        else if (!written)
            prompt::warning(this, tr("Warning"),
                            tr("Cannot write file %1:\n%2").arg(QDir::toNativeSeparators(name), reason));
    } else {
        prompt::warning(this, tr("Warning"),
                        tr("\"%1\" cannot be saved: the name must end in .pdf or .orvane.").arg(name));
        return false;
    }
    // The name is set first, so whatever the view reports when the modified flag drops already
    // belongs to the new file. The partial mark is cleared because the file now under that name
    // holds all the document holds; without this, the next save would be refused.
    if (written) {
        m_scene->setNameFile(name);
        m_scene->setModified(false);
        m_scene->document()->setPartial(Document::Partial::No);
    }
    return written;
}

// Asks for a name every time, then writes under the same rules as save(), including the refusal to
// overwrite the file of a partly loaded document.
bool EditorWidget::saveAs()
{
    QString version;
    const QString name =
        askSaveName(tr("Files PDF/A-1a (*.pdf);;Files PDF/A-3b (*.pdf);;ORVANE Files (*.orvane)"), &version);
    if (name.isEmpty())
        return false;
    return writeDocument(name, version);
}

bool EditorWidget::save()
{
    QString name = getNameFile();
    // Filled only when askSaveName runs. Saving again under the known name passes it on empty,
    // since no filter was chosen.
    QString version;
    // Only part of the file is here: writing it back would drop the pages not loaded.
    if (!name.isEmpty() && m_scene->document()->isPartial()) {
        const QString text = m_scene->document()->partial() == Document::Partial::Cancelled
                                 ? tr("The document holds only part of \"%1\", because its loading was cancelled. "
                                      "Save it under another name.")
                                 : tr("The document holds only part of \"%1\", because parts of it could not be "
                                      "read and were left out. Save it under another name.");
        prompt::warning(this, tr("Warning"), text.arg(QDir::toNativeSeparators(name)));
        // The user may still pick the original file in this dialog; writeDocument checks for that
        // and refuses it.
        return saveAs();
    }
    if (name.isEmpty()) {
        name = askSaveName(tr("ORVANE Files (*.orvane);;Files PDF/A-1a (*.pdf);;Files PDF/A-3b (*.pdf)"), &version);
        // A name just chosen is written or refused with a warning, never asked for again.
        return !name.isEmpty() && writeDocument(name, version);
    }
    // A document read from a picture or a TIFF is saved under a name of its own.
    if (!isDocumentFileName(name))
        return saveAs();
    return writeDocument(name, version);
}

void EditorWidget::exportFile(const QString &suff)
{
    // The filters depend on the programs found: picture formats and PDF/A-3b need Ghostscript, the
    // text formats need an office suite, and PDF/A-1a is offered without either.
    const bool gs = !carriedscripts::ghostscript().isEmpty();
    const bool office = !exporttools::officeSuite().isEmpty();
    const QStringList officeFilters = {tr("Export Doc (*.docx)"), tr("Export Odt (*.odt)"), tr("Export Rtf (*.rtf)")};
    const QStringList pictureFilters = {tr("Export JPG (*.jpg)"), tr("Export PNG (*.png)"), tr("Export TIFF (*.tiff)")};
    QStringList filters;
    if (suff == QLatin1String("DOC")) {
        if (office)
            filters = officeFilters;
    } else if (suff == QLatin1String("A3")) {
        if (gs)
            filters << tr("Export PDF/A-3b (*.pdf)");
        filters << tr("Export PDF/A-1a (*.pdf)");
    } else if (suff == QLatin1String("images")) {
        if (gs)
            filters = pictureFilters;
    } else if (suff.isEmpty()) {
        filters << tr("Export PDF/A-1a (*.pdf)");
        if (gs)
            filters << tr("Export PDF/A-3b (*.pdf)") << tr("Export PNG (*.png)") << tr("Export JPG (*.jpg)")
                    << tr("Export TIFF (*.tiff)");
        if (office)
            filters << officeFilters;
    }

    QString selected;
    const QString chosen = filedialogs::getSaveFileName(this, tr("Export File"), getNamePath(),
                                                        filters.join(QLatin1String(";;")), &selected);
    if (chosen.isEmpty())
        return;
    // The suffix serves twice, to recognise the chosen filter and to complete the name. PDF has a
    // null writer because exportPdfFile also takes the version and does not fit this pointer type.
    struct Format {
        const char *suffix;
        bool (Scene::*write)(const QString &);
    };
    static const Format formats[] = {
        {"pdf", nullptr},
        {"png", &Scene::exportPng},
        {"jpg", &Scene::exportJpg},
        {"tiff", &Scene::exportTiff},
        {"docx", &Scene::exportDocx},
        {"odt", &Scene::exportOdt},
        {"rtf", &Scene::exportRtf},
    };
    for (const Format &format : formats) {
        // The chosen filter decides the format, not the typed name. "Export JPG (*.jpg)" contains
        // only "jpg" of the table, so "scan" becomes "scan.jpg" and goes to exportJpg. An empty
        // filter text matches no entry and nothing is written.
        if (!selected.contains(QLatin1String(format.suffix)))
            continue;
        const QString name = withSuffix(chosen, QLatin1String(format.suffix));
        // A typed suffix is not replaced: "scan.png" under the JPG filter is refused here, so no
        // file gets a name that contradicts its content.
        if (!filenames::hasSuffix(name, QLatin1String(format.suffix))) {
            prompt::warning(this, tr("Warning"),
                            tr("\"%1\" cannot be exported: the name must end in .%2.").arg(name, QLatin1String(format.suffix)));
            continue;
        }
        if (format.write)
            (m_scene->*format.write)(name);
        else
            m_scene->exportPdfFile(name, getVersion(selected));
    }
}

void EditorWidget::passwordFile(bool newFileFlag)
{
    QString name;
    if (newFileFlag) {
        QString selected;
        const QString filter = tr("Files PDF (*.pdf)");
        name = filedialogs::getSaveFileName(this, tr("Set password for file"), getNamePath(), filter, &selected);
        if (!name.isEmpty() && filter.contains(QLatin1String("pdf")))
            name = withSuffix(name, QStringLiteral("pdf"));
    } else {
        // Without the flag the document's own file is meant, so a document that has never been
        // saved has no name and ends at the warning below.
        name = getNameFile();
    }
    if (name.isEmpty()) {
        prompt::warning(this, tr("Warning"), tr("Save the current document"));
        return;
    }
    m_scene->passwordFile(name);
}
