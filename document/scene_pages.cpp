// Page keys, new pages, moving, deleting and rotating pages, page strips.
#include "document/scene.h"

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
    // One core is left for the thread that runs the window, within 1 to 4 workers: 8 cores give 4,
    // 3 give 2, and a single core gives 0, which is raised to 1.
    return qBound(1, QThread::idealThreadCount() - 1, 4);
}

} // namespace

GraphicsScene *Scene::createGraphicsScene(QSizeF sizePage)
{
    auto *scene = new GraphicsScene(this, sizePage.width(), sizePage.height());
    connect(scene, &GraphicsScene::itemCenter, this, &Scene::itemCenter, Qt::UniqueConnection);
    connect(scene, &GraphicsScene::itemSelected, this, &Scene::itemSelected, Qt::UniqueConnection);
    connect(scene, &GraphicsScene::indexUndoStack, this, &Scene::indexUndoStack, Qt::UniqueConnection);
    connect(scene, &GraphicsScene::signalNamePathChange, this, &Scene::setNamePath, Qt::UniqueConnection);
    return scene;
}

GraphicsScene *Scene::addPage(qlonglong number, bool imagePage)
{
    return addPageWith(number, imagePage, QImage());
}

// A number of -1 asks for a new page, which gets a key from the clock and marks the document
// modified; other numbers come from loading and leave the mark alone. The scene takes its size
// from the pageSize member, so a caller sets that first.
GraphicsScene *Scene::addPageWith(qlonglong number, bool imagePage, const QImage &prepared)
{
    qint64 key = number;
    if (number == -1) {
        key = QDateTime::currentMSecsSinceEpoch();
        markModified();
    }
    GraphicsScene *scene = createGraphicsScene(pageSize);
    // The key handed back may differ from the one asked for, so everything below uses the key and
    // looks at the number only to tell a new page from a loaded one.
    key = pageSet->freeKey(key);
    pageSet->append(key, scene);
    slot_updateMaxPageCount(pageSet->count());

    QPixmap thumbnail;
    if (imagePage) {
        const int w = int(pageSize.width());
        const int h = int(pageSize.height());
        if (!prepared.isNull()) {
            thumbnail = QPixmap::fromImage(prepared);
        } else if (XpdfParser *parser = pageSet->reader()) {
            // The caller owns the returned image: it is copied into the pixmap and then deleted
            // here.
            QImage *image = number != -1 ? parser->getPageThumbnail(int(key)) : parser->getPageBlank(int(key));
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
            if (number != -1 && w < h && picture.width() > picture.height())
                size.transpose();
            thumbnail = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
    }
    // The pixmap is a local passed by address, so a receiver must copy it during the emit. It is
    // null when imagePage is false.
    emit signalAppendPage(key, &thumbnail, imagePage);
    if (pageSet->count() < 2)
        emit signalSetCurrentPage(key);
    enabledTB();
    return scene;
}

void Scene::rotatePage(qlonglong numberPage, int corner)
{
    // Kept within -270..270: four quarter turns come back to 0, never to 360 or 450.
    int sum = (pageSet->rotation(numberPage) + corner) % 360;
    // The remainder keeps its sign: 270 + 90 gives 0, 270 + 180 gives 90, and -90 - 90 gives -180.
    pageSet->setRotation(numberPage, sum);
    // Only the page on screen is turned; another page gets its rotation when it is shown.
    GraphicsScene *onScreen = getGraphicsScene();
    if (!onScreen || keyOf(onScreen) == numberPage) {
        ui->graphicsView->setRotate(sum);
        scaleCB(QString::number(zoom));
    }
    markModified();
}

void Scene::movingPage(qlonglong numberPage, qlonglong newNumberPage)
{
    if (pageSet->swap(numberPage, newNumberPage))
        markModified();
}

void Scene::delPage(qlonglong number)
{
    if (!pageSet->contains(number))
        return;
    GraphicsScene *scene = pageSet->take(number);
    if (scene) {
        // The undo indexes are keyed by the scene's address. A later scene may be allocated at the
        // same address and would inherit a stale entry.
        undoIndexes.remove(QString::number(quintptr(scene)));
        // The tools drop the page before it goes, and nothing of it reaches the view again.
        emit signalLoadScene(nullptr);
        if (ui->graphicsView->scene() == scene)
            ui->graphicsView->setScene(nullptr);
        // Signals sent while the scene is being destroyed must not reach this object.
        disconnect(scene, nullptr, this, nullptr);
        delete scene;
    } else {
        emit signalLoadScene(nullptr);
    }
    markModified();
    enabledTB();
}

void Scene::delAllPage()
{
    // Each pass relies on delPage taking its key out of the set; otherwise the loop would not end.
    while (pageSet->count() > 0)
        delPage(pageSet->order().last());
    undoIndexes.clear();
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

// Without a page on screen, or with an index out of range, both pixmaps are left as they were. The
// index is a position in the page order, not a key.
void Scene::renderKolontitulStrips(int index, QPixmap &top, QPixmap &bottom)
{
    GraphicsScene *onScreen = getGraphicsScene();
    if (!onScreen || index < 0 || index >= pageCount())
        return;
    const bool shown = fieldsShown;
    fieldsShown = false;
    const qint64 key = keyOf(onScreen);
    // The page on screen is put away before the other is loaded, and the end of the method does
    // the reverse. The sequence is the same when both are one page.
    clearScene(key);
    const double width = pageSize.width();
    const double height = pageSize.height();
    // The page is shown once for both strips: showing it is what costs.
    const qint64 shownKey = pageSet->order().at(index);
    loadScene(shownKey);
    GraphicsScene *page = getGraphicsScene();
    // Source and target are both 80 high, so the strip is drawn at page scale: on a page 842 high
    // the bottom strip starts at 762. With no page the strip stays white.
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
    fieldsShown = shown; // the page on screen comes back with its guides
    loadScene(key);
}

void Scene::resetDocument()
{
    emit signalLoadScene(nullptr);
    // The view lets go of its scene before the page set is emptied.
    ui->graphicsView->setScene(nullptr);
    pageSet->clear();
    undoIndexes.clear();
    partialFile = Partial::No;
    enabledTB();
}

// The passwords must already be set, since the page set and the workers receive them here. The old
// document is dropped before the reader is checked, so a null reader returns false with no pages
// left.
bool Scene::loadPdfPages(XpdfParser *reader, const QString &path)
{
    emit signalFileOpen(path);
    emit signalClearPage();
    resetDocument();
    pageSet->setReader(reader, path, ownerPassword, userPassword);
    if (!reader)
        return false;
    XpdfParser *parser = reader;
    const int count = parser->getNumPages();
    // Up to 1000 pages get thumbnails; from 1001 on, pages are added without them.
    const bool thumbnails = count < 1001;
    QVector<QSizeF> sizes;
    QVector<QSize> thumbnailSizes;
    // All sizes are read first because the workers need the whole list. Pages count from 1 and the
    // lists from 0.
    for (int i = 1; i <= count; ++i) {
        sizes << parser->sizePage(i);
        thumbnailSizes << thumbnailSize(int(sizes.last().width()), int(sizes.last().height()));
    }
    std::unique_ptr<ThumbnailWorkers> workers;
    if (thumbnails && count > 1)
        workers = std::make_unique<ThumbnailWorkers>(path, ownerPassword, userPassword, thumbnailSizes,
                                                     thumbnailThreads());
    QProgressDialog progress(tr("Load file..."), tr("Abort load"), 0, count, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowTitle(QObject::tr("ORVANE PDF Kantoril"));
    for (int i = 1; i <= count; ++i) {
        pageSize = sizes.at(i - 1);
        progress.setValue(i);
        // Cancelling keeps the pages added so far, and the load still succeeds if there is at
        // least one. openPdfFile detects it by comparing the page count with the reader's.
        if (progress.wasCanceled())
            break;
        // A null image makes addPageWith ask the reader itself, as happens for a single-page file,
        // which gets no workers.
        const QImage prepared = workers ? workers->take(i, [] { QCoreApplication::processEvents(); }) : QImage();
        addPageWith(i, thumbnails, prepared);
        QCoreApplication::processEvents();
    }
    workers.reset();
    progress.setValue(count);
    emit signalInstallSizePage(pageSize);
    if (pageSet->count() == 0)
        return false;
    emit signalSetCurrentPage(pageSet->order().first());
    // This clears the mark, so openPdfFile calls markModified for a repaired or cancelled load
    // only after this method returns.
    modified = false;
    emit signalFileChange(path);
    return true;
}
