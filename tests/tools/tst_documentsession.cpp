// The editing session where the tools live in the program: on the real multi-page view wired
// as the document tab wires the tools (pages stored in the page cache and shown again, the
// page handed over and taken back), and in a real document tab, which builds and wires them
// itself, with pages changed through the page panel and action codes coming from it.
#include "tooltestutil.h"

#include "app/editorwidget.h"
#include "view/pagewidget.h"
#include "view/scene.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

class TestDocumentSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void viewSession();
    void tabSession();

private:
    QTemporaryDir dir;
};

void TestDocumentSession::initTestCase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("cache.sqlite")));
    QVERIFY(db.open());
}

void TestDocumentSession::viewSession()
{
    ScriptedPrompts prompts;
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
    QVERIFY(tooltest::showActive(&tab));

    view->addPage(1, false);
    view->addPage(2, false);
    view->loadScene(1);
    auto show = [view](int index) {
        view->clearScene(view->currentPageKey());
        view->loadScene(index + 1);
    };
    tooltest::editingSession({tools, panel, view->findChild<GraphicsView *>(), [view] { return view->getGraphicsScene(); },
                              show, [tools] { tools->findChild<QToolButton *>("btnEditEnable")->click(); }},
                             prompts);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(view->isModified());

    // The page on screen deleted: the tools hold no page and their commands do nothing.
    GraphicsScene *page = view->getGraphicsScene();
    view->delPage(1);
    QVERIFY(tools->scene() != page && panel->scene() != page);
    for (QToolButton *command : tools->findChildren<QToolButton *>())
        if (command->isEnabled() && !command->isCheckable())
            command->click();
}

void TestDocumentSession::tabSession()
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
    const QList<qint64> keys = view->document()->pages().order();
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
    QCOMPARE(view->document()->pages().scene(keys.at(1))->mode(), GraphicsScene::StampMode);
    tab.pageWidget()->setCurrentPage(keys.at(0));
    QCOMPARE(view->document()->pages().scene(keys.at(0))->mode(), GraphicsScene::CursorMode);
}

QTEST_MAIN(TestDocumentSession)
#include "tst_documentsession.moc"
