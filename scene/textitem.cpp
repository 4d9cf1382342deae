#include "scene/textitem.h"

#include "scene/itemedges.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QGraphicsSceneWheelEvent>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

TextItem::TextItem(QGraphicsItem *parent) : TextItem(tr("Text"), parent) {}

TextItem::TextItem(const QString &text, QGraphicsItem *parent)
    : QGraphicsTextItem(parent), m_editor(itemedges::editorMode())
{
    if (m_editor) {
        setAcceptHoverEvents(true);
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    } else {
        setAcceptHoverEvents(false); // Qt's text item takes hover by default
    }
    setPlainText(text);
}

namespace {
constexpr QChar kWordEnd(0x200B);
} // namespace

QString storedWordText(const QString &text)
{
    return text.endsWith(kWordEnd) ? text : text + kWordEnd;
}

QString visibleWordText(QString text)
{
    return text.remove(kWordEnd);
}

LineMetrics lineMetrics(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return {QFontMetricsF(font).ascent(), 0};
    }
    line.setLineWidth(1e9);
    layout.endLayout();
    return {line.ascent(), line.naturalTextWidth()};
}

double textItemBaseline(const QFont &font, const QString &text)
{
    static const double margin = QTextDocument().documentMargin();
    return margin + lineMetrics(font, storedWordText(text)).ascent;
}

double absoluteLetterSpacing(const QFont &font)
{
    return font.letterSpacingType() == QFont::AbsoluteSpacing ? font.letterSpacing() : 0.0;
}

void TextItem::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_background.alpha() > 0)
        painter->fillRect(boundingRect(), m_background);
    const bool raster = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
    if (!raster && !(option->state & (QStyle::State_Selected | QStyle::State_HasFocus))) {
        // Vector output (export, printing): no clip to the item's box and no state saved
        // around it. A PDF engine writes each clip and each restored state out in full, which
        // made most of an exported page's bytes; the words are drawn where they are either way.
        if (paintVisibleGlyphs(painter))
            return;
        QStyleOptionGraphicsItem unclipped(*option);
        unclipped.exposedRect = QRectF();
        QGraphicsTextItem::paint(painter, &unclipped, widget);
        return;
    }
    // Qt's raster engine puts a glyph's baseline on the nearest pixel row; the reader's own
    // rendering of the page, which the rest of the page picture comes from, takes the row at or
    // above it. Half a pixel up keeps words on screen on the PDF's rows; vector output (export,
    // printing) is not snapped and stays where the item is.
    const QTransform device = painter->deviceTransform();
    const bool snapped = raster && device.type() <= QTransform::TxScale && device.m22() > 0;
    painter->save();
    if (snapped)
        painter->translate(0, -0.5 / device.m22());
    QGraphicsTextItem::paint(painter, option, widget);
    painter->restore();
}

namespace {

// Whether the layout alone draws everything of the document: one frame, no lists, and
// characters with nothing but a font, a plain colour and at most a single underline. Anything
// else (pictures, backgrounds, outlines, links) is left to Qt's own drawing.
bool onlyGlyphs(const QTextDocument *document)
{
    const QTextFrameFormat frame = document->rootFrame()->frameFormat();
    if (!document->rootFrame()->childFrames().isEmpty() || frame.hasProperty(QTextFormat::BackgroundBrush)
        || frame.border() > 0)
        return false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        if (block.textList() || paragraph.hasProperty(QTextFormat::BackgroundBrush)
            || paragraph.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            return false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QMap<int, QVariant> properties = format.properties();
            for (auto p = properties.cbegin(); p != properties.cend(); ++p) {
                const int key = p.key();
                const bool font = (key >= QTextFormat::FirstFontProperty && key <= QTextFormat::LastFontProperty)
                                  || key == QTextFormat::FontLetterSpacingType || key == QTextFormat::FontStretch;
                const bool colour = key == QTextFormat::ForegroundBrush && format.foreground().style() == Qt::SolidPattern;
                const bool underline = key == QTextFormat::TextUnderlineStyle
                                       && (format.underlineStyle() == QTextCharFormat::NoUnderline
                                           || format.underlineStyle() == QTextCharFormat::SingleUnderline);
                if (!font && !colour && !underline)
                    return false;
            }
        }
    }
    return true;
}

// The run without the glyphs that draw nothing at its ends: a closing zero-width space or
// space drawn by another face would bring that face into the output for no ink. Those between
// inked glyphs stay, so that the gaps between words still read as spaces.
QGlyphRun inkedPart(const QGlyphRun &run)
{
    if (run.overline() || run.underline() || run.strikeOut())
        return run; // a line drawn along the run spans its blank glyphs too
    const QRawFont font = run.rawFont();
    const QVector<quint32> glyphs = run.glyphIndexes();
    int first = 0;
    int last = glyphs.size() - 1;
    while (first <= last && font.boundingRect(glyphs.at(first)).isEmpty())
        ++first;
    while (last >= first && font.boundingRect(glyphs.at(last)).isEmpty())
        --last;
    if (first > last)
        return QGlyphRun();
    if (first == 0 && last == glyphs.size() - 1)
        return run;
    QGlyphRun part(run);
    part.setGlyphIndexes(glyphs.mid(first, last - first + 1));
    part.setPositions(run.positions().mid(first, last - first + 1));
    return part;
}

} // namespace

bool TextItem::paintVisibleGlyphs(QPainter *painter) const
{
    const QTextDocument *doc = document();
    if (!onlyGlyphs(doc))
        return false;
    doc->documentLayout()->documentSize(); // lays out what is not yet
    const QPen pen = painter->pen();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QPointF origin = block.layout()->position();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            painter->setPen(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                              : defaultTextColor());
            for (const QGlyphRun &run : fragment.glyphRuns()) {
                const QGlyphRun inked = inkedPart(run);
                if (!inked.isEmpty())
                    painter->drawGlyphRun(origin, inked);
            }
        }
    }
    painter->setPen(pen);
    return true;
}

void markFirstOccurrence(QTextCursor &cursor, const QString &plainText, const QString &text,
                         bool caseSensitive)
{
    const int at = text.isEmpty() ? -1
                                  : plainText.indexOf(text, 0, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0)
        return;
    cursor.setPosition(at);
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, text.size());
}

void TextItem::highlightText(bool select, const QString &text, bool caseSensitive)
{
    setSelected(select);
    QTextCursor cursor(document());
    cursor.setPosition(0);
    if (select)
        markFirstOccurrence(cursor, toPlainText(), text, caseSensitive);
    else
        cursor.clearSelection();
    setTextCursor(cursor);
}

void TextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_editor && textInteractionFlags() == Qt::NoTextInteraction) {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        setFocus(Qt::MouseFocusReason); // the press came before the item could take the focus
    }
    QGraphicsTextItem::mouseDoubleClickEvent(event);
}

void TextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    itemedges::runLockMenu(event, this, tr("onMove"), [this] { setOnMove(); }, tr("offMove"), [this] { setOffMove(); });
}

void TextItem::focusInEvent(QFocusEvent *event)
{
    emit inFocus(this);
    QGraphicsTextItem::focusInEvent(event);
}

void TextItem::focusOutEvent(QFocusEvent *event)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
    emit lostFocus(this);
    QGraphicsTextItem::focusOutEvent(event);
}

QVariant TextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged)
        emit signalSelectedChange(this);
    return QGraphicsTextItem::itemChange(change, value);
}

void TextItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    if (event->modifiers() & Qt::AltModifier) {
        QFont f = font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, absoluteLetterSpacing(f) + (event->delta() > 0 ? 0.1 : -0.1));
        setFont(f);
    }
    QGraphicsItem::wheelEvent(event);
}
