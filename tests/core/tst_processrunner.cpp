#include "core/atomicfile.h"
#include "core/processrunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
