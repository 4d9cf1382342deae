/*
 * Builds a thumbnail list beside two tabs and turns their state into page text, numbered from 1.
 * On the Page tab the choice widgets only drive reSelectItem, which rewrites the list's selection;
 * getSelectedPages then reads that selection, so clicks made in the list itself count too. On the
 * Range tab the text comes from the divide box or from the added rows, and the selection plays no
 * part. isRangePage, isFixedRange and isUserRange tell which getter fits the current state, and
 * brackets such as [1,2][3,4] keep separate ranges apart.
 */
#include "operations/breakpdfdialog.h"

#include "view/itemdelegate.h"
#include "document/kolontitulytext.h"
#include "view/listview.h"
#include "document/rangestate.h"
#include "operations/dialogparts.h"
#include "operations/rangeframe.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The values are tab indexes, so they must match the order of the addTab calls in the constructor.
enum Tab { RangeTab = 0, PageTab = 1 };

// Both ends are included: 3 and 6 give "3,4,5,6". When from is greater than to, the result is
// empty.
QString joinedPages(int from, int to)
{
    QStringList pages;
    for (int page = from; page <= to; ++page)
        pages << QString::number(page);
    return pages.join(QLatin1Char(','));
}
} // namespace

BreakPdfDialog::BreakPdfDialog(QAbstractItemModel *pageModel, QWidget *parent)
    : QDialog(parent)
    , m_model(pageModel)
{
    setObjectName(QStringLiteral("BreakPdfDialog"));
    setWindowTitle(tr("Break"));
    setWindowIcon(QIcon(QStringLiteral(":/images/images/Fragile_100px.png")));
    resize(1169, 716);

    m_listView = new ListView(this);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setStyleSheet(QStringLiteral("QListView{\nbackground-color: rgb(180, 180, 180);\n}"));
    // Setting the model also gives the view the selection model that reSelectItem and
    // getSelectedPages work on.
    m_listView->setModel(m_model);
    m_listView->setViewMode(QListView::IconMode);
    // A view does not own its delegate, so the list is made the parent to have it deleted along
    // with the list.
    m_listView->setItemDelegate(new ItemDelegate(m_listView));
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // "Range" tab: user ranges or fixed groups.
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    auto *rangeTab = new QWidget;
    rangeTab->setObjectName(QStringLiteral("range"));
    auto *rangeLayout = new QVBoxLayout(rangeTab);
    auto *modeRow = new QHBoxLayout;
    m_userTB = new QToolButton(rangeTab);
    m_userTB->setObjectName(QStringLiteral("userTB"));
    m_userTB->setText(tr("User Range"));
    m_userTB->setCheckable(true);
    m_fixedTB = new QToolButton(rangeTab);
    m_fixedTB->setObjectName(QStringLiteral("fixedTB"));
    m_fixedTB->setText(tr("Fixed Range"));
    m_fixedTB->setCheckable(true);
    modeRow->addWidget(m_userTB);
    modeRow->addWidget(m_fixedTB);
    modeRow->addStretch();
    rangeLayout->addLayout(modeRow);

    m_userFrame = new QFrame(rangeTab);
    m_userFrame->setObjectName(QStringLiteral("userFrame"));
    auto *userLayout = new QVBoxLayout(m_userFrame);
    m_rangeList = new QListWidget(m_userFrame);
    m_rangeList->setObjectName(QStringLiteral("rangelistWidget"));
    auto *addRange = new QToolButton(m_userFrame);
    addRange->setObjectName(QStringLiteral("addRangeTB"));
    addRange->setText(tr("Add Range"));
    m_combineRange = new QCheckBox(tr("Combine"), m_userFrame);
    m_combineRange->setObjectName(QStringLiteral("combineRangeCheckBox"));
    userLayout->addWidget(m_rangeList);
    userLayout->addWidget(addRange);
    userLayout->addWidget(m_combineRange);
    rangeLayout->addWidget(m_userFrame);

    m_fixedFrame = new QFrame(rangeTab);
    m_fixedFrame->setObjectName(QStringLiteral("fixedFrame"));
    auto *fixedLayout = new QVBoxLayout(m_fixedFrame);
    auto *divideRow = new QHBoxLayout;
    divideRow->addWidget(new QLabel(tr("Divide"), m_fixedFrame));
    m_divide = new QSpinBox(m_fixedFrame);
    m_divide->setObjectName(QStringLiteral("divideSpinBox"));
    divideRow->addWidget(m_divide);
    fixedLayout->addLayout(divideRow);
    auto *explanation = new QLabel(
        tr("This PDF file will be split into files based on the number of pages you select."), m_fixedFrame);
    explanation->setWordWrap(true);
    fixedLayout->addWidget(explanation);
    fixedLayout->addStretch();
    rangeLayout->addWidget(m_fixedFrame);
    m_tabWidget->addTab(rangeTab, tr("Range"));

    // "Page" tab: the pages chosen in the list.
    auto *pageTab = new QWidget;
    pageTab->setObjectName(QStringLiteral("page"));
    auto *pageLayout = new QGridLayout(pageTab);
    // The texts are read by position: two button labels, the tooltip, then the filter entries in
    // the order all, even, odd that rangeState expects.
    m_choice = addPageChoice(pageTab, pageLayout,
                             {tr("All Page"), tr("Range page"), tr("Example: 1,3-9,48"), tr("AllState"),
                              tr("EvenState"), tr("NotEvenState")});
    m_combinePage = new QCheckBox(tr("Combine"), pageTab);
    m_combinePage->setObjectName(QStringLiteral("combinePageCheckBox"));
    m_combinePage->setChecked(true);
    // addPageChoice fills grid rows 0 and 1, so the check box takes row 2 across both columns, and
    // the stretch on row 3 pushes everything to the top.
    pageLayout->addWidget(m_combinePage, 2, 0, 1, 2);
    pageLayout->setRowStretch(3, 1);
    m_tabWidget->addTab(pageTab, tr("Page"));
    m_tabWidget->setCurrentIndex(RangeTab);

    auto *body = new QHBoxLayout;
    body->addWidget(m_listView, 3);
    body->addWidget(m_tabWidget, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    addOkCancelButtons(this, layout);

    // A button group is exclusive by default, so checking one mode button unchecks the other.
    auto *rangeGroup = new QButtonGroup(this);
    rangeGroup->addButton(m_userTB);
    rangeGroup->addButton(m_fixedTB);
    connect(m_userTB, &QToolButton::toggled, this, &BreakPdfDialog::on_userTB_toggled);
    connect(m_fixedTB, &QToolButton::toggled, this, &BreakPdfDialog::on_fixedTB_toggled);
    m_fixedFrame->hide();
    // Checked only after the toggled connections exist, so that on_userTB_toggled runs and the
    // frames match the button from the start.
    m_userTB->setChecked(true);

    connect(m_choice.allPage, &QRadioButton::clicked, this, &BreakPdfDialog::clickedRB);
    connect(m_choice.rangePage, &QRadioButton::clicked, this, &BreakPdfDialog::clickedRB);
    connect(m_choice.rangeLE, &QLineEdit::textChanged, this, &BreakPdfDialog::textChanged);
    connect(m_choice.rangeCB, QOverload<int>::of(&QComboBox::activated), this, &BreakPdfDialog::reSelectItem);
    connect(addRange, &QToolButton::clicked, this, &BreakPdfDialog::addRangeFrame);

    m_divide->setMinimum(1);
    // qMax keeps the maximum at 1 or more, even for an empty document. The minimum of 1 matters to
    // getFixedRange, whose loop advances by this value and would not end with 0.
    m_divide->setMaximum(qMax(1, pageCount()));
    m_divide->setValue(1);
    // The signals connected above have not fired for the initial choice, so the list selection is
    // brought in line with it here.
    reSelectItem();
}

// Counts the model's rows at the time of the call; a null model counts as an empty document.
int BreakPdfDialog::pageCount() const { return m_model ? m_model->rowCount() : 0; }

// This one is true for the Page tab, not the Range tab. Since one of the two mode buttons is
// checked from construction on, exactly one of isRangePage, isFixedRange and isUserRange holds at
// a time. The two combine getters read their check box whichever tab is in front.
bool BreakPdfDialog::isRangePage() const { return m_tabWidget->currentIndex() == PageTab; }
bool BreakPdfDialog::isCombinePage() const { return m_combinePage->isChecked(); }
bool BreakPdfDialog::isFixedRange() const { return m_tabWidget->currentIndex() == RangeTab && m_fixedTB->isChecked(); }
bool BreakPdfDialog::isUserRange() const { return m_tabWidget->currentIndex() == RangeTab && m_userTB->isChecked(); }
bool BreakPdfDialog::isCombineRange() const { return m_combineRange->isChecked(); }

void BreakPdfDialog::clickedRB()
{
    m_choice.follow();
    reSelectItem();
}

void BreakPdfDialog::textChanged(const QString &) { reSelectItem(); }

// Replaces the list's selection with the pages the choice stands for. Neighbouring rows are
// gathered into runs and applied in one call, rather than row by row. With 5 pages and the list
// 1-3,5 the runs are rows 0 to 2 and row 4.
void BreakPdfDialog::reSelectItem()
{
    QItemSelectionModel *selection = m_listView->selectionModel();
    if (!selection)
        return;
    const int mode = m_choice.rangeState();
    const int count = pageCount();
    // Pages are the rows' positions (row + 1); the list is parsed once, within the document.
    const QSet<int> listed = mode == LimitedRangeState ? parsePageRange(m_choice.rangeLE->text(), count) : QSet<int>();
    QItemSelection chosen;
    int runStart = -1;
    // The loop makes one pass beyond the last row, where take is false, so that a run reaching the
    // last page is closed too. In the example above, row 4 is closed at row 5.
    for (int row = 0; row <= count; ++row) {
        const bool take = row < count
            && (mode == LimitedRangeState ? listed.contains(row + 1) : pageMatchesFilter(row + 1, mode, QString()));
        if (take && runStart < 0)
            runStart = row;
        if (!take && runStart >= 0) {
            chosen.select(m_model->index(runStart, 0), m_model->index(row - 1, 0));
            runStart = -1;
        }
    }
    // ClearAndSelect drops what was selected before, including rows picked by hand; an empty
    // result therefore leaves nothing selected.
    selection->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Switching modes toggles both buttons, so this slot is also called with false. Only the button
// being turned on swaps the frames.
void BreakPdfDialog::on_userTB_toggled(bool checked)
{
    if (!checked)
        return;
    m_userFrame->show();
    m_fixedFrame->hide();
}

void BreakPdfDialog::on_fixedTB_toggled(bool checked)
{
    if (!checked)
        return;
    m_fixedFrame->show();
    m_userFrame->hide();
}

// Adds one row holding its own RangeFrame. The counter only grows, so captions are not reused:
// after adding three rows and deleting the second, the next is still 4.
void BreakPdfDialog::addRangeFrame()
{
    auto *frame = new RangeFrame;
    frame->setCaption(QString::number(++m_rangeCounter));
    frame->setMaxPage(pageCount());
    auto *item = new QListWidgetItem(m_rangeList);
    // The list takes ownership of the frame, which is why it was created without a parent.
    m_rangeList->setItemWidget(item, frame);
    // The item does not take its size from the widget set on it, so the row height has to be
    // copied from the frame.
    item->setSizeHint(frame->sizeHint());
    connect(frame, &RangeFrame::deleteRequested, this, [this, item] {
        // The row is looked up when the request arrives, because earlier deletions may have
        // shifted it. takeItem only detaches the item, so it must be deleted here.
        delete m_rangeList->takeItem(m_rangeList->row(item));
    });
}

QString BreakPdfDialog::getSelectedPages() const
{
    QStringList pages;
    const QModelIndexList indexes = m_listView->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : indexes)
        pages << QString::number(index.row() + 1);
    return pages.join(QLatin1Char(','));
}

// Cuts the document into groups of m_divide pages, the last one holding what remains: 10 pages by
// 4 give [1,2,3,4][5,6,7,8][9,10]. An empty document gives an empty string.
QString BreakPdfDialog::getFixedRange() const
{
    const int count = pageCount();
    const int size = m_divide->value();
    QString groups;
    for (int first = 1; first <= count; first += size)
        groups += QLatin1Char('[') + joinedPages(first, qMin(count, first + size - 1)) + QLatin1Char(']');
    return groups;
}

// Writes one bracketed group per row, in list order. Ranges are neither sorted nor merged, so
// overlapping rows repeat their pages.
QString BreakPdfDialog::getUserRange() const
{
    QString ranges;
    for (int row = 0; row < m_rangeList->count(); ++row) {
        if (auto *frame = qobject_cast<RangeFrame *>(m_rangeList->itemWidget(m_rangeList->item(row))))
            ranges += QLatin1Char('[') + joinedPages(frame->getFrom(), frame->getTo()) + QLatin1Char(']');
    }
    // Combining melts the groups into one plain list: [1,2,3][7,8] first becomes [1,2,3,7,8], then
    // 1,2,3,7,8. The inner "][" must be replaced before the brackets are removed, or 3 and 7 would
    // run together as 37.
    if (m_combineRange->isChecked()) {
        ranges.replace(QStringLiteral("]["), QStringLiteral(","));
        ranges.remove(QLatin1Char('['));
        ranges.remove(QLatin1Char(']'));
    }
    return ranges;
}
