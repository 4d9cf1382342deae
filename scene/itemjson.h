#pragma once
// Item JSON: every page item as one flat JSON object, and back.
//
// Page JSON, the clipboard form, the undo commands and the PDF reader go through these
// functions; the type numbers and keys themselves are declared in pageitemformat.h.
#include "pageitemformat.h"

#include <QJsonObject>
#include <QString>

class GraphicsScene;
class QGraphicsItem;
class QGraphicsScene;
class TextItem;

// Adds the keys of the item's type and the common keys to object; items of other types add
// nothing. An item without an id gets a new one first.
void itemToJson(QJsonObject &object, QGraphicsItem *item);

// Builds a new item from an item object: no scene, no connections, owned by the caller.
// Null when "type" is missing, null or not one of the six types. The item keeps the object's
// "id" (which is noted, so new ids never repeat it) or gets a new id when the object has none.
QGraphicsItem *itemFromJson(const QJsonObject &object);

// The id of a picture, rectangle, text, line or rich-text item (given one if it had none);
// 0 for null, a background or any other item.
qulonglong itemId(QGraphicsItem *item);

// The topmost picture, rectangle, text, line or rich-text item of the scene with that id.
QGraphicsItem *findItemById(QGraphicsScene *scene, qulonglong id);

// The translated type word ("Pixmap", "Rect", "Text", "Line", "Widget", context QObject) of
// the item with that id, empty when there is none.
QString itemTypeName(QGraphicsScene *scene, qulonglong id);
// The translated type word of an item type number, empty for other types.
QString itemTypeWord(int type);

// Connects a new item's signals to its page scene; the item must already be in that scene.
// A second call adds nothing.
void connectItemToScene(GraphicsScene *scene, QGraphicsItem *item);

// Sets the letter spacing of the item so that its width comes as close as it can to
// targetWidth. Deterministic: fitting a word to the width it was fitted to gives it back.
void fitLetterSpacing(TextItem *item, double targetWidth);

// Whether a font of that family and size has a glyph for every character of text.
bool fontHasGlyphs(const QString &family, double pointSize, const QString &text);
