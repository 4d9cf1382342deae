// The clean-up removes what an ended instance noted, and nothing else: not a live instance's
// files, not the user's files a note names, not what a link leads to, not the notes of an
// instance it cannot tell ended.
#include "core/instancefiles.h"
#include "core/processrunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

bool note(const QString &registry, const QString &name, const QString &target)
{
    return QFile::link(target, registry + "/" + name);
}

// Exists, links included (whatever they lead to).
bool stands(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

class TestInstanceFiles : public QObject {
    Q_OBJECT
private slots:
    void claimHasATemporaryFolderOfItsOwn()
    {
        QTemporaryDir root;
        const QString registry = root.filePath("instances"), temp = root.filePath("tmp");
        QVERIFY(QDir().mkpath(temp));
        const QString before = QDir::tempPath();
        {
            instancefiles::Claim claim(registry, temp);
            QVERIFY(claim.ok());
            QCOMPARE(claim.tempFolder(), temp + "/orvane-" + claim.id());
            // Every temporary of the process, Qt's included, is inside it.
            QTemporaryDir inside;
            QVERIFY2(inside.path().startsWith(claim.tempFolder() + "/"), qPrintable(inside.path()));
            QCOMPARE(instancefiles::sharedTempPath(), temp);
            // Another start sees it at work.
            QCOMPARE(instancefiles::removeOrphans(registry), 0);
            QVERIFY(QFileInfo::exists(claim.tempFolder()));
            QVERIFY(QFileInfo::exists(registry + "/" + claim.id() + ".lock"));
        }
        QCOMPARE(QDir::tempPath(), before);
        QVERIFY(QDir(temp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QVERIFY(QDir(registry).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    void programStartedDetachedKeepsTheSharedTemporaryFolder()
    {
        // It may outlive the instance, whose folder goes with it.
        QTemporaryDir root;
        const QString temp = root.filePath("tmp"), said = root.filePath("said");
        QVERIFY(QDir().mkpath(temp));
        instancefiles::Claim claim(root.filePath("instances"), temp);
        QVERIFY(claim.ok());
        QVERIFY(startDetachedProcess("/bin/sh", {"-c", "printf %s \"$TMPDIR\" > \"$0.part\" && mv \"$0.part\" \"$0\"", said}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(said), 30000);
        QFile file(said);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(file.readAll()), temp);
    }

    void onlyWhatEndedInstancesNotedGoes()
    {
        QTemporaryDir root;
        const QString registry = root.filePath("instances"), temp = root.filePath("tmp"), docs = root.filePath("docs");
        QVERIFY(QDir().mkpath(temp) && QDir().mkpath(docs));

        // This process, at work: its folder and a temporary beside the user's document stay.
        instancefiles::Claim live(registry, temp);
        QVERIFY(live.ok());
        instancefiles::Temporary working(docs);
        QVERIFY(touch(working.path()));
        QVERIFY(touch(live.tempFolder() + "/painted.pdf"));

        // An instance killed mid-work, as it leaves things: its lock nobody holds, its folder, a
        // temporary beside the document, one already gone, and the notes of them all.
        const QString dead = "0123456789abcdef";
        QVERIFY(touch(registry + "/" + dead + ".lock"));
        QVERIFY(touch(temp + "/orvane-" + dead + "/work/painted.pdf"));
        QVERIFY(note(registry, dead + ".0", temp + "/orvane-" + dead));
        QVERIFY(touch(docs + "/.orvane-" + dead + "-a1"));
        QVERIFY(note(registry, dead + ".1", docs + "/.orvane-" + dead + "-a1"));
        QVERIFY(note(registry, dead + ".2", docs + "/.orvane-" + dead + "-gone"));
        // Notes naming what is not that instance's: the user's document; a link named like its
        // temporary that leads to the user's folder (the link goes, the folder stays).
        QVERIFY(touch(docs + "/report.pdf"));
        QVERIFY(note(registry, dead + ".3", docs + "/report.pdf"));
        QVERIFY(touch(docs + "/kept/page.pdf"));
        QVERIFY(QFile::link(docs + "/kept", docs + "/.orvane-" + dead + "-link"));
        QVERIFY(note(registry, dead + ".4", docs + "/.orvane-" + dead + "-link"));
        // An instance whose lock is gone cannot be told ended: its notes stay, and what they name.
        const QString unknown = "fedcba9876543210";
        QVERIFY(touch(temp + "/orvane-" + unknown + "/x"));
        QVERIFY(note(registry, unknown + ".0", temp + "/orvane-" + unknown));

        QCOMPARE(instancefiles::removeOrphans(registry), 3);

        QVERIFY(!stands(temp + "/orvane-" + dead));
        QVERIFY(!stands(docs + "/.orvane-" + dead + "-a1"));
        QVERIFY(!stands(docs + "/.orvane-" + dead + "-link"));
        QVERIFY(QFile::exists(docs + "/report.pdf"));
        QVERIFY(QFile::exists(docs + "/kept/page.pdf"));
        QVERIFY(QFile::exists(temp + "/orvane-" + unknown + "/x"));
        QVERIFY(QFile::exists(working.path()));
        QVERIFY(QFile::exists(live.tempFolder() + "/painted.pdf"));
        const QStringList notes = QDir(registry).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot);
        QVERIFY2(notes.filter(dead).isEmpty(), qPrintable(notes.join(' ')));
        QVERIFY(notes.contains(unknown + ".0"));
        QVERIFY(notes.contains(live.id() + ".lock"));
    }
};

QTEST_GUILESS_MAIN(TestInstanceFiles)
#include "tst_instancefiles.moc"
