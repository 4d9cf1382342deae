// The document tab's own behaviour: the collapsible side tab, the viewer mode, and action codes
// passed on from the page panel.
#include "app/editorwidget.h"
#include "core/settingshandler.h"
#include "view/pagewidget.h"

#include <QFrame>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

class TestEditorWidget : public QObject {
    Q_OBJECT
private slots:
    void sideTabCollapsesAndExpands()
    {
        // The load level is kept in a shared instance and has to be set before the tab is
        // constructed.
        settings::SettingsHandler::instance()->setLoadLevel(1);
        EditorWidget tab;
        auto *side = tab.findChild<QTabWidget *>("settingsTabWidget");
        QCOMPARE(side->maximumWidth(), 30); // collapsed from the start
        tab.slotTabBarClicked(0);
        // Equal minimum and maximum widths fix the expanded side tab at 450. A second click on the
        // same tab collapses it again.
        QCOMPARE(side->minimumWidth(), 450);
        QCOMPARE(side->maximumWidth(), 450);
        tab.slotTabBarClicked(0);
        QCOMPARE(side->maximumWidth(), 30);
    }

    void viewerModeHidesEditing_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("editor") << 1;
        QTest::newRow("viewer") << 0;
    }
    void viewerModeHidesEditing()
    {
        QFETCH(int, level);
        settings::SettingsHandler::instance()->setLoadLevel(level);
        EditorWidget tab;
        const bool editor = level != 0;
        // The tab is never shown, so isVisible() would be false in both rows; isHidden() tells
        // whether the frame itself was hidden.
        QCOMPARE(tab.findChild<QFrame *>("editObject")->isHidden(), !editor);
        QCOMPARE(tab.findChild<QFrame *>("settingsObject")->isHidden(), !editor);
        QCOMPARE(tab.findChild<QFrame *>("editModeFrame")->isEnabled(), editor);
        // Back to the editor level, because the shared setting outlives this tab.
        settings::SettingsHandler::instance()->setLoadLevel(1);
    }

    void actionCodesLeaveThroughTheTab()
    {
        EditorWidget tab;
        QSignalSpy actions(&tab, &EditorWidget::signalAction);
        // Emitted on the page panel itself; the tab must pass it on exactly once with the code
        // unchanged.
        emit tab.pageWidget()->signalAction(302);
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions[0].at(0).toUInt(), 302u);
    }
};

QTEST_MAIN(TestEditorWidget)
#include "tst_editorwidget.moc"
