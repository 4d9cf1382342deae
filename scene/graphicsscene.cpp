#include "scene/graphicsscene.h"

#include "core/filedialogs.h"
#include "scene/backgrounditem.h"
#include "scene/itemaccess.h"
#include "scene/itemedges.h"
#include "scene/itemids.h"
#include "scene/itemjson.h"
#include "scene/lineitem.h"
#include "scene/picturedata.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/structurecommands.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"
#include "scene/favouritepicture.h"

#include <QBrush>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <QUndoStack>

void GraphicsScene::setViewerMode(bool viewer)
{
    itemedges::setEditorMode(!viewer);
}

bool GraphicsScene::viewerMode()
{
    return !itemedges::editorMode();
}

GraphicsScene::GraphicsScene(QObject *parent, double width, double height)
    : QGraphicsScene(parent), m_width(width), m_height(height)
{
    m_undoStack = new QUndoStack(this);
    setSceneRect();
}

GraphicsScene::~GraphicsScene()
{
    // Commands may still look items up while they are destroyed: clear them on a whole page.
    m_undoStack->clear();
}

void GraphicsScene::setSceneRect()
{
    setBackgroundBrush(QBrush(QColor(QStringLiteral("#b4b4b4"))));
    const QRectF page(0, 0, m_width * kScale, m_height * kScale);
    QGraphicsScene::setSceneRect(page);
    QGraphicsRectItem *sheet = addRect(page, QPen(QColor(255, 0, 0, 0)), QBrush(Qt::white));
    sheet->setZValue(0);
}

void GraphicsScene::setMode(GraphicsScene::Mode mode)
{
    discardDrawing(); // an unfinished rectangle or line does not outlive its tool
    m_mode = mode;
}

void GraphicsScene::discardDrawing()
{
    // Never on the stack; one that a command took off the page is that command's to free.
    if (m_drawnRect && m_drawnRect->scene() == this)
        delete m_drawnRect.data();
    if (m_drawnLine && m_drawnLine->scene() == this)
        delete m_drawnLine.data();
    m_drawnRect = nullptr;
    m_drawnLine = nullptr;
}

QPointF GraphicsScene::movePosition(QGraphicsItem *item)
{
    return itemMovePosition(item);
}

void GraphicsScene::addWithCommand(QGraphicsItem *item, const QString &name, const QPointF &pos)
{
    pushCommand(new AddCommand(name, item, this, pos));
    delete item; // the command keeps its JSON and builds the item that stays
}

namespace {

// The page item a press lands on: the embedded widget stands for its picture or rich text.
int edgeCodeOf(QGraphicsItem *item)
{
    if (item->type() == RectItem::Type)
        return static_cast<RectItem *>(item)->edgeCode();
    if (item->type() == PixmapItem::Type || item->type() == WidgetItem::Type)
        return static_cast<FramedItem *>(item)->edgeCode();
    return 0;
}

QGraphicsItem *pageItemOf(QGraphicsItem *item)
{
    if (item && item->type() == QGraphicsProxyWidget::Type && item->parentItem())
        return item->parentItem();
    return item;
}

} // namespace

void GraphicsScene::addPicture(const QPixmap &pixmap, const QPointF &pos)
{
    auto *item = new PixmapItem(false);
    item->setZValue(998);
    item->setPixmap(pixmap);
    item->setItemGeometry(QRectF(QPointF(), pixmap.size()));
    item->setId(itemids::allocate());
    emit signalNamePathChange(m_namePath);
    addWithCommand(item, itemTypeWord(PixmapItem::Type), pos);
}

void GraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_editMode) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->scenePos();
    switch (m_mode) {
    case ImageMode: {
        const QString fileName = filedialogs::getOpenFileName(nullptr, tr("Open Pixmap"), m_namePath,
                                                              tr("Images (*.png *.jpg)"));
        if (fileName.isEmpty() || !QFileInfo::exists(fileName))
            return;
        const QPixmap pixmap = QPixmap::fromImage(picturedata::readFile(fileName));
        if (pixmap.isNull()) // an unreadable file adds nothing
            return;
        m_namePath = QFileInfo(fileName).absolutePath();
        addPicture(pixmap, pos);
        return;
    }
    case StampMode: {
        const QPixmap pixmap = favourites::choosePicture(favourites::favouritesFolder());
        if (!pixmap.isNull())
            addPicture(pixmap, pos);
        return;
    }
    case RectMode: {
        discardDrawing();
        m_drawnRect = new RectItem;
        m_drawnRect->setZValue(1000);
        m_drawnRect->setOpacity(m_rectOpacity);
        m_drawnRect->setBrush(QBrush(m_rectBackgroundColor));
        m_drawnRect->setPen(m_rectBorderWidth == 0
                                ? QPen(QBrush(m_rectBorderColor), 1, Qt::NoPen, Qt::SquareCap, Qt::BevelJoin)
                                : QPen(QBrush(m_rectBorderColor), m_rectBorderWidth, Qt::SolidLine, Qt::SquareCap,
                                       Qt::BevelJoin));
        addItem(m_drawnRect);
        m_drawnRect->setPos(pos);
        m_drawStart = pos;
        return;
    }
    case LineMode: {
        discardDrawing();
        m_drawnLine = new LineItem;
        m_drawnLine->setZValue(999);
        QPen pen(m_lineColor);
        pen.setWidth(m_lineWidth);
        m_drawnLine->setPen(pen);
        addItem(m_drawnLine);
        m_drawnLine->setPos(pos);
        m_drawStart = pos;
        return;
    }
    case TextMode: {
        auto *item = new TextItem; // keeps its visible placeholder text
        item->setZValue(1001);
        item->setFont(m_font);
        item->setTextInteractionFlags(Qt::TextEditorInteraction);
        item->setDefaultTextColor(m_textColor);
        item->setId(itemids::allocate());
        addWithCommand(item, itemTypeWord(TextItem::Type), pos);
        return;
    }
    case RichTextMode: {
        auto *item = new WidgetItem;
        item->setZValue(1002);
        item->setCurrentFont(m_font);
        item->setId(itemids::allocate());
        item->setItemGeometry(QRectF(0, 0, 200, 50));
        addWithCommand(item, itemTypeWord(WidgetItem::Type), pos);
        return;
    }
    case CursorMode:
        break;
    }

    // Where everything stood before the press, so a drag can be undone exactly.
    const QList<QGraphicsItem *> under = items(event->buttonDownScenePos(Qt::LeftButton), Qt::IntersectsItemShape,
                                               Qt::DescendingOrder, QTransform());
    m_pressedItem = under.isEmpty() ? nullptr : pageItemOf(under.first());
    m_pressPositions.clear();
    if (m_pressedItem) {
        m_pressPosition = movePosition(m_pressedItem);
        // A press on an edge or corner resizes or turns the item: that is no move.
        if (edgeCodeOf(m_pressedItem) != 0)
            m_pressedItem = nullptr;
        else if (const qulonglong id = itemId(m_pressedItem))
            m_pressPositions.insert(id, m_pressPosition);
    }
    const QList<QGraphicsItem *> before = selectedItems();
    for (QGraphicsItem *item : before) {
        if (const qulonglong id = itemId(item))
            m_pressPositions.insert(id, movePosition(item));
    }
    QGraphicsScene::mousePressEvent(event);
    // An item that this press added to the selection (Ctrl+click) moves with it too.
    const QList<QGraphicsItem *> after = selectedItems();
    for (QGraphicsItem *item : after) {
        const qulonglong id = itemId(item);
        if (id && !m_pressPositions.contains(id))
            m_pressPositions.insert(id, movePosition(item));
    }
}

void GraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_editMode)
        return;
    const QPointF cursor = event->scenePos();
    if (m_mode == LineMode && m_drawnLine) {
        m_drawnLine->setLine(QLineF(QPointF(0, 0), cursor - m_drawnLine->pos()));
    } else if (m_mode == RectMode && m_drawnRect) {
        const QPointF d = cursor - m_drawnRect->pos();
        m_drawnRect->setRect(QRectF(m_drawnRect->rect().topLeft(), QSizeF(qAbs(d.x()), qAbs(d.y()))));
    } else if (m_mode == CursorMode) {
        QGraphicsScene::mouseMoveEvent(event);
    }
}

void GraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_editMode) {
        QGraphicsScene::mouseReleaseEvent(event);
        return;
    }
    if (m_mode == LineMode && m_drawnLine && m_drawnLine->scene() == this) {
        LineItem *line = m_drawnLine;
        m_drawnLine = nullptr;
        removeItem(line);
        addWithCommand(line, itemTypeWord(LineItem::Type), m_drawStart);
    } else if (m_mode == RectMode && m_drawnRect && m_drawnRect->scene() == this) {
        RectItem *rect = m_drawnRect;
        m_drawnRect = nullptr;
        removeItem(rect);
        addWithCommand(rect, itemTypeWord(RectItem::Type), m_drawStart);
    }

    // The pressed item may have been taken off the page (and freed) since the press.
    if (m_pressedItem && !items().contains(m_pressedItem))
        m_pressedItem = nullptr;
    if (m_pressedItem && event->button() == Qt::LeftButton) {
        QGraphicsItem *item = m_pressedItem;
        // Handles and the page sheet record nothing; handles act through their items.
        // An edge under the pointer means the gesture resized or turned the item.
        if (item->type() != QGraphicsRectItem::Type && item->scene() == this && edgeCodeOf(item) == 0
            && movePosition(item) != m_pressPosition)
            recordMove();
    }
    m_pressedItem = nullptr;
    QGraphicsScene::mouseReleaseEvent(event);
}

void GraphicsScene::recordMove()
{
    // Every item that was selected at the press, became selected by it, or was pressed: the
    // selection's items all (moved or not), any other only when it moved.
    QMap<qulonglong, QPair<QPointF, QPointF>> moves;
    const QList<QGraphicsItem *> selected = selectedItems();
    for (auto it = m_pressPositions.cbegin(); it != m_pressPositions.cend(); ++it) {
        QGraphicsItem *item = findItemById(this, it.key());
        if (!item)
            continue;
        const QPointF now = movePosition(item);
        if (now != it.value() || (selected.size() >= 2 && selected.contains(item)))
            moves.insert(it.key(), qMakePair(now, it.value()));
    }
    if (moves.size() >= 2 || selected.size() >= 2)
        pushCommand(new MoveSelectCommand(this, moves));
    else if (moves.size() == 1)
        pushCommand(new MoveCommand(this, moves.firstKey(), moves.first().first, moves.first().second));
}
