// Operations whose behaviour comes with the undo commands and the page tools.
#include "scene/graphicsscene.h"

#include "scene/backgrounditem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QUndoCommand>
#include <QUndoStack>


void GraphicsScene::copy() {}
void GraphicsScene::cut() {}
void GraphicsScene::paste() {}
void GraphicsScene::deleteSelectedItems() {}
// A null QString, for which isEmpty() is true.
QString GraphicsScene::copyText() { return QString(); }
void GraphicsScene::combineText() {}
void GraphicsScene::eraseText() {}
bool GraphicsScene::hasSelectedType(int) const { return false; }
void GraphicsScene::bringToFront() {}
void GraphicsScene::sendToBack() {}
void GraphicsScene::fitToPageWidth() {}
void GraphicsScene::setFields(const PageFields &, bool) {}
void GraphicsScene::addFieldLine(const QLineF &) {}
// The result is null, so a caller must test it before using the item.
WidgetItem *GraphicsScene::addPageText(const QString &) { return nullptr; }
TextItem *GraphicsScene::addKolontitul(const QString &, const QFont &, const QColor &, const QPointF &, int) { return nullptr; }
int GraphicsScene::removeKolontituly() { return 0; }
int GraphicsScene::removeExtractText() { return 0; }
// The colour, font, width, opacity and alignment setters here store the value in its member and
// ignore the flag; no command is pushed.
void GraphicsScene::setLineColor(const QColor &c, bool) { m_lineColor = c; }
void GraphicsScene::setTextColor(const QColor &c, bool) { m_textColor = c; }
void GraphicsScene::setTextBackgroundColor(const QColor &c, bool) { m_textBackgroundColor = c; }
void GraphicsScene::setRectBorderColor(const QColor &c, bool) { m_rectBorderColor = c; }
void GraphicsScene::setRectBackgroundColor(const QColor &c, bool) { m_rectBackgroundColor = c; }
void GraphicsScene::setTextFont(const QFont &f, bool) { m_font = f; }
void GraphicsScene::setLineWidth(int w, bool) { m_lineWidth = w; }
void GraphicsScene::setRectOpacity(double o, bool) { m_rectOpacity = o; }
void GraphicsScene::setRectBorderWidth(double w, bool) { m_rectBorderWidth = w; }
void GraphicsScene::setItemRotation(double, bool) {}
void GraphicsScene::setTextAlignment(int a, bool) { m_alignment = a; }
void GraphicsScene::moveObject(int, int) {}
void GraphicsScene::resizeItem(QRectF, QRectF, bool) {}
void GraphicsScene::setTransform(QTransform, bool) {}
QVector<QPair<qint64, QString>> GraphicsScene::search(const QString &, bool, bool) { return {}; }
void GraphicsScene::selectItem(qulonglong) {}
void GraphicsScene::cleanBackground() {}
bool GraphicsScene::getPathImageScene(const QString &) { return false; }
bool GraphicsScene::recognizePixmap(QPixmap) { return false; }
bool GraphicsScene::extractTextPixmap(QPixmap, int, QString, QString) { return false; }
// The shorter overloads each add one argument and call the next longer one. A call with only a
// pixmap passes 1, then "rus", then "Serif" before it reaches the four-argument form, so each
// default is written in one place.
bool GraphicsScene::extractTextPixmap(QPixmap p, int e, QString d) { return extractTextPixmap(p, e, d, QStringLiteral("Serif")); }
bool GraphicsScene::extractTextPixmap(QPixmap p, int e) { return extractTextPixmap(p, e, QStringLiteral("rus")); }
bool GraphicsScene::extractTextPixmap(QPixmap p) { return extractTextPixmap(p, 1); }
int GraphicsScene::recognizeAllPixmap(int, QString, QString) { return 0; }
// Same chain as extractTextPixmap, with the same three defaults: no arguments becomes (1), then
// (1, "rus"), then (1, "rus", "Serif").
int GraphicsScene::recognizeAllPixmap(int e, QString d) { return recognizeAllPixmap(e, d, QStringLiteral("Serif")); }
int GraphicsScene::recognizeAllPixmap(int e) { return recognizeAllPixmap(e, QStringLiteral("rus")); }
int GraphicsScene::recognizeAllPixmap() { return recognizeAllPixmap(1); }
void GraphicsScene::addImages(QList<QImage *>) {}
// The position is in scene coordinates, which equals pos() only for an item without a parent. The
// item must not be null.
QPointF GraphicsScene::movePosition(QGraphicsItem *item) { return item->scenePos(); }
void GraphicsScene::addWithCommand(QGraphicsItem *, const QString &, const QPointF &) {}
void GraphicsScene::discardDrawing() {}
void GraphicsScene::recordSelectionMove() {}
// The three mouse handlers pass the event on to QGraphicsScene, which delivers it to the items.
// Without that call, selecting and dragging items by mouse would stop working.
void GraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *e) { QGraphicsScene::mousePressEvent(e); }
void GraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent *e) { QGraphicsScene::mouseMoveEvent(e); }
void GraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) { QGraphicsScene::mouseReleaseEvent(e); }
