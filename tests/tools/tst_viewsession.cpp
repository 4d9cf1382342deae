// The editing session on the real multi-page view, wired as the document tab wires the tools:
// pages stored in the page cache and shown again, the page handed over and taken back.
#include "support/scriptedprompts.h"

#include "document/scene.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"
#include "tools/colorlabel.h"
#include "tools/editobject.h"
#include "tools/settingsobject.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>
#include <QtTest>

class TestViewSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void session();

private:
    QTemporaryDir dir;
};

void TestViewSession::initTestCase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("cache.sqlite")));
    QVERIFY(db.open());
}

void TestViewSession::session()
{
    ScriptedPrompts prompts;
    prompts.dialogHandler = [](QDialog *dialog) {
        dialog->accept();
        return int(QDialog::Accepted);
    };
    QWidget tab;
    auto *layout = new QHBoxLayout(&tab);
    auto *tools = new EditObject(&tab);
    auto *view = new Scene(&tab);
    auto *panel = new SettingsObject(&tab);
    layout->addWidget(tools);
    layout->addWidget(view);
    layout->addWidget(panel);
    // The document tab's connections between its view and its tools.
    connect(tools, &EditObject::signal_setEnabled, view, &Scene::slot_setEnabled);
    connect(tools, &EditObject::signal_setEnabled, panel, &SettingsObject::slot_setEnabled);
    connect(view, &Scene::signalLoadScene, tools, &EditObject::setScene);
    connect(view, &Scene::signalLoadScene, panel, &SettingsObject::setScene);
    connect(view, &Scene::signalCheckedCursor, tools, &EditObject::setCheckedCursor);
    connect(tools, &EditObject::signalCheckedCursorWidget, view, &Scene::setCheckedCursorWidget);
    connect(view, &Scene::signalItemSelected, panel, &SettingsObject::itemSelected);
    tab.resize(1500, 900);
    tab.show();
    QApplication::setActiveWindow(&tab);
    QVERIFY(QTest::qWaitForWindowActive(&tab));

    view->addPage(1, false);
    view->addPage(2, false);
    view->loadScene(1);
    GraphicsScene *page = view->getGraphicsScene();
    QVERIFY(page);
    QCOMPARE(tools->scene(), page);
    QCOMPARE(panel->scene(), page);
    auto button = [tools](const char *name) { return tools->findChild<QToolButton *>(QString::fromLatin1(name)); };
    auto *pageView = view->findChild<GraphicsView *>();
    auto at = [pageView](const QPointF &p) { return pageView->mapFromScene(p); };
    auto drag = [&](const QPointF &from, const QPointF &to) {
        QTest::mousePress(pageView->viewport(), Qt::LeftButton, Qt::NoModifier, at(from));
        QMouseEvent move(QEvent::MouseMove, at(to), pageView->viewport()->mapToGlobal(at(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pageView->viewport(), &move);
        QTest::mouseRelease(pageView->viewport(), Qt::LeftButton, Qt::NoModifier, at(to));
    };

    button("btnEditEnable")->click();
    QVERIFY(page->getEditMode());
    button("addTextItem")->click();
    QCOMPARE(pageView->viewport()->cursor().shape(), Qt::CrossCursor);
    drag(QPointF(60, 60), QPointF(60, 60));
    QVERIFY(button("cursorTB")->isChecked());
    QCOMPARE(pageView->viewport()->cursor().shape(), Qt::ArrowCursor);
    button("addRectItem")->click();
    drag(QPointF(200, 200), QPointF(320, 300));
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

    drag(QPointF(260, 250), QPointF(260, 250)); // select the rectangle
    auto *opacity = panel->findChild<QSpinBox *>("transparencyRectSpinBox");
    QVERIFY(opacity->isEnabled());
    opacity->setValue(30);
    panel->findChild<QSpinBox *>("borderWidthRectSpinBox")->setValue(6);
    page->clearSelection();
    for (QGraphicsItem *item : page->items())
        if (itemId(item) == textId)
            item->setSelected(true);
    panel->findChild<QToolButton *>("boldTB")->click();
    prompts.colors.enqueue(QColor(200, 0, 0));
    QTest::mouseClick(panel->findChild<ColorLabel *>("colorLabelText"), Qt::LeftButton);
    QCOMPARE(getItemColor(page, textId), QColor(200, 0, 0));
    button("undoTB")->click();
    button("undoTB")->click();
    QVERIFY(!getItemFont(page, textId).bold());
    QCOMPARE(getItemOpacity(page, rectId), 0.3);
    QCOMPARE(getItemBorderWidth(page, rectId), 6.0);
    QVERIFY(view->isModified());

    // The page's own items as stored (the background gets a new id each time it is shown).
    auto pageItems = [](GraphicsScene *scene) {
        QJsonArray items;
        for (const QJsonValue &v : QJsonDocument::fromJson(scene->toJson(0)).object().value("scene").toArray())
            if (!v.toObject().isEmpty() && v.toObject().value("type").toInt() != BackgroundItemType)
                items.append(v);
        return items;
    };
    const QJsonArray left = pageItems(page);
    QCOMPARE(left.size(), 2);
    view->clearScene(1);
    view->loadScene(2);
    QCOMPARE(tools->scene(), view->pageScene(2));
    QCOMPARE(panel->undoView()->stack(), view->pageScene(2)->undoStack());
    QVERIFY(view->pageScene(2)->getEditMode());
    view->clearScene(2);
    view->loadScene(1);
    QCOMPARE(pageItems(page), left);
    QCOMPARE(getItemOpacity(page, rectId), 0.3);
    QVERIFY(!getItemFont(page, textId).bold());

    // The page on screen deleted: the tools hold no page and their commands do nothing.
    view->delPage(1);
    QVERIFY(tools->scene() != page && panel->scene() != page);
    for (QToolButton *command : tools->findChildren<QToolButton *>())
        if (command->isEnabled() && !command->isCheckable())
            command->click();
}

QTEST_MAIN(TestViewSession)
#include "tst_viewsession.moc"
