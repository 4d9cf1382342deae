#pragma once
// The view of one open document: the page view that shows one page of the document (which
// holds the pages, the reader, the file's state and the walks), the zoom and navigation bar,
// and the questions, messages and progress dialogs of the document's work. The implementation
// is split by concern:
//   scene.cpp            construction, names, zoom and navigation bar, selection and undo
//   scene_pages.cpp      page keys, new pages, moving, deleting, rotating, page strips
//   scene_cache.cpp      storing a page in the page cache and showing it again
//   scene_walk.cpp       operations over all pages (headers and footers, margins,
//                        recognition, search) and saving the own format
//   scene_print.cpp      painting the pages for export and printing
//   scene_open.cpp       opening a PDF, passwords, repair, the recognition result
//   scene_recognize.cpp  sending the pages to the recognition server
//   scene_add.cpp        pages added from loader plug-ins and the own-format reader
//   scene_scripts.cpp    the carried scripts
//   scene_export.cpp     PDF, picture and office exports, compression, splitting
#include "document/document.h"
#include "document/extracttextsettings.h"
#include "document/kolontitulyprofile.h"
#include "document/pageset.h"
#include "scene/pagefields.h"

#include <QByteArray>
#include <QCursor>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPixmap>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>
#include <future>
#include <memory>

class ConvertPNGtoPDF;
class ThumbnailWorkers;
class QProgressDialog;
class GraphicsScene;
class QGraphicsItem;
class QPagedPaintDevice;
class QPrinter;
class QTemporaryDir;
class XpdfParser;
struct PdfPageBase;
namespace exports {
struct Hooks;
struct Outcome;
enum class Office;
enum class Picture;
} // namespace exports

namespace Ui {
class Scene;
}

class Scene : public QFrame {
    Q_OBJECT
public:
    explicit Scene(QWidget *parent = nullptr);
    ~Scene() override;

    // --- names and state
    GraphicsScene *getGraphicsScene() const;
    // The document shown: its pages, file, passwords and walks.
    Document *document() const { return doc; }
    QString getNameFile() const { return doc->fileName(); }
    void setNameFile(const QString &name) { doc->setFileName(name); }
    QString getNamePath() const { return namePath; }
    void setNamePath(const QString &path);
    bool isModified() const { return doc->isModified(); }
    void setModified(bool value);
    QString docInfo() const { return doc->info(); }
    int pageCount() const { return doc->pages().count(); }
    PageFields getFields() const { return fields; }
    void setFields(const PageFields &value) { fields = value; }
    bool isFieldsShown() const { return fieldsShown; }
    // The key of the page on screen, -1 when none.
    qint64 currentPageKey() const;
    int getZoom() const { return zoom; }

    // --- own document file
    // Why a save failed is the document's lastWriteError(); empty after a cancel.
    bool saveJsonFile(const QString &fileName);
    bool loadJsonFile(const QString &path);

    // --- opening (PDF through the reader, other files through the loader plug-ins)
    bool openPdfFile(const QString &fileName);
    bool openFile(const QString &path);
    bool passwordFile(const QString &fileName);

    // --- exports and rewriting a saved PDF
    bool exportPdfFile(const QString &fileName, const QString &version);
    bool exportPng(const QString &fileName);
    bool exportJpg(const QString &fileName);
    bool exportTiff(const QString &fileName);
    bool exportDocx(const QString &fileName);
    bool exportOdt(const QString &fileName);
    bool exportRtf(const QString &fileName);
    bool compressPdf(int colorResolution, int grayResolution, int monoResolution, int quality);
    bool breakPdf(const QString &pages, bool group);

    // --- printing
    void printPreview();
    void print();
    void printPages(QPrinter *printer);

    // --- operations over all pages
    void addKolontituly(const KolontitulyProfile &profile);
    void addKolontitulyPage(int index, GraphicsScene *scene) { doc->stampPage(index, scene); }
    void delKolontituly();
    void showFields(bool show);
    void recognizeAdd(const ExtractTextSettings &settings);
    void recognizePage(int index, GraphicsScene *scene);
    void recognizeDel();
    void recognizeAll();
    KolontitulyProfile getProfile() const { return doc->profile(); }

    // The top (or bottom) 80 pixels of the page at position index, for the header/footer preview.
    void renderKolontitulStrip(int index, QPixmap &strip, bool bottom);
    // Both strips of that page, showing the page once.
    void renderKolontitulStrips(int index, QPixmap &top, QPixmap &bottom);

    // How protecting a PDF in place went: a tool or a password that cannot serve (missing), a
    // cancel by the user, or the tool's own reason for a failure (error).
    struct Protection {
        bool ok = false;
        bool cancelled = false;
        bool noGhostscript = false;
        QString missing;
        QString error;
        // What to tell the user when it did not work.
        QString failure() const;
    };
    // Protects the PDF at path with the passwords, showing nothing but the tool's progress.
    Protection protectPdf(const QString &path, QString ownerPassword, QString userPassword);

signals:
    void signalModified(bool modified);
    void signalFileOpen(QString fileName);
    void signalFileChange(QString fileName);
    void signalSetCurrentPage(qlonglong key);
    void signal_currentPage(qlonglong page);
    void signalAppendPage(qlonglong key, QPixmap *thumbnail, bool imagePage);
    void signalLoadScene(GraphicsScene *scene);
    void signalItemSelected(QGraphicsItem *item);
    void signalClearPage();
    void signalCheckedCursor(bool checked);
    void signalNamePathChange(QString path);
    void signalInstallSizePage(QSizeF size);
    void signalSwapPage(qlonglong first, qlonglong second);
    void signalResultSearch(SearchResults results);

public slots:
    // --- page cache
    void loadScene(qlonglong numberPage);
    void clearScene(qlonglong numberPage);

    // --- pages
    void rotatePage(qlonglong numberPage, int corner);
    void movingPage(qlonglong numberPage, qlonglong newNumberPage);
    int getRotatePage(qlonglong numberPage) const;
    void delPage(qlonglong number);
    void delAllPage();
    GraphicsScene *createGraphicsScene(QSizeF sizePage);
    GraphicsScene *addPage(qlonglong number, bool imagePage);
    GraphicsScene *addPage(qlonglong number) { return addPage(number, true); }
    GraphicsScene *addPage() { return addPage(-1, true); }

    // --- pages from loaders
    GraphicsScene *addImagePage(qlonglong currNumber, qlonglong number, QImage image, bool imagePage = true);
    GraphicsScene *addTextPage(qlonglong currNumber, qlonglong number, QString text, bool imagePage = true);
    GraphicsScene *addJsonPage(qlonglong currNumber, qlonglong number, QPair<QSizeF, QByteArray> pair,
                               bool imagePage = true);
    GraphicsScene *addPdfPage(qlonglong currNumber, qlonglong number, std::shared_ptr<PdfPageBase> pdfPageBase,
                              bool imagePage = true);
    // The page panel has handed over every page of a file it added: what of them was left out
    // (damaged pages, parts of own-format pages, pictures) is told, once for the file.
    void pagesAdded(const QString &path);
    void unloadFile(QByteArray data);
    // The recognition server's PDF for the document whose pages were sent.
    void recognitionDelivered(QByteArray data);
    bool setPasswordFile(QString fileName, QString ownerPassword, QString userPassword, bool messShow);
    QString getScripts(QString name, QString alternative);
    QString getScripts(QString name) { return getScripts(name, QString()); }

    // --- edit mode, selection, undo
    void slot_setEnabled(bool status);
    void itemSelected(QGraphicsItem *item);
    void itemCenter(QGraphicsItem *item);
    void indexUndoStack(int index);
    void setCheckedCursorWidget(QCursor cursor);
    void enabledTB();

    // --- search
    void search(QString text, bool caseSensitive, bool wholeText);
    void selectSearch(qlonglong numberPage, qlonglong itemId);

    // --- zoom and navigation bar
    void fitInView();
    void zoomIn();
    void zoomOut();
    void zoomBase();
    void widthPage();
    void scaleCB(QString text);
    void setCurrentCB(int value);
    void dislpayModePage(bool checked);
    void slot_updateMaxPageCount(qlonglong count);
    void slot_currentPage(qlonglong row);
    void on_btnDown_clicked();
    void on_btnUp_clicked();
    void on_sbCurrPageNum_valueChanged(int value);

private:
    // What the pages the panel is adding from a file left out so far.
    struct AddedFromFile {
        ownformat::LeftOut parts;
        int pages = 0;
        int damaged = 0;
        int refused = 0; // pictures refused for their size
    } m_added;
    // Runs a walk of the document's under a progress dialog: the page on screen is stored first
    // and shown again at the end. False when nothing was on screen.
    bool walkPages(const QString &label, const QString &cancel,
                   const std::function<void(const PageSet::Progress &progress)> &walk);
    // Each page is filled, worked on and stored, as walkPages runs a walk.
    bool changePages(const QString &label, const QString &cancel,
                     const std::function<void(int index, GraphicsScene *scene)> &work);
    // Paints every page in order onto a paged device (PDF writer or printer), each turned by its
    // rotation on a page of its own orientation, under a progress dialog; the page on screen is
    // shown again afterwards. False when nothing was on screen, the device refused, the user
    // cancelled or a page could not be drawn (a message names it).
    // ownSizes (a PDF written from the document): each page of the document's PDF keeps its own
    // size and any other page is fitted to A4; otherwise the device's paper stays and only its
    // orientation follows the page.
    bool paintPages(QPagedPaintDevice *device, bool hideFields, const QString &label, const QString &cancel,
                    bool ownSizes = false);
    // Paints the document into a PDF at path (converted when version asks for PDF/A-3b),
    // protected with the document's passwords when `protect`.
    bool writePdf(const QString &path, const QString &version, bool protect);
    bool exportPictures(const QString &path, exports::Picture kind);
    bool exportOffice(const QString &path, exports::Office kind);
    // What the view lends the document's exports: the look of its pages, the painting walk
    // under a progress dialog, and each tool's run under one.
    exports::Hooks exportHooks();
    // Tells what any export may answer (a cancel, a page not drawn, a file not written, a failed
    // conversion or protection); false for what the caller tells in its own words.
    bool toldExport(const exports::Outcome &outcome, bool protectionAsWarning);
    static Protection protectionOf(const exports::Outcome &outcome);
    // What the view puts on a page the document fills: its margin guides and its edit mode.
    void dressPage(GraphicsScene *scene) const;
    // While one lives, pages are filled without the margin guides (painted for an export or
    // cut for the header preview).
    class PlainPages {
    public:
        explicit PlainPages(Scene *view);
        ~PlainPages();
        PlainPages(const PlainPages &) = delete;
        PlainPages &operator=(const PlainPages &) = delete;

    private:
        Scene *m_view;
        bool m_shown;
    };
    // Tells the page panel of a page added at the end, with its thumbnail when imagePage: the
    // one drawn ahead, else drawn here (blank: a new blank page, not a page of the reader's).
    void announcePage(qint64 key, bool imagePage, const QImage &prepared, bool blank);
    qint64 keyOf(const GraphicsScene *scene) const;
    void markModified() { doc->markModified(); }
    const PageSet &pages() const { return doc->pages(); }
    // The document removes a page: the view lets go of its scene.
    void dropPage(qint64 key, GraphicsScene *scene);
    // What the view tells the window of a page scene the document made.
    void connectPage(GraphicsScene *scene);
    // A progress dialog over `count` steps (-1: every page), and the progress callback of a
    // walk that shows each turn in it and stops when it is cancelled.
    std::unique_ptr<QProgressDialog> progressDialog(const QString &label, const QString &cancel, int count = -1);
    static PageSet::Progress steps(QProgressDialog *progress);
    void fitAndShowZoom(bool expand);
    // Shows the page view's zoom in the zoom box.
    void showViewZoom();
    // Removes marked items from every page; marks the document modified when any went.
    void removeFromAllPages(const QString &label, const QString &cancel, int (GraphicsScene::*remove)());
    // Drops every page, the reader and the page cache's rows: a new document replaces this one.
    void resetDocument();
    // The view's part of that: nothing of the old document stays on screen or in the tools.
    void clearView();
    // Offers the repair of a damaged PDF into a copy in `work` (the original is left as it is);
    // the copy's path when it opens with something on its pages, else empty after a message.
    QString repairPdf(const QString &path, const QTemporaryDir &work);
    // Tells the user that a tool's run was cancelled: it changed no file of theirs.
    void reportCancelled();
    // Tells the user the file did not open and, when known, why.
    void reportOpenFailure(const QString &path, const QString &why);
    // Opens any file through the document, asking its questions and telling its outcome.
    bool openDocument(const QString &path);
    // Tells the page panel of a loader's page the document added, with its thumbnail made of `picture`.
    void announceLoaderPage(qint64 key, const QPixmap &picture, bool imagePage);
    // Workers that draw a PDF's thumbnails ahead while its pages are made; none for a document
    // of one page or too many for thumbnails.
    std::unique_ptr<ThumbnailWorkers> thumbnailWorkers(XpdfParser *reader, const QString &path) const;
    // A page of the own format at the end of the document (with `losses`, what of it cannot be
    // read as written is counted there); none for a page without a size or a damaged one.
    GraphicsScene *addOwnPage(qlonglong number, const QPair<QSizeF, QByteArray> &pair, bool imagePage,
                              ownformat::Losses *losses);

    Ui::Scene *ui;
    // Owned (a child): the pages go with the view.
    Document *doc;
    int zoom = 100;
    QString namePath;
    QSizeF pageSize = QSizeF(592, 842);
    int displayMode = 0;
    ExtractTextSettings recognition;
    ConvertPNGtoPDF *recognitionClient = nullptr;
    QString recognitionFile; // the document's file when its pages went to the recognition server
    bool editMode = false;
    PageFields fields = PageFields{1, 20.0, 10.0, 10.0, 10.0};
    bool fieldsShown = false;
    qint64 maxPageCount = 0;
    qint64 currentPage = 0;
};
