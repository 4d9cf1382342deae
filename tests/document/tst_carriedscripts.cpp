// The carried scripts: their private copies, the office suite's alternative executable, and
// the split, restore and password scripts run with the real Ghostscript.
#include "documenttestutil.h"

#include "core/processrunner.h"
#include "document/carriedscripts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// Gives -1 when qpdf does not finish in 30 seconds or ends with anything but 0, its code for
// warnings included, so a failure can never match an expected count.
int pageCount(const QString &file)
{
    QProcess qpdf;
    qpdf.start("qpdf", {"--show-npages", file});
    return qpdf.waitForFinished(30000) && qpdf.exitCode() == 0 ? qpdf.readAllStandardOutput().trimmed().toInt() : -1;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each run gets a fresh copy of the script, which is removed again whatever the result was. The
// input bytes go to the script's standard input.
ProcessResult runScript(const QString &name, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    const QString script = carriedscripts::prepare(name);
    ProcessOptions options;
    options.standardInput = input;
    const ProcessResult result = runProcess(script, arguments, options);
    QFile::remove(script);
    return result;
}

} // namespace

// The scripts run for real, so initTestCase looks for Ghostscript first; when it fails, QTest runs
// none of the other slots.
class TestCarriedScripts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copiesArePrivateAndFresh();
    void alternativeExecutable_data();
    void alternativeExecutable();
    void alternativeWithUnusualCharactersRuns();
    void splitIntoPages_data();
    void splitIntoPages();
    void splitNeverWritesIntoAnExistingFolder();
    void splitFailures_data();
    void splitFailures();
    void rewritesLeaveTheInputWhenGhostscriptFails();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Shared by the slots that use path(). The split tests make a folder of their own for each
    // run, because a result folder left by an earlier row would change the name of the next one.
    QTemporaryDir dir;
};

void TestCarriedScripts::initTestCase()
{
    QVERIFY(!carriedscripts::ghostscript().isEmpty());
}

void TestCarriedScripts::copiesArePrivateAndFresh()
{
    const QString a = carriedscripts::prepare("break_orvane_pdf.sh");
    const QString b = carriedscripts::prepare("break_orvane_pdf.sh");
    QVERIFY(!a.isEmpty() && a != b);
    // The mask 0x0777 drops the owner digit and keeps user, group and others. Read 0x0400, write
    // 0x0200 and execute 0x0100 make 0x0700, so any right for group or others fails the
    // comparison.
    QCOMPARE(QFileInfo(a).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QVERIFY(readAll(a).startsWith("#!/bin/bash\n"));
    QFile::remove(a);
    QFile::remove(b);
    QVERIFY(carriedscripts::prepare("no_such_script.sh").isEmpty());
}

void TestCarriedScripts::alternativeExecutable_data()
{
    QTest::addColumn<QString>("alternative");
    QTest::addColumn<QString>("libraryLine");
    QTest::addColumn<QString>("runLine");
    QTest::newRow("none") << "" << "\"/usr/lib/libreoffice/program:" << "libreoffice --headless";
    // A bare name has no folder part, so the library path starts with the current folder.
    QTest::newRow("bare name") << "soffice" << "\".:" << "'soffice' --headless";
    // A path that ends in a slash names no executable, so the script keeps its default command and
    // library folder, as with no alternative.
    QTest::newRow("ends in a slash") << "/opt/office/" << "\"/usr/lib/libreoffice/program:"
                                     << "libreoffice --headless";
    QTest::newRow("plain path") << "/opt/lo/program/soffice" << "\"/opt/lo/program:"
                                << "'/opt/lo/program/soffice' --headless";
}

void TestCarriedScripts::alternativeExecutable()
{
    QFETCH(QString, alternative);
    QFETCH(QString, libraryLine);
    QFETCH(QString, runLine);
    // Read straight from the resources and changed as text; no process is started here.
    const QString script = QString::fromUtf8(readAll(":/scripts/scripts/convert_orvane_doc.sh"));
    const QString prepared = carriedscripts::withAlternative(script, alternative);
    QVERIFY(prepared.contains("export LD_LIBRARY_PATH=" + libraryLine));
    QVERIFY(prepared.contains(runLine));
}

void TestCarriedScripts::alternativeWithUnusualCharactersRuns()
{
    // A stand-in office suite in a folder whose name holds blanks, quotes and dollar signs: the
    // prepared script must run exactly it, and hand it its library folder unchanged.
    const QString folder = path("my office \"x\" 'y' $HOME `id` \\z");
    QVERIFY(QDir().mkpath(folder));
    const QString office = folder + "/soffice $PATH";
    QFile fake(office);
    QVERIFY(fake.open(QIODevice::WriteOnly));
    // Writes its library path and then each argument on a line of its own into args.txt beside
    // itself. The loop remembers the previous argument to find the value after --outdir, and
    // in.docx is created there, named after in.pdf.
    fake.write("#!/bin/bash\n"
               "printf '%s\\n' \"$LD_LIBRARY_PATH\" \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
               "while [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; last=\"$1\"; shift; done\n"
               "touch \"$out/in.docx\"\n");
    // Closed before it is run, since the system refuses to execute a file that is still open for
    // writing.
    fake.close();
    QVERIFY(fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(!doctest::writePdf(path("in.pdf"), 1).isEmpty());

    const QString script = carriedscripts::prepare("convert_orvane_doc.sh", office);
    const ProcessResult result = runProcess(script, {path("in.pdf"), path("out.docx")});
    QFile::remove(script);
    QVERIFY2(result.ok(), result.standardError.constData());
    QVERIFY(QFile::exists(path("out.docx")));
    const QStringList args = QString::fromUtf8(readAll(folder + "/args.txt")).split('\n');
    QVERIFY(args.value(0).startsWith(folder + ":"));
    QVERIFY(args.contains("--headless"));
    QVERIFY(args.contains("--infilter=writer_pdf_import"));
    // Compared with whole lines, so the filter name with its blanks must have arrived as one
    // argument.
    QVERIFY(args.contains("docx:MS Word 2007 XML"));
}

void TestCarriedScripts::splitIntoPages_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QStringList>("files");
    // Runs parallel to "files", which is sorted by name: the count at an index belongs to the file
    // at that index.
    QTest::addColumn<QList<int>>("counts");
    const QString single = "break_orvane_pdf.sh";
    const QString group = "break_orvane_pdf_group.sh";
    QTest::newRow("empty list: every page") << single << "" << QStringList{"doc_page_1.pdf", "doc_page_2.pdf",
                                                                          "doc_page_3.pdf", "doc_page_4.pdf",
                                                                          "doc_page_5.pdf"}
                                            << QList<int>{1, 1, 1, 1, 1};
    // Single pages are named by their number in the source, so 2-3 gives _page_2 and _page_3;
    // groups are numbered by their place in the list instead.
    QTest::newRow("range") << single << "2-3" << QStringList{"doc_page_2.pdf", "doc_page_3.pdf"}
                           << QList<int>{1, 1};
    QTest::newRow("list") << single << "1,5" << QStringList{"doc_page_1.pdf", "doc_page_5.pdf"} << QList<int>{1, 1};
    QTest::newRow("groups") << group << "[1,2][3,4][5]" << QStringList{"doc_1.pdf", "doc_2.pdf", "doc_3.pdf"}
                            << QList<int>{2, 2, 1};
    QTest::newRow("one group without brackets") << group << "1,3,5" << QStringList{"doc_1.pdf"} << QList<int>{3};
    QTest::newRow("group range") << group << "[2-4]" << QStringList{"doc_1.pdf"} << QList<int>{3};
    QTest::newRow("empty groups: one file") << group << "" << QStringList{"doc_all.pdf"} << QList<int>{5};
}

void TestCarriedScripts::splitIntoPages()
{
    QFETCH(QString, script);
    QFETCH(QString, pages);
    QFETCH(QStringList, files);
    QFETCH(QList<int>, counts);
    QTemporaryDir work;
    const QString input = doctest::writePdf(work.filePath("doc.pdf"), 5);
    const ProcessResult result = runScript(script, {input, pages});
    QVERIFY2(result.ok(), result.standardOutput.constData());
    QDir out(work.filePath("doc"));
    // A differing list ends the test here, so the loop below reads only files that exist.
    QCOMPARE(out.entryList(QDir::Files, QDir::Name), files);
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(pageCount(out.filePath(files.at(i))), counts.at(i));
}

void TestCarriedScripts::splitNeverWritesIntoAnExistingFolder()
{
    QTemporaryDir work;
    // Ghostscript reads %d in an output name as a place for the page number, so this name shows
    // whether it comes through literally.
    const QString input = doctest::writePdf(work.filePath("a %d b.pdf"), 2);
    QVERIFY(QDir(work.path()).mkdir("a %d b"));
    QVERIFY(QDir(work.path()).mkdir("a %d b_1"));
    QVERIFY(runScript("break_orvane_pdf.sh", {input, "2"}).ok());
    QVERIFY(QDir(work.filePath("a %d b")).isEmpty());
    QVERIFY(QDir(work.filePath("a %d b_1")).isEmpty());
    // Both the plain name and _1 are taken, so the script must move on to _2 and leave the two
    // empty folders alone.
    QCOMPARE(QDir(work.filePath("a %d b_2")).entryList(QDir::Files), QStringList{"a %d b_page_2.pdf"});
}

void TestCarriedScripts::splitFailures_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<bool>("damaged");
    // 1 stands for a page selection that is refused, 2 for an input that cannot be read.
    QTest::addColumn<int>("exitCode");
    QTest::newRow("page beyond the document") << "break_orvane_pdf.sh" << "9" << false << 1;
    QTest::newRow("no page number") << "break_orvane_pdf.sh" << "1;rm" << false << 1;
    QTest::newRow("group beyond the document") << "break_orvane_pdf_group.sh" << "[1][7]" << false << 1;
    QTest::newRow("damaged input") << "break_orvane_pdf.sh" << "" << true << 2;
    QTest::newRow("damaged input, groups") << "break_orvane_pdf_group.sh" << "[1,2]" << true << 2;
}

void TestCarriedScripts::splitFailures()
{
    QFETCH(QString, script);
    QFETCH(QString, pages);
    QFETCH(bool, damaged);
    QFETCH(int, exitCode);
    QTemporaryDir work;
    const QString input = work.filePath("doc.pdf");
    if (damaged) {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Begins like a PDF but holds no objects, so it has no pages to count or split.
        file.write("%PDF-1.4\nnothing here\n");
    } else {
        QVERIFY(!doctest::writePdf(input, 5).isEmpty());
    }
    const ProcessResult result = runScript(script, {input, pages});
    // Tells a script that ran and refused from one that never started or was stopped for taking
    // too long.
    QVERIFY(result.started && !result.timedOut);
    QCOMPARE(result.exitCode, exitCode);
    // A refused selection must be noticed before the result folder is made; for a damaged input
    // the folder is not checked.
    if (exitCode == 1)
        QVERIFY(!QFileInfo::exists(work.filePath("doc")));
}

void TestCarriedScripts::rewritesLeaveTheInputWhenGhostscriptFails()
{
    const QByteArray garbage = "nothing that Ghostscript could read ( { /undefinedword\n";
    for (const QString &script : {QString("restore_orvane_doc.sh"), QString("password_orvane_pdf.sh")}) {
        const QString input = path("bad-" + script + ".pdf");
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
        file.close();
        // The length is given because the bytes hold zeros: without it the array would end after
        // the "o". Both scripts get the same two zero-ended strings.
        const ProcessResult result = runScript(script, {input}, QByteArray("o\0u\0", 4));
        QVERIFY(!result.ok());
        QCOMPARE(readAll(input), garbage);
        // The name of the working copy beside the input; after a failure it must be gone and the
        // input byte for byte the same.
        QVERIFY(!QFile::exists(input + "_temp"));
    }
}

QTEST_MAIN(TestCarriedScripts)
#include "tst_carriedscripts.moc"
