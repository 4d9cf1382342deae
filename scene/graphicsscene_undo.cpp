// The page's undo stack: pushing, undoing, redoing, and recording text edits.
#include "scene/graphicsscene.h"

#include "scene/itemcommands.h"
#include "scene/itemjson.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QTextCursor>
#include <QUndoStack>

void GraphicsScene::commitOpenEdit()
{
    // Ending an edit pushes its text command; that must happen before, never inside, another
    // command's undo or redo (which may take the edited item off the page).
    if (m_committing || !m_focusItem)
        return;
    QGraphicsItem *item = dynamic_cast<QGraphicsItem *>(m_focusItem.data());
    if (!item || item->scene() != this) { // taken off the page meanwhile: nothing left to record
        m_focusItem = nullptr;
        return;
    }
    m_committing = true;
    if (item->type() == WidgetItem::Type)
        static_cast<WidgetItem *>(item)->editor()->clearFocus();
    item->clearFocus();
    if (m_focusItem == dynamic_cast<QObject *>(item)) { // no focus-out arrived: record the edit here
        if (item->type() == TextItem::Type)
            editorLostFocus(static_cast<TextItem *>(item));
        else
            lostFocus(static_cast<WidgetItem *>(item));
    }
    m_committing = false;
}

void GraphicsScene::pushCommand(QUndoCommand *command)
{
    commitOpenEdit();
    m_undoStack->push(command);
    emit indexUndoStack(m_undoStack->index());
}

void GraphicsScene::undo()
{
    commitOpenEdit();
    m_undoStack->undo();
    emit indexUndoStack(m_undoStack->index());
}

void GraphicsScene::redo()
{
    commitOpenEdit();
    m_undoStack->redo();
    emit indexUndoStack(m_undoStack->index());
}

void GraphicsScene::editorInFocus(TextItem *item)
{
    m_textAtFocus = item->toPlainText();
    m_focusItem = item;
}

void GraphicsScene::editorLostFocus(TextItem *item)
{
    if (m_focusItem == item)
        m_focusItem = nullptr;
    if (!m_editMode)
        return;
    QTextCursor cursor = item->textCursor();
    cursor.clearSelection();
    item->setTextCursor(cursor);
    if (item->toPlainText() != m_textAtFocus)
        pushCommand(new SetTextCommand(this, itemId(item), item->toPlainText(), m_textAtFocus));
}

void GraphicsScene::inFocus(WidgetItem *item)
{
    m_textAtFocus = item->toHtml();
    m_focusItem = item;
}

void GraphicsScene::lostFocus(WidgetItem *item)
{
    if (m_focusItem == item)
        m_focusItem = nullptr;
    if (!m_editMode)
        return;
    if (item->toHtml() != m_textAtFocus)
        pushCommand(new SetTextCommand(this, itemId(item), item->toHtml(), m_textAtFocus));
}
