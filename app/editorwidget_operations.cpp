// The tab's document operations: headers and footers, margins, recognition passes,
// compression and splitting. Each checks what it needs, runs its dialog and hands the
// work to the view.
#include "app/editorwidget.h"

#include "core/prompt.h"
#include "core/settingshandler.h"
#include "document/loaderpagewalk.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "operations/breakpdfdialog.h"
#include "operations/compresspdfdialog.h"
#include "operations/extracttextdialog.h"
#include "operations/fieldsdialog.h"
#include "operations/kolontitulydialog.h"

#include <QFileInfo>

namespace {
// Looks at the name only, not at the file's content; compression and breakPdf use it to refuse
// documents that were not saved as PDF.
bool hasPdfSuffix(const QString &fileName)
{
    return isPdfFileName(fileName);
}
} // namespace

void EditorWidget::addKolontituly()
{
    if (!m_kolontitulyDialog)
        m_kolontitulyDialog = new KolontitulyDialog; // kept for the tab's life, deleted with it
    // The dialog outlives each use, so it is given the view again before it is shown. It has no
    // parent; the tab's destructor deletes it before Qt deletes the child widgets, so the view
    // still exists at that moment.
    m_kolontitulyDialog->setScene(m_scene);
    if (prompt::exec(m_kolontitulyDialog) != QDialog::Accepted)
        return;
    // The old headers and footers go first, so accepting the dialog twice replaces them and does
    // not add a second set. A cancelled dialog never gets here and leaves them alone.
    m_scene->delKolontituly();
    m_scene->addKolontituly(m_kolontitulyDialog->getProfile());
}

void EditorWidget::delKolontituly() { m_scene->delKolontituly(); }

void EditorWidget::addFields()
{
    // The dialog starts from the view's present margins, so accepting it without a change sets the
    // same values again.
    FieldsDialog dialog(m_scene->getFields(), this);
    if (prompt::exec(&dialog) != QDialog::Accepted)
        return;
    // The new values are set before the margins are switched on, so they are shown with these
    // values from the start. delFields only switches them off and sets no values.
    m_scene->setFields(dialog.getFields());
    m_scene->showFields(true);
}

void EditorWidget::delFields() { m_scene->showFields(false); }

void EditorWidget::recognizeAll() { m_scene->recognizeAll(); }
void EditorWidget::recognizeDel() { m_scene->recognizeDel(); }

void EditorWidget::recognizeAdd()
{
    if (!m_extractTextDialog)
        m_extractTextDialog = std::make_unique<ExtractTextDialog>();
    if (prompt::exec(m_extractTextDialog.get()) != QDialog::Accepted)
        return;
    const ExtractTextSettings settings = m_extractTextDialog->getSettings();
    // Checked before recognizeDel, so a run without a language keeps the earlier recognised text.
    if (settings.languages.isEmpty()) {
        prompt::warning(this, tr("Warning"), tr("Language not selected for text recognition"));
        return;
    }
    m_scene->recognizeDel();
    m_scene->recognizeAdd(settings);
    // The choices are stored only once a run has been handed to the view; a cancelled dialog or an
    // empty language list leaves the stored ones as they were.
    settings::SettingsHandler *store = settings::SettingsHandler::instance();
    store->setTraineddata(settings.languages);
    store->setEngineMode(settings.engineMode);
}

bool EditorWidget::compression()
{
    // The page count is tested first, so an empty tab is told about its missing pages and not
    // about its format.
    if (m_scene->pageCount() < 1) {
        prompt::critical(this, tr("Compression error"), tr("Not enough pages to compress"));
        return false;
    }
    if (!hasPdfSuffix(m_scene->getNameFile())) {
        prompt::critical(this, tr("Compression error"), tr("The document is not in PDF format"));
        return false;
    }
    CompressPdfDialog dialog;
    // False stands for a cancelled dialog as well as for a refused document or a failure in the
    // view.
    if (prompt::exec(&dialog) != QDialog::Accepted)
        return false;
    return m_scene->compressPdf(dialog.getColorImageResolution(), dialog.getGrayImageResolution(),
                                dialog.getMonoImageResolution(), dialog.getQuality());
}

void EditorWidget::breakPdf()
{
    const QString title = tr("Break error");
    if (m_scene->isModified()) {
        prompt::critical(this, title, tr("The document is not saved"));
        return;
    }
    if (m_scene->pageCount() < 1) {
        prompt::critical(this, title, tr("Not enough pages to break"));
        return;
    }
    if (!hasPdfSuffix(m_scene->getNameFile())) {
        prompt::critical(this, title, tr("The document is not in PDF format"));
        return;
    }
    BreakPdfDialog dialog(m_pageWidget->pageModel());
    if (prompt::exec(&dialog) != QDialog::Accepted)
        return;
    // Only the page selection lets the user decide whether the pages are combined; the fixed and
    // the user-defined ranges always pass true.
    if (dialog.isRangePage()) {
        m_scene->breakPdf(dialog.getSelectedPages(), dialog.isCombinePage());
    } else if (dialog.isFixedRange()) {
        m_scene->breakPdf(dialog.getFixedRange(), true);
    } else if (dialog.isUserRange()) {
        const QString ranges = dialog.getUserRange();
        // An empty range text is reported and nothing is split. A dialog with none of the three
        // modes set also does nothing.
        if (ranges.isEmpty())
            prompt::critical(this, title, tr("Range not configured"));
        else
            m_scene->breakPdf(ranges, true);
    }
}
