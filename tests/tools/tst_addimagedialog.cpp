// Favourite pictures: listing, add, delete, clear, preview, background removal (automatic and
// picked colour, every quality, cancel), saving over the file, and the stamp tool placing
// the chosen picture on a real page.
#include "support/scriptedprompts.h"

#include "scene/favouritepicture.h"
#include "scene/graphicsscene.h"
#include "scene/graphicsview.h"
#include "scene/itemjson.h"
#include "scene/pixmapitem.h"
#include "tools/addimagedialog.h"
#include "tools/backgroundremoval.h"
#include "tools/label.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QListView>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// A square picture with a white band of `band` pixels round a red centre.
QImage framedPicture(int side = 20, int band = 5, QColor frame = Qt::white)
{
    // ARGB32 keeps an alpha value per pixel, which the tests need both for half-transparent frames
    // and for telling removed pixels from kept ones.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(frame);
    // Red covers columns and rows band to side - band - 1. With the defaults that is 5 to 14, a 10
    // x 10 centre. When band is at least half of side the loops never run and the whole picture
    // keeps the frame colour.
    for (int y = band; y < side - band; ++y)
        for (int x = band; x < side - band; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

// Reads a picture from disk in the one format the tests compare, ARGB32, so alpha can be checked
// whatever the file stored. A file that can't be read gives a null image, which fails the size or
// pixel checks that follow.
QImage readBack(const QString &path)
{
    QImageReader reader(path);
    // The suffix can't be relied on here: after a save, a ".jpg" favourite holds PNG data. The
    // reader therefore picks the format from the bytes.
    reader.setDecideFormatFromContent(true);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row, so every
// case starts with its own temporary folder and empty prompt queues. A test writes its fixtures,
// queues the answers a user would give, clicks the dialog's buttons, then checks both the preview
// and the files on disk.
class TestAddImageDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsPicturesBelowFolder();
    void previewFollowsCurrentRow();
    void addCopiesUnderFreeName();
    void deleteAndClear();
    void candidateCounts_data();
    void candidateCounts();
    void dominantBorderColour();
    void automaticBackground();
    void pickedBackgroundEachQuality_data();
    void pickedBackgroundEachQuality();
    void cancelledQualityKeepsButtonChecked();
    void cancelledProgressKeepsLowerRows();
    void saveWritesThePreviewedFile();
    void failedSaveIsReported();
    void rightPressPicksNothing();
    void alphaFromBlue();
    void stampPlacesChosenPicture();

private:
    // The format is separate from the suffix in the name, so a test can store PNG data under a
    // misleading name.
    QString write(const QString &name, const QImage &image, const char *format = "PNG");
    // A file under a picture's name that holds no picture.
    QString writeBroken(const QString &name);
    QListView *list(AddImageDialog &dialog) { return dialog.findChild<QListView *>("listView"); }
    QToolButton *button(AddImageDialog &dialog, const char *name)
    {
        return dialog.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    void makeCurrent(AddImageDialog &dialog, const QString &fileName);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedPrompts> prompts;
    // Where write() and writeBroken() put fixtures. It normally lies inside dir, but the stamp
    // test points it at the program's own favourites folder.
    QString folder;
};

void TestAddImageDialog::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // Only the path is set; the folder itself isn't created. That leaves a missing folder for the
    // listing test, and write() makes it on demand elsewhere.
    folder = dir->filePath(QStringLiteral("images"));
    prompts = std::make_unique<ScriptedPrompts>();
}

void TestAddImageDialog::cleanup()
{
    // The chooser is shared by the whole process, so the one installed by the stamp test must not
    // carry over into the next test.
    favourites::setChooser(nullptr);
    prompts.reset();
    dir.reset();
}

// Stores a fixture and returns its full path. Missing parent folders are made first, so a name
// such as "sub/d.png" works. A failure ends the run through qFatal, because the QVERIFY family
// uses a bare return and can't be used in a function that returns a value.
QString TestAddImageDialog::write(const QString &name, const QImage &image, const char *format)
{
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format))
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// Unlike write(), this makes no folders, so the folder must already exist. Callers write a real
// picture first.
QString TestAddImageDialog::writeBroken(const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("not a picture") < 0)
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// Selects the first row whose display text equals the bare file name; the subfolder plays no part
// in the match. Changing the current index is what makes the dialog load its preview.
void TestAddImageDialog::makeCurrent(AddImageDialog &dialog, const QString &fileName)
{
    QAbstractItemModel *model = list(dialog)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == fileName) {
            list(dialog)->setCurrentIndex(model->index(row, 0));
            return;
        }
    }
    // QFAIL records the failure and leaves only this helper. The calling test carries on with
    // whatever row was current before.
    QFAIL(qPrintable(fileName));
}

void TestAddImageDialog::listsPicturesBelowFolder()
{
    AddImageDialog created(folder); // a missing folder is made
    QVERIFY(QFileInfo(folder).isDir());
    write(QStringLiteral("a.png"), framedPicture(40));
    write(QStringLiteral("b.jpg"), framedPicture(), "JPG");
    // PNG data under a ".gif" name: its absence from the expected list shows that the suffix
    // decides what is listed, not the content.
    write(QStringLiteral("c.gif"), framedPicture(), "PNG");
    // The upper-case suffix must be accepted too.
    write(QStringLiteral("E.PNG"), framedPicture());
    write(QStringLiteral("sub/d.png"), framedPicture());
    // A second dialog is built because the first one was created before the fixtures existed.
    AddImageDialog dialog(folder);
    QAbstractItemModel *model = list(dialog)->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        names << index.data().toString();
        // Icons have one size whatever the source: a.png is 40 pixels wide and the others are 20,
        // yet each icon is 32 x 32.
        QCOMPARE(index.data(Qt::DecorationRole).value<QPixmap>().size(), QSize(32, 32));
        QVERIFY(QFileInfo(index.data(AddImageDialog::PathRole).toString()).isAbsolute());
    }
    // Sorting makes the check independent of row order. QString sorts by character code, which
    // puts "E.PNG" before "a.png".
    names.sort();
    QCOMPARE(names, QStringList({"E.PNG", "a.png", "b.jpg", "d.png"}));
    // Listing alone fills no preview; a row has to become current first.
    QVERIFY(dialog.getPixmap().isNull());
}

void TestAddImageDialog::previewFollowsCurrentRow()
{
    // The two sizes differ so that the preview's size tells which file is shown.
    write(QStringLiteral("a.png"), framedPicture(20));
    write(QStringLiteral("b.png"), framedPicture(30));
    writeBroken(QStringLiteral("c.png"));
    AddImageDialog dialog(folder);
    makeCurrent(dialog, QStringLiteral("b.png"));
    QCOMPARE(dialog.getPixmap().size(), QSize(30, 30));
    makeCurrent(dialog, QStringLiteral("a.png"));
    QCOMPARE(dialog.getPixmap().size(), QSize(20, 20));
    makeCurrent(dialog, QStringLiteral("c.png")); // unreadable: the preview keeps what it shows
    QCOMPARE(dialog.getPixmap().size(), QSize(20, 20));
}

void TestAddImageDialog::addCopiesUnderFreeName()
{
    ScriptedFileDialogs files;
    write(QStringLiteral("a.png"), framedPicture(20));
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("a.png"));
    // 30 pixels against the 20 of the favourite with the same name, so the checks below can tell
    // the copy from the file that was already there.
    framedPicture(30).save(other, "PNG");
    AddImageDialog dialog(folder);

    // One answer is used up per click, in this order; the empty list stands for a closed file
    // dialog.
    files.answers.enqueue({other});
    files.answers.enqueue({other});
    files.answers.enqueue({}); // cancelled
    button(dialog, "addFavoritesImagesTB")->click();
    button(dialog, "addFavoritesImagesTB")->click();
    button(dialog, "addFavoritesImagesTB")->click();
    QCOMPARE(files.requests.size(), 3);
    QCOMPARE(files.requests.at(0).dir, QDir::homePath());
    // The second request opens in the folder of the file chosen last, while the first, with
    // nothing chosen yet, opens in the home folder.
    QCOMPARE(files.requests.at(1).dir, elsewhere.path());
    QCOMPARE(files.requests.at(0).filter, QStringLiteral("Images (*.png *.jpg)"));

    QAbstractItemModel *model = list(dialog)->model();
    // One original plus two copies: the cancelled third request adds no row.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("a (2).png"));
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("a (3).png"));
    QCOMPARE(readBack(QDir(folder).filePath("a.png")).size(), QSize(20, 20)); // old file unchanged
    QCOMPARE(readBack(QDir(folder).filePath("a (2).png")).size(), QSize(30, 30));
}

void TestAddImageDialog::deleteAndClear()
{
    const QString a = write(QStringLiteral("a.png"), framedPicture());
    const QString b = write(QStringLiteral("b.png"), framedPicture());
    const QString c = write(QStringLiteral("sub/c.png"), framedPicture());
    {
        // The inner scope destroys this dialog before the same file names are written again for
        // the second half of the test.
        AddImageDialog dialog(folder);
        makeCurrent(dialog, QStringLiteral("a.png"));
        button(dialog, "delFavoritesImagesTB")->click();
        QVERIFY(!QFile::exists(a));
        QCOMPARE(list(dialog)->model()->rowCount(), 2);
        QVERIFY(QFile::exists(b));
        // No row is selected between these clicks, so the dialog must keep a current row after
        // each deletion for the remaining two files to go as well.
        button(dialog, "delFavoritesImagesTB")->click();
        button(dialog, "delFavoritesImagesTB")->click();
        QCOMPARE(list(dialog)->model()->rowCount(), 0);
        QVERIFY(dialog.getPixmap().isNull());
        button(dialog, "saveTB")->click(); // nothing to write: no file comes back
        QVERIFY(!QFile::exists(b) && !QFile::exists(c));
    }
    write(QStringLiteral("a.png"), framedPicture());
    write(QStringLiteral("sub/c.png"), framedPicture());
    AddImageDialog dialog(folder);
    makeCurrent(dialog, QStringLiteral("c.png"));
    // One click removes every listed file, including the one in the subfolder, and not just the
    // current row.
    button(dialog, "clearFavoritesImagesTB")->click();
    QCOMPARE(list(dialog)->model()->rowCount(), 0);
    QVERIFY(dialog.getPixmap().isNull());
    QVERIFY(!QFile::exists(a) && !QFile::exists(c));
    // An empty message list shows that neither deleting nor clearing asks for confirmation or
    // reports anything.
    QVERIFY(prompts->messages.isEmpty());
}

void TestAddImageDialog::candidateCounts_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("count");
    // The 527 comes from five grey levels widened by 2 per channel: 204, 216, 229 and 242 give 5 x
    // 5 x 5 = 125 colours each, and 255 is cut to 253..255, giving 27. So 4 x 125 + 27 = 527.
    QTest::newRow("white, Average") << QColor(Qt::white) << 2 << 527;
    QTest::newRow("(100,150,200), Average") << QColor(100, 150, 200) << 2 << 1000;
    QTest::newRow("white, Excellent") << QColor(Qt::white) << 0 << 55676;
    // No candidates at all at this quality; the removal set must still contain the base colour,
    // which the test checks separately.
    QTest::newRow("white, Bad") << QColor(Qt::white) << 3 << 0;
}

void TestAddImageDialog::candidateCounts()
{
    QFETCH(QColor, base);
    QFETCH(int, quality);
    QFETCH(int, count);
    const QVector<QRgb> candidates = background::candidateColors(base, background::qualityAt(quality));
    QCOMPARE(candidates.size(), count);
    // A set drops repeats, so an equal size proves the candidate list holds no colour twice.
    QCOMPARE(QSet<QRgb>(candidates.cbegin(), candidates.cend()).size(), count);
    if (count > 0)
        QVERIFY(candidates.contains(base.rgba()));
    // Checked for every row, including the one with zero candidates: the picked colour itself is
    // removed at any quality.
    QVERIFY(background::removalSet(base, background::qualityAt(quality)).contains(base.rgba()));
    if (QByteArray(QTest::currentDataTag()) == "white, Average") {
        // Each grey level 204, 216, 229, 242, 255 widened by 2, clamped at 255.
        QSet<QRgb> expected;
        // The levels lie at least 12 apart, so the widened cubes never overlap and the set size
        // matches the 527 in the data row.
        for (int level : {204, 216, 229, 242, 255})
            for (int r = level - 2; r <= std::min(255, level + 2); ++r)
                for (int g = level - 2; g <= std::min(255, level + 2); ++g)
                    for (int b = level - 2; b <= std::min(255, level + 2); ++b)
                        expected.insert(qRgb(r, g, b));
        QCOMPARE(QSet<QRgb>(candidates.cbegin(), candidates.cend()), expected);
    }
}

void TestAddImageDialog::dominantBorderColour()
{
    // A null image has no border to count, and white is the fallback.
    QCOMPARE(background::dominantBorderColor(QImage()), QColor(Qt::white));
    QImage framed = framedPicture(40, 5, QColor(0, 0, 255, 128));
    // One odd pixel in the corner must be outvoted by the rest of the frame.
    framed.setPixelColor(0, 0, Qt::green);
    QCOMPARE(background::dominantBorderColor(framed), QColor(0, 0, 255)); // made opaque

    // Eight rows: the top and bottom bands share rows 3 and 4, which count twice.
    QImage shallow(1, 8, QImage::Format_ARGB32);
    // Blue fills rows 0 to 2, red rows 3 and 4, green rows 5 to 7. Counted once, red would lose
    // with 2 against 3 and 3. Counted in both bands it has 4 and wins, so the result depends on
    // the overlap.
    for (int y = 0; y < 8; ++y)
        shallow.setPixelColor(0, y, y < 3 ? Qt::blue : y < 5 ? Qt::red : Qt::green);
    QCOMPARE(background::dominantBorderColor(shallow), QColor(Qt::red));
}

void TestAddImageDialog::automaticBackground()
{
    const QString path = write(QStringLiteral("a.png"), framedPicture());
    AddImageDialog dialog(folder);
    makeCurrent(dialog, QStringLiteral("a.png"));
    // Yes selects the automatic way, where the colour comes from the picture's border; No would
    // ask the user to pick it. The quality list is shown after this answer.
    prompts->answers.enqueue(QMessageBox::Yes);
    prompts->choices.enqueue({true, QStringLiteral("Excellent")});
    button(dialog, "opasityTB")->click();
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages.first().text, QStringLiteral("Cделать фон прозрачным?"));
    QCOMPARE(prompts->choiceLists.first(), QStringList({"Excellent", "Good", "Average", "Bad"}));
    QVERIFY(!button(dialog, "opasityTB")->isChecked());

    const QImage shown = dialog.getPixmap().toImage();
    QCOMPARE(shown.pixelColor(0, 0).alpha(), 0);
    // The last pixel of the frame, opposite the first corner, while (10, 10) lies in the red
    // centre.
    QCOMPARE(shown.pixelColor(19, 19).alpha(), 0);
    QCOMPARE(shown.pixelColor(10, 10), QColor(Qt::red));
    QCOMPARE(readBack(path).pixelColor(0, 0), QColor(Qt::white)); // the file waits for a save

    // Saved, the file holds the removal; a second removal starts from the file again.
    button(dialog, "saveTB")->click();
    QCOMPARE(readBack(path).pixelColor(0, 0).alpha(), 0);
    QCOMPARE(readBack(path).pixelColor(10, 10), QColor(Qt::red));
    // Still only the background question: a successful save shows no message.
    QVERIFY(prompts->messages.size() == 1);
}

void TestAddImageDialog::pickedBackgroundEachQuality_data()
{
    QTest::addColumn<QString>("quality");
    QTest::addColumn<bool>("nearWhiteRemoved");
    QTest::newRow("Excellent") << "Excellent" << true;
    QTest::newRow("Good") << "Good" << true;
    QTest::newRow("Average") << "Average" << true;
    // Bad has no neighbouring candidates, so only pixels of exactly the picked colour are removed
    // and the near-white one stays.
    QTest::newRow("Bad") << "Bad" << false;
}

void TestAddImageDialog::pickedBackgroundEachQuality()
{
    QFETCH(QString, quality);
    QFETCH(bool, nearWhiteRemoved);
    // Left half white, right half red, one near-white pixel in the red half.
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixelColor(x, y, Qt::white);
    // Each channel is within 2 of 255, which places the pixel inside the 253..255 range that
    // Average allows for white. It sits in the red half so that it is judged by its colour and not
    // by its position.
    picture.setPixelColor(30, 10, QColor(254, 253, 255));
    write(QStringLiteral("a.png"), picture);
    AddImageDialog dialog(folder);
    dialog.show();
    // The click positions below are worked out from the preview's width and height, so the window
    // has to be laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    makeCurrent(dialog, QStringLiteral("a.png"));
    auto *preview = dialog.findChild<Label *>("label");

    prompts->answers.enqueue(QMessageBox::No);
    button(dialog, "opasityTB")->click();
    // After No the dialog waits: the button stays checked and the cross cursor shows until a
    // colour is picked, and quality is not asked before that.
    QVERIFY(button(dialog, "opasityTB")->isChecked());
    QCOMPARE(preview->cursor().shape(), Qt::CrossCursor);
    QVERIFY(prompts->choiceLists.isEmpty());

    prompts->choices.enqueue({true, quality});
    QSignalSpy picked(preview, &Label::colorDetected);
    // A quarter of the way across and half way down falls in the white left half.
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, QPoint(preview->width() / 4, preview->height() / 2));
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).value<QColor>(), QColor(Qt::white));
    QVERIFY(!button(dialog, "opasityTB")->isChecked());
    QCOMPARE(preview->cursor().shape(), Qt::ArrowCursor);
    const QImage shown = dialog.getPixmap().toImage();
    QCOMPARE(shown.pixelColor(5, 5).alpha(), 0);
    QCOMPARE(shown.pixelColor(35, 5), QColor(Qt::red));
    // Comparing two booleans lets one line check both outcomes, removed and kept.
    QCOMPARE(shown.pixelColor(30, 10).alpha() == 0, nearWhiteRemoved);

    // With the button unchecked, a press picks a colour but removes nothing.
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, QPoint(preview->width() / 4, preview->height() / 2));
    // The count stays at the one list shown for the first pick, so the second click did not start
    // another removal.
    QCOMPARE(prompts->choiceLists.size(), 1);
}

void TestAddImageDialog::cancelledQualityKeepsButtonChecked()
{
    write(QStringLiteral("a.png"), framedPicture());
    AddImageDialog dialog(folder);
    makeCurrent(dialog, QStringLiteral("a.png"));
    prompts->answers.enqueue(QMessageBox::Yes);
    // The first value says whether the list was accepted. Refusing it leaves the picture untouched
    // and the button checked.
    prompts->choices.enqueue({false, QString()});
    button(dialog, "opasityTB")->click();
    QVERIFY(button(dialog, "opasityTB")->isChecked());
    QCOMPARE(dialog.getPixmap().toImage().pixelColor(0, 0), QColor(Qt::white));
}

void TestAddImageDialog::cancelledProgressKeepsLowerRows()
{
    const int side = 40;
    // A band of half the side leaves no red centre, so every row has pixels to remove, and a row
    // that is still opaque was not reached.
    const QString path = write(QStringLiteral("a.png"), framedPicture(side, side / 2)); // all white
    AddImageDialog dialog(folder);
    makeCurrent(dialog, QStringLiteral("a.png"));
    // A user pressing Cancel once the progress reaches half way.
    QTimer watcher;
    QString title;
    // A zero-interval timer fires each time events are processed, so it can act while the button's
    // click is still running. Until the progress dialog exists, findChild returns null and the
    // tick does nothing.
    connect(&watcher, &QTimer::timeout, &dialog, [&] {
        if (auto *progress = dialog.findChild<QProgressDialog *>()) {
            title = progress->windowTitle();
            if (progress->value() >= side / 2)
                progress->cancel();
        }
    });
    watcher.start(0);
    prompts->answers.enqueue(QMessageBox::Yes);
    // Bad removes just the exact colour, which is enough for a picture that is white throughout.
    prompts->choices.enqueue({true, QStringLiteral("Bad")});
    button(dialog, "opasityTB")->click();
    watcher.stop();
    // The title is set only inside the timer's handler, so this also proves that the progress
    // dialog was seen during the removal.
    QCOMPARE(title, QStringLiteral("Processing"));
    // Cancelling the progress ends the operation, unlike cancelling the quality list, after which
    // the button stays checked.
    QVERIFY(!button(dialog, "opasityTB")->isChecked());
    const QImage shown = dialog.getPixmap().toImage();
    QCOMPARE(shown.pixelColor(0, 0).alpha(), 0);
    // Rows 18 and 21 are checked, and 19 and 20 are left out because the exact row at which the
    // cancel takes effect is not fixed.
    QCOMPARE(shown.pixelColor(0, side / 2 - 2).alpha(), 0);
    QCOMPARE(shown.pixelColor(0, side / 2 + 1).alpha(), 255);
    QCOMPARE(shown.pixelColor(0, side - 1).alpha(), 255);

    // The partly processed preview is saved as it stands, transparent above and white below.
    button(dialog, "saveTB")->click();
    const QImage saved = readBack(path);
    QCOMPARE(saved.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(saved.pixelColor(0, side - 1).alpha(), 255);
}

void TestAddImageDialog::saveWritesThePreviewedFile()
{
    const QString a = write(QStringLiteral("a.jpg"), framedPicture(), "JPG");
    QFile broken(writeBroken(QStringLiteral("b.png")));
    AddImageDialog dialog(folder);
    makeCurrent(dialog, QStringLiteral("a.jpg"));
    prompts->answers.enqueue(QMessageBox::Yes);
    prompts->choices.enqueue({true, QStringLiteral("Excellent")});
    button(dialog, "opasityTB")->click();
    makeCurrent(dialog, QStringLiteral("b.png")); // unreadable: the preview still shows a.jpg
    // The current row and the preview now point to different files. The save must follow the
    // preview, otherwise a.jpg's pixels would overwrite b.png.
    button(dialog, "saveTB")->click();
    QVERIFY(broken.open(QIODevice::ReadOnly));
    QCOMPARE(broken.readAll(), QByteArray("not a picture"));
    // The ".jpg" favourite now holds PNG data with the transparent border.
    QFile saved(a);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The PNG signature begins with these four bytes. JPEG has no alpha channel, so the removed
    // border could not survive in the format the name suggests.
    QVERIFY(saved.read(8).startsWith("\x89PNG"));
    QCOMPARE(readBack(a).pixelColor(0, 0).alpha(), 0);
    QVERIFY(prompts->messages.size() == 1);
}

void TestAddImageDialog::failedSaveIsReported()
{
    const QString a = write(QStringLiteral("a.png"), framedPicture());
    AddImageDialog dialog(folder);
    makeCurrent(dialog, QStringLiteral("a.png"));
    // The preview is already loaded, so the dialog still has something to save once the file is
    // gone.
    QVERIFY(QFile::remove(a));
    QVERIFY(QDir().mkdir(a)); // the file's place is taken: the write cannot succeed
    button(dialog, "saveTB")->click();
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages.first().kind, prompt::Kind::Warning);
    QVERIFY(prompts->messages.first().text.contains(QDir::toNativeSeparators(a)));
    // The failed save must leave the directory in its place.
    QVERIFY(QFileInfo(a).isDir());
}

void TestAddImageDialog::rightPressPicksNothing()
{
    Label label;
    QPixmap picture(10, 10);
    picture.fill(Qt::blue);
    label.setPixmap(picture);
    // The 10 x 10 picture is stretched over a 100 x 100 label, so a press at (50, 50) has to be
    // mapped back to a picture pixel before its colour can be read.
    label.setScaledContents(true);
    label.resize(100, 100);
    QSignalSpy picked(&label, &Label::colorDetected);
    QTest::mousePress(&label, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    // The count is checked between the two presses, so a signal caused by the right button can't
    // be mistaken for the left one's.
    QCOMPARE(picked.count(), 0);
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).value<QColor>(), QColor(Qt::blue));
}

void TestAddImageDialog::alphaFromBlue()
{
    QImage image(2, 1, QImage::Format_RGB32);
    // The pixels differ only in blue, so the two alpha values can come from no other channel: blue
    // 30 gives alpha 30 and blue 200 gives alpha 200. The colour channels stay as they were.
    image.setPixelColor(0, 0, QColor(10, 20, 30));
    image.setPixelColor(1, 0, QColor(10, 20, 200));
    const QImage result = background::alphaFromBlue(image);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result.pixelColor(0, 0), QColor(10, 20, 30, 30));
    QCOMPARE(result.pixelColor(1, 0), QColor(10, 20, 200, 200));
}

void TestAddImageDialog::stampPlacesChosenPicture()
{
    // The page opens the chooser itself and the test can't hand it a folder, so the fixture goes
    // where the program keeps its favourites.
    folder = favourites::favouritesFolder();
    const QString path = write(QStringLiteral("stamp.png"), framedPicture(24));
    AddImageDialog::installChooser();
    GraphicsScene page(nullptr, 400, 300);
    page.setEditMode(true);
    page.setMode(GraphicsScene::StampMode);
    GraphicsView view;
    view.setScene(&page);
    view.resize(500, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The user removes the background, does not save, and accepts.
    prompts->dialogHandler = [this](QDialog *dialog) {
        // The handler runs in place of a user in front of the dialog, and its return value is the
        // dialog's result. A dialog of another type is rejected.
        auto *chooser = qobject_cast<AddImageDialog *>(dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        // The row has to be current before the removal, since the removal works on the previewed
        // picture.
        makeCurrent(*chooser, QStringLiteral("stamp.png"));
        prompts->answers.enqueue(QMessageBox::Yes);
        prompts->choices.enqueue({true, QStringLiteral("Good")});
        button(*chooser, "opasityTB")->click();
        return int(QDialog::Accepted);
    };
    // The point is given in page coordinates and mapped to the viewport, so the check on the
    // item's position holds however the view is scrolled.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.mapFromScene(QPointF(100, 80)));
    QCOMPARE(prompts->dialogsRun, QStringList{"AddImageDialog"});
    PixmapItem *placed = nullptr;
    // The page also holds items of its own, so the type is tested before the cast.
    for (QGraphicsItem *item : page.items())
        if (item->type() == PixmapItemType)
            placed = static_cast<PixmapItem *>(item);
    QVERIFY(placed);
    QCOMPARE(placed->pos(), QPointF(100, 80));
    const QImage shown = placed->pixmap()->toImage();
    QCOMPARE(shown.size(), QSize(24, 24));
    // The stamp takes the chooser's edited preview, not the file's content, which is still white.
    QCOMPARE(shown.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(shown.pixelColor(12, 12), QColor(Qt::red));
    QCOMPARE(readBack(path).pixelColor(0, 0), QColor(Qt::white)); // the file keeps its content

    // A rejected chooser places nothing.
    prompts->dialogHandler = nullptr;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.mapFromScene(QPointF(300, 200)));
    // The single entry comes from the first stamp; a rejected chooser must not leave an empty undo
    // step either.
    QCOMPARE(page.undoStack()->count(), 1);
}

QTEST_MAIN(TestAddImageDialog)
#include "tst_addimagedialog.moc"
