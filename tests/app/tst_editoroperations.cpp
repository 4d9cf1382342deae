// The document tab's operation commands on a real tab with a generated PDF: splitting and
// compression through their dialogs and real Ghostscript, with the refusals before them;
// headers and footers through the kept dialog; page margins through their dialog.
#include "document/exporttestutil.h"
#include "operations/operationstestutil.h"

#include "app/editorwidget.h"
#include "app/mainwindow.h"
#include "core/atomicfile.h"
#include "core/settingshandler.h"
#include "view/scene.h"
#include "operations/breakpdfdialog.h"
#include "operations/compresspdfdialog.h"
#include "operations/fieldsdialog.h"
#include "operations/fieldsframe.h"
#include "operations/kolontitulydialog.h"
#include "operations/kolontitulyhandler.h"
#include "operations/rangeframe.h"
#include "scene/graphicsscene.h"
#include "scene/textitem.h"
#include "support/scriptedprompts.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QGraphicsLineItem>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace exporttest;

using optest::child;
using optest::stampedTexts;

namespace {
// How a user answers the split dialog, as one line of a table.
enum class Split { PagesAllCombined, PagesEvenSeparate, Fixed3, UserRows, UserRowsCombined, NoRows };

// Fills in the split dialog as one kind of user would. It returns Accepted for every answer,
// NoRows included, so a dialog accepted without ranges reaches the command, which has to refuse it
// itself.
int answerSplit(QDialog *d, Split how)
{
    auto *dialog = qobject_cast<BreakPdfDialog *>(d);
    auto *tabs = child<QTabWidget>(dialog, "tabWidget");
    // The button appends its row at the end of the list, so the frame just made is the one at
    // count() - 1.
    auto addRow = [dialog](int from, int to) {
        QTest::mouseClick(child<QToolButton>(dialog, "addRangeTB"), Qt::LeftButton);
        auto *rows = child<QListWidget>(dialog, "rangelistWidget");
        auto *frame = qobject_cast<RangeFrame *>(rows->itemWidget(rows->item(rows->count() - 1)));
        child<QSpinBox>(frame, "fromSpinBox")->setValue(from);
        child<QSpinBox>(frame, "toSpinBox")->setValue(to);
    };
    switch (how) {
    case Split::PagesAllCombined:
        // Nothing but the tab is changed, so this answer tests the defaults of that tab.
        tabs->setCurrentIndex(1);
        break;
    case Split::PagesEvenSeparate: {
        tabs->setCurrentIndex(1);
        auto *combo = child<QComboBox>(dialog, "rangeCB");
        combo->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand for any slot that listens to it.
        emit combo->activated(1);
        child<QCheckBox>(dialog, "combinePageCheckBox")->setChecked(false);
        break;
    }
    case Split::Fixed3:
        QTest::mouseClick(child<QToolButton>(dialog, "fixedTB"), Qt::LeftButton);
        child<QSpinBox>(dialog, "divideSpinBox")->setValue(3);
        break;
    case Split::UserRowsCombined:
        // The box is the only difference between the two answers with rows; the fall-through then
        // adds the same ranges, 2 to 4 and 6 to 7.
        child<QCheckBox>(dialog, "combineRangeCheckBox")->setChecked(true);
        Q_FALLTHROUGH();
    case Split::UserRows:
        addRow(2, 4);
        addRow(6, 7);
        break;
    case Split::NoRows:
        break;
    }
    return QDialog::Accepted;
}

// Counts every plain line item on the page as a margin guide. This works only for pages that have
// no lines of their own, which the margins test confirms by expecting 0 before the guides are
// shown.
int guideCount(GraphicsScene *page)
{
    int count = 0;
    for (QGraphicsItem *item : page->items())
        count += item->type() == QGraphicsLineItem::Type;
    return count;
}
} // namespace

// Needed for Split to be a column of test data, which is stored by meta type. The macro has to
// stand outside the namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Split)

class TestEditorOperations : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() once before the tests, and init() and cleanup() around every
    // test and every data row. A slot ending in _data supplies the rows of the test it is named
    // after.
    void initTestCase();
    void init();
    void cleanup();
    void splitting_data();
    void splitting();
    void splitNameInCapitals();
    void refusals_data();
    void refusals();
    void compression();
    void compressionNeverGrowsTheFile();
    void headersAndFooters();
    void margins();
    void reachedFromTheMainWindow();

private:
    void openTab(const QString &name, int pages);
    GraphicsScene *show(qint64 key);
    // The directory is a new one for each test, so a path from here is good only between init()
    // and cleanup().
    QString work(const QString &name) const { return tmp->filePath(name); }
    QStringList filesIn(const QString &dir) const;

    // Lives as long as the test object because the page cache in it is opened once for all tests;
    // the three members below are renewed for each test.
    QTemporaryDir cache;
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<EditorWidget> tab;
};

void TestEditorOperations::initTestCase()
{
    QVERIFY(doctest::openPageCache(cache.filePath("cache.sqlite")));
}

void TestEditorOperations::init()
{
    // The prompts are scripted before the tab is made, so that a message raised during its
    // construction is recorded too.
    tmp = std::make_unique<QTemporaryDir>();
    prompts = std::make_unique<ScriptedPrompts>();
    tab = std::make_unique<EditorWidget>();
}

void TestEditorOperations::cleanup()
{
    // The tab goes first, while the scripted prompts and the directory with its document still
    // exist. Some tests have already reset the tab themselves; a second reset() does nothing.
    tab.reset();
    prompts.reset();
    tmp.reset();
}

// Writes a PDF of the given number of pages and opens it in the tab. The document must come out
// unmodified, since splitting refuses unsaved changes. A failed QVERIFY leaves only this helper,
// and the calling test goes on.
void TestEditorOperations::openTab(const QString &name, int pages)
{
    QVERIFY(tab->setNameFile(doctest::writePdf(work(name), pages)));
    QVERIFY(tab->scene()->getGraphicsScene());
    QVERIFY(!tab->scene()->isModified());
}

// Clears the page now shown before loading the other one. The argument is a page key, not an
// index: the pages of a freshly opened document are reached here by keys starting at 1. The scene
// returned still belongs to the tab.
GraphicsScene *TestEditorOperations::show(qint64 key)
{
    tab->scene()->clearScene(tab->scene()->currentPageKey());
    tab->scene()->loadScene(key);
    return tab->scene()->getGraphicsScene();
}

// Puts name and page count into one string, such as "report_1.pdf:7", so a single comparison
// covers which files exist, how many there are and how long each is. Sorting by name fixes the
// order, and a directory that does not exist gives an empty list.
QStringList TestEditorOperations::filesIn(const QString &dir) const
{
    QStringList found;
    for (const QString &name : QDir(dir).entryList(QDir::Files, QDir::Name))
        found << name + ":" + QString::number(pageCount(dir + "/" + name));
    return found;
}

void TestEditorOperations::splitting_data()
{
    QTest::addColumn<Split>("how");
    QTest::addColumn<QStringList>("files"); // "name:page count" in the output directory
    QTest::newRow("pages, defaults") << Split::PagesAllCombined << QStringList{"report_1.pdf:7"};
    // Of seven pages the even ones are 2, 4 and 6. Files of single pages carry the page number in
    // their names, not a running number.
    QTest::newRow("even pages, one file each")
        << Split::PagesEvenSeparate << QStringList{"report_page_2.pdf:1", "report_page_4.pdf:1", "report_page_6.pdf:1"};
    // Seven pages in threes are 3 + 3 + 1: the last file takes the remainder.
    QTest::newRow("fixed groups of 3")
        << Split::Fixed3 << QStringList{"report_1.pdf:3", "report_2.pdf:3", "report_3.pdf:1"};
    QTest::newRow("user rows") << Split::UserRows << QStringList{"report_1.pdf:3", "report_2.pdf:2"};
    // The ranges 2 to 4 and 6 to 7 go into one file of 3 + 2 = 5 pages; uncombined, in the row
    // above, they give two files.
    QTest::newRow("user rows combined") << Split::UserRowsCombined << QStringList{"report_1.pdf:5"};
}

void TestEditorOperations::splitting()
{
    QFETCH(Split, how);
    QFETCH(QStringList, files);
    openTab("report.pdf", 7);
    // Has to be set before breakPdf(), because the dialog is answered inside that call.
    prompts->dialogHandler = [how](QDialog *d) { return answerSplit(d, how); };
    tab->breakPdf();
    QCOMPARE(prompts->dialogsRun, QStringList{"BreakPdfDialog"});
    // The output directory stands beside the document and takes its name without the suffix.
    QCOMPARE(filesIn(work("report")), files);
    QCOMPARE(prompts->messages.last().text,
             "The operation completed successfully.\nOutput directory is " + work("report"));
}

void TestEditorOperations::splitNameInCapitals()
{
    // "REPORT.PDF" is a PDF named REPORT, as "report.pdf" is one named report.
    openTab("REPORT.PDF", 3);
    prompts->dialogHandler = [](QDialog *d) { return answerSplit(d, Split::PagesAllCombined); };
    tab->breakPdf();
    // The stem keeps its capitals, while the files written get a lower-case suffix.
    QCOMPARE(filesIn(work("REPORT")), QStringList{"REPORT_1.pdf:3"});
    // This is the name that would come out if the suffix were cut only in lower case.
    QVERIFY(!QFileInfo::exists(work("REPORT.PDF_1")));
}

void TestEditorOperations::refusals_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("document"); // modified, empty, orvane, pdf
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dialogRun");
    QTest::newRow("split, modified") << "break" << "modified" << "Break error" << "The document is not saved" << false;
    QTest::newRow("split, no pages") << "break" << "empty" << "Break error" << "Not enough pages to break" << false;
    QTest::newRow("split, not a PDF")
        << "break" << "orvane" << "Break error" << "The document is not in PDF format" << false;
    // The one refusal that comes after the dialog: missing ranges can be known only once it has
    // been accepted. The other rows must be refused before any dialog runs.
    QTest::newRow("split, no range rows") << "break" << "pdf" << "Break error" << "Range not configured" << true;
    QTest::newRow("compress, no pages")
        << "compress" << "empty" << "Compression error" << "Not enough pages to compress" << false;
    QTest::newRow("compress, not a PDF")
        << "compress" << "orvane" << "Compression error" << "The document is not in PDF format" << false;
}

void TestEditorOperations::refusals()
{
    QFETCH(QString, command);
    QFETCH(QString, document);
    // An "empty" row matches neither branch and uses the tab as init() made it, without a page.
    if (document == "pdf" || document == "modified") {
        openTab("report.pdf", 3);
        tab->setModified(document == "modified");
    } else if (document == "orvane") {
        tab->scene()->addPage();
        tab->scene()->setNameFile(work("notes.orvane"));
        // Cleared last, after the page and the name are set, so that the split is refused for the
        // format and not for unsaved changes.
        tab->setModified(false);
    }
    // Set for every row, so a refusal that came too late would show up as a dialog that ran.
    prompts->dialogHandler = [](QDialog *d) { return answerSplit(d, Split::NoRows); };
    if (command == "break")
        tab->breakPdf();
    else
        QVERIFY(!tab->compression());
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages.first().kind, prompt::Kind::Critical);
    QTEST(prompts->messages.first().title, "title");
    QTEST(prompts->messages.first().text, "text");
    QTEST(!prompts->dialogsRun.isEmpty(), "dialogRun");
    // A refusal must leave no output directory behind, not even the one that follows an accepted
    // dialog.
    QVERIFY(!QFileInfo::exists(work("report")));
}

void TestEditorOperations::compression()
{
    // Ghostscript's rewrite of this file is smaller, so the copy is written.
    QVERIFY(tab->setNameFile(doctest::writeShrinkablePdf(work("report.pdf"), 3)));
    // Cancelling first shows that a declined dialog returns false and writes nothing; the file
    // checked for here is the one the accepted run creates below.
    prompts->dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    QVERIFY(!tab->compression());
    QVERIFY(!QFileInfo::exists(work("report_compress.pdf")));

    prompts->dialogHandler = [](QDialog *d) {
        auto *quality = child<QComboBox>(d, "qualityCB");
        quality->setCurrentIndex(3);
        child<QSpinBox>(d, "ColorImageSB")->setValue(0); // held at 1 dpi
        return int(QDialog::Accepted);
    };
    QVERIFY(tab->compression());
    QCOMPARE(prompts->dialogsRun, (QStringList{"CompressPdfDialog", "CompressPdfDialog"}));
    QCOMPARE(pageCount(work("report_compress.pdf")), 3);
    // Compression writes a copy beside the document, and the tab stays with the original.
    QCOMPARE(tab->scene()->getNameFile(), work("report.pdf"));
    QCOMPARE(prompts->messages.last().text,
             "The operation completed successfully.\nOutput file is " + work("report_compress.pdf"));

    // An upper-case suffix is a PDF as well.
    QVERIFY(QFile::copy(work("report.pdf"), work("SCAN.PDF")));
    // Only the file name is changed; the tab keeps the pages it has loaded. Cancelling is enough
    // here, because a dialog that ran means the suffix was accepted.
    tab->scene()->setNameFile(work("SCAN.PDF"));
    prompts->dialogsRun.clear();
    prompts->dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    QVERIFY(!tab->compression());
    QCOMPARE(prompts->dialogsRun, QStringList{"CompressPdfDialog"});
}

void TestEditorOperations::compressionNeverGrowsTheFile()
{
    // A page of a few hundred hand-written bytes: Ghostscript's rewrite only adds to it.
    openTab("small.pdf", 1);
    const QByteArray document = bytes(work("small.pdf"));
    const QByteArray earlier = "the user's earlier compressed copy";
    // Stands where the compressed copy would go. It has to survive, since a result that is no
    // smaller must not replace it.
    QVERIFY(writeFileAtomically(work("small_compress.pdf"), earlier));
    QTemporaryDir scratch;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // Points temporary files at a directory of their own, so that whatever the operation leaves
    // there can be listed afterwards.
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    prompts->dialogHandler = [](QDialog *) { return int(QDialog::Accepted); };
    const bool compressed = tab->compression();
    // The variable is put back before the first check, because a failing check returns at once and
    // later tests would inherit the scratch directory. A null value means it was not set before,
    // so it is removed rather than set to an empty string.
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);

    QVERIFY(!compressed);
    QCOMPARE(bytes(work("small.pdf")), document);
    QCOMPARE(bytes(work("small_compress.pdf")), earlier);
    QCOMPARE(QDir(tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"small.pdf", "small_compress.pdf"}));
    // Hidden entries are listed too, so a leftover file whose name starts with a dot also fails
    // the test.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages.first().kind, prompt::Kind::Information);
    const QString said = prompts->messages.first().text;
    // The message must name the copy that was kept and must not read like the one for success.
    QVERIFY2(said.startsWith("Compression would not make the document smaller") && said.contains(work("small_compress.pdf"))
                 && !said.contains("successfully"),
             qPrintable(said));
}

void TestEditorOperations::headersAndFooters()
{
    openTab("letter.pdf", 5);
    QStringList runs;
    // Notes the header the dialog shows before typing over it, so runs records what the kept
    // dialog remembered at each opening.
    auto fill = [&runs](QDialog *d) {
        runs << d->findChild<QTextEdit *>("headerCenterTextEdit")->toPlainText();
        d->findChild<QTextEdit *>("headerCenterTextEdit")->setPlainText("<<Page 1 of n>>");
        d->findChild<QTextEdit *>("footerLeftTextEdit")->setPlainText("Acme");
        return int(QDialog::Accepted);
    };
    prompts->dialogHandler = fill;
    tab->addKolontituly();
    // The marker typed as the header becomes the page's own number and the total, so page 2 of 5
    // reads "Page 2 of 5". Key 1 matches the first list, hence key - 1 below.
    const QList<QStringList> stamped{{"Acme", "Page 1 of 5"}, {"Acme", "Page 2 of 5"}, {"Acme", "Page 3 of 5"},
                                     {"Acme", "Page 4 of 5"}, {"Acme", "Page 5 of 5"}};
    for (qint64 key = 1; key <= 5; ++key)
        QCOMPARE(stampedTexts(show(key)), stamped.at(int(key - 1)));
    QVERIFY(tab->scene()->isModified());

    // Cancel changes nothing; the kept dialog still shows the last run's texts.
    prompts->dialogHandler = [&runs](QDialog *d) {
        runs << d->findChild<QTextEdit *>("headerCenterTextEdit")->toPlainText();
        d->findChild<QTextEdit *>("footerLeftTextEdit")->setPlainText("changed");
        return int(QDialog::Rejected);
    };
    tab->addKolontituly();
    // The footer typed before Cancel must not reach the page, which still reads "Acme".
    QCOMPARE(stampedTexts(show(2)), stamped.at(1));

    // Accepting again replaces the stamped texts rather than adding to them.
    prompts->dialogHandler = fill;
    tab->addKolontituly();
    // The first opening is empty; the cancelled one and the one after it both show the header
    // accepted in the first run.
    QCOMPARE(runs, (QStringList{"", "<<Page 1 of n>>", "<<Page 1 of n>>"}));
    for (qint64 key = 1; key <= 5; ++key)
        QCOMPARE(stampedTexts(show(key)), stamped.at(int(key - 1)));

    tab->delKolontituly();
    QVERIFY(stampedTexts(show(3)).isEmpty());

    // The kept dialog goes with the tab and writes the profile store.
    KolontitulyHandler::instance().set("from the tab", KolontitulyHandler::defaultProfile());
    // Destroying the tab is what causes the write, so the profile has to be set before this. The
    // names are then read by a second handler from the file, not from the shared instance that
    // already holds them. The comparison needs a store without other profiles.
    tab.reset();
    QCOMPARE(KolontitulyHandler(KolontitulyHandler::defaultFileName()).names(), QStringList{"from the tab"});
}

void TestEditorOperations::margins()
{
    openTab("page.pdf", 2);
    const PageFields before = tab->scene()->getFields();
    // A margin typed and then cancelled must change neither the stored margins nor the guides.
    prompts->dialogHandler = [](QDialog *d) {
        auto *frame = d->findChild<FieldsFrame *>();
        frame->setLeft(1);
        return int(QDialog::Rejected);
    };
    tab->addFields();
    QCOMPARE(tab->scene()->getFields().left, before.left);
    QVERIFY(!tab->scene()->isFieldsShown());
    QCOMPARE(guideCount(tab->scene()->getGraphicsScene()), 0);

    prompts->dialogHandler = [](QDialog *d) {
        auto *frame = d->findChild<FieldsFrame *>();
        // The units are chosen before the value, so that 50 is entered in those units and can be
        // compared as 50.0 afterwards.
        frame->setUnitsIndex(0);
        frame->setLeft(50);
        return int(QDialog::Accepted);
    };
    tab->addFields();
    QCOMPARE(tab->scene()->getFields().units, 0);
    QCOMPARE(tab->scene()->getFields().left, 50.0);
    QVERIFY(tab->scene()->isFieldsShown());
    QCOMPARE(guideCount(tab->scene()->getGraphicsScene()), 4);
    QCOMPARE(guideCount(show(2)), 4); // every page shown gets them

    // The tab is still on page 2 here, so this also shows that guides drawn on a page loaded later
    // are taken away again.
    tab->delFields();
    QVERIFY(!tab->scene()->isFieldsShown());
    QCOMPARE(guideCount(tab->scene()->getGraphicsScene()), 0);
}

// The menu entries and the action codes of the action tree reach the current tab's commands.
void TestEditorOperations::reachedFromTheMainWindow()
{
    // This test works on the tab that the main window makes, so the one from init() is dropped
    // first.
    tab.reset();
    settings::SettingsHandler::instance()->setLoadLevel(1); // the editor mode: headers and footers offered
    MainWindow w;
    w.actionNew(); // an empty document: the split and compression refuse it
    // trigger() does nothing on a disabled action, so each dialog or message recorded below also
    // shows that its menu entry was enabled.
    auto trigger = [&w](const char *name) { w.findChild<QAction *>(QLatin1String(name))->trigger(); };
    prompts->dialogHandler = [](QDialog *) { return int(QDialog::Rejected); };
    trigger("actionAddKolontituly");
    trigger("actionAddFields");
    trigger("actionDelKolontituly");
    trigger("actionDelFields");
    trigger("actionBreak");
    trigger("actionCompress");
    // The two removals open no dialog, and the split and the compression are refused before
    // theirs, which leaves two dialogs for six entries.
    QCOMPARE(prompts->dialogsRun, (QStringList{"KolontitulyDialog", "FieldsDialog"}));
    QStringList texts;
    for (const prompt::Message &m : qAsConst(prompts->messages))
        texts << m.text;
    // The texts come in the order of the triggers. Comparing the whole list also shows that the
    // four other commands raised no message.
    QCOMPARE(texts, (QStringList{"Not enough pages to break", "Not enough pages to compress"}));

    prompts->dialogsRun.clear();
    prompts->messages.clear();
    // The window has a single tab, so the editor found is the current one.
    auto *current = w.findChild<EditorWidget *>();
    for (uint code : {108u, 104u, 306u})
        emit current->signalAction(code);
    // The records were cleared above, so these counts belong to the action codes alone: three
    // codes, one dialog and two messages.
    QCOMPARE(prompts->dialogsRun, QStringList{"KolontitulyDialog"});
    QCOMPARE(prompts->messages.size(), 2);
}

QTEST_MAIN(TestEditorOperations)
#include "tst_editoroperations.moc"
