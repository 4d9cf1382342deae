// Recognition by the server: every page goes up as a picture, the PDF that comes back
// replaces the document.
#include "view/scene.h"

#include "core/prompt.h"
#include "recognition/convertpngtopdf.h"
#include "scene/graphicsscene.h"

#include <QTemporaryDir>

void Scene::recognizeAll()
{
    // One exchange per document: a second would race the first for the document's file.
    if (recognitionClient && recognitionClient->isRunning()) {
        prompt::warning(this, tr("Warning"), tr("The document is already being recognized."));
        return;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    QStringList written;
    int visited = 0;
    changePages(tr("Recognize..."), tr("Abort Recognize"), [&](int index, GraphicsScene *scene) {
        ++visited;
        const QString path = QStringLiteral("%0/filepage%1.png").arg(dir.path()).arg(index);
        if (scene->getPathImageScene(path))
            written << path;
    });
    // The result replaces the whole document: a part of it must never go up.
    if (visited == 0 || visited < pageCount())
        return;
    if (written.size() < visited) {
        prompt::critical(this, tr("Error"), tr("The pages could not be prepared for recognition."));
        return;
    }
    if (!recognitionClient) {
        recognitionClient = new ConvertPNGtoPDF(this);
        connect(recognitionClient, &ConvertPNGtoPDF::signalUnload, this, &Scene::recognitionDelivered);
    }
    recognitionFile = doc->fileName();
    // The client reads the pictures before it returns; the directory goes with this function.
    recognitionClient->convert(written);
}

void Scene::recognitionDelivered(QByteArray data)
{
    // Another document opened in the meantime must not be replaced by this one's result.
    if (doc->fileName() != recognitionFile) {
        prompt::critical(this, tr("Error"),
                         tr("Another document was opened while the pages were being recognized; "
                            "the recognized document was not opened."));
        return;
    }
    unloadFile(data);
}
