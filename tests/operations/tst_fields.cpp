// The margins frame: unit conversion in both directions, maxima that move with the unit,
// records set and read back unchanged, and the margins dialog around it.
#include "operations/fieldsdialog.h"
#include "operations/fieldsframe.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The order left, right, top, bottom is part of the contract: the tests compare by position and
// take element 0 for the left margin.
QList<QDoubleSpinBox *> boxes(FieldsFrame &frame)
{
    QList<QDoubleSpinBox *> list;
    for (const char *name : {"leftSpinBox", "rightSpinBox", "topSpinBox", "bottomSpinBox"})
        list << frame.findChild<QDoubleSpinBox *>(QLatin1String(name));
    return list;
}

// What a user's pick in the unit box does: the index changes, then activated() arrives.
void pick(FieldsFrame &frame, int index)
{
    auto *combo = frame.findChild<QComboBox *>(QStringLiteral("unitsCB"));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}
} // namespace

// The expected numbers follow from 2.83 points to the millimetre, rounded to two decimals: 71.88 /
// 2.83 gives 25.40, and 1000.99 * 2.83 gives 2832.80.
class TestFields : public QObject {
    Q_OBJECT
private slots:
    void newFrameShowsPoints();
    void unitPicks_data();
    void unitPicks();
    void conversionIsNotCutByOldMaximum();
    void setFieldsConvertsNothing();
    void conversionReportsEachChangedBox();
    void dialogHandsBackItsFrame();
};

void TestFields::newFrameShowsPoints()
{
    FieldsFrame frame;
    const QList<QDoubleSpinBox *> list = boxes(frame);
    const QList<double> expected{71.88, 71.88, 35.94, 35.94};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(list[i]->value(), expected[i]);
        QCOMPARE(list[i]->maximum(), 2832.80);
        QCOMPARE(list[i]->suffix(), QStringLiteral(" pt"));
    }
    QCOMPARE(frame.unitsIndex(), 0);
}

void TestFields::unitPicks_data()
{
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("mm") << QList<int>{1} << 25.40 << 12.70 << 1000.99 << " mm";
    // The way there and back must not drift: 71.88 becomes 25.40, and 25.40 * 2.83 = 71.882 is
    // shown as 71.88 again.
    QTest::newRow("mm then points") << QList<int>{1, 0} << 71.88 << 35.94 << 2832.80 << " pt";
    QTest::newRow("points while points") << QList<int>{0} << 71.88 << 35.94 << 2832.80 << " pt";
    // activated() also arrives when the entry already shown is picked. Converting a second time
    // would turn 25.40 into 8.98.
    QTest::newRow("mm twice") << QList<int>{1, 1} << 25.40 << 12.70 << 1000.99 << " mm";
}

void TestFields::unitPicks()
{
    QFETCH(QList<int>, picks);
    FieldsFrame frame;
    for (int index : picks)
        pick(frame, index);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, maximum);
    QFETCH(QString, suffix);
    QCOMPARE(frame.left(), left);
    QCOMPARE(frame.right(), left);
    QCOMPARE(frame.top(), top);
    QCOMPARE(frame.bottom(), top);
    for (QDoubleSpinBox *box : boxes(frame)) {
        QCOMPARE(box->maximum(), maximum);
        QCOMPARE(box->suffix(), suffix);
    }
}

void TestFields::conversionIsNotCutByOldMaximum()
{
    FieldsFrame frame;
    pick(frame, 1);
    // 209.19 mm is 592.01 points. The maximum has to be converted before the value, or the 283.00
    // points made from 100 mm would be cut at the old limit of 209.19.
    frame.setLeftMaximum(209.19);
    frame.setLeft(100);
    pick(frame, 0);
    QCOMPARE(frame.left(), 283.00);
    QCOMPARE(boxes(frame)[0]->maximum(), 592.01);
}

// A record already holds its numbers in its own unit, so loading it must switch the unit and the
// suffix without converting. Run through a conversion from points, the left margin of 10 would
// come out as 3.53.
void TestFields::setFieldsConvertsNothing()
{
    FieldsFrame frame;
    PageFields fields;
    fields.units = 1;
    fields.left = 10;
    fields.right = 20.5;
    fields.top = 3;
    fields.bottom = 0;
    frame.setFields(fields);
    QCOMPARE(boxes(frame)[0]->text(), QStringLiteral("10.00 mm"));
    const PageFields back = frame.getFields();
    QCOMPARE(back.units, 1);
    QCOMPARE(back.left, 10.0);
    QCOMPARE(back.right, 20.5);
    QCOMPARE(back.top, 3.0);
    // Zero is a valid margin and has to come back as it was set, not as a default.
    QCOMPARE(back.bottom, 0.0);

    // Picking millimetres now converts nothing: they are shown already.
    pick(frame, 1);
    QCOMPARE(frame.left(), 10.0);
}

void TestFields::conversionReportsEachChangedBox()
{
    FieldsFrame frame;
    // Zero is the same in both units, and a spin box reports only a value that changes. Left,
    // right and top therefore give one signal each.
    frame.setBottom(0);
    QSignalSpy spy(&frame, &FieldsFrame::signalValueChanged);
    pick(frame, 1);
    QCOMPARE(spy.count(), 3); // the zero margin did not change

    // The three signals of the conversion are still recorded and would spoil the count of zero
    // below.
    spy.clear();
    frame.blockAllSignals(true);
    // The left box holds 25.40 here, so 5 is a real change that would be reported if the signals
    // were not blocked.
    frame.setLeft(5);
    frame.blockAllSignals(false);
    QCOMPARE(spy.count(), 0);
}

void TestFields::dialogHandsBackItsFrame()
{
    PageFields fields;
    fields.units = 1;
    fields.left = 12.5;
    fields.top = 7;
    FieldsDialog dialog(fields);
    auto *frame = dialog.findChild<FieldsFrame *>();
    QVERIFY(frame);
    QCOMPARE(dialog.getFields().units, 1);
    QCOMPARE(dialog.getFields().left, 12.5);
    QCOMPARE(dialog.getFields().top, 7.0);
    // The change is made in the inner frame after the dialog was built, so getFields() has to read
    // the frame and not the record passed to the constructor.
    frame->setRight(3);
    QCOMPARE(dialog.getFields().right, 3.0);
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
