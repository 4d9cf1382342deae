// The scanner dialog over SANE's test backend (the only backend the tests' dll.conf lists):
// two devices "test:0" and "test:1", flatbed and feeder sources, and chosen read errors.
#include "scannerfile.h"
#include "scanning/scannerselectdialog.h"
#include "support/scriptedprompts.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

using SaneCore::ScannerSelectDialog;
using Options = QMap<QString, QString>;

namespace {

using scannerfile::Favorite;

// Both limits are in milliseconds.
const int kSearchTimeout = 30000;
const int kScanTimeout = 60000;

// A quick scan: a 20 mm square at 25 dpi in grey. The test backend keeps option values from one
// open to the next within a process, so the options other tests change are set back too.
Options quickScan()
{
    return {{"resolution", "25"}, {"br-x", "20"},     {"br-y", "20"},
            {"mode", "Gray"},     {"source", "Flatbed"}, {"read-return-value", "Default"},
            {"read-delay", "false"}};
}

QList<Favorite> storedFavorites()
{
    QSettings file(ScannerSelectDialog::settingsPath(), QSettings::IniFormat);
    QList<Favorite> favorites;
    // The size is 0 when the file or the array is missing, so the result is then an empty list and
    // not an error.
    const int n = file.beginReadArray("scanners");
    for (int i = 0; i < n; ++i) {
        file.setArrayIndex(i);
        favorites.append({file.value("scanner").toString(), file.value("name").toString(), file.value("uses").toBool()});
    }
    file.endArray();
    return favorites;
}

// The "settings" array as (key, value) pairs in file order.
QList<QPair<QString, QString>> storedOptions()
{
    QSettings file(ScannerSelectDialog::settingsPath(), QSettings::IniFormat);
    // A list and not a map, so that the tests can see the stored order and any key stored twice.
    QList<QPair<QString, QString>> options;
    const int n = file.beginReadArray("settings");
    for (int i = 0; i < n; ++i) {
        file.setArrayIndex(i);
        options.append({file.value("key").toString(), file.value("value").toString()});
    }
    file.endArray();
    return options;
}

// Looks the view up by its object name and uses it at once, so the name must be that of an
// existing list in the dialog.
QStandardItemModel *model(ScannerSelectDialog *d, const char *list)
{
    return qobject_cast<QStandardItemModel *>(d->findChild<QListView *>(list)->model());
}

QStandardItemModel *available(ScannerSelectDialog *d)
{
    return model(d, "availableScannersLV");
}

QStandardItemModel *favorites(ScannerSelectDialog *d)
{
    return model(d, "favoriteScannersLV");
}

// The role means different things in the two lists: among the available scanners it marks a
// favourite, among the favourites it marks the active one.
bool flag(QStandardItemModel *m, int row)
{
    return m->item(row)->data(ScannerSelectDialog::FlagRole).toBool();
}

QStringList texts(QStandardItemModel *m)
{
    QStringList t;
    for (int row = 0; row < m->rowCount(); ++row)
        t << m->item(row)->text();
    return t;
}

// true: the scanning look; false: the idle look. Anything in between is neither.
bool looksScanning(ScannerSelectDialog *d, bool scanning)
{
    // isHidden() is used because most tests never show the dialog: isVisible() would then be false
    // for every child, while isHidden() still tells which widgets were switched off.
    const auto hidden = [d](const char *name) { return d->findChild<QWidget *>(name)->isHidden(); };
    const auto enabled = [d](const char *name) { return d->findChild<QWidget *>(name)->isEnabled(); };
    // While scanning, the three buttons are hidden, the progress bar and the stop button are not,
    // and the two favourites buttons are disabled. One widget out of step makes the result false
    // for either value of the argument, so a false result for one look does not prove the other.
    return hidden("btnScan") == scanning && hidden("btnScanSetup") == scanning && hidden("btnCancel") == scanning
           && hidden("progressBar") != scanning && hidden("stopScanTB") != scanning
           && enabled("btnReloadFavorites") != scanning && enabled("btnClearFavorites") != scanning;
}

// Dots per metre as the library writes them (whole numbers, not rounded).
bool atDpi(const QImage &image, int dpi)
{
    // The tolerance allows for the dropped fraction: 25 dpi is 984.25 dots per metre and is stored
    // as 984, a difference of 0.25.
    return qAbs(image.dotsPerMeterX() - dpi / 0.0254) < 1.0 && qAbs(image.dotsPerMeterY() - dpi / 0.0254) < 1.0;
}

// The interface is a child of the dialog. Tests use it to watch its signals or to emit them by
// hand, as if a device had answered.
KSaneCore::Interface *interfaceOf(ScannerSelectDialog *d)
{
    return d->findChild<KSaneCore::Interface *>();
}

} // namespace

// The dialog is one object per process, so each test gets a new one only because cleanup() deletes
// the last. The usual order is to write the settings file, call searched() or readyToScan(), and
// then act on the dialog through its slots.
class TestScannerSelectDialog : public QObject {
    Q_OBJECT

    QPointer<ScannerSelectDialog> m_dialog;

    // The process-wide dialog, once its device list has arrived.
    ScannerSelectDialog *searched()
    {
        m_dialog = ScannerSelectDialog::instance();
        // The macro's plain return on a timeout needs a void function around it, hence the lambda.
        // After a timeout the dialog is returned all the same, with the failure already recorded.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_dialog->isEnabled(), kSearchTimeout); }();
        return m_dialog;
    }

    // A dialog whose active favourite is test:0 and whose options map is the given one.
    ScannerSelectDialog *readyToScan(const Options &options, const QString &device = "test:0")
    {
        // The stored text equals the one the device search gives, so a favourite without a comment
        // looks the same whether it was written here or added by a click.
        scannerfile::write({{"frontend-tester [" + device + "]", device, true}}, options);
        return searched();
    }

    // The device is closed when a new open succeeds (this library refuses a second open).
    static bool deviceClosed(ScannerSelectDialog *d)
    {
        // This opens the device itself, so closeScan() follows whatever the result; otherwise a
        // successful check would leave the device open for the next test.
        const bool opened = d->openScan("test:0") == KSaneCore::Interface::OpeningSucceeded;
        d->closeScan();
        return opened;
    }

private slots:
    void cleanup()
    {
        // Deleted before the file is removed, so that a save during destruction cannot leave
        // settings for the next test.
        delete m_dialog;
        QFile::remove(ScannerSelectDialog::settingsPath());
    }

    // ---- settings file ----

    void firstStartUsesTheBuiltInMapAndSavesItInKeyOrder()
    {
        ScannerSelectDialog *d = searched();
        d->saveSettings();
        // The keys are in the order of QMap, which compares character codes: the capital S of
        // "Sane::" comes before all the lower-case names.
        const QList<QPair<QString, QString>> expected{
            {"Sane::BatchMode", "false"}, {"Sane::BatchTimeDelay", "10"}, {"Sane::InvertColors", "false"},
            {"Sane::PageSize", QString::fromUtf8("Особый")}, {"br-x", "215.899994"}, {"br-y", "296.925995"},
            {"brightness", "0"}, {"compression", "JPEG"}, {"contrast", "0"}, {"mode", "Color"},
            {"resolution", "300"}, {"source", "Flatbed"}, {"tl-x", "0.000000"}, {"tl-y", "0.000000"}};
        QCOMPARE(storedOptions(), expected);
        QVERIFY(storedFavorites().isEmpty());
    }

    void partialOrDamagedFileIsReadAsItStands_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("optionCount");
        // The size of 2 hides the third entry, and both remaining entries have the key "mode", so
        // a single option is left.
        QTest::newRow("some keys only") << QByteArray("[settings]\nsize=2\n1\\key=mode\n1\\value=Gray\n"
                                                      "2\\key=mode\n2\\value=Color\n3\\key=x\n3\\value=y\n")
                                        << 1;
        QTest::newRow("damaged") << QByteArray("\x01\xff[[settings\n=\n\x00size", 28) << 14;
        // An array without entries counts as no settings at all, so the 14 options of the built-in
        // map are used.
        QTest::newRow("empty array") << QByteArray("[settings]\nsize=0\n") << 14;
    }

    void partialOrDamagedFileIsReadAsItStands()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, optionCount);
        // Opening a file for writing does not create its directory, and no earlier test need have
        // done so.
        QDir().mkpath(QFileInfo(ScannerSelectDialog::settingsPath()).path());
        QFile file(ScannerSelectDialog::settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closed before the dialog starts, so that the whole content is on disk when it is read.
        file.close();

        // The dialog reads the file as it is created and writes back what it understood, so the
        // stored options show the result of the reading.
        searched()->saveSettings();
        const auto options = storedOptions();
        QCOMPARE(options.size(), optionCount);
        if (optionCount == 1) // a key met twice keeps the later value; no defaults are added
            QCOMPARE(options.first(), qMakePair(QString("mode"), QString("Color")));
    }

    void favouritesOfFoundDevicesAreShownAndTheOthersKept()
    {
        const QString comment = QString::fromUtf8("Сканер № 1 «бухгалтерия»");
        // Three favourites: one with a comment of its own, one whose device the search will not
        // find, and one that is active.
        scannerfile::write({{comment, "test:1", false},
                   {"Switched off", "net:10.0.0.9:plustek:0", true},
                   {"frontend-tester [test:0]", "test:0", true}},
                  quickScan());
        ScannerSelectDialog *d = searched();

        QCOMPARE(texts(available(d)), QStringList({"frontend-tester [test:0]", "frontend-tester [test:1]"}));
        // Both devices found are favourites, so both carry the mark, although only one of the two
        // is active.
        QVERIFY(flag(available(d), 0) && flag(available(d), 1));
        QCOMPARE(texts(favorites(d)), QStringList({comment, "frontend-tester [test:0]"}));
        QVERIFY(!flag(favorites(d), 0));
        QVERIFY(flag(favorites(d), 1));

        d->saveSettings();
        const auto stored = storedFavorites();
        // The favourites that were found are saved first, in their order, and the unseen one after
        // them. It moves from second place to third but keeps its text and its active state.
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[0].scanner, comment);
        QCOMPARE(stored[1].name, QString("test:0"));
        QCOMPARE(stored[2].name, QString("net:10.0.0.9:plustek:0"));
        QCOMPARE(stored[2].scanner, QString("Switched off"));
        QVERIFY(stored[2].uses);
        QVERIFY(QFile(ScannerSelectDialog::settingsPath()).open(QIODevice::ReadOnly));
    }

    void activatingAFavouriteDeactivatesTheUnseenOnes()
    {
        scannerfile::write({{"Switched off", "net:10.0.0.9:plustek:0", true}, {"t0", "test:0", false}}, quickScan());
        ScannerSelectDialog *d = searched();
        // At most one favourite stays active after a click, and that includes entries the list
        // does not show. Otherwise the unseen scanner would be active again beside this one as
        // soon as it was found.
        d->slotFavoriteDevicesClicked(favorites(d)->index(0, 0));
        d->saveSettings();
        const auto stored = storedFavorites();
        QCOMPARE(stored.size(), 2);
        QVERIFY(stored[0].uses);  // test:0
        QVERIFY(!stored[1].uses); // the unseen one
    }

    void aSaveBeforeTheFirstSearchEndedKeepsTheFavourites()
    {
        scannerfile::write({{"t1", "test:1", true}}, quickScan());
        m_dialog = ScannerSelectDialog::instance();
        // The visible list is still empty at this point; saving just that would wipe the stored
        // favourites.
        m_dialog->saveSettings(); // the list has not arrived yet
        QCOMPARE(storedFavorites().size(), 1);
        QCOMPARE(storedFavorites().first().scanner, QString("t1"));
    }

    // ---- lists ----

    void favouritesAreAddedActivatedAndRemovedByClicks()
    {
        ScannerSelectDialog *d = searched();
        QCOMPARE(d->countAvailableDevices(), 2);
        QCOMPARE(available(d)->item(1)->data(ScannerSelectDialog::NameRole).toString(), QString("test:1"));
        QVERIFY(!flag(available(d), 0));

        // A click on an available device makes it a favourite; a second click on it, further down,
        // takes it out again.
        d->slotAvailableDevicesClicked(available(d)->index(0, 0));
        d->slotAvailableDevicesClicked(available(d)->index(1, 0));
        QCOMPARE(texts(favorites(d)), QStringList({"frontend-tester [test:0]", "frontend-tester [test:1]"}));
        QVERIFY(flag(available(d), 0) && flag(available(d), 1));
        QVERIFY(!flag(favorites(d), 0) && !flag(favorites(d), 1)); // a new favourite is not active

        // Activating one favourite switches the other off, as the next two clicks show.
        d->slotFavoriteDevicesClicked(favorites(d)->index(0, 0));
        QVERIFY(flag(favorites(d), 0) && !flag(favorites(d), 1));
        d->slotFavoriteDevicesClicked(favorites(d)->index(1, 0));
        QVERIFY(!flag(favorites(d), 0) && flag(favorites(d), 1));
        d->slotFavoriteDevicesClicked(favorites(d)->index(1, 0)); // the active one: none left
        QVERIFY(!flag(favorites(d), 0) && !flag(favorites(d), 1));

        d->slotFavoriteDevicesClicked(favorites(d)->index(1, 0));
        d->slotAvailableDevicesClicked(available(d)->index(1, 0)); // removes the active favourite
        QCOMPARE(texts(favorites(d)), QStringList({"frontend-tester [test:0]"}));
        // Removal clears the mark in the available list as well, and the remaining favourite is
        // not activated in its place.
        QVERIFY(!flag(available(d), 1));
        QVERIFY(!flag(favorites(d), 0));

        // Emptying the list must also clear the marks of the available devices, or they would
        // still look like favourites.
        d->clearFavoriteDevices();
        QCOMPARE(favorites(d)->rowCount(), 0);
        QVERIFY(!flag(available(d), 0));
    }

    void commentReplacesTheFavouritesText_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comment") << true << QString::fromUtf8("Сканер у окна") << QString::fromUtf8("Сканер у окна");
        // Accepting an empty comment gives the entry the device's own text, so no favourite ends
        // up without a label.
        QTest::newRow("empty comment") << true << QString() << QString("frontend-tester [test:0]");
        QTest::newRow("cancelled") << false << QString("ignored") << QString("frontend-tester [test:0]");
    }

    void commentReplacesTheFavouritesText()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ScriptedPrompts prompts;
        // The answer has to be queued before slotAddComment() runs, since the prompt is answered
        // during that call.
        prompts.texts.enqueue({accepted, typed});
        ScannerSelectDialog *d = searched();
        d->slotAvailableDevicesClicked(available(d)->index(0, 0));
        // Makes the favourite active, so that the restart below can show that a comment does not
        // disturb that state.
        d->slotFavoriteDevicesClicked(favorites(d)->index(0, 0));
        // slotAddComment() works on the current row, which a direct call to the click slot does
        // not set.
        d->findChild<QListView *>("favoriteScannersLV")->setCurrentIndex(favorites(d)->index(0, 0));
        d->slotAddComment();
        QCOMPARE(prompts.textLabels, QStringList({"Comment:"}));
        QCOMPARE(texts(favorites(d)), QStringList({shown}));

        // The next start shows it again, still active.
        delete d;
        // With the dialog gone, the file must hold the text shown, whether that is the comment or
        // the device's own name.
        QCOMPARE(storedFavorites().first().scanner, shown);
        d = searched();
        QCOMPARE(texts(favorites(d)), QStringList({shown}));
        QVERIFY(flag(favorites(d), 0));
    }

    void theCommentMenuOpensOnlyOverAFavourite()
    {
        ScriptedPrompts prompts;
        ScannerSelectDialog *d = searched();
        // The dialog is really shown here, because the menu depends on positions and the rows have
        // none until the list is laid out.
        d->show();
        d->slotAvailableDevicesClicked(available(d)->index(1, 0));
        auto *list = d->findChild<QListView *>("favoriteScannersLV");
        QTRY_VERIFY(list->visualRect(favorites(d)->index(0, 0)).isValid());

        // With one favourite, the bottom right corner of the list lies below the last row, so
        // there is no entry under that point.
        d->slotCustomContextMenuRequested(list->viewport()->rect().bottomRight() - QPoint(2, 2));
        QVERIFY(d->findChildren<QMenu *>().isEmpty());

        d->slotCustomContextMenuRequested(list->visualRect(favorites(d)->index(0, 0)).center());
        const QList<QMenu *> menus = d->findChildren<QMenu *>();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0]->actions().size(), 1);
        QCOMPARE(menus[0]->actions()[0]->text(), QString("Add comment"));
        prompts.texts.enqueue({true, "by the window"});
        // Triggering the action leads to the same text prompt as slotAddComment(), and the queued
        // answer is used. The menu's click must also have picked the right row.
        menus[0]->actions()[0]->trigger();
        QCOMPARE(texts(favorites(d)), QStringList({"by the window"}));
    }

    void russianTexts()
    {
        ScriptedPrompts prompts;
        QTranslator translator;
        QVERIFY(translator.load(":/transfer/scannerselectdialog_ru_RU.qm"));
        QCoreApplication::installTranslator(&translator);
        ScannerSelectDialog *d = searched();
        // Called while the translator is still installed, because the message text is looked up at
        // the moment it is shown. There is no favourite, so the call ends with that message.
        d->startScan();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(d->windowTitle(), QString::fromUtf8("Выберите сканер"));
        QCOMPARE(d->findChild<QPushButton *>("btnScanSetup")->text(), QString::fromUtf8("Настроить и сканировать"));
        QCOMPARE(d->findChild<QPushButton *>("btnReloadFavorites")->toolTip(),
                 QString::fromUtf8("Обновить список сканеров"));
        // value(0) gives an empty message if none was shown, so the comparison fails instead of
        // the program crashing.
        QCOMPARE(prompts.messages.value(0).title, QString::fromUtf8("Информация"));
        QCOMPARE(prompts.messages.value(0).text, QString::fromUtf8("Сканирующее устройство не активировано"));
    }

    void aNewSearchSavesFirst()
    {
        ScannerSelectDialog *d = searched();
        d->slotAvailableDevicesClicked(available(d)->index(1, 0));
        // The favourite added by the click exists only in the dialog so far; the reload has to
        // store it before it empties the lists.
        d->reloadDevices();
        QVERIFY(!d->isEnabled());
        QCOMPARE(favorites(d)->rowCount(), 0);
        d->saveSettings(); // as at program exit while the new search runs: nothing is lost
        QCOMPARE(storedFavorites().size(), 1);
        QCOMPARE(storedFavorites().first().name, QString("test:1"));
        QTRY_VERIFY_WITH_TIMEOUT(d->isEnabled(), kSearchTimeout);
        // The entry comes back from the file once the device is found again, and the available
        // list gets its mark back.
        QCOMPARE(texts(favorites(d)), QStringList({"frontend-tester [test:1]"}));
        QVERIFY(flag(available(d), 1));
    }

    void theDialogCanBeClosedWhileSearchingAndThatResultIsDropped()
    {
        m_dialog = ScannerSelectDialog::instance();
        ScannerSelectDialog *d = m_dialog;
        // The spy watches the interface itself, so the test knows when the result arrives even
        // though the dialog ignores it.
        QSignalSpy arrived(interfaceOf(d), &KSaneCore::Interface::availableDevices);
        QSignalSpy finished(d, &QDialog::finished);
        d->show();
        QVERIFY(!d->isEnabled());
        QVERIFY(d->findChild<QLabel *>("messageLabel")->isVisible()); // the wait text
        // Closing works although the dialog is disabled during the search, and it counts as a
        // rejection.
        d->close();
        QVERIFY(!d->isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));

        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, kSearchTimeout);
        // The search did deliver its devices, but the dialog was closed by then and must not fill
        // its lists.
        QCOMPARE(d->countAvailableDevices(), 0);
        d->show(); // shown again: a new search
        QTRY_VERIFY_WITH_TIMEOUT(d->isEnabled(), kSearchTimeout);
        QCOMPARE(d->countAvailableDevices(), 2);
        QVERIFY(!d->findChild<QLabel *>("messageLabel")->isVisible());
    }

    void aDialogDestroyedWhileSearchingLeavesTheNextOneWorking()
    {
        // The first dialog is deleted right after its creation, with its search just begun. The
        // next call to instance() has to build a new one and not hand out the deleted pointer.
        delete ScannerSelectDialog::instance();
        QTest::qWait(200); // let the abandoned search finish with nobody listening
        QCOMPARE(searched()->countAvailableDevices(), 2);
    }

    // ---- scanning ----

    void scanFlowsNeedAnActiveFavourite_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::newRow("Scan") << false;
        QTest::newRow("Setup && Scan") << true;
    }

    void scanFlowsNeedAnActiveFavourite()
    {
        QFETCH(bool, setup);
        ScriptedPrompts prompts;
        // A favourite alone is not enough: this one is stored as inactive, so both flows must
        // refuse.
        scannerfile::write({{"t0", "test:0", false}}, quickScan());
        ScannerSelectDialog *d = searched();
        setup ? d->settingsScan() : d->startScan();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].kind, prompt::Kind::Information);
        QCOMPARE(prompts.messages[0].title, QString("Information"));
        QCOMPARE(prompts.messages[0].text, QString("Scanning device is not activated"));
        // The refusal comes before any login or options dialog.
        QVERIFY(prompts.dialogsRun.isEmpty());
        QVERIFY(looksScanning(d, false));
    }

    void scanOfOneFlatbedPageKeepsTheDevicesFormatAndResolution()
    {
        ScriptedPrompts prompts;
        ScannerSelectDialog *d = readyToScan(quickScan());
        QSignalSpy finished(d, &QDialog::finished);
        d->startScan();
        // startScan() returns while the scan is still running, so the scanning look can be checked
        // here.
        QVERIFY(looksScanning(d, true));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kScanTimeout);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(looksScanning(d, false));
        QVERIFY(prompts.messages.isEmpty());

        const QList<QImage> images = d->images();
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].format(), QImage::Format_Grayscale8);
        QVERIFY(atDpi(images[0], 25));
        // 20 / 25.4 * 25 is 19.69; the fraction is dropped, which gives 19 pixels.
        QCOMPARE(images[0].width(), 19); // 20 mm at 25 dpi
        // The device must be free after an accepted scan, or the next scan in this process could
        // not open it.
        QVERIFY(deviceClosed(d));
    }

    void feederScanEndsWithTheInformationAndHandsOutEveryPage()
    {
        ScriptedPrompts prompts;
        Options options = quickScan();
        options["source"] = "Automatic Document Feeder"; // the test feeder holds 10 sheets
        ScannerSelectDialog *d = readyToScan(options);
        QSignalSpy finished(d, &QDialog::finished);
        d->startScan();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kScanTimeout);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QCOMPARE(d->images().size(), 10);
        // The empty feeder is the normal end of such a scan: it is reported as information, the
        // pages are kept and the dialog is accepted.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].kind, prompt::Kind::Information);
        QCOMPARE(prompts.messages[0].title, QString("Information"));
        QCOMPARE(prompts.messages[0].text, QString("Document feeder out of documents"));

        // The next scan starts with an empty list.
        scannerfile::write({{"frontend-tester [test:0]", "test:0", true}}, quickScan());
        // The old dialog may write its feeder options as it goes, so readyToScan() writes the
        // quick scan once more before the new one reads the file.
        delete d;
        d = readyToScan(quickScan());
        QSignalSpy again(d, &QDialog::finished);
        d->startScan();
        QTRY_COMPARE_WITH_TIMEOUT(again.count(), 1, kScanTimeout);
        // One flatbed page and not eleven: nothing of the ten feeder pages is carried over.
        QCOMPARE(d->images().size(), 1);
    }

    void jammedScanShowsTheErrorAndLeavesTheDialogIdle()
    {
        ScriptedPrompts prompts;
        Options options = quickScan();
        // Makes the test backend answer its reads with this status. quickScan() sets it back to
        // Default for the tests that follow.
        options["read-return-value"] = "SANE_STATUS_JAMMED";
        ScannerSelectDialog *d = readyToScan(options);
        QSignalSpy finished(d, &QDialog::finished);
        d->startScan();
        // The test expects the same error twice for one jam, so a change in the number of reports
        // shows up here.
        QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), 2, kScanTimeout);
        for (const prompt::Message &m : prompts.messages) {
            QCOMPARE(m.kind, prompt::Kind::Critical);
            QCOMPARE(m.title, QString("Error"));
            QCOMPARE(m.text, QString("Document feeder jammed"));
        }
        QVERIFY(looksScanning(d, false));
        // An error does not close the dialog: the user can try again, or leave with Cancel as
        // below.
        QCOMPARE(finished.count(), 0);
        QVERIFY(deviceClosed(d));

        d->findChild<QPushButton *>("btnCancel")->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    }

    void optionsTheDeviceDoesNotOfferAreNotApplied()
    {
        ScriptedPrompts prompts;
        // The test device: 1..1200 dpi, grey or colour, at most 200 mm wide; no brightness.
        const Options options{{"resolution", "99999"}, {"mode", "Lineart"},         {"br-x", "20"},
                              {"br-y", "250"},         {"brightness", "0"},         {"tl-x", "abc"},
                              {"Sane::PageSize", QString::fromUtf8("Особый")}, {"Sane::InvertColors", "false"}};
        // test:1 is scanned by no other test, so it still has the device's own values.
        ScannerSelectDialog *d = readyToScan(options, "test:1");
        QSignalSpy finished(d, &QDialog::finished);
        d->startScan();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kScanTimeout);
        QVERIFY(prompts.messages.isEmpty());
        const QImage image = d->images().value(0);
        // 99999 lies outside the range, so the option is left alone and not cut down to the
        // maximum of 1200.
        QVERIFY(atDpi(image, 300)); // the device's own resolution
        QCOMPARE(image.format(), QImage::Format_RGB32);      // and its own mode
        // 20 / 25.4 * 300 is 236.2, so the image is 236 pixels wide.
        QCOMPARE(image.width(), qRound(20 / 25.4 * 300));     // the valid width was applied
        // 250 mm is beyond the 200 mm the device allows, so the height stays at 100 mm: 100 / 25.4
        // * 300 is 1181.1, or 1181 pixels.
        QCOMPARE(image.height(), qRound(100 / 25.4 * 300));   // the height kept the device's 100 mm
    }

    void twoActiveEntriesScanWithTheLaterOne()
    {
        // The file may hold two active entries although clicks in the dialog do not produce that.
        // They are shown as they are, and the scan takes the last of them.
        scannerfile::write({{"t1", "test:1", true}, {"t0", "test:0", true}}, quickScan());
        ScannerSelectDialog *d = searched();
        QVERIFY(flag(favorites(d), 0) && flag(favorites(d), 1));
        QSignalSpy finished(d, &QDialog::finished);
        d->startScan();
        // The device is already open when startScan() returns, so its name can be read before the
        // scan ends.
        QCOMPARE(interfaceOf(d)->deviceName(), QString("test:0"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kScanTimeout);
    }

    void stopEndsTheScanAndTheWindowCannotBeClosedMeanwhile()
    {
        ScriptedPrompts prompts;
        // A slow scan: every read of the device waits.
        Options slow = quickScan();
        const Options slower{{"resolution", "300"}, {"br-x", "200"}, {"br-y", "200"}, {"read-delay", "true"},
                             {"read-delay-duration", "200000"}};
        // Replaces the quick values of the same keys and adds the others, so the scan is large as
        // well as slow.
        for (auto it = slower.cbegin(); it != slower.cend(); ++it)
            slow[it.key()] = it.value();
        ScannerSelectDialog *d = readyToScan(slow);
        QSignalSpy finished(d, &QDialog::finished);
        QSignalSpy progress(interfaceOf(d), &KSaneCore::Interface::scanProgress);
        d->show();
        d->startScan();
        // Stopping makes sense only once data is flowing, so the test waits for the first sign of
        // progress.
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), kScanTimeout);

        // The close button and the Escape key take different ways into the dialog, and both must
        // be ignored during a scan.
        d->close();
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        QVERIFY(looksScanning(d, true));

        d->findChild<QToolButton *>("stopScanTB")->click();
        // The stop takes effect later: the read in progress has to return first, so the idle look
        // is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(looksScanning(d, false), kScanTimeout);
        QVERIFY(d->isVisible());
        // Stopping only ends the scan. The dialog stays open without a result and without a
        // message.
        QCOMPARE(finished.count(), 0);
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(deviceClosed(d));

        d->close(); // idle again: the close button works
        QVERIFY(!d->isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    }

    void setupAndScanCancelledClosesTheDeviceAndKeepsTheMap()
    {
        ScriptedPrompts prompts;
        QString shownMode;
        // Notes the preset, changes the mode and then cancels. Without the change, the check that
        // the map is kept would prove nothing.
        prompts.dialogHandler = [&](QDialog *dialog) {
            auto *mode = dialog->findChild<QComboBox *>("ColorModeCB");
            shownMode = mode->currentData().toString();
            mode->setCurrentIndex(mode->findData("Color"));
            return int(QDialog::Rejected);
        };
        ScannerSelectDialog *d = readyToScan(quickScan());
        d->settingsScan();
        QCOMPARE(prompts.dialogsRun, QStringList({"ScannerSettingsDialog"}));
        QCOMPARE(shownMode, QString("Gray")); // preset from the options map
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(looksScanning(d, false));
        QVERIFY(deviceClosed(d));
        d->saveSettings();
        // Same number of entries and still "Gray": neither the change made in the cancelled dialog
        // nor any further option has reached the map.
        QCOMPARE(storedOptions().size(), quickScan().size());
        QVERIFY(storedOptions().contains(qMakePair(QString("mode"), QString("Gray"))));
    }

    void setupAndScanScansWithTheDialogsValuesAndKeepsThem()
    {
        ScriptedPrompts prompts;
        prompts.dialogHandler = [](QDialog *dialog) {
            auto *mode = dialog->findChild<QComboBox *>("ColorModeCB");
            mode->setCurrentIndex(mode->findData("Color"));
            auto *resolution = dialog->findChild<QComboBox *>("PermissionCB");
            // Picks the entry by its text; 75 differs from the preset 25, so the image shows whose
            // value was used.
            resolution->setCurrentIndex(resolution->findData("75"));
            return int(QDialog::Accepted);
        };
        ScannerSelectDialog *d = readyToScan(quickScan());
        QSignalSpy finished(d, &QDialog::finished);
        d->settingsScan();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kScanTimeout);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        // The image itself proves that the values reached the device: colour instead of grey, and
        // 75 dpi instead of 25.
        QCOMPARE(d->images().value(0).format(), QImage::Format_RGB32);
        QVERIFY(atDpi(d->images().value(0), 75));

        d->saveSettings();
        // The accepted dialog replaces the map as a whole and does not merge into it: the two
        // "read-" options of the quick scan are gone, and four "Sane::" entries have come in.
        const QList<QPair<QString, QString>> expected{
            {"Sane::BatchMode", "false"}, {"Sane::BatchTimeDelay", "10"}, {"Sane::InvertColors", "false"},
            {"Sane::PageSize", QString::fromUtf8("Особый")}, {"br-x", "20"}, {"br-y", "20"}, {"mode", "Color"},
            {"resolution", "75"}, {"source", "Flatbed"}};
        QCOMPARE(storedOptions(), expected);
    }

    void pagesAreKeptInOrderAndOneThatIsNoPictureIsReported()
    {
        ScriptedPrompts prompts;
        ScannerSelectDialog *d = searched();
        // The two pictures differ in size and format, so a swap or a conversion on the way would
        // be noticed.
        QImage first(8, 4, QImage::Format_Grayscale16);
        first.fill(Qt::red);
        QImage second(3, 9, QImage::Format_Mono);
        second.fill(1);
        // The signals are emitted by hand, so no device is opened. The slots run during the emit,
        // and the results can be checked at once.
        emit interfaceOf(d)->scannedImageReady(first);
        emit interfaceOf(d)->scannedImageReady(QImage());
        emit interfaceOf(d)->scannedImageReady(second);
        QCOMPARE(d->images(), QList<QImage>({first, second})); // as received, formats included
        // Only the null image in the middle is reported. It takes no place in the list and does
        // not stop the page after it.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].kind, prompt::Kind::Critical);
    }
};

QTEST_MAIN(TestScannerSelectDialog)
#include "tst_scannerselectdialog.moc"
