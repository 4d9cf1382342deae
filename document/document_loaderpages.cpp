// Pages a loader plug-in read (pictures, text, own-format pages, pages of the PDF plug-in),
// added at the end of the document.
#include "document/document.h"

#include "ownformat.h"
#include "pageitemformat.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <memory>

namespace {

QPixmap renderScene(GraphicsScene *scene)
{
    const QSize size = scene->sceneRect().size().toSize();
    QPixmap picture(size.isEmpty() ? QSize(1, 1) : size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    scene->render(&painter);
    return picture;
}

} // namespace

QPixmap Document::blankBackground(qint64 number, qint64 key, GraphicsScene *scene, const QSizeF &pageSize) const
{
    const QSize size = pageSize.toSize();
    if (XpdfParser *parser = m_pages->reader()) {
        std::unique_ptr<QImage> image(number != -1 ? parser->getPageThumbnail(int(number))
                                                   : parser->getPageBlank(int(key)));
        if (image && !image->isNull())
            return QPixmap::fromImage(image->scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    return renderScene(scene).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void Document::keepLoaderPage(qint64 key, GraphicsScene *scene)
{
    stampPage(m_pages->count() - 1, scene);
    keepBuiltPage(key);
    markModified();
}

qint64 Document::addPicturePage(qint64 number, const QImage &image, QSizeF *size, QPixmap *picture)
{
    // The page takes the picture's orientation; a square picture gives a portrait page.
    const bool wide = image.width() > image.height();
    if (wide != (size->width() > size->height()))
        size->transpose();
    qint64 key = 0;
    GraphicsScene *scene = addPage(number, *size, &key);
    QPixmap background = QPixmap::fromImage(
        image.scaled(int(size->width()), int(size->height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scene->setBackgroundItem(&background, QByteArray());
    keepLoaderPage(key, scene);
    if (picture)
        *picture = background;
    return key;
}

qint64 Document::addTextPage(qint64 number, const QString &text, const QSizeF &size, QPixmap *picture)
{
    qint64 key = 0;
    GraphicsScene *scene = addPage(number, size, &key);
    QPixmap background = blankBackground(number, key, scene, size);
    scene->setBackgroundItem(&background, QByteArray());
    scene->addPageText(text);
    if (picture)
        *picture = renderScene(scene);
    keepLoaderPage(key, scene);
    return key;
}

qint64 Document::addOwnFormatPage(qint64 number, const QPair<QSizeF, QByteArray> &pair, ownformat::Losses *losses,
                                  QPixmap *picture)
{
    // A page without a usable size would be a page nobody can see or print: it is left out.
    if (!(pair.first.width() > 0 && pair.first.height() > 0))
        return -1;
    // Nor is a page whose text is damaged: an empty page in its place would pass for content.
    QJsonObject page;
    if (!ownformat::pageObject(pair.second, &page))
        return -1;
    qint64 key = 0;
    GraphicsScene *scene = addPage(number, pair.first, &key);
    // A page that brings its own background is not laid on a blank one first.
    bool ownBackground = false;
    for (const QJsonValue &item : page.value(pagekey::Scene).toArray())
        ownBackground = ownBackground || pagejson::itemType(item.toObject()) == BackgroundItem::Type;
    if (!ownBackground) {
        QPixmap background = blankBackground(number, key, scene, pair.first);
        scene->setBackgroundItem(&background, QByteArray());
    }
    buildOwnPage(key, scene, page, losses);
    if (picture) {
        *picture = renderScene(scene);
        if (const int rotation = m_pages->rotation(key))
            *picture = picture->transformed(QTransform().rotate(rotation), Qt::FastTransformation);
    }
    keepLoaderPage(key, scene);
    return key;
}

qint64 Document::addPdfLoaderPage(qint64 number, const QPixmap &page, const QByteArray &items)
{
    qint64 key = 0;
    GraphicsScene *scene = addPage(number, page.size(), &key);
    keepPageRow(key, scene->backgroundJson(page), items);
    markModified();
    return key;
}
