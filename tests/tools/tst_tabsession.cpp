// The editing session in a real document tab: the tab builds and wires the tool bar and the
// properties panel; pages change through the page panel, action codes come from it.
#include "tooltestutil.h"

#include "app/editorwidget.h"
#include "document/pagewidget.h"
#include "document/scene.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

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
    EditorWidget tab;
    tab.resize(1500, 900);
    QVERIFY(tooltest::showActive(&tab));
    QVERIFY(tab.setNameFile(path));
    Scene *view = tab.scene();
    QCOMPARE(view->pageCount(), 2);
    const QList<qint64> keys = view->pageOrder();
    tab.pageWidget()->setCurrentPage(keys.at(0));
    auto *tools = tab.findChild<EditObject *>();
    auto *panel = tab.findChild<SettingsObject *>();
    QVERIFY(tools && panel);

    // Edit mode on through the action tree's code; pages changed in the page panel.
    tooltest::editingSession({tools, panel, view->findChild<GraphicsView *>(), [view] { return view->getGraphicsScene(); },
                              [&](int index) { tab.pageWidget()->setCurrentPage(keys.at(index)); },
                              [&tab] { emit tab.pageWidget()->signalAction(107); }},
                             prompts);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(tab.isModified());

    // The action tree's stamp entry picks the stamp tool of the page on screen only.
    tab.pageWidget()->setCurrentPage(keys.at(1));
    emit tab.pageWidget()->signalAction(305);
    QVERIFY(tools->findChild<QToolButton *>("addStampItem")->isChecked());
    QCOMPARE(view->pageScene(keys.at(1))->mode(), GraphicsScene::StampMode);
    tab.pageWidget()->setCurrentPage(keys.at(0));
    QCOMPARE(view->pageScene(keys.at(0))->mode(), GraphicsScene::CursorMode);
}

QTEST_MAIN(TestTabSession)
#include "tst_tabsession.moc"
