#pragma once
// A page on screen as the document tab wires it for the editing tools: page scenes shown one
// at a time in a real page view, the tool bar and the properties panel connected the way the
// multi-page view connects them.
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/itemjson.h"
#include "tools/editobject.h"
#include "tools/settingsobject.h"

#include <QApplication>
#include <QHBoxLayout>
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

    QPoint at(const QPointF &scenePos) const { return view->mapFromScene(scenePos); }

    void drag(const QPointF &from, const QPointF &to)
    {
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(from));
        for (const QPointF &p : {from + (to - from) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, at(p), view->viewport()->mapToGlobal(at(p)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
        }
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(to));
    }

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

} // namespace tooltest
