// Page keys, new pages, moving, deleting and rotating pages, page strips.
#include "view/scene.h"

#include "document/loaderpagewalk.h"
#include "document/thumbnailworkers.h"
#include "pdfreader/xpdfparser.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"

#include "ui_scene.h"

#include <QDateTime>
#include <QCoreApplication>
#include <QPainter>
#include <QProgressDialog>
#include <QThread>

namespace {

// Worker threads that draw thumbnails ahead, each with a reader of its own.
int thumbnailThreads()
{
    // One thread is left for the interface, within 1 to 4 workers: 1 core gives 0, raised to 1; 4
    // cores give 3; 16 cores give 15, cut to 4.
    return qBound(1, QThread::idealThreadCount() - 1, 4);
}

} // namespace

GraphicsScene *Scene::createGraphicsScene(QSizeF sizePage)
{
    return doc->newPageScene(sizePage);
}

// Unique connections make it harmless to call this again for the same scene: no slot runs twice
// for one signal.
void Scene::connectPage(GraphicsScene *scene)
{
    connect(scene, &GraphicsScene::itemCenter, this, &Scene::itemCenter, Qt::UniqueConnection);
    connect(scene, &GraphicsScene::itemSelected, this, &Scene::itemSelected, Qt::UniqueConnection);
    connect(scene, &GraphicsScene::indexUndoStack, this, &Scene::indexUndoStack, Qt::UniqueConnection);
    connect(scene, &GraphicsScene::signalNamePathChange, this, &Scene::setNamePath, Qt::UniqueConnection);
}

// A number of -1 asks for a blank page, whose thumbnail must not be taken from a page of the PDF.
// The document chooses the key.
GraphicsScene *Scene::addPage(qlonglong number, bool imagePage)
{
    qint64 key = 0;
    GraphicsScene *scene = doc->addPage(number, pageSize, &key);
    announcePage(key, imagePage, QImage(), number == -1);
    return scene;
}

// Tells the page panel about a page that is already in the document. The thumbnail comes from the
// first source available: the prepared image, then the PDF reader, then the scene itself. With
// imagePage false the pixmap stays null. pageSize must already be this page's size.
void Scene::announcePage(qint64 key, bool imagePage, const QImage &prepared, bool blank)
{
    slot_updateMaxPageCount(pages().count());
    GraphicsScene *scene = pages().scene(key);

    QPixmap thumbnail;
    if (imagePage) {
        const int w = int(pageSize.width());
        const int h = int(pageSize.height());
        if (!prepared.isNull()) {
            thumbnail = QPixmap::fromImage(prepared);
        } else if (XpdfParser *parser = pages().reader()) {
            // The key serves as the reader's page number here. The returned image belongs to this
            // method, which deletes it once it is scaled.
            QImage *image = !blank ? parser->getPageThumbnail(int(key)) : parser->getPageBlank(int(key));
            if (image) {
                thumbnail = QPixmap::fromImage(
                    image->scaled(thumbnailSize(w, h), Qt::IgnoreAspectRatio, Qt::FastTransformation));
                delete image;
            }
        } else {
            const QRectF rect = scene->sceneRect();
            QPixmap picture(rect.size().toSize());
            picture.fill(Qt::white);
            {
                QPainter painter(&picture);
                scene->render(&painter);
            }
            QSize size = thumbnailSize(w, h);
            // The scene may lie on its side while pageSize is upright. A thumbnail size of 100 by
            // 141 then becomes 141 by 100, so the picture is not squeezed.
            if (!blank && w < h && picture.width() > picture.height())
                size.transpose();
            thumbnail = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
    }
    // The pixmap is a local, so a receiver must copy it while the signal is being delivered and
    // not keep the pointer.
    emit signalAppendPage(key, &thumbnail, imagePage);
    // The first page becomes the current one; later pages leave the selection alone.
    if (pages().count() < 2)
        emit signalSetCurrentPage(key);
    enabledTB();
}

void Scene::rotatePage(qlonglong numberPage, int corner)
{
    const int sum = doc->rotatePage(numberPage, corner);
    // Only the page on screen is turned; another page gets its rotation when it is shown.
    GraphicsScene *onScreen = getGraphicsScene();
    if (!onScreen || keyOf(onScreen) == numberPage) {
        ui->graphicsView->setRotate(sum);
        scaleCB(QString::number(zoom));
    }
}

void Scene::movingPage(qlonglong numberPage, qlonglong newNumberPage)
{
    doc->swapPages(numberPage, newNumberPage);
}

void Scene::delPage(qlonglong number)
{
    doc->removePage(number);
    enabledTB();
}

// Ends the scene's ties to this view in order: tools, graphics view, then the signals set up by
// connectPage.
void Scene::dropPage(qint64, GraphicsScene *scene)
{
    // The tools drop the page before it goes, and nothing of it reaches the view again.
    emit signalLoadScene(nullptr);
    if (ui->graphicsView->scene() == scene)
        ui->graphicsView->setScene(nullptr);
    disconnect(scene, nullptr, this, nullptr);
}

void Scene::delAllPage()
{
    // The loop ends only because each delPage shortens the page list.
    while (pages().count() > 0)
        delPage(pages().order().last());
    enabledTB();
}

void Scene::renderKolontitulStrip(int index, QPixmap &strip, bool bottom)
{
    QPixmap unused;
    if (bottom)
        renderKolontitulStrips(index, unused, strip);
    else
        renderKolontitulStrips(index, strip, unused);
}

// Both strips stay untouched when no page is on screen or the index is out of range. Otherwise the
// page on screen is stored, the wanted one is shown without guides, and the first is loaded again
// by its key.
void Scene::renderKolontitulStrips(int index, QPixmap &top, QPixmap &bottom)
{
    GraphicsScene *onScreen = getGraphicsScene();
    if (!onScreen || index < 0 || index >= pageCount())
        return;
    const bool shown = fieldsShown;
    fieldsShown = false;
    const qint64 key = keyOf(onScreen);
    clearScene(key);
    const double width = pageSize.width();
    const double height = pageSize.height();
    // The page is shown once for both strips: showing it is what costs.
    const qint64 shownKey = pages().order().at(index);
    loadScene(shownKey);
    GraphicsScene *page = getGraphicsScene();
    // Each strip is 80 units high and as wide as the page. For a height of 842 the bottom strip
    // starts at 762. Without a page the strip stays white.
    auto stripAt = [&](double y) {
        QPixmap pixmap(int(width), 80);
        pixmap.fill(Qt::white);
        if (page) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::LosslessImageRendering, true);
            page->render(&painter, QRectF(), QRectF(0, y, width, 80), Qt::KeepAspectRatio);
        }
        return pixmap;
    };
    top = stripAt(0);
    bottom = stripAt(height - 80);
    clearScene(shownKey);
    // Has to be restored before loadScene, which would otherwise show the page without its guides.
    fieldsShown = shown; // the page on screen comes back with its guides
    loadScene(key);
}

// Null means that drawing ahead is not done: fewer than two pages, or more than the thumbnail
// limit. Sizes are listed in page order, so entry 0 belongs to page 1. Workers get the path and
// passwords because each opens the file itself.
std::unique_ptr<ThumbnailWorkers> Scene::thumbnailWorkers(XpdfParser *reader, const QString &path) const
{
    const int count = reader->getNumPages();
    if (count > kMaxThumbnailPages || count < 2)
        return nullptr;
    QVector<QSize> thumbnailSizes;
    for (int i = 1; i <= count; ++i) {
        const QSizeF size = reader->sizePage(i);
        thumbnailSizes << thumbnailSize(int(size.width()), int(size.height()));
    }
    return std::make_unique<ThumbnailWorkers>(path, doc->ownerPassword(), doc->userPassword(), thumbnailSizes,
                                              thumbnailThreads());
}

// The view lets go of its scene before the document is reset.
void Scene::resetDocument()
{
    clearView();
    doc->reset();
}

void Scene::clearView()
{
    emit signalLoadScene(nullptr);
    ui->graphicsView->setScene(nullptr);
    enabledTB();
}
