// The document's state, its pages and opening a PDF.
#include "document/document.h"

#include "pageitemformat.h"
#include "scene/graphicsscene.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The counter is atomic, so documents made on different threads still get different ids; the first
// is "1".
QString nextId()
{
    static QAtomicInteger<qint64> counter(0);
    return QString::number(++counter);
}

// The view's words: they are translated in its context.
QString viewText(const char *text)
{
    return QCoreApplication::translate("Scene", text);
}

} // namespace

// m_id is declared before m_pages and so is ready when the page set receives it; the order of
// these members matters.
Document::Document(QObject *parent) : QObject(parent), m_id(nextId()), m_pages(std::make_unique<PageSet>(m_id))
{
    // The tools follow the page a walk works on, as they follow the page on screen.
    m_pages->setWalkHook([this](GraphicsScene *scene) { emit pageFilled(scene); });
}

Document::~Document()
{
    // Members are destroyed in reverse order of declaration, which would take the repaired copy
    // and the undo positions before the pages. Dropping the pages first keeps both alive while the
    // pages and their reader go.
    m_pages.reset();
}

void Document::setFileName(const QString &name)
{
    m_fileName = name;
    m_pages->setFileName(name);
}

// Unlike setModified(), this emits even when the flag was already set, so listeners hear of each
// further change.
void Document::markModified()
{
    m_modified = true;
    emit modifiedChanged(true);
}

void Document::setModified(bool value)
{
    if (m_modified == value)
        return;
    m_modified = value;
    emit modifiedChanged(value);
}

// The flag is only ever raised here: undoing a page back to index 0 does not clear it, which is
// left to setModified() and the loads.
void Document::pageUndoIndex(const GraphicsScene *page, int index)
{
    m_undoIndexes.insert(page, index);
    if (std::any_of(m_undoIndexes.cbegin(), m_undoIndexes.cend(), [](int i) { return i > 0; }))
        m_modified = true;
    // Said every time: an edit of a saved document is told even when the flag was set before.
    emit modifiedChanged(m_modified);
}

QString Document::info() const
{
    return m_pages->reader() ? m_pages->reader()->getInfo() : m_info;
}

void Document::keepRepairedCopy(std::unique_ptr<QTemporaryDir> copy)
{
    // Assigning destroys any earlier QTemporaryDir, which by default deletes its folder, so a
    // reader of the earlier copy must be finished with it by now.
    m_repairedCopy = std::move(copy);
}

void Document::setPasswords(const QString &owner, const QString &user)
{
    m_owner = owner;
    m_user = user;
    // Set even when both passwords are empty, whereas load() derives it from whether one was
    // given.
    m_protected = true;
}

void Document::clearPasswords()
{
    m_protected = false;
    m_owner.clear();
    m_user.clear();
}

GraphicsScene *Document::newPageScene(const QSizeF &size)
{
    auto *scene = new GraphicsScene(this, size.width(), size.height());
    // The signal carries only the index, so the lambda adds the scene it came from, the key of
    // m_undoIndexes.
    connect(scene, &GraphicsScene::indexUndoStack, this, [this, scene](int index) { pageUndoIndex(scene, index); });
    // The scene is not in the page set yet: callers append it after this returns, so a slot cannot
    // find it through pages().
    emit pageSceneMade(scene);
    return scene;
}

// The undo positions are keyed by scene address, and a new scene may land on a freed one, so they
// must go with the pages. Passwords and the modified flag are left to the loads, which set them
// after calling this.
void Document::reset()
{
    m_pages->clear();
    m_undoIndexes.clear();
    m_partial = Partial::No;
}

// A reader is returned even when opening failed, so callers must check opening->opened() before
// using it.
std::unique_ptr<XpdfParser> Document::openReader(const QString &path, const QString &owner, const QString &user,
                                                 Opening *opening)
{
    auto reader = std::make_unique<XpdfParser>(path, owner, user);
    opening->result = reader->isOk() ? ReaderOpening::Opened : reader->opening();
    switch (opening->result) {
    case ReaderOpening::Opened:
        opening->reason.clear();
        break;
    case ReaderOpening::Unreadable: opening->reason = viewText("The file cannot be read."); break;
    case ReaderOpening::NotADocument:
    case ReaderOpening::Damaged: opening->reason = viewText("It is not a PDF document or it is damaged."); break;
    case ReaderOpening::NeedsPassword: opening->reason = viewText("The password is not correct."); break;
    default: opening->reason = viewText("The PDF reader reported error %1.").arg(reader->getErrorCode()); break;
    }
    // A file can open and still have no pages; that counts as a failure, so an opened result
    // promises at least one page.
    if (opening->opened() && reader->getNumPages() <= 0) {
        opening->result = ReaderOpening::Failed;
        opening->reason = viewText("No page of the document can be read.");
    }
    return reader;
}

bool Document::load(std::unique_ptr<XpdfParser> reader, const QString &path, const QString &owner,
                    const QString &user, const PageSet::Progress &progress,
                    const std::function<void(qint64, int)> &added)
{
    reset();
    m_owner = owner;
    m_user = user;
    m_protected = !owner.isEmpty() || !user.isEmpty();
    m_pages->setReader(reader.get(), path, owner, user);
    // The page set already has the pointer, and release() gives up ownership here, so the reader
    // is not freed twice. A null reader returns false with the document already emptied.
    XpdfParser *parser = reader.release();
    if (!parser)
        return false;
    const int count = parser->getNumPages();
    for (int i = 1; i <= count; ++i) {
        // Asked before the page is made: stopped at page 4 of 10, the document keeps 3 pages and
        // is Partial::Cancelled; stopped at page 1 it has none and load() returns false.
        if (progress && !progress(i))
            break;
        const qint64 key = m_pages->freeKey(i);
        m_pages->append(key, newPageScene(parser->sizePage(i)));
        if (added)
            added(key, i);
    }
    if (m_pages->count() == 0)
        return false;
    m_partial = m_pages->count() < count ? Partial::Cancelled : Partial::No;
    // Set directly, without modifiedChanged(); the caller learns of the load from the return
    // value.
    m_modified = false;
    return true;
}

Document::Opening Document::openPdf(const QString &path, const QString &owner, const QString &user,
                                    const PageSet::Progress &progress)
{
    Opening opening;
    std::unique_ptr<XpdfParser> reader = openReader(path, owner, user, &opening);
    // Nothing has been replaced up to here, so a file that does not open leaves the current
    // document as it was.
    if (!opening.opened())
        return opening;
    if (!load(std::move(reader), path, owner, user, progress, {})) {
        opening.result = ReaderOpening::Failed;
        opening.reason = viewText("No page of the document can be read.");
    }
    return opening;
}

QStringList Document::takeFontNotices()
{
    return m_pages->reader() ? m_pages->reader()->takeFontNotices() : QStringList();
}

Document::OwnFile Document::readOwnFile(const QString &path)
{
    return ownformat::read(path, true);
}

void Document::buildOwnPage(qint64 key, GraphicsScene *scene, const QJsonObject &page,
                            ownformat::Losses *losses)
{
    // Without losses the page is built unchecked and nothing is counted.
    if (losses)
        ownformat::checkPage(page, losses);
    scene->fromItems(page.value(pagekey::Scene).toArray(), losses);
    m_pages->dress(scene);
    // The remainder keeps its sign: 450 becomes 90, -450 becomes -90 and 360 becomes 0, which
    // needs no call. The page must already be in the set under this key, so loadOwnFile() appends
    // it first.
    const int rotation = pagejson::integer(page, pagekey::SceneRotate, 0) % 360; // the same turn, any number
    if (rotation != 0)
        m_pages->setRotation(key, rotation);
}

void Document::loadOwnFile(const OwnFile &file, const std::function<void(qint64)> &added,
                           ownformat::LeftOut *leftOut)
{
    reset();
    clearPasswords();
    ownformat::LeftOut tally;
    for (int k = 0; k < file.pages.size(); ++k) {
        const ownformat::Page &page = file.pages.at(k);
        QJsonObject object;
        if (!ownformat::pageObject(page.json, &object)) {
            // Positions are noted from 1 while keys start from k, so a skipped page leaves a gap:
            // with the second of three unreadable, 2 is noted and the pages get keys 0 and 2.
            tally.damaged.append(k + 1);
            continue;
        }
        GraphicsScene *scene = newPageScene(page.size);
        const qint64 key = m_pages->freeKey(k);
        m_pages->append(key, scene);
        if (added)
            added(key);
        ownformat::Losses losses;
        buildOwnPage(key, scene, object, &losses);
        tally.add(k + 1, losses);
        m_pages->built(key);
        // The finished content moves into the page's row before the next page is built, so the
        // scenes do not fill up with the whole file.
        m_pages->store(key);
    }
    // A save would not write back what was left out over the file.
    m_partial = tally.any() ? Partial::LeftOut : Partial::No;
    // Set after the loop, so it overrides whatever building the pages did to the flag. A document
    // with parts left out starts out modified.
    m_modified = isPartial();
    if (leftOut)
        *leftOut = tally;
}

bool Document::openOwnFile(const QString &path)
{
    const OwnFile file = readOwnFile(path);
    // none_of is true for an empty list, so a file without pages is refused along with one whose
    // pages are all damaged, before the current document is touched. One undamaged page is enough
    // to go on.
    if (std::none_of(file.pages.cbegin(), file.pages.cend(), [](const ownformat::Page &p) { return !p.damaged; }))
        return false;
    loadOwnFile(file, {});
    return true;
}
