// The format, page-range and compression dialogs: presets, read-back and bounds.
#include "document/rangestate.h"
#include "operations/breakpdfdialog.h"
#include "operations/compresspdfdialog.h"
#include "operations/formatdatadialog.h"
#include "operations/rangeframe.h"
#include "operations/rangepagedialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QLabel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTranslator>
#include <QtTest>

// The tests reach the widgets by object name through findChild(), so names such as "rangeCB" and
// "qualityCB" must stay as they are in the dialogs: an unknown name gives a null pointer, which
// the tests use directly.
class TestSmallDialogs : public QObject {
    Q_OBJECT
private slots:
    void formatPresets_data();
    void formatPresets();
    void formatListsAreReplaced();
    void rangeStates_data();
    void rangeStates();
    void limitedKeepsCombo();
    void rangeTypingIsFiltered_data();
    void rangeTypingIsFiltered();
    void compressionDefaults();
    void compressionQuality_data();
    void compressionQuality();
    void compressionResolutionBounds_data();
    void compressionResolutionBounds();
    void russianTexts();
};

void TestSmallDialogs::formatPresets_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("expectedDate");
    QTest::addColumn<QString>("expectedNumber");
    QTest::addColumn<int>("expectedFirst");
    QTest::newRow("listed") << "dd.MM.yyyy" << "Page 1 of n" << 5 << "dd.MM.yyyy" << "Page 1 of n" << 5;
    // A date or number format missing from the list leaves the first entry chosen, while the first
    // page, 7, is still taken.
    QTest::newRow("not listed keeps first") << "yyyy" << "Seite 1" << 7 << "dd-MM-yyyy" << "1" << 7;
    // The formats are matched exactly, so a different case counts as not listed.
    QTest::newRow("case counts") << "DD.MM.YYYY" << "page 1" << 1 << "dd-MM-yyyy" << "1" << 1;
    QTest::newRow("first page 0 shows 1") << "dd-MM-yyyy" << "1" << 0 << "dd-MM-yyyy" << "1" << 1;
    // The first page is held within 1 to 100000: 0 is raised to 1 in the row above, and 200000 is
    // lowered to 100000 here.
    QTest::newRow("first page above bound") << "dd-MM-yyyy" << "1" << 200000 << "dd-MM-yyyy" << "1" << 100000;
}

void TestSmallDialogs::formatPresets()
{
    QFETCH(QString, date);
    QFETCH(QString, number);
    QFETCH(int, first);
    FormatDataDialog dialog;
    // The lists go in before the choices. A list set later would put the choice back to its first
    // entry, as formatListsAreReplaced() shows.
    dialog.setFormatNumberPageList({"1", "1 of n", "1/n", "Page 1", "Page 1 of n"});
    dialog.setFormatDateList({"dd-MM-yyyy", "dd/MM/yyyy", "dd.MM.yyyy"});
    dialog.setFormatDate(date);
    dialog.setFormatNumberPage(number);
    dialog.setFirstPage(first);
    // QTEST compares with the named column of the current row, so the expected values need no
    // fetching.
    QTEST(dialog.getFormatDate(), "expectedDate");
    QTEST(dialog.getFormatNumberPage(), "expectedNumber");
    QTEST(dialog.getFirstPage(), "expectedFirst");
}

void TestSmallDialogs::formatListsAreReplaced()
{
    FormatDataDialog dialog;
    dialog.setFormatDateList({"a", "b"});
    dialog.setFormatDate("b");
    // The new list replaces the old one: 2 entries remain, not 4, and the earlier choice "b" is
    // gone, so the first new entry is chosen.
    dialog.setFormatDateList({"c", "d"});
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("FormatDateCB"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(dialog.getFormatDate(), QStringLiteral("c"));
}

void TestSmallDialogs::rangeStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("comboEnabled");
    QTest::newRow("all") << int(AllState) << int(AllState) << true;
    QTest::newRow("even") << int(EvenState) << int(EvenState) << true;
    QTest::newRow("odd") << int(NotEvenState) << int(NotEvenState) << true;
    QTest::newRow("list") << int(LimitedRangeState) << int(LimitedRangeState) << false;
    // 9 is none of the known states, so the dialog stays as it was created: the whole document,
    // with the combo box enabled.
    QTest::newRow("unknown changes nothing") << 9 << int(AllState) << true;
}

void TestSmallDialogs::rangeStates()
{
    QFETCH(int, state);
    QFETCH(bool, comboEnabled);
    RangePageDialog dialog;
    // The list is set before the state, and the getter must return it even when the state leaves
    // the field disabled.
    dialog.setRangePage("2,4-6");
    dialog.setRangeState(state);
    QTEST(dialog.getRangeState(), "expected");
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("rangeCB"))->isEnabled(), comboEnabled);
    // Combo box and list field exclude each other: whichever the state uses is enabled, the other
    // is not.
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("rangeLE"))->isEnabled(), !comboEnabled);
    QCOMPARE(dialog.getRangePage(), QStringLiteral("2,4-6")); // kept with every state
}

void TestSmallDialogs::limitedKeepsCombo()
{
    RangePageDialog dialog;
    dialog.setRangeState(NotEvenState);
    dialog.setRangeState(LimitedRangeState);
    // Index 2 is the entry for odd pages. Choosing a list leaves the combo box where it was, so
    // the earlier choice can come back.
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("rangeCB"))->currentIndex(), 2);
    QCOMPARE(dialog.getRangeState(), int(LimitedRangeState));
    // Back to the choice of the combo by a click on its button.
    auto *all = dialog.findChild<QRadioButton *>(QStringLiteral("allPageRB"));
    QTest::mouseClick(all, Qt::LeftButton);
    // The button hands the decision back to the combo box. The answer is therefore the odd pages
    // still chosen there, not the whole document, despite the button's name.
    QCOMPARE(dialog.getRangeState(), int(NotEvenState));
}

void TestSmallDialogs::rangeTypingIsFiltered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("list") << "1,3-9,48" << "1,3-9,48";
    QTest::newRow("parentheses") << "(2)" << "(2)";
    // Of the seven characters typed, the a, the blank, the semicolon and the x are refused, which
    // leaves "1,2".
    QTest::newRow("letters and blanks dropped") << "1a, 2;x" << "1,2";
}

void TestSmallDialogs::rangeTypingIsFiltered()
{
    QFETCH(QString, typed);
    RangePageDialog dialog;
    // Enables the list field, which would otherwise ignore the keys.
    dialog.setRangeState(LimitedRangeState);
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("rangeLE"));
    // The text is typed key by key because setText() goes past a line edit's validator.
    QTest::keyClicks(edit, typed);
    QTEST(edit->text(), "shown");
}

void TestSmallDialogs::compressionDefaults()
{
    CompressPdfDialog dialog;
    // No translator is installed here, so the title is the source text itself.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("CompressPdf"));
    QCOMPARE(dialog.getQuality(), 0);
    QCOMPARE(dialog.getColorImageResolution(), 150);
    QCOMPARE(dialog.getGrayImageResolution(), 150);
    QCOMPARE(dialog.getMonoImageResolution(), 150);
}

void TestSmallDialogs::compressionQuality_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("quality");
    // The quality value equals the index of the entry, in the order the combo box lists them.
    QTest::newRow("prepress") << 0 << "PrepressQuality" << 0;
    QTest::newRow("printer") << 1 << "PrinterQuality" << 1;
    QTest::newRow("ebook") << 2 << "EbookQuality" << 2;
    QTest::newRow("screen") << 3 << "ScreenQuality" << 3;
}

void TestSmallDialogs::compressionQuality()
{
    QFETCH(int, index);
    CompressPdfDialog dialog;
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("qualityCB"));
    QCOMPARE(combo->count(), 4);
    combo->setCurrentIndex(index);
    QTEST(combo->currentText(), "text");
    QTEST(dialog.getQuality(), "quality");
}

void TestSmallDialogs::compressionResolutionBounds_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // The spin boxes pull a value into their range of 1 to 300, so 0 becomes 1 and 301 becomes
    // 300.
    QTest::newRow("zero is raised to 1") << 0 << 1;
    QTest::newRow("lowest") << 1 << 1;
    QTest::newRow("highest") << 300 << 300;
    QTest::newRow("above") << 301 << 300;
}

void TestSmallDialogs::compressionResolutionBounds()
{
    QFETCH(int, value);
    QFETCH(int, expected);
    CompressPdfDialog dialog;
    for (const char *name : {"ColorImageSB", "GrayImageSB", "MonoImageSB"})
        dialog.findChild<QSpinBox *>(QLatin1String(name))->setValue(value);
    QCOMPARE(dialog.getColorImageResolution(), expected);
    QCOMPARE(dialog.getGrayImageResolution(), expected);
    QCOMPARE(dialog.getMonoImageResolution(), expected);
}

void TestSmallDialogs::russianTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/transfer/editor_ru_RU.qm")));
    // The translator has to be in place before the widgets are created, since they take their
    // texts then.
    QCoreApplication::installTranslator(&translator);
    QStandardItemModel model;
    BreakPdfDialog split(&model);
    CompressPdfDialog compress;
    RangeFrame range;
    // The caption is inserted into a translated text, so this call must also come before the
    // translator is removed.
    range.setCaption(QStringLiteral("3"));
    RangePageDialog pages;
    // The checks below run without the translator, so they pass only if the widgets keep the texts
    // they already took.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(split.windowTitle(), QStringLiteral("Разбить"));
    QCOMPARE(compress.windowTitle(), QStringLiteral("Сжать"));
    // Item 2 is the entry whose source text is "EbookQuality".
    QCOMPARE(compress.findChild<QComboBox *>(QStringLiteral("qualityCB"))->itemText(2),
             QStringLiteral("Среднее качество"));
    QCOMPARE(range.findChild<QLabel *>(QStringLiteral("captionLabel"))->text(), QStringLiteral("Диапазон 3"));
    QCOMPARE(pages.findChild<QComboBox *>(QStringLiteral("rangeCB"))->itemText(1), QStringLiteral("Чётные страницы"));
}

// The dialogs are widgets and need the QApplication this creates.
QTEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"
