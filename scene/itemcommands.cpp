#include "scene/itemcommands.h"

#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"

#include <QCoreApplication>
#include <QGraphicsItem>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString typeWord(GraphicsScene *scene, qulonglong id)
{
    return itemTypeName(scene, id);
}

// The item of both commands, or null when either is gone or they differ.
QGraphicsItem *sameItem(GraphicsScene *scene, qulonglong id, GraphicsScene *otherScene, qulonglong otherId)
{
    QGraphicsItem *mine = findItemById(scene, id);
    QGraphicsItem *theirs = findItemById(otherScene, otherId);
    return mine && mine == theirs ? mine : nullptr;
}

} // namespace

QString transformText(const QTransform &t)
{
    return tr("Transform: m11 = %0, m12 = %1, m13 = %2, m21 = %3, m22 = %4, m23 = %5, m31 = %6, m32 = %7, m33 = %8")
        .arg(t.m11()).arg(t.m12()).arg(t.m13()).arg(t.m21()).arg(t.m22()).arg(t.m23()).arg(t.m31())
        .arg(t.m32()).arg(t.m33());
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("%0, %1, %2, %3").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// --- SetTextCommand

SetTextCommand::SetTextCommand(GraphicsScene *scene, qulonglong id, const QString &newText, const QString &oldText,
                               QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_id(id), m_new(newText), m_old(oldText)
{
}

void SetTextCommand::apply(const QString &text)
{
    if (setItemText(m_scene, m_id, text))
        setText(tr("Set Text %1").arg(textWithValue(typeWord(m_scene, m_id), text)));
}

void SetTextCommand::redo() { apply(m_new); }
void SetTextCommand::undo() { apply(m_old); }

// --- SetFontCommand

SetFontCommand::SetFontCommand(GraphicsScene *scene, qulonglong id, const QFont &newFont, const QFont &oldFont,
                               QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_id(id), m_new(newFont), m_old(oldFont),
      m_oldHtml(getItemHtml(scene, id))
{
}

void SetFontCommand::setFontText(const QFont &font)
{
    setText(tr("Set Font %1").arg(textWithValue(typeWord(m_scene, m_id), font.toString())));
}

void SetFontCommand::redo()
{
    if (m_done && !m_newHtml.isEmpty()) {
        if (setItemHtml(m_scene, m_id, m_newHtml))
            setFontText(m_new);
        return;
    }
    if (!setItemFont(m_scene, m_id, m_new))
        return;
    m_newHtml = getItemHtml(m_scene, m_id);
    m_done = true;
    setFontText(m_new);
    // The font the item already had is no edit: the stack drops the command.
    if (m_newHtml == m_oldHtml && (!m_oldHtml.isEmpty() || m_new == m_old))
        setObsolete(true);
}

void SetFontCommand::undo()
{
    const bool found = m_oldHtml.isEmpty() ? setItemFont(m_scene, m_id, m_old) : setItemHtml(m_scene, m_id, m_oldHtml);
    if (found)
        setFontText(m_old);
}

// --- SetAlignmentCommand

SetAlignmentCommand::SetAlignmentCommand(GraphicsScene *scene, qulonglong id, int newAlignment, int oldAlignment,
                                         QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_id(id), m_new(newAlignment), m_old(oldAlignment),
      m_oldHtml(getItemHtml(scene, id))
{
}

void SetAlignmentCommand::setAlignmentText(int alignment)
{
    setText(tr("Set Alignment %1").arg(textWithValue(typeWord(m_scene, m_id), QString::number(uint(alignment)))));
}

void SetAlignmentCommand::redo()
{
    if (m_done && !m_newHtml.isEmpty()) {
        if (setItemHtml(m_scene, m_id, m_newHtml))
            setAlignmentText(m_new);
        return;
    }
    if (!setItemAlignment(m_scene, m_id, m_new))
        return;
    m_newHtml = getItemHtml(m_scene, m_id);
    m_done = true;
    setAlignmentText(m_new);
}

void SetAlignmentCommand::undo()
{
    const bool found = m_oldHtml.isEmpty() ? setItemAlignment(m_scene, m_id, m_old)
                                           : setItemHtml(m_scene, m_id, m_oldHtml);
    if (found)
        setAlignmentText(m_old);
}

bool SetAlignmentCommand::mergeWith(const QUndoCommand *other)
{
    auto *next = static_cast<const SetAlignmentCommand *>(other);
    if (!sameItem(m_scene, m_id, next->m_scene, next->m_id))
        return false;
    m_new = getItemAlignment(m_scene, m_id);
    m_newHtml = next->m_newHtml;
    m_done = next->m_done;
    setAlignmentText(m_new);
    return true;
}

// --- SetRotationCommand

SetRotationCommand::SetRotationCommand(GraphicsScene *scene, qulonglong id, const QTransform &newTransform,
                                       const QTransform &oldTransform, QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_id(id), m_new(newTransform), m_old(oldTransform)
{
}

void SetRotationCommand::apply(const QTransform &transform)
{
    if (setItemTransform(m_scene, m_id, transform))
        setText(tr("Set Rotation %1").arg(textWithValue(typeWord(m_scene, m_id), transformText(transform))));
}

void SetRotationCommand::redo() { apply(m_new); }
void SetRotationCommand::undo() { apply(m_old); }

bool SetRotationCommand::mergeWith(const QUndoCommand *other)
{
    auto *next = static_cast<const SetRotationCommand *>(other);
    if (!sameItem(m_scene, m_id, next->m_scene, next->m_id))
        return false;
    m_new = getItemTransform(m_scene, m_id);
    setText(tr("Set Rotation %1").arg(textWithValue(typeWord(m_scene, m_id), transformText(m_new))));
    return true;
}

// --- ResizeCommand

ResizeCommand::ResizeCommand(GraphicsScene *scene, qulonglong id, const QRectF &newRect, const QRectF &oldRect,
                             QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_id(id), m_new(newRect), m_old(oldRect)
{
}

void ResizeCommand::apply(const QRectF &rect)
{
    if (setItemRect(m_scene, m_id, rect))
        setText(tr("Set Resize %1").arg(textWithValue(typeWord(m_scene, m_id), rectText(rect))));
}

void ResizeCommand::redo() { apply(m_new); }
void ResizeCommand::undo() { apply(m_old); }

bool ResizeCommand::mergeWith(const QUndoCommand *other)
{
    auto *next = static_cast<const ResizeCommand *>(other);
    if (!sameItem(m_scene, m_id, next->m_scene, next->m_id))
        return false;
    m_new = getItemRect(m_scene, m_id);
    setText(tr("Set Resize %1").arg(textWithValue(typeWord(m_scene, m_id), QLatin1Char('{') + rectText(m_new) + QLatin1Char('}'))));
    return true;
}

// --- SetZCommand

SetZCommand::SetZCommand(GraphicsScene *scene, qulonglong id, int direction, QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_id(id), m_direction(direction)
{
    if (QGraphicsItem *item = findItemById(scene, id))
        m_oldZ = item->zValue();
}

void SetZCommand::redo()
{
    QGraphicsItem *item = findItemById(m_scene, m_id);
    if (!item)
        return;
    double v = m_oldZ;
    const QList<QGraphicsItem *> colliding = item->collidingItems(Qt::IntersectsItemShape);
    for (QGraphicsItem *other : colliding) {
        const double s = other->zValue();
        if (m_direction == ToFront && s >= v && s > 0)
            v = s + 0.1;
        else if (m_direction == ToBack && v >= s && s > 0)
            v = s - 0.1;
    }
    m_newZ = v;
    item->setZValue(v);
    setText(tr("Z %1").arg(textWithValue(typeWord(m_scene, m_id), numberText(m_newZ))));
}

void SetZCommand::undo()
{
    QGraphicsItem *item = findItemById(m_scene, m_id);
    if (!item)
        return;
    item->setZValue(m_oldZ);
    setText(tr("Z %1").arg(textWithValue(typeWord(m_scene, m_id), numberText(m_newZ))));
}
