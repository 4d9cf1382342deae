/*
 * Carries out, reverses and merges the undoable edits of single page items. Commands for text,
 * font, alignment, transform and rectangle supply set, which writes through the item accessors,
 * and textFor, which words the value now in effect. Font and alignment go through
 * ItemFormatCommand, which restores saved HTML where the item has it. Where edits merge,
 * takeNewValue reads the value back from the item, so the newer command must already have run;
 * QUndoStack::push does it in that order. SetZCommand works out its own value from the items it
 * overlaps.
 */
#include "scene/itemcommands.h"

#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"

#include <QCoreApplication>
#include <QGraphicsItem>

namespace {

// Undo commands are not QObjects and have no tr of their own. The fixed context "QObject" is the
// one the text helpers of the accessors use too.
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
    // Testing mine first keeps two missing items, both null, from passing as the same one.
    return mine && mine == theirs ? mine : nullptr;
}

} // namespace

QString transformText(const QTransform &t)
{
    // arg fills the lowest number left in the pattern, so the values go in row by row from %0 to
    // %8.
    return tr("Transform: m11 = %0, m12 = %1, m13 = %2, m21 = %3, m22 = %4, m23 = %5, m31 = %6, m32 = %7, m33 = %8")
        .arg(t.m11()).arg(t.m12()).arg(t.m13()).arg(t.m21()).arg(t.m22()).arg(t.m23()).arg(t.m31())
        .arg(t.m32()).arg(t.m33());
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("%0, %1, %2, %3").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The static_cast relies on QUndoStack offering only commands with an equal id(), so an id must
// stand for one value type. m_old stays as it is: after rectangles A to B and B to C, the merged
// command runs from A to C.
template <typename T>
bool ItemValueCommand<T>::takeNewValue(const QUndoCommand *other, T (*current)(QGraphicsScene *, qulonglong))
{
    auto *next = static_cast<const ItemValueCommand *>(other);
    if (!sameItem(m_scene, m_id, next->m_scene, next->m_id))
        return false;
    m_new = current(m_scene, m_id);
    return true;
}

// --- SetTextCommand

SetTextCommand::SetTextCommand(GraphicsScene *scene, qulonglong id, const QString &newText, const QString &oldText,
                               QUndoCommand *parent)
    : ItemValueCommand(scene, id, newText, oldText, parent)
{
}

bool SetTextCommand::set(const QString &text) { return setItemText(m_scene, m_id, text); }

QString SetTextCommand::textFor(const QString &text) const
{
    return tr("Set Text %1").arg(textWithValue(typeWord(m_scene, m_id), text));
}

// --- Font and alignment: the HTML of rich text, the value for others

template <typename T>
ItemFormatCommand<T>::ItemFormatCommand(GraphicsScene *scene, qulonglong id, const T &newValue, const T &oldValue,
                                        QUndoCommand *parent)
    : ItemValueCommand<T>(scene, id, newValue, oldValue, parent), m_oldHtml(getItemHtml(scene, id))
{
}

template <typename T>
void ItemFormatCommand<T>::redo()
{
    // A repeated redo puts back the HTML saved by the first one, because set would act on whatever
    // is selected now. Items without HTML leave m_newHtml empty and go through set again.
    if (m_done && !m_newHtml.isEmpty()) {
        if (setItemHtml(this->m_scene, this->m_id, m_newHtml))
            this->setText(this->textFor(this->m_new));
        return;
    }
    // With the item gone, m_done stays false and the text unchanged, so a later redo starts
    // afresh.
    if (!this->set(this->m_new))
        return;
    // Has to follow set: this is the state after the edit, which later redos restore.
    m_newHtml = getItemHtml(this->m_scene, this->m_id);
    m_done = true;
    this->setText(this->textFor(this->m_new));
}

template <typename T>
void ItemFormatCommand<T>::undo()
{
    // m_oldHtml was taken when the command was built, so a command must be created before its new
    // format reaches the item.
    const bool found = m_oldHtml.isEmpty() ? this->set(this->m_old) : setItemHtml(this->m_scene, this->m_id, m_oldHtml);
    if (found)
        this->setText(this->textFor(this->m_old));
}

// --- SetFontCommand

SetFontCommand::SetFontCommand(GraphicsScene *scene, qulonglong id, const QFont &newFont, const QFont &oldFont,
                               QUndoCommand *parent)
    : ItemFormatCommand(scene, id, newFont, oldFont, parent)
{
}

bool SetFontCommand::set(const QFont &font) { return setItemFont(m_scene, m_id, font); }

QString SetFontCommand::textFor(const QFont &font) const
{
    return tr("Set Font %1").arg(textWithValue(typeWord(m_scene, m_id), font.toString()));
}

// Rich text is judged by its HTML alone, since equal font values do not prove that mixed
// formatting stayed the same. Other items have no HTML and compare the fonts. m_done keeps a
// command whose item was not found from counting as unchanged.
void SetFontCommand::redo()
{
    ItemFormatCommand::redo();
    // The font the item already had is no edit: the stack drops the command.
    if (m_done && m_newHtml == m_oldHtml && (!m_oldHtml.isEmpty() || m_new == m_old))
        setObsolete(true);
}

// --- SetAlignmentCommand

SetAlignmentCommand::SetAlignmentCommand(GraphicsScene *scene, qulonglong id, int newAlignment, int oldAlignment,
                                         QUndoCommand *parent)
    : ItemFormatCommand(scene, id, newAlignment, oldAlignment, parent)
{
}

bool SetAlignmentCommand::set(const int &alignment) { return setItemAlignment(m_scene, m_id, alignment); }

QString SetAlignmentCommand::textFor(const int &alignment) const
{
    return tr("Set Alignment %1").arg(textWithValue(typeWord(m_scene, m_id), QString::number(uint(alignment))));
}

// The newer command's HTML has to come along with its value. With the old m_newHtml, a redo would
// bring back the first alignment while the text named the last one. The stack deletes the newer
// command after a merge, so everything needed is copied here.
bool SetAlignmentCommand::mergeWith(const QUndoCommand *other)
{
    if (!takeNewValue(other, getItemAlignment))
        return false;
    auto *next = static_cast<const SetAlignmentCommand *>(other);
    m_newHtml = next->m_newHtml;
    m_done = next->m_done;
    setText(textFor(m_new));
    return true;
}

// --- SetRotationCommand

SetRotationCommand::SetRotationCommand(GraphicsScene *scene, qulonglong id, const QTransform &newTransform,
                                       const QTransform &oldTransform, QUndoCommand *parent)
    : ItemValueCommand(scene, id, newTransform, oldTransform, parent)
{
}

bool SetRotationCommand::set(const QTransform &transform) { return setItemTransform(m_scene, m_id, transform); }

QString SetRotationCommand::textFor(const QTransform &transform) const
{
    return tr("Set Rotation %1").arg(textWithValue(typeWord(m_scene, m_id), transformText(transform)));
}

bool SetRotationCommand::mergeWith(const QUndoCommand *other)
{
    if (!takeNewValue(other, getItemTransform))
        return false;
    setText(textFor(m_new));
    return true;
}

// --- ResizeCommand

ResizeCommand::ResizeCommand(GraphicsScene *scene, qulonglong id, const QRectF &newRect, const QRectF &oldRect,
                             QUndoCommand *parent)
    : ItemValueCommand(scene, id, newRect, oldRect, parent)
{
}

bool ResizeCommand::set(const QRectF &rect) { return setItemRect(m_scene, m_id, rect); }

QString ResizeCommand::textFor(const QRectF &rect) const
{
    return tr("Set Resize %1").arg(textWithValue(typeWord(m_scene, m_id), rectText(rect)));
}

bool ResizeCommand::mergeWith(const QUndoCommand *other)
{
    // The rectangle comes from the item, so it is the one the item reports after the resize, even
    // if that differs from the one asked for.
    if (!takeNewValue(other, getItemRect))
        return false;
    // A merged resize shows its rectangle in braces.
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
    // Starts from the stored z, not the present one, so repeated redos do not climb. The
    // neighbours are looked up anew each time, and the result may change with them.
    double v = m_oldZ;
    const QList<QGraphicsItem *> colliding = item->collidingItems(Qt::IntersectsItemShape);
    for (QGraphicsItem *other : colliding) {
        const double s = other->zValue();
        // To the front, z 1 among neighbours at 1 and 2.5 goes to 1.1 and then 2.6; met in the
        // other order it is 2.6 at once. To the back, z 3 among 2 and 3 ends at 1.9. Neighbours at
        // 0 or below are passed over.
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
