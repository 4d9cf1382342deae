#include "document/pagestore.h"

#include "core/atomicfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char kCreate[] = "CREATE TABLE IF NOT EXISTS Pages (pid integer, address TEXT, page integer, images BLOB, "
                       "items BLOB);";
const char kIndex[] = "CREATE INDEX IF NOT EXISTS PagesByView ON Pages (pid, address, page);";
const char kFind[] = "SELECT count(*) FROM Pages WHERE pid = ? AND (address = ? OR address = ?) AND page = ?;";
const char kUpdate[] = "UPDATE Pages SET images = ?, items = ? WHERE pid = ? AND (address = ? OR address = ?) "
                       "AND page = ?;";
const char kUpdateItems[] = "UPDATE Pages SET items = ? WHERE pid = ? AND (address = ? OR address = ?) AND page = ?;";
const char kInsert[] = "INSERT INTO Pages (pid, address, page, images, items) VALUES (?, ?, ?, ?, ?);";
const char kLoad[] = "SELECT images, items FROM Pages WHERE pid = ? AND (address = ? OR address = ?) AND page = ?;";
// The column keeps its name: it holds the owner's id (older versions wrote their process id).
// Rows go a few at a time, each batch a transaction of its own: the journal is kept in memory,
// and one statement dropping a long document's rows held a copy of them all there (over 200 MB
// for a 1158-page manual).
const char kDelete[] = "DELETE FROM Pages WHERE rowid IN (SELECT rowid FROM Pages WHERE pid = ? AND (address = ? OR "
                       "address = ?) LIMIT 16);";
const char kOwners[] = "SELECT DISTINCT pid FROM Pages;";
const char kDeleteOwner[] = "DELETE FROM Pages WHERE rowid IN (SELECT rowid FROM Pages WHERE pid = ? LIMIT 16);";

constexpr qint64 kFirstOwnerId = qint64(1) << 32; // above every process id
constexpr qint64 kOwnerIds = (qint64(1) << 62) - kFirstOwnerId;

// Rows of older versions carry their process id, which only tells a process of this namespace.
bool running(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString lockPath(const QString &dir, qint64 id)
{
    return dir + QLatin1Char('/') + QString::number(id) + QStringLiteral(".lock");
}

// Takes the lock of a file nobody holds and removes the file; false while someone holds it,
// or when it cannot be told (the rows are then kept).
bool removeIfFree(const QString &path, bool *missing = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (missing)
        *missing = fd < 0 && errno == ENOENT;
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Removed while still locked, so nobody takes a file that is going.
    if (free)
        ::unlink(name.constData());
    ::close(fd);
    return free;
}

std::map<QString, std::unique_ptr<PageCacheOwner>> &owners()
{
    static std::map<QString, std::unique_ptr<PageCacheOwner>> byDir;
    return byDir;
}

bool exec(QSqlQuery &query, const char *statement)
{
    if (query.exec())
        return true;
    qDebug() << "Error SQL:" << statement << query.lastError().text();
    return false;
}

// Runs a batched delete until nothing is left to delete; the rows deleted, or -1 when a batch
// failed before any row went.
int deleteAll(QSqlDatabase &db, const char *statement, const QVariantList &values)
{
    int removed = 0;
    for (;;) {
        QSqlQuery query(db);
        query.prepare(QLatin1String(statement));
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!exec(query, statement))
            return removed > 0 ? removed : -1;
        const int batch = query.numRowsAffected();
        if (batch <= 0)
            return removed;
        removed += batch;
    }
}

void bindView(QSqlQuery &query, const QString &viewId, const QString &fileName)
{
    query.addBindValue(PageCacheOwner::current());
    query.addBindValue(viewId);
    query.addBindValue(fileName);
}

bool purged = false;

// Rows are dropped in bulk (a closed document, a crashed process): free pages go back to the
// file system then, not with every stored page.
bool incrementalVacuum(QSqlDatabase &db)
{
    QSqlQuery mode(db);
    return mode.exec(QStringLiteral("PRAGMA auto_vacuum;")) && mode.next() && mode.value(0).toInt() == 2;
}

void giveSpaceBack(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (incrementalVacuum(db)) {
        // A few hundred pages per transaction, for the journal's sake (see kDelete); within
        // one, a page is freed per step, and every step is taken.
        for (int round = 0; round < 1000000; ++round) {
            QSqlQuery count(db);
            if (!count.exec(QStringLiteral("PRAGMA freelist_count;")) || !count.next() || count.value(0).toLongLong() <= 0)
                break;
            count.finish();
            if (!query.exec(QStringLiteral("PRAGMA incremental_vacuum(256);")))
                break;
            while (query.next()) {
            }
            query.finish();
        }
        return;
    }
    if (!query.exec(QStringLiteral("VACUUM;")))
        qDebug() << query.lastError().text();
}

int purgeOnce()
{
    if (purged)
        return 0;
    purged = true;
    return PageStore::purgeDeadOwners();
}

} // namespace

PageCacheOwner::PageCacheOwner(const QString &dir)
{
    ownerId = kFirstOwnerId + qint64(QRandomGenerator::system()->generate64() % quint64(kOwnerIds));
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Locked before it has its name: a lock file is never seen unheld while its owner lives.
    path = lockPath(dir, ownerId);
    QString error;
    const ExclusiveCreate made = createLockedFile(path, &fd, &error);
    if (made == ExclusiveCreate::Created)
        return;
    if (made == ExclusiveCreate::Taken)
        error = QString::fromLocal8Bit(std::strerror(EEXIST));
    path.clear();
    qWarning().noquote() << "Page cache: no lock in" << dir << "-" << error
                         << "- another instance may take this one's pages for left behind";
}

PageCacheOwner::~PageCacheOwner()
{
    if (fd < 0)
        return;
    ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
}

QString PageCacheOwner::lockDir()
{
    const QString name = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
    if (name.isEmpty() || name == QLatin1String(":memory:") || name.startsWith(QLatin1String("file:")))
        return QString();
    return QFileInfo(name).absolutePath() + QStringLiteral("/page-cache-owners");
}

qint64 PageCacheOwner::current()
{
    // One owner per cache folder, held until the process ends.
    std::unique_ptr<PageCacheOwner> &owner = owners()[lockDir()];
    if (!owner)
        owner = std::make_unique<PageCacheOwner>(lockDir());
    return owner->id();
}

bool PageCacheOwner::isOwnerId(qint64 value)
{
    return value >= kFirstOwnerId;
}

bool PageCacheOwner::alive(const QString &dir, qint64 id)
{
    // A cache without a file is this process's alone.
    if (dir.isEmpty())
        return id == current();
    bool missing = false;
    if (removeIfFree(lockPath(dir, id), &missing))
        return false;
    return !missing;
}

void PageCacheOwner::removeStaleLocks(const QString &dir)
{
    if (dir.isEmpty())
        return;
    const QStringList locks = QDir(dir).entryList({QStringLiteral("*.lock")}, QDir::Files);
    for (const QString &name : locks)
        removeIfFree(dir + QLatin1Char('/') + name);
}

PageStore::PageStore()
{
    createTable();
    purgeOnce();
}

void PageStore::tidyAtStartUp()
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.isOpen())
        return;
    // Set before the table exists, this takes effect at once; an older file takes it with
    // the one full compaction below.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL;"));
    const int removed = purgeDeadOwners();
    purged = true;
    // Owners that ended before they stored anything left only their lock files.
    PageCacheOwner::removeStaleLocks(PageCacheOwner::lockDir());
    PageStore().createTable();
    if (!incrementalVacuum(db)) {
        QSqlQuery vacuum(db);
        if (!vacuum.exec(QStringLiteral("VACUUM;")))
            qDebug() << vacuum.lastError().text();
    } else if (removed > 0) {
        giveSpaceBack(db);
    }
}

PageStore::~PageStore()
{
    deletePages();
}

bool PageStore::createTable()
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    // A throw-away cache: no journal file and no waiting for the disk.
    query.exec(QStringLiteral("PRAGMA journal_mode = MEMORY;"));
    query.exec(QStringLiteral("PRAGMA synchronous = OFF;"));
    if (!query.exec(QLatin1String(kCreate))) {
        qDebug() << query.lastError().text();
        return false;
    }
    qDebug() << "CREATE TABLE Pages";
    if (!query.exec(QLatin1String(kIndex))) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}

int PageStore::purgeDeadOwners()
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.isOpen())
        return 0;
    QSqlQuery query(db);
    if (!query.exec(QLatin1String(kOwners)))
        return 0;
    const qint64 own = PageCacheOwner::current();
    const QString dir = PageCacheOwner::lockDir();
    QList<qint64> dead;
    while (query.next()) {
        const qint64 owner = query.value(0).toLongLong();
        if (owner == own)
            continue;
        if (PageCacheOwner::isOwnerId(owner) ? !PageCacheOwner::alive(dir, owner) : !running(owner))
            dead << owner;
    }
    query.finish();
    int removed = 0;
    for (qint64 owner : qAsConst(dead))
        removed += qMax(0, deleteAll(db, kDeleteOwner, {owner}));
    return removed;
}

bool PageStore::save(qint64 page, const QString &fileName, const QString &viewId, const QByteArray &images,
                     const QByteArray &items)
{
    lastPage = page;
    this->viewId = viewId;
    this->fileName = fileName;
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery query(db);
    query.prepare(QLatin1String(kFind));
    bindView(query, viewId, fileName);
    query.addBindValue(page);
    if (!exec(query, kFind))
        return false;
    const bool exists = query.next() && query.value(0).toLongLong() > 0;
    query.finish();
    QSqlQuery write(db);
    if (exists) {
        write.prepare(QLatin1String(kUpdate));
        write.addBindValue(images);
        write.addBindValue(items);
        bindView(write, viewId, fileName);
        write.addBindValue(page);
        return exec(write, kUpdate) && write.numRowsAffected() > 0;
    }
    write.prepare(QLatin1String(kInsert));
    write.addBindValue(PageCacheOwner::current());
    write.addBindValue(viewId.isEmpty() ? fileName : viewId);
    write.addBindValue(page);
    write.addBindValue(images);
    write.addBindValue(items);
    return exec(write, kInsert);
}

bool PageStore::saveItems(qint64 page, const QString &fileName, const QString &viewId, const QByteArray &items)
{
    lastPage = page;
    this->viewId = viewId;
    this->fileName = fileName;
    QSqlQuery write(QSqlDatabase::database());
    write.prepare(QLatin1String(kUpdateItems));
    write.addBindValue(items);
    bindView(write, viewId, fileName);
    write.addBindValue(page);
    return exec(write, kUpdateItems) && write.numRowsAffected() > 0;
}

QPair<QByteArray, QByteArray> PageStore::load(qint64 page, const QString &fileName, const QString &viewId)
{
    QPair<QByteArray, QByteArray> result;
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QLatin1String(kLoad));
    bindView(query, viewId, fileName);
    query.addBindValue(page);
    if (!exec(query, kLoad))
        return result;
    while (query.next()) {
        result.first = query.value(0).toByteArray();
        result.second = query.value(1).toByteArray();
    }
    return result;
}

void PageStore::deletePages()
{
    if (viewId.isEmpty() && fileName.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database();
    if (deleteAll(db, kDelete, {PageCacheOwner::current(), viewId, fileName}) >= 0)
        qDebug() << "OK" << kDelete;
    giveSpaceBack(db);
    viewId.clear();
    fileName.clear();
}
