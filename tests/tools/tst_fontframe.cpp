// The font frame: sizes, bold/italic/underline, the colour swatch through the colour dialog,
// and the colour label's click.
#include "support/scriptedprompts.h"

#include "tools/colorlabel.h"
#include "tools/fontframe.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// The frame is tested alone, without a page or a panel. Tests act on its child widgets, found by
// object name, and watch its two signals: one for changes of the font, one for the text colour.
class TestFontFrame : public QObject {
    Q_OBJECT
private slots:
    void sizeBox();
    void setFontShowsWithoutSignal();
    void boldRoundTrip_data();
    void boldRoundTrip();
    void colourDialog();
    void connectTwiceDoesNotDouble();
    void anyButtonClicksColorLabel();

private:
    // Type and object name both have to match, otherwise findChild() returns null. Renaming a
    // widget of the frame therefore means changing the names used here.
    template <typename T>
    static T *child(FontFrame &frame, const char *name)
    {
        return frame.findChild<T *>(QString::fromLatin1(name));
    }
};

// The order matters, as each count builds on the one before: typing gives 0 signals, Return gives
// 1, a pause after new digits gives 2, and Return on the reported size stays at 2.
void TestFontFrame::sizeBox()
{
    FontFrame frame;
    auto *sizes = child<QComboBox>(frame, "fontSizeCombo");
    QStringList expected;
    // Gives 33 entries, from 8 to 72 in steps of two.
    for (int s = 8; s <= 72; s += 2)
        expected << QString::number(s);
    QStringList listed;
    for (int i = 0; i < sizes->count(); ++i)
        listed << sizes->itemText(i);
    QCOMPARE(listed, expected);
    QCOMPARE(frame.currentFont().pointSize(), 8);

    QSignalSpy changes(&frame, &FontFrame::signalHandleFontChange);
    sizes->lineEdit()->clear();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("409"));
    QCOMPARE(sizes->currentText(), QStringLiteral("40")); // the third digit is refused
    // The frame already answers with the new size while the signal is still held back, so
    // currentFont() can be ahead of what listeners were told.
    QCOMPARE(frame.currentFont().pointSize(), 40);
    // "4" on the way to "40" is never reported: a size counts when typing ends...
    QCOMPARE(changes.count(), 0);
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    QCOMPARE(changes.count(), 1);
    // ... or pauses.
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("12"));
    // The pause is timed, so the check keeps the event loop running until the second signal
    // arrives or the wait runs out.
    QTRY_COMPARE(changes.count(), 2);
    QCOMPARE(frame.currentFont().pointSize(), 12);
    // The same size again is no change.
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    QCOMPARE(changes.count(), 2);
}

// Showing a font must stay silent. If it emitted the change signal, merely selecting an item would
// look like an edit of that item.
void TestFontFrame::setFontShowsWithoutSignal()
{
    FontFrame frame;
    QSignalSpy changes(&frame, &FontFrame::signalHandleFontChange);
    QFont font(QStringLiteral("DejaVu Serif"), 12);
    font.setBold(true);
    font.setItalic(true);
    frame.setCurrentFont(font);
    QVERIFY(child<QToolButton>(frame, "boldTB")->isChecked());
    QVERIFY(child<QToolButton>(frame, "italicTB")->isChecked());
    QVERIFY(!child<QToolButton>(frame, "underlineTB")->isChecked());
    QCOMPARE(child<QComboBox>(frame, "fontSizeCombo")->currentText(), QStringLiteral("12"));
    QCOMPARE(child<QFontComboBox>(frame, "fontComboBox")->currentFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(changes.count(), 0);
    const QFont back = frame.currentFont();
    QCOMPARE(back.pointSize(), 12);
    QVERIFY(back.italic());
    QCOMPARE(back.family(), QStringLiteral("DejaVu Serif"));
}

// The frame has one bold button, so a weight comes back as either 50 or 75. The rows place the
// border between 63 and 75: 63 shows as not bold and returns as 50, while 81 and 87 show as bold
// and return as 75.
void TestFontFrame::boldRoundTrip_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("shownBold");
    QTest::addColumn<int>("readBack");
    QTest::newRow("normal") << 50 << false << 50;
    QTest::newRow("semi-bold") << 63 << false << 50;
    QTest::newRow("bold") << 75 << true << 75;
    QTest::newRow("extra bold stays bold") << 81 << true << 75;
    QTest::newRow("black stays bold") << 87 << true << 75;
}

void TestFontFrame::boldRoundTrip()
{
    QFETCH(int, weight);
    QFETCH(bool, shownBold);
    QFETCH(int, readBack);
    FontFrame frame;
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    font.setWeight(weight);
    frame.setCurrentFont(font);
    QCOMPARE(child<QToolButton>(frame, "boldTB")->isChecked(), shownBold);
    QCOMPARE(frame.currentFont().weight(), readBack);
    // Shown again, what was read back shows the same.
    frame.setCurrentFont(frame.currentFont());
    QCOMPARE(frame.currentFont().weight(), readBack);
}

void TestFontFrame::colourDialog()
{
    ScriptedPrompts prompts;
    FontFrame frame;
    auto *swatch = child<ColorLabel>(frame, "colorLabelText");
    QCOMPARE(swatch->text(), QStringLiteral("#000000"));
    // The frame is never shown here, so isVisible() would be false for any child. isVisibleTo()
    // asks whether the label would appear once the frame does.
    QVERIFY(!child<ColorLabel>(frame, "colorBackgroundLabelText")->isVisibleTo(&frame));
    QSignalSpy chosen(&frame, &FontFrame::signalCurrentFontColorChanged);

    // One queued colour answers one dialog; with the queue empty again, the second click below
    // counts as cancelled.
    prompts.colors.enqueue(QColor(10, 20, 30));
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(prompts.colorsOffered, QList<QColor>{QColor(Qt::black)});
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<QColor>(), QColor(10, 20, 30));
    // The label shows the colour in hexadecimal: 10, 20 and 30 become 0a, 14 and 1e.
    QCOMPARE(swatch->text(), QStringLiteral("#0a141e"));
    QCOMPARE(swatch->palette().color(QPalette::Window), QColor(10, 20, 30));

    QTest::mouseClick(swatch, Qt::LeftButton); // cancelled
    QCOMPARE(chosen.count(), 1);
    // The dialog opens with the colour chosen last, and cancelling changes neither the label nor
    // the signal count.
    QCOMPARE(prompts.colorsOffered.last(), QColor(10, 20, 30));
    QCOMPARE(swatch->text(), QStringLiteral("#0a141e"));
}

void TestFontFrame::connectTwiceDoesNotDouble()
{
    ScriptedPrompts prompts;
    FontFrame frame;
    // The constructor has already made the connections, as the other tests work without this call.
    // A second set would give four font signals, two colour signals and two dialogs in place of
    // the 2, 1 and 1 expected below.
    frame.connectObject();
    QSignalSpy changes(&frame, &FontFrame::signalHandleFontChange);
    QSignalSpy colours(&frame, &FontFrame::signalCurrentFontColorChanged);
    child<QToolButton>(frame, "boldTB")->click();
    // Index 3 is size 14 in the list 8, 10, 12, 14, so this is a real change from the initial 8.
    child<QComboBox>(frame, "fontSizeCombo")->setCurrentIndex(3);
    prompts.colors.enqueue(Qt::red);
    QTest::mouseClick(child<ColorLabel>(frame, "colorLabelText"), Qt::LeftButton);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(colours.count(), 1);
    QCOMPARE(prompts.colorsOffered.size(), 1);
    QCOMPARE(frame.currentFont().weight(), int(QFont::Bold));
}

void TestFontFrame::anyButtonClicksColorLabel()
{
    ColorLabel label;
    QSignalSpy clicks(&label, &ColorLabel::clicked);
    // Presses without a release: the label reports a click as soon as a button goes down,
    // whichever of the two it is.
    QTest::mousePress(&label, Qt::RightButton);
    QTest::mousePress(&label, Qt::LeftButton);
    QCOMPARE(clicks.count(), 2);
    label.setColor(QColor(Qt::red));
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel { background-color: #ff0000;}"));
}

QTEST_MAIN(TestFontFrame)
#include "tst_fontframe.moc"
