/*
 * Edits six header and footer texts with their font, colour, margins, page range and number
 * formats, and previews them on the top and bottom strips of a chosen page. m_profile is the
 * working copy: changes in the form are gathered back into it from the widgets, and the same pass
 * redraws the preview. Choosing a stored profile runs the other way, from m_profile into the
 * widgets, with signals blocked so that half-loaded widgets are not gathered back. Strips are
 * rendered first, then the margin guides and the texts, since drawing a strip clears its scene.
 */
#include "operations/kolontitulydialog.h"

#include "core/prompt.h"
#include "document/kolontitulytext.h"
#include "view/scene.h"
#include "operations/dialogparts.h"
#include "operations/fieldsframe.h"
#include "operations/formatdatadialog.h"
#include "operations/kolontitulyhandler.h"
#include "operations/rangepagedialog.h"
#include "tools/fontframe.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Has to agree with the factor the margins frame converts by; otherwise switching the unit would
// move the guides although the margins stay the same.
constexpr double kPointsPerMillimetre = 2.83;
constexpr int kStripHeight = 80;
// Room between a header text and the top margin guide, and around a text's width.
constexpr qreal kTextPadding = 7;

const char kEditorHtml[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n</style></head>"
    "<body style=\" font-family:'Verdana'; font-size:10pt; font-weight:400; font-style:normal;\">\n"
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
    "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><br /></p></body></html>";

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

// items() returns a list of its own, so removals do not disturb the loop. removeItem hands the
// item back to the caller, hence the delete. Working by type lets guides and texts be redrawn
// separately while the page picture stays.
void removeItemsOfType(QGraphicsScene *scene, int type)
{
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        if (item->type() == type) {
            scene->removeItem(item);
            delete item;
        }
    }
}

QColor foregroundOf(const QTextCharFormat &format)
{
    return format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
}
} // namespace

KolontitulyDialog::KolontitulyDialog(QWidget *parent)
    : QDialog(parent)
{
    m_profile.formatNumberPage = pageNumberFormats().value(0);
    m_profile.formatDate = dateFormats().value(0);
    m_profile.firstPage = 1;
    m_profile.rangeStates = AllState;
    qDebug() << "KolontitulyDialog";
    buildForm();

    // Connected only after buildForm has put the starting HTML into the editors: textChanged runs
    // updateProfile, which needs the two scenes created further down.
    for (QTextEdit *editor : editors()) {
        editor->installEventFilter(this);
        connect(editor, &QTextEdit::textChanged, this, &KolontitulyDialog::textChanged);
    }
    connect(m_fontFrame, &FontFrame::signalCurrentFontColorChanged, this,
            &KolontitulyDialog::slotCurrentFontColorChanged);
    connect(m_fontFrame, &FontFrame::signalHandleFontChange, this, &KolontitulyDialog::handleFontChange);
    connect(m_fieldsFrame, &FieldsFrame::signalValueChanged, this, &KolontitulyDialog::doubleValueChanged);

    m_topScene = new QGraphicsScene(0, 0, 592, kStripHeight);
    m_bottomScene = new QGraphicsScene(0, 0, 592, kStripHeight);
    m_topView->setScene(m_topScene);
    m_bottomView->setScene(m_bottomScene);
    m_numberFormats = pageNumberFormats();
    m_dateFormats = dateFormats();

    // Has to stay the first entry, as deleting a profile goes back to index 0. Filling the box
    // from code does not emit activated, so no profile is loaded here.
    m_profileCB->addItem(tr("Not"));
    m_profileCB->addItems(KolontitulyHandler::instance().names());
    m_profileCB->setCurrentText(tr("Not"));
}

KolontitulyDialog::~KolontitulyDialog()
{
    qDebug() << "~KolontitulyDialog";
    KolontitulyHandler::instance().save();
    // The views go with the form; the scenes are ours.
    m_topView->setScene(nullptr);
    m_bottomView->setScene(nullptr);
    delete m_topScene;
    delete m_bottomScene;
}

void KolontitulyDialog::buildForm()
{
    setObjectName(QStringLiteral("KolontitulyDialog"));
    setWindowTitle(tr("Kolontituly"));
    setWindowIcon(QIcon(QStringLiteral(":/images/images/icon.png")));
    resize(562, 820);
    auto *layout = new QVBoxLayout(this);

    auto *profileBox = new QGroupBox(tr("Profile"), this);
    profileBox->setObjectName(QStringLiteral("groupBox"));
    auto *profileRow = new QHBoxLayout(profileBox);
    m_profileCB = new QComboBox(profileBox);
    m_profileCB->setObjectName(QStringLiteral("profileCB"));
    m_profileCB->setToolTip(tr("Profile List"));
    auto *save = toolButton(profileBox, "saveProfile", tr("Save"), ":/images/images/Save_100px.png");
    save->setToolTip(tr("Save Profile"));
    save->setIconSize(QSize(24, 24));
    auto *del = toolButton(profileBox, "delProfile", tr("Del"), ":/images/images/Delete_100px.png");
    del->setToolTip(tr("Delete Profile"));
    del->setIconSize(QSize(24, 24));
    profileRow->addWidget(m_profileCB, 1);
    profileRow->addWidget(save);
    profileRow->addWidget(del);
    layout->addWidget(profileBox);

    auto *styleRow = new QHBoxLayout;
    auto *fontBox = new QGroupBox(tr("Font"), this);
    fontBox->setObjectName(QStringLiteral("groupBox_2"));
    auto *fontLayout = new QVBoxLayout(fontBox);
    m_fontFrame = new FontFrame(fontBox);
    m_fontFrame->setObjectName(QStringLiteral("fontFrame"));
    m_fontFrame->setFrameShape(QFrame::NoFrame);
    fontLayout->addWidget(m_fontFrame);
    auto *fieldsBox = new QGroupBox(tr("Fields"), this);
    fieldsBox->setObjectName(QStringLiteral("groupBox_3"));
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    m_fieldsFrame = new FieldsFrame(fieldsBox);
    m_fieldsFrame->setObjectName(QStringLiteral("fieldsFrame"));
    m_fieldsFrame->setFrameShape(QFrame::NoFrame);
    fieldsLayout->addWidget(m_fieldsFrame);
    styleRow->addWidget(fontBox);
    styleRow->addWidget(fieldsBox);
    layout->addLayout(styleRow);

    auto *grid = new QGridLayout;
    const char *labels[] = {QT_TR_NOOP("header text left"), QT_TR_NOOP("header text center"),
                            QT_TR_NOOP("header text right"), QT_TR_NOOP("footer text left"),
                            QT_TR_NOOP("footer text center"), QT_TR_NOOP("footer text right")};
    const char *names[] = {"headerLeftTextEdit", "headerCenterTextEdit", "headerRightTextEdit",
                           "footerLeftTextEdit", "footerCenterTextEdit", "footerRightTextEdit"};
    QTextEdit **slots_[] = {&m_headerLeft, &m_headerCenter, &m_headerRight,
                            &m_footerLeft, &m_footerCenter, &m_footerRight};
    for (int i = 0; i < 6; ++i) {
        // Labels take rows 0 and 2, editors the row below. For i = 4 the label goes to row 2,
        // column 1 and the footer centre editor to row 3, column 1.
        const int row = i < 3 ? 0 : 2;
        grid->addWidget(new QLabel(tr(labels[i]), this), row, i % 3);
        auto *editor = new QTextEdit(this);
        editor->setObjectName(QLatin1String(names[i]));
        editor->setHtml(QLatin1String(kEditorHtml));
        grid->addWidget(editor, row + 1, i % 3);
        *slots_[i] = editor;
    }
    layout->addLayout(grid);

    auto *insertRow = new QHBoxLayout;
    auto *insertNumber =
        toolButton(this, "insertNumberPageTB", tr("Insert number page"), ":/images/images/Add_100px.png");
    auto *insertDate = toolButton(this, "insertDateTB", tr("Insert date"), ":/images/images/Add_100px.png");
    auto *settings =
        toolButton(this, "settingsTB", tr("Settings date and number page"), ":/images/images/Settings_100px.png");
    for (QToolButton *button : {insertNumber, insertDate, settings})
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    insertRow->addWidget(insertNumber);
    insertRow->addWidget(insertDate);
    insertRow->addStretch();
    insertRow->addWidget(settings);
    layout->addLayout(insertRow);

    auto *previewBox = new QGroupBox(tr("Preview"), this);
    previewBox->setObjectName(QStringLiteral("groupBox_4"));
    auto *previewLayout = new QVBoxLayout(previewBox);
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(tr("Select Page"), previewBox));
    m_pageSpinBox = new QSpinBox(previewBox);
    m_pageSpinBox->setObjectName(QStringLiteral("pageSpinBox"));
    m_pageSpinBox->setMinimum(1);
    m_pageSpinBox->setValue(1);
    pageRow->addWidget(m_pageSpinBox);
    pageRow->addStretch();
    auto *settingsRange =
        toolButton(previewBox, "settingsRangeTB", tr("Settings Range"), ":/images/images/Settings_100px.png");
    settingsRange->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pageRow->addWidget(settingsRange);
    previewLayout->addLayout(pageRow);
    m_topView = new QGraphicsView(previewBox);
    m_topView->setObjectName(QStringLiteral("topGraphicsView"));
    m_bottomView = new QGraphicsView(previewBox);
    m_bottomView->setObjectName(QStringLiteral("bottomGraphicsView"));
    previewLayout->addWidget(m_topView);
    previewLayout->addWidget(m_bottomView);
    layout->addWidget(previewBox);

    addOkCancelButtons(this, layout);

    // activated fires for the user's choice only, so the setCurrentText and removeItem calls in
    // the other methods do not load a profile as a side effect.
    connect(m_profileCB, QOverload<int>::of(&QComboBox::activated), this, &KolontitulyDialog::on_profileCB_activated);
    connect(save, &QToolButton::clicked, this, &KolontitulyDialog::on_saveProfile_clicked);
    connect(del, &QToolButton::clicked, this, &KolontitulyDialog::on_delProfile_clicked);
    connect(insertNumber, &QToolButton::clicked, this, &KolontitulyDialog::on_insertNumberPageTB_clicked);
    connect(insertDate, &QToolButton::clicked, this, &KolontitulyDialog::on_insertDateTB_clicked);
    connect(settings, &QToolButton::clicked, this, &KolontitulyDialog::on_settingsTB_clicked);
    connect(settingsRange, &QToolButton::clicked, this, &KolontitulyDialog::on_settingsRangeTB_clicked);
    connect(m_pageSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &KolontitulyDialog::on_pageSpinBox_valueChanged);
}

// The order is relied on: on_profileCB_activated pairs this list by index with its own list of
// profile entries.
QList<QTextEdit *> KolontitulyDialog::editors() const
{
    return {m_headerLeft, m_headerCenter, m_headerRight, m_footerLeft, m_footerCenter, m_footerRight};
}

// Scene units per unit shown in the margins frame. One scene unit counts as one point, so a margin
// of 10 mm lies 28.3 units from the edge.
double KolontitulyDialog::unitFactor() const { return m_fieldsFrame->unitsIndex() == 1 ? kPointsPerMillimetre : 1.0; }

void KolontitulyDialog::setScene(Scene *view)
{
    m_view = view;
    if (!m_view)
        return;
    const int count = m_view->pageCount();
    {
        // One render below, not a second one from the value change.
        const QSignalBlocker blocker(m_pageSpinBox);
        // A document shorter than the last one must not be asked for a strip past its end.
        m_pageSpinBox->setRange(1, qMax(1, count));
        m_pageSpinBox->setValue(1);
        m_pageSpinBox->setSuffix(tr(" page of %0").arg(count));
    }
    // The strip sets the scene rectangle from which the maxima are taken, and lowering a maximum
    // can cut a margin, so the guides are drawn last.
    renderStrips(0);
    setFieldsMaximum();
    updateFields();
}

// index counts from 0, while the page box counts from 1. An index outside the document, which
// includes index 0 of an empty one, leaves the previews as they are.
void KolontitulyDialog::renderStrips(int index)
{
    if (!m_view || index < 0 || index >= m_view->pageCount())
        return;
    QPixmap top;
    QPixmap bottom;
    m_view->renderKolontitulStrips(index, top, bottom);
    // A view with no page on screen leaves the strips empty; the previews keep what they show.
    if (!top.isNull())
        drawStrip(m_topScene, top);
    if (!bottom.isNull())
        drawStrip(m_bottomScene, bottom);
}

// clear() deletes the guides and texts along with the old picture, so a caller that wants them has
// to draw them again. The strip's pixel size becomes the scene rectangle, against which margins in
// points are measured.
void KolontitulyDialog::drawStrip(QGraphicsScene *scene, const QPixmap &strip)
{
    scene->clear();
    scene->setBackgroundBrush(QColor(QStringLiteral("#b4b4b4")));
    scene->setSceneRect(0, 0, strip.width(), strip.height());
    scene->addRect(0, 0, strip.width(), strip.height(), QPen(Qt::transparent), QBrush(Qt::white));
    scene->addPixmap(strip)->setPos(0, 0);
}

void KolontitulyDialog::on_pageSpinBox_valueChanged(int page)
{
    if (!m_view)
        return;
    renderStrips(page - 1);
    updateFields();
    updateProfile();
}

// Rebuilds the dashed guides and copies the margins into the profile. The top margin is measured
// down from the upper edge of the top strip, the bottom margin up from the lower edge of the
// bottom strip. On strips 592 wide and 80 high, a right margin of 72 pt gives x = 520 and a bottom
// margin of 36 pt gives y = 44.
void KolontitulyDialog::updateFields()
{
    removeItemsOfType(m_topScene, QGraphicsLineItem::Type);
    removeItemsOfType(m_bottomScene, QGraphicsLineItem::Type);
    const double f = unitFactor();
    const QPen pen(QBrush(Qt::blue), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    for (QGraphicsScene *scene : {m_topScene, m_bottomScene}) {
        const QRectF rect = scene->sceneRect();
        const qreal left = m_fieldsFrame->left() * f;
        const qreal right = rect.width() - m_fieldsFrame->right() * f;
        scene->addLine(left, 0, left, rect.height(), pen);
        scene->addLine(right, 0, right, rect.height(), pen);
        const qreal y = scene == m_topScene ? m_fieldsFrame->top() * f
                                            : rect.height() - m_fieldsFrame->bottom() * f;
        scene->addLine(0, y, rect.width(), y, pen);
    }
    m_profile.margins = m_fieldsFrame->getFields();
}

// A margin may reach across the whole strip but not beyond. The limit is in the unit shown, so the
// unit has to be set beforehand: a strip 592 wide allows 592 pt, or 592 / 2.83 = 209.19 mm. Values
// above a new limit are cut to it by the boxes.
void KolontitulyDialog::setFieldsMaximum()
{
    const double f = unitFactor();
    const QRectF rect = m_topScene->sceneRect();
    m_fieldsFrame->setLeftMaximum(rect.width() / f);
    m_fieldsFrame->setRightMaximum(rect.width() / f);
    m_fieldsFrame->setTopMaximum(rect.height() / f);
    m_fieldsFrame->setBottomMaximum(rect.height() / f);
}

// Joins a profile entry to its editor through member pointers, so that one loop serves all six
// places and the table, holding no object addresses, can be static.
struct KolontitulyDialog::Position {
    KolontitulyEntry KolontitulyProfile::*entry;
    QTextEdit *KolontitulyDialog::*editor;
    bool header;
    Qt::Alignment alignment;
};

// Gathers the six editors into m_profile and redraws the preview texts. The editors are the source
// here, so calling this before they have been loaded would overwrite the entries of a freshly
// chosen profile.
void KolontitulyDialog::updateProfile()
{
    removeItemsOfType(m_topScene, QGraphicsTextItem::Type);
    removeItemsOfType(m_bottomScene, QGraphicsTextItem::Type);
    static const Position positions[] = {
        {&KolontitulyProfile::HL, &KolontitulyDialog::m_headerLeft, true, Qt::AlignLeft},
        {&KolontitulyProfile::HR, &KolontitulyDialog::m_headerRight, true, Qt::AlignRight},
        {&KolontitulyProfile::HC, &KolontitulyDialog::m_headerCenter, true, Qt::AlignHCenter},
        {&KolontitulyProfile::FL, &KolontitulyDialog::m_footerLeft, false, Qt::AlignLeft},
        {&KolontitulyProfile::FR, &KolontitulyDialog::m_footerRight, false, Qt::AlignRight},
        {&KolontitulyProfile::FC, &KolontitulyDialog::m_footerCenter, false, Qt::AlignHCenter},
    };
    const double f = unitFactor();
    const qreal left = m_fieldsFrame->left() * f;
    const qreal right = m_fieldsFrame->right() * f;
    const qreal top = m_fieldsFrame->top() * f;
    const qreal bottom = m_fieldsFrame->bottom() * f;
    // Affects the preview only; the entries are filled whether or not the shown page is in the
    // range.
    const bool pageShown = pageMatchesFilter(m_pageSpinBox->value(), m_profile.rangeStates, m_profile.limitedRangePage);
    for (const Position &p : positions) {
        const QTextEdit *editor = this->*p.editor;
        KolontitulyEntry &entry = m_profile.*p.entry;
        // An entry holds one font and one colour for its whole text, taken from the format at the
        // editor's cursor.
        const QTextCharFormat format = editor->currentCharFormat();
        entry.text = editor->toPlainText();
        entry.font = format.font();
        entry.color = foregroundOf(format);
        const qreal y = p.header ? top : bottom;
        // Distances from the page edges in points, not scene positions: with margins of 72 left,
        // 50 right and 36 top, the header entries get (72, 36), (50, 36) and, for the centred one,
        // (0, 36).
        entry.point = QPointF(p.alignment == Qt::AlignHCenter ? 0 : p.alignment == Qt::AlignLeft ? left : right, y);

        QGraphicsScene *scene = p.header ? m_topScene : m_bottomScene;
        const QRectF rect = scene->sceneRect();
        const qreal x = p.alignment == Qt::AlignLeft    ? left
                        : p.alignment == Qt::AlignRight ? rect.width() - right
                                                        : rect.width() / 2;
        const qreal anchorY = p.header ? top : rect.height() - bottom;
        if (pageShown)
            addPreviewText(scene, entry, p.alignment, x, anchorY, p.header);
    }
}

// Page numbers are substituted first and dates in the result. setScene makes the page box's
// maximum the page count, or 1 for an empty document, so it serves as the total here.
QString KolontitulyDialog::previewText(const QString &text) const
{
    return substituteDates(
        substitutePageNumbers(text, m_profile.firstPage, m_pageSpinBox->value(), m_pageSpinBox->maximum()));
}

// x is the left edge, the right edge or the middle of the text, depending on the alignment. A text
// measuring 93 counts as 100 with the padding: anchored right at 520 it starts at 420, centred on
// 296 it starts at 246. A header sits one line height plus the padding above its guide, while a
// footer starts at its guide. The scene takes ownership of the item.
void KolontitulyDialog::addPreviewText(QGraphicsScene *scene, const KolontitulyEntry &entry, Qt::Alignment alignment,
                                       qreal x, qreal y, bool above)
{
    const QString text = previewText(entry.text);
    auto *item = new QGraphicsTextItem;
    item->setPlainText(text);
    item->setFont(entry.font);
    item->setDefaultTextColor(entry.color);
    const QFontMetricsF metrics(entry.font);
    const qreal w = metrics.horizontalAdvance(text) + kTextPadding;
    const qreal h = metrics.height();
    const qreal left = alignment == Qt::AlignLeft ? x : alignment == Qt::AlignRight ? x - w : x - w / 2;
    item->setPos(left, above ? y - (h + kTextPadding) : y);
    scene->addItem(item);
}

// Remembers the editor that last got the focus. The choice outlives the focus moving on to the
// font controls or the insert buttons, which act on that editor. The font frame is filled from the
// editor's format so that its controls show what they would change.
bool KolontitulyDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QTextEdit *editor : editors()) {
            if (watched == editor) {
                m_currentEditor = editor;
                const QTextCharFormat format = editor->currentCharFormat();
                m_fontFrame->setCurrentFont(format.font());
                m_fontFrame->setCurrentFontColor(foregroundOf(format));
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With a selection only that part takes the format, without one the whole text does. The merge
// changes just the properties set in format, so a new colour keeps the fonts and a new font keeps
// the colours.
void KolontitulyDialog::mergeIntoCurrentEditor(const QTextCharFormat &format)
{
    if (!m_currentEditor)
        return;
    // The editor's own format first: the document change below refreshes the profile from it.
    QTextCursor cursor = m_currentEditor->textCursor();
    const bool whole = !cursor.hasSelection();
    m_currentEditor->mergeCurrentCharFormat(format); // merges into a selection as well
    if (whole) {
        // textCursor() returned a copy, so selecting the document here does not show in the
        // editor.
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(format);
    }
}

void KolontitulyDialog::slotCurrentFontColorChanged(QColor color)
{
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    mergeIntoCurrentEditor(format);
}

void KolontitulyDialog::handleFontChange()
{
    QTextCharFormat format;
    format.setFont(m_fontFrame->currentFont());
    mergeIntoCurrentEditor(format);
}

// Puts a placeholder, the format between double angle brackets, at the cursor or in place of a
// selection. The entry's text keeps it literally and previewText substitutes it for display. A
// format chosen later applies to later insertions; placeholders already in the text stay as they
// are.
void KolontitulyDialog::on_insertNumberPageTB_clicked()
{
    if (m_currentEditor)
        m_currentEditor->insertPlainText(QStringLiteral("<<%0>>").arg(m_profile.formatNumberPage));
}

void KolontitulyDialog::on_insertDateTB_clicked()
{
    if (m_currentEditor)
        m_currentEditor->insertPlainText(QStringLiteral("<<%0>>").arg(m_profile.formatDate));
}

void KolontitulyDialog::on_settingsTB_clicked()
{
    if (!m_formatDialog)
        m_formatDialog = new FormatDataDialog(this);
    // Lists before choices, because filling a list resets its choice to the first entry. A
    // profile's format that is missing from the list therefore leaves the first entry chosen, and
    // Ok stores that one.
    m_formatDialog->setFormatNumberPageList(m_numberFormats);
    m_formatDialog->setFormatDateList(m_dateFormats);
    m_formatDialog->setFormatDate(m_profile.formatDate);
    m_formatDialog->setFormatNumberPage(m_profile.formatNumberPage);
    m_formatDialog->setFirstPage(m_profile.firstPage);
    if (prompt::exec(m_formatDialog) != QDialog::Accepted)
        return;
    m_profile.formatDate = m_formatDialog->getFormatDate();
    m_profile.formatNumberPage = m_formatDialog->getFormatNumberPage();
    m_profile.firstPage = m_formatDialog->getFirstPage();
    updateProfile();
}

void KolontitulyDialog::on_settingsRangeTB_clicked()
{
    if (!m_rangeDialog)
        m_rangeDialog = new RangePageDialog(this);
    // Loaded from the profile on each opening, since the dialog object is kept and would otherwise
    // still show edits that were cancelled.
    m_rangeDialog->setRangePage(m_profile.limitedRangePage);
    m_rangeDialog->setRangeState(m_profile.rangeStates);
    if (prompt::exec(m_rangeDialog) != QDialog::Accepted)
        return;
    m_profile.rangeStates = m_rangeDialog->getRangeState();
    m_profile.limitedRangePage = m_rangeDialog->getRangePage();
    updateProfile();
}

void KolontitulyDialog::textChanged() { updateProfile(); }

// The value does not say which box changed, so the guides and texts are rebuilt from all four
// margins.
void KolontitulyDialog::doubleValueChanged(double)
{
    updateFields();
    updateProfile();
}

// Sets the format before the text, so that the loaded text and the editor's current format agree.
// updateProfile reads font and colour back from that current format; one left over from the
// previous profile would replace the entry's own.
void KolontitulyDialog::setEditorEntry(QTextEdit *editor, const KolontitulyEntry &entry)
{
    editor->clear();
    QTextCharFormat format;
    format.setFont(entry.font);
    format.setForeground(QBrush(entry.color));
    QTextCursor cursor = editor->textCursor();
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    editor->mergeCurrentCharFormat(format);
    editor->setPlainText(entry.text); // takes the current format
}

// Loads the chosen profile into the form, replacing unsaved edits. Signals stay blocked while the
// widgets are filled: a single textChanged would run updateProfile, which would overwrite the
// entries not yet loaded with the old text of their editors. The two updates at the end draw the
// result.
void KolontitulyDialog::on_profileCB_activated(int index)
{
    m_profile = KolontitulyHandler::instance().get(m_profileCB->itemText(index));

    m_fieldsFrame->blockAllSignals(true);
    m_fieldsFrame->setUnitsIndex(m_profile.margins.units);
    // The maxima in the profile's unit first, so that no margin is cut to the old unit's maximum.
    setFieldsMaximum();
    m_fieldsFrame->setLeft(m_profile.margins.left);
    m_fieldsFrame->setRight(m_profile.margins.right);
    m_fieldsFrame->setTop(m_profile.margins.top);
    m_fieldsFrame->setBottom(m_profile.margins.bottom);
    m_fieldsFrame->blockAllSignals(false);

    const KolontitulyEntry KolontitulyProfile::*entries[] = {&KolontitulyProfile::HL, &KolontitulyProfile::HC,
                                                             &KolontitulyProfile::HR, &KolontitulyProfile::FL,
                                                             &KolontitulyProfile::FC, &KolontitulyProfile::FR};
    const QList<QTextEdit *> list = editors();
    for (int i = 0; i < list.size(); ++i) {
        const QSignalBlocker blocker(list[i]);
        setEditorEntry(list[i], m_profile.*entries[i]);
    }

    updateFields();
    updateProfile();
}

void KolontitulyDialog::storeProfiles()
{
    // Written at once, so a crash later loses no profile; a failure is said, with its reason.
    QString error;
    if (!KolontitulyHandler::instance().save(&error))
        prompt::warning(this, tr("Warning"),
                        tr("The profiles could not be saved to %1:\n%2")
                            .arg(QDir::toNativeSeparators(KolontitulyHandler::instance().fileName()), error));
}

// Saves under the name shown, overwriting that profile without asking. With no profile chosen it
// asks for a new name, which must not be taken yet; a blank name ends the save just as Cancel
// does.
void KolontitulyDialog::on_saveProfile_clicked()
{
    const QString none = tr("Not");
    QString name = m_profileCB->currentText();
    if (name == none) {
        bool ok = false;
        const QString entered = prompt::getText(this, tr("Set Name Profile"), tr("Name Profile:"), QLineEdit::Normal,
                                                tr("Profile"), &ok);
        if (!ok || entered.trimmed().isEmpty())
            return;
        // "Not" stands for no profile: a profile of that name could never be chosen again.
        if (entered == none || KolontitulyHandler::instance().names().contains(entered)) {
            prompt::critical(this, tr("Error Set Name Profile"), tr("A profile named %0 already exists").arg(entered));
            return;
        }
        name = entered;
    }
    KolontitulyHandler::instance().set(name, m_profile);
    storeProfiles();
    if (m_profileCB->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_profileCB->addItem(name);
    m_profileCB->setCurrentText(name);
}

void KolontitulyDialog::on_delProfile_clicked()
{
    const QString name = m_profileCB->currentText();
    if (name == tr("Not"))
        return;
    if (prompt::question(this, tr("Warning"), tr("Delete %0 profile?").arg(name), QMessageBox::No | QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    KolontitulyHandler::instance().remove(name);
    storeProfiles();
    // Removing the entry from code does not emit activated, so the form is reset by the direct
    // call below. Index 0 is the entry for no profile, which the constructor adds first.
    m_profileCB->removeItem(m_profileCB->currentIndex());
    m_profileCB->setCurrentText(tr("Not"));
    on_profileCB_activated(0);
}
