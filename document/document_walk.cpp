// Walks over all pages: changing each page in turn, headers and footers, search, and the own
// document writer, which takes each page's data from where it is.
#include "document/document.h"

#include "core/atomicfile.h"
#include "core/freedmemory.h"
#include "document/kolontitulytext.h"
#include "scene/graphicsscene.h"

#include <QJsonArray>
#include <QJsonDocument>

bool Document::change(const PageSet::Progress &progress,
                      const std::function<void(int, GraphicsScene *)> &work, const PageSet::Unbuilt &unbuilt)
{
    return m_pages->walk(
        PageSet::Purpose::Change, progress,
        [&work](int index, qint64, GraphicsScene *scene) { work(index, scene); }, nullptr, unbuilt);
}

// --- headers and footers

void Document::stamp(const PageSet::Progress &progress)
{
    // A page never shown gets its headers and footers in its row: none of its items is built
    // and its background is not drawn for them.
    change(
        progress, [this](int index, GraphicsScene *scene) { stampPage(index, scene); },
        [this](int index, qint64 key) { return stampRow(index, key); });
}

QVector<Document::Kolontitul> Document::kolontitulyOf(int index) const
{
    QVector<Kolontitul> stamps;
    if (m_profile.firstPage == 0
        || !pageMatchesFilter(index + 1, m_profile.rangeStates, m_profile.limitedRangePage))
        return stamps;
    const QPair<const KolontitulyEntry *, int> entries[] = {{&m_profile.HL, 1}, {&m_profile.HC, 3},
                                                            {&m_profile.HR, 2}, {&m_profile.FL, 4},
                                                            {&m_profile.FC, 6}, {&m_profile.FR, 5}};
    for (const auto &entry : entries) {
        QString text = substitutePageNumbers(entry.first->text, m_profile.firstPage, index + 1, m_pages->count());
        text = substituteDates(text);
        if (!text.isEmpty())
            stamps.append({text, entry.first, entry.second});
    }
    return stamps;
}

void Document::stampPage(int index, GraphicsScene *scene)
{
    if (!scene)
        return;
    for (const Kolontitul &stamp : kolontitulyOf(index)) {
        scene->addKolontitul(stamp.text, stamp.entry->font, stamp.entry->color, stamp.entry->point, stamp.position);
        markModified();
    }
}

bool Document::stampRow(int index, qint64 key)
{
    const GraphicsScene *scene = m_pages->scene(key);
    if (!scene)
        return false;
    const QVector<Kolontitul> stamps = kolontitulyOf(index);
    if (stamps.isEmpty())
        return true;
    QJsonArray items;
    for (const Kolontitul &stamp : stamps)
        items.append(GraphicsScene::kolontitulJson(stamp.text, stamp.entry->font, stamp.entry->color,
                                                   stamp.entry->point, stamp.position, scene->sceneRect().size()));
    if (!m_pages->addToRow(key, items))
        return false; // the page is filled and stamped instead
    markModified();
    return true;
}

int Document::removeFromAllPages(const PageSet::Progress &progress,
                                 int (GraphicsScene::*remove)())
{
    int removed = 0;
    change(progress, [&removed, remove](int, GraphicsScene *scene) { removed += (scene->*remove)(); });
    if (removed > 0)
        markModified();
    return removed;
}

// --- search

SearchResults Document::search(const QString &text, bool caseSensitive, bool wholeText,
                               const PageSet::Progress &progress)
{
    // Pages never shown are searched in the reader's words: nothing is drawn or built for them.
    SearchResults results;
    const QList<qint64> keys = m_pages->order();
    freedmemory::WalkPacer pacer;
    for (int i = 0; i < keys.size(); ++i) {
        pacer.pageDone();
        if (progress && !progress(i))
            break;
        const QVector<QPair<qint64, QString>> found = m_pages->search(keys.at(i), text, caseSensitive, wholeText);
        if (!found.isEmpty())
            results.insert(keys.at(i), found);
    }
    return results;
}

// --- own document file

namespace {

// One page JSON as an element of the "doc" array, escaped as the JSON writer escapes strings.
QByteArray jsonString(const QByteArray &pageJson)
{
    const QByteArray array = QJsonDocument(QJsonArray{QString::fromUtf8(pageJson)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

Document::Saving Document::saveJson(const QString &path, const PageSet::Progress &progress)
{
    // The file is written page by page, in the layout of the indented JSON writer, so the
    // document is never held in memory whole; each page is taken from where it is, and a page
    // nobody showed is written from the reader without being built. The old file stays as it
    // was until every byte of the new one is on disk.
    Saving saving;
    FileReplacement file(path);
    m_writeError.clear();
    if (!file.open()) {
        m_writeError = file.errorString();
        return saving;
    }
    bool written = true;
    auto write = [&file, &written](const QByteArray &bytes) {
        written = written && writeFully(file.device(), bytes);
    };
    const auto stopped = [&progress](int index) { return progress && !progress(index); };

    if (m_pages->count() == 0) {
        write("{\n}\n");
    } else {
        const QList<qint64> keys = m_pages->order();
        m_pages->drawAhead(keys);
        freedmemory::WalkPacer pacer;
        write("{\n    \"doc\": [\n");
        for (int i = 0; i < keys.size() && written; ++i) {
            pacer.pageDone();
            if (stopped(i)) {
                saving.cancelled = true;
                break;
            }
            const QByteArray pageJson =
                m_pages->pageJson(keys.at(i), i + 1 < keys.size() ? keys.at(i + 1) : -1, &saving.reason);
            if (!saving.reason.isEmpty()) {
                saving.undrawnPage = i;
                break;
            }
            write((i ? ",\n        " : "        ") + jsonString(pageJson));
            // A stop while the last page was made counts too.
            if (stopped(i)) {
                saving.cancelled = true;
                break;
            }
        }
        m_pages->stopDrawingAhead();
        write("\n    ]\n}\n");
        // Without a commit the new content goes with the replacement.
        if (saving.cancelled || saving.undrawnPage >= 0)
            return saving;
    }
    if (!written) {
        m_writeError = file.device().errorString();
        return saving;
    }
    if (!file.commit()) {
        m_writeError = file.errorString();
        return saving;
    }
    saving.ok = true;
    return saving;
}
