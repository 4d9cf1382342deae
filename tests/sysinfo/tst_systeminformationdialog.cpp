/*
 * Drives the system information dialog through its widgets and compares what it shows and saves
 * with SystemInfo and the files on disk. ScriptedFileDialogs supplies the chosen paths and records
 * the requests, while ScriptedPrompts records messages, so no test waits for a user. Both are
 * created, and an answer is queued, before a save is started. Child widgets are found by object
 * name, so renaming one in the dialog breaks these tests.
 */
#include "support/scriptedprompts.h"
#include "sysinfo/systeminfo.h"
#include "sysinfo/systeminformationdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

class TestSysteminformationDialog : public QObject {
    Q_OBJECT

    static QString readFile(const QString &path)
    {
        // The marker makes an absent file fail a comparison visibly instead of looking like an
        // empty one.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
    }

private slots:
    void showsReportAndIdentifier()
    {
        SysteminformationDialog dialog;
        QCOMPARE(dialog.objectName(), QString("SysteminformationDialog"));
        QCOMPARE(dialog.windowTitle(), QString("System information"));
        QCOMPARE(dialog.size(), QSize(460, 357));
        QVERIFY(!dialog.windowIcon().isNull());
        auto *text = dialog.findChild<QTextEdit *>("textEdit");
        QVERIFY(text->isReadOnly());
        QVERIFY(text->toPlainText().startsWith("Operation System: \nname: "));

        QByteArray id;
        // A second reading can be compared with the label because the identifier leaves out used
        // and free space.
        SystemInfo().reportAndId(id);
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), "ID: " + QString::fromLatin1(id.toHex()));
        QCOMPARE(dialog.findChild<QPushButton *>("savePushButton")->text(), QString("Save"));

        dialog.show();
        // click() runs the connected slots before it returns, so the result can be checked without
        // an event loop.
        dialog.findChild<QPushButton *>("okPushButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    void russianTexts()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/transfer/editor_ru_RU.qm"));
        QApplication::installTranslator(&translator);
        SysteminformationDialog dialog;
        // The dialog takes its texts while it is being built, so they remain Russian after the
        // translator is removed. Removing it before the checks keeps a failure from affecting
        // later tests.
        QApplication::removeTranslator(&translator);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Системная информация"));
        QVERIFY(dialog.findChild<QLabel *>("label")->text().startsWith(QString::fromUtf8("Идентификатор: ")));
        QCOMPARE(dialog.findChild<QPushButton *>("okPushButton")->text(), QString::fromUtf8("Да"));
        QVERIFY(dialog.findChild<QTextEdit *>("textEdit")->toPlainText().startsWith(
            QString::fromUtf8("Операционная система: \n")));
    }

    void saveNames_data()
    {
        QTest::addColumn<QString>("chosen"); // relative to a temporary directory
        QTest::addColumn<QString>("written");
        // A plain string literal is stored as QString by QTest, which matches the column type.
        QTest::newRow("no suffix") << "report" << "report.rpt";
        // The existing dot is used, so the name does not become report..rpt.
        QTest::newRow("ending in a dot") << "report." << "report.rpt";
        QTest::newRow("own suffix kept") << "report.txt" << "report.txt";
        QTest::newRow("rpt kept") << "report.rpt" << "report.rpt";
        // Only the file name may be searched for a suffix; the dots of the directory must not
        // count as one.
        QTest::newRow("two dots in the directory") << "a..b/report" << "a..b/report.rpt";
    }
    void saveNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a..b"));
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        // An answer is a list of paths, here with a single entry.
        files.answers.enqueue({dir.path() + "/" + chosen});
        SysteminformationDialog dialog;
        dialog.findChild<QPushButton *>("savePushButton")->click();

        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(files.requests.first().kind, filedialogs::Kind::SaveFile);
        QCOMPARE(files.requests.first().caption, QString("Save report"));
        QCOMPARE(files.requests.first().dir, QDir::homePath());
        QCOMPARE(files.requests.first().filter, QString("Report Files (*.rpt)"));
        // A successful save shows no message.
        QVERIFY(prompts.messages.isEmpty());
        // The comparison includes used and free amounts, so the file and the window must agree on
        // those as well.
        QCOMPARE(readFile(dir.path() + "/" + written), dialog.findChild<QTextEdit *>("textEdit")->toPlainText());
        // Counts files at the top level to catch a stray one, such as report beside report.rpt.
        // The row with a directory writes one level down, so none is expected here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), written.contains('/') ? 0 : 1);
    }

    void saveReplacesLongerFile()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/old.rpt";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Longer than the report, so x characters would remain behind its end if the old file
            // were not truncated.
            f.write(QByteArray(100000, 'x'));
        }
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        files.answers.enqueue({path});
        SysteminformationDialog dialog;
        dialog.saveToolButton();
        QCOMPARE(readFile(path), dialog.findChild<QTextEdit *>("textEdit")->toPlainText());
    }

    void saveFailures()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        SysteminformationDialog dialog;

        // An empty list means no file was chosen; the save ends without any message.
        files.answers.enqueue({}); // cancelled
        dialog.saveToolButton();
        QVERIFY(prompts.messages.isEmpty());

        files.answers.enqueue({dir.path() + "/missing/report.rpt"});
        dialog.saveToolButton();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).kind, prompt::Kind::Critical);
        QCOMPARE(prompts.messages.at(0).title, QString("Error open dir"));
        // The message names the directory, not the file, and the next check makes sure the
        // directory was not created on the way.
        QCOMPARE(prompts.messages.at(0).text, "\"" + dir.path() + "/missing\" - not exist");
        QVERIFY(!QFileInfo::exists(dir.path() + "/missing"));

        // The tests may run as root, so a directory in the way stands for a place that cannot be written.
        QVERIFY(QDir(dir.path()).mkdir("taken.rpt"));
        // The suffix is added first, so taken turns into taken.rpt and meets the directory.
        // Messages add up within this test, hence the second one at index 1.
        files.answers.enqueue({dir.path() + "/taken"});
        dialog.saveToolButton();
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages.at(1).kind, prompt::Kind::Critical);
        // Only the start is compared, because the reason after the line feed comes from the
        // system.
        QVERIFY2(prompts.messages.at(1).text.startsWith("Cannot write file " + dir.path() + "/taken.rpt:\n"),
                 qPrintable(prompts.messages.at(1).text));
        QVERIFY(QFileInfo(dir.path() + "/taken.rpt").isDir());
        QCOMPARE(dialog.findChild<QTextEdit *>("textEdit")->toPlainText().isEmpty(), false);
    }
};

// Widgets need a QApplication, which this macro creates, unlike the guiless variant.
QTEST_MAIN(TestSysteminformationDialog)
#include "tst_systeminformationdialog.moc"
