#include "document/pageset.h"
#include "document/backgroundworkers.h"

#include "core/freedmemory.h"
#include "document/pagestore.h"
#include "pdfreader/xpdfparser.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/itemids.h"
#include "scene/picturedata.h"
#include "scene/textitem.h"
#include "pageitemformat.h"
#include "picturelimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QThread>

namespace {

QJsonArray itemsOf(const QByteArray &pageJson)
{
    return QJsonDocument::fromJson(pageJson).object().value(pagekey::Scene).toArray();
}

bool holdsType(const QJsonArray &items, int type)
{
    for (const QJsonValue &item : items) {
        if (pagejson::itemType(item.toObject()) == type)
            return true;
    }
    return false;
}

// The size of a stored picture, read from its header alone.
QSize pictureSize(const QString &base64)
{
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return picturelimits::declaredSize(reader);
}

// What GraphicsScene::toJson writes for the page: the background item (with a new id, as every
// showing gives it) above the page's sheet and below its items.
QByteArray composePage(const QByteArray &background, const QByteArray &pageJson, const QRectF &rect, int rotation)
{
    QJsonObject page = QJsonDocument::fromJson(pageJson).object();
    QJsonArray items = page.value(pagekey::Scene).toArray();
    if (!background.isEmpty()) {
        QJsonObject item = QJsonDocument::fromJson(background).object();
        item.remove(pagekey::Rotation);
        const QJsonValue picture = item.value(pagekey::Pixmap);
        const QSize size = picture.isString() ? pictureSize(picture.toString()) : QSize(0, 0);
        item.insert(pagekey::Type, BackgroundItemType);
        item.insert(pagekey::Id, qint64(itemids::allocate()));
        item.insert(pagekey::BoundingW, qMax(0, size.width()));
        item.insert(pagekey::BoundingH, qMax(0, size.height()));
        int at = 0;
        while (at < items.size() && items.at(at).toObject().isEmpty())
            ++at;
        items.insert(at, item);
    }
    page.insert(pagekey::Scene, items);
    page.insert(pagekey::SceneRectW, rect.width());
    page.insert(pagekey::SceneRectH, rect.height());
    page.insert(pagekey::SceneRotate, rotation);
    return QJsonDocument(page).toJson();
}

// Nothing of the page was drawn and kept: no row holds a picture of it.
bool notYetDrawn(PageSet::State state)
{
    return state == PageSet::Unread || state == PageSet::Read || state == PageSet::Undrawn;
}

} // namespace

PageSet::PageSet(const QString &viewId) : m_viewId(viewId), m_store(std::make_unique<PageStore>()) {}

PageSet::~PageSet()
{
    stopDrawingAhead();
    dropPending();
    deleteScenes();
    m_store.reset();
    m_backgroundReader.reset();
    delete m_reader;
}

void PageSet::deleteScenes()
{
    for (const Page &page : qAsConst(m_pages))
        delete page.scene;
    m_pages.clear();
}

PageSet::Page *PageSet::find(qint64 key)
{
    const auto it = m_pages.find(key);
    return it == m_pages.end() ? nullptr : &it.value();
}

const PageSet::Page *PageSet::find(qint64 key) const
{
    const auto it = m_pages.constFind(key);
    return it == m_pages.constEnd() ? nullptr : &it.value();
}

void PageSet::becomeFilled(Page &page, std::optional<qint64> storedPicture, bool readerBackground,
                           const QString &drawError)
{
    page.state = Filled;
    page.storedPicture = storedPicture;
    page.readerBackground = readerBackground;
    page.drawError = drawError;
}

void PageSet::leaveScene(Page &page, State state, bool readerBackground)
{
    page.state = state;
    page.storedPicture.reset();
    page.readerBackground = readerBackground;
}

void PageSet::becomeStored(Page &page, bool readerBackground)
{
    leaveScene(page, Stored, readerBackground);
}

// Read, Undrawn and Unread pages have no background in their rows to be the reader's.
void PageSet::becomeRead(Page &page)
{
    leaveScene(page, Read, false);
}

void PageSet::becomeUndrawn(Page &page)
{
    leaveScene(page, Undrawn, false);
}

void PageSet::becomeUnread(Page &page)
{
    leaveScene(page, Unread, false);
}

void PageSet::forgetReader(Page &page)
{
    page.readerBackground = false;
    page.wordIds.clear();
}

qint64 PageSet::wordFound(Page &page, int word)
{
    auto id = page.wordIds.find(word);
    if (id == page.wordIds.end())
        id = page.wordIds.insert(word, qint64(itemids::allocate()));
    return id.value();
}

GraphicsScene *PageSet::scene(qint64 key) const
{
    const Page *page = find(key);
    return page ? page->scene : nullptr;
}

PageSet::State PageSet::state(qint64 key) const
{
    const Page *page = find(key);
    return page ? page->state : Unread;
}

int PageSet::rotation(qint64 key) const
{
    const Page *page = find(key);
    return page ? page->rotation : 0;
}

void PageSet::setRotation(qint64 key, int rotation)
{
    if (Page *page = find(key))
        page->rotation = rotation;
}

QString PageSet::drawError(qint64 key) const
{
    const Page *page = find(key);
    return page ? page->drawError : QString();
}

qint64 PageSet::keyOf(const GraphicsScene *scene) const
{
    if (!scene)
        return -1;
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it) {
        if (it->scene == scene)
            return it.key();
    }
    return -1;
}

qint64 PageSet::freeKey(qint64 key) const
{
    while (m_pages.contains(key))
        ++key;
    return key;
}

void PageSet::append(qint64 key, GraphicsScene *scene)
{
    Page page;
    page.scene = scene;
    m_pages.insert(key, page);
    m_order.append(key);
}

void PageSet::built(qint64 key)
{
    if (Page *page = find(key))
        becomeFilled(*page, std::nullopt, false, QString());
}

GraphicsScene *PageSet::take(qint64 key)
{
    m_order.removeAll(key);
    if (m_pendingKey == key)
        dropPending();
    return m_pages.take(key).scene;
}

bool PageSet::swap(qint64 first, qint64 second)
{
    const int from = m_order.indexOf(first);
    const int to = m_order.indexOf(second);
    if (from < 0 || to < 0)
        return false;
    m_order.swapItemsAt(from, to);
    return true;
}

void PageSet::clear()
{
    stopDrawingAhead();
    dropPending();
    deleteScenes();
    m_order.clear();
    m_store->deletePages();
    m_backgroundReader.reset();
    delete m_reader;
    m_reader = nullptr;
    m_readerPages = 0;
    m_pdfPath.clear();
}

void PageSet::setReader(XpdfParser *reader, const QString &path, const QString &owner, const QString &user)
{
    stopDrawingAhead();
    dropPending();
    m_backgroundReader.reset();
    if (m_reader != reader)
        delete m_reader;
    m_reader = reader;
    m_readerPages = reader ? reader->getNumPages() : 0;
    for (Page &page : m_pages)
        forgetReader(page);
    m_pdfPath = reader ? path : QString();
    m_owner = owner;
    m_user = user;
}

bool PageSet::store(qint64 key)
{
    Page *page = find(key);
    GraphicsScene *scene = page ? page->scene : nullptr;
    if (!scene || page->state != Filled)
        return false;

    // A stand-in for a background the reader could not draw is not kept: the row is left
    // without one, so the page is drawn again when it is next filled.
    const bool undrawn = !page->drawError.isEmpty();
    BackgroundItem *background = scene->backgroundItem();
    const bool backgroundCurrent = background && page->storedPicture.value_or(0) != 0
                                   && *page->storedPicture == background->pixmap().cacheKey();
    bool stored = false;
    if (backgroundCurrent) {
        // The row already holds this very picture: write the items only, and keep the picture
        // out of them while the page JSON is made.
        scene->removeItem(background);
        const QByteArray pageJson = scene->toJson(rotation(key));
        stored = m_store->saveItems(key, m_fileName, m_viewId, pageJson);
        if (!stored) {
            scene->addItem(background);
            const QByteArray backgroundJson = scene->takeBackgroundJson();
            stored = m_store->save(key, m_fileName, m_viewId, backgroundJson, pageJson);
            if (!stored) {
                QPixmap pixmap;
                scene->setBackgroundItem(&pixmap, backgroundJson);
            }
        } else {
            scene->clearItems(false); // the background left the scene, so clear() keeps it
            delete background;
        }
    } else {
        const QByteArray backgroundJson = scene->takeBackgroundJson();
        const QByteArray pageJson = scene->toJson(rotation(key));
        stored = m_store->save(key, m_fileName, m_viewId, undrawn ? QByteArray() : backgroundJson, pageJson);
        if (!stored && !backgroundJson.isEmpty()) {
            // The content did not reach the table: the page keeps it.
            QPixmap pixmap;
            scene->setBackgroundItem(&pixmap, backgroundJson);
        }
        if (stored)
            scene->clearItems(false);
    }
    if (!stored)
        // Still filled, but its background was put back as a picture its row does not hold.
        becomeFilled(*page, std::nullopt, page->readerBackground, page->drawError);
    else if (undrawn)
        becomeUndrawn(*page);
    else
        becomeStored(*page, page->readerBackground);
    return stored;
}

bool PageSet::release(qint64 key)
{
    const Page *page = find(key);
    if (!page || !page->scene || page->state != Filled || !page->storedPicture)
        return false;
    drop(key, Stored);
    return true;
}

void PageSet::drop(qint64 key, State state)
{
    Page *page = find(key);
    if (!page)
        return;
    if (page->scene)
        page->scene->clearItems(false);
    switch (state) {
    case Unread:
        becomeUnread(*page);
        break;
    case Read:
    case Undrawn:
        // Its row holds no background: whether it can be drawn is what this filling found.
        if (page->drawError.isEmpty())
            becomeRead(*page);
        else
            becomeUndrawn(*page);
        break;
    case Stored:
    case Filled: // never asked: an emptied page is not filled
        becomeStored(*page, page->readerBackground);
        break;
    }
}

bool PageSet::saveRow(qint64 key, const QByteArray &background, const QByteArray &pageJson)
{
    return m_store->savePage(key, m_fileName, m_viewId, background, pageJson);
}

bool PageSet::storeRow(qint64 key, const QByteArray &background, const QByteArray &pageJson)
{
    Page *page = find(key);
    if (!page || !saveRow(key, background, pageJson))
        return false;
    if (!background.isEmpty() || !readerOf(key))
        becomeStored(*page, false);
    else if (page->state != Undrawn) // a page that could not be drawn stays so
        becomeRead(*page);
    return true;
}

void PageSet::dropPending()
{
    if (m_pending.valid())
        m_pending.wait();
    m_pending = std::future<Drawn>();
    m_pendingKey = -1;
}

void PageSet::prefetch(qint64 key)
{
    if (!readerOf(key) || m_pdfPath.isEmpty() || !contains(key) || !notYetDrawn(state(key)) || m_pendingKey == key)
        return;
    dropPending();
    if (!m_backgroundReader)
        m_backgroundReader = std::make_unique<XpdfParser>(m_pdfPath, m_owner, m_user, ReaderRole::Worker);
    if (!m_backgroundReader->isOk())
        return;
    const QSize target = keptBackgroundSize(m_reader->sizePage(int(key)));
    XpdfParser *reader = m_backgroundReader.get();
    ++m_renders;
    m_pendingKey = key;
    m_pending = std::async(std::launch::async, [reader, key, target] { return draw(reader, key, target); });
}

PageSet::Drawn PageSet::draw(XpdfParser *reader, qint64 key, const QSize &target)
{
    Drawn drawn;
    bool transparent = false;
    const QImage image = reader->getPageSized(int(key), target, &transparent);
    // Read at once: the next thing this reader does clears it.
    drawn.error = reader->lastError();
    // A page that draws nothing has no background picture to keep or paint.
    if (transparent)
        return drawn;
    drawn.image = image;
    if (image.isNull() && drawn.error.isEmpty())
        drawn.error = QStringLiteral("The page could not be drawn.");
    return drawn;
}

PageSet::Drawn PageSet::drawBackground(qint64 key)
{
    // The page is drawn on another thread while its words are read here; a walk
    // has it drawn ahead while the page before is worked on.
    if (m_pendingKey != key)
        prefetch(key);
    if (m_pendingKey == key && m_pending.valid()) {
        m_pendingKey = -1;
        return m_pending.get();
    }
    if (!readerOf(key))
        return Drawn();
    // Without a second reader: drawn here.
    ++m_renders;
    return draw(m_reader, key, keptBackgroundSize(m_reader->sizePage(int(key))));
}

GraphicsScene *PageSet::fill(qint64 key)
{
    return fill(key, true);
}

GraphicsScene *PageSet::fill(qint64 key, bool dressed)
{
    Page *page = find(key);
    GraphicsScene *scene = page ? page->scene : nullptr;
    if (!scene || page->state == Filled)
        return scene;
    const QPair<QByteArray, QByteArray> row = m_store->load(key, m_fileName, m_viewId);
    const QByteArray &background = row.first;
    const QByteArray &pageJson = row.second;
    QPixmap pixmap;
    QByteArray readJson = pageJson;
    QJsonArray readItems;
    QString why;
    XpdfParser *reader = readerOf(key);
    const bool drawnHere = reader && background.isEmpty();
    if (drawnHere) {
        const bool ahead = drawnAhead(key) && m_aheadPictures;
        // Started before the words are read, so that both run at once.
        if (!ahead && m_pendingKey != key)
            prefetch(key);
        // Read as items: not written out as text and read back.
        if (readJson.isEmpty())
            readerItems(key, &readItems);
        Drawn drawn;
        BackgroundPage taken;
        if (ahead)
            taken = takeAhead(key);
        // A worker that could not draw it (its reader may not open) leaves it to this reader.
        if (ahead && !taken.failed())
            drawn.image = std::move(taken.image);
        else
            drawn = drawBackground(key);
        pixmap = QPixmap::fromImage(drawn.image);
        why = drawn.error;
    } else if (reader && readJson.isEmpty()) {
        readerItems(key, &readItems);
    }
    scene->setBackgroundItem(&pixmap, background);
    m_itemsBuilt += readJson.isEmpty() ? scene->fromItems(readItems) : scene->fromJson(readJson);
    std::optional<qint64> storedPicture;
    if (!background.isEmpty() && scene->backgroundItem())
        storedPicture = scene->backgroundItem()->pixmap().cacheKey();
    // Pictures cut out of the background took its pixels: it is no longer the reader's drawing.
    const bool handedOver = scene->cleanBackground();
    const bool readerBackground = !handedOver && (drawnHere ? why.isEmpty() : page->readerBackground);
    if (dressed)
        dress(scene);
    becomeFilled(*page, storedPicture, readerBackground, why);
    return scene;
}

GraphicsScene *PageSet::fillForWalk(qint64 key, bool dressed)
{
    GraphicsScene *scene = fill(key, dressed);
    if (scene && m_walkHook)
        m_walkHook(scene);
    return scene;
}

bool PageSet::walk(Purpose purpose, const Progress &progress, const Work &work,
                   QPair<int, QString> *failed, const Unbuilt &unbuilt)
{
    const QList<qint64> keys = m_order;
    // Gives the freed memory back after the workers below are gone.
    freedmemory::WalkPacer pacer;
    // A page painted and not kept has its background drawn ahead on the workers.
    struct Ahead {
        PageSet *set;
        ~Ahead() { set->stopDrawingAhead(); }
    } ahead{this};
    if (purpose == Purpose::Paint)
        drawAhead(keys, true);
    for (int i = 0; i < keys.size(); ++i) {
        pacer.pageDone();
        if (!progress(i))
            return false;
        const qint64 key = keys.at(i);
        if (isFilled(key) && !drawError(key).isEmpty())
            store(key); // its background is drawn again below
        if (unbuilt && !isFilled(key) && unbuilt(i, key))
            continue;
        const State before = state(key);
        GraphicsScene *scene = fillForWalk(key, true);
        // A walk that deals with pages in their rows draws nothing ahead: the next page may
        // not need its background.
        if (!unbuilt && i + 1 < keys.size() && !drawnAhead(keys.at(i + 1)))
            prefetch(keys.at(i + 1));
        if (!scene)
            continue;
        if (purpose == Purpose::Paint && !drawError(key).isEmpty()) {
            // Never a blank page in place of one that could not be drawn.
            if (failed)
                *failed = qMakePair(i, drawError(key));
            drop(key, before == Unread ? Unread : Undrawn);
            return false;
        }
        work(i, key, scene);
        if (purpose == Purpose::Change || before == Filled)
            store(key);
        else if (!release(key))
            drop(key, before); // read only to be painted: not kept in the page cache
    }
    return true;
}

bool PageSet::readerItems(qint64 key, QJsonArray *items)
{
    XpdfParser *reader = readerOf(key);
    *items = QJsonArray();
    if (!reader || !reader->getPageItems(int(key), items))
        return false;
    const Page *page = find(key);
    if (!page)
        return true;
    for (auto it = page->wordIds.constBegin(); it != page->wordIds.constEnd(); ++it) {
        if (it.key() >= items->size())
            continue;
        QJsonObject item = items->at(it.key()).toObject();
        item.insert(pagekey::Id, it.value());
        (*items)[it.key()] = item;
    }
    return true;
}

bool PageSet::addToRow(qint64 key, const QJsonArray &added)
{
    if (!contains(key) || !notYetDrawn(state(key)))
        return false;
    QByteArray background;
    QJsonArray items;
    const QByteArray pageJson = unbuiltItems(key, &background, &items);
    if (pageJson.isEmpty() && background.isEmpty() && !readerOf(key))
        return false; // nothing of it was made: it is built as showing it makes it
    QJsonObject page = QJsonDocument::fromJson(pageJson).object();
    for (const QJsonValue &value : added) {
        // A page stacks an item added last over every item of its height or lower.
        const double z = value.toObject().value(pagekey::Z).toDouble();
        int at = items.size();
        while (at > 0 && items.at(at - 1).toObject().value(pagekey::Z).toDouble() > z)
            --at;
        items.insert(at, value);
    }
    page.insert(pagekey::Scene, items);
    return storeRow(key, background, QJsonDocument(page).toJson());
}

QByteArray PageSet::unbuiltItems(qint64 key, QByteArray *background, QJsonArray *array)
{
    const QPair<QByteArray, QByteArray> row = m_store->load(key, m_fileName, m_viewId);
    *background = row.first;
    XpdfParser *reader = readerOf(key);
    if (!row.second.isEmpty() || !reader) {
        if (array)
            *array = itemsOf(row.second);
        return row.second;
    }
    // Taken as items from the reader: not written out as text and read back.
    QJsonArray items;
    readerItems(key, &items);
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject item = items.at(i).toObject();
        if (!pagejson::present(item, pagekey::Id))
            item.insert(pagekey::Id, qint64(itemids::allocate()));
        items[i] = item;
    }
    if (array)
        *array = items;
    QJsonObject page;
    page.insert(pagekey::Scene, items);
    return QJsonDocument(page).toJson();
}

QByteArray PageSet::pageJson(qint64 key, qint64 next, QString *error)
{
    GraphicsScene *scene = this->scene(key);
    if (!scene)
        return QByteArray();
    // A filled page is written from its scene; one whose background could not be drawn goes to
    // its row first and is drawn again.
    if (isFilled(key) && (drawError(key).isEmpty() || !store(key)))
        return scene->toJson(rotation(key));
    QByteArray background;
    const QByteArray items = unbuiltItems(key, &background);
    if (background.isEmpty() && items.isEmpty() && !readerOf(key)) {
        // Nothing of the page was ever made: built as showing it would make it.
        fillForWalk(key, false);
        const QByteArray json = scene->toJson(rotation(key));
        store(key);
        return json;
    }
    if (background.isEmpty() && readerOf(key)) {
        // Pictures in the page are cut out of its background when it is built: such a page
        // is built once, as showing it would.
        if (holdsType(itemsOf(items), PixmapItemType)) {
            fillForWalk(key, false);
            if (next >= 0 && !drawnAhead(next))
                prefetch(next);
            if (!drawError(key).isEmpty()) {
                *error = drawError(key);
                drop(key, Undrawn);
                return QByteArray();
            }
            const QByteArray json = scene->toJson(rotation(key));
            store(key);
            return json;
        }
        QString why;
        QJsonObject made;
        BackgroundPage taken;
        if (drawnAhead(key) && !m_aheadPictures)
            taken = takeAhead(key);
        if (!taken.failed() && (!taken.png.isEmpty() || taken.transparent)) {
            // Drawn and encoded on a worker: the picture itself never comes to this thread.
            made = QJsonDocument::fromJson(scene->backgroundJson(QString::fromLatin1(taken.png.toBase64()))).object();
            made.insert(pagekey::CleanBackground, !taken.png.isEmpty());
        } else {
            const Drawn drawn = drawBackground(key);
            if (next >= 0 && !drawnAhead(next))
                prefetch(next);
            why = drawn.error;
            made = QJsonDocument::fromJson(scene->backgroundJson(QPixmap::fromImage(drawn.image))).object();
            made.insert(pagekey::CleanBackground, !drawn.image.isNull());
        }
        if (!why.isEmpty()) {
            *error = why;
            // The words are kept, the background is drawn again.
            if (saveRow(key, QByteArray(), items))
                becomeUndrawn(*find(key));
            return QByteArray();
        }
        // As a built page keeps it: a page without pictures has nothing left to cut out.
        background = QJsonDocument(made).toJson();
        if (saveRow(key, background, items))
            becomeStored(*find(key), true); // no pictures took any of its pixels
    }
    return composePage(background, items, scene->sceneRect(), rotation(key));
}

void PageSet::drawAhead(const QList<qint64> &keys, bool pictures)
{
    stopDrawingAhead();
    m_aheadPictures = pictures;
    if (!m_reader || m_pdfPath.isEmpty())
        return;
    QVector<QPair<int, QSize>> pages;
    for (qint64 key : keys) {
        if (!readerOf(key) || !contains(key) || !notYetDrawn(state(key)))
            continue;
        pages.append(qMakePair(int(key), keptBackgroundSize(m_reader->sizePage(int(key)))));
        m_aheadKeys.insert(key);
    }
    if (pages.isEmpty())
        return;
    // One core is left to this thread, which reads the words and writes the file meanwhile.
    // Two drawers keep ahead of it; each more holds a 300-dpi page and a parsed file of its own
    // without making the walk any faster.
    const int threads = qBound(1, QThread::idealThreadCount() - 1, 2);
    m_ahead = std::make_unique<BackgroundWorkers>(m_pdfPath, m_owner, m_user, pages, threads,
                                                  pictures ? BackgroundWorkers::ImageOnly : BackgroundWorkers::PngOnly);
}

BackgroundPage PageSet::takeAhead(qint64 key)
{
    ++m_renders;
    m_aheadKeys.remove(key);
    return m_ahead->take(int(key));
}

void PageSet::stopDrawingAhead()
{
    m_ahead.reset();
    m_aheadKeys.clear();
}

XpdfParser *PageSet::readerDrawing(qint64 key) const
{
    const Page *page = find(key);
    const BackgroundItem *background = page && page->scene ? page->scene->backgroundItem() : nullptr;
    if (!background || !page->readerBackground || !readerOf(key) || background->pixmap().isNull())
        return nullptr;
    return m_reader;
}

QVector<QPair<qint64, QString>> PageSet::search(qint64 key, const QString &text, bool caseSensitive, bool wholeText)
{
    Page *page = find(key);
    GraphicsScene *scene = page ? page->scene : nullptr;
    if (!scene)
        return {};
    QVector<QPair<qint64, QString>> found;
    XpdfParser *reader = readerOf(key);
    if (page->state == Unread && reader) {
        // Nothing of the page was made: only its words are read. A hit gets the id its item
        // will have once the page's items are made.
        QStringList words;
        reader->getPageWords(int(key), &words);
        for (int i = words.size() - 1; i >= 0; --i) {
            if (GraphicsScene::searchMatches(words.at(i), text, caseSensitive, wholeText))
                found.append(qMakePair(wordFound(*page, i), visibleWordText(words.at(i))));
        }
        return found;
    }
    QByteArray background;
    QJsonArray array;
    if (!isFilled(key))
        unbuiltItems(key, &background, &array);
    // Rich text is matched as the page shows it: such a page is built for the search.
    if (isFilled(key) || holdsType(array, WidgetItemType)) {
        const State before = state(key);
        fillForWalk(key, false);
        found = scene->search(text, caseSensitive, wholeText);
        if (before != Filled && !release(key))
            drop(key, before);
        return found;
    }
    for (int i = array.size() - 1; i >= 0; --i) {
        const QJsonObject item = array.at(i).toObject();
        if (pagejson::itemType(item) != TextItemType)
            continue;
        const QString itemText = item.value(pagekey::Text).toString();
        if (GraphicsScene::searchMatches(itemText, text, caseSensitive, wholeText))
            found.append(qMakePair(pagejson::wholeNumber<qint64>(item, pagekey::Id),
                                   visibleWordText(itemText)));
    }
    return found;
}
