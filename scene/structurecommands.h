#pragma once
// Commands that change which items a page holds and where they stand. Items are named by
// (page, id); an item that must come back is built again from its item JSON under its id.
#include "scene/itemvaluecommand.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QUndoCommand>
#include <QVector>

class GraphicsScene;
class QGraphicsItem;

class AddCommand : public QUndoCommand {
public:
    AddCommand(const QString &name, QGraphicsItem *item, GraphicsScene *scene, const QPointF &pos,
               QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    qulonglong itemId() const { return m_id; }

private:
    GraphicsScene *m_scene;
    qulonglong m_id;
    QJsonObject m_json;
    QPointF m_pos;
};

class AddGroupCommand : public QUndoCommand {
public:
    AddGroupCommand(const QString &name, const QList<QGraphicsItem *> &items, GraphicsScene *scene,
                    const QList<QPointF> &positions, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

private:
    GraphicsScene *m_scene;
    QList<qulonglong> m_ids;
    QList<QJsonObject> m_json;
    QList<QPointF> m_positions;
};

// Removes the selected items (of one type word, or all for an empty word).
class DeleteCommand : public QUndoCommand {
public:
    DeleteCommand(GraphicsScene *scene, const QString &typeWord, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int count() const { return m_items.size(); }

protected:
    DeleteCommand(GraphicsScene *scene, const QString &typeWord, const char *oneText, const char *manyText,
                  QUndoCommand *parent);

private:
    GraphicsScene *m_scene;
    QMap<qulonglong, QJsonObject> m_items;
};

class CutCommand : public DeleteCommand {
public:
    CutCommand(GraphicsScene *scene, const QString &typeWord, QUndoCommand *parent = nullptr);
};

// Adds the items of a clipboard text {"scene": [...]}; each redo builds them anew.
class PasteCommand : public QUndoCommand {
public:
    PasteCommand(GraphicsScene *scene, const QByteArray &data, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    QList<qulonglong> pastedIds() const { return m_items.keys(); }

private:
    GraphicsScene *m_scene;
    QByteArray m_data;
    QMap<qulonglong, QJsonObject> m_items;
    QList<qulonglong> m_givenIds; // the ids the first redo gave, by clipboard entry
};

class DeleteAllCommand : public QUndoCommand {
public:
    explicit DeleteAllCommand(GraphicsScene *scene, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

private:
    GraphicsScene *m_scene;
    QByteArray m_pageJson;
};

class MoveCommand : public ItemValueCommand<QPointF> {
public:
    enum { Id = 1234 };
    MoveCommand(GraphicsScene *scene, qulonglong id, const QPointF &newPos, const QPointF &oldPos,
                QUndoCommand *parent = nullptr);
    void undo() override;
    int id() const override { return Id; }

private:
    bool set(const QPointF &pos) override;
    QString textFor(const QPointF &pos) const override;
};

class MoveSelectCommand : public QUndoCommand {
public:
    MoveSelectCommand(GraphicsScene *scene, const QMap<qulonglong, QPair<QPointF, QPointF>> &positions,
                      QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

private:
    void place(bool forward);
    GraphicsScene *m_scene;
    QMap<qulonglong, QPair<QPointF, QPointF>> m_positions; // id -> (new, old)
};

// Puts an item at a move position: a rectangle by its centre in the scene, others by pos().
void placeItemAt(QGraphicsItem *item, const QPointF &pos);
// The position a move records for an item (the counterpart of placeItemAt).
QPointF itemMovePosition(QGraphicsItem *item);
