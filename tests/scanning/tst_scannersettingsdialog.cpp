/*
 * Checks the scanner settings dialog by feeding it maps of option names to text and comparing what
 * values() gives back. Each test builds a fresh dialog, passes a map to setValues() where it needs
 * one, then inspects the widgets, found by object name, or the returned map. Expected results
 * start from two shared helper maps, so a changed default has to be changed there. Whole-map
 * comparisons also catch a missing or extra key. The remaining tests cover visibility, the two
 * buttons and the Russian texts.
 */
#include "scanning/scannersettingsdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

using Options = QMap<QString, QString>;

namespace {

// A full option set: the four internal Sane:: entries plus ten scanner options, one for each
// widget in kValueWidgets. The coordinates are deliberately in long form, such as 215.899994, so a
// round trip shows how the dialog reformats them.
Options builtInMap()
{
    return {{"Sane::BatchMode", "false"}, {"Sane::BatchTimeDelay", "10"}, {"Sane::InvertColors", "false"},
            {"Sane::PageSize", QString::fromUtf8("Особый")}, {"br-x", "215.899994"}, {"br-y", "296.925995"},
            {"brightness", "0"}, {"compression", "JPEG"}, {"contrast", "0"}, {"mode", "Color"},
            {"resolution", "300"}, {"source", "Flatbed"}, {"tl-x", "0.000000"}, {"tl-y", "0.000000"}};
}

// The entries values() returns even when setValues() was never called. They must stay equal to the
// Sane:: entries of builtInMap().
Options internalOptions()
{
    return {{"Sane::BatchMode", "false"}, {"Sane::BatchTimeDelay", "10"}, {"Sane::InvertColors", "false"},
            {"Sane::PageSize", QString::fromUtf8("Особый")}};
}

// Object names, which must match the dialog's spelling exactly: findChild() returns null for an
// unknown name, and the loops dereference the result at once.
const char *const kValueWidgets[] = {"ScanSourceCB", "ColorModeCB", "PermissionCB", "CompressionCB", "BrightnesSB",
                                     "ContrastSB",   "tlXSB",       "tlYSB",        "brXSB",         "brYSB"};

} // namespace

class TestScannerSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void startsWithEveryValueDisabledAndOnlyInternalOptions()
    {
        ScannerSettingsDialog dialog;
        for (const char *name : kValueWidgets)
            QVERIFY2(!dialog.findChild<QWidget *>(name)->isEnabled(), name);
        QCOMPARE(dialog.values(), internalOptions());
    }

    // Supplying a key is what enables its widget, so a map holding all ten scanner options must
    // enable all ten widgets.
    void builtInMapEnablesEverythingAndComesBackInTheDialogsNumberFormat()
    {
        ScannerSettingsDialog dialog;
        dialog.setValues(builtInMap());
        for (const char *name : kValueWidgets)
            QVERIFY2(dialog.findChild<QWidget *>(name)->isEnabled(), name);
        QCOMPARE(dialog.findChild<QDoubleSpinBox *>("brXSB")->text(), QString("215.900 mm"));
        QCOMPARE(dialog.findChild<QDoubleSpinBox *>("brYSB")->text(), QString("296.926 mm"));

        // The spin box keeps three decimals, so 215.899994 becomes 215.900 on screen, and values()
        // drops trailing zeros, giving 215.9. In the same way 0.000000 comes back as 0.
        Options expected = builtInMap();
        expected["br-x"] = "215.9";
        expected["br-y"] = "296.926";
        expected["tl-x"] = "0";
        expected["tl-y"] = "0";
        QCOMPARE(dialog.values(), expected);
    }

    void choicesTranslateBothWays_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("flatbed") << "source" << "ScanSourceCB" << "Flatbed" << "Flatbed";
        QTest::newRow("feeder") << "source" << "ScanSourceCB" << "ADF" << "ADF";
        QTest::newRow("lineart") << "mode" << "ColorModeCB" << "Lineart" << "black and white";
        QTest::newRow("gray") << "mode" << "ColorModeCB" << "Gray" << "grey";
        QTest::newRow("color") << "mode" << "ColorModeCB" << "Color" << "color";
        // The number serves as both row name and stored value; only the shown text gains the unit,
        // so 300 is displayed as "300 DPI".
        for (const char *dpi : {"75", "100", "150", "200", "300", "600", "1200"})
            QTest::newRow(dpi) << "resolution" << "PermissionCB" << dpi << QString("%1 DPI").arg(dpi);
        QTest::newRow("no compression") << "compression" << "CompressionCB" << "None" << "None";
        QTest::newRow("jpeg") << "compression" << "CompressionCB" << "JPEG" << "JPEG";
    }

    void choicesTranslateBothWays()
    {
        QFETCH(QString, key);
        QFETCH(QString, widget);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Library value -> shown text.
        ScannerSettingsDialog dialog;
        dialog.setValues({{key, stored}});
        auto *box = dialog.findChild<QComboBox *>(widget);
        QCOMPARE(box->currentText(), shown);
        // Shown text chosen by the user -> library value.
        ScannerSettingsDialog other;
        // An unmatched value still enters the key, which values() needs in order to report it, but
        // leaves the box without a selection. The choice made below is then a real change, even
        // for the first item in the list.
        other.setValues({{key, "something else"}});
        auto *otherBox = other.findChild<QComboBox *>(widget);
        QCOMPARE(otherBox->currentIndex(), -1);
        // findText() gives -1 for a text the box lacks, which would leave the selection empty and
        // fail the comparison below.
        otherBox->setCurrentIndex(otherBox->findText(shown));
        QCOMPARE(other.values().value(key), stored);
    }

    void unknownOrDifferentlyCasedChoiceShowsNothingAndGivesEmptyText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("source the list lacks") << "source" << "Automatic Document Feeder";
        QTest::newRow("letter case counts") << "mode" << "color";
        QTest::newRow("resolution not offered") << "resolution" << "400";
    }

    // The key is kept with an empty text instead of being dropped, so a value such as "color",
    // which differs from "Color" only in case, is not passed back.
    void unknownOrDifferentlyCasedChoiceShowsNothingAndGivesEmptyText()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        ScannerSettingsDialog dialog;
        dialog.setValues({{key, value}});
        Options expected = internalOptions();
        expected.insert(key, QString());
        QCOMPARE(dialog.values(), expected);
    }

    // Results combine parsing, clamping and rounding: 300 for br-x stops at 215.9, 12.34567 rounds
    // to 12.346, and "12,5" fails to parse as a whole, giving 0 and not 12.
    void numbersAreReadWithAPointClampedAndRounded_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("result");
        QTest::newRow("no number") << "tl-x" << "abc" << "0";
        QTest::newRow("above the maximum") << "br-x" << "300" << "215.9";
        QTest::newRow("below the minimum") << "tl-y" << "-5" << "0";
        QTest::newRow("rounded to 3 decimals") << "tl-y" << "12.34567" << "12.346";
        QTest::newRow("comma is no decimal separator") << "tl-x" << "12,5" << "0";
        QTest::newRow("brightness passes through") << "brightness" << "-250" << "-250";
        QTest::newRow("contrast no number") << "contrast" << "high" << "0";
    }

    void numbersAreReadWithAPointClampedAndRounded()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, result);
        ScannerSettingsDialog dialog;
        dialog.setValues({{key, value}});
        QCOMPARE(dialog.values().value(key), result);
        // Only the supplied key may join the internal options, so one scanner option gives five
        // entries.
        QCOMPARE(dialog.values().size(), internalOptions().size() + 1);
    }

    void brightnessAndContrastStayHidden()
    {
        ScannerSettingsDialog dialog;
        dialog.setValues(builtInMap());
        // Showing the dialog also shows every child that was not explicitly hidden, so isHidden()
        // only proves something after this call.
        dialog.show();
        for (const char *name : {"BrightnesSB", "ContrastSB", "label_4", "label_5"})
            QVERIFY2(dialog.findChild<QWidget *>(name)->isHidden(), name);
    }

    // Incoming Sane:: values have no effect: "true", "A4" and "3" come back as the fixed values of
    // internalOptions().
    void internalOptionsAreRewrittenWhateverTheMapHeld()
    {
        ScannerSettingsDialog dialog;
        dialog.setValues({{"Sane::BatchMode", "true"}, {"Sane::PageSize", "A4"}, {"Sane::BatchTimeDelay", "3"}});
        QCOMPARE(dialog.values(), internalOptions());
    }

    // One dialog takes both clicks, so a count of exactly one per signal shows that neither button
    // triggers the other's result.
    void buttonsAcceptAndReject()
    {
        ScannerSettingsDialog dialog;
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.findChild<QToolButton *>("scanTB")->click();
        dialog.findChild<QToolButton *>("cancelTB")->click();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(rejected.count(), 1);
    }

    void russianTextsAreTheShownOnes()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/transfer/scannerselectdialog_ru_RU.qm"));
        QApplication::installTranslator(&translator);
        ScannerSettingsDialog dialog;
        // The texts were fetched while the constructor ran, so they stay Russian after the
        // translator is removed.
        QApplication::removeTranslator(&translator);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Настройки сканера"));
        QCOMPARE(dialog.findChild<QGroupBox *>("groupBox_2")->title(), QString::fromUtf8("Расширенные"));
        auto *mode = dialog.findChild<QComboBox *>("ColorModeCB");
        QCOMPARE(mode->itemText(0), QString::fromUtf8("Чёрно/белый"));
        // The library value sits in the item data, apart from the translated text, so values() can
        // return "Lineart" in any language.
        QCOMPARE(mode->itemData(0).toString(), QString("Lineart"));
        QCOMPARE(dialog.findChild<QComboBox *>("CompressionCB")->itemText(0), QString::fromUtf8("Нет"));
        QCOMPARE(dialog.findChild<QComboBox *>("PermissionCB")->itemText(0), QString("75 DPI"));
        QCOMPARE(dialog.findChild<QDoubleSpinBox *>("tlXSB")->suffix(), QString::fromUtf8(" мм"));
    }
};

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestScannerSettingsDialog)
#include "tst_scannersettingsdialog.moc"
