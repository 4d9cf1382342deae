// Painting the pages onto a paged device: the PDF export's writer, the print preview's and the
// direct print's printer. Each page is turned by its rotation and fitted, keeping its aspect
// ratio, to a page of the orientation the turned page has.
#include "document/document.h"

#include "pdfreader/xpdfparser.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/pointstopixels.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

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

// scale > 0: the page is drawn at that many device pixels per scene pixel from the corner that
// lands at the paper's top left, not fitted. The writer's paper is a whole number of points, so
// fitting would shrink a page of its own size a little and centre it, moving every word by up
// to half a point.
void paintTurned(QPainter &painter, const QRectF &page, GraphicsScene *scene, int rotation, XpdfParser *reader,
                 int pdfPage, double scale)
{
    const int turns = quarterTurns(rotation);
    const QRectF source = scene->sceneRect();
    const QSizeF box = turns % 2 == 1 ? page.size().transposed() : page.size();
    QRectF target;
    if (scale > 0) {
        const QSizeF exact = source.size() * scale;
        const QPointF corner =
            QTransform().rotate(-90.0 * turns).map(QPointF(-page.width() / 2, -page.height() / 2));
        target = QRectF(QPointF(corner.x() < 0 ? corner.x() : corner.x() - exact.width(),
                                corner.y() < 0 ? corner.y() : corner.y() - exact.height()),
                        exact);
    } else {
        const QSizeF fitted = source.size().scaled(box, Qt::KeepAspectRatio);
        target = QRectF(QPointF(-fitted.width() / 2, -fitted.height() / 2), fitted);
    }
    painter.save();
    painter.translate(page.center());
    painter.rotate(90.0 * turns);
    // The background is painted by the reader at the device's quality, in its place among the
    // items; the kept picture stays where the reader cannot paint the page.
    BackgroundItem *background = reader ? scene->backgroundItem() : nullptr;
    if (background)
        background->setPaintInstead([reader, pdfPage](QPainter &output, const QRectF &covered) {
            // The kept picture is a pixel larger than the page, so that no seam shows on
            // screen; the page itself is painted at its exact size.
            return reader->paintPage(pdfPage, &output, QRectF(covered.topLeft(), reader->sizePage(pdfPage)));
        });
    scene->render(&painter, target, source, Qt::KeepAspectRatio);
    if (background)
        background->setPaintInstead(nullptr);
    painter.restore();
}

} // namespace

bool Document::paint(QPagedPaintDevice *device, bool ownSizes,
                     const PageSet::Progress &progress, QPair<int, QString> *undrawn)
{
    if (!device)
        return false;
    // A page of the document's PDF keeps its own size; any other page (a picture, a scan, a
    // blank page: sized in pixels, not from points) is fitted to A4 as before.
    XpdfParser *reader = ownSizes ? m_pages->reader() : nullptr;
    const int pdfPages = reader ? reader->getNumPages() : 0;
    // Whether the current paper is the page's own size, so that the page is painted unscaled.
    bool ownPaper = false;
    auto setUpPage = [this, device, ownSizes, reader, pdfPages, &ownPaper](qint64 page) {
        GraphicsScene *scene = m_pages->scene(page);
        const QPageLayout::Orientation orientation =
            scene ? orientationOf(scene->sceneRect(), m_pages->rotation(page)) : QPageLayout::Portrait;
        ownPaper = false;
        if (!ownSizes) {
            device->setPageOrientation(orientation);
            return;
        }
        QPageSize paper(QPageSize::A4);
        if (scene && page >= 1 && page <= pdfPages) {
            const QSizeF pdfPage = reader->sizePage(int(page));
            const QSizeF shown = scene->sceneRect().size();
            if (!shown.isEmpty() && std::abs(shown.width() - pdfPage.width()) < 0.5
                && std::abs(shown.height() - pdfPage.height()) < 0.5) {
                const QSizeF points = shown / pointsToPixels(1); // as the reader turned points into pixels
                paper = QPageSize(QSizeF(std::min(points.width(), points.height()),
                                         std::max(points.width(), points.height())),
                                  QPageSize::Point, QString(), QPageSize::ExactMatch);
                ownPaper = true;
            }
        }
        device->setPageLayout(QPageLayout(paper, orientation, QMarginsF(0, 0, 0, 0)));
    };
    if (m_pages->count() > 0)
        setUpPage(m_pages->order().first());
    QPainter painter;
    if (!painter.begin(device))
        return false;
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    // Each page is filled for painting while the next one's background is drawn ahead; a
    // page nobody showed is not kept in the page cache afterwards.
    const bool painted = m_pages->walk(
        PageSet::Purpose::Paint, [&progress](int index) { return !progress || progress(index); },
        [&](int index, qint64 page, GraphicsScene *scene) {
            if (index > 0) {
                setUpPage(page);
                device->newPage();
            }
            // Not in whole device pixels: at the writer's 70 dpi, cutting A4 to 578 x 818
            // would shrink the page and move its foot by a point.
            const QSizeF points = device->pageLayout().paintRect(QPageLayout::Point).size();
            const QSizeF size(points.width() * device->logicalDpiX() / 72.0,
                              points.height() * device->logicalDpiY() / 72.0);
            const double scale = ownPaper ? device->logicalDpiX() / (72.0 * pointsToPixels(1)) : 0.0;
            paintTurned(painter, QRectF(QPointF(0, 0), size), scene, m_pages->rotation(page),
                        m_pages->readerDrawing(page), int(page), scale);
        },
        undrawn);
    return painter.end() && painted;
}
