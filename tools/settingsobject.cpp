/*
 * Carries style between the panel and the scene in m_scene, in both directions. itemSelected reads
 * an item's style into the widgets and enables the one group that fits its type; an edit returns
 * through a slot that calls the matching scene setter. Widgets whose change signals lead to such a
 * slot are filled with those signals blocked, since showing a style would otherwise write it back
 * as an edit. setScene must run before edits have an effect, and slot_setEnabled before
 * itemSelected opens a group.
 */
#include "tools/settingsobject.h"
#include "ui_settingsobject.h"

#include "scene/graphicsscene.h"
#include "scene/itemjson.h"
#include "scene/lineitem.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"
#include "tools/colorlabel.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUndoView>
#include <cmath>

SettingsObject::SettingsObject(QWidget *parent) : QFrame(parent), ui(new Ui::SettingsObject)
{
    ui->setupUi(this);
    ui->undoView->setWindowTitle(tr("Command List"));
    // Keeps an open history list from counting among the windows that hold the application
    // running.
    ui->undoView->setAttribute(Qt::WA_QuitOnClose, false);
    ui->undoView->hide();

    connect(ui->fontFrame, &FontFrame::signalCurrentFontColorChanged, this,
            &SettingsObject::slotCurrentFontColorChanged);
    connect(ui->fontFrame, &FontFrame::signalCurrentFontBackgroundColorChanged, this,
            &SettingsObject::slotCurrentFontBackgroundColorChanged);
    connect(ui->fontFrame, &FontFrame::signalHandleFontChange, this, &SettingsObject::handleFontChange);
    connect(ui->backgroundRect, &ColorLabel::clicked, this, &SettingsObject::rectBackground);
    connect(ui->borderColorRect, &ColorLabel::clicked, this, &SettingsObject::rectBorderColor);
    connect(ui->colorLabelLine, &ColorLabel::clicked, this, &SettingsObject::lineColor);
    // Routes the box's events through eventFilter, which is where a rotation gets applied.
    ui->rotateSpinBox->installEventFilter(this);

    // Each shortcut is a child of the panel, yet WindowShortcut lets it fire while the focus is
    // anywhere in the same window.
    auto shortcut = [this](const char *keys) {
        auto *s = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
        s->setContext(Qt::WindowShortcut);
        return s;
    };
    connect(shortcut("Ctrl+H"), &QShortcut::activated, this,
            [this] { ui->undoView->setVisible(ui->undoView->isHidden()); });
    connect(shortcut("Ctrl+Shift+Up"), &QShortcut::activated, this, &SettingsObject::upImages);
    connect(shortcut("Ctrl+Shift+Down"), &QShortcut::activated, this, &SettingsObject::downImages);
    connect(shortcut("Ctrl+Shift+Left"), &QShortcut::activated, this, &SettingsObject::leftImages);
    connect(shortcut("Ctrl+Shift+Right"), &QShortcut::activated, this, &SettingsObject::rightImages);

    // In this exclusive group a switch toggles both the old and the new button, so
    // alignmentChanged runs for each; it reads the state of the buttons and does not depend on the
    // sender.
    m_alignment = new QButtonGroup(this);
    for (QToolButton *button : {ui->alignLeftTB, ui->alignHCenterTB, ui->alignRightTB, ui->alignJustifyTB}) {
        m_alignment->addButton(button);
        connect(button, &QToolButton::toggled, this, &SettingsObject::alignmentChanged);
    }
}

SettingsObject::~SettingsObject()
{
    delete ui;
}

QUndoView *SettingsObject::undoView() const
{
    return ui->undoView;
}

int SettingsObject::opacityPercent(double opacity)
{
    // Not truncated: 0.29 * 100 is 28.999..., which must show 29.
    return int(std::floor(opacity * 100 + 1e-9));
}

void SettingsObject::disableGroups()
{
    ui->imagesGB->setEnabled(false);
    ui->rectGB->setEnabled(false);
    ui->lineGB->setEnabled(false);
    ui->textGB->setEnabled(false);
}

void SettingsObject::setScene(QGraphicsScene *scene)
{
    // The cast gives null for a null pointer and for a scene of another class; both count as
    // having no page.
    m_scene = qobject_cast<GraphicsScene *>(scene);
    if (!m_scene) {
        disableGroups();
        // The history of a page that is gone from the screen is not offered for clicking.
        ui->undoView->setStack(nullptr);
        return;
    }
    // The font goes from the panel to the page, while the colours below come from the page to the
    // panel. The false sets this call apart from the user's edits, which pass true.
    m_scene->setTextFont(ui->fontFrame->currentFont(), false);
    ui->fontFrame->setCurrentFontColor(m_scene->textColor());
    showSwatchColor(ui->colorLabelLine, m_scene->lineColor());
    showSwatchColor(ui->borderColorRect, m_scene->rectBorderColor());
    showSwatchColor(ui->backgroundRect, m_scene->rectBackgroundColor());
    ui->undoView->setStack(m_scene->undoStack());
}

void SettingsObject::slot_setEnabled(bool status)
{
    // Switching on opens no group by itself; the groups wait for the next itemSelected.
    m_editMode = status;
    if (!status)
        disableGroups();
}

void SettingsObject::itemSelected(QGraphicsItem *item)
{
    // Closing all groups first leaves at most one open afterwards, and none for a null item or a
    // type without a case.
    disableGroups();
    if (!m_editMode || !item)
        return;
    // The static_casts below rely on type() alone, so each constant must stay tied to its class.
    switch (item->type()) {
    case TextItemType: {
        auto *text = static_cast<TextItem *>(item);
        ui->textGB->setEnabled(true);
        // setCurrentFont blocks the frame's signals itself, so no blocker is needed here.
        ui->fontFrame->setCurrentFont(text->font());
        ui->fontFrame->setCurrentFontColor(text->defaultTextColor());
        break;
    }
    case WidgetItemType: {
        auto *rich = static_cast<WidgetItem *>(item);
        ui->textGB->setEnabled(true);
        ui->fontFrame->setCurrentFont(rich->currentFont());
        ui->fontFrame->setCurrentFontColor(rich->textColor());
        const Qt::Alignment alignment = rich->alignment();
        QToolButton *button = nullptr;
        // Testing single flags also matches combined values, such as the AlignLeft with
        // AlignAbsolute that alignmentChanged sends. With no horizontal flag set, the buttons keep
        // their state.
        if (alignment & Qt::AlignLeft)
            button = ui->alignLeftTB;
        else if (alignment & Qt::AlignHCenter)
            button = ui->alignHCenterTB;
        else if (alignment & Qt::AlignRight)
            button = ui->alignRightTB;
        else if (alignment & Qt::AlignJustify)
            button = ui->alignJustifyTB;
        // All four are blocked because checking one makes the group uncheck another, and either
        // toggle would run alignmentChanged and send the alignment back to the scene.
        if (button) {
            const QSignalBlocker left(ui->alignLeftTB);
            const QSignalBlocker centre(ui->alignHCenterTB);
            const QSignalBlocker right(ui->alignRightTB);
            const QSignalBlocker justify(ui->alignJustifyTB);
            button->setChecked(true);
        }
        break;
    }
    case RectItemType: {
        auto *rect = static_cast<RectItem *>(item);
        ui->rectGB->setEnabled(true);
        showSwatchColor(ui->backgroundRect, rect->brush().color());
        showSwatchColor(ui->borderColorRect, rect->pen().color());
        // Without the blockers, setValue would run the valueChanged slots and send the displayed
        // numbers to the scene as edits. They last until the end of this case.
        const QSignalBlocker width(ui->borderWidthRectSpinBox);
        const QSignalBlocker opacity(ui->transparencyRectSpinBox);
        ui->borderWidthRectSpinBox->setValue(rect->pen().width());
        ui->transparencyRectSpinBox->setValue(opacityPercent(rect->opacity()));
        break;
    }
    case LineItemType: {
        auto *line = static_cast<LineItem *>(item);
        ui->lineGB->setEnabled(true);
        showSwatchColor(ui->colorLabelLine, line->pen().color());
        const QSignalBlocker width(ui->widthSpinBox);
        ui->widthSpinBox->setValue(line->pen().width());
        break;
    }
    case PixmapItemType: {
        ui->imagesGB->setEnabled(true);
        const QSignalBlocker rotation(ui->rotateSpinBox);
        // This box has no valueChanged slot here; an angle reaches the scene when Return or Enter
        // is released.
        ui->rotateSpinBox->setValue(static_cast<PixmapItem *>(item)->rotationAngle());
        break;
    }
    default:
        break;
    }
}

void SettingsObject::alignmentChanged()
{
    int alignment = 0;
    // Qt mirrors left and right in right-to-left layouts unless AlignAbsolute is set; centre and
    // justify do not need it.
    if (ui->alignLeftTB->isChecked())
        alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    else if (ui->alignHCenterTB->isChecked())
        alignment = Qt::AlignHCenter;
    else if (ui->alignRightTB->isChecked())
        alignment = Qt::AlignRight | Qt::AlignAbsolute;
    else if (ui->alignJustifyTB->isChecked())
        alignment = Qt::AlignJustify;
    else
        return;
    if (m_scene)
        m_scene->setTextAlignment(alignment, true);
}

// Changes the swatch alone; the scene is not told.
void SettingsObject::setColor(QColor color, QLabel *label)
{
    showSwatchColor(label, color);
}

// The three pickers work alike: pickSwatchColor has already repainted the swatch when it returns,
// and a cancelled dialog gives an invalid colour that stops before the scene is touched.
void SettingsObject::lineColor()
{
    const QColor color = pickSwatchColor(ui->colorLabelLine, this, tr("Select Color"));
    if (color.isValid())
        slotCurrentLineColorChanged(color);
}

void SettingsObject::rectBorderColor()
{
    const QColor color = pickSwatchColor(ui->borderColorRect, this, tr("Select Color"));
    if (color.isValid())
        slotCurrentRectBorderColorChanged(color);
}

void SettingsObject::rectBackground()
{
    const QColor color = pickSwatchColor(ui->backgroundRect, this, tr("Select Color"));
    if (color.isValid())
        slotCurrentRectBackgroundChanged(color);
}

void SettingsObject::rotationGraphicsItem(double angle)
{
    if (m_scene)
        m_scene->setItemRotation(angle, true);
}

void SettingsObject::slotCurrentFontBackgroundColorChanged(QColor color)
{
    if (m_scene)
        m_scene->setTextBackgroundColor(color, true);
}

void SettingsObject::slotCurrentFontColorChanged(QColor color)
{
    if (m_scene)
        m_scene->setTextColor(color, true);
}

void SettingsObject::slotCurrentLineColorChanged(QColor color)
{
    if (m_scene)
        m_scene->setLineColor(color, true);
}

void SettingsObject::slotCurrentRectBorderColorChanged(QColor color)
{
    if (m_scene)
        m_scene->setRectBorderColor(color, true);
}

void SettingsObject::slotCurrentRectBackgroundChanged(QColor color)
{
    if (m_scene)
        m_scene->setRectBackgroundColor(color, true);
}

void SettingsObject::handleFontChange()
{
    // The signal carries no detail, so the whole font is read again and sent: a change of size
    // also passes on the family, weight, slant and underline shown.
    if (m_scene)
        m_scene->setTextFont(ui->fontFrame->currentFont(), true);
}

void SettingsObject::on_transparencyRectSpinBox_valueChanged(int value)
{
    // The box holds percent and the scene a fraction: 40 becomes 0.4, which opacityPercent shows
    // as 40 again.
    if (m_scene)
        m_scene->setRectOpacity(value / 100.0, true);
}

void SettingsObject::on_borderWidthRectSpinBox_valueChanged(int value)
{
    if (m_scene)
        m_scene->setRectBorderWidth(double(value), true);
}

void SettingsObject::on_widthSpinBox_valueChanged(int value)
{
    if (m_scene)
        m_scene->setLineWidth(value, true);
}

void SettingsObject::on_widthPageTB_clicked()
{
    if (m_scene)
        m_scene->fitToPageWidth();
}

void SettingsObject::upImages()
{
    moveObject(MoveUp);
}

void SettingsObject::downImages()
{
    moveObject(MoveDown);
}

void SettingsObject::leftImages()
{
    moveObject(MoveLeft);
}

void SettingsObject::rightImages()
{
    moveObject(MoveRight);
}

void SettingsObject::moveObject(SettingsObject::MoveObject direction)
{
    if (!m_scene)
        return;
    switch (direction) {
    case MoveUp:
        // Qt's y axis grows downwards, so up is -1 and down is 1.
        m_scene->moveObject(0, -1);
        break;
    case MoveDown:
        m_scene->moveObject(0, 1);
        break;
    case MoveLeft:
        m_scene->moveObject(-1, 0);
        break;
    case MoveRight:
        m_scene->moveObject(1, 0);
        break;
    }
}

bool SettingsObject::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QSpinBox *>(watched);
    // Key presses and other events take the normal route, so typing and the arrows still reach the
    // box.
    if (!box || event->type() != QEvent::KeyRelease)
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Arrows, wheel and typing only change the box; a released Return or Enter applies it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        rotationGraphicsItem(double(box->value()));
    // Two typed zeros are turned into the plain value 0.
    if (box->text() == QLatin1String("00"))
        box->setValue(0);
    // The key release stops here and does not reach the spin box.
    return true;
}

GraphicsScene *SettingsObject::scene() const
{
    // QPointer yields null once the scene has been deleted, so callers must check the result.
    return m_scene;
}
