#pragma once
// The properties panel of one document tab: shows the style of the item last reported by the
// page on screen, turns every edit into a style change (an undo step) of that page, lists the
// page's undo history, fits pictures to the page width and nudges them with the keyboard.
// It holds no page data; without a page every edit does nothing.
#include <QColor>
#include <QFrame>
#include <QPointer>

class GraphicsScene;
class QButtonGroup;
class QGraphicsItem;
class QGraphicsScene;
class QLabel;
class QUndoView;

namespace Ui {
class SettingsObject;
}

class SettingsObject : public QFrame {
    Q_OBJECT
public:
    enum MoveObject { MoveUp = 0, MoveDown, MoveLeft, MoveRight };
    Q_ENUM(MoveObject)

    explicit SettingsObject(QWidget *parent = nullptr);
    ~SettingsObject() override;

    GraphicsScene *scene() const;
    QUndoView *undoView() const;

    // The opacity as the panel shows it, in percent; the inverse of dividing the shown value
    // by 100, so a value written back reads back unchanged.
    static int opacityPercent(double opacity);

public slots:
    void setScene(QGraphicsScene *scene);
    void itemSelected(QGraphicsItem *item);
    void alignmentChanged();
    void slot_setEnabled(bool status);
    void lineColor();
    void rectBorderColor();
    void rectBackground();
    void setColor(QColor color, QLabel *label);
    void rotationGraphicsItem(double angle);
    void slotCurrentFontBackgroundColorChanged(QColor color);
    void slotCurrentFontColorChanged(QColor color);
    void slotCurrentLineColorChanged(QColor color);
    void slotCurrentRectBorderColorChanged(QColor color);
    void slotCurrentRectBackgroundChanged(QColor color);
    void handleFontChange();
    void upImages();
    void downImages();
    void leftImages();
    void rightImages();
    void moveObject(SettingsObject::MoveObject direction);

private slots:
    void on_transparencyRectSpinBox_valueChanged(int value);
    void on_borderWidthRectSpinBox_valueChanged(int value);
    void on_widthSpinBox_valueChanged(int value);
    void on_widthPageTB_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void disableGroups();

    Ui::SettingsObject *ui;
    QButtonGroup *m_alignment;
    // Guarded: a page scene that is deleted while shown leaves no dangling pointer here.
    QPointer<GraphicsScene> m_scene;
    bool m_editMode = false;
};
