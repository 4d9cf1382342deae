// Storing a page in the page cache and showing it again.
#include "document/scene.h"

#include "document/backgroundworkers.h"
#include "document/pagestore.h"
#include "pdfreader/xpdfparser.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"

#include "ui_scene.h"

#include <future>
#include <memory>

void Scene::clearScene(qlonglong numberPage)
{
    GraphicsScene *scene = pages.value(numberPage, nullptr);
    // Only a page whose scene holds its content is stored: an emptied page would overwrite
    // its cached row with nothing.
    if (!scene || !filledPages.contains(numberPage))
        return;

    BackgroundItem *background = scene->backgroundItem();
    const bool backgroundCurrent = background && storedBackgrounds.value(numberPage, 0) != 0
                                   && storedBackgrounds.value(numberPage) == background->pixmap().cacheKey();
    bool stored = false;
    if (backgroundCurrent) {
        // The row already holds this very picture: write the items only, and keep the picture
        // out of them while the page JSON is made.
        scene->removeItem(background);
        const QByteArray pageJson = scene->toJson(getRotatePage(numberPage));
        stored = pageStore && pageStore->saveItems(numberPage, fileName, viewId, pageJson);
        if (!stored && pageStore) {
            scene->addItem(background);
            const QByteArray backgroundJson = scene->takeBackgroundJson();
            stored = pageStore->save(numberPage, fileName, viewId, backgroundJson, pageJson);
            if (!stored) {
                QPixmap pixmap;
                scene->setBackgroundItem(&pixmap, backgroundJson);
            }
        } else if (!stored) {
            scene->addItem(background);
        } else {
            scene->clearItems(false); // the background left the scene, so clear() keeps it
            delete background;
        }
    } else {
        const QByteArray backgroundJson = scene->takeBackgroundJson();
        const QByteArray pageJson = scene->toJson(getRotatePage(numberPage));
        stored = pageStore && pageStore->save(numberPage, fileName, viewId, backgroundJson, pageJson);
        if (!stored && !backgroundJson.isEmpty()) {
            // The content did not reach the table: the page keeps it.
            QPixmap pixmap;
            scene->setBackgroundItem(&pixmap, backgroundJson);
        }
        if (stored)
            scene->clearItems(false);
    }
    storedBackgrounds.remove(numberPage);
    if (stored) {
        filledPages.remove(numberPage);
        storedPages.insert(numberPage);
    }
}

void Scene::dropPendingBackground()
{
    if (pendingBackground.valid())
        pendingBackground.wait();
    pendingBackground = std::future<QImage>();
    pendingKey = -1;
}

void Scene::prefetchBackground(qint64 key)
{
    if (!parser || pdfPath.isEmpty() || !pages.contains(key) || filledPages.contains(key) || storedPages.contains(key)
        || pendingKey == key)
        return;
    dropPendingBackground();
    if (!backgroundReader)
        backgroundReader = std::make_unique<XpdfParser>(pdfPath, ownerPassword, userPassword);
    if (!backgroundReader->isOk())
        return;
    const QSize target = keptBackgroundSize(parser->sizePage(int(key)));
    XpdfParser *reader = backgroundReader.get();
    ++backgroundRenders;
    pendingKey = key;
    pendingBackground = std::async(std::launch::async, [reader, key, target] {
        // A page that draws nothing gets no background picture.
        bool transparent = false;
        QImage image = reader->getPageSized(int(key), target, &transparent);
        return transparent ? QImage() : image;
    });
}

void Scene::loadScene(qlonglong numberPage)
{
    if (!pages.contains(numberPage))
        return;
    GraphicsScene *scene = pages.value(numberPage);
    if (scene && !filledPages.contains(numberPage)) {
        QPair<QByteArray, QByteArray> row;
        if (pageStore)
            row = pageStore->load(numberPage, fileName, viewId);
        const QByteArray &background = row.first;
        const QByteArray &pageJson = row.second;
        if (parser) {
            QPixmap pixmap;
            QByteArray readJson = pageJson;
            if (background.isEmpty()) {
                // The page is drawn (and scaled) on another thread while its words are read here;
                // a walk has it drawn ahead while the page before is worked on.
                if (pendingKey != numberPage)
                    prefetchBackground(numberPage);
                if (pendingKey == numberPage && pendingBackground.valid()) {
                    if (readJson.isEmpty())
                        readJson = parser->getPageObject(int(numberPage));
                    pixmap = QPixmap::fromImage(pendingBackground.get());
                    pendingKey = -1;
                } else {
                    // Without a second reader: drawn here.
                    bool transparent = false;
                    const QImage image = parser->getPageSized(
                        int(numberPage), keptBackgroundSize(parser->sizePage(int(numberPage))), &transparent);
                    ++backgroundRenders;
                    if (!transparent && !image.isNull())
                        pixmap = QPixmap::fromImage(image);
                }
            }
            scene->setBackgroundItem(&pixmap, background);
            if (readJson.isEmpty())
                readJson = parser->getPageObject(int(numberPage));
            scene->fromJson(readJson);
        } else {
            QPixmap pixmap;
            scene->setBackgroundItem(&pixmap, background);
            scene->fromJson(pageJson);
        }
        if (!background.isEmpty() && scene->backgroundItem())
            storedBackgrounds.insert(numberPage, scene->backgroundItem()->pixmap().cacheKey());
        scene->setFields(fields, fieldsShown);
        scene->cleanBackground();
        scene->setEditMode(editMode);
        filledPages.insert(numberPage);
    }
    if (scene) {
        ui->graphicsView->setScene(scene);
        ui->graphicsView->setRotate(getRotatePage(numberPage));
        scaleCB(QString::number(zoom));
        setCurrentCB(zoom);
        ui->graphicsView->showTop();
        emit signalLoadScene(scene);
        enabledTB();
    }
    ui->sbCurrPageNum->setValue(order.indexOf(numberPage) + 1);
}
