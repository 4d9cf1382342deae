/*
 * Runs real shell tools through the process runner and checks what it reports, and that no process
 * it started is left behind. Scripts write process ids into a file that the test polls, so a test
 * knows when the tool and its child are running and can later check that they are gone. To test
 * the end of the whole program, the test starts its own executable again with two environment
 * variables set; main() then takes the program's part instead of running the tests. The last tests
 * cover detached starts and the atomic writing and copying of files.
 */
#include "core/atomicfile.h"
#include "core/processrunner.h"
#include "support/processes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <signal.h>

namespace {

using testprocesses::alive;
using testprocesses::readPid;
using testprocesses::readPids;

// A script that starts a long child, as the carried scripts start Ghostscript, and waits for it.
const char *const kScriptWithChild = "sleep 60 & echo $! > \"$0\"; wait";
// One that ends at once and leaves its child running.
const char *const kScriptLeavingChild = "sleep 60 >/dev/null 2>&1 & echo $! > \"$0\"";
// One that records its own id and its child's, then waits.
const char *const kScriptRecordingBoth = "sleep 60 & echo $$ $! > \"$0\"; wait";

// This test's executable run as a program in the middle of a tool's run: it starts the script
// above through the runner with its progress dialog and, with `quit`, quits as the user would
// while the tool works. It answers 0 when the runner reported the run as cancelled.
int actAsProgram(const QString &mode, const QString &pidFile)
{
    // Gives the runner a parent for its progress dialog, as the tool's window would in the
    // program.
    QWidget window;
    // Starts as failure, so the exit code is 0 only if runProcess() returned and reported a
    // cancelled run.
    int code = 1;
    QTimer quit;
    // This timer can fire during the run only because runProcess() keeps events going while it
    // waits. It quits once both ids are in the file, so the tool and its child are sure to exist
    // by then. In "wait" mode it does nothing, and the parent test sends a signal instead.
    QObject::connect(&quit, &QTimer::timeout, [&] {
        if (mode == QLatin1String("quit") && readPids(pidFile).size() == 2)
            QCoreApplication::quit();
    });
    quit.start(20);
    // The run is started from inside the event loop, because a quit() issued before exec() would
    // have no effect.
    QTimer::singleShot(0, [&] {
        ProcessOptions options;
        options.timeoutMs = 600000;
        options.progressParent = &window;
        options.progressLabel = QStringLiteral("Working...");
        // After "bash -c script", the next argument becomes $0, which is how the script gets the
        // file to write to. It records $$, the shell itself, and $!, the sleep in the background:
        // two ids, the number both waiting sides look for.
        code = runProcess(QStringLiteral("bash"), {QStringLiteral("-c"), kScriptRecordingBoth, pidFile}, options)
                       .cancelled
                   ? 0
                   : 1;
        // Ends the outer loop when the run finishes by itself too; otherwise exec() would go on
        // with nothing left to do.
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return code;
}

} // namespace

// Each test starts real programs, so sh, bash, sleep, cat, printf and true must be on the path.
class TestProcessRunner : public QObject {
    Q_OBJECT
private slots:
    // Three flags keep the kinds of failure apart: a missing tool never started, a timed-out one
    // started and was stopped, and a bad exit code or a crash is a start without a time-out.
    void outcomes_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("timedOut");
        QTest::newRow("success") << "sh" << QStringList{"-c", "printf hi"} << 5000 << true << true << false;
        QTest::newRow("exit code") << "sh" << QStringList{"-c", "exit 3"} << 5000 << false << true << false;
        QTest::newRow("missing tool") << "/nonexistent/tool" << QStringList{} << 5000 << false << false << false;
        QTest::newRow("time-out") << "sleep" << QStringList{"5"} << 200 << false << true << true;
        // The shell sends the signal to itself through $$, so the tool ends by a crash and not
        // with an exit code.
        QTest::newRow("crash") << "sh" << QStringList{"-c", "kill -SEGV $$"} << 5000 << false << true << false;
    }
    void outcomes()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, timeout);
        ProcessOptions options;
        options.timeoutMs = timeout;
        const ProcessResult r = runProcess(program, args, options);
        QTEST(r.ok(), "ok");
        QTEST(r.started, "started");
        QTEST(r.timedOut, "timedOut");
    }
    void endingARunEndsWhatTheToolStarted_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("time-out") << "time-out";
        QTest::newRow("cancel in the progress dialog") << "cancel";
        QTest::newRow("the tool ends, leaving a child") << "end";
    }
    // Each case ends the run differently, then looks for the background sleep. It is a grandchild
    // of the test, so ending only the tool would leave it running.
    void endingARunEndsWhatTheToolStarted()
    {
        QFETCH(QString, ending);
        const bool cancel = ending == "cancel";
        QTemporaryDir dir;
        const QString pidFile = dir.filePath("child.pid");
        QWidget window;
        ProcessOptions options;
        // When cancelling, the limit is far off so that it cannot come before the cancel. In the
        // other cases 500 ms is the time-out under test, or ample for a script that ends at once.
        options.timeoutMs = cancel ? 60000 : 500;
        options.progressParent = cancel ? &window : nullptr;
        options.progressLabel = "Working...";
        QTimer poll;
        bool sawDialog = false;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *progress = window.findChild<QProgressDialog *>();
            // Cancelling waits for a valid id in the file; an earlier cancel could end the script
            // before it had started a child, and the test would prove nothing.
            if (progress && QFile::exists(pidFile) && readPid(pidFile) > 0) {
                // The dialog is examined while it is open, since it is gone once runProcess()
                // returns.
                sawDialog = progress->windowModality() == Qt::WindowModal && progress->labelText() == "Working...";
                progress->cancel();
            }
        });
        poll.start(20);
        // The script that leaves its child sends the child's output to /dev/null, so the child
        // does not hold the tool's output open after the tool has ended.
        const ProcessResult r =
            runProcess("sh", {"-c", ending == "end" ? kScriptLeavingChild : kScriptWithChild, pidFile}, options);
        // A tool that exits normally counts as a success even if it left a child behind; the child
        // is ended all the same.
        QCOMPARE(r.ok(), ending == "end");
        QCOMPARE(r.cancelled, cancel);
        QCOMPARE(r.timedOut, ending == "time-out");
        QCOMPARE(sawDialog, cancel);
        QVERIFY(!window.findChild<QProgressDialog *>());
        const qint64 child = readPid(pidFile);
        QVERIFY(child > 0);
        // Ending may take a moment, so this polls. Its default limit of five seconds is far below
        // the child's 60 seconds of sleep, so the child has to be ended by the runner to pass.
        QTRY_VERIFY(!alive(child));
    }
    // However the program ends in the middle of a run, the tool and what it started end too.
    void toolsEndWithTheProgram_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal"); // sent to the program once the tool runs; 0: none
        // SIGKILL cannot be caught, so the program gets no chance to clean up, and its tools must
        // end without its help.
        QTest::newRow("killed") << "wait" << int(SIGKILL);
        QTest::newRow("terminated") << "wait" << int(SIGTERM);
        QTest::newRow("quits during the run") << "quit" << 0;
    }
    // Three generations are involved: this test, a second copy of its executable acting as the
    // program, and the script with its child. Only the ids in the file tell the test about the
    // last two.
    void toolsEndWithTheProgram()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString pidFile = dir.filePath("pids");
        QProcess program;
        // The variables are added to a copy of the current environment, so the second copy still
        // has PATH and the display settings it needs.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RUNNER_TEST_PROGRAM", mode);
        env.insert("RUNNER_TEST_PIDS", pidFile);
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(program.waitForStarted());
        // Also stops waiting if the program ended early; the count below then fails at once
        // instead of after 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(readPids(pidFile).size() == 2 || program.state() == QProcess::NotRunning, 30000);
        const QList<qint64> started = readPids(pidFile); // the tool and its child
        QCOMPARE(started.size(), 2);
        if (signal)
            ::kill(pid_t(program.processId()), signal);
        program.waitForFinished(30000); // false too when it has already ended
        QCOMPARE(program.state(), QProcess::NotRunning);
        // Only a program that quits by itself has an exit code to check: 0 says that its runner
        // reported the run as cancelled.
        if (!signal) {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
        }
        for (const qint64 pid : started)
            QTRY_VERIFY_WITH_TIMEOUT(!alive(pid), 30000);
    }
    void failureNamesItsCause_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QStringList>("words");
        // Error output takes precedence: "disk is full" is its last line, while the bare echo puts
        // only a blank line on standard output.
        QTest::newRow("exit status and last error line")
            << "sh" << QStringList{"-c", "echo early >&2; echo 'disk is full' >&2; echo; exit 4"} << 5000
            << QStringList{"exit status 4", "disk is full"};
        // With nothing on the error output, the text has to come from standard output.
        QTest::newRow("last line of the output when no error output")
            << "sh" << QStringList{"-c", "echo 'bad page list'; exit 1"} << 5000
            << QStringList{"exit status 1", "bad page list"};
        QTest::newRow("time-out") << "sleep" << QStringList{"5"} << 300 << QStringList{"did not finish"};
        QTest::newRow("no start") << "/nonexistent/tool" << QStringList{} << 5000 << QStringList{"could not be started"};
    }
    void failureNamesItsCause()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, timeout);
        QFETCH(QStringList, words);
        ProcessOptions options;
        options.timeoutMs = timeout;
        const ProcessResult r = runProcess(program, args, options);
        QVERIFY(!r.ok());
        for (const QString &word : words)
            QVERIFY2(r.errorString.contains(word), qPrintable(r.errorString));
        // A successful run must leave no message, so the text can also be used to tell whether
        // something failed.
        QVERIFY(runProcess("true", {}).errorString.isEmpty());
    }
    void argumentsAreNotInterpretedByAShell()
    {
        // A shell would replace $(echo x) with x and take the semicolon as the end of a command;
        // getting the text back unchanged shows that it was passed as one argument.
        const ProcessResult r = runProcess("printf", {"%s", "$(echo x); rm -rf /"});
        QVERIFY(r.ok());
        QCOMPARE(r.standardOutput, QByteArray("$(echo x); rm -rf /"));
    }
    void standardInputReachesTheTool()
    {
        ProcessOptions options;
        // The tool cat repeats its input, so the output shows the bytes that arrived.
        options.standardInput = "secret";
        const ProcessResult r = runProcess("cat", {}, options);
        QCOMPARE(r.standardOutput, QByteArray("secret"));
    }
    void detachedStart()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath("ran");
        QString error;
        QVERIFY(startDetachedProcess("sh", {"-c", "echo ran > \"$0\"", marker}, &error));
        // A detached start returns without waiting for the program, so the marker file has to be
        // polled for.
        QTRY_VERIFY(QFile::exists(marker));

        QVERIFY(!startDetachedProcess(dir.filePath("missing-tool"), {}, &error));
        QVERIFY(!error.isEmpty());
        // A file that exists but has no execute permission is a different failure from a missing
        // one, and both must be reported to the caller.
        const QString notExecutable = dir.filePath("plain-file");
        QVERIFY(writeFileAtomically(notExecutable, "#!/bin/sh\n"));
        // Cleared so that the check below cannot pass on the message left by the previous call.
        error.clear();
        QVERIFY(!startDetachedProcess(notExecutable, {}, &error));
        QVERIFY(!error.isEmpty());
    }
    void atomicWriteKeepsOldFileOnFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.txt");
        QVERIFY(writeFileAtomically(path, "old"));
        QVERIFY(writeFileAtomically(path, "new"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        // The same QFile is opened again below, and that fails on an object that is still open.
        f.close();
        QString error;
        // The source is missing, so the copy must fail before it touches the target, which still
        // has to read "new".
        QVERIFY(!copyFileAtomically(dir.filePath("missing"), path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        // Missing parent folders are a failure; they are not created.
        QVERIFY(!writeFileAtomically(dir.filePath("no/such/dir/x"), "y"));
    }
};

// Written out instead of using the QtTest macro, because the variable has to be looked at before
// any test runs. Both roles need the QApplication, as both create widgets.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString program = qEnvironmentVariable("RUNNER_TEST_PROGRAM");
    if (!program.isEmpty())
        return actAsProgram(program, qEnvironmentVariable("RUNNER_TEST_PIDS"));
    TestProcessRunner test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_processrunner.moc"
