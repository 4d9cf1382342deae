#include "document/pageset.h"

#include "document/pagestore.h"
#include "pdfreader/xpdfparser.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"

#include <QPixmap>

PageSet::PageSet(const QString &viewId) : m_viewId(viewId), m_store(std::make_unique<PageStore>()) {}

PageSet::~PageSet()
{
    dropPending();
    qDeleteAll(m_scenes);
    m_scenes.clear();
    m_store.reset();
    m_backgroundReader.reset();
    delete m_reader;
}

qint64 PageSet::keyOf(const GraphicsScene *scene) const
{
    if (!scene)
        return -1;
    for (auto it = m_scenes.constBegin(); it != m_scenes.constEnd(); ++it) {
        if (it.value() == scene)
            return it.key();
    }
    return -1;
}

qint64 PageSet::freeKey(qint64 key) const
{
    while (m_scenes.contains(key))
        ++key;
    return key;
}

void PageSet::append(qint64 key, GraphicsScene *scene)
{
    m_scenes.insert(key, scene);
    m_order.append(key);
}

GraphicsScene *PageSet::take(qint64 key)
{
    m_order.removeAll(key);
    if (m_pendingKey == key)
        dropPending();
    m_state.remove(key);
    m_storedBackgrounds.remove(key);
    m_rotations.remove(key);
    return m_scenes.take(key);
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
    dropPending();
    qDeleteAll(m_scenes);
    m_scenes.clear();
    m_order.clear();
    m_rotations.clear();
    m_state.clear();
    m_storedBackgrounds.clear();
    m_store->deletePages();
    m_backgroundReader.reset();
    delete m_reader;
    m_reader = nullptr;
    m_pdfPath.clear();
}

void PageSet::setReader(XpdfParser *reader, const QString &path, const QString &owner, const QString &user)
{
    dropPending();
    m_backgroundReader.reset();
    if (m_reader != reader)
        delete m_reader;
    m_reader = reader;
    m_pdfPath = reader ? path : QString();
    m_owner = owner;
    m_user = user;
}

bool PageSet::store(qint64 key)
{
    GraphicsScene *scene = m_scenes.value(key, nullptr);
    if (!scene || !isFilled(key))
        return false;

    BackgroundItem *background = scene->backgroundItem();
    const bool backgroundCurrent = background && m_storedBackgrounds.value(key, 0) != 0
                                   && m_storedBackgrounds.value(key) == background->pixmap().cacheKey();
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
        stored = m_store->save(key, m_fileName, m_viewId, backgroundJson, pageJson);
        if (!stored && !backgroundJson.isEmpty()) {
            // The content did not reach the table: the page keeps it.
            QPixmap pixmap;
            scene->setBackgroundItem(&pixmap, backgroundJson);
        }
        if (stored)
            scene->clearItems(false);
    }
    m_storedBackgrounds.remove(key);
    if (stored)
        m_state.insert(key, Stored);
    return stored;
}

bool PageSet::release(qint64 key)
{
    GraphicsScene *scene = m_scenes.value(key, nullptr);
    if (!scene || !isFilled(key) || !m_storedBackgrounds.contains(key))
        return false;
    scene->clearItems(false);
    m_storedBackgrounds.remove(key);
    m_state.insert(key, Stored);
    return true;
}

bool PageSet::storeRow(qint64 key, const QByteArray &background, const QByteArray &pageJson)
{
    if (!m_store->savePage(key, m_fileName, m_viewId, background, pageJson))
        return false;
    m_state.insert(key, Stored);
    return true;
}

void PageSet::dropPending()
{
    if (m_pending.valid())
        m_pending.wait();
    m_pending = std::future<QImage>();
    m_pendingKey = -1;
}

void PageSet::prefetch(qint64 key)
{
    if (!m_reader || m_pdfPath.isEmpty() || !m_scenes.contains(key) || m_state.value(key, Unread) != Unread
        || m_pendingKey == key)
        return;
    dropPending();
    if (!m_backgroundReader)
        m_backgroundReader = std::make_unique<XpdfParser>(m_pdfPath, m_owner, m_user);
    if (!m_backgroundReader->isOk())
        return;
    const QSizeF size = m_reader->sizePage(int(key));
    const QSize target(int(size.width()) + 1, int(size.height()) + 1);
    XpdfParser *reader = m_backgroundReader.get();
    ++m_renders;
    m_pendingKey = key;
    m_pending = std::async(std::launch::async, [reader, key, target] {
        std::unique_ptr<QImage> image(reader->getPageFull(int(key)));
        return image ? image->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : QImage();
    });
}

GraphicsScene *PageSet::fill(qint64 key, const Look &look)
{
    GraphicsScene *scene = m_scenes.value(key, nullptr);
    if (!scene || isFilled(key))
        return scene;
    const QPair<QByteArray, QByteArray> row = m_store->load(key, m_fileName, m_viewId);
    const QByteArray &background = row.first;
    const QByteArray &pageJson = row.second;
    if (m_reader) {
        QPixmap pixmap;
        QByteArray readJson = pageJson;
        if (background.isEmpty()) {
            // The page is drawn (and scaled) on another thread while its words are read here;
            // a walk has it drawn ahead while the page before is worked on.
            if (m_pendingKey != key)
                prefetch(key);
            if (m_pendingKey == key && m_pending.valid()) {
                if (readJson.isEmpty())
                    readJson = m_reader->getPageObject(int(key));
                pixmap = QPixmap::fromImage(m_pending.get());
                m_pendingKey = -1;
            } else {
                // Without a second reader: drawn here.
                const QSizeF size = m_reader->sizePage(int(key));
                std::unique_ptr<QImage> image(m_reader->getPageFull(int(key)));
                ++m_renders;
                if (image)
                    pixmap = QPixmap::fromImage(image->scaled(int(size.width()) + 1, int(size.height()) + 1,
                                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
        }
        scene->setBackgroundItem(&pixmap, background);
        if (readJson.isEmpty())
            readJson = m_reader->getPageObject(int(key));
        scene->fromJson(readJson);
    } else {
        QPixmap pixmap;
        scene->setBackgroundItem(&pixmap, background);
        scene->fromJson(pageJson);
    }
    if (!background.isEmpty() && scene->backgroundItem())
        m_storedBackgrounds.insert(key, scene->backgroundItem()->pixmap().cacheKey());
    scene->setFields(look.fields, look.fieldsShown);
    scene->cleanBackground();
    scene->setEditMode(look.editMode);
    m_state.insert(key, Filled);
    return scene;
}
