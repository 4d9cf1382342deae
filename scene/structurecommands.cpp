/*
 * Adds, deletes, pastes and moves items as undoable steps. Commands that create or remove items
 * keep JSON and ids instead of pointers, since undo and redo discard the objects and build new
 * ones; an item is found again by the id its JSON carries. Building goes through buildOnPage(),
 * removal through discardItem(). The move commands keep positions only and share placeItemAt(),
 * which treats a RectItem by its centre.
 */
#include "scene/structurecommands.h"

#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"
#include "scene/rectitem.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QJsonObject jsonOf(QGraphicsItem *item)
{
    QJsonObject object;
    itemToJson(object, item);
    return object;
}

// Builds an item from its JSON and puts it on the page with its connections.
QGraphicsItem *buildOnPage(GraphicsScene *scene, const QJsonObject &json)
{
    // JSON that yields no item leaves the scene untouched, so callers must check for null.
    QGraphicsItem *item = itemFromJson(json);
    if (!item)
        return nullptr;
    scene->addItem(item);
    connectItemToScene(scene, item);
    return item;
}

} // namespace

// A RectItem is placed by its centre in scene coordinates, other items by pos(). Positions given
// here must follow the same rule, as those from itemMovePosition() do.
void placeItemAt(QGraphicsItem *item, const QPointF &pos)
{
    if (item->type() == RectItem::Type)
        static_cast<RectItem *>(item)->moveCenterTo(pos);
    else
        item->setPos(pos);
}

QPointF itemMovePosition(QGraphicsItem *item)
{
    // For an unturned rectangle (0, 0, 100, 40) at pos (10, 10) this is (60, 30); passing that to
    // placeItemAt() leaves it where it is.
    if (item->type() == RectItem::Type)
        return item->mapToScene(item->boundingRect().center());
    return item->pos();
}

// The item is only read here, for its id and JSON. redo() puts a newly built one on the page.
AddCommand::AddCommand(const QString &name, QGraphicsItem *item, GraphicsScene *scene, const QPointF &pos,
                       QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_id(::itemId(item)), m_json(jsonOf(item)), m_pos(pos)
{
    setText(tr("Add object %1").arg(textAtPoint(name, pos)));
}

void AddCommand::redo()
{
    // m_pos is a pos() value for a RectItem too; the centre rule of placeItemAt() does not apply
    // here.
    if (QGraphicsItem *item = buildOnPage(m_scene, m_json))
        item->setPos(m_pos);
}

void AddCommand::undo()
{
    discardItem(findItemById(m_scene, m_id));
}

AddGroupCommand::AddGroupCommand(const QString &name, const QList<QGraphicsItem *> &items, GraphicsScene *scene,
                                 const QList<QPointF> &positions, QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_positions(positions)
{
    // m_ids, m_json and m_positions run in parallel by index, in the order of items.
    for (QGraphicsItem *item : items) {
        m_ids << ::itemId(item);
        m_json << jsonOf(item);
    }
    if (!items.isEmpty())
        setText(tr("Add Group Objects %1 in count %2").arg(name).arg(items.size()));
}

void AddGroupCommand::redo()
{
    for (int i = 0; i < m_json.size(); ++i) {
        // value(i) gives (0, 0) when there are fewer positions than items.
        if (QGraphicsItem *item = buildOnPage(m_scene, m_json.at(i)))
            item->setPos(m_positions.value(i));
    }
}

void AddGroupCommand::undo()
{
    for (qulonglong id : qAsConst(m_ids))
        discardItem(findItemById(m_scene, id));
}

DeleteCommand::DeleteCommand(GraphicsScene *scene, const QString &typeWord, QUndoCommand *parent)
    : DeleteCommand(scene, typeWord, "Delete %1", "Delete %1 objects", parent)
{
}

DeleteCommand::DeleteCommand(GraphicsScene *scene, const QString &typeWord, const char *oneText,
                             const char *manyText, QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene)
{
    // Used only for the text below; the pointer is not kept, because redo() discards the item.
    QGraphicsItem *last = nullptr;
    const QList<QGraphicsItem *> selected = scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        const qulonglong id = ::itemId(item);
        if (id == 0 || (!typeWord.isEmpty() && itemTypeName(scene, id) != typeWord))
            continue;
        // The JSON is taken now, while the item still exists; undo() has nothing else to rebuild
        // it from.
        m_items.insert(id, jsonOf(item));
        last = item;
    }
    // With exactly one entry last is set. An empty selection takes the other branch and reads as 0
    // objects.
    if (m_items.size() == 1)
        setText(tr(oneText).arg(textAtPoint(itemTypeWord(last->type()), last->pos())));
    else
        setText(tr(manyText).arg(m_items.size()));
}

void DeleteCommand::redo()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        discardItem(findItemById(m_scene, it.key()));
}

void DeleteCommand::undo()
{
    // Rebuilds in order of id, as the map is sorted, not in the order of selection.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        buildOnPage(m_scene, it.value());
}

CutCommand::CutCommand(GraphicsScene *scene, const QString &typeWord, QUndoCommand *parent)
    : DeleteCommand(scene, typeWord, "Cut %1", "Cut %1 objects", parent)
{
}

PasteCommand::PasteCommand(GraphicsScene *scene, const QByteArray &data, QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_data(data)
{
}

void PasteCommand::redo()
{
    // Only this redo's items: an earlier redo's ids may meanwhile name other items.
    m_items.clear();
    // Data that is not valid JSON gives an empty array, so nothing is pasted and the text counts 0
    // objects.
    const QJsonArray array = QJsonDocument::fromJson(m_data).object().value(pagekey::Scene).toArray();
    // True until ids have been recorded, which makes the first redo the one that fixes them.
    const bool first = m_givenIds.isEmpty();
    int count = 0;
    for (int i = 0; i < array.size(); ++i) {
        QJsonObject object = array.at(i).toObject();
        // A later redo gives each copy its first id again: commands pushed after the paste name it.
        if (!first && m_givenIds.value(i) != 0)
            object.insert(pagekey::Id, qint64(m_givenIds.value(i)));
        QGraphicsItem *item = buildOnPage(m_scene, object);
        // Appended even when no item was built, so that index i keeps matching entry i of the
        // array.
        if (first)
            m_givenIds << ::itemId(item);
        if (!item)
            continue;
        // undo() removes exactly the ids in this map.
        m_items.insert(::itemId(item), object);
        // A copy exactly on an overlapping item moves on by (30, 30) until its place is free.
        bool moved = true;
        // The scan starts over after each move, since the new place may be taken too. With
        // overlapping items at (100, 100) and (130, 130), a copy at (100, 100) ends at (160, 160).
        while (moved) {
            moved = false;
            const QList<QGraphicsItem *> items = m_scene->items(Qt::DescendingOrder);
            for (QGraphicsItem *other : items) {
                // Only page items count: the page sheet and background lie under every paste.
                if (other != item && itemId(other) != 0 && item->collidesWithItem(other)
                    && other->pos() == item->pos()) {
                    item->setPos(other->pos() + QPointF(30, 30));
                    moved = true;
                    break;
                }
            }
        }
        ++count;
    }
    setText(tr("Paste %1 objects").arg(count));
}

void PasteCommand::undo()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        discardItem(findItemById(m_scene, it.key()));
}

// The whole page is saved on construction, so the command must be created before anything is
// cleared.
DeleteAllCommand::DeleteAllCommand(GraphicsScene *scene, QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_pageJson(scene->toJson(0))
{
    const int count = scene->items().size();
    if (count > 0)
        setText(tr("Delete All %1 objects").arg(count));
}

void DeleteAllCommand::redo()
{
    m_scene->resetScene();
    m_scene->setEmptyBackground();
}

void DeleteAllCommand::undo()
{
    m_scene->fromJson(m_pageJson);
}

MoveCommand::MoveCommand(GraphicsScene *scene, qulonglong id, const QPointF &newPos, const QPointF &oldPos,
                         QUndoCommand *parent)
    : ItemValueCommand(scene, id, newPos, oldPos, parent)
{
}

// Returns false when the item is gone; undo() then leaves the view and the text alone.
bool MoveCommand::set(const QPointF &pos)
{
    QGraphicsItem *item = findItemById(m_scene, m_id);
    if (item)
        placeItemAt(item, pos);
    return item != nullptr;
}

// The new position, after an undo too.
QString MoveCommand::textFor(const QPointF &) const
{
    return tr("Move %1").arg(textAtPoint(itemTypeName(m_scene, m_id), m_new));
}

void MoveCommand::undo()
{
    if (!set(m_old))
        return;
    m_scene->update();
    setText(textFor(m_old));
}

// Each pair is (new, old) and follows the rule of placeItemAt(), so a RectItem needs centres.
MoveSelectCommand::MoveSelectCommand(GraphicsScene *scene, const QMap<qulonglong, QPair<QPointF, QPointF>> &positions,
                                     QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_positions(positions)
{
}

void MoveSelectCommand::place(bool forward)
{
    int count = 0;
    for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it) {
        // Items that no longer exist are skipped and not counted. If none is left, the text stays
        // as it was.
        if (QGraphicsItem *item = findItemById(m_scene, it.key())) {
            placeItemAt(item, forward ? it.value().first : it.value().second);
            ++count;
        }
    }
    if (count != 0)
        setText(tr("%1 objects transferred").arg(count));
}

void MoveSelectCommand::redo()
{
    place(true);
}

void MoveSelectCommand::undo()
{
    place(false);
}
