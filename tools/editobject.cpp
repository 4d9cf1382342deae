/*
 * Turns tool bar clicks into calls on the scene held in m_scene. The edit button may first ask
 * through WarningDialog; setEditMode then stores the mode, enables the buttons and announces it
 * with signal_setEnabled. The tool buttons form one group, and the one that becomes checked goes
 * through chooseTool, which sets the scene's mode and emits the matching cursor. setScene applies
 * the stored mode to the next page, so the mode may be set before or after the page arrives.
 */
#include "tools/editobject.h"
#include "ui_editobject.h"

#include "core/prompt.h"
#include "view/actioncodes.h"
#include "scene/graphicsscene.h"
#include "tools/warningdialog.h"

#include <QAction>
#include <QButtonGroup>

EditObject::EditObject(QWidget *parent) : QFrame(parent), ui(new Ui::EditObject)
{
    // setupUi also connects the on_..._clicked and on_..._toggled slots by name, so renaming a
    // slot or its widget cuts the connection without a compile error.
    ui->setupUi(this);
    m_deleteAction = new QAction(this);
    m_deleteAction->setShortcuts(QKeySequence::Delete);
    // A shortcut needs its action added to a widget; without this the Delete key would not trigger
    // it.
    addAction(m_deleteAction);
    connect(m_deleteAction, &QAction::triggered, this, &EditObject::on_deleteItemTB_clicked);

    // The group is exclusive by default, so checking one tool unchecks the previous one and both
    // emit toggled.
    m_tools = new QButtonGroup(this);
    for (QToolButton *button : {ui->addImagesItem, ui->addStampItem,
                                    ui->addLineItem, ui->addRectItem, ui->addTextItem, ui->addRichTextItem,
                                    ui->cursorTB})
        m_tools->addButton(button);

    ui->btnEditEnable->setCheckable(true);
    ui->btnEditEnable->setEnabled(false);
    ui->btnEditEnable->setToolTip(tr("Редактирование"));
    applyEnabling(false);
}

EditObject::~EditObject()
{
    delete ui;
}

void EditObject::applyEnabling(bool enabled)
{
    for (QToolButton *w : {ui->cursorTB, ui->addImagesItem, ui->addStampItem, ui->addRectItem,
                       ui->addLineItem, ui->addTextItem, ui->addRichTextItem, ui->cutTB, ui->copyTB, ui->pasteTB,
                       ui->undoTB, ui->redoTB, ui->combineTB, ui->eraseTB, ui->deleteItemTB, ui->clearItemTB,
                       ui->sendBackItemTB, ui->toFrontItemTB})
        w->setEnabled(enabled);
}

void EditObject::setScene(QGraphicsScene *scene)
{
    m_scene = qobject_cast<GraphicsScene *>(scene);
    if (m_scene)
        applyEnabling(m_editMode);
    ui->btnEditEnable->setEnabled(m_scene);
}

void EditObject::setEditMode(bool status)
{
    // Stored even without a page, so that setScene can apply it later.
    m_editMode = status;
    if (m_scene)
        applyEnabling(status);
    ui->btnEditEnable->setEnabled(m_scene);
    emit signal_setEnabled(status);
}

void EditObject::setCheckedCursor(bool)
{
    // Checking an unchecked cursor button fires on_cursorTB_toggled and so puts the scene into
    // CursorMode; if it is already checked, nothing is emitted.
    ui->cursorTB->setChecked(true);
}

void EditObject::slotAction(uint code)
{
    using namespace actioncode;
    switch (code) {
    case EditPdf:
        // click() behaves like a user's press: it flips the button, runs the warning and has no
        // effect while the button is disabled.
        ui->btnEditEnable->click();
        break;
    case Redact:
        if (m_scene)
            m_scene->eraseText();
        break;
    case AddStamp:
        ui->addStampItem->setChecked(true);
        break;
    case AddTextLayer:
        ui->addRichTextItem->setChecked(true);
        break;
    default:
        break;
    }
}

void EditObject::on_btnEditEnable_clicked(bool status)
{
    if (!status || !m_askBeforeEditing) {
        setEditMode(status);
        return;
    }
    WarningDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("Предупреждение"));
    dialog.setShowWarning(m_askBeforeEditing);
    if (prompt::exec(&dialog) == QDialog::Accepted) {
        // A ticked box makes showWarning() false, so the next click skips the dialog and goes
        // straight to setEditMode. The choice lasts as long as this object.
        m_askBeforeEditing = dialog.showWarning();
        setEditMode(true);
    } else {
        // The click has already checked the button, so a refusal must uncheck it. setChecked does
        // not emit clicked, so this slot is not entered again.
        ui->btnEditEnable->setChecked(false);
    }
}

void EditObject::chooseTool(bool checked, int mode, Qt::CursorShape shape)
{
    if (!checked || !m_scene)
        return;
    // The header only forward-declares GraphicsScene and cannot name its nested Mode, so the value
    // arrives as int and is cast back here.
    m_scene->setMode(GraphicsScene::Mode(mode));
    emit signalCheckedCursorWidget(QCursor(shape));
}

void EditObject::on_addImagesItem_toggled(bool checked)
{
    chooseTool(checked, GraphicsScene::ImageMode, Qt::CrossCursor);
}

void EditObject::on_addStampItem_toggled(bool checked)
{
    chooseTool(checked, GraphicsScene::StampMode, Qt::CrossCursor);
}

void EditObject::on_addRectItem_toggled(bool checked)
{
    chooseTool(checked, GraphicsScene::RectMode, Qt::CrossCursor);
}

void EditObject::on_addLineItem_toggled(bool checked)
{
    chooseTool(checked, GraphicsScene::LineMode, Qt::CrossCursor);
}

void EditObject::on_addTextItem_toggled(bool checked)
{
    chooseTool(checked, GraphicsScene::TextMode, Qt::CrossCursor);
}

void EditObject::on_addRichTextItem_toggled(bool checked)
{
    chooseTool(checked, GraphicsScene::RichTextMode, Qt::CrossCursor);
}

void EditObject::on_cursorTB_toggled(bool checked)
{
    chooseTool(checked, GraphicsScene::CursorMode, Qt::ArrowCursor);
}

// Every item command acts on the page on screen only; without one it is ignored.
void EditObject::on_deleteItemTB_clicked()
{
    if (m_scene)
        m_scene->deleteSelectedItems();
}

void EditObject::on_clearItemTB_clicked()
{
    if (m_scene)
        m_scene->clearItems(true);
}

void EditObject::on_toFrontItemTB_clicked()
{
    if (m_scene)
        m_scene->bringToFront();
}

void EditObject::on_sendBackItemTB_clicked()
{
    if (m_scene)
        m_scene->sendToBack();
}

void EditObject::on_redoTB_clicked()
{
    if (m_scene)
        m_scene->redo();
}

void EditObject::on_undoTB_clicked()
{
    if (m_scene)
        m_scene->undo();
}

void EditObject::on_combineTB_clicked()
{
    if (m_scene)
        m_scene->combineText();
}

void EditObject::on_cutTB_clicked()
{
    if (m_scene)
        m_scene->cut();
}

void EditObject::on_copyTB_clicked()
{
    if (m_scene)
        m_scene->copy();
}

void EditObject::on_pasteTB_clicked()
{
    if (m_scene)
        m_scene->paste();
}

void EditObject::on_eraseTB_clicked()
{
    if (m_scene)
        m_scene->eraseText();
}

GraphicsScene *EditObject::scene() const
{
    return m_scene;
}
