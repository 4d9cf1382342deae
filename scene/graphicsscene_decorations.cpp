// What the document view adds to a page outside the undo stack: margin guides, a page of
// text, headers and footers, background cleaning, page pictures and the recognition slots.
#include "scene/graphicsscene.h"

#include "core/settingshandler.h"
#include "scene/backgrounditem.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"
#include "scene/pixmapitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QPainter>
#include <QPen>

#include <memory>

// Adds and removes page decorations directly on the scene, without commands, so undo does not
// cover them. Guides, page text, headers and footers are built here and handed to addItem(), and
// the scene then owns them; removal takes an item off the scene and deletes it. Background
// cleaning moves pixels from the page picture into the picture items above it and marks the
// background as done. Page rendering reads the scene without changing it, and the recognition
// slots end in stubs.
void GraphicsScene::setFields(const PageFields &fields, bool show)
{
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        // Old guides go first, so repeated calls do not pile them up. They are recognised by type
        // alone: a plain QGraphicsLineItem added for another purpose would be removed as well.
        if (item->type() == QGraphicsLineItem::Type) {
            removeItem(item);
            delete item;
        }
    }
    if (!show)
        return;
    // With units 1, a left margin of 20 puts its guide at 56.6; with other units the values are
    // used unscaled.
    const double k = fields.units == 1 ? 2.83 : 1.0;
    const double w = sceneRect().width();
    const double h = sceneRect().height();
    // Vertical guides start at y 0 and horizontal ones at x 0. GraphicsScene::paste() tells them
    // apart by that zero in the first point, so keep the direction of these lines.
    addFieldLine(QLineF(k * fields.left, 0, k * fields.left, h));
    addFieldLine(QLineF(w - k * fields.right, 0, w - k * fields.right, h));
    addFieldLine(QLineF(0, k * fields.top, w, k * fields.top));
    addFieldLine(QLineF(0, h - k * fields.bottom, w, h - k * fields.bottom));
}

// The coordinates stay in the line and the item stays at the origin, because paste() reads line()
// as scene coordinates. Z 0 is also the white sheet's value; Qt stacks equal values by insertion
// order, so a guide added after the sheet shows above it.
void GraphicsScene::addFieldLine(const QLineF &line)
{
    auto *guide = new QGraphicsLineItem(line);
    guide->setPen(QPen(QBrush(Qt::blue), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    guide->setZValue(0);
    addItem(guide);
}

WidgetItem *GraphicsScene::addPageText(const QString &html)
{
    auto *item = new WidgetItem;
    item->setZValue(1002);
    item->setHtml(html);
    item->setItemGeometry(QRectF(QPointF(0, 0), sceneRect().size()));
    // The focus signals drive the scene's edit tracking and the selection signal is passed on as
    // itemSelected. No command is involved here, so this method makes the connections itself.
    connect(item, &WidgetItem::signalInFocus, this, &GraphicsScene::inFocus);
    connect(item, &WidgetItem::signalLostFocus, this, &GraphicsScene::lostFocus);
    connect(item, &WidgetItem::signalSelectedChange, this, &GraphicsScene::itemSelected);
    addItem(item);
    return item;
}

namespace {

// A header or footer item placed on a page of that size; no scene, owned by the caller.
TextItem *newKolontitul(const QString &text, const QFont &font, const QColor &color, const QPointF &offsets,
                        int position, const QSizeF &pageSize)
{
    auto *item = new TextItem;
    // This mark is what removeKolontituly() looks for later.
    item->setKolontitul(true);
    item->setFont(font);
    item->setTextInteractionFlags(Qt::TextEditorInteraction);
    item->setZValue(1001);
    item->setDefaultTextColor(color);
    item->setPlainText(text);

    // Measured from the item, so font and text have to be set before this point.
    const QFontMetricsF metrics(item->font());
    const double w = metrics.horizontalAdvance(item->toPlainText()) + 7;
    const double h = metrics.height() + 7;
    const double pageW = pageSize.width();
    const double pageH = pageSize.height();
    const double dx = offsets.x(), dy = offsets.y();
    QPointF pos;
    // 1 to 3 are the top left, right and centre, 4 to 6 the same at the bottom. On a 595 by 842
    // page with offsets (30, 40) and an item of 100 by 20, 1 gives (30, 20), 2 gives (465, 20), 3
    // gives (247.5, 20) and 4 gives (30, 802). Headers end at dy, footers begin dy above the
    // bottom edge, and centring ignores dx. Any other value leaves the item at (0, 0).
    switch (position) {
    case 1: pos = QPointF(dx, dy - h); break;
    case 2: pos = QPointF(pageW - dx - w, dy - h); break;
    case 3: pos = QPointF(pageW / 2 - w / 2, dy - h); break;
    case 4: pos = QPointF(dx, pageH - dy); break;
    case 5: pos = QPointF(pageW - dx - w, pageH - dy); break;
    case 6: pos = QPointF(pageW / 2 - w / 2, pageH - dy); break;
    default: break;
    }
    item->setPos(pos);
    return item;
}

} // namespace

// Places the item by the scene's own size and connects it before adding it. The scene owns the
// returned item.
TextItem *GraphicsScene::addKolontitul(const QString &text, const QFont &font, const QColor &color,
                                       const QPointF &offsets, int position)
{
    TextItem *item = newKolontitul(text, font, color, offsets, position, sceneRect().size());
    connect(item, &TextItem::inFocus, this, &GraphicsScene::editorInFocus);
    connect(item, &TextItem::lostFocus, this, &GraphicsScene::editorLostFocus);
    connect(item, &TextItem::signalSelectedChange, this, &GraphicsScene::itemSelected);
    addItem(item);
    return item;
}

// Uses the same builder as addKolontitul(), so both give the same placement for the same page
// size. The item never joins a scene and is freed on return.
QJsonObject GraphicsScene::kolontitulJson(const QString &text, const QFont &font, const QColor &color,
                                          const QPointF &offsets, int position, const QSizeF &pageSize)
{
    const std::unique_ptr<TextItem> item(newKolontitul(text, font, color, offsets, position, pageSize));
    QJsonObject object;
    itemToJson(object, item.get());
    return object;
}

namespace {
// Removes the text items that pass the test and returns their number. The loop runs over the list
// that items() returned, so deleting an item does not disturb it.
template <typename Test>
int removeTexts(GraphicsScene *scene, Test test)
{
    int count = 0;
    const QList<QGraphicsItem *> all = scene->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        if (item->type() == TextItem::Type && test(static_cast<TextItem *>(item))) {
            // Called by the document view, page after page: free at once to keep memory flat.
            scene->removeItem(item);
            delete item;
            ++count;
        }
    }
    return count;
}
} // namespace

int GraphicsScene::removeKolontituly()
{
    return removeTexts(this, [](TextItem *item) { return item->isKolontitul(); });
}

int GraphicsScene::removeExtractText()
{
    return removeTexts(this, [](TextItem *item) { return item->isExtract(); });
}

// Gives each picture item the page pixels beneath it and paints that area white on the page. A
// background already marked as cleaned is left alone, so a second call returns false. The result
// tells whether pixels were handed over; pictures may have been resized or removed even when it is
// false.
bool GraphicsScene::cleanBackground()
{
    // An empty background has nothing to hand over: never drop the user's pictures for it.
    if (!m_background || m_background->cleanBackground() || m_background->pixmap().isNull())
        return false;
    bool handedOver = false;
    // Works on a copy: the background keeps its old picture until the loop is done.
    QImage page = m_background->pixmap().toImage();
    const QRect bounds = page.rect();
    QList<QGraphicsItem *> oversized;
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        if (item->type() != PixmapItem::Type)
            continue;
        auto *picture = static_cast<PixmapItem *>(item);
        const double x0 = picture->x() - 1;
        const double y0 = picture->y() - 1;
        const double w = picture->size().width() + 2;
        const double h = picture->size().height() + 2;
        // The picture's area grown by 1 on each side: a 50 by 30 picture at (100, 200) gives a
        // region of 52 by 32 at (99, 199), and its item geometry below becomes 72 by 53 at (89,
        // 188).
        const QRect region{int(x0), int(y0), int(w), int(h)};
        // On a page 1000 wide, a region 1010 wide is put aside for removal, while one 1009 wide is
        // still processed.
        if (int(w) - page.width() > 9) {
            oversized << item;
            continue;
        }
        // A picture wholly outside the page keeps its own pixels but still gets the new geometry.
        QPixmap moved = *picture->pixmap();
        if (region.intersects(bounds)) {
            // Copy before painting white, or the picture would receive the blank area. Where
            // pictures overlap, the topmost comes first and takes the shared pixels; the next one
            // finds white there.
            moved = QPixmap::fromImage(page.copy(region));
            QPainter painter(&page);
            painter.fillRect(region, Qt::white);
            // The page's pixels are already turned: keeping the angle would turn them again
            // once the item is read back.
            picture->setRotationAngle(0);
            handedOver = true;
        }
        picture->setPixmap(moved);
        picture->setItemGeometry(QRectF(x0 - 10, y0 - 11, w + 20, h + 21));
    }
    for (QGraphicsItem *item : qAsConst(oversized)) {
        removeItem(item);
        delete item;
    }
    m_background->setPixmap(QPixmap::fromImage(page));
    m_background->setCleanBackground(true);
    return handedOver;
}

// Draws the whole scene rectangle, guides included, on white at one pixel per scene unit. The
// result is that of the save, so a path that cannot be written gives false.
bool GraphicsScene::getPathImageScene(const QString &filePath)
{
    QPixmap picture(qRound(sceneRect().width()), qRound(sceneRect().height()));
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is saved.
        QPainter painter(&picture);
        render(&painter, QRectF(), QRectF(), Qt::KeepAspectRatio);
    }
    return picture.save(filePath, "PNG");
}

bool GraphicsScene::recognizePixmap(QPixmap pixmap)
{
    settings::SettingsHandler *store = settings::SettingsHandler::instance();
    // Without a language in the settings, "rus" is used. The call ends in the four-argument stub,
    // so the result is false.
    const QString languages = store->traineddata().isEmpty() ? QStringLiteral("rus") : store->traineddata();
    return extractTextPixmap(pixmap, store->engineMode(), languages, QStringLiteral("Serif"));
}

// Text recognition is not offered: these slots keep their places and do nothing.
bool GraphicsScene::extractTextPixmap(QPixmap, int, QString, QString) { return false; }
// Each shorter overload fills in one argument and calls the next longer one: a pixmap alone gets
// engine mode 1, then "rus", then "Serif".
bool GraphicsScene::extractTextPixmap(QPixmap p, int e, QString d) { return extractTextPixmap(p, e, d, QStringLiteral("Serif")); }
bool GraphicsScene::extractTextPixmap(QPixmap p, int e) { return extractTextPixmap(p, e, QStringLiteral("rus")); }
bool GraphicsScene::extractTextPixmap(QPixmap p) { return extractTextPixmap(p, 1); }
int GraphicsScene::recognizeAllPixmap(int, QString, QString) { return 0; }
int GraphicsScene::recognizeAllPixmap(int e, QString d) { return recognizeAllPixmap(e, d, QStringLiteral("Serif")); }
int GraphicsScene::recognizeAllPixmap(int e) { return recognizeAllPixmap(e, QStringLiteral("rus")); }
int GraphicsScene::recognizeAllPixmap() { return recognizeAllPixmap(1); }
// The images are neither used nor freed, so they remain the caller's.
void GraphicsScene::addImages(QList<QImage *>) {}
