// Operations over all pages: each page is filled, worked on and stored in turn. Also search
// and the own document writer, which take each page's data from where it is.
#include "document/scene.h"

#include "core/atomicfile.h"
#include "core/freedmemory.h"
#include "core/prompt.h"
#include "document/kolontitulytext.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"

#include "ui_scene.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>

namespace {

QProgressDialog *progressDialog(QWidget *parent, const QString &label, const QString &cancel, int count)
{
    auto *progress = new QProgressDialog(label, cancel, 0, count, parent);
    progress->setWindowModality(Qt::WindowModal);
    progress->setWindowTitle(QObject::tr("ORVANE PDF Kantoril"));
    return progress;
}

} // namespace

bool Scene::walkPages(const QString &label, const QString &cancel,
                      const std::function<void(int, GraphicsScene *)> &work,
                      const std::function<bool(int, qint64)> &unbuilt)
{
    GraphicsScene *onScreen = getGraphicsScene();
    if (!onScreen)
        return false;
    const qint64 key = keyOf(onScreen);
    clearScene(key);
    QProgressDialog *progress = progressDialog(this, label, cancel, pageCount());
    pageSet->walk(
        PageSet::Purpose::Change, pageLook(),
        [progress](int index) {
            progress->setValue(index);
            return !progress->wasCanceled();
        },
        [&work](int index, qint64, GraphicsScene *scene) { work(index, scene); }, nullptr, unbuilt);
    progress->setValue(pageCount());
    loadScene(key);
    delete progress;
    return true;
}

// --- headers and footers

void Scene::addKolontituly(const KolontitulyProfile &value)
{
    profile = value;
    // A page never shown gets its headers and footers in its row: none of its items is built
    // and its background is not drawn for them.
    walkPages(
        tr("Adding headers and footers..."), tr("Abort adding headers and footers"),
        [this](int index, GraphicsScene *scene) { addKolontitulyPage(index, scene); },
        [this](int index, qint64 key) { return addKolontitulyRow(index, key); });
}

QVector<Scene::Kolontitul> Scene::kolontitulyOf(int index) const
{
    QVector<Kolontitul> stamps;
    if (profile.firstPage == 0 || !pageMatchesFilter(index + 1, profile.rangeStates, profile.limitedRangePage))
        return stamps;
    const QPair<const KolontitulyEntry *, int> entries[] = {{&profile.HL, 1}, {&profile.HC, 3}, {&profile.HR, 2},
                                                            {&profile.FL, 4}, {&profile.FC, 6}, {&profile.FR, 5}};
    for (const auto &entry : entries) {
        QString text = substitutePageNumbers(entry.first->text, profile.firstPage, index + 1, pageCount());
        text = substituteDates(text);
        if (!text.isEmpty())
            stamps.append({text, entry.first, entry.second});
    }
    return stamps;
}

void Scene::addKolontitulyPage(int index, GraphicsScene *scene)
{
    if (!scene)
        return;
    for (const Kolontitul &stamp : kolontitulyOf(index)) {
        scene->addKolontitul(stamp.text, stamp.entry->font, stamp.entry->color, stamp.entry->point, stamp.position);
        markModified();
    }
}

bool Scene::addKolontitulyRow(int index, qint64 key)
{
    const GraphicsScene *scene = pageSet->scene(key);
    if (!scene)
        return false;
    const QVector<Kolontitul> stamps = kolontitulyOf(index);
    if (stamps.isEmpty())
        return true;
    QJsonArray items;
    for (const Kolontitul &stamp : stamps)
        items.append(GraphicsScene::kolontitulJson(stamp.text, stamp.entry->font, stamp.entry->color,
                                                   stamp.entry->point, stamp.position, scene->sceneRect().size()));
    if (!pageSet->addToRow(key, items))
        return false; // the page is filled and stamped instead
    markModified();
    return true;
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
    int removed = 0;
    walkPages(label, cancel, [&removed, remove](int, GraphicsScene *scene) { removed += (scene->*remove)(); });
    if (removed > 0)
        markModified();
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
    walkPages(tr("Extract Text..."), tr("Abort Extract Text"),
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
    // Pages never shown are searched in the reader's words: nothing is drawn or built for them.
    SearchResults results;
    const QList<qint64> keys = pageSet->order();
    QProgressDialog *progress = progressDialog(this, tr("Search..."), tr("Cancel search"), keys.size());
    freedmemory::WalkPacer pacer;
    for (int i = 0; i < keys.size(); ++i) {
        pacer.pageDone();
        progress->setValue(i);
        if (progress->wasCanceled())
            break;
        const QVector<QPair<qint64, QString>> found = pageSet->search(keys.at(i), text, caseSensitive, wholeText);
        if (!found.isEmpty())
            results.insert(keys.at(i), found);
    }
    progress->setValue(keys.size());
    delete progress;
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
    if (!pageSet->contains(numberPage))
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

namespace {

// One page JSON as an element of the "doc" array, escaped as the JSON writer escapes strings.
QByteArray jsonString(const QByteArray &pageJson)
{
    const QByteArray array = QJsonDocument(QJsonArray{QString::fromUtf8(pageJson)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

bool Scene::saveJsonFile(const QString &path)
{
    // The file is written page by page, in the layout of the indented JSON writer, so the
    // document is never held in memory whole; each page is taken from where it is, and a page
    // nobody showed is written from the reader without being built. The old file stays as it
    // was until every byte of the new one is on disk.
    QSaveFile file(path);
    writeError.clear();
    // Unbuffered: every failed write is seen where it happens.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        writeError = file.errorString();
        return false;
    }
    bool written = true;
    auto write = [&file, &written](const QByteArray &bytes) { written = written && writeFully(file, bytes); };

    GraphicsScene *onScreen = getGraphicsScene();
    if (pageCount() == 0) {
        write("{\n}\n");
    } else {
        // The page on screen is written from its scene, without its margin guides.
        if (onScreen)
            onScreen->setFields(fields, false);
        QProgressDialog *progress = progressDialog(this, tr("Save file..."), tr("Abort save"), pageCount());
        const QList<qint64> keys = pageSet->order();
        bool cancelled = false;
        int undrawn = -1;
        QString reason;
        pageSet->drawAhead(keys);
        freedmemory::WalkPacer pacer;
        write("{\n    \"doc\": [\n");
        for (int i = 0; i < keys.size() && written; ++i) {
            pacer.pageDone();
            progress->setValue(i);
            if (progress->wasCanceled()) {
                cancelled = true;
                break;
            }
            const QByteArray pageJson = pageSet->pageJson(keys.at(i), i + 1 < keys.size() ? keys.at(i + 1) : -1, &reason);
            if (!reason.isEmpty()) {
                undrawn = i;
                break;
            }
            write((i ? ",\n        " : "        ") + jsonString(pageJson));
            // A cancel while the last page was made counts too.
            if (progress->wasCanceled()) {
                cancelled = true;
                break;
            }
        }
        pageSet->stopDrawingAhead();
        write("\n    ]\n}\n");
        if (onScreen && pageSet->isFilled(keyOf(onScreen))) {
            onScreen->setFields(fields, fieldsShown);
            emit signalLoadScene(onScreen); // the tools come back from pages built on the way
        } else if (onScreen) {
            loadScene(keyOf(onScreen)); // it went to its row to be drawn again
        } else {
            ui->graphicsView->setScene(nullptr);
            enabledTB();
        }
        if (!cancelled && undrawn < 0)
            progress->setValue(keys.size());
        delete progress;
        if (undrawn >= 0) {
            file.cancelWriting();
            prompt::warning(this, tr("Warning"),
                            tr("Page %1 could not be drawn, so the file was not saved:\n%2").arg(undrawn + 1).arg(reason));
            return false;
        }
        if (cancelled) {
            file.cancelWriting();
            return false;
        }
    }
    if (!written || !file.flush()) {
        writeError = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        writeError = file.errorString();
        return false;
    }
    return true;
}
