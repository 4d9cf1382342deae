// The parameters dialog: the office suite's path stored and restored through the settings
// store, and the office exports running the suite it names.
#include "document/exporttestutil.h"

#include "app/parametersdialog.h"
#include "core/settingshandler.h"
#include "support/scriptedprompts.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace exporttest;

class TestParametersDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loadingForgetsASuiteThatIsGone_data();
    void loadingForgetsASuiteThatIsGone();
    void buttons_data();
    void buttons();
    void officeExportRunsTheChosenSuite();

private:
    QString stored() { return settings::SettingsHandler::instance()->parameter("LibreOffice"); }
    std::unique_ptr<QTemporaryDir> tmp;
};

// Runs before every data row, not just every test function. Replacing the pointer deletes the
// previous row's directory, and the reset keeps a path stored by one row from reaching the next.
void TestParametersDialog::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    settings::SettingsHandler::instance()->setParameter("LibreOffice", QString());
}

void TestParametersDialog::loadingForgetsASuiteThatIsGone_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("present") << true;
    QTest::newRow("removed") << false;
}

void TestParametersDialog::loadingForgetsASuiteThatIsGone()
{
    QFETCH(bool, exists);
    const QString suite = tmp->filePath("soffice");
    // In the "removed" row nothing is created, so the stored path names a file that isn't there.
    if (exists)
        QVERIFY(standIn(tmp->path(), "soffice", "exit 0\n"));
    settings::SettingsHandler::instance()->setParameter("LibreOffice", suite);
    ParametersDialog dialog;
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEdit")->text(), exists ? suite : QString());
    QCOMPARE(stored(), exists ? suite : QString()); // forgotten at once, even if cancelled now
    QCOMPARE(dialog.findChild<QListWidget *>("listWidget")->count(), 1);
    QCOMPARE(dialog.findChild<QListWidget *>("listWidget")->item(0)->data(Qt::UserRole + 100).toInt(), 0);
}

void TestParametersDialog::buttons_data()
{
    QTest::addColumn<QStringList>("steps"); // choose:<name>, clear, ok, cancel, apply
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("errors");
    QTest::newRow("choose, ok") << QStringList{"choose:new", "ok"} << "new" << "new" << 0;
    // Cancel leaves the new path in the line edit but the old one in the store, which is why the
    // two have separate columns.
    QTest::newRow("choose, cancel") << QStringList{"choose:new", "cancel"} << "new" << "old" << 0;
    QTest::newRow("choose, apply") << QStringList{"choose:new", "apply"} << "new" << "new" << 0;
    QTest::newRow("clear, ok") << QStringList{"clear", "ok"} << "" << "" << 0;
    // No file called "missing" is ever created, so the choice is refused with one message and both
    // values stay "old".
    QTest::newRow("missing name") << QStringList{"choose:missing", "ok"} << "old" << "old" << 1;
    QTest::newRow("dialog cancelled") << QStringList{"choose:", "ok"} << "old" << "old" << 0;
}

void TestParametersDialog::buttons()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(int, errors);
    QVERIFY(standIn(tmp->path(), "old", "exit 0\n"));
    QVERIFY(standIn(tmp->path(), "new", "exit 0\n"));
    // An empty name must stay an empty string, since filePath would turn it into the directory's
    // own path and the "clear" row would compare against that.
    auto path = [this](const QString &name) { return name.isEmpty() ? QString() : tmp->filePath(name); };
    settings::SettingsHandler::instance()->setParameter("LibreOffice", path("old"));
    ScriptedPrompts prompts;
    ScriptedFileDialogs files;
    ParametersDialog dialog;
    for (const QString &step : steps) {
        if (step.startsWith("choose:")) {
            // "choose:" is seven characters long, so "choose:new" gives "new" and a bare "choose:"
            // gives an empty name, queued below as an empty list to mean a cancelled file dialog.
            const QString name = step.mid(7);
            files.answers.enqueue(name.isEmpty() ? QStringList() : QStringList{path(name)});
            QTest::mouseClick(dialog.findChild<QToolButton *>("selectFileTB"), Qt::LeftButton);
        } else if (step == "clear") {
            QTest::mouseClick(dialog.findChild<QToolButton *>("clearTB"), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog.findChild<QPushButton *>(step + "PB"), Qt::LeftButton);
        }
    }
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEdit")->text(), path(field));
    // The fetched column hides the method of the same name, hence the explicit this.
    QCOMPARE(this->stored(), path(stored));
    QCOMPARE(prompts.messages.size(), errors);
    // first() must not be called on an empty list, so the text is checked only in rows that expect
    // a message.
    if (errors)
        QCOMPARE(prompts.messages.first().text, "\"" + path("missing") + "\" - not exist");
    for (const filedialogs::Request &request : qAsConst(files.requests))
        QCOMPARE(request.dir, QString("/usr/bin"));
}

void TestParametersDialog::officeExportRunsTheChosenSuite()
{
    // A stand-in suite at a path with blanks: it records that it ran and writes a small DOCX.
    QDir().mkpath(tmp->filePath("My Office"));
    // The script takes its last argument as the output directory and the third from last as the
    // source: with six arguments, args[5] and args[3], so doc.pdf becomes doc.docx there. The
    // "ran" marker lands beside the script itself.
    QVERIFY(standIn(tmp->filePath("My Office"), "suite",
                    "args=(\"$@\"); n=${#args[@]}\n"
                    "touch \"$(dirname \"$0\")/ran\"\n"
                    "printf 'PK\\003\\004word/document.xml' > \"${args[n-1]}/$(basename \"${args[n-3]}\" .pdf).docx\"\n"));
    ScriptedPrompts prompts;
    ScriptedFileDialogs files;
    {
        // The inner scope destroys the dialog before the export, so the path can't come from a
        // live widget.
        ParametersDialog dialog;
        files.answers.enqueue({tmp->filePath("My Office/suite")});
        QTest::mouseClick(dialog.findChild<QToolButton *>("selectFileTB"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton *>("okPB"), Qt::LeftButton);
    }
    QTemporaryDir cache;
    QVERIFY(doctest::openPageCache(cache.filePath("cache.sqlite")));
    Scene view;
    openGenerated(view, doctest::writePdf(tmp->filePath("doc.pdf"), 1));
    QVERIFY(view.exportDocx(tmp->filePath("doc.docx")));
    QVERIFY(QFile::exists(tmp->filePath("My Office/ran")));
    // The shell's octal \003\004 and these hex escapes are the same two bytes.
    QCOMPARE(bytes(tmp->filePath("doc.docx")), QByteArray("PK\x03\x04word/document.xml"));
}

QTEST_MAIN(TestParametersDialog)
#include "tst_parametersdialog.moc"
