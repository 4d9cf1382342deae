/*
 * Checks the settings store against the two ini files behind it, in both directions. A test
 * prepares the files with QSettings or leaves them absent, reloads the store and reads its
 * getters; or it changes the store, saves, and then reads the files directly or through another
 * reload. The main file holds windows, tabs, recent files, scanners and parameters, while the load
 * level is taken from the second file and written to both. Because the store is a single object
 * that outlives each test, a test has to reload before it relies on any value.
 */
#include "core/settingshandler.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

using settings::SettingsHandler;

// Works on the one process-wide store: each test writes the ini files, then reloads it.
class TestSettingsHandler : public QObject {
    Q_OBJECT

    static void removeFiles()
    {
        // Removing a file that does not exist just returns false, which is fine here, so the
        // results are ignored.
        QFile::remove(SettingsHandler::mainFilePath());
        QFile::remove(SettingsHandler::levelFilePath());
    }
    // Returns the same object each time, with its values read anew from the files. It does not
    // save first, so a test that wants to keep changes must have them written beforehand.
    static SettingsHandler *reload()
    {
        SettingsHandler *s = SettingsHandler::instance();
        s->load();
        return s;
    }

private slots:
    // QtTest calls this before each test function and before each row of a table, so every case
    // starts without either file.
    void init() { removeFiles(); }

    // Pins the exact locations, since moving either file would lose the settings users already
    // have.
    void filePathsAreUnderHome()
    {
        QCOMPARE(SettingsHandler::mainFilePath(), QDir::homePath() + "/.config/orvane-pdf/pdf_editor.ini");
        QCOMPARE(SettingsHandler::levelFilePath(), QDir::homePath() + "/.config/pdf-config/ypdf.ini");
    }

    void defaultsWithoutFiles()
    {
        SettingsHandler *s = reload();
        // The expected rectangle is worked out from the desktop the test runs on, so the check
        // holds for any screen size.
        const QRect desktop = QApplication::desktop()->geometry();
        QCOMPARE(s->geometry(), QRect((desktop.width() - 1600) / 2, (desktop.height() - 1000) / 2, 1600, 1000));
        QCOMPARE(s->loadLevel(), 1);
        QCOMPARE(s->tabCount(), 0);
        QCOMPARE(s->currentTab(), 0);
        QCOMPARE(s->engineMode(), 1);
        QVERIFY(s->usedFiles().isEmpty());
        QVERIFY(s->traineddata().isEmpty());
        // There are no tabs, so these indexes are past the end; the getters answer with an empty
        // value.
        QVERIFY(s->file(0).isEmpty());
        QVERIFY(s->splitter(3).isEmpty());
    }

    void defaultGeometryIsCentred_data()
    {
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<QRect>("expected");
        // Half of what is left over on each axis: (1920 - 1600) / 2 = 160 and (1080 - 1000) / 2 =
        // 40.
        QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QRect(160, 40, 1600, 1000);
        // The size stays at 1600 x 1000 on a smaller desktop, so the corner becomes negative:
        // (1366 - 1600) / 2 = -117 and (768 - 1000) / 2 = -116.
        QTest::newRow("1366 x 768, rounds toward zero") << QRect(0, 0, 1366, 768) << QRect(-117, -116, 1600, 1000);
        // One pixel left over gives 1 / 2 = 0 in whole numbers, so the window stays at the corner.
        QTest::newRow("odd excess") << QRect(0, 0, 1601, 1001) << QRect(0, 0, 1600, 1000);
    }
    void defaultGeometryIsCentred()
    {
        QFETCH(QRect, desktop);
        QTEST(SettingsHandler::defaultGeometry(desktop), "expected");
    }

    void saveCreatesBothFilesWithTheirDirectories()
    {
        // Removes the entire .config folder of the home directory in force, with everything in it,
        // so that save() has to create the parent folders of both files.
        QDir(QDir::homePath() + "/.config").removeRecursively();
        reload()->save();
        QSettings level(SettingsHandler::levelFilePath(), QSettings::IniFormat);
        QCOMPARE(level.value("MainWin/loadLevel").toInt(), 1);
        QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
        QCOMPARE(main.value("MainWin/loadLevel").toInt(), 1);
        QCOMPARE(main.value("MainWin/engineMode").toInt(), 1);
        QVERIFY(main.contains("MainWin/geometry"));
    }

    void levelFileOverridesMainFile_data()
    {
        QTest::addColumn<QVariant>("mainLevel");  // invalid = key absent
        QTest::addColumn<QVariant>("levelLevel"); // invalid = key absent
        QTest::addColumn<int>("expected");
        QTest::newRow("both absent") << QVariant() << QVariant() << 1;
        QTest::newRow("viewer in ypdf") << QVariant(1) << QVariant(0) << 0;
        // The main file's 0 is ignored even when the other file has no value; the default of 1
        // applies.
        QTest::newRow("main says viewer, ypdf absent") << QVariant(0) << QVariant() << 1;
        // The value is neither limited nor checked against known levels: 7 comes back as 7.
        QTest::newRow("ypdf wins with any value") << QVariant(0) << QVariant(7) << 7;
        // Text that is no number converts to 0, which differs from an absent key, where the
        // default is 1.
        QTest::newRow("not a number reads as viewer") << QVariant(1) << QVariant("abc") << 0;
    }
    void levelFileOverridesMainFile()
    {
        QFETCH(QVariant, mainLevel);
        QFETCH(QVariant, levelLevel);
        QFETCH(int, expected);
        {
            // These objects live in a block of their own because QSettings writes its changes at
            // the latest when it is destroyed; the files must be complete before reload() reads
            // them.
            QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
            // An invalid value means that the key is not written at all, which is how the rows
            // express an absent key.
            if (mainLevel.isValid())
                main.setValue("MainWin/loadLevel", mainLevel);
            QSettings level(SettingsHandler::levelFilePath(), QSettings::IniFormat);
            if (levelLevel.isValid())
                level.setValue("MainWin/loadLevel", levelLevel);
        }
        SettingsHandler *s = reload();
        QCOMPARE(s->loadLevel(), expected);
        // Saving brings the two files into line: with 0 in the main file and nothing in the other,
        // both hold 1 afterwards.
        s->save();
        QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
        QSettings level(SettingsHandler::levelFilePath(), QSettings::IniFormat);
        QCOMPARE(main.value("MainWin/loadLevel").toInt(), expected);
        QCOMPARE(level.value("MainWin/loadLevel").toInt(), expected);
    }

    void changesAreWrittenBackInTheEventLoop()
    {
        // Not only at exit: a change reaches the files once control is back in the event loop.
        SettingsHandler *s = reload();
        s->setTraineddata("deu");
        s->addUsedFile("/d/a.pdf");
        // Changing a value only schedules the writing. As init() removed the file, its absence
        // shows that nothing was written inside the setters.
        QVERIFY(!QFile::exists(SettingsHandler::mainFilePath()));
        // Lets the event loop do the scheduled write; there is no call to save() in this test.
        QCoreApplication::processEvents();
        // Reading the files again makes the checks below speak of what was written and not of what
        // was still in memory.
        s = reload();
        QCOMPARE(s->traineddata(), QString("deu"));
        QCOMPARE(s->usedFiles(), QStringList({"/d/a.pdf"}));
    }

    // Every value is set to something other than its default, so a value that was not saved or not
    // loaded would show after the reload.
    void valuesRoundTrip()
    {
        SettingsHandler *s = reload();
        s->setGeometry(QRect(10, 20, 300, 400));
        s->setTraineddata("rus+eng");
        s->setEngineMode(3);
        s->setScaner("test:0");
        s->setPrefScanners({"a", "b"});
        s->setTabCount(2);
        // The length is given because the data starts with a zero byte, which would otherwise end
        // it at once. Splitter states are binary, and such bytes must survive the ini format.
        s->setSplitters({QByteArray("\x00\x01\xff", 3), QByteArray()});
        // The second tab stands for a document without a file name. It must keep its place in the
        // list, or the paths and splitters after it would belong to the wrong tab.
        s->setFiles({"/d/one.pdf", ""});
        s->setPaths({"/d", "/home"});
        s->setCurrentTab(1);
        s->setParameter("LibreOffice", "/usr/bin/soffice");
        s->save();

        s = reload();
        QCOMPARE(s->geometry(), QRect(10, 20, 300, 400));
        QCOMPARE(s->traineddata(), QString("rus+eng"));
        QCOMPARE(s->engineMode(), 3);
        QCOMPARE(s->scaner(), QString("test:0"));
        QCOMPARE(s->prefScanners(), QStringList({"a", "b"}));
        QCOMPARE(s->tabCount(), 2);
        QCOMPARE(s->splitter(0), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(s->file(0), QString("/d/one.pdf"));
        QCOMPARE(s->file(1), QString());
        QCOMPARE(s->path(1), QString("/home"));
        QCOMPARE(s->currentTab(), 1);
        QCOMPARE(s->parameter("LibreOffice"), QString("/usr/bin/soffice"));
        // The never-saved document's empty name does not become a recent file.
        QCOMPARE(s->usedFiles(), QStringList({"/d/one.pdf"}));
    }

    void arraysAreRewrittenWithoutStaleEntries()
    {
        {
            QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
            // Fills an array with n entries whose values differ, such as "tab-0" and "tab-1". The
            // index passed to QSettings starts at 0, but the keys in the file start at 1, so the
            // first entry is tab/1/file.
            const auto writeArray = [&main](const QString &name, const QString &key, int n) {
                main.beginWriteArray(name);
                for (int i = 0; i < n; ++i) {
                    main.setArrayIndex(i);
                    main.setValue(key, QString("%1-%2").arg(name).arg(i));
                }
                main.endArray();
            };
            writeArray("tab", "file", 5);
            writeArray("used", "file", 6);
            writeArray("prefScanners", "Scanners", 4);
            writeArray("parameters", "key", 3);
        }
        SettingsHandler *s = reload();
        QCOMPARE(s->tabCount(), 5);
        // Goes from five tabs to one, so the entries 2 to 5 in the file have to disappear.
        // Changing only the stored size would leave them behind.
        s->setTabCount(1);
        s->setSplitters({QByteArray()});
        s->setFiles({"/x.pdf"});
        s->setPaths({"/"});
        // Empties the list first, since the six entries loaded and the name added by setFiles()
        // would otherwise be saved as well.
        s->clearUsedFiles();
        s->addUsedFile("/x.pdf");
        s->setPrefScanners({});
        s->save();

        QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
        QCOMPARE(main.value("tab/size").toInt(), 1);
        QCOMPARE(main.value("tab/1/file").toString(), QString("/x.pdf"));
        // The first and the last of the stale entries are checked, the two ends of the range that
        // has to be cleared.
        QVERIFY(!main.contains("tab/2/file"));
        QVERIFY(!main.contains("tab/5/file"));
        QCOMPARE(main.value("used/size").toInt(), 1);
        QVERIFY(!main.contains("used/2/file"));
        // An emptied array is still written with size 0, and its old entries go too.
        QCOMPARE(main.value("prefScanners/size").toInt(), 0);
        QVERIFY(!main.contains("prefScanners/1/Scanners"));
        // The parameters were not changed, so all three loaded entries must still be there after
        // the rewrite.
        QCOMPARE(main.value("parameters/size").toInt(), 3);
    }

    void usedArrayIsReadBesideTabArray()
    {
        {
            QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
            // Both arrays use the key "file" but have different lengths, five and three, so
            // reading one with the other's size or prefix would show in the results.
            main.beginWriteArray("tab");
            for (int i = 0; i < 5; ++i) {
                main.setArrayIndex(i);
                main.setValue("file", QString("/t%1.pdf").arg(i));
            }
            main.endArray();
            main.beginWriteArray("used");
            // The empty name in the middle must be dropped without ending the list early;
            // "/u2.pdf" after it is still read.
            const QStringList used = {"/u0.pdf", "", "/u2.pdf"};
            for (int i = 0; i < used.size(); ++i) {
                main.setArrayIndex(i);
                main.setValue("file", used.at(i));
            }
            main.endArray();
        }
        SettingsHandler *s = reload();
        QCOMPARE(s->tabCount(), 5);
        QCOMPARE(s->file(4), QString("/t4.pdf"));
        QCOMPARE(s->usedFiles(), QStringList({"/u0.pdf", "/u2.pdf"}));
    }

    void usedFilesKeepOrderOfUse_data()
    {
        QTest::addColumn<QStringList>("added"); // in order of use
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("most recent first") << QStringList{"/a", "/b", "/c"} << QStringList{"/c", "/b", "/a"};
        // Using "/a" a second time moves it instead of adding it twice, so three uses leave two
        // entries.
        QTest::newRow("reuse moves to front") << QStringList{"/a", "/b", "/a"} << QStringList{"/a", "/b"};
        QTest::newRow("empty ignored") << QStringList{"/a", "", "/b"} << QStringList{"/b", "/a"};
    }
    void usedFilesKeepOrderOfUse()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, listed);
        SettingsHandler *s = reload();
        for (const QString &name : added)
            s->addUsedFile(name);
        QCOMPARE(s->usedFiles(), listed);
        s->save();
        // The order must survive the files too, which requires loading not to reverse the list.
        QCOMPARE(reload()->usedFiles(), listed);
    }

    void workspaceFilesBecomeMostRecentInTabOrder()
    {
        SettingsHandler *s = reload();
        s->addUsedFile("/old.pdf");
        // The first tab ends up on top. Adding the names one by one with addUsedFile() in tab
        // order would put "/second.pdf" there instead.
        s->setFiles({"/first.pdf", "/second.pdf"});
        QCOMPARE(s->usedFiles(), QStringList({"/first.pdf", "/second.pdf", "/old.pdf"}));
    }

    void tenUsedFilesListEightSaveTen()
    {
        SettingsHandler *s = reload();
        for (int i = 0; i < 10; ++i)
            s->addUsedFile(QString("/f%1.pdf").arg(i));
        const QStringList listed = s->usedFiles();
        // The list shown is shorter than the one kept: after adding /f0 to /f9, it runs from /f9
        // down to /f2, while /f1 and /f0 are only stored.
        QCOMPARE(listed.size(), 8);
        QCOMPARE(listed.first(), QString("/f9.pdf"));
        QCOMPARE(listed.last(), QString("/f2.pdf"));
        s->save();
        QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
        // All ten go into the file, so the limit of eight applies to the list handed out and not
        // to what is saved.
        QCOMPARE(main.value("used/size").toInt(), 10);
    }

    void removeAndClearUsedFiles()
    {
        SettingsHandler *s = reload();
        s->addUsedFile("/a");
        s->addUsedFile("/b");
        QVERIFY(s->removeUsedFile("/a"));
        // The result tells whether the name was in the list, so removing it again gives false.
        QVERIFY(!s->removeUsedFile("/a"));
        QCOMPARE(s->usedFiles(), QStringList({"/b"}));
        s->clearUsedFiles();
        QVERIFY(s->usedFiles().isEmpty());
    }

    void readingAnUnsetParameterAddsIt()
    {
        SettingsHandler *s = reload();
        // Reading has a side effect: an unknown name is added with an empty value, so after a save
        // it appears in the file, where a user can fill it in.
        QCOMPARE(s->parameter("LibreOffice"), QString());
        s->save();
        QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
        QCOMPARE(main.value("parameters/size").toInt(), 1);
        QCOMPARE(main.value("parameters/1/key").toString(), QString("LibreOffice"));
        QCOMPARE(main.value("parameters/1/value").toString(), QString());
    }

    void laterParameterEntryWins()
    {
        {
            QSettings main(SettingsHandler::mainFilePath(), QSettings::IniFormat);
            main.beginWriteArray("parameters");
            // Two entries share one key. They are read in the order of their index, and the second
            // replaces the first.
            const QStringList values = {"/first", "/second"};
            for (int i = 0; i < values.size(); ++i) {
                main.setArrayIndex(i);
                main.setValue("key", "LibreOffice");
                main.setValue("value", values.at(i));
            }
            main.endArray();
        }
        QCOMPARE(reload()->parameter("LibreOffice"), QString("/second"));
    }
};

// The default geometry test asks for the desktop, which needs a QApplication; this macro creates
// one before the tests run.
QTEST_MAIN(TestSettingsHandler)
#include "tst_settingshandler.moc"
