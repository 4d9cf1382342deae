#pragma once
// A page on screen as the document tab wires it for the editing tools: page scenes shown one
// at a time in a real page view, the tool bar and the properties panel connected the way the
// multi-page view connects them.
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/itemjson.h"
#include "scene/itemaccess.h"
#include "support/scriptedprompts.h"
#include "tools/colorlabel.h"
#include "tools/editobject.h"
#include "tools/settingsobject.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>
#include <QUndoView>
#include <QMouseEvent>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>
#include <functional>
#include <memory>

namespace tooltest {

class Desk : public QWidget {
public:
    explicit Desk(int pageCount = 1)
    {
        auto *layout = new QHBoxLayout(this);
        tools = new EditObject(this);
        view = new GraphicsView(this);
        panel = new SettingsObject(this);
        layout->addWidget(tools);
        layout->addWidget(view);
        layout->addWidget(panel);
        for (int i = 0; i < pageCount; ++i)
            pages << new GraphicsScene(this, 400, 300);
        // What the multi-page view does with the tools' signals and its page's signals.
        QObject::connect(tools, &EditObject::signal_setEnabled, this, [this](bool on) {
            editFlag = on;
            if (current)
                current->setEditMode(on);
        });
        QObject::connect(tools, &EditObject::signal_setEnabled, panel, &SettingsObject::slot_setEnabled);
        QObject::connect(tools, &EditObject::signalCheckedCursorWidget, this,
                         [this](const QCursor &cursor) { view->viewport()->setCursor(cursor); });
        resize(1400, 500);
    }

    // Shows a page as the view does: the page leaving is stored as page JSON and emptied, the
    // page coming is rebuilt from what was stored, then handed to the tools.
    void show(int index)
    {
        if (current) {
            stored[current] = current->toJson(0);
            QObject::disconnect(current, nullptr, this, nullptr);
            current->resetScene();
        }
        current = pages.at(index);
        if (stored.contains(current))
            current->fromJson(stored.take(current));
        current->setEditMode(editFlag);
        QObject::connect(current, &GraphicsScene::indexUndoStack, this, [this] { tools->setCheckedCursor(true); });
        QObject::connect(current, &GraphicsScene::itemSelected, this,
                         [this](QGraphicsItem *item) { panel->itemSelected(item); });
        view->setScene(current);
        tools->setScene(current);
        panel->setScene(current);
    }

    void noPage()
    {
        current = nullptr;
        tools->setScene(nullptr);
        panel->setScene(nullptr);
    }

    QToolButton *button(const char *name) const
    {
        return tools->findChild<QToolButton *>(QString::fromLatin1(name));
    }

    void drag(const QPointF &from, const QPointF &to);

    // The page's own items (not the sheet, guides or handles).
    QList<QGraphicsItem *> pageItems() const
    {
        QList<QGraphicsItem *> found;
        for (QGraphicsItem *item : current->items())
            if (itemId(item) != 0)
                found << item;
        return found;
    }

    QGraphicsItem *firstOfType(int type) const
    {
        for (QGraphicsItem *item : pageItems())
            if (item->type() == type)
                return item;
        return nullptr;
    }

    EditObject *tools;
    GraphicsView *view;
    SettingsObject *panel;
    QList<GraphicsScene *> pages;
    GraphicsScene *current = nullptr;
    QHash<GraphicsScene *, QByteArray> stored;
    bool editFlag = false;
};

inline bool showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// The page's own items as stored (the background gets a new id each time it is shown).
inline QJsonArray storedItems(GraphicsScene *scene)
{
    QJsonArray items;
    for (const QJsonValue &v : QJsonDocument::fromJson(scene->toJson(0)).object().value("scene").toArray())
        if (!v.toObject().isEmpty() && v.toObject().value("type").toInt() != BackgroundItemType)
            items.append(v);
    return items;
}

inline void dragOn(GraphicsView *view, const QPointF &from, const QPointF &to)
{
    const QPoint a = view->mapFromScene(from);
    const QPoint b = view->mapFromScene(to);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent move(QEvent::MouseMove, b, view->viewport()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, b);
}

inline void Desk::drag(const QPointF &from, const QPointF &to)
{
    dragOn(view, from, to);
}

// What an editing session needs of the place the tools live in.
struct SessionRig {
    EditObject *tools;
    SettingsObject *panel;
    GraphicsView *pageView;
    std::function<GraphicsScene *()> page;  // the page on screen
    std::function<void(int)> showPage;      // 0 the first page, 1 the second
    std::function<void()> switchEditModeOn; // as the user does it there
};

// The session every place runs: edit mode on after its warning, a text and a rectangle added
// with the tools, both restyled in the panel, two undos, another page and back. The pages must
// be at least 400 x 300. Ends with the first page on screen.
inline void editingSession(const SessionRig &rig, ScriptedPrompts &prompts)
{
    prompts.dialogHandler = [](QDialog *dialog) {
        dialog->accept();
        return int(QDialog::Accepted);
    };
    auto button = [&rig](const char *name) { return rig.tools->findChild<QToolButton *>(QString::fromLatin1(name)); };
    GraphicsScene *page = rig.page();
    QVERIFY(page);
    QCOMPARE(rig.tools->scene(), page);
    QCOMPARE(rig.panel->scene(), page);
    rig.switchEditModeOn();
    QCOMPARE(prompts.dialogsRun, QStringList{"WarningDialog"});
    QVERIFY(page->getEditMode());

    button("addTextItem")->click();
    QCOMPARE(rig.pageView->viewport()->cursor().shape(), Qt::CrossCursor);
    dragOn(rig.pageView, QPointF(60, 60), QPointF(60, 60));
    QVERIFY(button("cursorTB")->isChecked());
    QCOMPARE(rig.pageView->viewport()->cursor().shape(), Qt::ArrowCursor);
    button("addRectItem")->click();
    dragOn(rig.pageView, QPointF(180, 150), QPointF(300, 250));
    QVERIFY(button("cursorTB")->isChecked());
    QCOMPARE(page->undoStack()->count(), 2);
    qulonglong textId = 0;
    qulonglong rectId = 0;
    for (QGraphicsItem *item : page->items()) {
        if (item->type() == TextItemType)
            textId = itemId(item);
        if (item->type() == RectItemType)
            rectId = itemId(item);
    }
    QVERIFY(textId && rectId);

    // Restyle the rectangle, then the text, in the panel.
    dragOn(rig.pageView, QPointF(240, 200), QPointF(240, 200)); // selects the rectangle
    auto *opacity = rig.panel->findChild<QSpinBox *>("transparencyRectSpinBox");
    QVERIFY(opacity->isEnabled());
    opacity->setValue(30);
    rig.panel->findChild<QSpinBox *>("borderWidthRectSpinBox")->setValue(6);
    page->clearSelection();
    for (QGraphicsItem *item : page->items())
        if (itemId(item) == textId)
            item->setSelected(true);
    QVERIFY(rig.panel->findChild<QWidget *>("textGB")->isEnabled());
    rig.panel->findChild<QToolButton *>("boldTB")->click();
    prompts.colors.enqueue(QColor(200, 0, 0));
    QTest::mouseClick(rig.panel->findChild<ColorLabel *>("colorLabelText"), Qt::LeftButton);
    QVERIFY(getItemFont(page, textId).bold());
    QCOMPARE(getItemColor(page, textId), QColor(200, 0, 0));
    QCOMPARE(page->undoStack()->count(), 6);

    // Two undos take back the text's colour and bold; the rectangle keeps its style.
    button("undoTB")->click();
    button("undoTB")->click();
    QCOMPARE(page->undoStack()->index(), 4);
    QVERIFY(!getItemFont(page, textId).bold());
    QCOMPARE(getItemColor(page, textId), QColor(Qt::black));
    QCOMPARE(getItemOpacity(page, rectId), 0.3);
    QCOMPARE(getItemBorderWidth(page, rectId), 6.0);

    const QJsonArray left = storedItems(page);
    QCOMPARE(left.size(), 2);
    rig.showPage(1);
    QVERIFY(rig.page() != page);
    QCOMPARE(rig.tools->scene(), rig.page());
    QCOMPARE(rig.panel->undoView()->stack(), rig.page()->undoStack());
    QVERIFY(rig.page()->getEditMode());
    rig.showPage(0);
    QCOMPARE(rig.page(), page);
    QCOMPARE(rig.tools->scene(), page);
    QCOMPARE(storedItems(page), left);
    QCOMPARE(getItemOpacity(page, rectId), 0.3);
    QVERIFY(!getItemFont(page, textId).bold());
    QVERIFY(button("addRectItem")->isEnabled());
}

} // namespace tooltest
