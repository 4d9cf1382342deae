// The document tab's text recognition: the kept dialog, the warning without a language and the
// choices remembered in the settings store.
#include "document/documenttestutil.h"
#include "support/scriptedprompts.h"

#include "app/editorwidget.h"
#include "core/settingshandler.h"
#include "operations/extracttextdialog.h"

#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

class TestRecognizeAdd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noLanguageWarns();
    void acceptedSettingsAreRemembered();

private:
    QTemporaryDir dir;
};

void TestRecognizeAdd::initTestCase()
{
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    for (const char *name : {"eng.traineddata", "rus.traineddata"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestRecognizeAdd::noLanguageWarns()
{
    ScriptedPrompts prompts;
    prompts.dialogHandler = [](QDialog *) { return int(QDialog::Accepted); };
    EditorWidget tab;
    tab.recognizeAdd();
    // The installation's language directory is missing here: the dialog says so, then the tab.
    QCOMPARE(prompts.dialogsRun, QList<QString>{"ExtractTextDialog"});
    QCOMPARE(prompts.messages.size(), 2);
    QCOMPARE(prompts.messages[1].kind, prompt::Kind::Warning);
    QCOMPARE(prompts.messages[1].title, QString("Warning"));
    QCOMPARE(prompts.messages[1].text, QString("Language not selected for text recognition"));
    QCOMPARE(settings::SettingsHandler::instance()->traineddata(), QString());
}

void TestRecognizeAdd::acceptedSettingsAreRemembered()
{
    ScriptedPrompts prompts;
    QList<QDialog *> shown;
    const QString languages = dir.path();
    prompts.dialogHandler = [&shown, languages](QDialog *dialog) {
        auto *extract = qobject_cast<ExtractTextDialog *>(dialog);
        if (shown.isEmpty() && extract) {
            extract->setLanguageDirectory(languages);
            auto *model = qobject_cast<QStandardItemModel *>(extract->findChild<QListView *>("listView")->model());
            model->item(1)->setCheckState(Qt::Checked);
            extract->findChild<QComboBox *>("engineModeCB")->setCurrentIndex(2);
        }
        shown << dialog;
        return int(QDialog::Accepted);
    };
    EditorWidget tab;
    tab.recognizeAdd();
    settings::SettingsHandler *store = settings::SettingsHandler::instance();
    QCOMPARE(store->traineddata(), QString("rus"));
    QCOMPARE(store->engineMode(), 2);

    // The same dialog again, with the choices of its last use.
    store->setTraineddata(QString());
    tab.recognizeAdd();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], shown[1]);
    QCOMPARE(store->traineddata(), QString("rus"));
    QCOMPARE(prompts.messages.size(), 1); // only the missing installation directory, once
}

QTEST_MAIN(TestRecognizeAdd)
#include "tst_recognizeadd.moc"
