/*
 * Turns page items into flat JSON objects and back, and does the other work that depends on an
 * item's type: ids, lookup, type words, signal connections and letter spacing. Both directions
 * switch on the type number. When writing, a function for the type adds its own keys and
 * itemToJson then adds the common ones; when reading, each read function builds its item and sets
 * position and stacking itself. An id of 0 means none and is replaced on first need from the
 * counter in itemids. An item that was read must be put into its scene before connectItemToScene
 * is called.
 */
#include "scene/itemjson.h"

#include "scene/backgrounditem.h"
#include "scene/exportedfonts.h"
#include "scene/fontweight.h"
#include "scene/graphicsscene.h"
#include "scene/itemids.h"
#include "scene/lineitem.h"
#include "scene/picturedata.h"
#include "scene/pixmapitem.h"
#include "scene/pointstopixels.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QJsonValue>
#include <QPen>
#include <QRegularExpression>
#include <QtMath>
#include <cmath>

namespace {

// Opaque colours take the short form: solid red is "#ff0000", and red with alpha 128 is
// "#80ff0000", alpha first. colorValue reads both.
QString colorText(const QColor &color)
{
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

// Text that Qt cannot parse as a colour gives an invalid QColor, not an error.
QColor colorValue(const QJsonValue &value)
{
    QColor color;
    color.setNamedColor(value.toString());
    return color;
}

using pagejson::number;
using pagejson::present;

// Applies fn to the id member of one of the six item classes; false for any other item.
template <typename Fn>
bool withIdOf(QGraphicsItem *item, Fn fn)
{
    // ensureId hands its item on without a test of its own, so null has to end here.
    if (!item)
        return false;
    // QGraphicsItem has no id, so the call must reach the concrete class. static_cast checks
    // nothing: a type number must belong to exactly the class it is cast to here. A new item class
    // needs a case here as well as in itemToJson and itemFromJson.
    switch (item->type()) {
    case PixmapItemType: fn(static_cast<PixmapItem *>(item)); return true;
    case RectItemType: fn(static_cast<RectItem *>(item)); return true;
    case TextItemType: fn(static_cast<TextItem *>(item)); return true;
    case LineItemType: fn(static_cast<LineItem *>(item)); return true;
    case BackgroundItemType: fn(static_cast<BackgroundItem *>(item)); return true;
    case WidgetItemType: fn(static_cast<WidgetItem *>(item)); return true;
    default: return false;
    }
}

// Gives the item an id if it has none, so even a plain lookup can change an item. The result is 0
// only for null or an item outside the six classes, because allocate never returns 0.
qulonglong ensureId(QGraphicsItem *item)
{
    qulonglong id = 0;
    withIdOf(item, [&id](auto *it) {
        if (it->id() == 0)
            it->setId(itemids::allocate());
        id = it->id();
    });
    return id;
}

// Whether items of this type can be found by id. The range test relies on the type numbers of the
// other kinds lying between PixmapItemType and WidgetItemType; the background lies in that range
// too and is taken out by name.
bool addressable(int type)
{
    return type >= PixmapItemType && type <= WidgetItemType && type != BackgroundItemType;
}

void writePixmap(QJsonObject &o, PixmapItem *item)
{
    const QString data = item->pngText();
    // An item without picture text writes a JSON null, so the key is there in either case.
    o.insert(pagekey::Pixmap, data.isEmpty() ? QJsonValue() : QJsonValue(data));
    o.insert(pagekey::Background, item->isBackground());
    o.insert(pagekey::Rotation, item->rotationAngle());
    // For a turned picture this is the size of the box around it, not of the picture itself;
    // readPixmap works back from the box with the help of the angle.
    o.insert(pagekey::SizeW, item->geometry().width());
    o.insert(pagekey::SizeH, item->geometry().height());
}

void writeRect(QJsonObject &o, RectItem *item)
{
    // The rectangle is in the item's own coordinates. The item's position is stored apart from it
    // by itemToJson, and both are needed to place it again.
    const QRectF r = item->rect();
    o.insert(pagekey::RectX, r.x());
    o.insert(pagekey::RectY, r.y());
    o.insert(pagekey::RectW, r.width());
    o.insert(pagekey::RectH, r.height());
    o.insert(pagekey::Opacity, item->opacity());
    // An unfilled rectangle writes no fill, so it does not come back filled black.
    if (item->brush().style() != Qt::NoBrush)
        o.insert(pagekey::Background, colorText(item->brush().color()));
    o.insert(pagekey::BorderColor, colorText(item->pen().color()));
    // A pen of style none is "no border", whatever width Qt gives it.
    o.insert(pagekey::BorderWidth, item->pen().style() == Qt::NoPen ? 0 : item->pen().width());
    o.insert(pagekey::Rotation, item->rotationAngle());
}

void writeText(QJsonObject &o, TextItem *item)
{
    const QFont f = item->font();
    o.insert(pagekey::Text, item->toPlainText());
    // readText only looks whether this key is present and never parses its value; the font is
    // rebuilt from the separate keys below. Without this key they are all ignored.
    o.insert(pagekey::Font, f.toString());
    o.insert(pagekey::FontStyleHint, int(f.styleHint()));
    o.insert(pagekey::FontFamily, f.family());
    // Only bold or not bold is kept of the weight, and only upright or slanted of the style: an
    // oblique font is stored as italic and comes back as italic.
    o.insert(pagekey::FontBold, isBoldWeight(f.weight()));
    o.insert(pagekey::FontItalic, f.style() != QFont::StyleNormal);
    o.insert(pagekey::FontUnderline, f.underline());
    // A font sized in pixels has no point size and gives -1 here, which readText skips.
    o.insert(pagekey::FontPointSizeF, f.pointSizeF());
    o.insert(pagekey::Background, colorText(item->backgroundColor()));
    o.insert(pagekey::Color, colorText(item->defaultTextColor()));
    o.insert(pagekey::Kolontitul, item->isKolontitul());
    o.insert(pagekey::Extract, item->isExtract());
}

void writeLine(QJsonObject &o, LineItem *item)
{
    // End points in the item's own coordinates, to be taken together with the stored position.
    const QLineF l = item->line();
    o.insert(pagekey::LineP1X, l.p1().x());
    o.insert(pagekey::LineP1Y, l.p1().y());
    o.insert(pagekey::LineP2X, l.p2().x());
    o.insert(pagekey::LineP2Y, l.p2().y());
    o.insert(pagekey::Width, item->pen().width());
    o.insert(pagekey::Color, colorText(item->pen().color()));
}

// Writes no size: a background is as large as its picture.
void writeBackground(QJsonObject &o, BackgroundItem *item)
{
    const QString data = item->pngText();
    o.insert(pagekey::Pixmap, data.isEmpty() ? QJsonValue() : QJsonValue(data));
    o.insert(pagekey::CleanBackground, item->cleanBackground());
}

void writeWidget(QJsonObject &o, WidgetItem *item)
{
    o.insert(pagekey::Text, item->toHtml());
    o.insert(pagekey::W, item->size().width());
    o.insert(pagekey::H, item->size().height());
}

// The stored picture text, or an empty string when the object has none, so callers can decode it
// without a test.
QString pictureText(const QJsonObject &o)
{
    return present(o, pagekey::Pixmap) ? o.value(pagekey::Pixmap).toString() : QString();
}

// Reads two layouts, told apart by the first matrix key: the one writePixmap makes, with box size
// and angle, and one with a matrix. They set angle and size in opposite order, because the first
// stores the turned box and the second gives the unturned sides.
PixmapItem *readPixmap(const QJsonObject &o)
{
    auto *item = new PixmapItem(present(o, pagekey::Background) && o.value(pagekey::Background).toBool());
    item->setZValue(number(o, pagekey::Z, 998));
    double w = number(o, pagekey::SizeW, 0);
    double h = number(o, pagekey::SizeH, 0);
    const QString text = pictureText(o);
    item->setPixmap(picturedata::fromBase64(text));
    // The item keeps the text its picture was decoded from, so that storing the unchanged picture
    // need not encode it again.
    item->rememberPngText(text);
    const QPixmap *picture = item->pixmap();
    const int rotation = pagejson::integer(o, pagekey::Rotation, 0);
    const double x = number(o, pagekey::PosX, 0);
    const double y = number(o, pagekey::PosY, 0);
    // A missing or zero side falls back to the picture's own pixel size, which is 0 when the
    // picture could not be decoded.
    if (w == 0)
        w = picture->width();
    if (h == 0)
        h = picture->height();

    if (!present(o, pagekey::Matrix[0])) {
        // The angle must be set before the size. PixmapItem::setItemGeometry works out the
        // unturned size from the box only when it knows the angle; in the other order the turned
        // box would be taken as the unturned size and grow again with the rotation.
        item->setRotationAngle(rotation);
        item->setItemGeometry(x, y, w, h); // a turned picture gets its unrotated size back here
        return item;
    }

    // A picture object of the PDF plug-in: matrix and position in PDF points.
    const float a = float(number(o, pagekey::Matrix[0], 0));
    const float b = float(number(o, pagekey::Matrix[1], 0));
    const float c = float(number(o, pagekey::Matrix[2], 0));
    const float d = float(number(o, pagekey::Matrix[3], 0));
    // The sign is turned because PDF's y axis points up and the scene's down. With a = 30 and b =
    // 40, atan2 gives about 53.13 degrees and the angle becomes -53, the fraction cut off.
    const int angle = int(-std::atan2(b, a) * 180.0f / float(M_PI));
    // The lengths of (a, b) and (c, d) are the sides of the unturned picture: a = 30 and b = 40
    // give a width of 50 points. They are set while the item is still unturned, so they become its
    // base size; the rotation after them then widens the box.
    item->setItemGeometry(pointsToPixels(x), pointsToPixels(y), pointsToPixels(std::sqrt(a * a + b * b)),
                          pointsToPixels(std::sqrt(c * c + d * d)));
    item->setRotationAngle(angle);
    return item;
}

RectItem *readRect(const QJsonObject &o)
{
    auto *item = new RectItem;
    QRectF r;
    // setX and setY move one edge and leave the opposite one, so they change the size as well:
    // setX(10) on the empty rectangle makes the width -10. Width and height therefore come last;
    // setWidth(50) then puts the right edge at 60.
    if (present(o, pagekey::RectX))
        r.setX(number(o, pagekey::RectX, 0));
    if (present(o, pagekey::RectY))
        r.setY(number(o, pagekey::RectY, 0));
    if (present(o, pagekey::RectW))
        r.setWidth(number(o, pagekey::RectW, 0));
    if (present(o, pagekey::RectH))
        r.setHeight(number(o, pagekey::RectH, 0));
    item->setRect(r);
    if (present(o, pagekey::Opacity))
        item->setOpacity(number(o, pagekey::Opacity, 1));
    // Without this key the brush stays as the constructor left it, which is how an unfilled
    // rectangle comes back.
    if (present(o, pagekey::Background))
        item->setBrush(QBrush(colorValue(o.value(pagekey::Background))));
    item->setRotationAngle(number(o, pagekey::Rotation, 0));
    // Without a border width the constructor's pen stays, and a stored border colour is not used.
    if (present(o, pagekey::BorderWidth)) {
        const QColor color = present(o, pagekey::BorderColor) ? colorValue(o.value(pagekey::BorderColor))
                                                       : QColor(Qt::black);
        // A width of 0 becomes a pen of width 1 and style none, which writeRect stores as 0 again,
        // so the round trip holds.
        const double width = number(o, pagekey::BorderWidth, 0);
        // No border keeps its colour, for a later border width.
        item->setPen(QPen(QBrush(color), width == 0 ? 1 : width, width == 0 ? Qt::NoPen : Qt::SolidLine,
                          Qt::SquareCap, Qt::BevelJoin));
    }
    item->setZValue(number(o, pagekey::Z, 1000));
    item->setPos(number(o, pagekey::PosX, 0), number(o, pagekey::PosY, 0));
    return item;
}

TextItem *readText(const QJsonObject &o)
{
    // The font before the text: the text is laid out once, in its own font.
    auto *item = new TextItem(QString());
    // Decides whether any of the font keys are looked at; without it the item keeps its default
    // font.
    const bool hasFont = present(o, pagekey::Font);
    QFont f;
    if (hasFont) {
        // A hint Qt does not know is not one.
        const int hint = pagejson::integer(o, pagekey::FontStyleHint, -1);
        if (hint >= QFont::Helvetica && hint <= QFont::Fantasy)
            f.setStyleHint(QFont::StyleHint(hint));
        if (present(o, pagekey::FontFamily)) {
            const QString family = o.value(pagekey::FontFamily).toString();
            // Must come before the family is set and the text laid out, so that the font is there
            // when Qt looks it up.
            exportedfonts::ensureFamily(family); // a PDF's own font, from an earlier session
            f.setFamily(family);
        }
        if (present(o, pagekey::FontBold))
            f.setWeight(weightForBold(o.value(pagekey::FontBold).toBool()));
        if (present(o, pagekey::FontItalic))
            f.setStyle(o.value(pagekey::FontItalic).toBool() ? QFont::StyleItalic : QFont::StyleNormal);
        if (present(o, pagekey::FontUnderline))
            f.setUnderline(o.value(pagekey::FontUnderline).toBool());
        if (present(o, pagekey::FontPointSizeF) && number(o, pagekey::FontPointSizeF, 0) > 0) // a pixel-sized font writes -1
            f.setPointSizeF(number(o, pagekey::FontPointSizeF, 12));
        item->setFont(f);
    }
    item->setPlainText(present(o, pagekey::Text) ? storedWordText(o.value(pagekey::Text).toString())
                                                 : TextItem::tr("Text"));
    if (hasFont && item->boundingRect().width() < 10) {
        f.setFamily(QStringLiteral("Aria"));
        item->setFont(f);
    }
    if (present(o, pagekey::Background))
        item->setBackgroundColor(colorValue(o.value(pagekey::Background)));
    if (present(o, pagekey::Kolontitul))
        item->setKolontitul(o.value(pagekey::Kolontitul).toBool());
    if (present(o, pagekey::Extract))
        item->setExtract(o.value(pagekey::Extract).toBool());
    if (present(o, pagekey::Color))
        item->setDefaultTextColor(colorValue(o.value(pagekey::Color)));
    item->setZValue(number(o, pagekey::Z, 1001));
    // No key read here carries the letter spacing. It is found again by fitting the text to the
    // width it had when stored, so this must come after font and text are final. A missing width
    // gives 0, which fitLetterSpacing ignores.
    const double width = number(o, pagekey::BoundingW, 0);
    // Texts of one or two characters keep their natural spacing.
    if (item->toPlainText().size() > 2)
        fitLetterSpacing(item, width);
    item->setPos(number(o, pagekey::PosX, 0), number(o, pagekey::PosY, 0));
    return item;
}

LineItem *readLine(const QJsonObject &o)
{
    auto *item = new LineItem;
    item->setLine(number(o, pagekey::LineP1X, 0), number(o, pagekey::LineP1Y, 0), number(o, pagekey::LineP2X, 0),
                  number(o, pagekey::LineP2Y, 0));
    item->setZValue(number(o, pagekey::Z, 999));
    QPen pen;
    // A missing width gives 0, which Qt draws as a line one pixel wide at any zoom.
    pen.setWidth(pagejson::integer(o, pagekey::Width, 0));
    pen.setColor(present(o, pagekey::Color) ? colorValue(o.value(pagekey::Color)) : QColor(Qt::black));
    item->setPen(pen);
    item->setPos(number(o, pagekey::PosX, 0), number(o, pagekey::PosY, 0));
    return item;
}

BackgroundItem *readBackground(const QJsonObject &o)
{
    auto *item = new BackgroundItem;
    item->setZValue(number(o, pagekey::Z, 0));
    if (present(o, pagekey::Pixmap)) {
        const QString text = pictureText(o);
        item->setPixmap(picturedata::fromBase64(text));
        item->rememberPngText(text);
        // The whole rectangle counts as the item's shape, transparent parts included; Qt's default
        // would build a mask from the picture.
        item->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    }
    if (present(o, pagekey::CleanBackground))
        item->setCleanBackground(o.value(pagekey::CleanBackground).toBool());
    item->setPos(number(o, pagekey::PosX, 0), number(o, pagekey::PosY, 0));
    return item;
}

WidgetItem *readWidget(const QJsonObject &o)
{
    auto *item = new WidgetItem;
    item->setZValue(number(o, pagekey::Z, 1002));
    const double w = number(o, pagekey::W, 100);
    const double h = number(o, pagekey::H, 100);
    if (present(o, pagekey::Text))
        item->setHtml(o.value(pagekey::Text).toString());
    item->setItemGeometry(number(o, pagekey::PosX, 0), number(o, pagekey::PosY, 0), w, h);
    return item;
}

} // namespace

// The switch comes first, so an item of another type returns before it is given an id or any
// common key. Insertion replaces a key that is already there, so an object passed in with old
// values is brought up to date.
void itemToJson(QJsonObject &object, QGraphicsItem *item)
{
    if (!item)
        return;
    switch (item->type()) {
    case PixmapItemType: writePixmap(object, static_cast<PixmapItem *>(item)); break;
    case RectItemType: writeRect(object, static_cast<RectItem *>(item)); break;
    case TextItemType: writeText(object, static_cast<TextItem *>(item)); break;
    case LineItemType: writeLine(object, static_cast<LineItem *>(item)); break;
    case BackgroundItemType: writeBackground(object, static_cast<BackgroundItem *>(item)); break;
    case WidgetItemType: writeWidget(object, static_cast<WidgetItem *>(item)); break;
    default: return;
    }
    const qulonglong id = ensureId(item);
    const QRectF bounds = item->boundingRect();
    object.insert(pagekey::Type, item->type());
    // QJsonValue has no constructor for unsigned 64-bit numbers, hence the cast.
    object.insert(pagekey::Id, qint64(id));
    object.insert(pagekey::Z, item->zValue());
    object.insert(pagekey::PosX, item->pos().x());
    object.insert(pagekey::PosY, item->pos().y());
    // The width is more than information: readText fits the letter spacing of a text to it.
    object.insert(pagekey::BoundingW, bounds.width());
    object.insert(pagekey::BoundingH, bounds.height());
}

// The read functions know nothing of ids; the id is set here, once the item exists. An unknown
// type returns before the id is noted. Whether another item already has the id is not checked, so
// reading the same object twice gives two items with one id.
QGraphicsItem *itemFromJson(const QJsonObject &object)
{
    const qint64 type = pagejson::itemType(object);
    const qulonglong id = pagejson::wholeNumber<qulonglong>(object, pagekey::Id);

    QGraphicsItem *item = nullptr;
    switch (type) {
    case PixmapItemType: item = readPixmap(object); break;
    case RectItemType: item = readRect(object); break;
    case TextItemType: item = readText(object); break;
    case LineItemType: item = readLine(object); break;
    case BackgroundItemType: item = readBackground(object); break;
    case WidgetItemType: item = readWidget(object); break;
    default: return nullptr;
    }
    // An id at or above itemids::kLimit stays on the item but does not move the counter. An id of
    // 0 is below any noted one and changes nothing.
    itemids::noteSeen(id);
    withIdOf(item, [id](auto *it) { it->setId(id != 0 ? id : itemids::allocate()); });
    return item;
}

qulonglong itemId(QGraphicsItem *item)
{
    if (!item || !addressable(item->type()))
        return 0;
    return ensureId(item);
}

// Scans the scene once and holds back the first match until the scan ends, as only a second match
// calls for the stacking order. Items without an id are given one on the way, so a search for 0
// finds nothing.
QGraphicsItem *findItemById(QGraphicsScene *scene, qulonglong id)
{
    if (!scene)
        return nullptr;
    // Commands look items up for every item they touch: skip the stacking sort, which costs
    // far more than the scan, unless the id is held twice (a page read in twice) and the
    // topmost holder must win. Qt's scene index leaves the list unsorted for order -1.
    const QList<QGraphicsItem *> unsorted = scene->items(Qt::SortOrder(-1));
    QGraphicsItem *found = nullptr;
    for (QGraphicsItem *item : unsorted) {
        if (!addressable(item->type()) || itemId(item) != id)
            continue;
        if (found) {
            // Reached at the second match. The sorted list runs from the top down, so its first
            // match is the topmost holder.
            const QList<QGraphicsItem *> items = scene->items(Qt::DescendingOrder);
            for (QGraphicsItem *topmost : items) {
                if (addressable(topmost->type()) && itemId(topmost) == id)
                    return topmost;
            }
        }
        found = item;
    }
    return found;
}

QString itemTypeWord(int type)
{
    // The words are written out as literals in each call because lupdate collects translatable
    // text from the source and cannot follow a variable.
    switch (type) {
    case PixmapItemType: return QCoreApplication::translate("QObject", "Pixmap");
    case RectItemType: return QCoreApplication::translate("QObject", "Rect");
    case TextItemType: return QCoreApplication::translate("QObject", "Text");
    case LineItemType: return QCoreApplication::translate("QObject", "Line");
    case WidgetItemType: return QCoreApplication::translate("QObject", "Widget");
    default: return QString();
    }
}

QString itemTypeName(QGraphicsScene *scene, qulonglong id)
{
    QGraphicsItem *item = findItemById(scene, id);
    return item ? itemTypeWord(item->type()) : QString();
}

void connectItemToScene(GraphicsScene *scene, QGraphicsItem *item)
{
    // Only an item already on this page; its type decides its connections.
    if (!scene || !item || item->scene() != scene || !addressable(item->type()))
        return;
    // Qt can recognise a repeated connection only between member functions. A lambda in place of
    // one of these slots would lose the protection against double connections.
    const auto unique = Qt::UniqueConnection;
    switch (item->type()) {
    case TextItemType: {
        auto *text = static_cast<TextItem *>(item);
        QObject::connect(text, &TextItem::inFocus, scene, &GraphicsScene::editorInFocus, unique);
        QObject::connect(text, &TextItem::lostFocus, scene, &GraphicsScene::editorLostFocus, unique);
        QObject::connect(text, &TextItem::signalSelectedChange, scene, &GraphicsScene::itemSelected, unique);
        break;
    }
    case WidgetItemType: {
        auto *widget = static_cast<WidgetItem *>(item);
        QObject::connect(widget, &WidgetItem::signalInFocus, scene, &GraphicsScene::inFocus, unique);
        QObject::connect(widget, &WidgetItem::signalLostFocus, scene, &GraphicsScene::lostFocus, unique);
        QObject::connect(widget, &WidgetItem::signalSelectedChange, scene, &GraphicsScene::itemSelected, unique);
        QObject::connect(widget, &WidgetItem::signalResize, scene, &GraphicsScene::resizeItem, unique);
        break;
    }
    case RectItemType: {
        auto *rect = static_cast<RectItem *>(item);
        QObject::connect(rect, &RectItem::signalSelectedChange, scene, &GraphicsScene::itemSelected, unique);
        QObject::connect(rect, &RectItem::signalResize, scene, &GraphicsScene::resizeItem, unique);
        QObject::connect(rect, &RectItem::signalRotate, scene, &GraphicsScene::setItemRotation, unique);
        break;
    }
    case LineItemType:
        QObject::connect(static_cast<LineItem *>(item), &LineItem::signalSelectedChange, scene,
                         &GraphicsScene::itemSelected, unique);
        break;
    case PixmapItemType: {
        auto *pixmap = static_cast<PixmapItem *>(item);
        QObject::connect(pixmap, &PixmapItem::signalSelectedChange, scene, &GraphicsScene::itemSelected, unique);
        QObject::connect(pixmap, &PixmapItem::signalResize, scene, &GraphicsScene::resizeItem, unique);
        QObject::connect(pixmap, &PixmapItem::signalTransform, scene, &GraphicsScene::setTransform, unique);
        QObject::connect(pixmap, &PixmapItem::signalRecognizePixmap, scene, &GraphicsScene::recognizePixmap, unique);
        break;
    }
    default: break;
    }
}

// Measures the width, guesses a spacing from the missing width per character, corrects the guess
// once and keeps the best of start, guess and correction. For 10 characters 80 wide and a target
// of 100, spacing grows by 20 / 10 = 2; if that gives 98, the correction adds 2 / 10 and tries
// 2.2.
void fitLetterSpacing(TextItem *item, double targetWidth)
{
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!item || !(targetWidth > 0))
        return;
    QFont font = item->font();
    const double start = absoluteLetterSpacing(font);
    const double startWidth = item->boundingRect().width();
    if (qAbs(startWidth - targetWidth) < 0.01)
        return;
    const QString text = item->toPlainText();
    // A single line is tried on a bare layout of its text, which sizes the item the same way
    // (plus its margins) at a small part of the cost of laying the item out again; text of
    // several lines or with tabs is tried on the item itself.
    static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\t\\x{2028}\\x{2029}]"));
    const bool bare = !text.contains(breaks);
    // What the item adds around its text, measured while font still has the starting spacing: an
    // item 88 wide with text 80 wide has margins of 8. They are added to each bare measurement to
    // make it comparable with the target.
    const double margins = bare ? startWidth - lineMetrics(font, text).width : 0;
    // Qt adds the spacing once per character, so the width is linear in it: a guess, then one
    // correction of what the guess missed (a ligature broken up by the spacing, rounding of
    // the spacing to 1/64 pixel).
    auto layOut = [item, &font, &text, bare, margins](double spacing, double *applied) {
        // The spacing is read back after it is set, because the font may round it; the correction
        // has to start from the value really in use.
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        if (bare) {
            *applied = absoluteLetterSpacing(font);
            return lineMetrics(font, text).width + margins;
        }
        // Here each try changes the item itself, so the end of the function must see to it that
        // the best try is the one left on it.
        item->setFont(font);
        *applied = absoluteLetterSpacing(item->font());
        return item->boundingRect().width();
    };
    // At least 1, so that empty text does not divide by zero.
    const int characters = qMax(1, int(text.size()));
    double guess = 0;
    const double guessWidth = layOut(start + (targetWidth - startWidth) / characters, &guess);
    double best = guess, bestWidth = guessWidth, current = guess;
    if (qAbs(guessWidth - targetWidth) >= 0.01) {
        double corrected = 0;
        const double width = layOut(guess + (targetWidth - guessWidth) / characters, &corrected);
        current = corrected;
        // The correction counts only if it comes closer than the guess, while current records the
        // last spacing tried either way.
        if (qAbs(width - targetWidth) < qAbs(bestWidth - targetWidth)) {
            best = corrected;
            bestWidth = width;
        }
    }
    // On a tie the starting spacing wins, so an item is not changed without gain.
    if (qAbs(startWidth - targetWidth) <= qAbs(bestWidth - targetWidth))
        best = start;
    if (bare) {
        // Bare tries have not touched the item, so it is laid out at most once, and not at all if
        // the start was best.
        if (best != start) {
            font.setLetterSpacing(QFont::AbsoluteSpacing, best);
            item->setFont(font);
        }
    } else if (best != current) {
        // The item still carries the last spacing tried; it is laid out again only when an earlier
        // one was better.
        double applied = 0;
        layOut(best, &applied);
    }
}

// Stops at the first character the font lacks; empty text gives true.
bool fontHasGlyphs(const QString &family, double pointSize, const QString &text)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    const QFontMetrics metrics(font);
    for (const QChar ch : text) {
        if (!metrics.inFont(ch))
            return false;
    }
    return true;
}
