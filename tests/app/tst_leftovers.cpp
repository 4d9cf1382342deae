// A user's kill in the middle of the work leaves files only until the program starts again:
// the next start removes them, and keeps the files of an instance still at work and the user's.
// The instances are children running the real start-up claim and the main window (this test
// run again as a child), stopped at a named point of the work; the next start is the real
// program.
#include "app/editorwidget.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "view/scene.h"
#include "support/scriptedprompts.h"

#include <QApplication>
#include <QDirIterator>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The child's part: the flow a user runs in the main window, up to the end or the test stop.
int runFlow(const QString &flow, const QString &document, const QString &target)
{
    ScriptedPrompts prompts;
    MainWindow window;
    // Showing the first page writes its embedded font to the fonts folder.
    window.openFile(document);
    EditorWidget *editor = window.findChild<EditorWidget *>();
    if (!editor)
        return 2;
    if (flow == QLatin1String("export"))
        editor->scene()->exportPdfFile(target, QStringLiteral("PDF"));
    else if (flow == QLatin1String("split"))
        editor->scene()->breakPdf(QString(), false);
    else if (flow == QLatin1String("save"))
        editor->scene()->saveJsonFile(target);
    return 0;
}

// Everything under `dir`, hidden entries included, as paths relative to it.
QStringList everything(const QString &dir, bool deep)
{
    QStringList names;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        names << QDir(dir).relativeFilePath(it.next());
    names.sort();
    return names;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A two-page PDF whose text is in an embedded font, as most PDFs users get; other text
// embeds other glyphs, so another font program.
bool writeDocument(const QString &path, const QString &text)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    painter.drawText(400, 800, text);
    writer.newPage();
    painter.drawText(400, 800, QStringLiteral("Second page"));
    return painter.end();
}

} // namespace

class TestLeftovers : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;
    QString home() const { return root->filePath("home"); }
    QString temp() const { return root->filePath("tmp"); }
    QString docs() const { return root->filePath("docs"); }
    QString fonts() const { return home() + "/.config/orvane-pdf/fonts"; }
    QString registry() const { return home() + "/.config/orvane-pdf/instances"; }
    QString cacheOwners() const { return home() + "/.config/orvane-pdf/page-cache-owners"; }

    // The places an instance writes into, each listed whole.
    QMap<QString, QStringList> places() const
    {
        return {{"temporary folder", everything(temp(), true)},
                {"documents", everything(docs(), true)},
                {"fonts", everything(fonts(), false)},
                {"registry", everything(registry(), false)},
                {"page-cache owners", everything(cacheOwners(), false)}};
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home());
        env.insert("XDG_CONFIG_HOME", home() + "/.config");
        env.insert("TMPDIR", temp());
        env.insert("PDFEDITOR_TEST_SPLASH_MS", "0");
        return env;
    }

    void startFlow(QProcess &child, const QString &flow, const QString &document, const QString &target,
                   const QStringList &stops)
    {
        QProcessEnvironment env = environment();
        env.insert("LEFTOVERS_FLOW", flow);
        env.insert("LEFTOVERS_DOCUMENT", docs() + "/" + document);
        env.insert("LEFTOVERS_TARGET", target);
        for (const QString &stop : stops)
            env.insert(stop.section('=', 0, 0), stop.section('=', 1));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
    }

private slots:
    // Each case in a home, documents and temporary folder of its own.
    void init()
    {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        QVERIFY(QDir().mkpath(temp()));
        QVERIFY(QDir().mkpath(docs()));
        QVERIFY(QDir().mkpath(fonts()));
        QVERIFY(writeDocument(docs() + "/report.pdf", "Quarterly report"));
        QVERIFY(writeDocument(docs() + "/letter.pdf", "Dear reader, quickly"));
        // The user's own files, some of them named like the program's.
        QVERIFY(write(docs() + "/.notes", "mine"));
        QVERIFY(write(fonts() + "/.orvane-notes", "mine"));
        QVERIFY(write(temp() + "/notes.txt", "mine"));
        QVERIFY(write(temp() + "/orvane-0123456789abcdef/keep.txt", "mine"));
    }

    void killedInstanceLeavesNothingAfterTheNextStart_data()
    {
        QTest::addColumn<QString>("flow");
        // A font the live instance has not written yet, for the kill while it is written.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("named");     // every temporary named, as file systems without unnamed files have them
        QTest::addColumn<QString>("leaves"); // the place where the kill leaves something, if any
        QTest::newRow("pdf export") << "export" << "report.pdf" << "pdf-painted" << false << "temporary folder";
        QTest::newRow("export replacing its target")
            << "export" << "report.pdf" << "file-replace" << false << "documents";
        QTest::newRow("font publishing") << "open" << "letter.pdf" << "exclusive-create" << false << "";
        QTest::newRow("font publishing, named temporaries")
            << "open" << "letter.pdf" << "exclusive-create" << true << "fonts";
        QTest::newRow("split") << "split" << "report.pdf" << "split-assembled" << false << "documents";
        QTest::newRow("own-format save, named temporaries")
            << "save" << "report.pdf" << "file-replace" << true << "documents";
        // Every start locks its page-cache owner; the kill comes before the lock has its name.
        QTest::newRow("page-cache owner lock") << "open" << "report.pdf" << "locked-create" << false << "";
        QTest::newRow("page-cache owner lock, named temporaries")
            << "open" << "report.pdf" << "locked-create" << true << "page-cache owners";
    }
    void killedInstanceLeavesNothingAfterTheNextStart()
    {
        QFETCH(QString, flow);
        QFETCH(QString, document);
        QFETCH(QString, point);
        QFETCH(bool, named);
        QFETCH(QString, leaves);

        // An instance at work meanwhile, with the same home: its painted PDF waits in its
        // temporary folder.
        QProcess live;
        const auto endLive = qScopeGuard([&live] {
            live.kill();
            live.waitForFinished(30000);
        });
        startFlow(live, "export", "report.pdf", docs() + "/live.pdf", {"PDFEDITOR_TEST_HOLD_AT=pdf-painted"});
        QVERIFY(live.waitForStarted());
        QByteArray said;
        while (!said.contains("held at pdf-painted") && live.state() == QProcess::Running)
            if (live.waitForReadyRead(120000))
                said += live.readAllStandardOutput();
        QVERIFY2(said.contains("held at pdf-painted"), live.readAllStandardError().right(2000).constData());
        const QMap<QString, QStringList> kept = places();
        QVERIFY(kept["fonts"].filter(QRegularExpression("\\.ttf$")).size() > 0);
        QVERIFY(kept["temporary folder"].filter(QRegularExpression("/painted\\.pdf$")).size() == 1);

        QProcess killed;
        QStringList stops{"PDFEDITOR_TEST_KILL_AT=" + point};
        if (named)
            stops << "PDFEDITOR_TEST_NAMED_TEMPORARIES=1";
        startFlow(killed, flow, document, docs() + (flow == "save" ? "/exported.orvane" : "/exported.pdf"), stops);
        QVERIFY(killed.waitForFinished(180000));
        // Killed at the point: the flow run to its end answers 0.
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        const QMap<QString, QStringList> left = places();
        if (!leaves.isEmpty())
            QVERIFY2(left[leaves] != kept[leaves], qPrintable(leaves));
        // A half-written font is never among the ones the program reads.
        QCOMPARE(left["fonts"].filter(QRegularExpression("\\.(ttf|otf)$")),
                 kept["fonts"].filter(QRegularExpression("\\.(ttf|otf)$")));

        // The user starts the program again.
        QProcess next;
        QProcessEnvironment env = environment();
        env.insert("PDFEDITOR_TEST_GRAB", root->filePath("window.png"));
        next.setProcessEnvironment(env);
        next.start(PDFEDITOR_BIN_DIR "/pdf-editor", QStringList());
        QVERIFY(next.waitForFinished(120000));
        QCOMPARE(next.exitCode(), 0);

        const QMap<QString, QStringList> now = places();
        for (const QString &place : now.keys())
            QVERIFY2(now[place] == kept[place], qPrintable(QString("%1 holds:\n  %2\nexpected:\n  %3")
                                                               .arg(place, now[place].join("\n  "),
                                                                    kept[place].join("\n  "))));
        live.kill();
        QVERIFY(live.waitForFinished(30000));
        // The live instance was killed too: the next start after it finds only the user's files.
        next.start(PDFEDITOR_BIN_DIR "/pdf-editor", QStringList());
        QVERIFY(next.waitForFinished(120000));
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(everything(temp(), true),
                 (QStringList{"notes.txt", "orvane-0123456789abcdef", "orvane-0123456789abcdef/keep.txt"}));
        QCOMPARE(everything(docs(), true), (QStringList{".notes", "letter.pdf", "report.pdf"}));
        QVERIFY(everything(registry(), false).isEmpty());
        QVERIFY(everything(cacheOwners(), false).isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("LEFTOVERS_FLOW")) {
        const startup::InstanceFiles instanceFiles;
        QApplication app(argc, argv);
        return runFlow(qEnvironmentVariable("LEFTOVERS_FLOW"), qEnvironmentVariable("LEFTOVERS_DOCUMENT"),
                       qEnvironmentVariable("LEFTOVERS_TARGET"));
    }
    QApplication app(argc, argv);
    TestLeftovers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leftovers.moc"
