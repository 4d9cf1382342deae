#pragma once
// The pages of one document: their page scenes, order and rotations, where each page's
// content lives, and the PDF reader that fills a page shown for the first time. The rules
// that tie these together are kept here:
//   - a key is in the order exactly when it has a page scene;
//   - a page is Unread (nothing of it made yet: a PDF page never shown), Read (its row holds
//     the reader's words, its background is still to be drawn), Undrawn (its row holds its
//     items, but its background could not be drawn: drawn again when it is next filled),
//     Filled (its page scene holds its content) or Stored (its row does, and its scene is empty);
//   - a page changes state only through the transitions (become...), each of which also sets
//     what goes with the new state;
//   - only a Filled page is stored: an emptied page would overwrite its row with nothing;
//   - a background the reader could not draw is never stored: the page is drawn again.
// Walks that need only a page's data (the own file, search) take it from where it is and
// build no items for pages that are not filled.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <future>
#include <memory>
#include <optional>

class BackgroundWorkers;
struct BackgroundPage;
class GraphicsScene;
class PageStore;
class XpdfParser;

class PageSet {
public:
    explicit PageSet(const QString &viewId);
    ~PageSet();
    PageSet(const PageSet &) = delete;
    PageSet &operator=(const PageSet &) = delete;

    // What the view puts on a page when it is filled (its margin guides, its edit mode): the
    // page store knows nothing of either.
    using Dress = std::function<void(GraphicsScene *scene)>;
    void setDress(Dress dress) { m_dress = std::move(dress); }
    void dress(GraphicsScene *scene) const
    {
        if (m_dress)
            m_dress(scene);
    }

    // Where a page's content is (see above).
    enum State { Unread, Read, Undrawn, Filled, Stored };

    // --- the pages
    const QList<qint64> &order() const { return m_order; }
    int count() const { return m_order.size(); }
    bool contains(qint64 key) const { return m_pages.contains(key); }
    GraphicsScene *scene(qint64 key) const;
    // Unread for a key without a page.
    State state(qint64 key) const;
    qint64 keyOf(const GraphicsScene *scene) const;
    // The first key from `key` on that no page has.
    qint64 freeKey(qint64 key) const;
    // Adds a page at the end; the set owns its scene from now on.
    void append(qint64 key, GraphicsScene *scene);
    // Removes a page and everything known of it; the caller deletes the scene returned.
    GraphicsScene *take(qint64 key);
    // Swaps two pages' places in the order; nothing of either page is stored or read.
    bool swap(qint64 first, qint64 second);
    int rotation(qint64 key) const;
    // A key without a page has no rotation to set.
    void setRotation(qint64 key, int rotation);
    // Deletes every page, the page cache's rows of this view and the reader.
    void clear();

    // --- the reader of a PDF document (owned)
    void setReader(XpdfParser *reader, const QString &path, const QString &owner, const QString &user);
    XpdfParser *reader() const { return m_reader; }
    // How many page backgrounds were drawn from the PDF.
    int renders() const { return m_renders; }
    // The reader that can paint the page's background afresh, at any quality: the document's,
    // while the page's background is the reader's drawing of it as drawn (no pixels handed to
    // pictures, not cleared); none otherwise.
    XpdfParser *readerDrawing(qint64 key) const;

    // --- showing and storing
    // Rows are named by the view's id, or by the document's file name without one.
    void setFileName(const QString &name) { m_fileName = name; }
    bool isFilled(qint64 key) const { return state(key) == Filled; }
    // The caller built the page in its scene: it is Filled, with nothing of it in a row yet.
    void built(qint64 key);
    // Makes the page's scene hold its content: from its row, or from the reader. The scene.
    GraphicsScene *fill(qint64 key);
    // Moves a filled page's content into its row and empties its scene; false when the page
    // was not filled or the row could not be written (the scene then keeps the content).
    bool store(qint64 key);
    // Empties a filled page whose row already holds exactly its content, writing nothing.
    bool release(qint64 key);
    // A row for a page made elsewhere (a loader's page).
    bool storeRow(qint64 key, const QByteArray &background, const QByteArray &pageJson);
    // Starts drawing the background of a PDF page that has none yet on the second reader's
    // thread; the page's next filling takes it.
    void prefetch(qint64 key);
    // Waits for a background drawn ahead and drops it.
    void dropPending();
    // Why the page's background could not be drawn when it was filled last; empty when it was.
    QString drawError(qint64 key) const;
    // How many items were built into page scenes.
    int itemsBuilt() const { return m_itemsBuilt; }

    // --- walks over every page in order
    // Told of every page a walk fills, as showing it would tell the tools.
    void setWalkHook(std::function<void(GraphicsScene *)> hook) { m_walkHook = std::move(hook); }
    // Told each page's position before its turn; false stops the walk.
    using Progress = std::function<bool(int index)>;
    using Work = std::function<void(int index, qint64 key, GraphicsScene *scene)>;
    enum class Purpose {
        Change, // each page is filled, changed and stored (stamping, removing, recognition)
        Paint   // each page is filled and painted; a page nobody showed is not kept
    };
    // Asked first for each page that is not filled: true when the page was dealt with without
    // being filled (in its row), so it is not filled for `work`.
    using Unbuilt = std::function<bool(int index, qint64 key)>;
    // False when the walk was stopped, or a page could not be drawn (`failed` names its position
    // and the reason).
    bool walk(Purpose purpose, const Progress &progress, const Work &work,
              QPair<int, QString> *failed = nullptr, const Unbuilt &unbuilt = {});
    // Adds items to a page never shown, into its row (made of the reader's words when it has
    // none), each above the items it stacks over when added to the built page; none of the
    // page's items is built and its background is not drawn. False when the page was shown,
    // nothing of it was ever made, or its row could not be written.
    bool addToRow(qint64 key, const QJsonArray &items);
    // The page as the own file holds it (page JSON with its background among the items), from
    // its scene, its row or the reader, building no items for a page that is not filled. Empty,
    // with the reason in `error`, when its background could not be drawn.
    // `next` (or -1) is the page asked for after it, drawn ahead meanwhile.
    QByteArray pageJson(qint64 key, qint64 next, QString *error);
    // Has the backgrounds that pageJson() of `keys`, taken in that order, will draw made on
    // worker threads, several pages ahead; until stopDrawingAhead().
    void drawAhead(const QList<qint64> &keys) { drawAhead(keys, false); }
    void stopDrawingAhead();
    // The page's texts that match, topmost first, as GraphicsScene::search finds them; a page
    // never shown is searched in the reader's words, which are kept for its showing.
    QVector<QPair<qint64, QString>> search(qint64 key, const QString &text, bool caseSensitive, bool wholeText);

private:
    // Everything known of one page.
    struct Page {
        GraphicsScene *scene = nullptr;
        State state = Unread;
        int rotation = 0;
        // Of a filled page whose row already holds the background it shows: that picture's cache key.
        std::optional<qint64> storedPicture;
        // The background in its scene or row is the reader's drawing, untouched; false without one.
        bool readerBackground = false;
        // Why its background could not be drawn when it was filled last.
        QString drawError;
        // Of a page searched in the reader's words: the id each hit was given, by the word's place
        // among the page's items, for the item it becomes when the page's items are made.
        QHash<int, qint64> wordIds;
    };
    Page *find(qint64 key);
    const Page *find(qint64 key) const;
    void deleteScenes();

    // The transitions: the only code that sets a page's state and what goes with it.
    // Its scene holds its content; `storedPicture`: the background it shows when its row holds that very picture.
    static void becomeFilled(Page &page, std::optional<qint64> storedPicture, bool readerBackground,
                             const QString &drawError);
    // What every state but Filled shares: its scene is empty, so it shows no picture; whether
    // the background in its row is the reader's drawing.
    static void leaveScene(Page &page, State state, bool readerBackground);
    // Its row holds its content and its scene is empty.
    static void becomeStored(Page &page, bool readerBackground);
    // Its row holds the reader's words (and items added to them); its background is yet to be drawn.
    static void becomeRead(Page &page);
    // Its row holds its items; its background could not be drawn and is drawn when it is next filled.
    static void becomeUndrawn(Page &page);
    // Nothing of it is kept: it was filled only to be looked at.
    static void becomeUnread(Page &page);
    // A reader came: no background is its drawing, and no word has an id from it.
    static void forgetReader(Page &page);
    // A search hit the page's word at `word` among the reader's items: the id its item gets.
    static qint64 wordFound(Page &page, int word);

    struct Drawn {
        QImage image;
        QString error;
    };
    static Drawn draw(XpdfParser *reader, qint64 key, const QSize &target);
    // The background of a PDF page at the size it is kept: the one drawn ahead, or drawn here.
    Drawn drawBackground(qint64 key);
    // The page JSON of a page that is not filled: its row's items, or the reader's words (with
    // ids, so that a search hit is found again once the page is built).
    // The document's reader when the page is one of its pages; none for a page added since (a
    // blank page, a picture), which has nothing to read or draw there.
    XpdfParser *readerOf(qint64 key) const
    {
        return m_reader && key >= 1 && key <= m_readerPages ? m_reader : nullptr;
    }
    // The reader's items of the page, the words a search found keeping the ids it gave them;
    // false where the reader answers nothing.
    bool readerItems(qint64 key, QJsonArray *items);
    // The page's stored or read items as page JSON with ids, and as items in *array when given.
    QByteArray unbuiltItems(qint64 key, QByteArray *background, QJsonArray *array = nullptr);
    // Empties a filled page without writing it and has it in `state` (Read or Undrawn as its
    // drawing went this time); its row (if any) stays as it was.
    void drop(qint64 key, State state);
    bool saveRow(qint64 key, const QByteArray &background, const QByteArray &pageJson);
    // pictures: the walk fills pages and wants the pictures; otherwise only their PNG.
    void drawAhead(const QList<qint64> &keys, bool pictures);
    bool drawnAhead(qint64 key) const { return m_ahead && m_aheadKeys.contains(key); }
    // The page's background from the workers; it is not drawn ahead again.
    BackgroundPage takeAhead(qint64 key);
    // fill() for a walk; dressed as the view shows pages (a page changed or painted for the
    // user), or plain (a page only read for its JSON or its words).
    GraphicsScene *fill(qint64 key, bool dressed);
    GraphicsScene *fillForWalk(qint64 key, bool dressed);

    QString m_viewId;
    QString m_fileName;
    QMap<qint64, Page> m_pages;
    QList<qint64> m_order;
    std::unique_ptr<PageStore> m_store;

    XpdfParser *m_reader = nullptr;
    QString m_pdfPath;
    QString m_owner;
    QString m_user;
    // A second reader of the open PDF that draws backgrounds on another thread while the first
    // reads the page's words; used by one thread at a time, never by two at once.
    std::unique_ptr<XpdfParser> m_backgroundReader;
    int m_renders = 0;
    int m_readerPages = 0;
    qint64 m_pendingKey = -1;
    std::future<Drawn> m_pending;
    std::function<void(GraphicsScene *)> m_walkHook;
    Dress m_dress;
    int m_itemsBuilt = 0;
    // The backgrounds of a walk's pages drawn ahead, PNG-encoded; the keys they are drawn for.
    std::unique_ptr<BackgroundWorkers> m_ahead;
    QSet<qint64> m_aheadKeys;
    bool m_aheadPictures = false;
};
