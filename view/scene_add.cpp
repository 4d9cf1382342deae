// Pages added from the loader plug-ins, and the own-format reader.
#include "view/scene.h"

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

// A null pixmap, or one whose longer side is 200 or less, comes back as it is, so a small page is
// not blown up. A larger one is fitted into a 200 by 200 square with its proportions kept: 1000 by
// 500 becomes 200 by 100.
QPixmap thumbnailOf(const QPixmap &picture)
{
    if (picture.isNull() || qMax(picture.width(), picture.height()) <= kThumbnailSide)
        return picture;
    return picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Call this once the document holds the page: the maximum page number and the first-page test both
// read pages().count().
void Scene::announceLoaderPage(qint64 key, const QPixmap &picture, bool imagePage)
{
    slot_updateMaxPageCount(pages().count());
    QPixmap small = thumbnailOf(picture);
    // The signal carries the address of a local pixmap, so a receiver must copy what it needs
    // before the emit returns.
    emit signalAppendPage(key, &small, imagePage);
    // Only the first page of an empty document is made current; pages added later leave the user
    // where they are.
    if (pages().count() < 2)
        emit signalSetCurrentPage(key);
    enabledTB();
}

GraphicsScene *Scene::addImagePage(qlonglong currNumber, qlonglong number, QImage image, bool imagePage)
{
    Q_UNUSED(currNumber)
    QPixmap picture;
    // pageSize is passed by address, so the document can set the view's page size from here. The
    // picture it fills in is used only for the thumbnail.
    const qint64 key = doc->addPicturePage(number, image, &pageSize, &picture);
    announceLoaderPage(key, picture, imagePage);
    return pages().scene(key);
}

GraphicsScene *Scene::addTextPage(qlonglong currNumber, qlonglong number, QString text, bool imagePage)
{
    Q_UNUSED(currNumber)
    QPixmap picture;
    const qint64 key = doc->addTextPage(number, text, pageSize, &picture);
    announceLoaderPage(key, picture, imagePage);
    return pages().scene(key);
}

// Adds the page through addOwnPage and tallies in m_added what was lost. The tally grows over the
// calls for one file until pagesAdded reports and clears it.
GraphicsScene *Scene::addJsonPage(qlonglong currNumber, qlonglong number, QPair<QSizeF, QByteArray> pair,
                                  bool imagePage)
{
    Q_UNUSED(currNumber)
    // What the page leaves out is told when the panel says its file is done (pagesAdded).
    ownformat::Losses losses;
    // The refusal counter is a running total, so only its growth belongs to this page: 3 before
    // and 5 after adds 2.
    const int refusedBefore = picturedata::refusals().count;
    GraphicsScene *scene = addOwnPage(number, pair, imagePage, &losses);
    m_added.refused += picturedata::refusals().count - refusedBefore;
    // The count goes up before it is passed, so the first page is recorded as 1. A damaged page is
    // counted too, which keeps the numbers of the pages after it in step with their calls.
    m_added.parts.add(++m_added.pages, losses);
    if (!scene)
        ++m_added.damaged;
    return scene;
}

void Scene::pagesAdded(const QString &path)
{
    // The lines must be built before m_added is reset. Without the reset, the losses of this file
    // would be reported again with the next one.
    const QStringList leftOut = Document::leftOutLines(m_added.damaged, m_added.parts, m_added.refused);
    m_added = AddedFromFile();
    if (!leftOut.isEmpty())
        prompt::warning(this, tr("Warning"), path + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n')));
}

GraphicsScene *Scene::addOwnPage(qlonglong number, const JsonPagePair &pair, bool imagePage,
                                 ownformat::Losses *losses)
{
    QPixmap picture;
    const qint64 key = doc->addOwnFormatPage(number, pair, losses, &picture);
    // A negative key means no page was added, so the page size and the page panel stay untouched
    // and the caller gets null.
    if (key < 0)
        return nullptr;
    pageSize = pair.first;
    announceLoaderPage(key, picture, imagePage);
    return pages().scene(key);
}

// Null is returned after a page was added as well, so a caller cannot read it as failure. Missing
// items become an empty array, and a missing thumbnail becomes a null pixmap, which thumbnailOf
// passes on.
GraphicsScene *Scene::addPdfPage(qlonglong currNumber, qlonglong number, std::shared_ptr<PdfPageBase> pdfPageBase,
                                 bool imagePage)
{
    Q_UNUSED(currNumber)
    if (!pdfPageBase || !pdfPageBase->page)
        return nullptr;
    const qint64 key = doc->addPdfLoaderPage(number, *pdfPageBase->page,
                                             pdfPageBase->items ? *pdfPageBase->items : QByteArray());
    announceLoaderPage(key, pdfPageBase->thumbnail ? *pdfPageBase->thumbnail : QPixmap(), imagePage);
    return nullptr;
}

void Scene::reportOpenFailure(const QString &path, const QString &why)
{
    QString text = tr("Unable to open file: %0.").arg(path);
    // The reason is joined on after arg() has run, so a percent sign in it is not taken for a
    // placeholder.
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    prompt::critical(this, tr("Error"), text);
}

bool Scene::openFile(const QString &path)
{
    return openDocument(path);
}

// The file is read in full before the open document is touched, so each early return leaves the
// pages alone. An unreadable file also empties the name through setNameFile.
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
    // The view is emptied before loading because loadOwnFile announces the new pages one by one
    // through the callback; clearing later would remove them again.
    emit signalFileOpen(path);
    emit signalClearPage();
    clearView(); // the document replaces its pages and passwords as it loads the file's
    ownformat::LeftOut parts;
    doc->loadOwnFile(
        file,
        [this](qint64 key) {
            // The page must already be in the page set when the callback runs, since its scene is
            // used unchecked. pageSize ends up as the size of the last page announced.
            pageSize = pages().scene(key)->sceneRect().size();
            announcePage(key, true, QImage(), false);
        },
        &parts);
    // Told as an open through the own-format plug-in tells it.
    const QStringList leftOut =
        Document::leftOutLines(parts.damaged.size(), parts, picturedata::refusals().count - refusedBefore);
    if (!leftOut.isEmpty())
        prompt::warning(this, tr("Warning"), path + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n')));
    // first() is not allowed on an empty list, so the count is checked in case no page could be
    // loaded.
    if (pages().count() > 0)
        emit signalSetCurrentPage(pages().order().first());
    if (doc->isModified())
        emit signalModified(true);
    emit signalFileChange(doc->fileName());
    // The table is appended to the existing info, and its count is of pages now held, not of pages
    // listed in the file.
    doc->setInfo(doc->info() + tr("<table>") + tr("<tr><td>Format</td>") + tr("<td>Configure File</td></tr>") +
                 tr("<tr><td>Count page</td>") + tr("<td>%0</td></tr>").arg(pages().count()) + tr("</table>"));
    return true;
}
