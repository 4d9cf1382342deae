// Recognition by the server: every page goes up as a picture, the PDF that comes back
// replaces the document.
#include "document/scene.h"

#include "scene/graphicsscene.h"

#include <QTemporaryDir>

void Scene::recognizeAll()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    QStringList written;
    walkPages(tr("Recognize..."), tr("Abort Recognize"), [&dir, &written](int index, GraphicsScene *scene) {
        const QString path = QStringLiteral("%0/filepage%1.png").arg(dir.path()).arg(index);
        if (scene->getPathImageScene(path))
            written << path;
    });
    // The recognition server's client is not part of this program yet; the pictures written
    // here are what it will be handed.
    Q_UNUSED(written)
}
