// Exports of the document view, read back with the real tools: PDF (turned pages, edited text,
// no margin guides), PDF/A-3b, pictures, office formats, compression, splitting and printing;
// cancels and failing tools never touch an existing file and are never reported as success.
#include "exporttestutil.h"

#include "core/atomicfile.h"
#include "core/settingshandler.h"
#include "view/scene.h"
#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/textitem.h"
#include "support/processes.h"
#include "support/scriptedprompts.h"

#include <QGraphicsItem>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace exporttest;

// Drives a Scene through export, compression, splitting, protection, preview and printing, then
// checks what landed on disk and what the user was told. A test opens a PDF in the view, calls one
// operation, compares its bool result, and reads the files back with separate tools or parsers.
// Dialogs and messages go through the scripted prompts, so a test can answer a dialog and count
// the messages. Directory, prompts and view are made new for each run, but the LibreOffice setting
// and the environment belong to the whole process, so tests that change them depend on init() or
// on their own restoring code.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds tests through the private slots: initTestCase() runs once, init() and
    // cleanup() run around each test and each data row, and a slot ending in _data only supplies
    // the rows of the slot it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void pdfKeepsOrientationTextAndHidesGuides();
    void pagesNotOfThePdfAreA4();
    void exportKeepsEveryPageWhole();
    void pdfA3bIsWhatItSays();
    void pdfA3bWithoutGhostscript();
    void failuresKeepTheTarget_data();
    void failuresKeepTheTarget();
    void unwritableTargetIsAFailure();
    void pictures_data();
    void pictures();
    void modifiedDocumentIsPaintedFirst();
    void temporaryDirectoryWithPercent();
    void office_data();
    void office();
    void officeSuiteMissing();
    void compressionPresets_data();
    void compressionPresets();
    void compressionMakesASmallerFile();
    void compressionNeverReplacesTheDocument();
    void splitting_data();
    void splitting();
    void splittingAProtectedDocument();
    void toolRunsThatDoNotSucceed_data();
    void toolRunsThatDoNotSucceed();
    void printingTurnsPagesLikeTheExport();
    void previewPaintsEveryPage();
    void directPrintWritesEveryPage();

private:
    // The checks a painted three-page document with page 2 turned by 90 passes, on pages of
    // the given portrait size in points.
    void checkTurnedDocument(const QString &pdf, const QSize &paper = QSize(612, 792));
    // Only builds a path inside the directory of the current run and creates nothing. It
    // dereferences tmp, so it can be used only between init() and cleanup().
    QString work(const QString &name) const { return tmp->filePath(name); }

    // Declared in the order of creation: the view is the last member, so it would also be
    // destroyed before the prompts and the directory if cleanup() had not released them.
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<Scene> view;
};

void TestExport::initTestCase()
{
    // Static, so that the directory with the cache database outlives this function and stays there
    // for the tests that follow.
    static QTemporaryDir cache;
    QVERIFY(doctest::openPageCache(cache.filePath("cache.sqlite")));
}

void TestExport::init()
{
    // The directory comes first because work() needs it, and a new one for each data row means
    // that file listings never see the output of an earlier row.
    tmp = std::make_unique<QTemporaryDir>();
    prompts = std::make_unique<ScriptedPrompts>();
    view = std::make_unique<Scene>();
    view->resize(700, 900);
    settings::SettingsHandler::instance()->setParameter("LibreOffice", QString());
}

void TestExport::cleanup()
{
    // The view goes first, while the prompts and the directory with its open document still exist.
    view.reset();
    prompts.reset();
    tmp.reset();
}

namespace {

// Returns the first text item whose text begins with start, or nullptr, so callers check the
// result before using it. Only the beginning is compared: once "Page" has been replaced by
// "Zanzibar", that item is found under its new word only.
TextItem *wordItem(GraphicsScene *scene, const QString &start)
{
    for (QGraphicsItem *item : scene->items())
        if (item->type() == TextItem::Type && static_cast<TextItem *>(item)->toPlainText().startsWith(start))
            return static_cast<TextItem *>(item);
    return nullptr;
}

} // namespace

void TestExport::checkTurnedDocument(const QString &pdf, const QSize &paper)
{
    // Only page 2 is turned, so on Letter the expected sizes are 612 x 792, 792 x 612 and 612 x
    // 792.
    const QSize landscape = paper.transposed();
    QCOMPARE(pageSizes(pdf), (QList<QSize>{paper, landscape, paper}));
    QVERIFY(text(pdf, 2).contains("Page 2"));
    // The blue box of the page (100..300 across, 100..250 up from the bottom of a 612 x 792 page),
    // turned clockwise: 100..250 across and 100..300 down the turned 792 x 612 page, which is
    // fitted to the landscape page, never stretched.
    const QImage turned = render(pdf, 2, tmp->path());
    QCOMPARE(turned.size(), landscape);
    // The smaller ratio wins, so the whole page fits, and origin centres what is left over. Letter
    // gives scale 1 and origin (0, 0). On A4 the landscape page is 842 x 595: the ratios are 1.063
    // and 0.972, so 0.972 is used, the page becomes 770 x 595 and moves 36 to the right.
    const double scale = std::min(landscape.width() / 792.0, landscape.height() / 612.0);
    const QPointF origin((landscape.width() - 792 * scale) / 2, (landscape.height() - 612 * scale) / 2);
    // Maps a point of the turned 792 x 612 page to a pixel of the rendered picture. On A4, (175,
    // 200) becomes about (206, 194).
    auto at = [&](double x, double y) { return (origin + QPointF(x, y) * scale).toPoint(); };
    // Two of the points lie 5 units inside opposite corners of the box and one near its middle. A
    // turn in the other direction would put the box at 542..692 across and 312..512 down, so these
    // points would be white.
    for (const QPoint &inside : {at(105, 105), at(175, 200), at(245, 295)}) {
        const QColor colour = turned.pixelColor(inside);
        QVERIFY2(colour.blue() > 200 && colour.red() < 80, qPrintable(colour.name()));
    }
    // One point 5 units beyond each of the four edges. Together with the points inside, this pins
    // position and size, so a stretched or shifted page fails.
    for (const QPoint &outside : {at(95, 200), at(255, 200), at(175, 95), at(175, 305)})
        QVERIFY(turned.pixelColor(outside).red() > 200);
}

void TestExport::pagesNotOfThePdfAreA4()
{
    // A blank page inserted into a Letter document, as the page panel inserts one, is sized in
    // pixels, not from a PDF page: it is written on A4, as pictures and scans are, while the
    // document's own pages keep Letter.
    openGenerated(*view, doctest::writePdf(work("letter.pdf"), 2));
    QVERIFY(view->addPage());
    QCOMPARE(view->pageCount(), 3);
    view->loadScene(view->document()->pages().order().value(0));
    // A page added since the document was opened is not looked for in the PDF (that failed
    // the save: "Page 3 could not be drawn").
    QVERIFY(view->exportPdfFile(work("mixed.pdf"), "PDF"));
    QVERIFY(prompts->messages.isEmpty());
    // The added page comes last, and 595 x 842 is A4 in whole points.
    QCOMPARE(pageSizes(work("mixed.pdf")), (QList<QSize>{{612, 792}, {612, 792}, {595, 842}}));
}

void TestExport::pdfKeepsOrientationTextAndHidesGuides()
{
    const QString pdf = doctest::writePdf(work("three.pdf"), 3);
    openGenerated(*view, pdf);
    TextItem *word = wordItem(view->getGraphicsScene(), "Page");
    QVERIFY(word);
    // Edits page 1, which is on the screen, while the next call turns page 2, which is not, so the
    // export has to pick up both kinds of change.
    word->setPlainText("Zanzibar");
    view->rotatePage(2, 90);

    QVERIFY(view->exportPdfFile(work("plain.pdf"), "PDF"));
    // The baseline for the two comparisons below, taken while no guides are shown.
    const int itemsWithoutGuides = view->getGraphicsScene()->items().size();
    view->setFields(PageFields{0, 40, 40, 40, 40});
    view->showFields(true);
    // Proves that showing the guides adds items to the scene. Without this the comparison of the
    // two exports could pass simply because there were no guides to hide.
    QVERIFY(view->getGraphicsScene()->items().size() > itemsWithoutGuides);
    QVERIFY(view->exportPdfFile(work("guides.pdf"), "PDF"));

    checkTurnedDocument(work("guides.pdf"));
    QVERIFY(text(work("guides.pdf"), 1).contains("Zanzibar"));
    // The only change between the two exports is that the guides are shown, so page 1 must come
    // out the same pixel for pixel.
    QCOMPARE(render(work("guides.pdf"), 1, tmp->path()), render(work("plain.pdf"), 1, tmp->path()));
    // The view is as it was: same page on screen, guides still shown, nothing marked saved.
    QCOMPARE(view->currentPageKey(), 1);
    QVERIFY(view->isFieldsShown());
    QVERIFY(view->getGraphicsScene()->items().size() > itemsWithoutGuides);
    QCOMPARE(view->getNameFile(), pdf);
    QVERIFY(prompts->messages.isEmpty());
}

void TestExport::exportKeepsEveryPageWhole()
{
    // Page 2 is edited and goes to the page cache; page 3 is never shown before the export.
    openGenerated(*view, doctest::writePdf(work("three.pdf"), 3));
    view->loadScene(2);
    QVERIFY(wordItem(view->getGraphicsScene(), "Page"));
    wordItem(view->getGraphicsScene(), "Page")->setPlainText("Zanzibar");
    view->loadScene(1);
    QVERIFY(view->exportPdfFile(work("first.pdf"), "PDF"));

    // The export had to load page 3 by itself. Both its text and its background picture must be
    // there when it is shown afterwards, because a page stored half loaded would lose one of them.
    view->loadScene(3);
    QVERIFY(wordItem(view->getGraphicsScene(), "Page"));
    QVERIFY(view->getGraphicsScene()->backgroundItem());
    QVERIFY(!view->getGraphicsScene()->backgroundItem()->pixmap().isNull());
    view->loadScene(2);
    // The edit was made before the first export, and page 2 has been left and loaded again since,
    // so this shows that the export did not put the original text back.
    QVERIFY(wordItem(view->getGraphicsScene(), "Zanzibar"));
    QVERIFY(view->exportPdfFile(work("second.pdf"), "PDF"));
    for (const QString &pdf : {work("first.pdf"), work("second.pdf")}) {
        QVERIFY(text(pdf, 2).contains("Zanzibar"));
        QVERIFY(text(pdf, 3).contains("Page 3"));
    }
    // Page 3 had not been shown before the first export and had been before the second, which must
    // make no difference to the picture.
    QCOMPARE(render(work("second.pdf"), 3, tmp->path()), render(work("first.pdf"), 3, tmp->path()));
}

void TestExport::pdfA3bIsWhatItSays()
{
    openGenerated(*view, doctest::writePdf(work("two.pdf"), 2));
    QVERIFY(view->exportPdfFile(work("archive.pdf"), "PDF/A-3b"));
    const QString meta = output("pdfinfo", {"-meta", work("archive.pdf")});
    // The metadata may hold the value as an element, pdfaid:part>3, or as an attribute,
    // pdfaid:part="3". The pattern accepts both, with either kind of quote.
    QVERIFY2(QRegularExpression("pdfaid:part(>|=['\"])3").match(meta).hasMatch(), qPrintable(meta));
    QVERIFY(QRegularExpression("pdfaid:conformance(>|=['\"])B").match(meta).hasMatch());
    // The output intent with its colour profile, which PDF/A asks for.
    const QString objects = output("qpdf", {"--qdf", "--object-streams=disable", work("archive.pdf"), "-"});
    QVERIFY(objects.contains("/OutputIntents") && objects.contains("/GTS_PDFA1") && objects.contains("/DestOutputProfile"));
    QCOMPARE(pageCount(work("archive.pdf")), 2);
    QVERIFY(text(work("archive.pdf")).contains("Page 2"));
}

void TestExport::pdfA3bWithoutGhostscript()
{
    openGenerated(*view, doctest::writePdf(work("two.pdf"), 2));
    QDir().mkpath(work("empty"));
    // A named object, so it lasts until the end of the test. An unnamed temporary would be
    // destroyed before the export starts.
    const SearchPath path(work("empty"), true);
    QVERIFY(!view->exportPdfFile(work("archive.pdf"), "PDF/A-3b"));
    QVERIFY(!QFile::exists(work("archive.pdf")));
    // Exactly one message: the missing tool is reported once, and no second message follows for
    // the export that failed because of it.
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages.first().text, QString("To perform this function, you need to install Ghostscript"));
}

void TestExport::failuresKeepTheTarget_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("target"); // the existing file that must stay as it was
    QTest::addColumn<QByteArray>("tool"); // body of the stand-in gs or office suite; empty: real tools

    // The shell kills itself with a signal, so the run ends by a crash and not with an exit code
    // of its own.
    const QByteArray crash = "kill -SEGV $$\n";
    // A run that answers 0 but writes a plain PDF where a PDF/A was asked for.
    const QByteArray plainCopy = "for a; do case $a in -sOutputFile=*) out=${a#-sOutputFile=};; esac; done\n"
                                 "cp -- \"${@: -1}\" \"$out\"\n";
    // With an empty tool body the failure comes from the progress dialog, which
    // failuresKeepTheTarget() cancels during the export.
    QTest::newRow("pdf cancelled") << "pdf" << "out.pdf" << QByteArray();
    QTest::newRow("pdf/a crashing") << "pdfa" << "out.pdf" << crash;
    QTest::newRow("pdf/a not made") << "pdfa" << "out.pdf" << plainCopy;
    // Pictures are numbered: exporting to scan.png writes scan_001.png first, so that is the
    // existing file at risk.
    QTest::newRow("png failing") << "png" << "scan_001.png" << QByteArray("exit 1\n");
    QTest::newRow("png crashing") << "png" << "scan_001.png" << crash;
    QTest::newRow("docx crashing") << "docx" << "out.docx" << crash;
    // An office suite that answers 0 with an OpenDocument drawing named ".docx".
    QTest::newRow("docx of the wrong kind")
        << "docx" << "out.docx"
        << QByteArray("args=(\"$@\"); n=${#args[@]}\n"
                      "printf 'PK\\003\\004mimetypeapplication/vnd.oasis.opendocument.graphics' "
                      "> \"${args[n-1]}/$(basename \"${args[n-3]}\" .pdf).docx\"\n");
    // compressPdf() takes no target. It derives the name from the document, doc.pdf giving
    // doc_compress.pdf beside it.
    QTest::newRow("compression failing") << "compress" << "doc_compress.pdf" << QByteArray("exit 1\n");
}

void TestExport::failuresKeepTheTarget()
{
    QFETCH(QString, operation);
    QFETCH(QString, target);
    QFETCH(QByteArray, tool);
    openGenerated(*view, doctest::writePdf(work("doc.pdf"), 3));
    // Not a valid PDF, picture or office file, so whatever an export might write over it would
    // show up in the comparison.
    const QByteArray old = "the user's own bytes";
    QVERIFY(writeFileAtomically(work(target), old));

    QDir().mkpath(work("tools"));
    QVERIFY(standIn(work("tools"), "gs", tool));
    QVERIFY(standIn(work("tools"), "office suite", tool));
    std::unique_ptr<SearchPath> path;
    if (!tool.isEmpty())
        path = std::make_unique<SearchPath>(work("tools"));
    settings::SettingsHandler::instance()->setParameter("LibreOffice", work("tools/office suite"));
    // Counts the pages loaded after this point, as the connection is made once the document is
    // already open. Cancelling at the second one stops the export midway, with part of the pages
    // painted. The dialog is found as a child of the view.
    int shown = 0;
    if (operation == "pdf") {
        connect(view.get(), &Scene::signalLoadScene, this, [&](GraphicsScene *) {
            if (++shown == 2)
                view->findChild<QProgressDialog *>()->cancel();
        });
    }

    // Starts as true, so an operation name that matches no branch fails the check below and does
    // not pass as a failure of the export.
    bool result = true;
    if (operation == "pdf")
        result = view->exportPdfFile(work("out.pdf"), "PDF");
    else if (operation == "pdfa")
        result = view->exportPdfFile(work("out.pdf"), "PDF/A-3b");
    else if (operation == "png")
        result = view->exportPng(work("scan.png"));
    else if (operation == "docx")
        result = view->exportDocx(work("out.docx"));
    else if (operation == "compress")
        result = view->compressPdf(150, 150, 150, 2);
    QVERIFY(!result);
    QCOMPARE(bytes(work(target)), old);
    // Only plain files are counted, so the tools directory does not matter, while a partial or
    // temporary file left beside the target would raise the count to 3.
    QCOMPARE(QDir(tmp->path()).entryList(QDir::Files).size(), 2); // the document and the target only
    QCOMPARE(view->currentPageKey(), 1);
    // The number of messages is left open here, and a row without any passes too. What is ruled
    // out is a message that claims success.
    for (const prompt::Message &message : qAsConst(prompts->messages))
        QVERIFY(!message.text.contains("completed successfully"));
}

void TestExport::unwritableTargetIsAFailure()
{
    openGenerated(*view, doctest::writePdf(work("doc.pdf"), 1));
    // A plain file stands where the target's directory should be. Nothing can be created beneath
    // it, not even by root, for whom removed write permission would not be an obstacle.
    QVERIFY(writeFileAtomically(work("file"), "not a directory"));
    QVERIFY(!view->exportPdfFile(work("file/out.pdf"), "PDF"));
    QCOMPARE(prompts->messages.size(), 1);
    QVERIFY(prompts->messages.first().text.contains(work("file/out.pdf")));
    // The file in the way must not be removed or replaced to make room for a directory.
    QCOMPARE(bytes(work("file")), QByteArray("not a directory"));
}

namespace {

// The number of pictures in a TIFF file (its chain of image directories).
int tiffPictures(const QByteArray &data)
{
    // The first two bytes give the byte order of all numbers in the file, and the two readers
    // below follow it.
    const bool little = data.startsWith("II*");
    if (!little && !data.startsWith("MM\0*"))
        return 0;
    auto u16 = [&](int at) { return little ? qFromLittleEndian<quint16>(data.constData() + at)
                                           : qFromBigEndian<quint16>(data.constData() + at); };
    auto u32 = [&](int at) { return little ? qFromLittleEndian<quint32>(data.constData() + at)
                                           : qFromBigEndian<quint32>(data.constData() + at); };
    int count = 0;
    // Offset 4 holds the place of the first directory. A directory is a 2-byte entry count, 12
    // bytes for each entry and the offset of the next one, with 0 at the end: one at offset 8 with
    // 10 entries has its link at 8 + 2 + 120 = 130. The limit of 100 ends a chain that points back
    // to itself.
    for (quint32 at = u32(4); at != 0 && at + 2 <= quint32(data.size()) && count < 100; ++count)
        at = u32(int(at + 2 + 12 * u16(int(at))));
    return count;
}

} // namespace

void TestExport::pictures_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("written");
    const QStringList three = {"scan_001.png", "scan_002.png", "scan_003.png"};
    QTest::newRow("png") << "png" << "scan.png" << three;
    // Ghostscript reads a percent sign in an output name as the start of a page number format, so
    // a name passed on as it stands would come out wrong.
    QTest::newRow("percent in the name") << "png" << "50%.png" << QStringList{"50%_001.png", "50%_002.png", "50%_003.png"};
    // The page number belongs before the suffix of the file name. Replacing the first ".png" in
    // the path would change the directory instead.
    QTest::newRow("directory named .png") << "png" << "shots.png/scan.png"
                                          << QStringList{"shots.png/scan_001.png", "shots.png/scan_002.png",
                                                         "shots.png/scan_003.png"};
    QTest::newRow("jpg") << "jpg" << "scan.jpg" << QStringList{"scan_001.jpg", "scan_002.jpg", "scan_003.jpg"};
    QTest::newRow("tiff") << "tiff" << "scan.tiff" << QStringList{"scan.tiff"};
    // An empty list stands for a refusal: pictures() then expects false and no picture at all.
    QTest::newRow("no suffix") << "png" << "scan" << QStringList{};
}

void TestExport::pictures()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    QFETCH(QStringList, written);
    openGenerated(*view, doctest::writePdf(work("doc.pdf"), 3));
    QDir().mkpath(work("shots.png"));
    const bool result = format == "png"   ? view->exportPng(work(target))
                        : format == "jpg" ? view->exportJpg(work(target))
                                          : view->exportTiff(work(target));
    // One comparison for both outcomes, as a row that lists no files expects the export to fail.
    QCOMPARE(result, !written.isEmpty());
    // The patterns leave out doc.pdf, and QDir::Files leaves out the directory shots.png. Sorting
    // by name gives the order in which the rows list their files.
    QStringList found = QDir(tmp->path()).entryList({"*_00*", "*.tiff"}, QDir::Files, QDir::Name);
    for (const QString &name : QDir(work("shots.png")).entryList(QDir::Files, QDir::Name))
        found << "shots.png/" + name;
    QCOMPARE(found, written);
    for (const QString &name : written) {
        if (format == "tiff") {
            // All pages go into one TIFF, so its pictures are counted. Loading it as a QImage
            // would show only one of them.
            QCOMPARE(tiffPictures(bytes(work(name))), 3);
            continue;
        }
        // A 612 x 792 point page at 300 dpi.
        QCOMPARE(QImage(work(name)).size(), QSize(2550, 3300));
    }
    if (!written.isEmpty()) {
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().text, QString("The operation was completed successfully"));
    }
}

void TestExport::modifiedDocumentIsPaintedFirst()
{
    openGenerated(*view, doctest::writePdf(work("doc.pdf"), 2));
    view->rotatePage(1, 90); // the saved file knows nothing of this
    QVERIFY(view->isModified());
    QVERIFY(view->exportPng(work("scan.png")));
    // Painted by the view at the pages' own Letter size: the turned page is landscape.
    const QSize first = QImage(work("scan_001.png")).size();
    const QSize second = QImage(work("scan_002.png")).size();
    // Page 1 is now 792 points wide, which is 3300 pixels at 300 dpi. One pixel either way is
    // allowed for rounding, since the size passes through a painted copy.
    QVERIFY2(qAbs(first.width() - 3300) <= 1 && qAbs(first.height() - 2550) <= 1, qPrintable(QString::number(first.height())));
    QVERIFY(qAbs(second.width() - 2550) <= 1 && qAbs(second.height() - 3300) <= 1);
    // Exporting pictures saves nothing to the document, so the turn must still count as an unsaved
    // change.
    QVERIFY(view->isModified());
}

void TestExport::temporaryDirectoryWithPercent()
{
    openGenerated(*view, doctest::writePhotoPdf(work("doc.pdf"), 2));
    view->rotatePage(1, 90); // painted into a temporary PDF first
    // "%d" is what Ghostscript replaces by a page number. With it in the path of the temporary
    // directory, a temporary name used unescaped would lead to another file.
    QVERIFY(QDir().mkpath(work("tmp%d")));
    // Remembered apart from the value, because qputenv() with an empty value is not the same as a
    // variable that is not set.
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", work("tmp%d").toUtf8());
    const bool pictures = view->exportPng(work("scan.png"));
    const bool compressed = view->compressPdf(72, 72, 72, 3);
    // Restored before the first check, since a failing QVERIFY returns from the function at once
    // and would leave later tests with a deleted temporary directory.
    if (hadTmpdir)
        qputenv("TMPDIR", old);
    else
        qunsetenv("TMPDIR");
    QVERIFY(pictures && compressed);
    QCOMPARE(QDir(tmp->path()).entryList({"scan_*"}, QDir::Files), (QStringList{"scan_001.png", "scan_002.png"}));
    QCOMPARE(pageCount(work("doc_compress.pdf")), 2);
    // Neither operation may leave its temporary files behind.
    QVERIFY(QDir(work("tmp%d")).isEmpty());
}

void TestExport::office_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("suiteAtAPathWithBlanks");
    QTest::newRow("docx") << ".docx" << false;
    // This suite is reached through a directory named "Office Suite $1". In a shell command
    // without proper quoting the blanks would split the path and $1 would be replaced.
    QTest::newRow("odt from a chosen suite") << ".odt" << true;
    QTest::newRow("rtf") << ".rtf" << false;
}

void TestExport::office()
{
    QFETCH(QString, suffix);
    QFETCH(bool, suiteAtAPathWithBlanks);
    openGenerated(*view, doctest::writePdf(work("two.pdf"), 2));
    if (suiteAtAPathWithBlanks) {
        QDir().mkpath(work("Office Suite $1"));
        QVERIFY(QFile::link(QStandardPaths::findExecutable("libreoffice"), work("Office Suite $1/lo")));
        settings::SettingsHandler::instance()->setParameter("LibreOffice", work("Office Suite $1/lo"));
    }
    const QString target = work("result") + suffix;
    const bool result = suffix == ".docx"  ? view->exportDocx(target)
                        : suffix == ".odt" ? view->exportOdt(target)
                                           : view->exportRtf(target);
    QVERIFY(result);
    QString words;
    if (suffix == ".rtf") {
        // RTF is a text format, so the words can be searched in the bytes. The other two are zip
        // packages and have to be unpacked first.
        words = QString::fromLatin1(bytes(target));
        QVERIFY(words.startsWith("{\\rtf"));
    } else {
        const QString body = suffix == ".docx" ? "word/document.xml" : "content.xml";
        QVERIFY(output("unzip", {"-l", target}).contains(body));
        // Tells a text document from another OpenDocument kind, such as a drawing, which also has
        // a content.xml.
        if (suffix == ".odt")
            QCOMPARE(output("unzip", {"-p", target, "mimetype"}), QString("application/vnd.oasis.opendocument.text"));
        // Removing the tags joins text that is divided between several elements, so that "Page 1"
        // can be found as one string.
        words = output("unzip", {"-p", target, body}).remove(QRegularExpression("<[^>]*>"));
    }
    QVERIFY2(words.contains("Page 1") && words.contains("Page 2"), qPrintable(words.left(2000)));
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages.first().text, QString("The operation was completed successfully"));
}

void TestExport::officeSuiteMissing()
{
    openGenerated(*view, doctest::writePdf(work("doc.pdf"), 1));
    QDir().mkpath(work("empty"));
    const SearchPath path(work("empty"), true);
    // The configured path does not exist and the search path has no suite to offer, so neither way
    // of finding one can succeed.
    settings::SettingsHandler::instance()->setParameter("LibreOffice", work("gone/libreoffice"));
    QVERIFY(!view->exportDocx(work("out.docx")));
    QVERIFY(!QFile::exists(work("out.docx")));
    QCOMPARE(prompts->messages.size(), 1);
    QVERIFY(prompts->messages.first().text.startsWith("Libreoffice export utility not found."));
}

void TestExport::compressionPresets_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("preset");
    QTest::newRow("prepress") << 0 << "/prepress";
    QTest::newRow("printer") << 1 << "/printer";
    QTest::newRow("ebook") << 2 << "/ebook";
    QTest::newRow("screen") << 3 << "/screen";
    // A number outside 0 to 3 falls back to the same preset as quality 2.
    QTest::newRow("unknown") << 9 << "/ebook";
}

void TestExport::compressionPresets()
{
    QFETCH(int, quality);
    QFETCH(QString, preset);
    const QString pdf = doctest::writePdf(work("report.pdf"), 2);
    openGenerated(*view, pdf);
    QDir().mkpath(work("tools"));
    QVERIFY(standIn(work("tools"), "gs",
                    "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                    "for a; do case $a in -sOutputFile=*) out=${a#-sOutputFile=};; esac; done\n"
                    "head -c -1 -- \"${@: -1}\" > \"$out\"\n")); // a byte smaller
    const SearchPath path(work("tools"));
    // Three different resolutions, so that mixing up colour, grey and mono would show in the
    // arguments.
    QVERIFY(view->compressPdf(150, 300, 75, quality));
    const QStringList args = QString::fromUtf8(bytes(work("tools/args"))).split('\n', Qt::SkipEmptyParts);
    // Checks the first six arguments in their exact order. The rest may change, except the last,
    // which has to be the input file.
    QCOMPARE(args.mid(0, 6), (QStringList{"-sDEVICE=pdfwrite", "-dCompatibilityLevel=1.4", "-dPDFSETTINGS=" + preset,
                                          "-dColorImageResolution=150", "-dGrayImageResolution=300",
                                          "-dMonoImageResolution=75"}));
    QCOMPARE(args.last(), pdf); // an unmodified saved PDF is compressed from its own file
    // What ends up beside the document must be the tool's output, byte for byte.
    QCOMPARE(bytes(work("report_compress.pdf")), bytes(pdf).chopped(1));
    QCOMPARE(view->getNameFile(), pdf);
    QCOMPARE(prompts->messages.last().text,
             "The operation completed successfully.\nOutput file is " + work("report_compress.pdf"));
}

void TestExport::compressionMakesASmallerFile()
{
    // Two pages of noise at 300 dpi: only downsampling makes this file smaller.
    const QString pdf = work("pictures.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        // Painter and writer live in this block, and the painter is destroyed first, being
        // declared last. The PDF is therefore complete before the view opens it.
        QPainter painter(&writer);
        for (int page = 0; page < 2; ++page) {
            // 1200 pixels at 300 dpi are 4 inches, which is 288 pixels at 72 dpi, about a
            // seventeenth of the pixels. Random pixels hardly shrink by lossless compression.
            QImage noise(1200, 1200, QImage::Format_RGB32);
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x)
                    noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xff000000u);
            painter.drawImage(QRect(0, 0, 1200, 1200), noise);
            if (page == 0)
                writer.newPage();
        }
    }
    openGenerated(*view, pdf);
    QVERIFY(view->compressPdf(72, 72, 72, 3));
    const qint64 before = QFileInfo(pdf).size();
    const qint64 after = QFileInfo(work("pictures_compress.pdf")).size();
    // Half the size is a loose limit compared with the expected reduction, and after > 0 rules out
    // a missing or empty file, whose size is reported as 0.
    QVERIFY2(after > 0 && after * 2 < before, qPrintable(QString("%1 -> %2").arg(before).arg(after)));
    QCOMPARE(pageCount(work("pictures_compress.pdf")), 2);
}

void TestExport::compressionNeverReplacesTheDocument()
{
    const QString pdf = doctest::writePdf(work("report.pdf"), 1);
    openGenerated(*view, pdf);
    // The output name is a link to the document itself, so writing through it would overwrite the
    // original.
    QVERIFY(QFile::link(pdf, work("report_compress.pdf")));
    const QByteArray before = bytes(pdf);
    QVERIFY(!view->compressPdf(72, 72, 72, 3));
    QCOMPARE(bytes(pdf), before);
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages.first().kind, prompt::Kind::Critical);
}

void TestExport::splitting_data()
{
    QTest::addColumn<QString>("pages");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("directoryTaken");
    QTest::addColumn<QStringList>("files"); // "name:page count" in the output directory

    // Without grouping each page gets a file named after its page number. With grouping each
    // bracket becomes one file with a running number, so "[1,2][3-4]" gives report_1.pdf and
    // report_2.pdf with two pages each.
    QTest::newRow("list") << "2,4" << false << false << QStringList{"report_page_2.pdf:1", "report_page_4.pdf:1"};
    QTest::newRow("range") << "2-3" << false << false << QStringList{"report_page_2.pdf:1", "report_page_3.pdf:1"};
    QTest::newRow("groups") << "[1,2][3-4]" << true << false << QStringList{"report_1.pdf:2", "report_2.pdf:2"};
    QTest::newRow("list as one group") << "1,3,4" << true << false << QStringList{"report_1.pdf:3"};
    // An empty page list stands for all pages.
    QTest::newRow("all in one") << "" << true << false << QStringList{"report_all.pdf:4"};
    QTest::newRow("directory taken") << "3" << false << true << QStringList{"report_page_3.pdf:1"};
}

void TestExport::splitting()
{
    QFETCH(QString, pages);
    QFETCH(bool, group);
    QFETCH(bool, directoryTaken);
    QFETCH(QStringList, files);
    openGenerated(*view, doctest::writePdf(work("report.pdf"), 4));
    if (directoryTaken)
        QDir().mkpath(work("report"));
    QVERIFY(view->breakPdf(pages, group));
    // The parts go into a directory named after the document. If report already exists, report_1
    // is used and the existing directory stays empty.
    const QString out = work(directoryTaken ? "report_1" : "report");
    QStringList found;
    for (const QString &name : QDir(out).entryList(QDir::Files, QDir::Name))
        found << name + ":" + QString::number(pageCount(out + "/" + name));
    QCOMPARE(found, files);
    if (directoryTaken)
        QVERIFY(QDir(work("report")).isEmpty());
    // The message names the folder that holds the parts.
    QCOMPARE(prompts->messages.last().text, "The operation completed successfully.\nOutput directory is " + out);
}

void TestExport::splittingAProtectedDocument()
{
    doctest::writePdf(work("plain.pdf"), 3);
    // Uses a user and an owner password with a 256-bit key; "--" ends the encryption options. The
    // upper-case suffix checks that the directory is still called LOCKED and that the parts end in
    // ".pdf".
    QCOMPARE(runProcess("qpdf", {"--encrypt", "userpw", "ownerpw", "256", "--", work("plain.pdf"), work("LOCKED.PDF")})
                 .exitCode,
             0);
    // Answers the password dialog. It has to be in place before the document is opened, as opening
    // is what asks.
    prompts->dialogHandler = [](QDialog *dialog) {
        dialog->findChild<QLineEdit *>("userLineEdit")->setText("userpw");
        return int(QDialog::Accepted);
    };
    QVERIFY(view->openPdfFile(work("LOCKED.PDF")));
    view->setNameFile(work("LOCKED.PDF"));
    view->loadScene(view->document()->pages().order().value(0));
    QVERIFY(view->breakPdf("[1,2][3]", true));
    QCOMPARE(prompts->messages.last().text,
             "The operation completed successfully.\nOutput directory is " + work("LOCKED"));
    const QStringList parts = QDir(work("LOCKED")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(parts, QStringList({"LOCKED_1.pdf", "LOCKED_2.pdf"}));
    // The page counts expected for the groups "[1,2]" and "[3]", in the order of the file names.
    const QList<int> pages = {2, 1};
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = work("LOCKED/" + parts.at(i));
        // Protected with the document's passwords, and whole.
        const XpdfParser without(part, QString(), QString());
        QVERIFY(!without.isOk());
        // Being unreadable is not enough: the reason must be the missing password, as a damaged
        // part would not open either.
        QCOMPARE(without.opening(), ReaderOpening::NeedsPassword);
        const XpdfParser with(part, QString(), "userpw");
        QVERIFY(with.isOk());
        QCOMPARE(with.getNumPages(), pages.at(i));
    }
}

void TestExport::toolRunsThatDoNotSucceed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("ending"); // "cancelled" in the progress dialog, "timed out" or "failed"
    QTest::addColumn<QString>("told"); // what the one message to the user says
    // Six operations with three endings each make 18 rows, and the last column is the part of the
    // message that tells the endings apart.
    for (const char *operation : {"png", "docx", "protect", "split", "compress", "protected save"}) {
        QTest::newRow(qPrintable(QString(operation) + ", cancelled")) << operation << "cancelled" << "cancelled";
        QTest::newRow(qPrintable(QString(operation) + ", timed out")) << operation << "timed out" << "did not finish";
        QTest::newRow(qPrintable(QString(operation) + ", failed")) << operation << "failed" << "exit status";
    }
}

void TestExport::toolRunsThatDoNotSucceed()
{
    QFETCH(QString, operation);
    QFETCH(QString, ending);
    QFETCH(QString, told);
    const bool cancel = ending == "cancelled";
    QString doc;
    if (operation == "protected save") {
        // A document opened with its password: saving protects the painted copy again.
        QTemporaryDir plain;
        // The unprotected original goes into a directory of its own that is removed with this
        // block, since the listing at the end allows only doc.pdf, tool.pid and tools in the
        // test's directory.
        doctest::writePdf(plain.filePath("plain.pdf"), 3);
        QCOMPARE(runProcess("qpdf", {"--encrypt", "userpw", "ownerpw", "256", "--", plain.filePath("plain.pdf"),
                                     work("doc.pdf")})
                     .exitCode,
                 0);
        doc = work("doc.pdf");
        prompts->dialogHandler = [](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("userLineEdit")->setText("userpw");
            return int(QDialog::Accepted);
        };
        QVERIFY(view->openPdfFile(doc));
        view->setNameFile(doc);
        view->loadScene(view->document()->pages().order().value(0));
        // Drops whatever opening the document reported, so that the count at the end covers the
        // save alone.
        prompts->messages.clear();
    } else {
        doc = doctest::writePdf(work("doc.pdf"), 3);
        openGenerated(*view, doc);
    }
    const QByteArray before = bytes(doc);
    // Stand-ins for Ghostscript and the office suite that start a child of their own, then wait
    // for it (never finishing) or fail at once, leaving it running.
    QDir().mkpath(work("tools"));
    // Records two process numbers, $$ for the script and $! for the sleep it started. The output
    // of the sleep is sent away so that it does not keep the tool's own output open after the
    // script has ended.
    const QByteArray tool = "sleep 60 >/dev/null 2>&1 &\necho $$ $! > \"$STANDIN_PID\"\n"
                            + QByteArray(ending == "failed" ? "exit 1\n" : "wait\n");
    QVERIFY(standIn(work("tools"), "gs", tool));
    QVERIFY(standIn(work("tools"), "office suite", tool));
    const SearchPath path(work("tools"));
    settings::SettingsHandler::instance()->setParameter("LibreOffice", work("tools/office suite"));
    const QString pidFile = work("tool.pid");
    qputenv("STANDIN_PID", pidFile.toLocal8Bit());
    // A temporary folder of this run's own, to see what the run leaves there.
    QTemporaryDir scratch;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    // Only the timed-out rows get a limit. The others pass 0, which is also the value set again
    // after the run.
    limitProcessWaitsForTests(ending == "timed out" ? 2000 : 0);
    QTimer poll;
    bool sawProgress = false;
    // Runs in the event loop while the operation waits for its tool. It holds back until the
    // dialog exists and the process numbers are written, so a cancel always meets a running tool
    // and never one that has not started.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *progress = view->findChild<QProgressDialog *>();
        if (!progress || testprocesses::readPids(pidFile).isEmpty())
            return;
        sawProgress = true;
        if (cancel)
            progress->cancel();
    });
    poll.start(20);

    bool result = true;
    if (operation == "png")
        result = view->exportPng(work("scan.png"));
    else if (operation == "docx")
        result = view->exportDocx(work("out.docx"));
    else if (operation == "protect")
        result = view->setPasswordFile(doc, "owner secret", "user secret", true);
    else if (operation == "split")
        result = view->breakPdf("", false);
    else if (operation == "compress")
        result = view->compressPdf(150, 150, 150, 2);
    else if (operation == "protected save")
        result = view->exportPdfFile(doc, QString());
    // The timer, the wait limit and TMPDIR are all put back before the first check, because a
    // failing check leaves the function at once.
    poll.stop();
    limitProcessWaitsForTests(0);
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);

    QVERIFY(!result);
    // A tool that fails at once may be gone before the timer looks, so only the other two endings
    // must have been seen with a progress dialog.
    QVERIFY(sawProgress || ending == "failed");
    // The document is as it was and nothing was written beside it.
    QCOMPARE(bytes(doc), before);
    // tool.pid and tools come from the test itself. Any further name would be output or a leftover
    // of the operation.
    QCOMPARE(QDir(tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"doc.pdf", "tool.pid", "tools"}));
    // Nothing is left in the temporary folder (the protection's argument file names both passwords).
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The tool (a script's child in the script flows) and the child it started are ended with
    // the run, also when the tool itself has ended.
    const QList<qint64> started = testprocesses::readPids(pidFile);
    // One number for the tool and one for its child. With fewer, the loop below would prove
    // little.
    QCOMPARE(started.size(), 2);
    // Ended processes may take a moment to disappear, so the check is repeated for a while before
    // it counts as failed.
    for (const qint64 pid : started)
        QTRY_VERIFY(!testprocesses::alive(pid));
    // The user is told, once, how the run ended.
    QCOMPARE(prompts->messages.size(), 1);
    QVERIFY2(prompts->messages.first().text.contains(told), qPrintable(prompts->messages.first().text));
}

void TestExport::printingTurnsPagesLikeTheExport()
{
    openGenerated(*view, doctest::writePdf(work("three.pdf"), 3));
    view->rotatePage(2, 90);
    // The guides are switched on so that the last check can show that printing leaves them on the
    // screen.
    view->showFields(true);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work("printed.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // checkTurnedDocument() works out the place of the box from the whole sheet, so margins would
    // shift and shrink the page and the colours would not be found where expected.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    view->printPages(&printer);
    // The printer's paper stays: pages are fitted to it.
    checkTurnedDocument(work("printed.pdf"), QSize(595, 842));
    QCOMPARE(view->currentPageKey(), 1);
    QVERIFY(view->isFieldsShown());
}

void TestExport::previewPaintsEveryPage()
{
    openGenerated(*view, doctest::writePdf(work("three.pdf"), 3));
    // Stays at -1 if the dialog never runs, which the comparison with 3 then reports.
    int pages = -1;
    prompts->dialogHandler = [&pages](QDialog *dialog) {
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        preview->updatePreview(); // what showing the preview does
        pages = preview->pageCount();
        // Rejecting closes the preview without printing anything.
        return int(QDialog::Rejected);
    };
    view->printPreview();
    QCOMPARE(pages, 3);
    // Also confirms that exactly one dialog was run and that it was the print preview.
    QCOMPARE(prompts->dialogsRun, QList<QString>{"QPrintPreviewDialog"});
    QCOMPARE(view->currentPageKey(), 1);
}

void TestExport::directPrintWritesEveryPage()
{
    openGenerated(*view, doctest::writePdf(work("three.pdf"), 3));
    view->rotatePage(3, 90);
    prompts->dialogHandler = [this](QDialog *dialog) {
        // An output file name ending in ".pdf" makes QPrinter write a PDF, so no real printer is
        // needed. The cast relies on print() running a QPrintDialog and no other dialog.
        static_cast<QPrintDialog *>(dialog)->printer()->setOutputFileName(work("direct.pdf"));
        return int(QDialog::Accepted);
    };
    view->print();
    QCOMPARE(pageCount(work("direct.pdf")), 3);
    QVERIFY(text(work("direct.pdf"), 3).contains("Page 3"));
    const QList<QSize> sizes = pageSizes(work("direct.pdf"));
    // If the page were missing, value(2) would give an invalid size of -1 x -1, and the comparison
    // would fail without reading past the end of the list.
    QVERIFY(sizes.value(2).width() > sizes.value(2).height()); // the turned page lies on its side
}

// Supplies main() with the application object that the view and the dialogs need. The .moc file is
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
