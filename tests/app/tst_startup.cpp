/*
 * Checks the steps that prepare the program before its main window: registering fonts, choosing
 * the start picture, installing translations and setting up the splash label. Most tests are
 * driven by tables: a slot ending in _data fills the rows, and the slot of the same name runs once
 * per row and fetches its columns by name. Installed files are imitated by empty ones in a
 * temporary folder, while built-in pictures and translations come from resources linked into the
 * test.
 */
#include "app/startup.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The class has no fields, so rows can affect each other only through state of the whole process,
// such as registered fonts and installed translators.
class TestStartup : public QObject {
    Q_OBJECT

    static void touch(const QString &path)
    {
        // QFile does not create missing folders, so nested names like "x/y/z/a.ttf" need this
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failure here returns from touch alone; the calling test is marked as failed but runs
        // on.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void fontsScan_data()
    {
        QTest::addColumn<QStringList>("files"); // relative to the fonts directory
        QTest::addColumn<uint>("count");
        // The files are empty, so the expected counts follow from place and extension and not from
        // valid font data.
        QTest::newRow("top level is never registered") << QStringList{"a.ttf", "b.pfb"} << 0u;
        QTest::newRow("one level down") << QStringList{"dejavu/a.ttf", "dejavu/b.pfb"} << 2u;
        QTest::newRow("any depth") << QStringList{"x/y/z/a.ttf", "x/b.ttf"} << 2u;
        QTest::newRow("letter case ignored") << QStringList{"x/A.TTF", "x/B.PfB"} << 2u;
        QTest::newRow("other types skipped") << QStringList{"x/a.otf", "x/a.txt", "x/a.ttf"} << 1u;
        // Covers a hidden folder at the top and one below a visible folder; neither may be
        // entered.
        QTest::newRow("hidden directories skipped") << QStringList{".hidden/a.ttf", "x/.b/c.ttf"} << 0u;
    }
    void fontsScan()
    {
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        for (const QString &f : files)
            touch(dir.path() + "/" + f);
        // Compares with the "count" column, whose type must match the returned uint exactly.
        QTEST(startup::loadFonts(dir.path()), "count");
    }

    void missingFontsDirectoryRegistersNothing()
    {
        QCOMPARE(startup::loadFonts("/nonexistent/fonts"), 0u);
    }

    void linkLoopIsWalkedOnce()
    {
        QTemporaryDir dir;
        touch(dir.path() + "/a/one.ttf");
        // This link leads back to its own folder and the next one to the root, so one.ttf can be
        // reached by endless paths such as a/loop/loop/one.ttf. The count of 1 shows that the walk
        // ends and does not count the font again.
        QVERIFY(QFile::link(dir.path() + "/a", dir.path() + "/a/loop"));
        QVERIFY(QFile::link(dir.path(), dir.path() + "/a/up"));
        QCOMPARE(startup::loadFonts(dir.path()), 1u);
    }

    void startPicture_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("editorInstalled");
        QTest::addColumn<bool>("viewerInstalled");
        QTest::addColumn<QString>("expected"); // "editor"/"viewer" = the installed file
        // The viewer's file is present here and must not be taken in place of the missing editor
        // picture.
        QTest::newRow("editor built-in") << 1 << false << true << ":/images/images/PDF-Kantoril.png";
        QTest::newRow("editor installed") << 1 << true << true << "editor";
        // Level 0 alone selects the viewer in these rows; 1 and 2 both give the editor.
        QTest::newRow("other level is editor") << 2 << true << false << "editor";
        QTest::newRow("viewer built-in") << 0 << true << false << ":/images/images/Viewer.png";
        QTest::newRow("viewer installed") << 0 << true << true << "viewer";
    }
    void startPicture()
    {
        QFETCH(int, level);
        QFETCH(bool, editorInstalled);
        QFETCH(bool, viewerInstalled);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString editor = dir.path() + "/editor.png";
        const QString viewer = dir.path() + "/viewer.png";
        if (editorInstalled)
            touch(editor);
        if (viewerInstalled)
            touch(viewer);
        const QString picture = startup::startPicture(level, editor, viewer);
        // Rows are built before the temporary folder exists, so they hold the markers "editor" and
        // "viewer", turned into real paths here. Other values are compared as they stand.
        QCOMPARE(picture, expected == "editor" ? editor : expected == "viewer" ? viewer : expected);
        // QFile also resolves ":/" paths, so this catches a built-in picture missing from the
        // resources.
        QVERIFY(QFile::exists(picture));
    }

    void programTranslation_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("russian") << QStringList{"ru-RU"} << "ru_RU";
        // A bare language must find the same translation as one with a country.
        QTest::newRow("language only") << QStringList{"ru"} << "ru_RU";
        // Languages without a translation are passed over and do not end the search.
        QTest::newRow("first that has one") << QStringList{"en-US", "de-DE", "ru-RU"} << "ru_RU";
        QTest::newRow("none has one") << QStringList{"en-US", "de"} << "";
        QTest::newRow("no languages") << QStringList{} << "";
    }
    void programTranslation()
    {
        QFETCH(QStringList, languages);
        QTranslator translator;
        const QString chosen = startup::loadProgramTranslation(translator, languages);
        QTEST(chosen, "chosen");
        // The returned name and the translator must agree: an empty name goes with nothing loaded.
        QCOMPARE(translator.isEmpty(), chosen.isEmpty());
        if (!chosen.isEmpty())
            QCOMPARE(translator.translate("MainWindow", "Recent files"), QString::fromUtf8("Недавние файлы"));
    }

    void translatorsInstalled_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("programText");
        QTest::addColumn<QString>("qtCancel"); // Qt's own button text
        QTest::addColumn<QString>("scannerTitle");
        const QString russianScanner = QString::fromUtf8("Выберите сканер");
        QTest::newRow("russian interface") << QStringList{"ru-RU"} << "ru_RU" << QString::fromUtf8("Недавние файлы")
                                           << QString::fromUtf8("Отмена") << russianScanner;
        QTest::newRow("english interface") << QStringList{"en-US"} << "en_US" << "Recent files" << "Cancel"
                                           << "Select Scanner";
        QTest::newRow("english interface, C locale") << QStringList{"en-US"} << "C" << "Recent files" << "Cancel"
                                                     << "Select Scanner";
        // The locale differs from the language list here, and the list wins for all three texts.
        QTest::newRow("russian interface, english locale")
            << QStringList{"ru-RU", "en-US"} << "en_US" << QString::fromUtf8("Недавние файлы")
            << QString::fromUtf8("Отмена") << russianScanner;
        // There is no German program translation, so the program's own texts stay in English while
        // Qt's button is German.
        QTest::newRow("german locale") << QStringList{"de-DE"} << "de_DE" << "Recent files" << "Abbrechen"
                                       << "Select Scanner";
    }
    void translatorsInstalled()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, locale);
        {
            // The block limits the translators' life, so the check after it sees the state once
            // they are destroyed.
            startup::Translators translators;
            translators.install(languages, locale);
            // translate() returns the source text when no installed translator knows it, which is
            // why the English rows expect the keys themselves.
            QTEST(QCoreApplication::translate("MainWindow", "Recent files"), "programText");
            // Qt's buttons speak the program's language: no "OK | Отмена" under English texts.
            QTEST(QCoreApplication::translate("QPlatformTheme", "Cancel"), "qtCancel");
            // The scanner dialog too: no Russian dialog in an English program.
            QTEST(QCoreApplication::translate("ScannerSelectDialog", "Select Scanner"), "scannerTitle");
        }
        // Back to the source text, also after a Russian or German row, so nothing leaks into the
        // next one.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
    }

    void splashIsCentredFramelessOnTop()
    {
        QLabel splash;
        const QPixmap picture(":/images/images/PDF-Kantoril.png");
        QVERIFY(!picture.isNull());
        startup::setUpSplash(splash, picture, QRect(0, 0, 1366, 768));
        // Setting up must not show the label; that is left to the caller.
        QVERIFY(!splash.isVisible());
        // A picture of 600 by 400 would land at ((1366 - 600) / 2, (768 - 400) / 2) = (383, 184).
        QCOMPARE(splash.pos(), QPoint((1366 - picture.width()) / 2, (768 - picture.height()) / 2));
        const Qt::WindowFlags flags = splash.windowFlags();
        // Window types share bits, so the type is masked out and compared whole. The two hints
        // below are single bits and can be tested with &.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::SplashScreen);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(splash.hasScaledContents());
        QCOMPARE(splash.pixmap(Qt::ReturnByValue).size(), picture.size());
    }

    void qtRussianTranslationIsBuiltIn()
    {
        QTranslator qt;
        // Loaded from the resources, so the result does not depend on translations installed with
        // Qt.
        QVERIFY(qt.load(":/transfer/qtbase_ru.qm"));
        QVERIFY(!qt.isEmpty());
    }
};

// A full application is needed, because the splash test creates a widget and a pixmap.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
