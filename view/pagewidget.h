/*
 * Keeps the list of a document's pages and turns what the user does with them into requests for
 * whoever is connected. A page is named in two ways: by row, its current position in the list, and
 * by key, which the delete, clear, move and rotate signals carry. Adding a file goes through
 * loadFile, which walks a page loader, emits the append signal that fits the content of each page
 * it is handed, and ends with signalPagesAdded. The panel's own entries arrive separately, through
 * addPage with a key and a pixmap. The last folder used is shared state: the file dialog opens
 * there and each chosen file updates it.
 */
#pragma once
// The page panel on the left of a document tab: one thumbnail per page in page order, the
// page operations, the text search with its results, and the action tree. It keeps no page
// content: every operation leaves as a signal to the multi-page view, which answers through
// the slots.
#include "loaderpages.h"

#include <QImage>
#include <QMap>
#include <QModelIndex>
#include <QPair>
#include <QPixmap>
#include <QSizeF>
#include <QTabWidget>
#include <QVector>

class QCheckBox;
class QFrame;
class QLineEdit;
class QStandardItemModel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ListView;
class TreeView;

class PageWidget : public QTabWidget {
    Q_OBJECT
public:
    // Qt's own roles lie below Qt::UserRole, so these cannot collide with them. The three values
    // must stay distinct, since an item holds one value per role.
    enum Roles {
        SearchPageRole = Qt::UserRole + 100,
        SearchItemRole = Qt::UserRole + 101,
        PageKeyRole = Qt::UserRole + 102,
    };
    // Thumbnails are kept no larger than the panel draws them.
    static constexpr int ThumbnailSide = 200;

    explicit PageWidget(QWidget *parent = nullptr);
    ~PageWidget() override;

    void setEnabledEditMode(bool enabled);
    QAbstractItemModel *pageModel() const;
    ListView *pageList() const { return m_pageList; }
    int currentRow() const;
    qlonglong keyAt(int row) const;

signals:
    void signalAppendPage(qlonglong number, bool imagePage);
    // For files and scans currNumber is the row that was current when the adding began, the same
    // for all pages of one file, and number is -1.
    void signalAppendImagePage(qlonglong currNumber, qlonglong number, QImage image, bool imagePage);
    void signalAppendTextPage(qlonglong currNumber, qlonglong number, QString text, bool imagePage);
    void signalAppendJsonPage(qlonglong currNumber, qlonglong number, QPair<QSizeF, QByteArray> pair, bool imagePage);
    void signalAppendPdfPage(qlonglong currNumber, qlonglong number, std::shared_ptr<PdfPageBase> page, bool imagePage);
    // Every page of the file added was handed over.
    void signalPagesAdded(const QString &path);
    void signalDelPage(qlonglong key);
    void signalDelAllPage();
    void signalClearPage(qlonglong key);
    void signalLoadPage(qlonglong key);
    void signal_currentPage(int pageCurr);
    void signal_pageCount(int pageCount);
    void signalMovingPage(qlonglong key, qlonglong neighbourKey);
    void signalRotatePage(qlonglong key, int angle);
    void signalNamePathChange(QString path);
    void signalSearch(QString text, bool letterCase, bool wholeWords);
    void signalSelectSearch(qlonglong key, qlonglong itemId);
    void signalAction(uint code);

public slots:
    void clearPage();
    void setEnabledPage(bool enabled);
    // The name is overloaded, so a connect by member pointer has to choose one with qOverload.
    void addPage(qlonglong key, QPixmap *pixmap, bool addPixmap);
    void addPage(qlonglong key, QPixmap *pixmap) { addPage(key, pixmap, true); }
    void setCurrentPage(qlonglong key);
    void slot_setCurrentPage(qlonglong numberPage);
    // Stores the folder without emitting signalNamePathChange, so a listener that answers that
    // signal by calling this starts no loop.
    void setNamePath(const QString &path) { m_namePath = path; }
    // loadFile hands this size to the loader, so it must be set before files are added.
    void installSizePage(const QSizeF &size) { m_sizePage = size; }
    void swapModelItem(qlonglong a, qlonglong b);
    void scan();
    void enabledTB();
    void resultSearch(const QMap<qint64, QVector<QPair<qint64, QString>>> &results);
    void slotTabBarClicked(int index);

    void on_addPageTB_clicked();
    void on_AddPageFileTB_clicked();
    void on_AddPageScanTB_clicked() { scan(); }
    void on_delPageTB_clicked();
    void on_clearPageTB_clicked();
    void on_upPageTB_clicked();
    void on_downPageTB_clicked();
    // Angles are in degrees, negative for a left turn and positive for a right turn.
    void on_rotateLeftPageTB_clicked() { rotatePage(-90); }
    void on_rotateRightPageTB_clicked() { rotatePage(90); }
    void on_rotatePageTB_clicked() { rotatePage(180); }

    void currentChangedListView(const QModelIndex &current, const QModelIndex &previous);
    void doubleItemClickTreeView(const QModelIndex &current);
    // False when no loader takes the file or it yields no pages. True means that the walk was run,
    // not that each page was added: the walk's outcome is not looked at.
    bool loadFile(const QString &path);
    QPixmap rotatePixmap(QPixmap &pixmap, int angle);
    void rotatePage(qlonglong angle);
    void clearSearch();
    void search();
    void slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

public:
    QString namePath() const { return m_namePath; }
    QSizeF sizePage() const { return m_sizePage; }
    QLineEdit *searchField() const { return m_searchEdit; }
    QTreeWidget *searchResults() const { return m_results; }
    TreeView *toolsTree() const { return m_tools; }

private:
    QToolButton *makeButton(const char *name, const char *icon, const QString &tip);
    void buildForm();
    int rowOfKey(qlonglong key) const;

    // Unlike the pointers below it has no default value, so the constructor must set it before
    // anything reads it.
    QStandardItemModel *m_model;
    ListView *m_pageList = nullptr;
    QFrame *m_editModeFrame = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QCheckBox *m_letterCase = nullptr;
    QCheckBox *m_wholeWords = nullptr;
    QTreeWidget *m_results = nullptr;
    TreeView *m_tools = nullptr;
    QToolButton *m_up = nullptr, *m_down = nullptr, *m_rotateLeft = nullptr, *m_rotateRight = nullptr,
                *m_rotate = nullptr, *m_addPage = nullptr;
    QString m_namePath;
    QSizeF m_sizePage;
    bool m_insertBeginPage = false;
    // While the current page's row moves, the page stays on screen: nothing is stored or shown.
    bool m_movingCurrent = false;
};
