// Painting the pages onto a paged device: the PDF export's writer, the print preview's and the
// direct print's printer. Each page is turned by its rotation and fitted, keeping its aspect
// ratio, to a page of the orientation the turned page has.
#include "document/scene.h"

#include "core/prompt.h"
#include "scene/graphicsscene.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace {

int quarterTurns(int rotation)
{
    return ((rotation / 90) % 4 + 4) % 4;
}

QPageLayout::Orientation orientationOf(const QRectF &sceneRect, int rotation)
{
    const bool turned = quarterTurns(rotation) % 2 == 1;
    const bool landscape = turned ? sceneRect.height() > sceneRect.width() : sceneRect.width() > sceneRect.height();
    return landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void paintTurned(QPainter &painter, const QRectF &page, GraphicsScene *scene, int rotation)
{
    const int turns = quarterTurns(rotation);
    const QRectF source = scene->sceneRect();
    const QSizeF box = turns % 2 == 1 ? page.size().transposed() : page.size();
    const QSizeF fitted = source.size().scaled(box, Qt::KeepAspectRatio);
    painter.save();
    painter.translate(page.center());
    painter.rotate(90.0 * turns);
    scene->render(&painter, QRectF(QPointF(-fitted.width() / 2, -fitted.height() / 2), fitted), source,
                  Qt::KeepAspectRatio);
    painter.restore();
}

} // namespace

bool Scene::paintPages(QPagedPaintDevice *device, bool hideFields, const QString &label, const QString &cancel)
{
    GraphicsScene *onScreen = getGraphicsScene();
    if (!onScreen || !device)
        return false;
    const bool shown = fieldsShown;
    if (hideFields)
        fieldsShown = false;
    const qint64 key = keyOf(onScreen);
    clearScene(key);

    const QList<qint64> keys = pageSet->order();
    auto orientation = [this](qint64 page) {
        GraphicsScene *scene = pageSet->scene(page);
        return scene ? orientationOf(scene->sceneRect(), getRotatePage(page)) : QPageLayout::Portrait;
    };
    if (!keys.isEmpty())
        device->setPageOrientation(orientation(keys.first()));
    QPainter painter;
    bool painted = painter.begin(device);
    if (painted) {
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        auto progress = std::make_unique<QProgressDialog>(label, cancel, 0, keys.size(), this);
        progress->setWindowModality(Qt::WindowModal);
        progress->setWindowTitle(QObject::tr("ORVANE PDF Kantoril"));
        for (int i = 0; i < keys.size(); ++i) {
            progress->setValue(i);
            if (progress->wasCanceled()) {
                painted = false;
                break;
            }
            // A page already in the page cache with its background comes back unchanged from
            // painting: it is emptied again instead of being stored a second time. A page read
            // from the PDF for the first time is stored, so that later exports and showings
            // decode it instead of drawing it again.
            const bool wasFilled = pageSet->isFilled(keys.at(i));
            loadScene(keys.at(i));
            // The next page's background is drawn on the second reader's thread meanwhile.
            if (i + 1 < keys.size())
                pageSet->prefetch(keys.at(i + 1));
            GraphicsScene *scene = getGraphicsScene();
            if (scene) {
                const QSize size = device->pageLayout().paintRectPixels(device->logicalDpiX()).size();
                paintTurned(painter, QRectF(QPointF(0, 0), size), scene, getRotatePage(keys.at(i)));
            }
            if (!wasFilled && scene && scene == pageSet->scene(keys.at(i)) && pageSet->release(keys.at(i))) {
            } else {
                clearScene(keys.at(i));
            }
            if (i + 1 < keys.size()) {
                device->setPageOrientation(orientation(keys.at(i + 1)));
                device->newPage();
            }
        }
        painted = painter.end() && painted;
        progress->setValue(keys.size());
    }
    fieldsShown = shown;
    loadScene(key);
    return painted;
}

void Scene::printPages(QPrinter *printer)
{
    paintPages(printer, true, tr("Export file..."), tr("Abort export"));
}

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
    printer.setResolution(300);
    QPrintDialog dialog(&printer, this);
    if (prompt::exec(&dialog) != QDialog::Accepted)
        return;
    paintPages(&printer, false, tr("Print file..."), tr("Abort print"));
}
