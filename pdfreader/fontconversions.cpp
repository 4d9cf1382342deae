#include "pdfreader/fontconversions.h"

#include "core/atomicfile.h"
#include "scene/exportedfonts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

using Published = fontconversions::Published;

// Answers that hold for the program wherever it is met, and the conversions under way.
struct Entry {
    bool done = false;
    Published published;
};

// What one document has taken, and the answers that hold for it alone (its room, its time).
struct DocumentState {
    qint64 used = 0;
    std::set<QByteArray> counted; // keys whose files count towards used
    std::map<QByteArray, Published> answers;
};

struct Store {
    std::mutex mutex;
    std::condition_variable finished;
    std::map<QByteArray, Entry> entries;
    std::map<QString, DocumentState> documents;
    int runs = 0;
};

Store &store()
{
    static Store instance;
    return instance;
}

void addNumber(QCryptographicHash &hash, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    hash.addData(bytes, 4);
}

// File names, and so families, keep to characters that neither a path nor Qt's family lists
// (commas, foundries in brackets) read specially.
QString safeFontName(const QString &pdfName)
{
    QString out;
    for (QChar c : pdfName.left(63))
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('+') || c == QLatin1Char('-')
                       || c == QLatin1Char('_')
                   ? c
                   : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("Font") : out;
}

Published withResult(Published::Result result, const QString &error = QString())
{
    Published p;
    p.result = result;
    p.error = error;
    return p;
}

// The file already made for the key, by this instance, another or an earlier session, under
// whichever font's name first met the program.
bool found(const QString &directory, const QString &tag, Published *published)
{
    const QStringList names = QDir(directory).entryList({QStringLiteral("*_") + tag + QStringLiteral(".ttf")},
                                                        QDir::Files);
    if (names.isEmpty())
        return false;
    const QString path = directory + QLatin1Char('/') + names.first();
    const QStringList families = exportedfonts::familiesOfFile(path);
    if (families.isEmpty())
        return false;
    published->result = Published::Done;
    published->path = path;
    published->family = families.first();
    return true;
}

// Counts the file towards the document once; false when it does not fit in the room left.
bool fits(DocumentState &document, const QByteArray &key, qint64 bytes)
{
    if (document.counted.count(key))
        return true;
    if (document.used + bytes > fontconversions::kDocumentBytes)
        return false;
    document.used += bytes;
    document.counted.insert(key);
    return true;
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

Published publish(const Request &request)
{
    Store &s = store();
    const QByteArray id = request.key;
    // The family and the file are named for the font that first met the program, and tagged
    // with the conversion's own name, by which a later one finds them.
    const QString tag = QString::fromLatin1(id.toHex().left(12));
    const QString family = safeFontName(request.name) + QLatin1Char('_') + tag;
    const QString path = request.directory + QLatin1Char('/') + family + QStringLiteral(".ttf");
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        DocumentState &document = s.documents[request.document];
        const auto answered = document.answers.find(id);
        if (answered != document.answers.end())
            return answered->second;
        const auto entry = s.entries.find(id);
        if (entry == s.entries.end())
            break;
        if (!entry->second.done) {
            s.finished.wait(lock);
            continue;
        }
        Published published = entry->second.published;
        // A file removed since (the directory cleared by hand) is made again.
        if (published.result == Published::Done && !QFileInfo::exists(published.path)) {
            s.entries.erase(entry);
            break;
        }
        // Made for another document, or before: it takes this one's room too.
        if (published.result == Published::Done && !fits(document, id, QFileInfo(published.path).size()))
            published = withResult(Published::OverBudget);
        document.answers.emplace(id, published);
        return published;
    }
    if (!request.mayStart) {
        const Published late = withResult(Published::TooCostly);
        s.documents[request.document].answers.emplace(id, late);
        return late;
    }
    s.entries.emplace(id, Entry());
    const qint64 room = fontconversions::kDocumentBytes - s.documents[request.document].used;
    lock.unlock();

    // Whatever happens below, whoever waits for this key is woken with an answer.
    Published published;
    bool forDocumentOnly = false; // an answer that depends on this document's room or this moment
    qint64 reserved = -1;
    try {
        if (!found(request.directory, tag, &published)) {
            TrueTypeTables tables;
            if (request.convert) {
                {
                    const std::lock_guard<std::mutex> counting(s.mutex);
                    ++s.runs;
                }
                tables = request.convert(std::max<qint64>(room, 0), QDeadlineTimer(kConversionMs));
            }
            switch (tables.refused) {
            case TrueTypeTables::Refusal::BeyondLimits: published = withResult(Published::BeyondLimits); break;
            case TrueTypeTables::Refusal::TooCostly: published = withResult(Published::TooCostly); break;
            case TrueTypeTables::Refusal::OverBudget:
                published = withResult(Published::OverBudget);
                forDocumentOnly = true;
                break;
            case TrueTypeTables::Refusal::None: published = withResult(Published::Failed); break;
            }
            if (!tables.isEmpty()) {
                const QByteArray bytes = tables.named(family);
                {
                    // Room is taken before the file is written: readers of one document
                    // converting at once cannot overrun it together.
                    const std::lock_guard<std::mutex> taking(s.mutex);
                    if (fits(s.documents[request.document], id, bytes.size()))
                        reserved = bytes.size();
                }
                QString error;
                if (reserved < 0) {
                    published = withResult(Published::OverBudget);
                    forDocumentOnly = true;
                } else {
                    switch (createFileExclusively(path, bytes, &error)) {
                    case ExclusiveCreate::Created:
                        published.result = Published::Done;
                        published.path = path;
                        published.family = family;
                        break;
                    case ExclusiveCreate::Taken:
                        // Another instance wrote the same conversion meanwhile.
                        if (!found(request.directory, tag, &published))
                            published = withResult(Published::Failed);
                        break;
                    case ExclusiveCreate::Failed:
                        published = withResult(Published::NotWritten, error);
                        forDocumentOnly = true;
                        break;
                    }
                }
            }
        }
    } catch (...) {
        const std::lock_guard<std::mutex> failing(s.mutex);
        s.entries.erase(id);
        s.finished.notify_all();
        throw;
    }

    lock.lock();
    DocumentState &document = s.documents[request.document];
    if (published.result != Published::Done && reserved >= 0) {
        document.used -= reserved;
        document.counted.erase(id);
    }
    if (published.result == Published::Done && reserved < 0 && !fits(document, id, QFileInfo(published.path).size())) {
        // Found on disk: it takes room like a file made now.
        document.answers.emplace(id, withResult(Published::OverBudget));
        s.entries[id] = Entry{true, published};
        s.finished.notify_all();
        return withResult(Published::OverBudget);
    }
    if (forDocumentOnly) {
        // Another document, or a later moment, may have the room or the disk.
        document.answers.emplace(id, published);
        s.entries.erase(id);
    } else {
        s.entries[id] = Entry{true, published};
    }
    s.finished.notify_all();
    return published;
}

void forgetDocument(const QString &document)
{
    Store &s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.documents.erase(document);
}

int conversionsRun()
{
    Store &s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.runs;
}

} // namespace fontconversions
