// Page JSON, background JSON and emptying a page.
#include "scene/graphicsscene.h"

#include "ownformat.h"
#include "scene/backgrounditem.h"
#include "scene/itemjson.h"
#include "scene/picturedata.h"
#include "scene/pixmapitem.h"
#include "scene/structurecommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoStack>

namespace {

// A picture written in the file that the item could not show: cut short, no picture at all, or
// refused for its size before it was decoded.
void notePictureLoss(const QJsonObject &object, QGraphicsItem *item, int refusedBefore, ownformat::Losses *losses)
{
    // A record with no picture, or with null or empty text for it, has lost nothing and is not
    // counted.
    const QJsonValue written = object.value(pagekey::Pixmap);
    if (!written.isString() || written.toString().isEmpty())
        return;
    bool shown = true;
    // Only backgrounds and pictures can lose a pixmap. Any other type leaves shown at true and
    // returns below.
    if (item->type() == BackgroundItemType)
        shown = !static_cast<BackgroundItem *>(item)->pixmap().isNull();
    else if (item->type() == PixmapItemType)
        shown = !static_cast<PixmapItem *>(item)->pixmap()->isNull();
    if (shown)
        return;
    // refusedBefore was read just before the item was built, so a higher count now means that this
    // picture was refused. A failure without a new refusal counts as a damaged picture.
    if (picturedata::refusals().count > refusedBefore)
        ++losses->refused;
    else
        ++losses->pictures;
}

} // namespace

QByteArray GraphicsScene::toJson(int rotate)
{
    // Bottom first: fromJson adds in array order and Qt stacks a later item of equal z over an
    // earlier one, so this order is the one that brings a page back stacked as it was.
    QJsonArray array;
    const QList<QGraphicsItem *> all = items(Qt::AscendingOrder);
    for (QGraphicsItem *item : all) {
        QJsonObject object;
        itemToJson(object, item); // other items (sheet, guides, handles) stay {}
        // The empty objects go in too. fromItems drops them again because they have no Type.
        array.append(object);
    }
    QJsonObject page;
    page.insert(pagekey::Scene, array);
    // fromJson reads only the Scene array, so the size and rotation written here do not come back
    // through it.
    page.insert(pagekey::SceneRectW, sceneRect().width());
    page.insert(pagekey::SceneRectH, sceneRect().height());
    page.insert(pagekey::SceneRotate, rotate);
    return QJsonDocument(page).toJson();
}

// Returns the number of items added. Text that does not parse becomes an empty array and gives 0.
// The page is not emptied first, so the new items join those already there.
int GraphicsScene::fromJson(const QByteArray &json)
{
    return fromItems(QJsonDocument::fromJson(json).object().value(pagekey::Scene).toArray());
}

// Builds each record into an item and adds it, skipping what it cannot use. With losses given,
// ownformat::checkItem judges every record first and pictures that fail to show are counted;
// without it, both steps are left out.
int GraphicsScene::fromItems(const QJsonArray &array, ownformat::Losses *losses)
{
    int count = 0;
    for (const QJsonValue &value : array) {
        if (losses && !ownformat::checkItem(value, losses))
            continue;
        const QJsonObject object = value.toObject();
        if (!pagejson::present(object, pagekey::Type))
            continue;
        const qint64 type = pagejson::itemType(object);
        // Accepts the background type or the range from PixmapItemType to WidgetItemType, so this
        // test depends on the order of the type values.
        if (type != BackgroundItemType && (type < PixmapItemType || type > WidgetItemType))
            continue;
        // Must be read before itemFromJson, or notePictureLoss could not tell this item's refusal
        // from earlier ones.
        const int refusedBefore = picturedata::refusals().count;
        QGraphicsItem *item = itemFromJson(object);
        // The casts below trust the type number, so an item of another type is dropped. It is not
        // in a scene yet and has to be deleted here; deleting null does nothing.
        if (!item || item->type() != type) {
            delete item;
            continue;
        }
        if (losses)
            notePictureLoss(object, item, refusedBefore, losses);
        if (type == BackgroundItemType) {
            // The page keeps one background. Two background records in the array leave the second
            // on the page, yet both are counted in the result.
            if (m_background) {
                removeItem(m_background);
                delete m_background;
            }
            m_background = static_cast<BackgroundItem *>(item);
            // Without flags the background can be neither selected nor moved.
            m_background->setFlags(QGraphicsItem::GraphicsItemFlags());
            addItem(m_background);
        } else {
            addItem(item);
            connectItemToScene(this, item);
        }
        ++count;
    }
    return count;
}

namespace {

// Shared writer for background JSON. Empty picture data is written as null, and a null clean
// pointer leaves the key out, which setBackgroundItem reads as false.
QByteArray backgroundText(double z, const QPointF &pos, const QString &data, double rotation, const bool *clean)
{
    QJsonObject object;
    object.insert(pagekey::Z, z);
    object.insert(pagekey::PosX, pos.x());
    object.insert(pagekey::PosY, pos.y());
    object.insert(pagekey::Pixmap, data.isEmpty() ? QJsonValue() : QJsonValue(data));
    object.insert(pagekey::Rotation, rotation);
    if (clean)
        object.insert(pagekey::CleanBackground, *clean);
    return QJsonDocument(object).toJson();
}

} // namespace

// Replaces the background. A null pixmap only removes the old one. A picture in the JSON takes the
// place of the one passed in and is written through the pointer, so the caller's pixmap changes
// too.
void GraphicsScene::setBackgroundItem(QPixmap *pixmap, const QByteArray &json)
{
    if (m_background) {
        removeItem(m_background);
        delete m_background;
        // Cleared before the early return below, which would otherwise leave a pointer to a
        // deleted item.
        m_background = nullptr;
    }
    if (!pixmap)
        return;
    double z = 0;
    QPointF pos;
    bool clean = false;
    QString pngText;
    if (!json.isEmpty()) {
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        auto present = [&o](QLatin1String key) { return pagejson::present(o, key); };
        z = pagejson::number(o, pagekey::Z, 0);
        pos = QPointF(pagejson::number(o, pagekey::PosX, 0), pagejson::number(o, pagekey::PosY, 0));
        if (present(pagekey::CleanBackground))
            clean = o.value(pagekey::CleanBackground).toBool();
        if (present(pagekey::Pixmap)) {
            pngText = o.value(pagekey::Pixmap).toString();
            *pixmap = picturedata::fromBase64(pngText);
        }
    }
    m_background = new BackgroundItem;
    m_background->setCleanBackground(clean);
    m_background->setZValue(z);
    m_background->setPos(pos);
    m_background->setFlags(QGraphicsItem::GraphicsItemFlags());
    m_background->setPixmap(*pixmap);
    // Hands the item the text its picture was decoded from; takeBackgroundJson writes out
    // pngText().
    if (!pngText.isEmpty())
        m_background->rememberPngText(pngText);
    // The whole rectangle counts as the item's shape, transparent pixels included.
    m_background->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    addItem(m_background);
}

void GraphicsScene::setEmptyBackground()
{
    // The address of a null pixmap still creates a background item. Passing nullptr would leave
    // m_background null for the call below.
    QPixmap none;
    setBackgroundItem(&none, QByteArray());
    m_background->setCleanBackground(true); // nothing to hand to pictures
}

// Removes the background and returns its description, in the form setBackgroundItem accepts. The
// text must be built before the item is deleted. With no background the result is empty.
QByteArray GraphicsScene::takeBackgroundJson()
{
    if (!m_background)
        return QByteArray();
    const bool clean = m_background->cleanBackground();
    const QByteArray text = backgroundText(m_background->zValue(), m_background->pos(), m_background->pngText(),
                                           m_background->rotation(), &clean);
    removeItem(m_background);
    delete m_background;
    m_background = nullptr;
    return text;
}

QByteArray GraphicsScene::backgroundJson(const QPixmap &pixmap)
{
    return backgroundJson(picturedata::toBase64Png(pixmap));
}

QByteArray GraphicsScene::backgroundJson(const QString &pngBase64)
{
    return backgroundText(0, QPointF(), pngBase64, 0, nullptr);
}

// Ends any open text edit first, so that it is recorded as its own command while its item still
// exists.
void GraphicsScene::clearItems(bool undoable)
{
    commitOpenEdit();
    m_drawnRect = nullptr;
    m_drawnLine = nullptr;
    if (undoable) {
        // push takes ownership of the command and runs its redo at once, so the page is emptied
        // here.
        m_undoStack->push(new DeleteAllCommand(this));
    } else {
        // What the command's redo does, without writing (and encoding) the page it would keep.
        resetScene();
        setEmptyBackground();
    }
    emit indexUndoStack(m_undoStack->index());
}

void GraphicsScene::resetScene()
{
    // Reset before clear() destroys the items, so that commitOpenEdit cannot find an open edit in
    // one of them.
    m_focusItem = nullptr;
    m_pressedItem = nullptr;
    clear();
    m_drawnRect = nullptr;
    m_drawnLine = nullptr;
    // clear() has already deleted the background with the other items. A stale pointer would make
    // setBackgroundItem delete it again. The page has no background until one is set.
    m_background = nullptr;
    setSceneRect();
}
