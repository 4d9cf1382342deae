// New documents from files and pages added from files: the file-list dialog, the page panel's
// file road and the view's loader slots, with the real loader plug-ins.
#include "documenttestutil.h"
#include "support/scriptedprompts.h"

#include "app/editorwidget.h"
#include "core/settingshandler.h"
#include "view/inputpassworddialog.h"
#include "document/loaderpagewalk.h"
#include "view/newdocandappendfilesdialog.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "scene/graphicsscene.h"

#include <Magick++.h>

#include <QBuffer>
#include <QImageWriter>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// Writes one TIFF holding a landscape frame (40 x 30), a portrait one (20 x 50) and a square one
// (10 x 10), in that order. newDocumentFromFiles expects its first three pages to follow these
// shapes.
bool writeThreeFrames(const QString &path)
{
    std::vector<Magick::Image> frames;
    for (const QSize &size : {QSize(40, 30), QSize(20, 50), QSize(10, 10)})
        frames.emplace_back(Magick::Geometry(size_t(size.width()), size_t(size.height())), Magick::Color("red"));
    frames.front().magick("TIFF");
    // The last argument joins the frames into a single file with several pictures; without it each
    // frame would go to a file of its own.
    Magick::writeImages(frames.begin(), frames.end(), path.toStdString(), true);
    return QFileInfo(path).size() > 0;
}

// QImage::save picks the format from the suffix of the path, so the same code gives a PNG or a
// JPEG.
bool writePicture(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image.save(path);
}

// An own-format document of two pages: one whose background picture makes it 400 x 300, one
// without a background (the default page size).
bool writeOwnFormat(const QString &path)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // An item of type 65541 is the page's background; its picture travels as base64 text of the
    // PNG bytes, since JSON has no binary values.
    const QJsonObject background{{"type", 65541}, {"id", 1}, {"z", 0}, {"pos.x", 0}, {"pos.y", 0},
                                 {"pixmap", QString::fromLatin1(png.toBase64())}};
    const QJsonObject first{{"scene", QJsonArray{background}}, {"scenerectW", 400}, {"scenerectH", 300}};
    const QJsonObject second{{"scene", QJsonArray{}}, {"scenerectW", 592}, {"scenerectH", 842}};
    // Each page is turned into JSON text first and stored as a string in the "doc" array, not as a
    // nested object. A reader therefore parses twice: the file, then each page.
    const QJsonObject doc{{"doc", QJsonArray{QString::fromUtf8(QJsonDocument(first).toJson()),
                                              QString::fromUtf8(QJsonDocument(second).toJson())}}};
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(doc).toJson()) > 0;
}

// Sizes are read from the scene rectangle of each page, in page order and rounded to whole units,
// so a comparison checks order, number and size at once.
QList<QSize> pageSizes(Scene *view)
{
    QList<QSize> sizes;
    for (qint64 key : view->document()->pages().order())
        sizes << view->document()->pages().scene(key)->sceneRect().size().toSize();
    return sizes;
}

} // namespace

// The tests share one temporary directory and the files initTestCase puts there. Qt Test runs that
// slot before the others, and some tests add files of their own, so a new file needs a name no
// other test uses: QFile::copy fails when the target exists.
class TestAddPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void newDocumentFromFiles();
    void fileListRows();
    void pdfChoicesAreExplained();
    void pagesFromFilesInOneChoice();
    void openThroughALoaderIgnoresLetterCase();
    void jsonPageWithoutSizeIsLeftOut();
    void bothOwnFormatReadersGiveTheSamePages_data();
    void bothOwnFormatReadersGiveTheSamePages();
    void pictureThatIsNoneGivesAnEmptyPage();
    void passwordDialog();
    void blankPageAtTheBeginningThroughTheTab();
    void cancelledLoaderOpenKeepsItsPages();

private:
    // Only builds the path; the file need not exist, which the tests for missing files make use
    // of.
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestAddPages::initTestCase()
{
    // ImageMagick has to be set up before writeThreeFrames makes its first picture.
    Magick::InitializeMagick(nullptr);
    settings::SettingsHandler::instance()->setLoadLevel(1);
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    QVERIFY(writeThreeFrames(path("three.tiff")));
    QVERIFY(writePicture(path("wide.png"), QSize(300, 100)));
    QVERIFY(writePicture(path("tall.jpg"), QSize(100, 300)));
    QVERIFY(writeOwnFormat(path("doc.orvane")));
    QVERIFY(!doctest::writePdf(path("doc.pdf"), 2).isEmpty());
}

// Drives the whole way from the file-list dialog to the pages in the tab. The file dialogs take
// their answers from a queue, one answer for each file added, so the order of the queue is the
// order of the list.
void TestAddPages::newDocumentFromFiles()
{
    ScriptedPrompts prompts;
    ScriptedFileDialogs files;
    for (const char *name : {"three.tiff", "wide.png", "tall.jpg", "doc.orvane"})
        files.answers.enqueue({path(name)});
    // Plays the user while append() has its dialog open: four calls of addFile use up the four
    // queued answers, then the dialog is accepted. The loop count must match the number of queued
    // files.
    prompts.dialogHandler = [](QDialog *dialog) {
        auto *list = qobject_cast<NewDocAndAppendFilesDialog *>(dialog);
        for (int i = 0; i < 4; ++i)
            list->addFile();
        return int(QDialog::Accepted);
    };
    EditorWidget tab;
    tab.append();
    QVERIFY(prompts.messages.isEmpty());
    // In list order; pictures turn the page to their orientation, a square one is portrait.
    const QSize portrait(592, 842), landscape(842, 592);
    // The three frames give landscape, portrait, portrait; wide.png (300 x 100) landscape and
    // tall.jpg (100 x 300) portrait; doc.orvane adds its 400 x 300 page and one of the default
    // size. That makes 3 + 1 + 1 + 2 = 7 pages.
    QCOMPARE(pageSizes(tab.scene()), (QList<QSize>{landscape, portrait, portrait, landscape, portrait,
                                                   QSize(400, 300), portrait}));
    QCOMPARE(tab.pageWidget()->pageModel()->rowCount(), 7);
    // Each row of the page panel must already carry a picture, including pages that have not been
    // shown in the view.
    for (int row = 0; row < 7; ++row)
        QVERIFY(!tab.pageWidget()->pageModel()->index(row, 0).data(Qt::DecorationRole).isNull());
    QVERIFY(tab.scene()->getGraphicsScene()); // the first page is shown
    QVERIFY(tab.isModified());
}

void TestAddPages::fileListRows()
{
    // The name contains %1 and %2, which QString::arg would replace if the path were ever used as
    // a format string. It has to come back from the list unchanged.
    const QString odd = path("100%1 %2.orvane");
    QVERIFY(QFile::copy(path("doc.orvane"), odd));
    ScriptedPrompts prompts;
    ScriptedFileDialogs files;
    NewDocAndAppendFilesDialog dialog(dir.path());
    QTreeView *view = dialog.view();
    dialog.delFile(); // nothing to delete
    // The same file is chosen twice and must get two rows, while the missing one gets a message
    // and no row: four choices, three rows.
    for (const QString &name : {path("doc.orvane"), odd, path("doc.orvane"), path("missing.orvane")})
        files.answers.enqueue({name});
    for (int i = 0; i < 4; ++i)
        dialog.addFile();
    QCOMPARE(prompts.messages.size(), 1); // the missing file
    QCOMPARE(prompts.messages[0].kind, prompt::Kind::Critical);
    QCOMPARE(view->model()->rowCount(), 3);
    // doc.orvane was written with two pages, and the second column of its row reads 2.
    QCOMPARE(view->model()->index(0, 1).data().toString(), QString("2"));
    // An entry of getFiles is the path followed by two line breaks, so comparisons with the bare
    // path would fail.
    QCOMPARE(dialog.getFiles().value(1), odd + "\n\n");

    view->setCurrentIndex(view->model()->index(0, 0));
    dialog.upFile(); // already first
    QCOMPARE(dialog.getFiles().value(0), path("doc.orvane") + "\n\n");
    // Moves the first row down: the order goes from doc, odd, doc to odd, doc, doc.
    dialog.downFile();
    QCOMPARE(dialog.getFiles().value(1), path("doc.orvane") + "\n\n");
    QCOMPARE(dialog.getFiles().value(0), odd + "\n\n");
    // The current row follows the moved file from 0 to 1, so repeated moves, and the deletion
    // below, act on that same file.
    QCOMPARE(view->currentIndex().row(), 1);
    dialog.delFile();
    QCOMPARE(dialog.getFiles().size(), 2);
}

// Chooses the same PDF in the file-list dialog and in the page panel, one queued answer for each.
// Both must give a message, and the list must stay empty.
void TestAddPages::pdfChoicesAreExplained()
{
    ScriptedPrompts prompts;
    ScriptedFileDialogs files;
    files.answers.enqueue({path("doc.pdf")});
    files.answers.enqueue({path("doc.pdf")});
    NewDocAndAppendFilesDialog dialog(dir.path());
    dialog.addFile();
    QCOMPARE(dialog.view()->model()->rowCount(), 0);
    PageWidget panel;
    QSignalSpy pages(&panel, &PageWidget::signalAppendImagePage);
    panel.on_AddPageFileTB_clicked();
    QCOMPARE(prompts.messages.size(), 2);
    // The search is case-sensitive, so the file name doc.pdf alone does not satisfy the check for
    // "PDF"; the message has to say it.
    for (const prompt::Message &m : qAsConst(prompts.messages))
        QVERIFY2(m.text.contains("doc.pdf") && m.text.contains("PDF"), qPrintable(m.text));
    // An override cursor holds for the whole application until it is restored, so a way out that
    // forgets to do so would leave it on every window.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Two files picked in a single file dialog: one request, one page from the picture and two from
// the own-format file, three in all.
void TestAddPages::pagesFromFilesInOneChoice()
{
    ScriptedPrompts prompts;
    ScriptedFileDialogs files;
    files.answers.enqueue({path("wide.png"), path("doc.orvane")});
    EditorWidget tab;
    QSignalSpy folders(tab.pageWidget(), &PageWidget::signalNamePathChange);
    tab.pageWidget()->on_AddPageFileTB_clicked();
    QCOMPARE(files.requests.size(), 1);
    QVERIFY(files.requests[0].filter.startsWith("PDF File (*.pdf);;Images ("));
    QVERIFY(files.requests[0].filter.contains("*.png"));
    // The folder is announced once for each file, even though both lie in the same one.
    QCOMPARE(folders.size(), 2);
    QCOMPARE(tab.scene()->pageCount(), 3);
    QCOMPARE(tab.getNamePath(), dir.path());
}

void TestAddPages::openThroughALoaderIgnoresLetterCase()
{
    // Only the suffix in capitals matters here: the loader has to be found for .PNG as it is for
    // .png.
    QVERIFY(QFile::copy(path("wide.png"), path("SCAN.PNG")));
    ScriptedPrompts prompts;
    EditorWidget tab;
    QVERIFY(tab.setNameFile(path("doc.orvane")));
    QCOMPARE(tab.scene()->pageCount(), 2);
    QVERIFY(!tab.isModified());
    // Opening replaces what the tab holds, so the count falls from 2 to 1 instead of growing to 3.
    QVERIFY(tab.setNameFile(path("SCAN.PNG")));
    QCOMPARE(tab.scene()->pageCount(), 1);
    QCOMPARE(tab.getNameFile(), path("SCAN.PNG"));
    // A file no loader reads leaves the document as it was, and says so.
    QVERIFY(!tab.setNameFile(path("notes.xyz")));
    QCOMPARE(tab.scene()->pageCount(), 1);
    QCOMPARE(tab.getNameFile(), path("SCAN.PNG"));
    QCOMPARE(prompts.messages.size(), 1);
}

// The size comes in the pair beside the JSON, not from within it. A width or height that is not
// positive makes addJsonPage refuse the page and leave the document empty. The readers of whole
// files differ: there a page of 0 x 100 gets the default size, as the first data row below shows.
void TestAddPages::jsonPageWithoutSizeIsLeftOut()
{
    Scene view;
    QVERIFY(!view.addJsonPage(-1, -1, JsonPagePair(QSizeF(-1, -1), QByteArray())));
    QVERIFY(!view.addJsonPage(-1, -1, JsonPagePair(QSizeF(0, 100), "{\"scene\": []}")));
    QCOMPARE(view.pageCount(), 0);
    QVERIFY(view.addJsonPage(-1, -1, JsonPagePair(QSizeF(300, 200), "{\"scene\": [], \"sceneRotate\": 90}")));
    QCOMPARE(view.pageCount(), 1);
    QCOMPARE(view.getRotatePage(view.document()->pages().order().first()), 90);
}

void TestAddPages::bothOwnFormatReadersGiveTheSamePages_data()
{
    QTest::addColumn<QJsonArray>("doc");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QStringList>("told"); // words of the warning of the open; none: no warning

    // Builds the text of one page. A null size leaves out both size keys and a turn of 0 leaves
    // out "sceneRotate", so the rows can also cover files that lack them.
    const auto page = [](const QJsonArray &items, const QJsonValue &size = QJsonValue(), int turn = 0) {
        QJsonObject object{{"scene", items}};
        if (!size.isNull()) {
            object.insert("scenerectW", size.toArray().at(0));
            object.insert("scenerectH", size.toArray().at(1));
        }
        if (turn)
            object.insert("sceneRotate", turn);
        return QString::fromUtf8(QJsonDocument(object).toJson());
    };
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The PNG bytes are halved before the encoding, so the base64 text is valid and the damage
    // shows only when the picture itself is decoded.
    const QJsonObject cutShort{{"type", 65541}, {"id", 1}, {"pixmap", QString::fromLatin1(png.left(png.size() / 2).toBase64())}};
    const QJsonObject text{{"type", 65539}, {"id", 2}, {"text", "kept"}, {"pos.x", 10}, {"pos.y", 20}};
    const QSize a4(592, 842);

    // A page without a usable size of its own gets the default one.
    QTest::newRow("pages without a usable size")
        << QJsonArray{page({text}, QJsonArray{400, 300}), page({text}), page({}, QJsonArray{0, 100})}
        << QList<QSize>{QSize(400, 300), a4, a4} << QStringList();
    // The turn is kept apart from the size: the page stays 400 x 300 and is not swapped to 300 x
    // 400.
    QTest::newRow("turned page") << QJsonArray{page({text}, QJsonArray{400, 300}, 90)} << QList<QSize>{QSize(400, 300)}
                                 << QStringList();
    // Two kinds of damage: a string whose JSON breaks off, and an entry that is no string at all.
    // Both are counted in one warning and only the first page remains.
    QTest::newRow("damaged page") << QJsonArray{page({text}), QString("{\"scene\": [ {\"ty"), QJsonArray()}
                                  << QList<QSize>{a4} << QStringList{"2 damaged page(s) were left out."};
    // Only the picture is lost; page 2 keeps its own size of 300 x 200 and its text item.
    QTest::newRow("background picture cut short")
        << QJsonArray{page({text}), page({cutShort, text}, QJsonArray{300, 200})} << QList<QSize>{a4, QSize(300, 200)}
        << QStringList{"cut short or damaged were left out on page(s) 2."};
    // Each page has a different fault and all three pages stay. The expected words must stand
    // together in a single warning, which names the page by its number counted from 1.
    QTest::newRow("parts this version cannot read")
        << QJsonArray{page({QJsonObject{{"type", 70000}, {"id", 3}}, text}),
                      page({QJsonObject{{"type", 65539}, {"id", 4}, {"pos.x", 5}}}),
                      page({QJsonObject{{"type", 65538}, {"id", 5}, {"z", "high"}, {"glow", 3}}})}
        << QList<QSize>{a4, a4, a4}
        << QStringList{"kind this version does not know were left out on page(s) 1.",
                       "Text items without their text were left out on page(s) 2.",
                       "Values that could not be read (glow, z) were left out on page(s) 3."};
}

// Reads each file in two ways and compares the results. Sizes are checked against the row for both
// readers; the warning words are checked for the plug-in only, and the other reader must then give
// the same text.
void TestAddPages::bothOwnFormatReadersGiveTheSamePages()
{
    QFETCH(QJsonArray, doc);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QStringList, told);
    // The row's name serves as the file name, so no row overwrites the file of another.
    const QString file = path(QString("%1.orvane").arg(QTest::currentDataTag()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(QJsonObject{{"doc", doc}}).toJson()) > 0);
    // Closing writes out what is still buffered; the readers below open the file anew by its path.
    out.close();

    // Through the own-format plug-in, as File > Open reads it, and through the view's own reader.
    struct Read {
        QList<QSize> sizes;
        QList<int> turns;
        QList<QList<int>> itemTypes; // of each page shown, its background left aside
        QStringList warnings;
        bool partial = false;
    };
    // Prompts and view are made afresh for each read, so messages and pages of one reader cannot
    // mix with those of the other. A failed open returns an empty Read, which the comparison of
    // sizes then catches.
    const auto read = [&file](bool plugin) {
        ScriptedPrompts prompts;
        Scene view;
        Read r;
        if (!(plugin ? view.openFile(file) : view.loadJsonFile(file)))
            return r;
        r.sizes = pageSizes(&view);
        for (qint64 key : view.document()->pages().order()) {
            r.turns << view.getRotatePage(key);
            // getGraphicsScene gives the page on screen, so each page has to be loaded before its
            // items can be listed.
            view.loadScene(key);
            QList<int> types;
            for (const QJsonValue &item : QJsonDocument::fromJson(view.getGraphicsScene()->toJson(0)).object().value("scene").toArray())
                if (item.toObject().contains("type") && item.toObject().value("type").toInt() != 65541)
                    types << item.toObject().value("type").toInt();
            r.itemTypes << types;
        }
        for (const prompt::Message &m : qAsConst(prompts.messages))
            r.warnings << m.text;
        // A document that lost something must be marked as partial and as modified; either mark
        // alone does not count.
        r.partial = view.document()->isPartial() && view.isModified();
        return r;
    };
    const Read plugin = read(true);
    const Read own = read(false);
    QCOMPARE(plugin.sizes, sizes);
    QCOMPARE(own.sizes, sizes);
    QCOMPARE(own.turns, plugin.turns);
    QCOMPARE(own.itemTypes, plugin.itemTypes);
    QCOMPARE(own.warnings, plugin.warnings);
    QCOMPARE(plugin.partial, !told.isEmpty());
    QCOMPARE(own.partial, !told.isEmpty());
    QCOMPARE(plugin.warnings.size(), told.isEmpty() ? 0 : 1);
    for (const QString &words : told)
        QVERIFY2(plugin.warnings.value(0).contains(words), qPrintable(plugin.warnings.value(0)));
}

// A null QImage still gives a page, upright like the default one, and two of them are two separate
// pages.
void TestAddPages::pictureThatIsNoneGivesAnEmptyPage()
{
    Scene view;
    QVERIFY(view.addImagePage(-1, -1, QImage()));
    QVERIFY(view.addImagePage(-1, -1, QImage()));
    QCOMPARE(view.pageCount(), 2);
    // Stored and shown again like any page.
    for (qint64 key : view.document()->pages().order()) {
        view.loadScene(key);
        const QSizeF size = view.document()->pages().scene(key)->sceneRect().size();
        QVERIFY(size.height() > size.width());
    }
}

// Works on the dialog without showing it. The widgets are found by object name, so renaming one in
// the form breaks this test at run time, not when it is built.
void TestAddPages::passwordDialog()
{
    InputPasswordDialog dialog;
    auto *owner = dialog.findChild<QLineEdit *>("ownerLineEdit");
    auto *user = dialog.findChild<QLineEdit *>("userLineEdit");
    auto *showOwner = dialog.findChild<QToolButton *>("ownerShowPasswordTB");
    QCOMPARE(owner->echoMode(), QLineEdit::Password);
    // The signals are emitted directly in place of a mouse press. The password is readable only
    // while the button is held, and only in the button's own field.
    emit showOwner->pressed();
    QCOMPARE(owner->echoMode(), QLineEdit::Normal);
    QCOMPARE(user->echoMode(), QLineEdit::Password);
    emit showOwner->released();
    QCOMPARE(owner->echoMode(), QLineEdit::Password);

    owner->setText("secret");
    user->setText("other");
    dialog.accept();
    // The fields are emptied when the dialog closes; the accepted answer stays readable.
    QVERIFY(owner->text().isEmpty() && user->text().isEmpty());
    QCOMPARE(dialog.getOwnerPassword(), QString("secret"));
    QCOMPARE(dialog.getUserPassword(), QString("other"));

    // After a cancel the typed text must not come back as an answer.
    InputPasswordDialog cancelled;
    cancelled.findChild<QLineEdit *>("ownerLineEdit")->setText("typed");
    cancelled.reject();
    QVERIFY(cancelled.getOwnerPassword().isEmpty());
}

void TestAddPages::blankPageAtTheBeginningThroughTheTab()
{
    ScriptedPrompts prompts;
    // Takes the first entry of the position list, which puts the new page before all others.
    prompts.dialogHandler = [](QDialog *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        input->setTextValue(input->comboBoxItems().value(0));
        return int(QDialog::Accepted);
    };
    EditorWidget tab;
    QVERIFY(tab.setNameFile(doctest::writePdf(path("four.pdf"), 4)));
    tab.pageWidget()->on_addPageTB_clicked();
    const QList<qint64> order = tab.scene()->document()->pages().order();
    QCOMPARE(order.size(), 5);
    // The pages of the PDF keep their keys 1 to 4; the blank page gets a key of its own and comes
    // first in the order, so keys do not tell positions.
    QCOMPARE(order.mid(1), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(tab.scene()->currentPageKey(), order.first());
    // The panel's first row has to name the same page as the document's order, as the two are kept
    // separately.
    QCOMPARE(tab.pageWidget()->keyAt(0), order.first());
}

// Cancels in the middle of an open and checks that the pages read so far stay.
void TestAddPages::cancelledLoaderOpenKeepsItsPages()
{
    QJsonArray doc;
    for (int i = 0; i < 10; ++i)
        doc << QString("{\"scene\": [], \"scenerectW\": 592, \"scenerectH\": 842}");
    QFile file(path("ten.orvane"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"doc", doc}}).toJson());
    file.close();

    Scene view;
    int added = 0;
    // The view reports each page as it is added, during openFile. The third report cancels the
    // progress dialog, which is looked up only then because it exists just while the file is being
    // read.
    connect(&view, &Scene::signalAppendPage, this, [&] {
        if (++added == 3)
            if (auto *progress = view.findChild<QProgressDialog *>())
                progress->cancel();
    });
    // A cancelled open still counts as a success: three of the ten pages are there and usable.
    QVERIFY(view.openFile(path("ten.orvane")));
    QCOMPARE(view.pageCount(), 3);
    // Fewer pages than the file: a save must ask first.
    QVERIFY(view.isModified());
    // The loader must not hold on to pages after the cancel, although seven of them never reached
    // the view.
    QVERIFY(loaderForFile(path("ten.orvane"))->getPages()->isEmpty());
}

// The tests use widgets, so the generated main has to create a full QApplication before it runs
// them.
QTEST_MAIN(TestAddPages)
#include "tst_addpages.moc"
