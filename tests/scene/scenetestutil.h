#pragma once
// Small helpers shared by the page-scene tests.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QString>

namespace scenetest {

inline QString pngBase64(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

inline QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace scenetest

#include "scene/graphicsscene.h"
#include "scene/itemjson.h"

namespace scenetest {

// Puts an item built from an item object on the page, as a rebuilt page has it.
inline QGraphicsItem *addFromJson(GraphicsScene *scene, const QJsonObject &o)
{
    QGraphicsItem *item = itemFromJson(o);
    scene->addItem(item);
    connectItemToScene(scene, item);
    return item;
}

inline QGraphicsItem *addFromJson(GraphicsScene *scene, const char *json)
{
    return addFromJson(scene, object(json));
}

} // namespace scenetest
