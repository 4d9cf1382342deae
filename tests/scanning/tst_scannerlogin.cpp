// The login loop against a device that asks for a user name and a password: SANE's own network
// daemon on 127.0.0.1 serves the test backend with a users file, and this process reaches it
// through SANE's network backend.
#include "scannerfile.h"
#include "scanning/scannerselectdialog.h"
#include "support/scriptedprompts.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <csignal>
#include <sys/types.h>

using SaneCore::ScannerSelectDialog;

namespace {

// The name as this process sees it: the network backend, the host, then "test:0", the device's
// name on the daemon's side.
const char *const kDevice = "net:127.0.0.1:test:0";
const quint16 kSanePort = 6566; // the network backend knows no other port
const int kTimeout = 60000;

// Succeeds only if every byte was accepted. The file is closed when the function returns, so the
// daemon can read it afterwards.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// What the scripted user enters in one login dialog. With showPassword the password is also
// revealed, which lets a test check that the next dialog starts hidden again.
struct Attempt {
    QString user;
    QString password;
    bool showPassword = false;
};

// The state of a login dialog at the moment it opened, before the script typed anything.
struct SeenAttempt {
    QString user;
    QString password;
    QLineEdit::EchoMode echo;
};

// The children of a process (exited ones its parent has not reaped included), read from /proc.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    // QProcess reports 0 for a process that is not running. Searching for parent 0 would find
    // unrelated system processes, which the caller would then send a signal to.
    if (parent <= 0)
        return children;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // /proc also holds entries that are not processes, and a process may vanish between the
        // listing and the open; both are skipped.
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile stat("/proc/" + entry + "/stat");
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its closing bracket.
        const QByteArray text = stat.readAll();
        // For "42 (my app) S 7 ..." the text after the last bracket and the space is "S 7 ...", so
        // field 0 is the state and field 1 the parent, 7. Taking the last bracket also copes with
        // a name that contains one.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            children.append(pid);
    }
    return children;
}

} // namespace

// One daemon serves all the tests and is started and stopped once, while the dialog and its
// settings file are made anew for each test. A test scripts the login answers, calls readyToScan()
// and then starts one of the two scan flows.
class TestScannerLogin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_saned;
    QString m_password;
    // Turns null by itself when the dialog is deleted, so the repeated deletes in cleanup() and
    // cleanupTestCase() are harmless.
    QPointer<ScannerSelectDialog> m_dialog;

    ScannerSelectDialog *readyToScan()
    {
        // The file has to be in place before instance() creates the dialog, which takes its active
        // favourite and its options from there.
        scannerfile::write({{"network test scanner", kDevice, true}},
                           {{"br-x", "20"}, {"br-y", "20"}, {"mode", "Gray"}, {"resolution", "25"}});
        m_dialog = ScannerSelectDialog::instance();
        // On a timeout the macro leaves its function with a plain return, which a function
        // returning a pointer cannot contain; the lambda gives it a void one. The failure is
        // recorded, but this function goes on and still returns the dialog.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_dialog->isEnabled(), kTimeout); }();
        return m_dialog;
    }

    // Answers each login dialog with the next attempt (rejects when none is left) and records
    // what the dialog showed before it was filled in.
    std::function<int(QDialog *)> logins(QList<Attempt> attempts, QList<SeenAttempt> *seen,
                                         int settingsAnswer = QDialog::Rejected)
    {
        // The lambda is mutable because it uses up its own copy of the attempts from one dialog to
        // the next.
        return [attempts, seen, settingsAnswer](QDialog *dialog) mutable {
            // The options dialog is neither recorded in seen nor charged an attempt; any other
            // dialog is taken for a login.
            if (QString(dialog->metaObject()->className()) == "ScannerSettingsDialog")
                return settingsAnswer;
            auto *user = dialog->findChild<QLineEdit *>("userLE");
            auto *pass = dialog->findChild<QLineEdit *>("passLE");
            // Recorded before the check for remaining attempts, so the dialog that gets cancelled
            // is in the list too.
            seen->append({user->text(), pass->text(), pass->echoMode()});
            if (attempts.isEmpty())
                return int(QDialog::Rejected);
            const Attempt a = attempts.takeFirst();
            user->setText(a.user);
            pass->setText(a.password);
            if (a.showPassword)
                dialog->findChild<QToolButton *>("echoTB")->click();
            return int(QDialog::Accepted);
        };
    }

private slots:
    void initTestCase()
    {
        const QString saned = QStandardPaths::findExecutable("saned", {"/usr/sbin", "/usr/bin"});
        QVERIFY2(!saned.isEmpty(), "saned (sane-utils) is needed");
        {
            // The probe lives in its own block so that the port is free again before the daemon
            // needs it.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, kSanePort))
                QSKIP("the SANE port 6566 on 127.0.0.1 is taken by another program");
        }
        QVERIFY(m_dir.isValid());
        const QString server = m_dir.filePath("server");
        const QString client = m_dir.filePath("client");
        QVERIFY(QDir().mkpath(server) && QDir().mkpath(client));
        // A fresh password for each run, known only to this process and to the daemon's users
        // file.
        m_password = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(writeText(server + "/dll.conf", "test\n"));
        QVERIFY(writeText(server + "/saned.conf", "127.0.0.1\n"));
        QVERIFY(writeText(server + "/saned.users", "scanuser:" + m_password.toLatin1() + ":test\n"));
        QFile::setPermissions(server + "/saned.users", QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(writeText(client + "/dll.conf", "net\n"));
        QVERIFY(writeText(client + "/net.conf", "connect_timeout = 10\n127.0.0.1\n"));
        // Read by SANE when the first scanner interface of this process starts.
        qputenv("SANE_CONFIG_DIR", client.toLocal8Bit());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The copied environment already contains the client directory set above; this replaces it
        // for the daemon alone.
        env.insert("SANE_CONFIG_DIR", server);
        m_saned.setProcessEnvironment(env);
        m_saned.setStandardOutputFile(QProcess::nullDevice());
        m_saned.setStandardErrorFile(m_dir.filePath("saned.log"));
        m_saned.start(saned, {"-l", "-e", "-b", "127.0.0.1", "-p", QString::number(kSanePort)});
        QVERIFY2(m_saned.waitForStarted(), qPrintable(m_saned.errorString()));
        // A started process is not yet a listening one, so connections are tried until one
        // succeeds. The loop also ends when the daemon exits early, which saves waiting out the
        // full minute.
        QDeadlineTimer deadline(kTimeout);
        bool listening = false;
        while (!listening && !deadline.hasExpired() && m_saned.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, kSanePort);
            listening = socket.waitForConnected(500);
            if (!listening)
                QTest::qWait(100);
        }
        QVERIFY2(listening, "saned does not answer on 127.0.0.1");
    }

    void cleanupTestCase()
    {
        delete m_dialog;
        // The daemon serves each connection in a child of its own; this process keeps its
        // connection to the end, so those children go first, while their parent can still reap them.
        const QList<qint64> children = childrenOf(m_saned.processId());
        for (qint64 child : children)
            ::kill(pid_t(child), SIGTERM);
        // Exited children count until the daemon has reaped them, so an empty list means they are
        // really gone. After ten seconds the shutdown goes on regardless.
        QDeadlineTimer deadline(10000);
        while (!childrenOf(m_saned.processId()).isEmpty() && !deadline.hasExpired())
            QTest::qWait(50);
        // A polite request to end comes first; the daemon is killed only if it ignores that for
        // ten seconds.
        if (m_saned.state() != QProcess::NotRunning) {
            m_saned.terminate();
            if (!m_saned.waitForFinished(10000))
                m_saned.kill();
        }
    }

    void cleanup()
    {
        // The dialog goes before the file, so that anything it writes on its way out is removed as
        // well.
        delete m_dialog;
        QFile::remove(ScannerSelectDialog::settingsPath());
    }

    void theLoginComesBackAfterEveryRefusalUntilTheDeviceOpens()
    {
        ScriptedPrompts prompts;
        QList<SeenAttempt> seen;
        // A wrong password, an empty login and the right one: two refusals, then success, which
        // makes three dialogs. The first attempt also reveals its password, so the second dialog
        // proves that the setting does not carry over.
        prompts.dialogHandler = logins({{"scanuser", "wrong", true}, {"", ""}, {"scanuser", m_password}}, &seen);
        ScannerSelectDialog *d = readyToScan();
        QSignalSpy finished(d, &QDialog::finished);
        d->startScan();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeout);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QCOMPARE(d->images().size(), 1);
        QVERIFY(prompts.messages.isEmpty());

        QCOMPARE(prompts.dialogsRun, QStringList({"PasswordDialog", "PasswordDialog", "PasswordDialog"}));
        for (const SeenAttempt &s : seen) { // every attempt starts empty and hidden
            QVERIFY(s.user.isEmpty());
            QVERIFY(s.password.isEmpty());
            QCOMPARE(s.echo, QLineEdit::Password);
        }
    }

    void aCancelledLoginEndsTheFlowSilently_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::newRow("Scan") << false;
        QTest::newRow("Setup && Scan") << true;
    }

    void aCancelledLoginEndsTheFlowSilently()
    {
        QFETCH(bool, setup);
        ScriptedPrompts prompts;
        QList<SeenAttempt> seen;
        // The single attempt is refused, so a second dialog appears and finds no attempt left,
        // which cancels it.
        prompts.dialogHandler = logins({{"scanuser", "wrong"}}, &seen); // then cancels
        ScannerSelectDialog *d = readyToScan();
        QSignalSpy finished(d, &QDialog::finished);
        setup ? d->settingsScan() : d->startScan();
        // Checked without waiting, because the login loop has run to its end by the time the call
        // returns.
        QCOMPARE(prompts.dialogsRun, QStringList({"PasswordDialog", "PasswordDialog"}));
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(finished.count(), 0);
        // The Scan button is back, so the dialog is idle and open for another try.
        QVERIFY(!d->findChild<QWidget *>("btnScan")->isHidden());
    }

    void setupAndScanLogsInThenShowsTheOptions()
    {
        ScriptedPrompts prompts;
        QList<SeenAttempt> seen;
        // The last argument accepts the options dialog, so the scan goes ahead with the values it
        // shows.
        prompts.dialogHandler = logins({{"scanuser", m_password}}, &seen, QDialog::Accepted);
        ScannerSelectDialog *d = readyToScan();
        QSignalSpy finished(d, &QDialog::finished);
        d->settingsScan();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeout);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        // The order matters: the options can be shown only once the device has been opened, and
        // that takes the login.
        QCOMPARE(prompts.dialogsRun, QStringList({"PasswordDialog", "ScannerSettingsDialog"}));
        QCOMPARE(d->images().size(), 1);
        QVERIFY(prompts.messages.isEmpty());
    }
};

QTEST_MAIN(TestScannerLogin)
#include "tst_scannerlogin.moc"
