#pragma once
// One open document without any window: its pages and where their content lives, the PDF
// reader, the passwords, the file name, whether it holds less than its file and whether it
// changed, and the walks over all pages (the own-format save, painting onto a PDF writer or a
// printer, search, headers and footers). A walk reports each page's turn to a progress callback,
// which may stop it; the view puts a progress dialog there and a test nothing at all. Opening
// answers in the reader's own terms: opened, an error with its reason, or a password needed.
#include "document/kolontitulyprofile.h"
#include "document/pageset.h"
#include "ownformat.h"
#include "pdfreader/xpdfparser.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class GraphicsScene;
class QImage;
class QPixmap;
class QPagedPaintDevice;
class QTemporaryDir;
class XpdfParser;

// Search results: page key -> (item id, item text) pairs in the order the page returns them.
typedef QMap<qint64, QVector<QPair<qint64, QString>>> SearchResults;

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    // Names this document's rows in the page cache; never an address, so a new document at a
    // freed address does not meet a closed one's rows.
    QString id() const { return m_id; }
    // Read only: every change to the pages goes through the document (below), which says what
    // changed.
    const PageSet &pages() const { return *m_pages; }

    // --- the file
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    // Whether the document changed since it was opened or saved. Decided here only: by the
    // document's own changes, by the pages' undo positions, and by the tab after a save or a
    // revert; every change of it is said by modifiedChanged().
    bool isModified() const { return m_modified; }
    void setModified(bool value);
    // The document changed: said by modifiedChanged(true).
    void markModified();
    // A page's undo stack stands at `index` (each page scene the document makes tells it): a
    // page with edits to undo leaves the document modified.
    void pageUndoIndex(const GraphicsScene *page, int index);
    // Why the document holds less than its file: its load was cancelled, or pages or pictures
    // of it could not be read and were left out. Such a document must not be written over
    // that file.
    enum class Partial { No, Cancelled, LeftOut };
    Partial partial() const { return m_partial; }
    bool isPartial() const { return m_partial != Partial::No; }
    void setPartial(Partial value) { m_partial = value; }
    // The reader's information about a PDF, else what the loader said of its file.
    QString info() const;
    // What the PDF's fonts could not do, each kind told once (see XpdfParser::takeFontNotices).
    QStringList takeFontNotices();
    void setInfo(const QString &html) { m_info = html; }
    // A repaired copy of a damaged file, which the document reads from now on.
    void keepRepairedCopy(std::unique_ptr<QTemporaryDir> copy);

    // --- passwords of a protected PDF
    QString ownerPassword() const { return m_owner; }
    QString userPassword() const { return m_user; }
    bool isProtected() const { return m_protected; }
    void setPasswords(const QString &owner, const QString &user);
    void clearPasswords();

    // --- pages: their order, rotations and where their content lives change here only
    // A new, empty page scene of that size, not yet among the pages; pageSceneMade() tells the view.
    GraphicsScene *newPageScene(const QSizeF &size);
    // A new page of that size at the end, under the first free key from `key` (-1: a key of its
    // own, for a page the user adds, which changes the document); its scene, which the
    // document owns. Its key in *added.
    GraphicsScene *addPage(qint64 key, const QSizeF &size, qint64 *added = nullptr);
    // Removes the page: pageRemoved() is said while its scene still exists. Changes the document.
    void removePage(qint64 key);
    // Swaps two pages' places; the document changed when both are pages.
    bool swapPages(qint64 first, qint64 second);
    // Turns the page by `degrees` more (kept within -270..270: four quarter turns are 0, never
    // 360); the document changed. The page's new rotation.
    int rotatePage(qint64 key, int degrees);
    // Sets the rotation a page is read with (an own-format page), changing nothing.
    void readRotation(qint64 key, int rotation);
    // The page's scene made to hold its content, for showing (see PageSet::fill); none for a key
    // without a page.
    GraphicsScene *showPage(qint64 key);
    // The shown page's content moved into its row (see PageSet::store).
    bool storePage(qint64 key);
    // What the view puts on every page filled from now on (its margin guides, its edit mode).
    void setPageDress(PageSet::Dress dress) { m_pages->setDress(std::move(dress)); }
    // The caller built the page in its scene (a loader's page): it is kept in its row.
    void keepBuiltPage(qint64 key);
    // A loader's page whose background and page JSON were made elsewhere, kept in its row.
    bool keepPageRow(qint64 key, const QByteArray &background, const QByteArray &pageJson);
    // Drops every page, the reader and the page cache's rows: a new document replaces this one.
    void reset();

    // --- opening a PDF
    struct Opening {
        ReaderOpening result = ReaderOpening::Failed;
        // Why it did not open, for the user.
        QString reason;
        bool opened() const { return result == ReaderOpening::Opened; }
    };
    // Opens a reader of the file; its reason when it does not open.
    static std::unique_ptr<XpdfParser> openReader(const QString &path, const QString &owner, const QString &user,
                                                  Opening *opening);
    // Replaces the document with the pages of an opened reader: one empty page scene per PDF page,
    // `added` told of each; the passwords are set first (other readers of the file open it with
    // them). A progress that says stop keeps the pages made so far, as a cancelled load. True
    // when at least one page was made; the document is then unmodified.
    bool load(std::unique_ptr<XpdfParser> reader, const QString &path, const QString &owner, const QString &user,
              const PageSet::Progress &progress, const std::function<void(qint64 key, int page)> &added);
    // Both in one, for a caller that shows no thumbnails.
    Opening openPdf(const QString &path, const QString &owner = QString(), const QString &user = QString(),
                    const PageSet::Progress &progress = {});

    // --- opening any file: a PDF through the reader, any other through its loader plug-in (the
    // own format's too). One outcome, the reason with it; the questions go out through `calls`.
    enum class OpenResult {
        Opened,
        Partial,       // opened, but something of the file was left out (told in leftOut)
        Cancelled,     // the user stopped it: the pages made so far stay, or nothing changed
        Damaged,       // a damaged PDF that was not repaired
        NeedsPassword, // a protected PDF without its passwords (reason: a wrong one was given)
        Failed
    };
    struct OpenOutcome {
        OpenResult result = OpenResult::Failed;
        QString reason;      // why it did not open, for the user
        QStringList leftOut; // what an open left out, one line each
        // The document now holds the file's pages (all of them, or those made before a cancel).
        bool replaced = false;
    };
    struct OpenCalls {
        // A protected PDF: its passwords; false when the user gave none.
        std::function<bool(QString *owner, QString *user)> passwords;
        // A damaged PDF: a repaired copy made in `work`, or empty (the callback has told why).
        std::function<QString(const QString &path, const QTemporaryDir &work)> repair;
        // Said once the file has been read, just before the document replaces its pages with
        // its `pages`: of a PDF, with the reader that opened it and the file it reads (a
        // repaired copy, or the file itself).
        std::function<void(int pages, XpdfParser *reader, const QString &source)> replacing;
        // Told each page's index before its turn; false stops the open.
        PageSet::Progress progress;
        // A PDF's page `page` became the page `key`.
        std::function<void(qint64 key, int page)> pdfPage;
        // A loader's page became the page `key`, with the picture its thumbnail is made of.
        std::function<void(qint64 key, const QPixmap &picture)> loaderPage;
        // The size a loader's text page takes; each page's size is told back as it is made.
        QSizeF pageSize = QSizeF(592, 842);
        std::function<void(const QSizeF &size)> pageSized;
    };
    // The document is replaced only once the file has given a page: a file that does not open
    // leaves it, its name and its passwords as they were.
    OpenOutcome open(const QString &path, const OpenCalls &calls);
    // What is wrong with a file the reader takes for damaged, as far as its first bytes tell.
    static QString whatIsWrongWith(const QString &path);
    // Everything a read of a file left out, one line each: damaged pages, parts of own-format
    // pages, pictures refused for their size.
    static QStringList leftOutLines(int damaged, const ownformat::LeftOut &parts, int refused);

    // --- pages read by a loader plug-in, each added at the end (under the first free key from
    // `number`, -1: a key of its own), stamped with the kept headers and footers, kept in its row;
    // they change the document. The picture the page's thumbnail is made of in *picture.
    // A picture page takes the picture's orientation: *size in and out.
    qint64 addPicturePage(qint64 number, const QImage &image, QSizeF *size, QPixmap *picture);
    qint64 addTextPage(qint64 number, const QString &text, const QSizeF &size, QPixmap *picture);
    // None (-1) for a page without a usable size or whose text is not a page.
    qint64 addOwnFormatPage(qint64 number, const QPair<QSizeF, QByteArray> &page, ownformat::Losses *losses,
                            QPixmap *picture);
    qint64 addPdfLoaderPage(qint64 number, const QPixmap &page, const QByteArray &items);

    // --- opening an own-format file
    // The file's pages, each with its size and whether it is damaged (read as the own-format
    // plug-in reads them).
    typedef ownformat::File OwnFile;
    static OwnFile readOwnFile(const QString &path);
    // Replaces the document with the file's pages, each built from its JSON and stored, `added`
    // told of each as its scene is made. Damaged pages and the parts of pages that cannot be
    // read as written are left out, noted in `leftOut` when given, and make the document partial.
    void loadOwnFile(const OwnFile &file, const std::function<void(qint64 key)> &added,
                     ownformat::LeftOut *leftOut = nullptr);
    // Builds an own-format page (its page object) on the new page scene of the page `key`: its
    // items, its rotation and the margin guides. With `losses`, what cannot be read as written
    // is counted there and items that cannot be built as written stay out.
    void buildOwnPage(qint64 key, GraphicsScene *scene, const QJsonObject &page,
                      ownformat::Losses *losses);
    // Both in one; false when the file cannot be read or holds no page.
    bool openOwnFile(const QString &path);

    // --- walks over all pages in order
    // Each page is filled, worked on and stored; a page `unbuilt` deals with in its row is not
    // filled. False when stopped.
    bool change(const PageSet::Progress &progress,
                const std::function<void(int index, GraphicsScene *scene)> &work, const PageSet::Unbuilt &unbuilt = {});
    // The headers and footers stamped on every page, kept for pages added later.
    void setProfile(const KolontitulyProfile &profile) { m_profile = profile; }
    // Stamps every page with the profile's headers and footers.
    void stamp(const PageSet::Progress &progress);
    // Stamps one page, number index + 1 of the document, with the kept profile.
    void stampPage(int index, GraphicsScene *scene);
    KolontitulyProfile profile() const { return m_profile; }
    // Removes marked items from every page; how many went (the document is modified when any did).
    int removeFromAllPages(const PageSet::Progress &progress,
                           int (GraphicsScene::*remove)());
    // The pages' texts that match; pages never shown are searched in the reader's words.
    SearchResults search(const QString &text, bool caseSensitive, bool wholeText, const PageSet::Progress &progress);

    // How writing the own file went.
    struct Saving {
        bool ok = false;
        bool cancelled = false;
        // The position of a page that could not be drawn (the file is then not written), and why.
        int undrawnPage = -1;
        QString reason;
    };
    // Writes the own-format file page by page; the old file stays until the new one is complete.
    Saving saveJson(const QString &path, const PageSet::Progress &progress);
    // Why the last saveJson failed, as the system said it; empty after a cancel.
    QString lastWriteError() const { return m_writeError; }

    // Paints every page in order onto a paged device (a PDF writer or a printer), each turned
    // by its rotation on a page of its own orientation. ownSizes: each page of the document's
    // PDF keeps its own size and any other page is fitted to A4; otherwise the device's paper
    // stays and only its orientation follows the page. False when the device refused, the
    // progress stopped it or a page could not be drawn (`undrawn` names its position and why).
    bool paint(QPagedPaintDevice *device, bool ownSizes, const PageSet::Progress &progress,
               QPair<int, QString> *undrawn);

signals:
    // The document changed (an edit of its pages, stamping, a page added or moved).
    void modifiedChanged(bool modified);
    // A page scene was made; the view connects to it.
    void pageSceneMade(GraphicsScene *scene);
    // A walk filled this page, as showing it would: the tools follow it.
    void pageFilled(GraphicsScene *scene);
    // The page is going: nothing may show or keep its scene after this.
    void pageRemoved(qint64 key, GraphicsScene *scene);

private:
    // One header or footer of a page: its text with the placeholders filled in, its entry of the
    // profile and its position code.
    struct Kolontitul {
        QString text;
        const KolontitulyEntry *entry;
        int position;
    };
    // What the profile stamps on the page at index, in stamping order; none when it stamps nothing.
    QVector<Kolontitul> kolontitulyOf(int index) const;
    // Stamps a page never shown in its row; false when it has to be filled for that.
    bool stampRow(int index, qint64 key);
    // The white page (or the reader's blank page) a text or own-format page is laid on.
    QPixmap blankBackground(qint64 number, qint64 key, GraphicsScene *scene, const QSizeF &size) const;
    // A loader's page built in its scene: stamped, kept in its row; the document changed.
    void keepLoaderPage(qint64 key, GraphicsScene *scene);
    OpenOutcome openPdfFile(const QString &path, const OpenCalls &calls);
    OpenOutcome openLoaderFile(const QString &path, const OpenCalls &calls);

    QString m_id;
    std::unique_ptr<PageSet> m_pages;
    // Each page's undo position, as its scene last said it.
    QHash<const GraphicsScene *, int> m_undoIndexes;
    QString m_fileName;
    bool m_modified = false;
    Partial m_partial = Partial::No;
    QString m_info;
    QString m_writeError;
    QString m_owner;
    QString m_user;
    bool m_protected = false;
    KolontitulyProfile m_profile;
    // The repaired copy of a damaged file, which the reader reads (it outlives the reader).
    std::unique_ptr<QTemporaryDir> m_repairedCopy;
};
