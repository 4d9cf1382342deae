#pragma once
// The page cache: every page that is not on screen lives in the "Pages" table of the per-user
// SQLite file as its background JSON and its page JSON. One store per document view; rows are
// named by this instance's owner id and the view's identifier (or the document's file name).
#include <QByteArray>
#include <QPair>
#include <QString>

// An owner of page-cache rows: a random id, alive for as long as it holds the lock file named by
// that id beside the cache. Process ids cannot tell instances apart (two sandboxes may each run
// one as process 2); a lock the kernel drops when its holder ends can.
class PageCacheOwner {
public:
    // A new id, locked in `dir` (the cache's folder) until destroyed.
    explicit PageCacheOwner(const QString &dir);
    ~PageCacheOwner();
    PageCacheOwner(const PageCacheOwner &) = delete;
    PageCacheOwner &operator=(const PageCacheOwner &) = delete;

    qint64 id() const { return ownerId; }
    bool isLocked() const { return fd >= 0; }

    // The owner of this process's rows in the default connection's cache.
    static qint64 current();
    // Owner ids lie above every process id; smaller values are process ids of older versions.
    static bool isOwnerId(qint64 value);
    // Whether the owner `id` still holds its lock in `dir`. A lock nobody holds (its owner
    // ended, or crashed) is removed on the way.
    static bool alive(const QString &dir, qint64 id);
    // Removes the lock files in `dir` that nobody holds.
    static void removeStaleLocks(const QString &dir);
    // The folder of the default connection's lock files; empty for a cache without a file.
    static QString lockDir();

private:
    qint64 ownerId = 0;
    int fd = -1;
    QString path;
};

class PageStore {
public:
    PageStore();
    ~PageStore();
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    // Creates the table and its index on the default connection; true on success.
    bool createTable();
    bool save(qint64 page, const QString &fileName, const QString &viewId, const QByteArray &images,
              const QByteArray &items);
    bool savePage(qint64 key, const QString &fileName, const QString &idString, const QByteArray &background,
                  const QByteArray &pageJson)
    {
        return save(key, fileName, idString, background, pageJson);
    }
    // Stores only the page JSON of a page whose background row is already current.
    bool saveItems(qint64 page, const QString &fileName, const QString &viewId, const QByteArray &items);
    // (images, items); both empty when the page has no row.
    QPair<QByteArray, QByteArray> load(qint64 page, const QString &fileName, const QString &viewId);
    // Deletes this view's rows and gives their space back to the file system.
    void deletePages();

    // Deletes the rows of owners that are gone (left by a crash); how many.
    static int purgeDeadOwners();
    // Run when the cache opens at start-up: drops the rows earlier processes left behind and
    // gives the file's free space back, once, before any document is open.
    static void tidyAtStartUp();

private:
    qint64 lastPage = 0;
    QString viewId;
    QString fileName;
};
