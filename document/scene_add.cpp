// Pages added from the loader plug-ins, and the own-format reader.
#include "document/scene.h"

#include "core/prompt.h"
#include "document/loaderpagewalk.h"
#include "pdfreader/xpdfparser.h"
#include "ownformat.h"
#include "pageitemformat.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/picturedata.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTransform>

#include <memory>

namespace {

// Thumbnails are kept at the size the page panel shows them.
constexpr int kThumbnailSide = 200;

QPixmap thumbnailOf(const QPixmap &picture)
{
    if (picture.isNull() || qMax(picture.width(), picture.height()) <= kThumbnailSide)
        return picture;
    return picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap renderScene(GraphicsScene *scene)
{
    const QSize size = scene->sceneRect().size().toSize();
    QPixmap picture(size.isEmpty() ? QSize(1, 1) : size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    scene->render(&painter);
    return picture;
}

// Pages as the user counts them: the first few, then an ellipsis.
QString pageList(const QList<int> &pages)
{
    constexpr int kShown = 8;
    QStringList numbers;
    for (int i = 0; i < pages.size() && i < kShown; ++i)
        numbers << QString::number(pages.at(i));
    if (pages.size() > kShown)
        numbers << QStringLiteral("\u2026");
    return numbers.join(QLatin1String(", "));
}

// The parts of an own-format file that an open left out, besides damaged pages and pictures
// refused for their size, one line each.
QStringList partsLeftOut(const ownformat::LeftOut &tally)
{
    QStringList lines;
    if (!tally.pictures.isEmpty())
        lines << Scene::tr("Pictures that are cut short or damaged were left out on page(s) %1.")
                     .arg(pageList(tally.pictures));
    if (!tally.unknownItems.isEmpty())
        lines << Scene::tr("Items of a kind this version does not know were left out on page(s) %1.")
                     .arg(pageList(tally.unknownItems));
    if (!tally.textless.isEmpty())
        lines << Scene::tr("Text items without their text were left out on page(s) %1.")
                     .arg(pageList(tally.textless));
    if (!tally.values.isEmpty()) {
        // Key names come from the file: a few, each cut short.
        constexpr int kKeys = 6;
        QStringList keys;
        for (int i = 0; i < tally.keys.size() && i < kKeys; ++i)
            keys << (tally.keys.at(i).size() > 40 ? tally.keys.at(i).left(40) + QStringLiteral("\u2026")
                                                   : tally.keys.at(i));
        if (tally.keys.size() > kKeys)
            keys << QStringLiteral("\u2026");
        lines << Scene::tr("Values that could not be read (%1) were left out on page(s) %2.")
                     .arg(keys.join(QLatin1String(", ")), pageList(tally.values));
    }
    return lines;
}

// Everything a read of a file left out, one line each: damaged pages, parts of own-format
// pages, pictures refused for their size.
QStringList leftOutLines(int damaged, const ownformat::LeftOut &parts, int refused)
{
    QStringList lines;
    if (damaged > 0)
        lines << Scene::tr("%n damaged page(s) were left out.", nullptr, damaged);
    lines << partsLeftOut(parts);
    if (refused > 0)
        lines << Scene::tr("%n picture(s) could not be shown and were left out: %1.", nullptr, refused)
                     .arg(picturedata::refusals().lastReason);
    return lines;
}

} // namespace

GraphicsScene *Scene::newLoaderPage(qlonglong number, const QSizeF &size, qint64 *key)
{
    GraphicsScene *scene = doc->addPage(number, size, key);
    slot_updateMaxPageCount(pages().count());
    return scene;
}

void Scene::finishLoaderPage(qint64 key, GraphicsScene *scene, const QPixmap &thumbnail, bool imagePage,
                             bool stamp)
{
    if (stamp) {
        addKolontitulyPage(pages().count() - 1, scene);
        doc->keepBuiltPage(key);
    }
    markModified();
    QPixmap small = thumbnailOf(thumbnail);
    emit signalAppendPage(key, &small, imagePage);
    if (pages().count() < 2)
        emit signalSetCurrentPage(key);
    enabledTB();
}

QPixmap Scene::blankBackground(qlonglong number, qint64 key, GraphicsScene *scene) const
{
    const QSize size = pageSize.toSize();
    if (XpdfParser *parser = pages().reader()) {
        std::unique_ptr<QImage> image(number != -1 ? parser->getPageThumbnail(int(number))
                                                   : parser->getPageBlank(int(key)));
        if (image && !image->isNull())
            return QPixmap::fromImage(image->scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    return renderScene(scene).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

GraphicsScene *Scene::addImagePage(qlonglong currNumber, qlonglong number, QImage image, bool imagePage)
{
    Q_UNUSED(currNumber)
    // The page takes the picture's orientation; a square picture gives a portrait page.
    const bool wide = image.width() > image.height();
    if (wide != (pageSize.width() > pageSize.height()))
        pageSize.transpose();
    qint64 key = 0;
    GraphicsScene *scene = newLoaderPage(number, pageSize, &key);
    QPixmap background = QPixmap::fromImage(
        image.scaled(int(pageSize.width()), int(pageSize.height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scene->setBackgroundItem(&background, QByteArray());
    finishLoaderPage(key, scene, background, imagePage, true);
    return scene;
}

GraphicsScene *Scene::addTextPage(qlonglong currNumber, qlonglong number, QString text, bool imagePage)
{
    Q_UNUSED(currNumber)
    qint64 key = 0;
    GraphicsScene *scene = newLoaderPage(number, pageSize, &key);
    QPixmap background = blankBackground(number, key, scene);
    scene->setBackgroundItem(&background, QByteArray());
    scene->addPageText(text);
    finishLoaderPage(key, scene, renderScene(scene), imagePage, true);
    return scene;
}

GraphicsScene *Scene::addJsonPage(qlonglong currNumber, qlonglong number, QPair<QSizeF, QByteArray> pair,
                                  bool imagePage)
{
    Q_UNUSED(currNumber)
    // What the page leaves out is told when the panel says its file is done (pagesAdded).
    ownformat::Losses losses;
    const int refusedBefore = picturedata::refusals().count;
    GraphicsScene *scene = addOwnPage(number, pair, imagePage, &losses);
    m_added.refused += picturedata::refusals().count - refusedBefore;
    m_added.parts.add(++m_added.pages, losses);
    if (!scene)
        ++m_added.damaged;
    return scene;
}

void Scene::pagesAdded(const QString &path)
{
    const QStringList leftOut = leftOutLines(m_added.damaged, m_added.parts, m_added.refused);
    m_added = AddedFromFile();
    if (!leftOut.isEmpty())
        prompt::warning(this, tr("Warning"), path + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n')));
}

GraphicsScene *Scene::addOwnPage(qlonglong number, const JsonPagePair &pair, bool imagePage,
                                 ownformat::Losses *losses)
{
    // A page without a usable size would be a page nobody can see or print: it is left out.
    if (!(pair.first.width() > 0 && pair.first.height() > 0))
        return nullptr;
    // Nor is a page whose text is damaged: an empty page in its place would pass for content.
    QJsonObject page;
    if (!ownformat::pageObject(pair.second, &page))
        return nullptr;
    pageSize = pair.first;
    qint64 key = 0;
    GraphicsScene *scene = newLoaderPage(number, pageSize, &key);
    // A page that brings its own background is not laid on a blank one first.
    bool ownBackground = false;
    for (const QJsonValue &item : page.value(pagekey::Scene).toArray())
        ownBackground = ownBackground || pagejson::itemType(item.toObject()) == BackgroundItem::Type;
    if (!ownBackground) {
        QPixmap background = blankBackground(number, key, scene);
        scene->setBackgroundItem(&background, QByteArray());
    }
    doc->buildOwnPage(key, scene, page, pageLook(), losses);
    QPixmap thumbnail = renderScene(scene);
    if (const int rotation = pages().rotation(key))
        thumbnail = thumbnail.transformed(QTransform().rotate(rotation), Qt::FastTransformation);
    finishLoaderPage(key, scene, thumbnail, imagePage, true);
    return scene;
}

GraphicsScene *Scene::addPdfPage(qlonglong currNumber, qlonglong number, std::shared_ptr<PdfPageBase> pdfPageBase,
                                 bool imagePage)
{
    Q_UNUSED(currNumber)
    if (!pdfPageBase || !pdfPageBase->page)
        return nullptr;
    const QPixmap &picture = *pdfPageBase->page;
    qint64 key = 0;
    GraphicsScene *scene = newLoaderPage(number, picture.size(), &key);
    doc->keepPageRow(key, scene->backgroundJson(picture), pdfPageBase->items ? *pdfPageBase->items : QByteArray());
    finishLoaderPage(key, scene, pdfPageBase->thumbnail ? *pdfPageBase->thumbnail : QPixmap(), imagePage, false);
    return nullptr;
}

void Scene::reportOpenFailure(const QString &path, const QString &why)
{
    QString text = tr("Unable to open file: %0.").arg(path);
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    prompt::critical(this, tr("Error"), text);
}

bool Scene::refuseFolder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return false;
    reportOpenFailure(path, tr("It is a folder, not a file."));
    return true;
}

bool Scene::openFile(const QString &path)
{
    if (refuseFolder(path))
        return false;
    LoaderPages *loader = loaderForFile(path);
    if (!loader) {
        reportOpenFailure(path, tr("No reader for files of this type is installed."));
        return false;
    }
    // The file is read before anything of the open document goes: a file that gives no page
    // leaves that document as it was.
    loader->setLoading(true);
    const int count = loader->loadFile(path, pageSize);
    if (count <= 0) {
        loader->clearPages();
        reportOpenFailure(path, loader->getInfo());
        return false;
    }
    const int refusedBefore = picturedata::refusals().count;
    emit signalFileOpen(path);
    emit signalClearPage();
    resetDocument();
    doc->clearPasswords();
    doc->setInfo(loader->getInfo());

    const bool thumbnails = count <= kMaxThumbnailPages;
    LoaderPageSink sink;
    int handedJson = 0;
    ownformat::LeftOut parts;
    sink.image = [&](const QImage &image) { addImagePage(-1, -1, image, thumbnails); };
    sink.text = [&](const QString &text) { addTextPage(-1, -1, text, thumbnails); };
    sink.json = [&](const JsonPagePair &pair) {
        ownformat::Losses losses;
        addOwnPage(-1, pair, thumbnails, &losses);
        parts.add(++handedJson, losses);
    };
    sink.pdf = [&](const std::shared_ptr<PdfPageBase> &page) { addPdfPage(-1, -1, page, thumbnails); };
    const int handed = walkLoaderPages(loader, count, this, tr("Add page..."), tr("Abort add"), sink);
    // What was left out is told, once, after the pages are in. Every page handed over that
    // did not become one was damaged (no usable size, text that is not a page, no picture).
    const QStringList leftOut =
        leftOutLines(handed - pages().count(), parts, picturedata::refusals().count - refusedBefore);
    if (!leftOut.isEmpty())
        prompt::warning(this, tr("Warning"), path + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n')));

    if (pages().count() > 0)
        emit signalSetCurrentPage(pages().order().first());
    // A cancelled open, or one that left something out, holds less than the file: a save must
    // not pass for harmless, nor write it back over the file.
    doc->setPartial(handed < count               ? Document::Partial::Cancelled
                    : leftOut.isEmpty()          ? Document::Partial::No
                                                 : Document::Partial::LeftOut);
    doc->setModified(doc->isPartial());
    if (doc->isModified())
        emit signalModified(true);
    emit signalFileChange(doc->fileName());
    return true;
}

bool Scene::loadJsonFile(const QString &path)
{
    const Document::OwnFile file = Document::readOwnFile(path);
    if (file.status == Document::OwnFile::Status::NotOpened) {
        prompt::critical(nullptr, tr("Error open file"), tr("\"%1\" - the file is not available to reading").arg(path));
        setNameFile(QString());
        return false;
    }
    if (file.status == Document::OwnFile::Status::NotJson) {
        reportOpenFailure(path, tr("The file is damaged at offset %1 (%2).").arg(file.offset).arg(file.error));
        return false;
    }
    // A file without any page leaves the open document as it was.
    if (file.pages.isEmpty())
        return false;
    const int refusedBefore = picturedata::refusals().count;
    emit signalFileOpen(path);
    emit signalClearPage();
    clearView(); // the document replaces its pages and passwords as it loads the file's
    ownformat::LeftOut parts;
    doc->loadOwnFile(
        file, pageLook(),
        [this](qint64 key) {
            pageSize = pages().scene(key)->sceneRect().size();
            announcePage(key, true, QImage(), false);
        },
        &parts);
    // Told as an open through the own-format plug-in tells it.
    const QStringList leftOut =
        leftOutLines(parts.damaged.size(), parts, picturedata::refusals().count - refusedBefore);
    if (!leftOut.isEmpty())
        prompt::warning(this, tr("Warning"), path + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n')));
    if (pages().count() > 0)
        emit signalSetCurrentPage(pages().order().first());
    if (doc->isModified())
        emit signalModified(true);
    emit signalFileChange(doc->fileName());
    doc->setInfo(doc->info() + tr("<table>") + tr("<tr><td>Format</td>") + tr("<td>Configure File</td></tr>") +
                 tr("<tr><td>Count page</td>") + tr("<td>%0</td></tr>").arg(pages().count()) + tr("</table>"));
    return true;
}
