// Construction, names, the zoom and navigation bar, selection and undo tracking.
#include "view/scene.h"

#include "view/intvalidator.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/rectitem.h"
#include "scene/lineitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include "ui_scene.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPen>

Scene::Scene(QWidget *parent) : QFrame(parent), ui(new Ui::Scene), doc(new Document(this))
{
    ui->setupUi(this);
    // The tools follow the page a walk works on, as they follow the page on screen.
    connect(doc, &Document::pageFilled, this, &Scene::signalLoadScene);
    connect(doc, &Document::modifiedChanged, this, &Scene::signalModified);
    connect(doc, &Document::pageSceneMade, this, &Scene::connectPage);
    connect(doc, &Document::pageRemoved, this, &Scene::dropPage);
    // The document calls this for pages it fills. It reads the view's fields and edit mode at that
    // moment, so later changes reach pages filled afterwards without setting the hook again.
    doc->setPageDress([this](GraphicsScene *scene) { dressPage(scene); });

    ui->graphicsView->setDragMode(QGraphicsView::RubberBandDrag);
    ui->graphicsView->setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    ui->graphicsView->setRenderHint(QPainter::LosslessImageRendering, false);

    auto *modes = new QButtonGroup(this);
    modes->setExclusive(true);
    for (QToolButton *button : {ui->singlePageTB, ui->continuousTB, ui->sideBySideSingleTB,
                                ui->sideBySideContinuousTB}) {
        modes->addButton(button);
        button->hide();
        connect(button, &QToolButton::toggled, this, &Scene::dislpayModePage);
    }
    ui->singlePageTB->setChecked(true);

    connect(ui->fitPageTB, &QToolButton::clicked, this, &Scene::fitInView);
    connect(ui->zoomInTB, &QToolButton::clicked, this, &Scene::zoomIn);
    connect(ui->zoomOutTB, &QToolButton::clicked, this, &Scene::zoomOut);
    connect(ui->zoomBaseTB, &QToolButton::clicked, this, &Scene::zoomBase);
    connect(ui->widthPageTB, &QToolButton::clicked, this, &Scene::widthPage);

    ui->scaleCB->addItems({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100"),
                           QStringLiteral("125"), QStringLiteral("150"), QStringLiteral("200"),
                           QStringLiteral("400"), QStringLiteral("800"), QStringLiteral("1600")});
    // Index 3 is "100", the same as the initial zoom. It is chosen before currentTextChanged is
    // connected, so scaleCB does not run during the setup.
    ui->scaleCB->setCurrentIndex(3);
    ui->scaleCB->setValidator(new IntValidator(25, 1600, ui->scaleCB));
    ui->scaleCB->lineEdit()->setReadOnly(true);
    // These two connects form a circle: a new text scales the view, and a zoom made in the view
    // sets the text. It comes to rest because currentTextChanged is sent only when the text really
    // changes.
    connect(ui->scaleCB, &QComboBox::currentTextChanged, this, &Scene::scaleCB);
    connect(ui->graphicsView, &GraphicsView::signalZoomChange, this, &Scene::setCurrentCB);

    ui->btnUp->setToolTip(tr("Предыдущая страница"));
    ui->sbCurrPageNum->setToolTip(tr("Номер страницы"));
    ui->sbMaxPageNum->setToolTip(tr("Всего страниц в документе"));
    ui->btnDown->setToolTip(tr("Следующая страница"));
    ui->scaleCB->setToolTip(tr("Выбор масштаба"));
}

Scene::~Scene()
{
    // The page view must not paint a page scene that is going away.
    ui->graphicsView->setScene(nullptr);
    // Deleted by hand while the form still exists. Left to Qt's clean-up of children, the document
    // would go only after ui, and a signal from it could reach slots that use the form.
    delete doc;
    delete ui;
}

GraphicsScene *Scene::getGraphicsScene() const
{
    // Null both when the view has no scene and when its scene is of another class, so callers must
    // check the result.
    return qobject_cast<GraphicsScene *>(ui->graphicsView->scene());
}

qint64 Scene::currentPageKey() const
{
    return keyOf(getGraphicsScene());
}

qint64 Scene::keyOf(const GraphicsScene *scene) const
{
    return pages().keyOf(scene);
}

int Scene::getRotatePage(qlonglong numberPage) const
{
    return pages().rotation(numberPage);
}

void Scene::dressPage(GraphicsScene *scene) const
{
    scene->setFields(fields, fieldsShown);
    scene->setEditMode(editMode);
}

// Works through dressPage, which passes fieldsShown on to each page being filled; a page filled
// earlier keeps its guides. Guards may be nested if they end in reverse order: an inner one
// remembers false and restores false, and the outer one brings back the real value. The view must
// outlive the guard.
Scene::PlainPages::PlainPages(Scene *view) : m_view(view), m_shown(view->fieldsShown)
{
    view->fieldsShown = false;
}

Scene::PlainPages::~PlainPages()
{
    m_view->fieldsShown = m_shown;
}

void Scene::setNamePath(const QString &path)
{
    namePath = path;
    if (GraphicsScene *scene = getGraphicsScene())
        scene->setNamePath(path);
    emit signalNamePathChange(path);
}

void Scene::setModified(bool value)
{
    doc->setModified(value);
    emit signalFileChange(doc->fileName());
}

// --- edit mode, selection, undo

void Scene::slot_setEnabled(bool status)
{
    // Kept as well as applied: only the page on screen changes now, and other pages get the mode
    // from dressPage when they are filled.
    editMode = status;
    if (GraphicsScene *scene = getGraphicsScene())
        scene->setEditMode(status);
}

void Scene::itemSelected(QGraphicsItem *item)
{
    GraphicsScene *scene = getGraphicsScene();
    if (item && scene) {
        // Takes over the selected item's look as the scene's current tool settings. The casts rely
        // on each item class returning its own Type value.
        switch (item->type()) {
        case TextItem::Type: {
            auto *text = static_cast<TextItem *>(item);
            scene->setTextColor(text->defaultTextColor(), false);
            scene->setTextFont(text->font(), false);
            break;
        }
        case WidgetItem::Type: {
            auto *rich = static_cast<WidgetItem *>(item);
            scene->setTextColor(rich->textColor(), false);
            scene->setTextFont(rich->currentFont(), false);
            scene->setTextAlignment(int(rich->alignment()), false);
            break;
        }
        case RectItem::Type: {
            auto *rect = static_cast<RectItem *>(item);
            scene->setRectBackgroundColor(rect->brush().color(), false);
            scene->setRectBorderColor(rect->pen().color(), false);
            scene->setRectBorderWidth(rect->pen().widthF(), false);
            scene->setRectOpacity(rect->opacity(), false);
            break;
        }
        case LineItem::Type: {
            auto *line = static_cast<LineItem *>(item);
            scene->setLineColor(line->pen().color(), false);
            scene->setLineWidth(line->pen().width(), false);
            break;
        }
        default:
            break;
        }
    }
    // Sent for a null item or without a scene too, so listeners also learn that nothing is
    // selected.
    emit signalItemSelected(item);
}

void Scene::itemCenter(QGraphicsItem *item)
{
    if (item)
        ui->graphicsView->centerOn(item);
}

void Scene::indexUndoStack(int index)
{
    Q_UNUSED(index) // the document follows each page's undo position itself
    emit signalCheckedCursor(true);
}

void Scene::setCheckedCursorWidget(QCursor cursor)
{
    ui->graphicsView->viewport()->setCursor(cursor);
}

void Scene::enabledTB()
{
    // Looks at the scene only at the moment of the call, so it has to be called again after a
    // scene is set or taken away.
    ui->frame->setEnabled(ui->graphicsView->scene() != nullptr);
}

// --- zoom and navigation bar

void Scene::scaleCB(QString text)
{
    // The longest valid entry, "1600", has four characters. For a longer one the reset to "100"
    // changes the text, which calls this slot again with "100"; that nested call sets the scale
    // and zoom, so this one just returns.
    if (text.size() > 4) {
        // Back to "100", also when that item is current and only the edit field was changed.
        ui->scaleCB->setCurrentIndex(3);
        ui->scaleCB->setEditText(ui->scaleCB->itemText(3));
        return;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (text.isEmpty() || !ok)
        return;
    // Without a page only the number is remembered.
    if (ui->graphicsView->scene())
        ui->graphicsView->setScale(value);
    zoom = value;
}

void Scene::setCurrentCB(int value)
{
    const QString text = QString::number(value);
    // A listed value is selected, such as 150 at index 5; another, such as 137, is only written
    // into the edit field. If the text changes, scaleCB runs inside this call and passes the value
    // to the view's setScale.
    const int index = ui->scaleCB->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->scaleCB->setCurrentIndex(index);
    else
        ui->scaleCB->setEditText(text);
    zoom = value;
}

void Scene::showViewZoom()
{
    // Cuts to whole percent, so a scale of 0.678 is shown as 67. A scale below one percent gives 0
    // and leaves the box as it was.
    const int value = int(100 * ui->graphicsView->getScale());
    if (value != 0)
        setCurrentCB(value);
}

void Scene::fitAndShowZoom(bool expand)
{
    QGraphicsScene *scene = ui->graphicsView->scene();
    if (!scene)
        return;
    if (expand) {
        const QRectF r = scene->sceneRect();
        // Expanding takes the larger of the width and height ratios: a 600 by 800 page in a 1200
        // by 800 view is scaled by about 2 and overflows downwards, where the plain fit gives
        // about 1. The qualified call runs Qt's own fitInView, whatever GraphicsView declares
        // under that name.
        ui->graphicsView->QGraphicsView::fitInView(QRectF(0, 0, int(r.width()), int(r.height())),
                                                   Qt::KeepAspectRatioByExpanding);
    } else {
        ui->graphicsView->QGraphicsView::fitInView(scene->sceneRect(), Qt::KeepAspectRatio);
    }
    showViewZoom();
}

void Scene::fitInView()
{
    fitAndShowZoom(false);
}

void Scene::widthPage()
{
    fitAndShowZoom(true);
}

void Scene::zoomIn()
{
    if (ui->graphicsView->scene()) {
        ui->graphicsView->zoomIn();
        showViewZoom();
    }
}

void Scene::zoomOut()
{
    if (ui->graphicsView->scene()) {
        ui->graphicsView->zoomOut();
        showViewZoom();
    }
}

void Scene::zoomBase()
{
    if (ui->graphicsView->scene()) {
        ui->graphicsView->zoomBase();
        showViewZoom();
    }
}

void Scene::dislpayModePage(bool checked)
{
    // Switching modes sends toggled twice, from the button going off and from the one going on;
    // only the latter counts. A direct call has no sender and leaves the mode unchanged.
    if (!checked)
        return;
    const QObject *button = sender();
    if (button == ui->singlePageTB)
        displayMode = 0;
    else if (button == ui->continuousTB)
        displayMode = 1;
    else if (button == ui->sideBySideSingleTB)
        displayMode = 2;
    else if (button == ui->sideBySideContinuousTB)
        displayMode = 3;
}

void Scene::slot_updateMaxPageCount(qlonglong count)
{
    maxPageCount = count;
    // Needed on every call: with a count of 0 the next line sets the maximum to 0, and a Qt spin
    // box then lowers its minimum to 0 too. A later count of 5 gets its range of 1 to 5 back only
    // through this line.
    ui->sbCurrPageNum->setMinimum(1);
    ui->sbCurrPageNum->setMaximum(int(count));
    // The maximum goes first, because a spin box clamps its value to the range in force.
    ui->sbMaxPageNum->setMaximum(int(qMax<qlonglong>(count, 0)));
    ui->sbMaxPageNum->setValue(int(count));
}

void Scene::slot_currentPage(qlonglong row)
{
    currentPage = row;
    // Rows count from 0 and the box from 1, so row 0 is shown as 1.
    ui->sbCurrPageNum->setValue(int(row + 1));
}

void Scene::on_btnUp_clicked()
{
    // Only asks for the page: currentPage changes when slot_currentPage is called with the new
    // row. On row 0 nothing is sent.
    if (currentPage - 1 >= 0)
        emit signal_currentPage(currentPage - 1);
}

void Scene::on_btnDown_clicked()
{
    // With 5 pages the last row is 4, and 4 + 1 < 5 fails, so the last page sends nothing.
    if (currentPage + 1 < maxPageCount)
        emit signal_currentPage(currentPage + 1);
}

void Scene::on_sbCurrPageNum_valueChanged(int value)
{
    Q_UNUSED(value) // the box is read-only; the page panel chooses the page
}
