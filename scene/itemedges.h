#pragma once
// What the rectangle, picture and rich-text items share: the edge code under the pointer,
// the cursor shown for it, the eight handles, the lock menu and the editor-mode test.
#include <QCursor>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <functional>

class DotSignal;
class QGraphicsItem;
class QGraphicsSceneContextMenuEvent;
class QGraphicsSceneMouseEvent;
class QObject;

namespace itemedges {

enum Edge { Top = 1, Bottom = 2, Left = 4, Right = 8 };
enum HandleMode { ResizeMode = 1, RotateMode = 2 };

// Whether new items are editable (the editor mode) or only shown (the viewer mode). The
// program's mode is handed down once at start-up (GraphicsScene::setViewerMode); editor until then.
bool editorMode();
void setEditorMode(bool editor);

// Sum of the edges within 7 px of p; sums that are not an edge or a corner give 0.
int edgeCode(const QRectF &frame, const QPointF &p);
bool isEdgeOrCorner(int code);
bool isCorner(int code);

// Resizes by each edge of the code in turn: top or bottom first, then left or right, each step
// from the rectangle the one before left.
void forEachEdge(int code, const std::function<void(int edge)> &resize);

// An item dragged with the left button: whether it is down, and where the last move left it.
struct MouseDrag {
    bool pressed = false;
    QPointF lastScenePos;
    void press(const QGraphicsSceneMouseEvent *event);
    void release(const QGraphicsSceneMouseEvent *event);
    // Moves the item as far as the pointer went since the last call, with the closed hand.
    void follow(QGraphicsItem *item, const QGraphicsSceneMouseEvent *event);
};

// What an item resized by its edges keeps, and the steps its hover handlers share. A second
// base beside the item's Qt base (the rectangle and the framed items), so all of it stands once.
class ItemFrame {
public:
    bool isLocked() const { return m_locked; }
    int edgeCode() const { return m_edgeCode; }
    int handleMode() const { return m_handleMode; }
    const QVector<DotSignal *> &handles() const { return m_handles; }

protected:
    ItemFrame() = default;
    ~ItemFrame() = default;

    // The eight handles of the editor mode: made on owner, placed on the frame, hidden.
    void addHandles(QGraphicsItem *owner, const QRectF &frame);
    void showHandles();
    // The pointer came in: the handles go to the frame's edges and show.
    void enterFrame(const QRectF &frame);
    // The edge code at p (item coordinates) and the cursor it calls for.
    void trackEdge(QGraphicsItem *item, const QRectF &frame, const QPointF &p);
    // The pointer left: no edge, no handles, the cross cursor.
    void leaveFrame(QGraphicsItem *item);

    bool m_locked = false;
    int m_edgeCode = 0;
    int m_handleMode = ResizeMode;
    MouseDrag m_drag;
    QVector<DotSignal *> m_handles;
};

// The cursor for an edge code in a handle mode, turned by the item's transform.
QCursor cursorFor(int code, int handleMode, const QTransform &itemTransform);

// Eight handles in the order top, bottom, left, right middles, then the four corners.
QVector<DotSignal *> makeHandles(QGraphicsItem *owner);
void placeHandles(const QVector<DotSignal *> &handles, const QRectF &frame);
void showHandles(const QVector<DotSignal *> &handles, bool locked, int handleMode);
void hideHandles(const QVector<DotSignal *> &handles);

// The "onMove"/"offMove" menu of every page item, run at the event's screen position.
// The texts are translated by the caller in its own context.
void runLockMenu(QGraphicsSceneContextMenuEvent *event, QObject *receiver, const QString &onText,
                 const std::function<void()> &on, const QString &offText, const std::function<void()> &off);

} // namespace itemedges
