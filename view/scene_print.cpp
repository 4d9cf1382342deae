// Printing and the print preview; the pages are painted by the document under a progress dialog.
#include "view/scene.h"

#include "core/prompt.h"
#include "document/document.h"
#include "scene/graphicsscene.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>
#include <optional>

// Paints the whole document on the device and returns whether that succeeded. The page on screen
// is stored first, so its latest state is painted, and is loaded again whatever the outcome.
bool Scene::paintPages(QPagedPaintDevice *device, bool hideFields, const QString &label, const QString &cancel,
                       bool ownSizes)
{
    GraphicsScene *onScreen = getGraphicsScene();
    if (!onScreen || !device)
        return false;
    const qint64 key = keyOf(onScreen);
    clearScene(key);
    const std::unique_ptr<QProgressDialog> progress = progressDialog(label, cancel);
    // A first value of -1 means every page could be drawn; otherwise it is an index from 0, shown
    // to the user plus one.
    QPair<int, QString> undrawn(-1, QString());
    bool painted = false;
    {
        // Lives only while the pages are painted: the closing brace ends it before loadScene
        // brings the page back.
        std::optional<PlainPages> plain;
        if (hideFields)
            plain.emplace(this);
        painted = doc->paint(device, ownSizes, steps(progress.get()), &undrawn);
    }
    progress->setValue(pageCount());
    loadScene(key);
    if (undrawn.first >= 0)
        prompt::warning(this, tr("Warning"),
                        tr("Page %1 could not be drawn, so the document was not written:\n%2")
                            .arg(undrawn.first + 1)
                            .arg(undrawn.second));
    return painted;
}

void Scene::printPages(QPrinter *printer)
{
    paintPages(printer, true, tr("Export file..."), tr("Abort export"));
}

// The direct connection paints before the signal returns, while the preview's printer is ready for
// it.
void Scene::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *target) { printPages(target); },
            Qt::DirectConnection);
    prompt::exec(&dialog);
}

void Scene::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Replaces the resolution chosen by HighResolution, before the dialog opens.
    printer.setResolution(300);
    QPrintDialog dialog(&printer, this);
    if (prompt::exec(&dialog) != QDialog::Accepted)
        return;
    paintPages(&printer, false, tr("Print file..."), tr("Abort print"));
}
