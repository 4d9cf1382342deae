// The plug-in's road to the program's message boxes and password dialog.
#include "hostprompts.h"
#include "support/scriptedprompts.h"

#include <QLineEdit>
#include <QtTest>

// Calls the hostprompts functions while a ScriptedPrompts object stands in for the user, then
// reads back from it which messages and dialogs came through. The password test runs once per data
// row, for an accepted and a cancelled dialog.
class HostPromptsTest : public QObject {
    Q_OBJECT

private slots:
    void messagesGoThroughTheFacade();
    void passwordsComeFromTheProgramsDialog_data();
    void passwordsComeFromTheProgramsDialog();
};

void HostPromptsTest::messagesGoThroughTheFacade()
{
    ScriptedPrompts prompts;
    hostprompts::critical("Title", "Text");
    hostprompts::warning("Other", "More");
    // QCOMPARE leaves the test when it fails, so the indexing below is reached only with two
    // messages recorded.
    QCOMPARE(prompts.messages.size(), 2);
    QCOMPARE(prompts.messages[0].kind, prompt::Kind::Critical);
    QCOMPARE(prompts.messages[0].title, QString("Title"));
    QCOMPARE(prompts.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(prompts.messages[1].kind, prompt::Kind::Warning);
    QCOMPARE(prompts.messages[1].text, QString("More"));
}

void HostPromptsTest::passwordsComeFromTheProgramsDialog_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void HostPromptsTest::passwordsComeFromTheProgramsDialog()
{
    QFETCH(bool, accepted);
    ScriptedPrompts prompts;
    // The fields are filled in before cancelling too, so the cancelled row shows that typed text
    // is not copied out: both strings must still hold "old" afterwards.
    prompts.dialogHandler = [&](QDialog *dialog) {
        dialog->findChild<QLineEdit *>("ownerLineEdit")->setText("own");
        dialog->findChild<QLineEdit *>("userLineEdit")->setText("usr");
        return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    QString owner = "old", user = "old";
    QCOMPARE(hostprompts::askPasswords(&owner, &user), accepted);
    QCOMPARE(prompts.dialogsRun, QList<QString>{"InputPasswordDialog"});
    QCOMPARE(owner, accepted ? QString("own") : QString("old"));
    QCOMPARE(user, accepted ? QString("usr") : QString("old"));
}

QTEST_MAIN(HostPromptsTest)
#include "tst_hostprompts.moc"
