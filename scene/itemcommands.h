/*
 * Declares the undo commands for one item's text, font, alignment, transform, rectangle and
 * stacking order. All but the last derive from ItemValueCommand and fill in set and textFor for
 * their value type; ItemFormatCommand sits between for font and alignment and adds HTML snapshots.
 * Commands store a scene pointer and an id, so the scene has to outlive them while the item may
 * come and go.
 */
#pragma once
// Commands that change one property of one item, named by (page, id).
#include "scene/itemvaluecommand.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QUndoCommand>

class GraphicsScene;

class SetTextCommand : public ItemValueCommand<QString> {
public:
    // QUndoStack offers two commands for merging when their ids are equal, and the merge then
    // casts without a check. Each command class therefore needs a number no other class uses.
    enum { Id = 1240 };
    SetTextCommand(GraphicsScene *scene, qulonglong id, const QString &newText, const QString &oldText,
                   QUndoCommand *parent = nullptr);
    int id() const override { return Id; }

private:
    bool set(const QString &text) override;
    QString textFor(const QString &text) const override;
};

// Rich text keeps its HTML before and after, so mixed formatting comes back exactly and a redo
// does not depend on what is selected at that moment; other items take the value itself.
template <typename T>
class ItemFormatCommand : public ItemValueCommand<T> {
public:
    void undo() override;
    void redo() override;

protected:
    // The bodies of this template are in the .cpp file, so a subclass with a new value type has to
    // be implemented there.
    ItemFormatCommand(GraphicsScene *scene, qulonglong id, const T &newValue, const T &oldValue,
                      QUndoCommand *parent);

    // Taken in the constructor; empty means the item is not rich text, and undo then sets m_old.
    QString m_oldHtml;
    QString m_newHtml;
    // True once a redo has reached the item; until then m_newHtml means nothing.
    bool m_done = false;
};

class SetFontCommand : public ItemFormatCommand<QFont> {
public:
    enum { Id = 1236 };
    SetFontCommand(GraphicsScene *scene, qulonglong id, const QFont &newFont, const QFont &oldFont,
                   QUndoCommand *parent = nullptr);
    // Runs the shared redo, then marks the command obsolete if nothing changed.
    void redo() override;
    int id() const override { return Id; }

private:
    bool set(const QFont &font) override;
    QString textFor(const QFont &font) const override;
};

class SetAlignmentCommand : public ItemFormatCommand<int> {
public:
    enum { Id = 1246 };
    SetAlignmentCommand(GraphicsScene *scene, qulonglong id, int newAlignment, int oldAlignment,
                        QUndoCommand *parent = nullptr);
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    bool set(const int &alignment) override;
    QString textFor(const int &alignment) const override;
};

// Holds the whole matrix rather than an angle, so undo also brings back any scaling or shear it
// contained.
class SetRotationCommand : public ItemValueCommand<QTransform> {
public:
    enum { Id = 1243 };
    SetRotationCommand(GraphicsScene *scene, qulonglong id, const QTransform &newTransform,
                       const QTransform &oldTransform, QUndoCommand *parent = nullptr);
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    bool set(const QTransform &transform) override;
    QString textFor(const QTransform &transform) const override;
};

class ResizeCommand : public ItemValueCommand<QRectF> {
public:
    enum { Id = 1244 };
    ResizeCommand(GraphicsScene *scene, qulonglong id, const QRectF &newRect, const QRectF &oldRect,
                  QUndoCommand *parent = nullptr);
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    bool set(const QRectF &rect) override;
    QString textFor(const QRectF &rect) const override;
};

// Has no mergeWith, and QUndoCommand's own refuses, so each change of order stays a separate undo
// step.
class SetZCommand : public QUndoCommand {
public:
    enum { Id = 1239 };
    enum Direction { ToFront = 0, ToBack = 1 };
    SetZCommand(GraphicsScene *scene, qulonglong id, int direction, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return Id; }

private:
    GraphicsScene *m_scene;
    qulonglong m_id;
    // A value other than the two directions leaves z as it was.
    int m_direction;
    double m_oldZ = 0;
    double m_newZ = 0;
};

// "Transform: m11 = ..., m33 = ..." of a transform.
QString transformText(const QTransform &t);
// "x, y, w, h" of a rectangle.
QString rectText(const QRectF &r);
