// Storing a page in the page cache and showing it again.
#include "view/scene.h"

#include "core/prompt.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"

#include "ui_scene.h"

void Scene::clearScene(qlonglong numberPage)
{
    doc->storePage(numberPage);
}

void Scene::loadScene(qlonglong numberPage)
{
    if (!pages().contains(numberPage))
        return;
    GraphicsScene *scene = doc->showPage(numberPage);
    const QString undrawn = pages().drawError(numberPage);
    if (scene) {
        ui->graphicsView->setScene(scene);
        ui->graphicsView->setRotate(getRotatePage(numberPage));
        scaleCB(QString::number(zoom));
        setCurrentCB(zoom);
        ui->graphicsView->showTop();
        emit signalLoadScene(scene);
        enabledTB();
    }
    ui->sbCurrPageNum->setValue(pages().order().indexOf(numberPage) + 1);
    // The stand-in is never kept: the page is drawn again when it is shown or written next.
    if (!undrawn.isEmpty())
        prompt::warning(this, tr("Warning"),
                        tr("Page %1 could not be drawn and is shown blank:\n%2")
                            .arg(pages().order().indexOf(numberPage) + 1)
                            .arg(undrawn));
    // Met while this page, or the work before it, read the document's fonts.
    const QStringList fonts = doc->takeFontNotices();
    if (!fonts.isEmpty())
        prompt::warning(this, tr("Warning"), fonts.join(QStringLiteral("\n\n")));
}
