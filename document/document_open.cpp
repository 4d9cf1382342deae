// Opening a file: a PDF through the reader (its passwords asked, a damaged one repaired into a
// copy), any other file through the loader plug-in of its kind. The document is replaced only
// once the file has given a page.
#include "document/document.h"

#include "document/loaderpagewalk.h"
#include "ownformat.h"
#include "scene/picturedata.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// The view's words: they are translated in its context.
QString viewText(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("Scene", text, disambiguation, n);
}

// What is wrong with a file the reader refused: what its first bytes show it to be, else the
// reader's reason.
QString fileFailure(const QString &path, const QString &readerReason)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(8);
        if (head.isEmpty() && file.atEnd())
            return viewText("The file is empty.");
        static const struct {
            const char *magic;
            int size;
            const char *kind;
        } pictures[] = {{"\x89PNG\r\n\x1a\n", 8, "PNG"}, {"\xff\xd8\xff", 3, "JPEG"}, {"GIF8", 4, "GIF"},
                        {"II*\0", 4, "TIFF"},           {"MM\0*", 4, "TIFF"}};
        for (const auto &picture : pictures)
            if (head.startsWith(QByteArray::fromRawData(picture.magic, picture.size)))
                return viewText("It is a %1 picture, not a PDF document.").arg(QLatin1String(picture.kind));
    }
    return readerReason;
}

// Pages as the user counts them: the first few, then an ellipsis.
QString pageList(const QList<int> &pages)
{
    constexpr int kShown = 8;
    QStringList numbers;
    for (int i = 0; i < pages.size() && i < kShown; ++i)
        numbers << QString::number(pages.at(i));
    if (pages.size() > kShown)
        numbers << QStringLiteral("\u2026");
    return numbers.join(QLatin1String(", "));
}

// The parts of an own-format file that an open left out, besides damaged pages and pictures
// refused for their size, one line each.
QStringList partsLeftOut(const ownformat::LeftOut &tally)
{
    QStringList lines;
    if (!tally.pictures.isEmpty())
        lines << viewText("Pictures that are cut short or damaged were left out on page(s) %1.")
                     .arg(pageList(tally.pictures));
    if (!tally.unknownItems.isEmpty())
        lines << viewText("Items of a kind this version does not know were left out on page(s) %1.")
                     .arg(pageList(tally.unknownItems));
    if (!tally.textless.isEmpty())
        lines << viewText("Text items without their text were left out on page(s) %1.")
                     .arg(pageList(tally.textless));
    if (!tally.values.isEmpty()) {
        // Key names come from the file: a few, each cut short.
        constexpr int kKeys = 6;
        QStringList keys;
        for (int i = 0; i < tally.keys.size() && i < kKeys; ++i)
            keys << (tally.keys.at(i).size() > 40 ? tally.keys.at(i).left(40) + QStringLiteral("\u2026")
                                                   : tally.keys.at(i));
        if (tally.keys.size() > kKeys)
            keys << QStringLiteral("\u2026");
        lines << viewText("Values that could not be read (%1) were left out on page(s) %2.")
                     .arg(keys.join(QLatin1String(", ")), pageList(tally.values));
    }
    return lines;
}

// Everything a read of a file left out, one line each: damaged pages, parts of own-format
// pages, pictures refused for their size.
QStringList leftOutLinesOf(int damaged, const ownformat::LeftOut &parts, int refused)
{
    QStringList lines;
    if (damaged > 0)
        lines << viewText("%n damaged page(s) were left out.", nullptr, damaged);
    lines << partsLeftOut(parts);
    if (refused > 0)
        lines << viewText("%n picture(s) could not be shown and were left out: %1.", nullptr, refused)
                     .arg(picturedata::refusals().lastReason);
    return lines;
}

} // namespace

QStringList Document::leftOutLines(int damaged, const ownformat::LeftOut &parts, int refused)
{
    return leftOutLinesOf(damaged, parts, refused);
}

QString Document::whatIsWrongWith(const QString &path)
{
    return fileFailure(path, viewText("It is not a PDF document or it is damaged."));
}

Document::OpenOutcome Document::open(const QString &path, const OpenCalls &calls)
{
    if (QFileInfo(path).isDir()) {
        OpenOutcome outcome;
        outcome.reason = viewText("It is a folder, not a file.");
        return outcome;
    }
    return isPdfFileName(path) ? openPdfFile(path, calls) : openLoaderFile(path, calls);
}

Document::OpenOutcome Document::openPdfFile(const QString &path, const OpenCalls &calls)
{
    OpenOutcome outcome;
    Opening opening;
    std::unique_ptr<XpdfParser> reader = openReader(path, QString(), QString(), &opening);
    QString owner, user;
    // A repaired copy is a new document: the file the user chose is never written over.
    std::unique_ptr<QTemporaryDir> repaired;
    QString source = path;
    if (opening.result == ReaderOpening::Damaged) {
        reader.reset();
        repaired = std::make_unique<QTemporaryDir>();
        source = calls.repair ? calls.repair(path, *repaired) : QString();
        if (source.isEmpty()) {
            outcome.result = OpenResult::Damaged;
            outcome.reason = whatIsWrongWith(path);
            return outcome;
        }
        reader = openReader(source, QString(), QString(), &opening);
    } else if (opening.result == ReaderOpening::NeedsPassword) {
        reader.reset();
        outcome.result = OpenResult::NeedsPassword;
        if (!calls.passwords || !calls.passwords(&owner, &user))
            return outcome;
        reader = openReader(path, owner, user, &opening);
        if (opening.result == ReaderOpening::NeedsPassword) {
            outcome.reason = opening.reason;
            return outcome;
        }
    } else if (!opening.opened()) {
        opening.reason = fileFailure(path, opening.reason);
    }
    if (!opening.opened()) {
        outcome.result = OpenResult::Failed;
        outcome.reason = opening.reason;
        return outcome;
    }
    const int count = reader->getNumPages();

    // The file has opened: only now does it replace the document, passwords first (the pages'
    // thumbnails are drawn by readers of their own, which need them).
    // Other readers of the file (the thumbnails') open it with the passwords.
    if (owner.isEmpty() && user.isEmpty())
        clearPasswords();
    else
        setPasswords(owner, user);
    if (calls.replacing)
        calls.replacing(count, reader.get(), source);
    outcome.replaced = true;
    const bool loaded = load(std::move(reader), source, owner, user, calls.progress, calls.pdfPage);
    keepRepairedCopy(std::move(repaired));
    if (!loaded) {
        outcome.result = OpenResult::Cancelled;
        return outcome;
    }
    // Unsaved until the user names it: Save asks for a name.
    setFileName(source != path ? QString() : path);
    outcome.result = m_pages->count() < count ? OpenResult::Cancelled : OpenResult::Opened;
    // A repaired copy, or a cancelled load that keeps fewer pages than the file has, must not
    // pass for harmless when saved.
    if (source != path || isPartial())
        markModified();
    return outcome;
}

Document::OpenOutcome Document::openLoaderFile(const QString &path, const OpenCalls &calls)
{
    OpenOutcome outcome;
    LoaderPages *loader = loaderForFile(path);
    if (!loader) {
        outcome.reason = viewText("No reader for files of this type is installed.");
        return outcome;
    }
    // The file is read before anything of the open document goes: a file that gives no page
    // leaves that document as it was.
    loader->setLoading(true);
    const int count = loader->loadFile(path, calls.pageSize);
    if (count <= 0) {
        loader->clearPages();
        outcome.reason = loader->getInfo();
        return outcome;
    }
    const int refusedBefore = picturedata::refusals().count;
    if (calls.replacing)
        calls.replacing(count, nullptr, path);
    outcome.replaced = true;
    reset();
    clearPasswords();
    setInfo(loader->getInfo());
    setFileName(path);

    QSizeF size = calls.pageSize;
    LoaderPageSink sink;
    int handedJson = 0;
    ownformat::LeftOut parts;
    const auto added = [&](qint64 key, const QPixmap &picture) {
        if (key < 0)
            return;
        if (calls.pageSized)
            calls.pageSized(size);
        if (calls.loaderPage)
            calls.loaderPage(key, picture);
    };
    sink.image = [&](const QImage &image) {
        QPixmap picture;
        const qint64 key = addPicturePage(-1, image, &size, &picture);
        added(key, picture);
    };
    sink.text = [&](const QString &text) {
        QPixmap picture;
        const qint64 key = addTextPage(-1, text, size, &picture);
        added(key, picture);
    };
    sink.json = [&](const JsonPagePair &pair) {
        ownformat::Losses losses;
        QPixmap picture;
        const qint64 key = addOwnFormatPage(-1, pair, &losses, &picture);
        if (key >= 0)
            size = pair.first;
        added(key, picture);
        parts.add(++handedJson, losses);
    };
    sink.pdf = [&](const std::shared_ptr<PdfPageBase> &page) {
        if (!page || !page->page)
            return;
        const qint64 key = addPdfLoaderPage(-1, *page->page, page->items ? *page->items : QByteArray());
        size = page->page->size();
        added(key, page->thumbnail ? *page->thumbnail : QPixmap());
    };
    const int handed = walkLoaderPages(loader, count, calls.progress, sink);
    // Every page handed over that did not become one was damaged (no usable size, text that is
    // not a page, no picture).
    outcome.leftOut =
        leftOutLines(handed - m_pages->count(), parts, picturedata::refusals().count - refusedBefore);
    // A cancelled open, or one that left something out, holds less than the file: a save must
    // not pass for harmless, nor write it back over the file.
    m_partial = handed < count           ? Partial::Cancelled
                : outcome.leftOut.isEmpty() ? Partial::No
                                            : Partial::LeftOut;
    outcome.result = handed < count ? OpenResult::Cancelled
                     : m_partial == Partial::LeftOut ? OpenResult::Partial
                                                      : OpenResult::Opened;
    setModified(isPartial());
    return outcome;
}
