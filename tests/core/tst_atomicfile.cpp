// Replacing a file: when writing fails part way, the disk is full or the final rename fails,
// the old file stays as it was, the failure is reported with a reason and no partial file is
// left under the target's name. A file created exclusively, with its content or its lock, is
// there whole or not at all.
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
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Returns a marker when the file cannot be opened, so a missing file is not mistaken for an empty
// one.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The three disk failures are made with a limit on file size, and Rename with a folder that
// refuses changes.
enum class Failure { WritePartWay, DiskFull, SmallFileDiskFull, Rename };

// Every temporary named, as on file systems without unnamed files, while it lives.
struct NamedTemporaries {
    // The switch outlives this object, so a test keeps one in a named variable until its end. An
    // unnamed object would be destroyed at once and undo the setting.
    explicit NamedTemporaries(bool on) { setUnnamedTemporaries(!on); }
    // Runs also when a failed check returns early, so the next row starts with unnamed temporaries
    // allowed.
    ~NamedTemporaries() { setUnnamedTemporaries(true); }
};

} // namespace

// Lets Qt Test store the enum in a column and fetch it again. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Failure)

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void failureKeepsOldFile_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("copy"); // copyFileAtomically, else writeFileAtomically
        QTest::addColumn<bool>("named");
        // Two ways of naming times two functions times four failures gives 16 rows, with names
        // such as "copy, named: disk full".
        for (bool named : {false, true}) {
            for (bool copy : {false, true}) {
                const QString how = QString(copy ? "copy" : "write") + (named ? ", named" : "");
                QTest::newRow(qPrintable(QString("%1: fails part way").arg(how))) << Failure::WritePartWay << copy << named;
                QTest::newRow(qPrintable(QString("%1: disk full").arg(how))) << Failure::DiskFull << copy << named;
                // A few bytes wait in a buffer until the end, where a failure is easily missed.
                QTest::newRow(qPrintable(QString("%1: small file, disk full").arg(how)))
                    << Failure::SmallFileDiskFull << copy << named;
                QTest::newRow(qPrintable(QString("%1: rename fails").arg(how))) << Failure::Rename << copy << named;
            }
        }
    }
    void failureKeepsOldFile()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, copy);
        QFETCH(bool, named);
        const NamedTemporaries mode(named);
        QTemporaryDir dir;
        const QString target = dir.filePath("doc.bin");
        const QByteArray old = "old content";
        // Both the old target and the source are written before any failure is set up, since the
        // size limit would stop these writes too.
        QVERIFY(writeFileAtomically(target, old));
        // The 100 bytes can sit in a buffer until the final flush, while 256 KiB forces writes
        // earlier.
        const QByteArray fresh(failure == Failure::SmallFileDiskFull ? 100 : 256 * 1024, 'n');
        const QString source = dir.filePath("source.bin");
        QVERIFY(writeFileAtomically(source, fresh));

        QString error;
        bool written = false;
        if (failure == Failure::Rename) {
            // Lives only in this branch, so the folder accepts changes again for the retry at the
            // end.
            FrozenDirectory frozen(dir.path());
            // Without a folder that refuses changes the row proves nothing, so it is skipped and
            // not failed.
            if (!frozen.ok())
                QSKIP("this file system or user cannot freeze a folder");
            written = copy ? copyFileAtomically(source, target, &error) : writeFileAtomically(target, fresh, &error);
        } else {
            // With 4096, the first 4096 of 262144 bytes fit and the rest fails; with 0, not one
            // byte fits. A write beyond the process's file size limit gives EFBIG, the reason
            // expected below. The limit must end with this block, or the retry would fail as well.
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
        // Hidden entries are listed too, so a leftover temporary whose name starts with a dot
        // would show up.
        if (failure != Failure::Rename) // a frozen folder keeps the temporary it could not replace
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList({"doc.bin", "source.bin"}));

        // Without the failure the same call replaces the file.
        QVERIFY(copy ? copyFileAtomically(source, target) : writeFileAtomically(target, fresh));
        QCOMPARE(contentOf(target), fresh);
    }

    void replacingThroughALinkKeepsLinkAndPermissions_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("unnamed temporaries") << false;
        QTest::newRow("named temporaries") << true;
    }
    void replacingThroughALinkKeepsLinkAndPermissions()
    {
        QFETCH(bool, named);
        const NamedTemporaries mode(named);
        QTemporaryDir dir;
        const QString real = dir.filePath("real.txt"), link = dir.filePath("link.txt");
        QVERIFY(writeFileAtomically(real, "old"));
        // Group read without world read is an unusual mode, so a replacement file made with
        // default permissions would stand out.
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
        QVERIFY(QFile::link(real, link));
        QVERIFY(writeFileAtomically(link, "new"));
        // Renaming over the link itself would turn it into a plain file and leave real.txt with
        // the old text. This check and the next rule that out.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contentOf(real), QByteArray("new"));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(real).constData(), &info) == 0);
        // The mask drops the file type bits, which stat returns in the same field.
        QCOMPARE(info.st_mode & 0777, mode_t(0640));
        // QDir::System also lists broken links and special files, so those would be noticed as
        // well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), (QStringList{"link.txt", "real.txt"}));
    }

    void exclusiveCreate_data()
    {
        // Null and empty differ here: QByteArray() means that no file is made, QByteArray("") that
        // an empty one is.
        QTest::addColumn<QByteArray>("existing"); // null: no file of that name
        QTest::addColumn<int>("sizeLimit");       // of written files, 0: none
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("named");
        // Must stay equal to the contents in exclusiveCreate(), or the "same contents" rows would
        // no longer test that.
        const QByteArray fresh(64 * 1024, 'n');
        for (bool named : {false, true}) {
            const QString how = named ? ", named" : "";
            QTest::newRow(qPrintable("free name" + how)) << QByteArray() << 0 << int(ExclusiveCreate::Created) << named;
            QTest::newRow(qPrintable("taken, other contents" + how))
                << QByteArray("old") << 0 << int(ExclusiveCreate::Taken) << named;
            QTest::newRow(qPrintable("taken, same contents" + how)) << fresh << 0 << int(ExclusiveCreate::Taken) << named;
            // An empty file still holds its name and must not be filled in.
            QTest::newRow(qPrintable("taken, empty file" + how))
                << QByteArray("") << 0 << int(ExclusiveCreate::Taken) << named;
            QTest::newRow(qPrintable("disk full part way" + how))
                << QByteArray() << 4096 << int(ExclusiveCreate::Failed) << named;
        }
    }
    void exclusiveCreate()
    {
        QFETCH(QByteArray, existing);
        QFETCH(int, sizeLimit);
        QFETCH(int, result);
        QFETCH(bool, named);
        const NamedTemporaries mode(named);
        QTemporaryDir dir;
        const QString target = dir.filePath("font.ttf");
        if (!existing.isNull())
            QVERIFY(writeFileAtomically(target, existing));
        const QByteArray fresh(64 * 1024, 'n');
        QString error;
        ExclusiveCreate answer;
        {
            // A pointer, because just the rows with a limit create one. The block removes it
            // before the results are read.
            std::unique_ptr<FileSizeLimit> limit;
            if (sizeLimit) {
                limit = std::make_unique<FileSizeLimit>(sizeLimit);
                QVERIFY(limit->ok());
            }
            answer = createFileExclusively(target, fresh, &error);
        }
        QCOMPARE(int(answer), result);
        // An error text goes with Failed alone; Taken is a normal answer and leaves it empty.
        QCOMPARE(error.isEmpty(), answer != ExclusiveCreate::Failed);
        // Created gives the new contents whole, Taken leaves the old ones, and Failed on a free
        // name leaves no file, so the marker comes back.
        QCOMPARE(contentOf(target), answer == ExclusiveCreate::Created ? fresh
                                    : existing.isNull()                ? QByteArray("<unreadable>")
                                                                       : existing);
        // No temporary stays beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), QFile::exists(target) ? 1 : 0);
    }

    void exclusiveCreateHasOneWinner_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("unnamed temporaries") << false;
        QTest::newRow("named temporaries") << true;
    }
    void exclusiveCreateHasOneWinner()
    {
        QFETCH(bool, named);
        const NamedTemporaries mode(named);
        // Threads race for one name as instances do: exactly one creates it, with its own
        // contents whole, and every other is told it is taken.
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir dir;
            const QString target = dir.filePath("font.ttf");
            const int racers = 8;
            // Sized in advance so that each thread writes its own element and needs no lock.
            std::vector<ExclusiveCreate> answers(racers);
            std::vector<std::thread> threads;
            std::atomic<bool> go{false};
            // Threads wait for the flag so that they reach the call close together, and not in the
            // order they were started. The index is captured by value because the loop goes on
            // changing it.
            for (int i = 0; i < racers; ++i)
                threads.emplace_back([&, i] {
                    while (!go)
                        std::this_thread::yield();
                    // Each racer's data differs in length and letter: racer 3 writes 32771 times
                    // 'd'. Mixed or cut contents therefore match no racer.
                    answers[i] = createFileExclusively(target, QByteArray(32 * 1024 + i, char('a' + i)));
                });
            go = true;
            // All threads must end before the answers are read and before the locals they refer to
            // go out of scope.
            for (auto &t : threads)
                t.join();
            // The position of the first Created, or racers when there is none, which the next
            // check catches.
            const int winner = int(std::find(answers.cbegin(), answers.cend(), ExclusiveCreate::Created) - answers.cbegin());
            QVERIFY(winner < racers);
            // Seven Taken beside one Created leaves no room for a second winner or a Failed.
            QCOMPARE(std::count(answers.cbegin(), answers.cend(), ExclusiveCreate::Taken), racers - 1);
            QCOMPARE(contentOf(target), QByteArray(32 * 1024 + winner, char('a' + winner)));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }

    void lockedCreate_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("named");
        for (bool named : {false, true}) {
            const QString how = named ? ", named" : "";
            QTest::newRow(qPrintable("free name" + how)) << false << named;
            QTest::newRow(qPrintable("taken" + how)) << true << named;
        }
    }
    void lockedCreate()
    {
        QFETCH(bool, taken);
        QFETCH(bool, named);
        const NamedTemporaries mode(named);
        QTemporaryDir dir;
        const QString target = dir.filePath("1.lock");
        if (taken)
            QVERIFY(writeFileAtomically(target, "old"));
        // Starts at a value that neither outcome expects, so the check for -1 passes only if the
        // call really set it.
        int handle = -2;
        QString error;
        const ExclusiveCreate answer = createLockedFile(target, &handle, &error);
        QCOMPARE(int(answer), int(taken ? ExclusiveCreate::Taken : ExclusiveCreate::Created));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(taken ? handle == -1 : handle >= 0);
        // The file under its name and nothing beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList("1.lock"));
        // A new lock file is empty, and a taken one keeps its text.
        QCOMPARE(contentOf(target), taken ? QByteArray("old") : QByteArray());
        // A taken name gives no handle, so there is no lock to test or close.
        if (taken)
            return;
        // Another process finds it held, until the handle closes.
        const int other = ::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(other >= 0);
        // LOCK_NB makes the call return at once. Without it the test would wait forever for a lock
        // that it holds itself.
        const int held = ::flock(other, LOCK_EX | LOCK_NB);
        // Saved right away, because the checks that follow may change errno.
        const int why = errno;
        QCOMPARE(held, -1);
        QCOMPARE(why, EWOULDBLOCK);
        ::close(handle);
        // Closing the last descriptor of the first open released its lock, so the same request now
        // succeeds.
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        ::close(other);
    }
};

// Files, threads and locks need no GUI application.
QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
