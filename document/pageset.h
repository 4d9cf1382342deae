#pragma once
// The pages of one document view: their page scenes, order and rotations, where each page's
// content lives, and the PDF reader that fills a page shown for the first time. The rules
// that tie these together are kept here:
//   - a key is in the order exactly when it has a page scene;
//   - a page is Unread (nothing of it made yet: a PDF page never shown), Filled (its page scene
//     holds its content) or Stored (its row in the page cache does, and its scene is empty);
//   - only a Filled page is stored: an emptied page would overwrite its row with nothing.
#include "scene/pagefields.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <future>
#include <memory>

class GraphicsScene;
class PageStore;
class XpdfParser;

class PageSet {
public:
    explicit PageSet(const QString &viewId);
    ~PageSet();
    PageSet(const PageSet &) = delete;
    PageSet &operator=(const PageSet &) = delete;

    // How a page is laid out when it is filled.
    struct Look {
        PageFields fields;
        bool fieldsShown = false;
        bool editMode = false;
    };

    // --- the pages
    const QList<qint64> &order() const { return m_order; }
    int count() const { return m_order.size(); }
    bool contains(qint64 key) const { return m_scenes.contains(key); }
    GraphicsScene *scene(qint64 key) const { return m_scenes.value(key, nullptr); }
    qint64 keyOf(const GraphicsScene *scene) const;
    // The first key from `key` on that no page has.
    qint64 freeKey(qint64 key) const;
    // Adds a page at the end; the set owns its scene from now on.
    void append(qint64 key, GraphicsScene *scene);
    // Removes a page and everything known of it; the caller deletes the scene returned.
    GraphicsScene *take(qint64 key);
    // Swaps two pages' places in the order; nothing of either page is stored or read.
    bool swap(qint64 first, qint64 second);
    int rotation(qint64 key) const { return m_rotations.value(key, 0); }
    void setRotation(qint64 key, int rotation) { m_rotations.insert(key, rotation); }
    // Deletes every page, the page cache's rows of this view and the reader.
    void clear();

    // --- the reader of a PDF document (owned)
    void setReader(XpdfParser *reader, const QString &path, const QString &owner, const QString &user);
    XpdfParser *reader() const { return m_reader; }
    // How many page backgrounds were drawn from the PDF.
    int renders() const { return m_renders; }

    // --- showing and storing
    // Rows are named by the view's id, or by the document's file name without one.
    void setFileName(const QString &name) { m_fileName = name; }
    bool isFilled(qint64 key) const { return m_state.value(key, Unread) == Filled; }
    // A page built in its scene by the caller.
    void markFilled(qint64 key) { m_state.insert(key, Filled); }
    // Makes the page's scene hold its content: from its row, or from the reader. The scene.
    GraphicsScene *fill(qint64 key, const Look &look);
    // Moves a filled page's content into its row and empties its scene; false when the page
    // was not filled or the row could not be written (the scene then keeps the content).
    bool store(qint64 key);
    // Empties a filled page whose row already holds exactly its content, writing nothing.
    bool release(qint64 key);
    bool rowIsCurrent(qint64 key) const { return m_storedBackgrounds.contains(key); }
    // A row for a page made elsewhere (a loader's page).
    bool storeRow(qint64 key, const QByteArray &background, const QByteArray &pageJson);
    // Starts drawing the background of a PDF page that has none yet on the second reader's
    // thread; the page's next filling takes it.
    void prefetch(qint64 key);
    // Waits for a background drawn ahead and drops it.
    void dropPending();

private:
    enum State { Unread, Filled, Stored };

    QString m_viewId;
    QString m_fileName;
    QMap<qint64, GraphicsScene *> m_scenes;
    QList<qint64> m_order;
    QMap<qint64, int> m_rotations;
    QHash<qint64, State> m_state;
    // Picture (cache key) of each filled page whose row already holds that background.
    QHash<qint64, qint64> m_storedBackgrounds;
    std::unique_ptr<PageStore> m_store;

    XpdfParser *m_reader = nullptr;
    QString m_pdfPath;
    QString m_owner;
    QString m_user;
    // A second reader of the open PDF that draws backgrounds on another thread while the first
    // reads the page's words; used by one thread at a time, never by two at once.
    std::unique_ptr<XpdfParser> m_backgroundReader;
    int m_renders = 0;
    qint64 m_pendingKey = -1;
    std::future<QImage> m_pending;
};
