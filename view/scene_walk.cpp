// Operations over all pages under a progress dialog, with the page on screen stored first and
// shown again afterwards; the document does the work.
#include "view/scene.h"

#include "core/prompt.h"
#include "document/kolontitulytext.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"

#include "ui_scene.h"

#include <QProgressDialog>

#include <memory>

std::unique_ptr<QProgressDialog> Scene::progressDialog(const QString &label, const QString &cancel, int count)
{
    auto progress = std::make_unique<QProgressDialog>(label, cancel, 0, count < 0 ? pageCount() : count, this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setWindowTitle(QObject::tr("ORVANE PDF Kantoril"));
    return progress;
}

PageSet::Progress Scene::steps(QProgressDialog *progress)
{
    return [progress](int index) {
        progress->setValue(index);
        return !progress->wasCanceled();
    };
}

bool Scene::walkPages(const QString &label, const QString &cancel,
                      const std::function<void(const PageSet::Progress &progress)> &walk)
{
    GraphicsScene *onScreen = getGraphicsScene();
    if (!onScreen)
        return false;
    const qint64 key = keyOf(onScreen);
    clearScene(key);
    const std::unique_ptr<QProgressDialog> progress = progressDialog(label, cancel);
    walk(steps(progress.get()));
    progress->setValue(pageCount());
    loadScene(key);
    return true;
}

bool Scene::changePages(const QString &label, const QString &cancel,
                        const std::function<void(int index, GraphicsScene *scene)> &work)
{
    return walkPages(label, cancel,
                     [&](const PageSet::Progress &progress) { doc->change(progress, work); });
}

// --- headers and footers

void Scene::addKolontituly(const KolontitulyProfile &value)
{
    doc->setProfile(value);
    walkPages(tr("Adding headers and footers..."), tr("Abort adding headers and footers"),
              [&](const PageSet::Progress &progress) { doc->stamp(progress); });
}

void Scene::delKolontituly()
{
    // Stamped items carry their own mark, so they go whether or not this view stamped them:
    // a reopened document stamped again must not get its headers twice.
    removeFromAllPages(tr("Clear headers and footers..."), tr("Abort clear headers and footers"),
                       &GraphicsScene::removeKolontituly);
}

void Scene::removeFromAllPages(const QString &label, const QString &cancel, int (GraphicsScene::*remove)())
{
    walkPages(label, cancel,
              [&](const PageSet::Progress &progress) { doc->removeFromAllPages(progress, remove); });
}

// --- margins

void Scene::showFields(bool show)
{
    fieldsShown = show;
    if (GraphicsScene *scene = getGraphicsScene()) {
        const qint64 key = keyOf(scene);
        clearScene(key);
        loadScene(key);
    }
}

// --- recognition

void Scene::recognizeAdd(const ExtractTextSettings &settings)
{
    recognition = settings;
    changePages(tr("Extract Text..."), tr("Abort Extract Text"),
                [this](int index, GraphicsScene *scene) { recognizePage(index, scene); });
}

void Scene::recognizePage(int index, GraphicsScene *scene)
{
    if (!scene || !pageMatchesFilter(index + 1, recognition.rangeState, recognition.rangePage))
        return;
    if (scene->recognizeAllPixmap(recognition.engineMode, recognition.languages, recognition.font) > 0)
        markModified();
}

void Scene::recognizeDel()
{
    removeFromAllPages(tr("Clear Extract Text..."), tr("Abort clear Extract Text"), &GraphicsScene::removeExtractText);
}

// --- search

void Scene::search(QString text, bool caseSensitive, bool wholeText)
{
    std::unique_ptr<QProgressDialog> progress = progressDialog(tr("Search..."), tr("Cancel search"));
    const SearchResults results = doc->search(text, caseSensitive, wholeText, steps(progress.get()));
    progress->setValue(pageCount());
    progress.reset();
    if (GraphicsScene *onScreen = getGraphicsScene())
        emit signalLoadScene(onScreen); // the tools come back from pages built on the way
    if (!results.isEmpty())
        emit signalResultSearch(results);
}

void Scene::selectSearch(qlonglong numberPage, qlonglong itemId)
{
    GraphicsScene *onScreen = getGraphicsScene();
    if (onScreen && keyOf(onScreen) == numberPage) {
        onScreen->selectItem(qulonglong(itemId));
        return;
    }
    if (!pages().contains(numberPage))
        return;
    // The page panel makes the page current (it stores the page on screen and shows this one),
    // so its current row and the page on screen stay the same.
    emit signalSetCurrentPage(numberPage);
    if (keyOf(getGraphicsScene()) != numberPage) {
        clearScene(keyOf(getGraphicsScene()));
        loadScene(numberPage);
    }
    if (GraphicsScene *scene = getGraphicsScene())
        scene->selectItem(qulonglong(itemId));
}

// --- own document file

bool Scene::saveJsonFile(const QString &path)
{
    GraphicsScene *onScreen = getGraphicsScene();
    if (pageCount() == 0)
        return doc->saveJson(path, {}).ok;
    // The page on screen is written from its scene, without its margin guides.
    if (onScreen)
        onScreen->setFields(fields, false);
    std::unique_ptr<QProgressDialog> progress = progressDialog(tr("Save file..."), tr("Abort save"));
    const Document::Saving saved = doc->saveJson(path, steps(progress.get()));
    if (onScreen && pages().isFilled(keyOf(onScreen))) {
        onScreen->setFields(fields, fieldsShown);
        emit signalLoadScene(onScreen); // the tools come back from pages built on the way
    } else if (onScreen) {
        loadScene(keyOf(onScreen)); // it went to its row to be drawn again
    } else {
        ui->graphicsView->setScene(nullptr);
        enabledTB();
    }
    if (!saved.cancelled && saved.undrawnPage < 0)
        progress->setValue(pageCount());
    progress.reset();
    if (saved.undrawnPage >= 0)
        prompt::warning(this, tr("Warning"),
                        tr("Page %1 could not be drawn, so the file was not saved:\n%2")
                            .arg(saved.undrawnPage + 1)
                            .arg(saved.reason));
    return saved.ok;
}
