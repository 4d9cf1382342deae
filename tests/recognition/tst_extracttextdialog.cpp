// The recognition dialog: languages from the language directory, the page range, the engine
// mode and the settings it hands over.
#include "support/scriptedprompts.h"

#include "core/settingshandler.h"
#include "operations/extracttextdialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>

// Each test sets up the settings store first and then builds a fresh dialog, which reads it. The
// prompts object is created before the dialog so that messages raised in the constructor are
// caught too.
class TestExtractTextDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void languagesInListOrder();
    void missingDirectory();
    void defaults();
    void rangeState_data();
    void rangeState();
    void rangeValidator_data();
    void rangeValidator();
    void storedEngineMode_data();
    void storedEngineMode();

private:
    QStringList rows(ExtractTextDialog &dialog, bool checkedOnly = false) const;
    // Filled once and then only read by the tests; removed with the test object.
    QTemporaryDir dir;
};

// Three language files with mixed letter case, plus two entries that must not be listed: a file
// with another suffix, and a directory that has the right one.
void TestExtractTextDialog::initTestCase()
{
    for (const char *name : {"rus.traineddata", "eng.traineddata", "Deu.traineddata", "notes.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("fra.traineddata"));
}

// Qt Test calls this before every test function and every data row, so a value set in the shared
// store does not reach the next one.
void TestExtractTextDialog::init()
{
    // Back to what the (never written) settings file gives.
    settings::SettingsHandler::instance()->load();
}

// Gives the texts in row order, or just those of the ticked rows. The list view must exist under
// this object name; without a standard item model the result is empty.
QStringList TestExtractTextDialog::rows(ExtractTextDialog &dialog, bool checkedOnly) const
{
    auto *model = qobject_cast<QStandardItemModel *>(dialog.findChild<QListView *>("listView")->model());
    QStringList names;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (!checkedOnly || model->item(row)->checkState() == Qt::Checked)
            names << model->item(row)->text();
    }
    return names;
}

// The stored order is rus, eng, but the dialog answers in list order, eng+rus. The stored "deu"
// does not tick "Deu", and "xyz" has no file.
void TestExtractTextDialog::languagesInListOrder()
{
    // Letter case counts when the stored languages are matched; unknown ones are ignored.
    settings::SettingsHandler::instance()->setTraineddata("rus+eng+deu+xyz");
    ScriptedPrompts prompts;
    ExtractTextDialog dialog(nullptr, dir.path());
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(rows(dialog), (QStringList{"Deu", "eng", "rus"}));
    QCOMPARE(rows(dialog, true), (QStringList{"eng", "rus"}));
    QCOMPARE(dialog.getSettings().languages, QString("eng+rus"));
}

// A missing directory is reported once and leaves the dialog usable with an empty list. Pointing
// it at a good directory afterwards still ticks the stored language.
void TestExtractTextDialog::missingDirectory()
{
    settings::SettingsHandler::instance()->setTraineddata("rus");
    const QString missing = dir.filePath("absent");
    ScriptedPrompts prompts;
    ExtractTextDialog dialog(nullptr, missing);
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].kind, prompt::Kind::Critical);
    QCOMPARE(prompts.messages[0].title, QString("Error open dir"));
    QCOMPARE(prompts.messages[0].text, QString("\"%1\" - catalog is not availablethe").arg(missing));
    QVERIFY(rows(dialog).isEmpty());
    QCOMPARE(dialog.getSettings().languages, QString());

    dialog.setLanguageDirectory(dir.path());
    QCOMPARE(rows(dialog, true), QStringList{"rus"});
}

void TestExtractTextDialog::defaults()
{
    // Messages are collected but not checked here, because whether the default directory exists
    // depends on the machine.
    ScriptedPrompts prompts;
    ExtractTextDialog dialog;
    QCOMPARE(dialog.languageDirectory(), QString("/opt/OrvanePDFKantoril/share/tessdata"));
    dialog.setLanguageDirectory(dir.path());
    QCOMPARE(dialog.findChild<QComboBox *>("engineModeCB")->currentText(), QString("OEM_LSTM_ONLY"));
    QVERIFY(dialog.findChild<QRadioButton *>("allPageRB")->isChecked());
    QVERIFY(!dialog.findChild<QLineEdit *>("rangeLE")->isEnabled());
    const ExtractTextSettings settings = dialog.getSettings();
    QCOMPARE(settings.languages, QString());
    // The number that belongs to the engine name checked above.
    QCOMPARE(settings.engineMode, 1);
    QCOMPARE(settings.rangeState, int(AllState));
    QCOMPARE(settings.font, dialog.findChild<QFontComboBox *>("fontComboBox")->currentFont().family());
}

void TestExtractTextDialog::rangeState_data()
{
    // rangePage chooses between the page list and the whole document, rangeIndex is the entry of
    // the combo box, and state is the expected result.
    QTest::addColumn<bool>("rangePage");
    QTest::addColumn<int>("rangeIndex");
    QTest::addColumn<int>("state");
    QTest::newRow("all pages") << false << 0 << int(AllState);
    QTest::newRow("even pages, whatever the range text") << false << 1 << int(EvenState);
    QTest::newRow("odd pages") << false << 2 << int(NotEvenState);
    // Index 1 would mean even pages, so this row shows that the combo box no longer counts once a
    // page list is chosen.
    QTest::newRow("page list") << true << 1 << int(LimitedRangeState);
}

void TestExtractTextDialog::rangeState()
{
    QFETCH(bool, rangePage);
    QFETCH(int, rangeIndex);
    QFETCH(int, state);
    ScriptedPrompts prompts;
    ExtractTextDialog dialog(nullptr, dir.path());
    auto *rangeCB = dialog.findChild<QComboBox *>("rangeCB");
    auto *rangeLE = dialog.findChild<QLineEdit *>("rangeLE");
    rangeCB->setCurrentIndex(rangeIndex);
    dialog.findChild<QRadioButton *>("rangePageRB")->click();
    // The text is entered while the page list is chosen. Rows for the whole document then switch
    // back, which shows that text left in the field does not change the state.
    rangeLE->setText("1,3-9");
    if (!rangePage)
        dialog.findChild<QRadioButton *>("allPageRB")->click();
    QCOMPARE(rangeLE->isEnabled(), rangePage);
    QCOMPARE(rangeCB->isEnabled(), !rangePage);
    QCOMPARE(dialog.getSettings().rangeState, state);
    // The text is handed over in every row, even where the state makes no use of it.
    QCOMPARE(dialog.getSettings().rangePage, QString("1,3-9"));

    // Passing rangePage turns each row round: a page list goes back to all pages, and all pages
    // become a page list. The two checks below are therefore the reverse of those above.
    dialog.setRangeAll(rangePage);
    QCOMPARE(rangeLE->isEnabled(), !rangePage);
    QCOMPARE(dialog.findChild<QRadioButton *>("allPageRB")->isChecked(), rangePage);
}

// Digits, commas, dashes and parentheses pass; the refused rows each add one character that must
// not.
void TestExtractTextDialog::rangeValidator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("list and ranges") << "1,3-9,48" << true;
    QTest::newRow("parentheses") << "(2)" << true;
    QTest::newRow("letter") << "1a" << false;
    QTest::newRow("semicolon") << "1;2" << false;
    QTest::newRow("blank") << "1 2" << false;
}

void TestExtractTextDialog::rangeValidator()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    ScriptedPrompts prompts;
    ExtractTextDialog dialog(nullptr, dir.path());
    const QValidator *validator = dialog.findChild<QLineEdit *>("rangeLE")->validator();
    // Ends the test here if no validator is set, before the pointer is used.
    QVERIFY(validator);
    int pos = 0;
    // Intermediate counts as refused, just like Invalid.
    QCOMPARE(validator->validate(text, pos) == QValidator::Acceptable, accepted);
}

// A stored mode outside the list moves to the nearest end: 9 becomes 4, -2 becomes 0, while 3
// stays as it is.
void TestExtractTextDialog::storedEngineMode_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("in range") << 3 << 3;
    QTest::newRow("too large") << 9 << 4;
    QTest::newRow("negative") << -2 << 0;
}

void TestExtractTextDialog::storedEngineMode()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    // Must come before the dialog is built, because the constructor picks up the stored mode.
    settings::SettingsHandler::instance()->setEngineMode(stored);
    ScriptedPrompts prompts;
    ExtractTextDialog dialog(nullptr, dir.path());
    QCOMPARE(dialog.getSettings().engineMode, shown);
}

// Supplies main and the application object, without which no widget can be created.
QTEST_MAIN(TestExtractTextDialog)
#include "tst_extracttextdialog.moc"
