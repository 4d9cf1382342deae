// Storing a page in the page cache and showing it again.
#include "document/scene.h"

#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"

#include "ui_scene.h"

// Moves pages between the page set and the view: clearing stores a page, loading fills it again
// and shows it with its rotation and the current zoom.
void Scene::clearScene(qlonglong numberPage)
{
    pageSet->store(numberPage);
}

void Scene::loadScene(qlonglong numberPage)
{
    if (!pageSet->contains(numberPage))
        return;
    GraphicsScene *scene = pageSet->fill(numberPage, pageLook());
    if (scene) {
        ui->graphicsView->setScene(scene);
        ui->graphicsView->setRotate(getRotatePage(numberPage));
        scaleCB(QString::number(zoom));
        setCurrentCB(zoom);
        ui->graphicsView->showTop();
        emit signalLoadScene(scene);
        enabledTB();
    }
    // Index 2 shows as 3, even when fill gave no scene.
    ui->sbCurrPageNum->setValue(pageSet->order().indexOf(numberPage) + 1);
}
