#pragma once
// One property of one item, named by its page and id. Commands hold ids, never pointers, and
// look the item up every time through these, so a page rebuilt from its JSON keeps a working
// undo history. Each accessor considers only the item types it names; setters return whether
// they found an item, getters return a stated default when they find none.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTransform>

class QGraphicsScene;

QColor getItemColor(QGraphicsScene *scene, qulonglong id);                 // rect, text, line, rich text
bool setItemColor(QGraphicsScene *scene, qulonglong id, const QColor &color);
QColor getItemBackgroundColor(QGraphicsScene *scene, qulonglong id);       // text, rich text
bool setItemBackgroundColor(QGraphicsScene *scene, qulonglong id, const QColor &color);
QColor getItemBorderColor(QGraphicsScene *scene, qulonglong id);           // rect
bool setItemBorderColor(QGraphicsScene *scene, qulonglong id, const QColor &color);
double getItemBorderWidth(QGraphicsScene *scene, qulonglong id);           // rect; 0 without border
bool setItemBorderWidth(QGraphicsScene *scene, qulonglong id, double width);
int getItemLineWidth(QGraphicsScene *scene, qulonglong id);                // line
bool setItemLineWidth(QGraphicsScene *scene, qulonglong id, int width);
double getItemOpacity(QGraphicsScene *scene, qulonglong id);               // rect
bool setItemOpacity(QGraphicsScene *scene, qulonglong id, double opacity);
QFont getItemFont(QGraphicsScene *scene, qulonglong id);                   // text, rich text
bool setItemFont(QGraphicsScene *scene, qulonglong id, const QFont &font);
bool setItemText(QGraphicsScene *scene, qulonglong id, const QString &text); // text: plain, rich text: HTML
int getItemAlignment(QGraphicsScene *scene, qulonglong id);                // rich text
bool setItemAlignment(QGraphicsScene *scene, qulonglong id, int alignment);
double getItemAngle(QGraphicsScene *scene, qulonglong id);                 // picture, rect
bool setItemAngle(QGraphicsScene *scene, qulonglong id, double angle);
QTransform getItemTransform(QGraphicsScene *scene, qulonglong id);         // picture, rect
bool setItemTransform(QGraphicsScene *scene, qulonglong id, const QTransform &transform);
QRectF getItemRect(QGraphicsScene *scene, qulonglong id);                  // picture, rect, rich text
bool setItemRect(QGraphicsScene *scene, qulonglong id, const QRectF &rect);
// The HTML of a rich-text item, empty for anything else.
QString getItemHtml(QGraphicsScene *scene, qulonglong id);
bool setItemHtml(QGraphicsScene *scene, qulonglong id, const QString &html);

// Command texts (patterns translated in the context QObject).
QString textAtPoint(const QString &name, const QPointF &point); // "%1 at (%2, %3)"
QString textWithValue(const QString &name, const QString &value); // "%1 at (%2)"
QString objectsText(int count);                                   // "3 objects"
QString numberText(double value);                                 // 'g', 6

class QGraphicsItem;
// Takes an item off its page for good. It is destroyed once control is back in the event
// loop, since the call may come from inside one of its own handlers.
void discardItem(QGraphicsItem *item);
