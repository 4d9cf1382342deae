#pragma once
// The page cache: every page that is not on screen lives in the "Pages" table of the per-user
// SQLite file as its background JSON and its page JSON. One store per document view; rows are
// named by this process's id and the view's identifier (or the document's file name).
#include <QByteArray>
#include <QPair>
#include <QString>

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

    // Deletes the rows of processes that are no longer running (left by a crash); how many.
    static int purgeDeadProcesses();
    // Run when the cache opens at start-up: drops the rows earlier processes left behind and
    // gives the file's free space back, once, before any document is open.
    static void tidyAtStartUp();

private:
    qint64 lastPage = 0;
    QString viewId;
    QString fileName;
};
