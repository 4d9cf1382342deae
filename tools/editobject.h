#pragma once
// The editing tool bar of one document tab: switches the page on screen into and out of the
// edit mode, chooses the page's tool and the view's cursor, and sends the item commands to
// the page on screen. It holds no page data; without a page every command does nothing.
#include <QCursor>
#include <QFrame>
#include <QPointer>

class GraphicsScene;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QGraphicsScene;

namespace Ui {
class EditObject;
}

class EditObject : public QFrame {
    Q_OBJECT
public:
    explicit EditObject(QWidget *parent = nullptr);
    ~EditObject() override;

    GraphicsScene *scene() const;
    bool editMode() const { return m_editMode; }

signals:
    void signalCheckedCursorWidget(QCursor cursor);
    void signal_setEnabled(bool status);

public slots:
    void setCheckedCursor(bool checked);
    void setScene(QGraphicsScene *scene);
    void setEditMode(bool status);
    void slotAction(uint code);

private slots:
    void on_btnEditEnable_clicked(bool status);
    void on_addImagesItem_toggled(bool checked);
    void on_addStampItem_toggled(bool checked);
    void on_addRectItem_toggled(bool checked);
    void on_addLineItem_toggled(bool checked);
    void on_addTextItem_toggled(bool checked);
    void on_addRichTextItem_toggled(bool checked);
    void on_cursorTB_toggled(bool checked);
    void on_deleteItemTB_clicked();
    void on_clearItemTB_clicked();
    void on_toFrontItemTB_clicked();
    void on_sendBackItemTB_clicked();
    void on_redoTB_clicked();
    void on_undoTB_clicked();
    void on_combineTB_clicked();
    void on_cutTB_clicked();
    void on_copyTB_clicked();
    void on_pasteTB_clicked();
    void on_eraseTB_clicked();

private:
    void applyEnabling(bool enabled);
    void chooseTool(bool checked, int mode, Qt::CursorShape shape);

    Ui::EditObject *ui;
    QAction *m_deleteAction;
    QButtonGroup *m_tools;
    // Guarded: a page scene that is deleted while shown leaves no dangling pointer here.
    QPointer<GraphicsScene> m_scene;
    bool m_editMode = false;
    bool m_askBeforeEditing = true;
};
