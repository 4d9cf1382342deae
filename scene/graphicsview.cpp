/*
 * Keeps the zoom in the view's transform rather than in a field of its own: getScale reads it back
 * from the matrix, and the zoom steps multiply it. Ctrl+wheel runs zoomIn or zoomOut and then
 * reports the resulting percent. The rotation is also remembered in m_rotation, because setScale
 * builds a new matrix and has to put it back. Mouse presses, releases, moves and double clicks
 * reach the scene only while its page is in edit mode.
 */
#include "scene/graphicsview.h"

#include "scene/graphicsscene.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// Only zoomIn and zoomOut check these limits; setScale takes any percent.
constexpr double kMinPercent = 25;
constexpr double kMaxPercent = 1600;
constexpr double kStep = 1.1;
} // namespace

GraphicsView::GraphicsView(QWidget *parent) : QGraphicsView(parent)
{
    setUp();
}

GraphicsView::GraphicsView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setUp();
}

void GraphicsView::setUp()
{
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

double GraphicsView::getScale() const
{
    const QTransform t = transform();
    // After a quarter turn m11 is 0 and the scale sits in m12, and after a half turn m11 is
    // negative. At 150 percent turned by 90 degrees, m12 gives 1.5.
    return t.m11() != 0 ? qAbs(t.m11()) : qAbs(t.m12());
}

double GraphicsView::setScale(double percent)
{
    QTransform t;
    t.scale(percent / 100.0, percent / 100.0);
    t.rotate(m_rotation);
    setTransform(t);
    return getScale();
}

// A newly shown page starts at its top. Qt keeps the old scroll position for a new scene, and a
// view that is not on screen yet centres its scene when it comes on screen.
void GraphicsView::showTop()
{
    m_topOnShow = !isVisible();
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void GraphicsView::showEvent(QShowEvent *event)
{
    // The base class goes first because its handling can move the scroll position set below.
    QGraphicsView::showEvent(event);
    if (m_topOnShow) {
        m_topOnShow = false;
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    }
}

void GraphicsView::zoomIn()
{
    const double p = getScale() * 100;
    if (int(p) == 0)
        return;
    // Repeats until the zoom has grown by at least one whole percent. From 5 percent, one step
    // gives 5.5 and a second 6.05, which ends the loop.
    do {
        scale(kStep, kStep);
    } while (int(getScale() * 100 - p) == 0);
    // A step past the limit is undone, not shortened: 1500 would become 1650, so the zoom stays at
    // 1500.
    if (getScale() * 100 > kMaxPercent)
        setScale(p);
}

void GraphicsView::zoomOut()
{
    const double p = getScale() * 100;
    if (int(p) == 0)
        return;
    scale(1 / kStep, 1 / kStep);
    if (getScale() * 100 < kMinPercent)
        setScale(p);
}

void GraphicsView::zoomBase()
{
    const double s = getScale();
    QTransform t = transform();
    t.scale(1 / s, 1 / s);
    // Dividing out the current scale gives 100 percent and leaves the rotation in the matrix.
    setTransform(t);
}

void GraphicsView::setRotate(int degrees)
{
    QTransform t = transform();
    t.rotate(degrees);
    setTransform(t);
    m_rotation = degrees;
}

void GraphicsView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    if (event->angleDelta().y() > 0)
        zoomIn();
    else
        zoomOut();
    emit signalZoomChange(int(getScale() * 100));
    event->accept();
}

bool GraphicsView::pageLocked() const
{
    auto *page = qobject_cast<GraphicsScene *>(scene());
    // A plain QGraphicsScene, or no scene, does not count as locked.
    return page && !page->getEditMode();
}

void GraphicsView::mousePressEvent(QMouseEvent *event)
{
    if (pageLocked())
        event->ignore();
    else
        QGraphicsView::mousePressEvent(event);
}

void GraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (pageLocked())
        event->ignore();
    else
        QGraphicsView::mouseReleaseEvent(event);
}

void GraphicsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (pageLocked())
        event->ignore();
    else
        QGraphicsView::mouseDoubleClickEvent(event);
}

void GraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    if (pageLocked())
        event->ignore();
    else
        QGraphicsView::mouseMoveEvent(event);
}
