#pragma once
// The shape of the commands that take one item, named by (page, id), from an old value to a new
// one, after Qt's undo example: redo applies the new value, undo the old one, and the text names
// the step only when the item was found.
#include <QString>
#include <QUndoCommand>

class GraphicsScene;
class QGraphicsScene;

template <typename T>
class ItemValueCommand : public QUndoCommand {
public:
    void undo() override { apply(m_old); }
    void redo() override { apply(m_new); }

protected:
    ItemValueCommand(GraphicsScene *scene, qulonglong id, const T &newValue, const T &oldValue,
                     QUndoCommand *parent)
        : QUndoCommand(parent), m_scene(scene), m_id(id), m_new(newValue), m_old(oldValue)
    {
    }

    // Gives the item the value; false when the item is gone.
    virtual bool set(const T &value) = 0;
    // The command's text once the item has the value.
    virtual QString textFor(const T &value) const = 0;

    void apply(const T &value)
    {
        if (set(value))
            setText(textFor(value));
    }

    // For mergeWith: the next command of this kind (already done) on the same item hands over
    // the item's value now, read back with current; this command's old value stays. False when
    // the two name different items or either is gone. Defined beside the commands that merge.
    bool takeNewValue(const QUndoCommand *other, T (*current)(QGraphicsScene *, qulonglong));

    GraphicsScene *m_scene;
    qulonglong m_id;
    T m_new;
    T m_old;
};
