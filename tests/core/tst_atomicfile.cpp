// Replacing a file: when writing fails part way, the disk is full or the final rename fails,
// the old file stays as it was, the failure is reported with a reason and no partial file is
// left under the target's name.
#include "core/atomicfile.h"
#include "support/writefailures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

enum class Failure { WritePartWay, DiskFull, SmallFileDiskFull, Rename };

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void failureKeepsOldFile_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("copy"); // copyFileAtomically, else writeFileAtomically
        for (bool copy : {false, true}) {
            const char *how = copy ? "copy" : "write";
            QTest::newRow(qPrintable(QString("%1: fails part way").arg(how))) << Failure::WritePartWay << copy;
            QTest::newRow(qPrintable(QString("%1: disk full").arg(how))) << Failure::DiskFull << copy;
            // A few bytes wait in a buffer until the end, where a failure is easily missed.
            QTest::newRow(qPrintable(QString("%1: small file, disk full").arg(how))) << Failure::SmallFileDiskFull << copy;
            QTest::newRow(qPrintable(QString("%1: rename fails").arg(how))) << Failure::Rename << copy;
        }
    }
    void failureKeepsOldFile()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, copy);
        QTemporaryDir dir;
        const QString target = dir.filePath("doc.bin");
        const QByteArray old = "old content";
        QVERIFY(writeFileAtomically(target, old));
        const QByteArray fresh(failure == Failure::SmallFileDiskFull ? 100 : 256 * 1024, 'n');
        const QString source = dir.filePath("source.bin");
        QVERIFY(writeFileAtomically(source, fresh));

        QString error;
        bool written = false;
        if (failure == Failure::Rename) {
            FrozenDirectory frozen(dir.path());
            if (!frozen.ok())
                QSKIP("this file system or user cannot freeze a folder");
            written = copy ? copyFileAtomically(source, target, &error) : writeFileAtomically(target, fresh, &error);
        } else {
            FileSizeLimit limit(failure == Failure::WritePartWay ? 4096 : 0);
            QVERIFY(limit.ok());
            written = copy ? copyFileAtomically(source, target, &error) : writeFileAtomically(target, fresh, &error);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        // The system's reason, also when the write stopped part way.
        if (failure != Failure::Rename)
            QCOMPARE(error, QString::fromLocal8Bit(strerror(EFBIG)));
        QCOMPARE(contentOf(target), old);
        if (failure != Failure::Rename) // a frozen folder keeps the temporary it could not replace
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList({"doc.bin", "source.bin"}));

        // Without the failure the same call replaces the file.
        QVERIFY(copy ? copyFileAtomically(source, target) : writeFileAtomically(target, fresh));
        QCOMPARE(contentOf(target), fresh);
    }

    void exclusiveCreate_data()
    {
        QTest::addColumn<QByteArray>("existing"); // null: no file of that name
        QTest::addColumn<int>("sizeLimit");       // of written files, 0: none
        QTest::addColumn<int>("result");
        const QByteArray fresh(64 * 1024, 'n');
        QTest::newRow("free name") << QByteArray() << 0 << int(ExclusiveCreate::Created);
        QTest::newRow("taken, other contents") << QByteArray("old") << 0 << int(ExclusiveCreate::Taken);
        QTest::newRow("taken, same contents") << fresh << 0 << int(ExclusiveCreate::Taken);
        QTest::newRow("taken, empty file") << QByteArray("") << 0 << int(ExclusiveCreate::Taken);
        QTest::newRow("disk full part way") << QByteArray() << 4096 << int(ExclusiveCreate::Failed);
    }
    void exclusiveCreate()
    {
        QFETCH(QByteArray, existing);
        QFETCH(int, sizeLimit);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString target = dir.filePath("font.ttf");
        if (!existing.isNull())
            QVERIFY(writeFileAtomically(target, existing));
        const QByteArray fresh(64 * 1024, 'n');
        QString error;
        ExclusiveCreate answer;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (sizeLimit) {
                limit = std::make_unique<FileSizeLimit>(sizeLimit);
                QVERIFY(limit->ok());
            }
            answer = createFileExclusively(target, fresh, &error);
        }
        QCOMPARE(int(answer), result);
        QCOMPARE(error.isEmpty(), answer != ExclusiveCreate::Failed);
        QCOMPARE(contentOf(target), answer == ExclusiveCreate::Created ? fresh
                                    : existing.isNull()                ? QByteArray("<unreadable>")
                                                                       : existing);
        // No temporary stays beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), QFile::exists(target) ? 1 : 0);
    }

    void exclusiveCreateHasOneWinner()
    {
        // Threads race for one name as instances do: exactly one creates it, with its own
        // contents whole, and every other is told it is taken.
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir dir;
            const QString target = dir.filePath("font.ttf");
            const int racers = 8;
            std::vector<ExclusiveCreate> answers(racers);
            std::vector<std::thread> threads;
            std::atomic<bool> go{false};
            for (int i = 0; i < racers; ++i)
                threads.emplace_back([&, i] {
                    while (!go)
                        std::this_thread::yield();
                    answers[i] = createFileExclusively(target, QByteArray(32 * 1024 + i, char('a' + i)));
                });
            go = true;
            for (auto &t : threads)
                t.join();
            const int winner = int(std::find(answers.cbegin(), answers.cend(), ExclusiveCreate::Created) - answers.cbegin());
            QVERIFY(winner < racers);
            QCOMPARE(std::count(answers.cbegin(), answers.cend(), ExclusiveCreate::Taken), racers - 1);
            QCOMPARE(contentOf(target), QByteArray(32 * 1024 + winner, char('a' + winner)));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
