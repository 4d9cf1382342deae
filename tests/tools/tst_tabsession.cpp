// The editing session in a real document tab: the tab builds and wires the tool bar and the
// properties panel; pages change through the page panel, action codes come from it.
#include "support/scriptedprompts.h"

#include "app/editorwidget.h"
#include "document/pagewidget.h"
#include "document/scene.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"
#include "tools/colorlabel.h"
#include "tools/editobject.h"
#include "tools/settingsobject.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

class TestTabSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void session();

private:
    QTemporaryDir dir;
};

void TestTabSession::initTestCase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("cache.sqlite")));
    QVERIFY(db.open());
}

void TestTabSession::session()
{
    // An own-format document of two empty pages.
    const QJsonObject page{{"scene", QJsonArray{}}, {"scenerectW", 500}, {"scenerectH", 400}};
    const QString pageText = QString::fromUtf8(QJsonDocument(page).toJson());
    const QString path = dir.filePath(QStringLiteral("two.orvane"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"doc", QJsonArray{pageText, pageText}}}).toJson());
    file.close();

    ScriptedPrompts prompts;
    prompts.dialogHandler = [](QDialog *dialog) {
        dialog->accept();
        return int(QDialog::Accepted);
    };
    EditorWidget tab;
    tab.resize(1500, 900);
    tab.show();
    QApplication::setActiveWindow(&tab);
    QVERIFY(QTest::qWaitForWindowActive(&tab));
    QVERIFY(tab.setNameFile(path));
    Scene *view = tab.scene();
    QCOMPARE(view->pageCount(), 2);
    const qint64 first = view->pageOrder().at(0);
    const qint64 second = view->pageOrder().at(1);
    tab.pageWidget()->setCurrentPage(first);
    GraphicsScene *pageScene = view->getGraphicsScene();
    QVERIFY(pageScene);

    auto *tools = tab.findChild<EditObject *>();
    auto *panel = tab.findChild<SettingsObject *>();
    QVERIFY(tools && panel);
    QCOMPARE(tools->scene(), pageScene);
    QCOMPARE(panel->scene(), pageScene);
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

    // Edit mode on through the action tree's code, after its warning.
    emit tab.pageWidget()->signalAction(107);
    QCOMPARE(prompts.dialogsRun, QStringList{"WarningDialog"});
    QVERIFY(pageScene->getEditMode());
    button("addTextItem")->click();
    drag(QPointF(60, 60), QPointF(60, 60));
    QVERIFY(button("cursorTB")->isChecked());
    button("addRectItem")->click();
    drag(QPointF(200, 200), QPointF(320, 300));
    QCOMPARE(pageScene->undoStack()->count(), 2);
    QVERIFY(tab.isModified());
    qulonglong textId = 0;
    qulonglong rectId = 0;
    for (QGraphicsItem *item : pageScene->items()) {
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
    pageScene->clearSelection();
    for (QGraphicsItem *item : pageScene->items())
        if (itemId(item) == textId)
            item->setSelected(true);
    panel->findChild<QToolButton *>("boldTB")->click();
    prompts.colors.enqueue(QColor(200, 0, 0));
    QTest::mouseClick(panel->findChild<ColorLabel *>("colorLabelText"), Qt::LeftButton);
    QCOMPARE(getItemColor(pageScene, textId), QColor(200, 0, 0));
    button("undoTB")->click();
    button("undoTB")->click();
    QVERIFY(!getItemFont(pageScene, textId).bold());
    QCOMPARE(getItemColor(pageScene, textId), QColor(Qt::black));
    QCOMPARE(getItemOpacity(pageScene, rectId), 0.3);
    QCOMPARE(getItemBorderWidth(pageScene, rectId), 6.0);

    auto pageItems = [](GraphicsScene *scene) {
        QJsonArray items;
        for (const QJsonValue &v : QJsonDocument::fromJson(scene->toJson(0)).object().value("scene").toArray())
            if (!v.toObject().isEmpty() && v.toObject().value("type").toInt() != BackgroundItemType)
                items.append(v);
        return items;
    };
    const QJsonArray left = pageItems(pageScene);
    QCOMPARE(left.size(), 2);
    tab.pageWidget()->setCurrentPage(second);
    QCOMPARE(tools->scene(), view->pageScene(second));
    QVERIFY(view->pageScene(second)->getEditMode());
    emit tab.pageWidget()->signalAction(305); // the action tree's stamp entry
    QVERIFY(button("addStampItem")->isChecked());
    QCOMPARE(view->pageScene(second)->mode(), GraphicsScene::StampMode);
    tab.pageWidget()->setCurrentPage(first);
    QCOMPARE(tools->scene(), pageScene);
    QCOMPARE(pageItems(pageScene), left);
    QCOMPARE(pageScene->mode(), GraphicsScene::CursorMode); // each page keeps its own tool
}

QTEST_MAIN(TestTabSession)
#include "tst_tabsession.moc"
