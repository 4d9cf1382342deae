#include "pdfreader/fontconversions.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Converted tables kept beyond this are dropped, oldest first; a dropped font is converted
// again when a reader meets it.
constexpr qint64 kBudgetBytes = 64 * 1024 * 1024;

struct Entry {
    std::shared_ptr<const TrueTypeTables> tables; // null while being converted
    qint64 bytes = 0;
};

struct Cache {
    std::mutex mutex;
    std::condition_variable converted;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> order; // finished entries, oldest first
    qint64 bytes = 0;
    int runs = 0;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

qint64 sizeOf(const TrueTypeTables &tables)
{
    qint64 bytes = 0;
    for (const auto &table : tables.tables)
        bytes += table.first.size() + table.second.size();
    return bytes;
}

void addNumber(QCryptographicHash &hash, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    hash.addData(bytes, 4);
}

} // namespace

namespace fontconversions {

QByteArray key(const QByteArray &program, FontOutlines::Style style, const QMap<uint, uint> &unicodeToGlyph,
               const QHash<uint, int> &advances)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addNumber(hash, quint32(program.size()));
    hash.addData(program);
    addNumber(hash, (style.bold ? 1u : 0u) | (style.italic ? 2u : 0u));
    addNumber(hash, quint32(unicodeToGlyph.size()));
    for (auto it = unicodeToGlyph.cbegin(); it != unicodeToGlyph.cend(); ++it) {
        addNumber(hash, it.key());
        addNumber(hash, it.value());
    }
    // In glyph order: a hash's own order differs between tables of equal contents.
    std::vector<std::pair<uint, int>> widths;
    widths.reserve(size_t(advances.size()));
    for (auto it = advances.cbegin(); it != advances.cend(); ++it)
        widths.emplace_back(it.key(), it.value());
    std::sort(widths.begin(), widths.end());
    addNumber(hash, quint32(widths.size()));
    for (const auto &width : widths) {
        addNumber(hash, width.first);
        addNumber(hash, quint32(width.second));
    }
    return hash.result();
}

std::shared_ptr<const TrueTypeTables> tables(const QByteArray &key, const std::function<TrueTypeTables()> &convert)
{
    Cache &c = cache();
    const std::string id = key.toStdString();
    std::unique_lock<std::mutex> lock(c.mutex);
    for (;;) {
        auto found = c.entries.find(id);
        if (found == c.entries.end())
            break;
        if (found->second.tables)
            return found->second.tables;
        c.converted.wait(lock);
    }
    c.entries.emplace(id, Entry());
    ++c.runs;
    lock.unlock();
    std::shared_ptr<const TrueTypeTables> made;
    try {
        made = std::make_shared<const TrueTypeTables>(convert());
    } catch (...) {
        // Whoever waits converts it for itself.
        lock.lock();
        c.entries.erase(id);
        c.converted.notify_all();
        throw;
    }
    lock.lock();
    Entry &entry = c.entries[id];
    entry.tables = made;
    entry.bytes = sizeOf(*made);
    c.bytes += entry.bytes;
    c.order.push_back(id);
    while (c.bytes > kBudgetBytes && c.order.size() > 1) {
        auto oldest = c.entries.find(c.order.front());
        c.order.pop_front();
        if (oldest != c.entries.end()) {
            c.bytes -= oldest->second.bytes;
            c.entries.erase(oldest);
        }
    }
    c.converted.notify_all();
    return made;
}

int conversionsRun()
{
    Cache &c = cache();
    const std::lock_guard<std::mutex> lock(c.mutex);
    return c.runs;
}

} // namespace fontconversions
