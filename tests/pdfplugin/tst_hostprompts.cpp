// The plug-in's road to the program's message boxes and password question, seen from a host
// that exports its prompt facade but (until the program carries it) no password dialog.
#include "hostprompts.h"
#include "support/scriptedprompts.h"

#include <QtTest>

#include <dlfcn.h>

class HostPromptsTest : public QObject {
    Q_OBJECT

private slots:
    void messagesGoThroughTheFacade();
    void passwordsAskedOneAfterTheOther_data();
    void passwordsAskedOneAfterTheOther();
};

void HostPromptsTest::messagesGoThroughTheFacade()
{
    ScriptedPrompts prompts;
    hostprompts::critical("Title", "Text");
    hostprompts::warning("Other", "More");
    QCOMPARE(prompts.messages.size(), 2);
    QCOMPARE(prompts.messages[0].kind, prompt::Kind::Critical);
    QCOMPARE(prompts.messages[0].title, QString("Title"));
    QCOMPARE(prompts.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(prompts.messages[1].kind, prompt::Kind::Warning);
    QCOMPARE(prompts.messages[1].text, QString("More"));
}

void HostPromptsTest::passwordsAskedOneAfterTheOther_data()
{
    QTest::addColumn<bool>("ownerAccepted");
    QTest::addColumn<bool>("userAccepted");
    QTest::addColumn<int>("asked");
    QTest::newRow("both given") << true << true << 2;
    QTest::newRow("owner cancelled") << false << true << 1;
    QTest::newRow("user cancelled") << true << false << 2;
}

void HostPromptsTest::passwordsAskedOneAfterTheOther()
{
    if (dlsym(RTLD_DEFAULT, "_ZN19InputPasswordDialogC1EP7QWidget"))
        QSKIP("the program carries its password dialog; the plug-in test covers that road");
    QFETCH(bool, ownerAccepted);
    QFETCH(bool, userAccepted);
    QFETCH(int, asked);
    ScriptedPrompts prompts;
    prompts.texts.enqueue(qMakePair(ownerAccepted, QString("own")));
    prompts.texts.enqueue(qMakePair(userAccepted, QString("usr")));
    QString owner = "old", user = "old";
    const bool accepted = hostprompts::askPasswords(&owner, &user);
    QCOMPARE(accepted, ownerAccepted && userAccepted);
    QCOMPARE(prompts.textLabels.size(), asked);
    QCOMPARE(owner, accepted ? QString("own") : QString("old"));
    QCOMPARE(user, accepted ? QString("usr") : QString("old"));
}

QTEST_MAIN(HostPromptsTest)
#include "tst_hostprompts.moc"
