/*
 * Shows a picture in a label inside a framed item and keeps its size consistent under rotation.
 * The unturned picture and base size are kept, and the turned picture and the box around it are
 * derived from them. The label passes its mouse events on as signals, which the item handles;
 * resizing by wheel is only requested by signal, for the scene to carry out.
 */
#include "scene/pixmapitem.h"

#include "scene/itemedges.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsSceneWheelEvent>
#include <QMouseEvent>
#include <QtMath>

// The signal carries the live event, so receivers must handle it during the emit; it runs before
// QLabel's own handling.
void PixmapLabel::mousePressEvent(QMouseEvent *event)
{
    emit signalMousePressEvent(event);
    QLabel::mousePressEvent(event);
}

void PixmapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    emit signalMouseReleaseEvent(event);
    QLabel::mouseReleaseEvent(event);
}

void PixmapLabel::mouseMoveEvent(QMouseEvent *event)
{
    emit signalMouseMoveEvent(event);
    QLabel::mouseMoveEvent(event);
}

void PixmapLabel::contextMenuEvent(QContextMenuEvent *event)
{
    emit signalContextMenuEvent(event);
    QLabel::contextMenuEvent(event);
}

namespace {
PixmapLabel *makeLabel()
{
    auto *label = new PixmapLabel;
    // Ignored lets the frame, not the picture, decide the label's size; the scaled contents then
    // fill it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setBackgroundRole(QPalette::Dark);
    label->setScaledContents(true);
    label->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    label->setAttribute(Qt::WA_MouseTracking);
    return label;
}
} // namespace

PixmapItem::PixmapItem(bool background, QGraphicsItem *parent)
    : FramedItem(makeLabel(), background ? 0 : 10, itemedges::editorMode() && !background, parent),
      m_background(background)
{
    // The cast holds because makeLabel built the hosted widget.
    m_label = static_cast<PixmapLabel *>(proxy()->widget());
    m_locked = background;
    connect(m_label, &PixmapLabel::signalMouseMoveEvent, this, &PixmapItem::hostedMouseEvent);
    connect(m_label, &PixmapLabel::signalMousePressEvent, this, &PixmapItem::hostedMouseEvent);
    connect(m_label, &PixmapLabel::signalMouseReleaseEvent, this, &PixmapItem::hostedMouseEvent);
}

PixmapItem::~PixmapItem() = default;

// Shows the picture unturned, so the angle is to be set after it.
void PixmapItem::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    m_label->setPixmap(m_pixmap);
}

int PixmapItem::rotationAngle() const
{
    if (m_angle >= 360 || m_angle <= -360)
        return m_angle > 0 ? m_angle - 360 : m_angle + 360;
    return m_angle;
}

// Turns the kept original, not the label's copy, so repeated turns do not add up losses.
void PixmapItem::setRotationAngle(int angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    if (!m_pixmap.isNull())
        m_label->setPixmap(m_pixmap.transformed(QTransform().rotate(angle), Qt::SmoothTransformation));

    // Folds the angle into a quarter turn, as the box is the same: 120 counts as 60, 270 as 90. A
    // base of 200 x 100 at 90 degrees gets a box of 100 x 200.
    const int g = qAbs(angle);
    const double theta = qDegreesToRadians(double(g <= 90 ? g : qAbs(180 - g)));
    const QSizeF base = baseSize();
    const double w = base.width() * std::cos(theta) + base.height() * std::sin(theta);
    const double h = base.width() * std::sin(theta) + base.height() * std::cos(theta);
    updateGeometry();
    // The base class is called directly because this class's own version would derive a new base
    // size from the box.
    FramedItem::setItemGeometry(QRectF(pos(), QSizeF(w, h))); // the base stays
    placeHandles();
}

void PixmapItem::setItemGeometry(const QRectF &rect)
{
    FramedItem::setItemGeometry(rect);
    if (m_angle == 0)
        setBaseSize(rect.size());
    else if (!m_pixmap.isNull())
        setBaseSize(unrotatedSize(rect.size(), m_angle, m_pixmap.size()));
}

// Adding the box's width and height gives one equation for the height, with the picture's
// proportions supplying the width. For a 200 x 100 picture at 90 degrees in a 100 x 200 box, r is
// 2 and h = 300 / 3 = 100, so the size is 200 x 100.
QSizeF PixmapItem::unrotatedSize(const QSizeF &box, int angle, const QSize &picture)
{
    if (picture.isEmpty())
        return box;
    const int g = qAbs(angle);
    const double theta = qDegreesToRadians(double(g <= 90 ? g : qAbs(180 - g)));
    const double c = std::cos(theta), s = std::sin(theta);
    const double r = double(picture.width()) / picture.height();
    const double h = (box.width() + box.height()) / (r * c + s + r * s + c);
    return QSizeF(r * h, h);
}

QVariant PixmapItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged)
        emit signalSelectedChange(this);
    return FramedItem::itemChange(change, value);
}

void PixmapItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    itemedges::runLockMenu(event, this, tr("onMove"), [this] { setOnMove(); }, tr("offMove"), [this] { setOffMove(); });
}

// With Alt held, one step turns 100 x 50 into 103 x 53 or 97 x 47, with the top left corner fixed.
// The handles are placed after the emit, when a directly connected slot has already run.
void PixmapItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    if (!(event->modifiers() & Qt::AltModifier)) {
        FramedItem::wheelEvent(event);
        return;
    }
    const QRectF r = geometry();
    const qreal step = event->delta() > 0 ? 3 : -3;
    emit signalResize(r, QRectF(r.topLeft(), r.size() + QSizeF(step, step)), true);
    placeHandles();
    event->accept();
}
