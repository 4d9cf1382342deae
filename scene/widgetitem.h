#pragma once
// A box of formatted text: drawn with the rich-text tool, combined from words, pasted text or a
// whole page made from text. A transparent text editor inside a frame that moves and resizes
// like a picture; a double click opens it for editing, losing the focus closes it.
#include "scene/frameditem.h"

#include <QTextDocument>
#include <QTextEdit>

// The rich text of a page comes from documents and the clipboard: it may use only the data it
// carries (data: URLs), never files or other resources named in it.
class SelfContainedTextDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

class TextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TextEdit(QWidget *parent = nullptr);

signals:
    void inFocus(QFocusEvent *e);
    void lostFocus(QFocusEvent *e);
    void signalMouseMoveEvent(QMouseEvent *e);

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

class WidgetItem : public FramedItem {
    Q_OBJECT
public:
    enum { Type = UserType + 6 };
    explicit WidgetItem(QGraphicsItem *parent = nullptr);
    ~WidgetItem() override;

    int type() const override { return Type; }
    TextEdit *editor() const { return m_editor; }
    bool isEditing() const { return !m_editor->isReadOnly(); }

    QString toHtml() const { return m_editor->toHtml(); }
    void setHtml(const QString &html) { m_editor->setHtml(html); }
    QString toPlainText() const { return m_editor->toPlainText(); }

    // Format helpers: act on the selection, or on the whole text when nothing is selected.
    QFont currentFont() const;
    void setCurrentFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QColor textBackgroundColor() const;
    void setTextBackgroundColor(const QColor &color);
    Qt::Alignment alignment() const { return m_editor->alignment(); }
    void setAlignment(Qt::Alignment alignment) { m_editor->setAlignment(alignment); }

    void highlightText(bool select, const QString &text, bool caseSensitive);

    QTextCursor textCursor() const { return m_editor->textCursor(); }
    bool hasSelection() const { return m_editor->textCursor().hasSelection(); }
    void undo() { m_editor->undo(); }
    void redo() { m_editor->redo(); }

signals:
    void signalInFocus(WidgetItem *item);
    void signalLostFocus(WidgetItem *item);

public slots:
    void slotCursorPositionChanged() { emit signalSelectedChange(this); }
    void textMouseMoveEvent(QMouseEvent *event) { hostedMouseEvent(event); }
    void focusIn(QFocusEvent *event);
    void focusOut(QFocusEvent *event);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void mergeFormat(const QTextCharFormat &format);

    TextEdit *m_editor;
    bool m_editorMode;
};
