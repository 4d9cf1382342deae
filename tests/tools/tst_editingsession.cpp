// A scripted editing session on real page scenes in a real page view, wired as the document
// tab wires its tools: edit mode on, a text and a rectangle added with the tools, restyled in
// the properties panel, two undos, another page and back.
#include "tooltestutil.h"
#include "support/scriptedprompts.h"

#include "scene/itemaccess.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "tools/colorlabel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>
#include <QUndoView>

using tooltest::Desk;

class TestEditingSession : public QObject {
    Q_OBJECT
private slots:
    void session();
};

void TestEditingSession::session()
{
    ScriptedPrompts prompts;
    prompts.dialogHandler = [](QDialog *dialog) {
        dialog->accept();
        return int(QDialog::Accepted);
    };
    Desk desk(2);
    QVERIFY(tooltest::showActive(&desk));
    desk.show(0);
    desk.button("btnEditEnable")->click();
    QCOMPARE(prompts.dialogsRun, QStringList{"WarningDialog"});
    QVERIFY(desk.current->getEditMode());

    desk.button("addTextItem")->click();
    desk.drag(QPointF(40, 40), QPointF(40, 40));
    QVERIFY(desk.button("cursorTB")->isChecked());
    desk.button("addRectItem")->click();
    desk.drag(QPointF(150, 100), QPointF(250, 180));
    QVERIFY(desk.button("cursorTB")->isChecked());
    auto *text = static_cast<TextItem *>(desk.firstOfType(TextItemType));
    auto *rect = static_cast<RectItem *>(desk.firstOfType(RectItemType));
    QVERIFY(text && rect);
    const qulonglong textId = itemId(text);
    const qulonglong rectId = itemId(rect);
    QCOMPARE(desk.current->undoStack()->count(), 2);

    // Restyle the rectangle, then the text, in the panel.
    desk.drag(QPointF(200, 140), QPointF(200, 140)); // selects the rectangle
    QVERIFY(rect->isSelected());
    auto *opacity = desk.panel->findChild<QSpinBox *>("transparencyRectSpinBox");
    auto *border = desk.panel->findChild<QSpinBox *>("borderWidthRectSpinBox");
    QVERIFY(opacity->isEnabled());
    opacity->setValue(50);
    border->setValue(4);
    desk.current->clearSelection();
    text->setSelected(true);
    QVERIFY(desk.panel->findChild<QWidget *>("textGB")->isEnabled());
    desk.panel->findChild<QToolButton *>("boldTB")->click();
    prompts.colors.enqueue(QColor(0, 128, 0));
    QTest::mouseClick(desk.panel->findChild<ColorLabel *>("colorLabelText"), Qt::LeftButton);
    QVERIFY(getItemFont(desk.current, textId).bold());
    QCOMPARE(getItemColor(desk.current, textId), QColor(0, 128, 0));
    QCOMPARE(desk.current->undoStack()->count(), 6);

    // Two undos take back the text's colour and bold; the rectangle keeps its style.
    desk.button("undoTB")->click();
    desk.button("undoTB")->click();
    QCOMPARE(desk.current->undoStack()->index(), 4);
    QVERIFY(!getItemFont(desk.current, textId).bold());
    QCOMPARE(getItemColor(desk.current, textId), QColor(Qt::black));
    QCOMPARE(getItemOpacity(desk.current, rectId), 0.5);
    QCOMPARE(getItemBorderWidth(desk.current, rectId), 4.0);

    const QJsonArray left = QJsonDocument::fromJson(desk.current->toJson(0)).object().value("scene").toArray();
    desk.show(1);
    QCOMPARE(desk.panel->undoView()->stack(), desk.pages.at(1)->undoStack());
    desk.show(0);
    QCOMPARE(QJsonDocument::fromJson(desk.current->toJson(0)).object().value("scene").toArray(), left);
    QCOMPARE(getItemOpacity(desk.current, rectId), 0.5);
    QCOMPARE(getItemBorderWidth(desk.current, rectId), 4.0);
    QVERIFY(!getItemFont(desk.current, textId).bold());
    QVERIFY(desk.current->getEditMode());
    QVERIFY(desk.button("addRectItem")->isEnabled());
}

QTEST_MAIN(TestEditingSession)
#include "tst_editingsession.moc"
