// A scripted editing session on real page scenes in a real page view, wired as the document
// tab wires its tools.
#include "tooltestutil.h"

using tooltest::Desk;

class TestEditingSession : public QObject {
    Q_OBJECT
private slots:
    void session();
};

void TestEditingSession::session()
{
    ScriptedPrompts prompts;
    Desk desk(2);
    QVERIFY(tooltest::showActive(&desk));
    desk.show(0);
    tooltest::editingSession({desk.tools, desk.panel, desk.view, [&desk] { return desk.current; },
                              [&desk](int index) { desk.show(index); },
                              [&desk] { desk.button("btnEditEnable")->click(); }},
                             prompts);
}

QTEST_MAIN(TestEditingSession)
#include "tst_editingsession.moc"
