/*
 * Sets one property on all selected items of a type and can take it back item by item. The
 * constructors only record ids and old values; the items change in redo(), which the undo stack
 * runs when a command is pushed. SelectionCommand does this through a getter and a setter, and the
 * small classes below it supply those two plus the text. Rotation has its own command, because its
 * merge reads the angles back from the scene. Items are looked up by id each time, so no item
 * pointer is kept.
 */
#include "scene/selectioncommands.h"

#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"

#include <QCoreApplication>
#include <QGraphicsItem>

namespace {

// Free functions have no class context for translation, so the texts are looked up under
// "QObject".
QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Walks the selection; calls keep(id) for each item of the type word (all for an empty word).
template <typename Fn>
void forSelected(GraphicsScene *scene, const QString &typeWord, Fn keep)
{
    const QList<QGraphicsItem *> selected = scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        const qulonglong id = itemId(item);
        // An item with id 0 cannot be found again by id, so it takes no part.
        if (id == 0 || (!typeWord.isEmpty() && itemTypeName(scene, id) != typeWord))
            continue;
        keep(id);
    }
}

QString nameFor(GraphicsScene *scene, int count, qulonglong last)
{
    // A single item is named by its type; zero or several are given as a count.
    return count == 1 ? itemTypeName(scene, last) : objectsText(count);
}

QString colorName(const QColor &c) { return c.name(); }
QString fontName(const QFont &f) { return f.toString(); }
QString intText(const int &v) { return QString::number(v); }
QString doubleText(const double &v) { return numberText(v); }

// Has exactly the signature that Getter asks for when T is double.
double roundedBorderWidth(QGraphicsScene *scene, qulonglong id) { return getItemBorderWidth(scene, id); }

} // namespace

template <typename T, typename Arg>
SelectionCommand<T, Arg>::SelectionCommand(GraphicsScene *scene, const T &value, const QString &typeWord,
                                           const char *pattern, Getter getter, Setter setter, ValueText valueText,
                                           QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_value(value), m_getter(getter), m_setter(setter)
{
    // Records the old value of each matching item, and its HTML too where it has any. Nothing is
    // changed here.
    forSelected(scene, typeWord, [&](qulonglong id) {
        m_old.insert(id, getter(scene, id));
        const QString html = getItemHtml(scene, id);
        if (!html.isEmpty())
            m_oldHtml.insert(id, html);
        m_last = id;
    });
    setText(tr(pattern).arg(textWithValue(nameFor(scene, m_old.size(), m_last), valueText(value))));
}

template <typename T, typename Arg>
void SelectionCommand<T, Arg>::redo()
{
    const bool first = !m_done;
    // Stays false when no item matched, so a command for an empty selection is dropped as well.
    bool changed = false;
    for (auto it = m_old.cbegin(); it != m_old.cend(); ++it) {
        // Empty during the first redo, so each item then goes through the setter. Later redos put
        // back the recorded HTML instead.
        const QString html = m_newHtml.value(it.key());
        if (!html.isEmpty()) {
            setItemHtml(m_scene, it.key(), html);
            continue;
        }
        m_setter(m_scene, it.key(), m_value);
        if (m_oldHtml.contains(it.key())) {
            // Read back after the setter has run, so it holds the result of this edit for later
            // redos.
            m_newHtml.insert(it.key(), getItemHtml(m_scene, it.key()));
            changed = changed || m_newHtml.value(it.key()) != m_oldHtml.value(it.key());
        } else {
            // Compares what the item reports now with its old value, not with m_value: setting
            // width 3 on an item that has 3 counts as no change.
            changed = changed || !(m_getter(m_scene, it.key()) == it.value());
        }
    }
    m_done = true;
    // A value every item already had is no edit: the stack drops the command.
    if (first && !changed)
        setObsolete(true);
}

template <typename T, typename Arg>
void SelectionCommand<T, Arg>::undo()
{
    for (auto it = m_old.cbegin(); it != m_old.cend(); ++it) {
        // One old value could not bring back mixed formats, so items with HTML get their whole
        // text back.
        if (m_oldHtml.contains(it.key()))
            setItemHtml(m_scene, it.key(), m_oldHtml.value(it.key()));
        else
            m_setter(m_scene, it.key(), it.value());
    }
}

template <typename T, typename Arg>
bool SelectionCommand<T, Arg>::absorb(const SelectionCommand &next)
{
    // keys() of a QMap is sorted, so the same items selected in another order still match.
    if (next.m_old.keys() != m_old.keys())
        return false;
    // m_old and m_oldHtml stay untouched. After 12 to 14 and 14 to 16 have merged, undo goes back
    // to 12 and redo to 16.
    m_value = next.m_value;
    // Without this a redo would replay the HTML of the earlier step, because recorded HTML takes
    // precedence over m_value.
    for (auto it = next.m_newHtml.cbegin(); it != next.m_newHtml.cend(); ++it)
        m_newHtml.insert(it.key(), it.value());
    setText(next.text());
    return true;
}

// The template's members are defined in this file, so each pair of T and Arg used elsewhere must
// be listed here or linking fails.
template class SelectionCommand<QFont>;
template class SelectionCommand<QColor>;
template class SelectionCommand<int, int>;
template class SelectionCommand<double, double>;

SetSelectFontCommand::SetSelectFontCommand(GraphicsScene *scene, const QFont &font, const QString &typeWord,
                                           QUndoCommand *parent)
    : SelectionCommand(scene, font, typeWord, "Set Font %1", getItemFont, setItemFont, fontName, parent)
{
}

bool SetSelectFontCommand::mergeWith(const QUndoCommand *other)
{
    // The undo stack calls mergeWith() only for commands with the same id(), which makes the cast
    // valid.
    const auto *next = static_cast<const SetSelectFontCommand *>(other);
    QFont sized = next->value();
    // Gives the next font this one's size; if the two are then equal, only the size differed. A
    // change from 12 to 14 points merges, a switch to bold does not.
    sized.setPointSizeF(value().pointSizeF());
    return sized == value() && absorb(*next);
}

SetSelectColorCommand::SetSelectColorCommand(GraphicsScene *scene, const QColor &color, const QString &typeWord,
                                             QUndoCommand *parent)
    : SelectionCommand(scene, color, typeWord, "Set Color %1", getItemColor, setItemColor, colorName, parent)
{
}

SetSelectBorderColorCommand::SetSelectBorderColorCommand(GraphicsScene *scene, const QColor &color,
                                                         const QString &typeWord, QUndoCommand *parent)
    : SelectionCommand(scene, color, typeWord, "Set Border Color %1", getItemBorderColor, setItemBorderColor,
                       colorName, parent)
{
}

SetBackgroundColorCommand::SetBackgroundColorCommand(GraphicsScene *scene, const QColor &color,
                                                     const QString &typeWord, QUndoCommand *parent)
    : SelectionCommand(scene, color, typeWord, "Set Color %1", getItemBackgroundColor, setItemBackgroundColor,
                       colorName, parent)
{
}

SetSelectWidthCommand::SetSelectWidthCommand(GraphicsScene *scene, int width, const QString &typeWord,
                                             QUndoCommand *parent)
    : SelectionCommand(scene, width, typeWord, "Set Width %1", getItemLineWidth, setItemLineWidth, intText, parent)
{
}

SetSelectOpacityCommand::SetSelectOpacityCommand(GraphicsScene *scene, double opacity, const QString &typeWord,
                                                 QUndoCommand *parent)
    : SelectionCommand(scene, opacity, typeWord, "Set Opacity %1", getItemOpacity, setItemOpacity, doubleText,
                       parent)
{
}

SetSelectBorderWidthCommand::SetSelectBorderWidthCommand(GraphicsScene *scene, double width,
                                                         const QString &typeWord, QUndoCommand *parent)
    : SelectionCommand(scene, width, typeWord, "Set Border Width %1", roundedBorderWidth, setItemBorderWidth,
                       doubleText, parent)
{
}

SetSelectRotateCommand::SetSelectRotateCommand(GraphicsScene *scene, double angle, const QString &typeWord,
                                               QUndoCommand *parent)
    : QUndoCommand(parent), m_scene(scene), m_angle(angle)
{
    forSelected(scene, typeWord, [&](qulonglong id) {
        // The pair is (new, old): redo() applies first, undo() applies second.
        m_angles.insert(id, qMakePair(angle, getItemAngle(scene, id)));
        m_last = id;
    });
    setText(tr("Set Rotation %1").arg(textWithValue(nameFor(scene, m_angles.size(), m_last), numberText(angle))));
}

void SetSelectRotateCommand::redo()
{
    for (auto it = m_angles.cbegin(); it != m_angles.cend(); ++it)
        setItemAngle(m_scene, it.key(), it.value().first);
}

void SetSelectRotateCommand::undo()
{
    for (auto it = m_angles.cbegin(); it != m_angles.cend(); ++it)
        setItemAngle(m_scene, it.key(), it.value().second);
}

// The stack has already run redo() on the next command, so the scene holds the new angles and they
// are read from there. Only the new half of each pair is replaced: turns from 0 to 10 and from 10
// to 25 become (25, 0), and one undo returns to 0.
bool SetSelectRotateCommand::mergeWith(const QUndoCommand *other)
{
    auto *next = static_cast<const SetSelectRotateCommand *>(other);
    // Only a turn of the very same items continues this one.
    if (next->m_scene != m_scene || next->m_angles.keys() != m_angles.keys() || m_angles.isEmpty())
        return false;
    QGraphicsItem *item = findItemById(m_scene, next->m_last);
    if (!item)
        return false;
    m_angle = getItemAngle(m_scene, next->m_last);
    m_last = next->m_last;
    // An item no longer in the scene takes the angle of the last item, as it has none to read.
    for (auto it = m_angles.begin(); it != m_angles.end(); ++it)
        it.value().first = findItemById(m_scene, it.key()) ? getItemAngle(m_scene, it.key()) : m_angle;
    setText(tr("Set Rotation %1").arg(textWithValue(itemTypeName(m_scene, m_last), numberText(m_angle))));
    return true;
}
