#include "scene/graphicsscene.h"

#include "scene/backgrounditem.h"
#include "scene/itemjson.h"
#include "scene/lineitem.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>
#include <QUndoStack>

GraphicsScene::GraphicsScene(QObject *parent, double width, double height)
    : QGraphicsScene(parent), m_width(width), m_height(height)
{
    m_undoStack = new QUndoStack(this);
    setSceneRect();
}

GraphicsScene::~GraphicsScene()
{
    // Commands may still look items up while they are destroyed: clear them on a whole page.
    m_undoStack->clear();
}

void GraphicsScene::setSceneRect()
{
    setBackgroundBrush(QBrush(QColor(QStringLiteral("#b4b4b4"))));
    const QRectF page(0, 0, m_width * m_scale, m_height * m_scale);
    QGraphicsScene::setSceneRect(page);
    QGraphicsRectItem *sheet = addRect(page, QPen(QColor(255, 0, 0, 0)), QBrush(Qt::white));
    sheet->setZValue(0);
}

void GraphicsScene::setScale(double scale)
{
    m_scale = scale;
    resetScene();
}

void GraphicsScene::setPageSize(double width, double height)
{
    m_width = width;
    m_height = height;
    setSceneRect();
}

void GraphicsScene::setMode(GraphicsScene::Mode mode)
{
    m_mode = mode;
}
