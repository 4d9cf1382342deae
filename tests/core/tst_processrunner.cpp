#include "core/atomicfile.h"
#include "core/processrunner.h"
#include "support/processes.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

using testprocesses::alive;
using testprocesses::readPid;

// A script that starts a long child, as the carried scripts start Ghostscript, and waits for it.
const char *const kScriptWithChild = "sleep 60 & echo $! > \"$0\"; wait";

} // namespace

class TestProcessRunner : public QObject {
    Q_OBJECT
private slots:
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
        QTest::addColumn<bool>("cancel");
        QTest::newRow("time-out") << false;
        QTest::newRow("cancel in the progress dialog") << true;
    }
    void endingARunEndsWhatTheToolStarted()
    {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString pidFile = dir.filePath("child.pid");
        QWidget window;
        ProcessOptions options;
        options.timeoutMs = cancel ? 60000 : 500;
        options.progressParent = cancel ? &window : nullptr;
        options.progressLabel = "Working...";
        QTimer poll;
        bool sawDialog = false;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *progress = window.findChild<QProgressDialog *>();
            if (progress && QFile::exists(pidFile) && readPid(pidFile) > 0) {
                sawDialog = progress->windowModality() == Qt::WindowModal && progress->labelText() == "Working...";
                progress->cancel();
            }
        });
        poll.start(20);
        const ProcessResult r = runProcess("sh", {"-c", kScriptWithChild, pidFile}, options);
        QVERIFY(!r.ok());
        QCOMPARE(r.cancelled, cancel);
        QCOMPARE(r.timedOut, !cancel);
        QCOMPARE(sawDialog, cancel);
        QVERIFY(!window.findChild<QProgressDialog *>());
        const qint64 child = readPid(pidFile);
        QVERIFY(child > 0);
        QTRY_VERIFY(!alive(child));
    }
    void failureNamesItsCause_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("exit status and last error line")
            << "sh" << QStringList{"-c", "echo early >&2; echo 'disk is full' >&2; echo; exit 4"} << 5000
            << QStringList{"exit status 4", "disk is full"};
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
        QVERIFY(runProcess("true", {}).errorString.isEmpty());
    }
    void argumentsAreNotInterpretedByAShell()
    {
        const ProcessResult r = runProcess("printf", {"%s", "$(echo x); rm -rf /"});
        QVERIFY(r.ok());
        QCOMPARE(r.standardOutput, QByteArray("$(echo x); rm -rf /"));
    }
    void standardInputReachesTheTool()
    {
        ProcessOptions options;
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
        QTRY_VERIFY(QFile::exists(marker));

        QVERIFY(!startDetachedProcess(dir.filePath("missing-tool"), {}, &error));
        QVERIFY(!error.isEmpty());
        const QString notExecutable = dir.filePath("plain-file");
        QVERIFY(writeFileAtomically(notExecutable, "#!/bin/sh\n"));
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
        f.close();
        QString error;
        QVERIFY(!copyFileAtomically(dir.filePath("missing"), path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        QVERIFY(!writeFileAtomically(dir.filePath("no/such/dir/x"), "y"));
    }
};

QTEST_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
