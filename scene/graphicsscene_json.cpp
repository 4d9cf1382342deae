// Page JSON, background JSON and emptying a page.
#include "scene/graphicsscene.h"

#include "scene/backgrounditem.h"
#include "scene/itemjson.h"
#include "scene/picturedata.h"
#include "scene/structurecommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoStack>

QByteArray GraphicsScene::toJson(int rotate)
{
    // Bottom first: fromJson adds in array order and Qt stacks a later item of equal z over an
    // earlier one, so this order is the one that brings a page back stacked as it was.
    QJsonArray array;
    const QList<QGraphicsItem *> all = items(Qt::AscendingOrder);
    for (QGraphicsItem *item : all) {
        QJsonObject object;
        itemToJson(object, item); // other items (sheet, guides, handles) stay {}
        array.append(object);
    }
    QJsonObject page;
    page.insert(QStringLiteral("scene"), array);
    page.insert(QStringLiteral("scenerectW"), sceneRect().width());
    page.insert(QStringLiteral("scenerectH"), sceneRect().height());
    page.insert(QStringLiteral("sceneRotate"), rotate);
    return QJsonDocument(page).toJson();
}

int GraphicsScene::fromJson(const QByteArray &json)
{
    const QJsonArray array = QJsonDocument::fromJson(json).object().value(QLatin1String("scene")).toArray();
    int count = 0;
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        const QJsonValue typeValue = object.value(QLatin1String("type"));
        if (typeValue.isUndefined() || typeValue.isNull())
            continue;
        const int type = int(typeValue.toVariant().toLongLong());
        if (type == BackgroundItemType) {
            if (m_background) {
                removeItem(m_background);
                delete m_background;
                m_background = nullptr;
            }
            QGraphicsItem *item = itemFromJson(object);
            if (item && item->type() == BackgroundItemType) {
                m_background = static_cast<BackgroundItem *>(item);
                m_background->setFlags(QGraphicsItem::GraphicsItemFlags());
                addItem(m_background);
                ++count;
            } else {
                delete item;
            }
            continue;
        }
        if (type < PixmapItemType || type > WidgetItemType)
            continue;
        QGraphicsItem *item = itemFromJson(object);
        if (!item)
            continue;
        if (item->type() != type) {
            delete item;
            continue;
        }
        addItem(item);
        connectItemToScene(this, item);
        ++count;
    }
    return count;
}

namespace {

QByteArray backgroundText(double z, const QPointF &pos, const QString &data, double rotation, const bool *clean)
{
    QJsonObject object;
    object.insert(QStringLiteral("z"), z);
    object.insert(QStringLiteral("pos.x"), pos.x());
    object.insert(QStringLiteral("pos.y"), pos.y());
    object.insert(QStringLiteral("pixmap"), data.isEmpty() ? QJsonValue() : QJsonValue(data));
    object.insert(QStringLiteral("rotation"), rotation);
    if (clean)
        object.insert(QStringLiteral("cleanBackground"), *clean);
    return QJsonDocument(object).toJson();
}

} // namespace

void GraphicsScene::setBackgroundItem(QPixmap *pixmap, const QByteArray &json)
{
    if (m_background) {
        removeItem(m_background);
        delete m_background;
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
        auto present = [&o](const char *key) {
            const QJsonValue v = o.value(QLatin1String(key));
            return !v.isUndefined() && !v.isNull();
        };
        if (present("z"))
            z = o.value(QLatin1String("z")).toDouble();
        if (present("pos.x"))
            pos.setX(o.value(QLatin1String("pos.x")).toDouble());
        if (present("pos.y"))
            pos.setY(o.value(QLatin1String("pos.y")).toDouble());
        if (present("cleanBackground"))
            clean = o.value(QLatin1String("cleanBackground")).toBool();
        if (present("pixmap")) {
            pngText = o.value(QLatin1String("pixmap")).toString();
            *pixmap = picturedata::fromBase64(pngText);
        }
    }
    m_background = new BackgroundItem;
    m_background->setCleanBackground(clean);
    m_background->setZValue(z);
    m_background->setPos(pos);
    m_background->setFlags(QGraphicsItem::GraphicsItemFlags());
    m_background->setPixmap(*pixmap);
    if (!pngText.isEmpty())
        m_background->rememberPngText(pngText);
    m_background->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    addItem(m_background);
}

void GraphicsScene::setEmptyBackground()
{
    QPixmap none;
    setBackgroundItem(&none, QByteArray());
    m_background->setCleanBackground(true); // nothing to hand to pictures
}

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
    return backgroundText(0, QPointF(), picturedata::toBase64Png(pixmap), 0, nullptr);
}

void GraphicsScene::clearItems(bool undoable)
{
    commitOpenEdit();
    m_drawnRect = nullptr;
    m_drawnLine = nullptr;
    if (undoable) {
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
    m_focusItem = nullptr;
    m_pressedItem = nullptr;
    clear();
    m_drawnRect = nullptr;
    m_drawnLine = nullptr;
    m_background = nullptr;
    setSceneRect();
}
