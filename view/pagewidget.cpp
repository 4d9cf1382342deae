/*
 * Shows a document's pages, search hits and tools in three tabs, and turns what the user does
 * there into signals. It holds no document: a row of the page model carries a page key and perhaps
 * a thumbnail, and whoever listens to the signals loads, moves, rotates or deletes the real page.
 * Keys name pages, rows are just their present positions, and most signals carry keys. Two flags
 * span several calls: m_insertBeginPage sends the next added page to the top, and m_movingCurrent
 * silences the selection signals while the current row is being moved.
 */
#include "view/pagewidget.h"

#include "core/prompt.h"
#include "core/settingshandler.h"
#include "view/actioncodes.h"
#include "view/actionmodel.h"
#include "view/itemdelegate.h"
#include "view/listview.h"
#include "view/treeview.h"

#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTransform>
#include <QTreeWidget>
#include <QVBoxLayout>

PageWidget::PageWidget(QWidget *parent) : QTabWidget(parent), m_model(nullptr), m_sizePage(592, 842)
{
    // Has to come first, since it creates the widgets that the rest of the constructor configures
    // and connects.
    buildForm();
    connect(this, &QTabWidget::tabBarClicked, this, &PageWidget::slotTabBarClicked);

    m_model = new QStandardItemModel(this);
    m_pageList->setModel(m_model);
    m_pageList->setViewMode(QListView::IconMode);
    m_pageList->setItemDelegate(new ItemDelegate(m_pageList));
    connect(m_pageList, &ListView::currentItemChanged, this, &PageWidget::currentChangedListView);
    // The model is still empty, so this disables the move and rotate buttons.
    enabledTB();

    m_results->setColumnCount(1);
    m_results->setHeaderLabel(tr("Search result"));
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &PageWidget::search);
    // No member holds this button, so it is found by the object name given in buildForm(); the two
    // names have to agree.
    connect(findChild<QToolButton *>(QStringLiteral("clearTB")), &QToolButton::clicked, this,
            &PageWidget::clearSearch);
    connect(m_results, &QTreeWidget::currentItemChanged, this, &PageWidget::slotCurrentItemChanged);
    setEnabledEditMode(true);

    // Level 0 selects the viewer's tree, which leaves out ActionModel::editingCodes().
    const bool viewer = settings::SettingsHandler::instance()->loadLevel() == 0;
    m_tools->setModel(new ActionModel(this, viewer));
    // The tree must be the delegate's parent, because ActionDelegate::paint() asks its parent
    // which categories are expanded.
    m_tools->setItemDelegate(new ActionDelegate(m_tools));
    // Works on the rows present at this moment, so it has to follow setModel().
    m_tools->expandAll();
    connect(m_tools, &TreeView::doubleItemClick, this, &PageWidget::doubleItemClickTreeView);
    // Replaces the tip that buildForm() set.
    m_addPage->setToolTip(tr("Добавить страницу"));
}

PageWidget::~PageWidget()
{
    // The list goes with the form; it must not outlive its model.
    m_pageList->setModel(nullptr);
    delete m_model;
}

QToolButton *PageWidget::makeButton(const char *name, const char *icon, const QString &tip)
{
    auto *button = new QToolButton(this);
    // The object name is more than a label: connectSlotsByName() and findChild() look buttons up
    // by it.
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QStringLiteral(":/images/images/") + QLatin1String(icon)));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// Creates all widgets and fills the member pointers. Names and nesting matter more than the order
// of the tabs' contents, except that the automatic connection has to come last.
void PageWidget::buildForm()
{
    setObjectName(QStringLiteral("PageWidget"));
    setTabPosition(QTabWidget::West);

    // Pages tab.
    auto *pageDoc = new QWidget(this);
    pageDoc->setObjectName(QStringLiteral("PageDoc"));
    auto *scroll = new QScrollArea(pageDoc);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    auto *inner = new QWidget(scroll);
    auto *innerLayout = new QVBoxLayout(inner);
    auto *moveRow = new QHBoxLayout;
    m_up = makeButton("upPageTB", "Up_100px.png", tr("up page"));
    m_up->setShortcut(QKeySequence(tr("Ctrl+Up")));
    m_down = makeButton("downPageTB", "Down Arrow_100px.png", tr("down page"));
    m_down->setShortcut(QKeySequence(tr("Ctrl+Down")));
    m_rotateLeft = makeButton("rotateLeftPageTB", "Rotate Left_100px.png", tr("rotate left page"));
    m_rotateRight = makeButton("rotateRightPageTB", "Rotate Right_100px.png", tr("rotate right page"));
    m_rotate = makeButton("rotatePageTB", "Refresh_100px.png", tr("rotate 180 page"));
    // enabledTB() goes through the same five buttons, so a new one that needs a page belongs in
    // both lists.
    for (QToolButton *b : {m_up, m_down, m_rotateLeft, m_rotateRight, m_rotate})
        moveRow->addWidget(b);
    moveRow->addStretch();
    innerLayout->addLayout(moveRow);
    m_pageList = new ListView(inner);
    m_pageList->setObjectName(QStringLiteral("pageListView"));
    m_pageList->setStyleSheet(QStringLiteral("QListView{\nbackground-color: rgb(180, 180, 180);\n}"));
    innerLayout->addWidget(m_pageList);
    // The buttons in this frame are switched together by setEnabledEditMode(). The move and rotate
    // buttons lie outside it and follow enabledTB().
    m_editModeFrame = new QFrame(inner);
    m_editModeFrame->setObjectName(QStringLiteral("editModeFrame"));
    m_editModeFrame->setFrameShape(QFrame::NoFrame);
    auto *editRow = new QHBoxLayout(m_editModeFrame);
    editRow->setContentsMargins(1, 1, 1, 1);
    editRow->setSpacing(1);
    m_addPage = makeButton("addPageTB", "Add_100px.png", tr("add page"));
    editRow->addWidget(m_addPage);
    editRow->addWidget(makeButton("AddPageFileTB", "Add File_100px.png", tr("add page from file")));
    editRow->addWidget(makeButton("AddPageScanTB", "Scanner_100px.png", tr("add page from scanner")));
    editRow->addWidget(makeButton("delPageTB", "Minus_100px.png", tr("delete page")));
    editRow->addStretch();
    editRow->addWidget(makeButton("clearPageTB", "Empty Trash_100px.png", tr("clear page")));
    innerLayout->addWidget(m_editModeFrame);
    scroll->setWidget(inner);
    auto *pageLayout = new QVBoxLayout(pageDoc);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(scroll);
    addTab(pageDoc, QIcon(QStringLiteral(":/images/images/File_100px.png")), tr("Page"));

    // Find tab.
    auto *findItem = new QWidget(this);
    findItem->setObjectName(QStringLiteral("FindItem"));
    auto *frame = new QFrame(findItem);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *frameLayout = new QVBoxLayout(frame);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(0);
    m_searchEdit = new QLineEdit(frame);
    m_searchEdit->setObjectName(QStringLiteral("lineEdit"));
    searchRow->addWidget(m_searchEdit);
    auto *clear = makeButton("clearTB", "Close Window_100px.png", tr("Clear"));
    // makeButton() gives the button this widget as parent; it is moved to the frame it is shown
    // in.
    clear->setParent(frame);
    searchRow->addWidget(clear);
    frameLayout->addLayout(searchRow);
    m_letterCase = new QCheckBox(tr("letter case"), frame);
    m_letterCase->setObjectName(QStringLiteral("letterCaseCB"));
    m_wholeWords = new QCheckBox(tr("whole words"), frame);
    m_wholeWords->setObjectName(QStringLiteral("wholeWordsCB"));
    frameLayout->addWidget(m_letterCase);
    frameLayout->addWidget(m_wholeWords);
    auto *frame2 = new QFrame(findItem);
    frame2->setObjectName(QStringLiteral("frame_2"));
    frame2->setFrameShape(QFrame::StyledPanel);
    frame2->setFrameShadow(QFrame::Raised);
    auto *frame2Layout = new QVBoxLayout(frame2);
    m_results = new QTreeWidget(frame2);
    m_results->setObjectName(QStringLiteral("treeWidget"));
    frame2Layout->addWidget(m_results);
    auto *findLayout = new QVBoxLayout(findItem);
    findLayout->addWidget(frame);
    findLayout->addWidget(frame2);
    addTab(findItem, QIcon(QStringLiteral(":/images/images/Search_100px.png")), tr("Find"));

    // Tools tab.
    auto *toolsItem = new QWidget(this);
    toolsItem->setObjectName(QStringLiteral("ToolsItem"));
    m_tools = new TreeView(toolsItem);
    m_tools->setObjectName(QStringLiteral("toolsTreeView"));
    auto *toolsLayout = new QVBoxLayout(toolsItem);
    toolsLayout->addWidget(m_tools);
    addTab(toolsItem, QIcon(QStringLiteral(":/images/images/Tools_100px.png")), tr("Tools"));

    setCurrentIndex(0);
    // Connects slots named on_NAME_SIGNAL to children with that object name, such as
    // on_upPageTB_clicked to upPageTB. It sees existing children only, so it stays at the end, and
    // renaming a button breaks its connection without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void PageWidget::setEnabledEditMode(bool enabled)
{
    m_editModeFrame->setEnabled(enabled);
}

QAbstractItemModel *PageWidget::pageModel() const
{
    return m_model;
}

int PageWidget::currentRow() const
{
    // Returns -1 when no page is current; callers test for that before they use the row.
    const QModelIndex current = m_pageList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

qlonglong PageWidget::keyAt(int row) const
{
    // A row outside the model gives 0 and not an error, so check the row before trusting the key.
    return m_model->index(row, 0).data(PageKeyRole).toLongLong();
}

int PageWidget::rowOfKey(qlonglong key) const
{
    // Searches from the top, since rows change with every move. An unknown key gives -1.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (keyAt(row) == key)
            return row;
    return -1;
}

void PageWidget::clearPage()
{
    // One reset: removing rows one by one would move the current row through the old pages
    // and have the view store them into whatever document it holds by then.
    m_model->clear();
    m_pageList->viewport()->update();
    enabledTB();
}

void PageWidget::setEnabledPage(bool enabled)
{
    m_pageList->setEnabled(enabled);
}

void PageWidget::addPage(qlonglong key, QPixmap *pixmap, bool addPixmap)
{
    auto *item = new QStandardItem;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setData(key, PageKeyRole);
    // The thumbnail is a copy, and the pointer is neither stored nor deleted here. Pictures within
    // ThumbnailSide are kept at their size; larger ones shrink in proportion. Without a picture
    // the cell shows only its number.
    if (addPixmap && pixmap && !pixmap->isNull()) {
        const QPixmap thumb = qMax(pixmap->width(), pixmap->height()) > ThumbnailSide
                                  ? pixmap->scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation)
                                  : *pixmap;
        item->setData(thumb, Qt::DecorationRole);
    }
    m_model->appendRow(item);
    enabledTB();

    // The flag is set by on_addPageTB_clicked() and used up by the first page that arrives
    // afterwards, so later pages go to the end again.
    if (m_insertBeginPage) {
        m_insertBeginPage = false;
        const int last = m_model->rowCount() - 1;
        if (last > 0) {
            // Move the new row to the top in one step; the view learns every exchange it
            // implies, but no page in between is stored and shown again.
            QVector<qlonglong> above;
            // Collected from the bottom up, before the rows shift. With keys 5, 7 and new page 9
            // the signals are (9, 7) and then (9, 5), which takes a listener from 5 7 9 through 5
            // 9 7 to 9 5 7.
            for (int row = last - 1; row >= 0; --row)
                above.append(keyAt(row));
            m_model->insertRow(0, m_model->takeRow(last));
            for (qlonglong neighbour : qAsConst(above))
                emit signalMovingPage(key, neighbour);
        }
        setCurrentPage(key);
    }
    // Sent after any move to the top, so listeners find the rows in their final order.
    emit signal_pageCount(m_model->rowCount());
}

void PageWidget::setCurrentPage(qlonglong key)
{
    // Takes a key, while slot_setCurrentPage() takes a row. An unknown key leaves the selection as
    // it is.
    const int row = rowOfKey(key);
    if (row >= 0)
        m_pageList->setCurrentIndex(m_model->index(row, 0));
    enabledTB();
}

void PageWidget::slot_setCurrentPage(qlonglong numberPage)
{
    qDebug() << "void PageWidget::slot_setCurrentPage(qint64)" << "number: " << numberPage;
    // The number is a row counted from 0, so 0 selects the page shown as 1. A number outside the
    // list is logged and changes nothing.
    const QModelIndex index = m_model->index(int(numberPage), 0);
    if (!m_model->item(int(numberPage)))
        qWarning() << "Item not found for page" << numberPage;
    else if (!index.isValid())
        qWarning() << "Invalid index for item at page" << numberPage;
    else
        m_pageList->setCurrentIndex(index);
    enabledTB();
}

void PageWidget::swapModelItem(qlonglong a, qlonglong b)
{
    const int rows = m_model->rowCount();
    if (a < 0 || b < 0 || a >= rows || b >= rows)
        return;
    // Both keys are read before the move, because the rows mean other pages afterwards.
    const qlonglong otherKey = keyAt(int(a));
    const qlonglong movedKey = keyAt(int(b));
    // Taking out the current row makes the view choose another one for a moment. The flag has
    // currentChangedListView() ignore that, so no neighbour is stored or loaded on the way. If row
    // b is not current, the flag stays false and the page is selected in the normal way.
    m_movingCurrent = currentRow() == int(b);
    // Row b is removed first and then inserted at a. Keys 5 7 9 with a = 0 and b = 1 become 7 5 9.
    m_model->insertRow(int(a), m_model->takeRow(int(b)));
    setCurrentPage(movedKey);
    if (m_movingCurrent) {
        m_movingCurrent = false;
        // The page is the same but its position is new, and the silenced slot did not report it.
        emit signal_currentPage(int(a));
    }
    // Sent once the list is in its final state, with the moved key first.
    emit signalMovingPage(movedKey, otherKey);
}

void PageWidget::enabledTB()
{
    // The null test lets this run before the model exists.
    const bool any = m_model && m_model->rowCount() > 0;
    for (QToolButton *b : {m_up, m_down, m_rotateLeft, m_rotateRight, m_rotate})
        b->setEnabled(any);
}

void PageWidget::currentChangedListView(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_movingCurrent)
        return;
    // The page being left is announced before the new one is requested, so a listener can finish
    // with the old page first. Both signals carry keys, while signal_currentPage carries the row.
    if (previous.isValid())
        emit signalClearPage(previous.data(PageKeyRole).toLongLong());
    if (current.isValid()) {
        emit signalLoadPage(current.data(PageKeyRole).toLongLong());
        emit signal_currentPage(current.row());
    }
}

void PageWidget::on_addPageTB_clicked()
{
    const QStringList items{tr("BeginPage"), tr("EndPage")};
    QInputDialog dialog;
    dialog.setWindowTitle(tr("Insert a blank page"));
    dialog.setLabelText(tr("Position:"));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.first());
    if (prompt::exec(&dialog) != QDialog::Accepted)
        return;
    const QString choice = dialog.textValue();
    if (choice.isEmpty())
        return;
    // The choice is compared by its translated text, so the two entries must differ in every
    // language. The flag has to be set before the signal, because addPage() may be called while
    // the signal is being handled.
    if (choice == items.first())
        m_insertBeginPage = true;
    emit signalAppendPage(-1, true);
}

void PageWidget::on_delPageTB_clicked()
{
    const int row = currentRow();
    if (row >= 0) {
        // Announced while the row still exists. Removing it can change the current page and so
        // send clear and load signals, which then reach listeners that already know of the
        // deletion.
        emit signalDelPage(keyAt(row));
        m_model->removeRow(row);
        m_pageList->viewport()->update();
    }
    enabledTB();
}

void PageWidget::on_clearPageTB_clicked()
{
    // Clears in one reset like clearPage(), but also tells listeners to drop the pages themselves.
    m_model->clear();
    m_pageList->viewport()->update();
    emit signalDelAllPage();
    enabledTB();
}

void PageWidget::on_upPageTB_clicked()
{
    const int row = currentRow();
    // Excludes the first row as well as -1 for no current page.
    if (row > 0)
        swapModelItem(row - 1, row);
}

void PageWidget::on_downPageTB_clicked()
{
    const int row = currentRow();
    // Row -1 would pass the second test, so it needs a test of its own.
    if (row >= 0 && row < m_model->rowCount() - 1)
        swapModelItem(row + 1, row);
}

QPixmap PageWidget::rotatePixmap(QPixmap &pixmap, int angle)
{
    // Positive angles turn clockwise. A 100 by 141 picture turned by 90 becomes 141 by 100, and
    // ItemDelegate::pictureRect() then picks its wide layout.
    QTransform t;
    t.rotate(angle);
    return pixmap.transformed(t, Qt::FastTransformation);
}

void PageWidget::rotatePage(qlonglong angle)
{
    const int row = currentRow();
    if (row < 0)
        return;
    QStandardItem *item = m_model->item(row);
    const qlonglong key = keyAt(row);
    const QVariant decoration = item->data(Qt::DecorationRole);
    // A page without a thumbnail skips this but is still reported as rotated below.
    if (!decoration.isNull()) {
        QPixmap pixmap = decoration.value<QPixmap>();
        // The turned thumbnail replaces the old one, so further turns add up.
        item->setData(rotatePixmap(pixmap, int(angle)), Qt::DecorationRole);
    }
    m_pageList->viewport()->update();
    emit signalRotatePage(key, int(angle));
}

void PageWidget::clearSearch()
{
    m_searchEdit->clear();
    m_results->clear();
    m_results->setHeaderLabel(tr("Search result"));
}

void PageWidget::search()
{
    // The old hits go first, so searching for an empty text simply clears the list.
    m_results->clear();
    m_results->setHeaderLabel(tr("Search result"));
    const QString text = m_searchEdit->text();
    if (!text.isEmpty())
        emit signalSearch(text, m_letterCase->isChecked(), m_wholeWords->isChecked());
}

void PageWidget::resultSearch(const QMap<qint64, QVector<QPair<qint64, QString>>> &results)
{
    m_results->clear();
    // The user counts pages by their place in the document, not by their key: the hits are
    // listed in document order and named by position.
    QMap<qint64, qint64> byPosition; // position (row, or past the end for an unknown key) -> key
    for (auto it = results.constBegin(); it != results.constEnd(); ++it) {
        const int row = rowOfKey(it.key());
        // Unknown keys are placed behind all rows, and the growing map size keeps their places
        // distinct. With rows holding keys 7 and 5 and hits for 5, 7 and 12, the positions are 1,
        // 0 and 2 + 2 = 4, so the order is 7, 5, 12.
        byPosition.insert(row >= 0 ? row : m_model->rowCount() + byPosition.size(), it.key());
    }
    int count = 0;
    for (auto it = byPosition.constBegin(); it != byPosition.constEnd(); ++it) {
        const int row = rowOfKey(it.value());
        // Rows count from 0 and the user from 1. A page that is not in the list is named by its
        // key instead.
        const QString page = row >= 0 ? QString::number(row + 1) : QString::number(it.value());
        for (const auto &hit : results.value(it.value())) {
            auto *item = new QTreeWidgetItem(m_results);
            // The two-argument arg() replaces both places in one pass, so a "%1" inside the found
            // text stays as it is.
            item->setText(0, tr("Page %0 - %1").arg(page, hit.second));
            // The key and the hit's number travel with the row; slotCurrentItemChanged() sends
            // them on when it is chosen.
            item->setData(0, SearchPageRole, qlonglong(it.value()));
            item->setData(0, SearchItemRole, qlonglong(hit.first));
            ++count;
        }
    }
    // Counts hits, not pages, and shows 0 for a search without a result.
    m_results->setHeaderLabel(tr("Search result - %0").arg(count));
}

void PageWidget::slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    // The current item is null when the list is emptied, and then there is nothing to select.
    if (current)
        emit signalSelectSearch(current->data(0, SearchPageRole).toLongLong(),
                                current->data(0, SearchItemRole).toLongLong());
}

void PageWidget::slotTabBarClicked(int index)
{
    // A click on the tab already in front folds or unfolds the panel; a click on another tab is
    // left to the normal switch. A click beside the tabs brings -1 and ends here too.
    if (index != currentIndex())
        return;
    QWidget *page = widget(index);
    // isHidden() reports an explicit hide(). isVisible() would not do, as it is also false while a
    // parent is hidden.
    if (page->isHidden()) {
        setMaximumWidth(QWIDGETSIZE_MAX);
        page->show();
    } else {
        page->hide();
        // Leaves a narrow strip with the tab bar, so the panel can be opened again by a click.
        setMaximumWidth(30);
    }
}

void PageWidget::doubleItemClickTreeView(const QModelIndex &current)
{
    // The item roles have meaning only in ActionModel, and an index from a proxy model is turned
    // away as well.
    if (!current.isValid() || !qobject_cast<const ActionModel *>(current.model()))
        return;
    const uint code = current.data(ActionItem::ActionRole).toUInt();
    qDebug() << "ActionRole = " << code;
    qDebug() << "NameRole = " << current.data(Qt::DisplayRole).toString();
    qDebug() << "EnabledRole = " << (current.data(ActionItem::EnabledRole).toBool() ? "true" : "false");
    using namespace actioncode;
    // Three codes also act on the page list here, after signalAction has gone out, so a listener
    // hears of the action before the page signals follow.
    switch (code) {
    case AddPages:
        emit signalAction(code);
        on_addPageTB_clicked();
        break;
    case DeletePages:
        emit signalAction(code);
        on_delPageTB_clicked();
        break;
    case ReorderPages:
        emit signalAction(code);
        // Moves the current page one row down; on the last row, or without a current page, nothing
        // moves.
        on_downPageTB_clicked();
        break;
    // These codes are just passed on, and the work is left to whoever receives the signal.
    case MergePdfs: case SplitPdf: case MergeFiles: case EditPdf: case AddPageNumbers: case NewFromScanner:
    case ConvertImages: case ConvertPdfA: case ConvertTexts:
    case Redact: case SetPassword: case Sign: case AddStamp: case Compress: case AddTextLayer:
        emit signalAction(code);
        break;
    // Categories end here, and so do the five actions that ActionModel's table marks as disabled.
    // EnabledRole itself is not tested, so enabling one of them in the table also needs a case
    // above.
    default:
        break;
    }
}
