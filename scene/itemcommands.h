#pragma once
// Commands that change one property of one item, named by (page, id).
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QUndoCommand>

class GraphicsScene;

class SetTextCommand : public QUndoCommand {
public:
    enum { Id = 1240 };
    SetTextCommand(GraphicsScene *scene, qulonglong id, const QString &newText, const QString &oldText,
                   QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return Id; }

private:
    void apply(const QString &text);
    GraphicsScene *m_scene;
    qulonglong m_id;
    QString m_new;
    QString m_old;
};

// Rich text keeps its HTML before and after, so mixed formatting comes back exactly and a redo
// does not depend on what is selected at that moment.
class SetFontCommand : public QUndoCommand {
public:
    enum { Id = 1236 };
    SetFontCommand(GraphicsScene *scene, qulonglong id, const QFont &newFont, const QFont &oldFont,
                   QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return Id; }

private:
    void setFontText(const QFont &font);
    GraphicsScene *m_scene;
    qulonglong m_id;
    QFont m_new;
    QFont m_old;
    QString m_oldHtml;
    QString m_newHtml;
    bool m_done = false;
};

class SetAlignmentCommand : public QUndoCommand {
public:
    enum { Id = 1246 };
    SetAlignmentCommand(GraphicsScene *scene, qulonglong id, int newAlignment, int oldAlignment,
                        QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void setAlignmentText(int alignment);
    GraphicsScene *m_scene;
    qulonglong m_id;
    int m_new;
    int m_old;
    QString m_oldHtml;
    QString m_newHtml;
    bool m_done = false;
};

class SetRotationCommand : public QUndoCommand {
public:
    enum { Id = 1243 };
    SetRotationCommand(GraphicsScene *scene, qulonglong id, const QTransform &newTransform,
                       const QTransform &oldTransform, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(const QTransform &transform);
    GraphicsScene *m_scene;
    qulonglong m_id;
    QTransform m_new;
    QTransform m_old;
};

class ResizeCommand : public QUndoCommand {
public:
    enum { Id = 1244 };
    ResizeCommand(GraphicsScene *scene, qulonglong id, const QRectF &newRect, const QRectF &oldRect,
                  QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(const QRectF &rect);
    GraphicsScene *m_scene;
    qulonglong m_id;
    QRectF m_new;
    QRectF m_old;
};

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
    int m_direction;
    double m_oldZ = 0;
    double m_newZ = 0;
};

// "Transform: m11 = ..., m33 = ..." of a transform.
QString transformText(const QTransform &t);
// "x, y, w, h" of a rectangle.
QString rectText(const QRectF &r);
