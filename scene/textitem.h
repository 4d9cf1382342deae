#pragma once
// A line of plain text: a word read from a PDF page, text typed with the text tool, or a
// header/footer. Edited in place after a double click; focus changes tell the page scene when
// to record the edit.
#include <QColor>
#include <QGraphicsTextItem>

// The text a stored word reads back as: one zero-width space ends every word, never a second.
QString storedWordText(const QString &text);
// The text as the user reads it (and searches it), without that space.
QString visibleWordText(QString text);
// One line of text as Qt lays it out in this font: the ascent of the line (the tallest face
// drawing any of its characters) and the width of its text, without an item's margins.
struct LineMetrics {
    double ascent = 0;
    double width = 0;
};
LineMetrics lineMetrics(const QFont &font, const QString &text);
// How far below its top the text item of this stored text and font draws its first baseline:
// the document margin plus the ascent of the first line. A character the face lacks (the
// zero-width space, in most faces) is drawn by another face, whose ascent then counts too.
double textItemBaseline(const QFont &font, const QString &text);

class TextItem : public QGraphicsTextItem {
    Q_OBJECT
public:
    enum { Type = UserType + 3 };
    explicit TextItem(QGraphicsItem *parent = nullptr);
    // An item of this text from the start (the default one says "Text").
    explicit TextItem(const QString &text, QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    qulonglong id() const { return m_id; }
    void setId(qulonglong id) { m_id = id; }

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    bool isKolontitul() const { return m_kolontitul; }
    void setKolontitul(bool on) { m_kolontitul = on; }
    bool isExtract() const { return m_extract; }
    void setExtract(bool on) { m_extract = on; }

    // Selects the item and marks the first occurrence of text, or clears the mark.
    void highlightText(bool select, const QString &text, bool caseSensitive);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void inFocus(TextItem *item);
    void lostFocus(TextItem *item);
    void signalSelectedChange(QGraphicsItem *item);

public slots:
    void setOnMove() { setFlag(ItemIsMovable, true); }
    void setOffMove() { setFlag(ItemIsMovable, false); }

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;

private:
    // Vector output: only the glyphs that put ink on the page, so that no face comes into the
    // output for a character that draws nothing. False when the document holds more than
    // glyphs (Qt then draws it all).
    bool paintVisibleGlyphs(QPainter *painter) const;

    qulonglong m_id = 0;
    QColor m_background = QColor(0, 0, 0, 0);
    bool m_kolontitul = false;
    bool m_extract = false;
    bool m_editor;
};

// The font's letter spacing in pixels (0 while it is a percentage).
double absoluteLetterSpacing(const QFont &font);

// Marks the first occurrence of text in the document behind cursor (nothing when absent).
void markFirstOccurrence(QTextCursor &cursor, const QString &plainText, const QString &text,
                         bool caseSensitive);
