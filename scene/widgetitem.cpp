/*
 * Hosts a rich-text editor inside a framed scene item and limits the resources its text can load
 * to data: URLs. The item starts read-only; in editor mode a double click hands the mouse to the
 * editor and makes it writable, and losing the focus reverses both. The editor passes its mouse
 * and focus events on as signals, which the item answers with its own signals or frame handling.
 * Formatting and search marks go through a text cursor that is changed first and then set back on
 * the editor.
 */
#include "scene/widgetitem.h"

#include "scene/itemedges.h"
#include "scene/picturedata.h"
#include "scene/textitem.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

QVariant SelfContainedTextDocument::loadResource(int type, const QUrl &name)
{
    // Other schemes end here and are not passed to the base class, which would try to read local
    // files.
    if (name.scheme() != QLatin1String("data"))
        return QVariant();
    // data:[<media type>][;base64],<data>
    const QString path = name.path();
    const int comma = path.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QVariant();
    const QString header = path.left(comma);
    const QByteArray payload = path.mid(comma + 1).toLatin1();
    // For "text/plain;base64,QUJD" the header is "text/plain;base64" and the payload "QUJD",
    // giving the bytes "ABC"; without the suffix the payload is read as percent-encoded.
    const QByteArray bytes = header.endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(payload)
                                                                       : QByteArray::fromPercentEncoding(payload);
    if (type == QTextDocument::ImageResource) {
        const QImage image = picturedata::decodeImage(bytes);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return bytes;
}

TextEdit::TextEdit(QWidget *parent) : QTextEdit(parent)
{
    // Set before any text arrives, so that loadResource of this document serves all later HTML;
    // the editor is its parent and owns it.
    setDocument(new SelfContainedTextDocument(this));
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden scroll bars can still scroll; a zero step keeps the wheel from shifting the text
    // inside the box.
    verticalScrollBar()->setSingleStep(0);
    setLineWrapMode(QTextEdit::FixedColumnWidth);
    // Lines wrap at 2000 columns, not at the widget's edge, so resizing the box does not reflow
    // the text.
    setLineWrapColumnOrWidth(2000);
    setBackgroundRole(QPalette::Dark);
    setStyleSheet(QStringLiteral("QTextEdit { background-color: rgba(255, 255, 255, 0) !important; }"));
}

void TextEdit::mouseMoveEvent(QMouseEvent *e)
{
    emit signalMouseMoveEvent(e);
    QTextEdit::mouseMoveEvent(e);
}

void TextEdit::focusInEvent(QFocusEvent *e)
{
    emit inFocus(e);
    QTextEdit::focusInEvent(e);
}

void TextEdit::focusOutEvent(QFocusEvent *e)
{
    emit lostFocus(e);
    QTextEdit::focusOutEvent(e);
}

namespace {
TextEdit *makeEditor()
{
    auto *editor = new TextEdit;
    editor->setPlainText(WidgetItem::tr("Rich Text"));
    editor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    editor->setMouseTracking(true);
    editor->setReadOnly(true);
    return editor;
}
} // namespace

WidgetItem::WidgetItem(QGraphicsItem *parent)
    : FramedItem(makeEditor(), 9, itemedges::editorMode(), parent), m_editorMode(itemedges::editorMode())
{
    // The cast holds because makeEditor built the widget; the proxy owns it and this pointer only
    // borrows it.
    m_editor = static_cast<TextEdit *>(proxy()->widget());
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &WidgetItem::slotCursorPositionChanged);
    connect(m_editor, &TextEdit::inFocus, this, &WidgetItem::focusIn);
    connect(m_editor, &TextEdit::lostFocus, this, &WidgetItem::focusOut);
    connect(m_editor, &TextEdit::signalMouseMoveEvent, this, &WidgetItem::textMouseMoveEvent);
}

WidgetItem::~WidgetItem()
{
    // The editor goes with the proxy; it must not report focus changes to a half-destroyed item.
    m_editor->disconnect(this);
}

QFont WidgetItem::currentFont() const
{
    return m_editor->currentCharFormat().font();
}

void WidgetItem::mergeFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = m_editor->textCursor();
    // With no selection the whole document is formatted, and clearing that selection leaves the
    // caret at the end: for "abc", at position 3. An existing selection is kept.
    const bool whole = !cursor.hasSelection();
    if (whole)
        cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    if (whole)
        cursor.clearSelection();
    m_editor->setTextCursor(cursor);
}

void WidgetItem::setCurrentFont(const QFont &font)
{
    QTextCharFormat format;
    // Sets every font property, so merging replaces family, size and weight together but leaves
    // colours alone.
    format.setFont(font);
    mergeFormat(format);
}

QColor WidgetItem::textColor() const
{
    const QBrush brush = m_editor->currentCharFormat().foreground();
    return brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color();
}

void WidgetItem::setTextColor(const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    mergeFormat(format);
}

QColor WidgetItem::textBackgroundColor() const
{
    const QBrush brush = m_editor->currentCharFormat().background();
    return brush.style() == Qt::NoBrush ? QColor(0, 0, 0, 0) : brush.color();
}

void WidgetItem::setTextBackgroundColor(const QColor &color)
{
    QTextCharFormat format;
    format.setBackground(QBrush(color));
    mergeFormat(format);
}

void WidgetItem::highlightText(bool select, const QString &text, bool caseSensitive)
{
    setSelected(select);
    QTextCursor cursor(m_editor->document());
    // A text that is not found leaves this cursor at 0 without a selection, so setting it also
    // removes an earlier mark.
    cursor.setPosition(0);
    if (select)
        markFirstOccurrence(cursor, m_editor->toPlainText(), text, caseSensitive);
    else
        cursor.clearSelection();
    m_editor->setTextCursor(cursor);
}

void WidgetItem::focusIn(QFocusEvent *)
{
    emit signalInFocus(this);
}

void WidgetItem::focusOut(QFocusEvent *)
{
    // The signal goes out last, so its receivers already see isEditing() false and no selection; a
    // format set from then on covers the whole text.
    m_editor->setReadOnly(true);
    proxy()->setAcceptedMouseButtons(Qt::NoButton);
    QTextCursor cursor = m_editor->textCursor();
    cursor.clearSelection();
    m_editor->setTextCursor(cursor);
    m_editor->clearFocus();
    emit signalLostFocus(this);
}

QVariant WidgetItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged || change == ItemVisibleHasChanged)
        emit signalSelectedChange(this);
    return FramedItem::itemChange(change, value); // the widget keeps its geometry in step
}

void WidgetItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_editorMode) { // a viewer only reads
        proxy()->setAcceptedMouseButtons(Qt::AllButtons);
        m_editor->setReadOnly(false);
        showHandles();
    }
    QGraphicsWidget::mouseDoubleClickEvent(event);
}

void WidgetItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    itemedges::runLockMenu(event, this, tr("onMove"), [this] { setOnMove(); }, tr("offMove"), [this] { setOffMove(); });
}
