// The editing session on the real multi-page view, wired as the document tab wires the tools:
// pages stored in the page cache and shown again, the page handed over and taken back.
#include "tooltestutil.h"

#include "document/scene.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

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

QTEST_MAIN(TestViewSession)
#include "tst_viewsession.moc"
