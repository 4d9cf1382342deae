/*
 * Reads and writes single properties of page items that are named by scene and id. An accessor
 * tries the item classes that have the property, one after another, through find, which gives a
 * typed pointer or null; when no class matches, getters hand back a default and setters return
 * false. No item pointer is kept between calls, so the accessors share no state of their own. The
 * undo commands build on these getter and setter pairs, and the text helpers word their
 * descriptions. discardItem stands apart: it takes an item pointer and ends the item's life.
 */
#include "scene/itemaccess.h"

#include "scene/itemjson.h"
#include "scene/lineitem.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPen>

namespace {

// Null for an unknown id and equally for an item of another class, so callers need a single test.
// Comparing type() with T::Type is what makes the static_cast valid; an item class used here
// therefore needs a Type value of its own, returned by its type().
template <typename T>
T *find(QGraphicsScene *scene, qulonglong id)
{
    QGraphicsItem *item = findItemById(scene, id);
    return item && item->type() == T::Type ? static_cast<T *>(item) : nullptr;
}

// QPen draws a solid line of width 0 as a one-pixel hairline, so "no border" has to be Qt::NoPen.
// The 1 in that pen is no border width: getItemBorderWidth looks at the style first and reports 0.
QPen borderPen(const QColor &color, double width)
{
    // No border keeps its colour, so a later width brings the same colour back.
    if (width == 0)
        return QPen(QBrush(color), 1, Qt::NoPen, Qt::SquareCap, Qt::BevelJoin);
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

QColor getItemColor(QGraphicsScene *scene, qulonglong id)
{
    if (auto *rect = find<RectItem>(scene, id))
        return rect->brush().color();
    if (auto *text = find<TextItem>(scene, id))
        return text->defaultTextColor();
    if (auto *line = find<LineItem>(scene, id))
        return line->pen().color();
    if (auto *widget = find<WidgetItem>(scene, id))
        return widget->textColor();
    return QColor();
}

bool setItemColor(QGraphicsScene *scene, qulonglong id, const QColor &color)
{
    if (auto *rect = find<RectItem>(scene, id)) {
        // The brush is the fill alone; the border colour lives in the pen and stays. QBrush(color)
        // is a solid fill and replaces any pattern.
        rect->setBrush(QBrush(color));
    } else if (auto *text = find<TextItem>(scene, id)) {
        text->setDefaultTextColor(color);
    } else if (auto *line = find<LineItem>(scene, id)) {
        // Changing a copy of the pen keeps the line's width and style, which a new pen made from
        // the colour would reset.
        QPen pen = line->pen();
        pen.setColor(color);
        line->setPen(pen);
    } else if (auto *widget = find<WidgetItem>(scene, id)) {
        widget->setTextColor(color);
    } else {
        return false;
    }
    return true;
}

QColor getItemBackgroundColor(QGraphicsScene *scene, qulonglong id)
{
    if (auto *text = find<TextItem>(scene, id))
        return text->backgroundColor();
    if (auto *widget = find<WidgetItem>(scene, id))
        return widget->textBackgroundColor();
    return QColor();
}

bool setItemBackgroundColor(QGraphicsScene *scene, qulonglong id, const QColor &color)
{
    if (auto *text = find<TextItem>(scene, id))
        text->setBackgroundColor(color);
    else if (auto *widget = find<WidgetItem>(scene, id))
        widget->setTextBackgroundColor(color);
    else
        return false;
    return true;
}

QColor getItemBorderColor(QGraphicsScene *scene, qulonglong id)
{
    auto *rect = find<RectItem>(scene, id);
    return rect ? rect->pen().color() : QColor();
}

bool setItemBorderColor(QGraphicsScene *scene, qulonglong id, const QColor &color)
{
    auto *rect = find<RectItem>(scene, id);
    if (!rect)
        return false;
    const QPen pen = rect->pen();
    // A hidden border is passed on as 0, not as the width stored in its pen. Otherwise recolouring
    // a rectangle without a border would turn its NoPen pen of width 1 into a visible one-pixel
    // line.
    rect->setPen(borderPen(color, pen.style() == Qt::NoPen ? 0 : pen.width()));
    return true;
}

double getItemBorderWidth(QGraphicsScene *scene, qulonglong id)
{
    auto *rect = find<RectItem>(scene, id);
    if (!rect || rect->pen().style() == Qt::NoPen)
        return 0;
    return rect->pen().width();
}

bool setItemBorderWidth(QGraphicsScene *scene, qulonglong id, double width)
{
    auto *rect = find<RectItem>(scene, id);
    if (!rect)
        return false;
    rect->setPen(borderPen(rect->pen().color(), width));
    return true;
}

int getItemLineWidth(QGraphicsScene *scene, qulonglong id)
{
    auto *line = find<LineItem>(scene, id);
    return line ? line->pen().width() : 0;
}

bool setItemLineWidth(QGraphicsScene *scene, qulonglong id, int width)
{
    auto *line = find<LineItem>(scene, id);
    if (!line)
        return false;
    QPen pen = line->pen();
    // Unlike a border, a line is not hidden by 0: QPen takes that width as a one-pixel hairline.
    pen.setWidth(width);
    line->setPen(pen);
    return true;
}

double getItemOpacity(QGraphicsScene *scene, qulonglong id)
{
    auto *rect = find<RectItem>(scene, id);
    // The default 0 equals the value of a fully transparent rectangle, so it does not tell whether
    // the item exists.
    return rect ? rect->opacity() : 0;
}

bool setItemOpacity(QGraphicsScene *scene, qulonglong id, double opacity)
{
    auto *rect = find<RectItem>(scene, id);
    if (!rect)
        return false;
    rect->setOpacity(opacity);
    return true;
}

QFont getItemFont(QGraphicsScene *scene, qulonglong id)
{
    if (auto *text = find<TextItem>(scene, id))
        return text->font();
    if (auto *widget = find<WidgetItem>(scene, id))
        return widget->currentFont();
    return QFont();
}

bool setItemFont(QGraphicsScene *scene, qulonglong id, const QFont &font)
{
    if (auto *text = find<TextItem>(scene, id))
        text->setFont(font);
    else if (auto *widget = find<WidgetItem>(scene, id))
        widget->setCurrentFont(font);
    else
        return false;
    return true;
}

// The same string can look different by item: "<b>x</b>" shows its tags in a text item and a bold
// x in rich text. Plain text meant for rich text has to be escaped by the caller.
bool setItemText(QGraphicsScene *scene, qulonglong id, const QString &text)
{
    if (auto *item = find<TextItem>(scene, id))
        item->setPlainText(text);
    else if (auto *widget = find<WidgetItem>(scene, id))
        widget->setHtml(text);
    else
        return false;
    return true;
}

QString getItemHtml(QGraphicsScene *scene, qulonglong id)
{
    auto *widget = find<WidgetItem>(scene, id);
    // ItemFormatCommand takes an empty result as "not rich text" and then works with the plain
    // value instead.
    return widget ? widget->toHtml() : QString();
}

bool setItemHtml(QGraphicsScene *scene, qulonglong id, const QString &html)
{
    auto *widget = find<WidgetItem>(scene, id);
    if (!widget)
        return false;
    widget->setHtml(html);
    return true;
}

int getItemAlignment(QGraphicsScene *scene, qulonglong id)
{
    auto *widget = find<WidgetItem>(scene, id);
    // Qt::Alignment flags travel as an int, and setItemAlignment turns them back unchecked.
    return widget ? int(widget->alignment()) : 0;
}

bool setItemAlignment(QGraphicsScene *scene, qulonglong id, int alignment)
{
    auto *widget = find<WidgetItem>(scene, id);
    if (!widget)
        return false;
    widget->setAlignment(Qt::Alignment(alignment));
    return true;
}

double getItemAngle(QGraphicsScene *scene, qulonglong id)
{
    if (auto *picture = find<PixmapItem>(scene, id))
        return picture->rotationAngle();
    if (auto *rect = find<RectItem>(scene, id))
        return rect->rotationAngle();
    return 0;
}

// Pictures take whole degrees, cut towards zero: 44.9 becomes 44 and -44.9 becomes -44. Rectangles
// keep the fraction.
bool setItemAngle(QGraphicsScene *scene, qulonglong id, double angle)
{
    if (auto *picture = find<PixmapItem>(scene, id))
        picture->setRotationAngle(int(angle));
    else if (auto *rect = find<RectItem>(scene, id))
        rect->setRotationAngle(angle);
    else
        return false;
    return true;
}

QTransform getItemTransform(QGraphicsScene *scene, qulonglong id)
{
    if (auto *picture = find<PixmapItem>(scene, id))
        return picture->transform();
    if (auto *rect = find<RectItem>(scene, id))
        return rect->transform();
    return QTransform();
}

bool setItemTransform(QGraphicsScene *scene, qulonglong id, const QTransform &transform)
{
    // The base pointer is enough, since both classes get the same two calls.
    QGraphicsItem *item = find<PixmapItem>(scene, id);
    if (!item)
        item = find<RectItem>(scene, id);
    if (!item)
        return false;
    // Replaces the item's transform instead of adding to it, so writing back an earlier value
    // undoes a later one.
    item->setTransform(transform);
    item->update();
    return true;
}

QRectF getItemRect(QGraphicsScene *scene, qulonglong id)
{
    // The kinds and their order match setItemRect. ResizeCommand needs the two to agree, as its
    // merge reads here what its set wrote there.
    if (auto *picture = find<PixmapItem>(scene, id))
        return picture->geometry();
    if (auto *rect = find<RectItem>(scene, id))
        return rect->rect();
    if (auto *widget = find<WidgetItem>(scene, id))
        return widget->geometry();
    return QRectF();
}

bool setItemRect(QGraphicsScene *scene, qulonglong id, const QRectF &r)
{
    if (auto *picture = find<PixmapItem>(scene, id))
        picture->setItemGeometry(r);
    else if (auto *rect = find<RectItem>(scene, id))
        rect->setRect(r);
    else if (auto *widget = find<WidgetItem>(scene, id))
        widget->setItemGeometry(r);
    else
        return false;
    return true;
}

QString textAtPoint(const QString &name, const QPointF &point)
{
    return QCoreApplication::translate("QObject", "%1 at (%2, %3)").arg(name).arg(point.x()).arg(point.y());
}

QString textWithValue(const QString &name, const QString &value)
{
    // The two-argument arg fills both places in one pass. With chained calls, a name containing
    // "%2" would swallow the value.
    return QCoreApplication::translate("QObject", "%1 at (%2)").arg(name, value);
}

QString objectsText(int count)
{
    return QString::number(count) + QCoreApplication::translate("QObject", " objects");
}

QString numberText(double value)
{
    // Six significant digits hide the rounding noise of steps of 0.1: 0.30000000000000004 reads
    // "0.3". Large values switch to exponents, 1234567 to "1.23457e+06".
    return QString::number(value, 'g', 6);
}

void discardItem(QGraphicsItem *item)
{
    if (!item)
        return;
    // removeItem hands ownership to the caller, so the item must be destroyed below. It leaves the
    // page at once, even when its destruction waits.
    if (item->scene())
        item->scene()->removeItem(item);
    // QGraphicsItem is no QObject, hence the cross cast to find items that are both. Those wait
    // for the event loop; a plain graphics item is deleted right here, so it must not be running
    // one of its own handlers.
    if (QObject *object = dynamic_cast<QObject *>(item))
        object->deleteLater();
    else
        delete item;
}
