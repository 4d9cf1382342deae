// Replacing a file: when writing fails part way, the disk is full or the final rename fails,
// the old file stays as it was, the failure is reported with a reason and no partial file is
// left under the target's name.
#include "core/atomicfile.h"
#include "support/writefailures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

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
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
