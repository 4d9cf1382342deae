// Starts the real program headless and checks what a user would see and what it leaves behind.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs these slots in the order they are declared, and several share the same home folder.
// The first test expects no stored tabs, so it has to stay ahead of
// fileOnCommandLineIsStoredAbsolute, which leaves one there. Tests that need settings of their own
// make a second QTemporaryDir.
class TestSmoke : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    QProcessEnvironment environment(const QString &grab = QString()) const
    {
        return environmentIn(home.path(), grab);
    }
    static QProcessEnvironment environmentIn(const QString &homeDir, const QString &grab)
    {
        // Starts from the caller's environment, so a platform choice such as QT_QPA_PLATFORM still
        // reaches the program.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", homeDir);
        // Set along with HOME because an inherited XDG_CONFIG_HOME would win over HOME/.config,
        // and the run would then touch the real user's settings.
        env.insert("XDG_CONFIG_HOME", homeDir + "/.config");
        env.insert("PDFEDITOR_TEST_SPLASH_MS", "50");
        // Tests that pass a path expect an image file there once the program has ended.
        if (!grab.isEmpty())
            env.insert("PDFEDITOR_TEST_GRAB", grab);
        return env;
    }
    // The folder macro must expand to a string literal, since it is joined to the program name at
    // compile time.
    static QString program() { return QStringLiteral(PDFEDITOR_BIN_DIR "/pdf-editor"); }

private slots:
    void startsShowsStartPageAndClosesNormally()
    {
        const QString grab = home.path() + "/window.png";
        QProcess p;
        p.setProcessEnvironment(environment(grab));
        p.start(program(), QStringList());
        // The program must end by itself within 30 seconds. The wait also returns false when the
        // binary could not be started.
        QVERIFY(p.waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        const QImage image(grab);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 200 && image.height() > 200);
        // More than one colour: the start page, not an empty surface.
        const QRgb first = image.pixel(0, 0);
        bool varied = false;
        // Samples every seventh pixel both ways and stops at the first difference. A 700 by 700
        // image needs at most 100 * 100 = 10000 reads.
        for (int y = 0; y < image.height() && !varied; y += 7)
            for (int x = 0; x < image.width() && !varied; x += 7)
                varied = image.pixel(x, y) != first;
        QVERIFY(varied);

        QSettings main(home.path() + "/.config/orvane-pdf/pdf_editor.ini", QSettings::IniFormat);
        QCOMPARE(main.value("MainWin/loadLevel").toInt(), 1);
        // A missing key reads as 0 too, so this holds whether the program stored a zero or
        // nothing.
        QCOMPARE(main.value("tab/size").toInt(), 0);
        QSettings level(home.path() + "/.config/pdf-config/ypdf.ini", QSettings::IniFormat);
        QCOMPARE(level.value("MainWin/loadLevel").toInt(), 1);
        QVERIFY(QFile::exists(home.path() + "/.config/orvane-pdf/orvane-pdf.sqlite"));
    }

    void startPageListsTheRecentFiles()
    {
        QTemporaryDir otherHome;
        const QString recent = otherHome.path() + "/recent.pdf";
        {
            // The inner block destroys this object, which writes the ini file before the program
            // starts and reads it.
            QSettings main(otherHome.path() + "/.config/orvane-pdf/pdf_editor.ini", QSettings::IniFormat);
            main.beginWriteArray("used");
            main.setArrayIndex(0);
            // Array index 0 is stored under the key "used/1/file", because QSettings numbers
            // entries from 1. The last check reads that key. The named PDF is never created, and
            // its entry must still survive the run.
            main.setValue("file", recent);
            main.endArray();
        }
        const QString grab = otherHome.path() + "/recent.png";
        QProcess p;
        p.setProcessEnvironment(environmentIn(otherHome.path(), grab));
        p.start(program(), QStringList());
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // The recent list's own grey shows only when the start page and its list are up.
        const QImage image = QImage(grab).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        int grey = 0;
        // qRgb sets alpha to 255, and the conversion to RGB32 gives the pixels the same alpha, so
        // the whole values can be compared.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                grey += image.pixel(x, y) == qRgb(150, 150, 150);
        // 10000 pixels is an area of 100 by 100, far more than stray grey at the edges of letters
        // would give.
        QVERIFY2(grey > 10000, qPrintable(QString::number(grey)));
        QSettings main(otherHome.path() + "/.config/orvane-pdf/pdf_editor.ini", QSettings::IniFormat);
        QCOMPARE(main.value("used/1/file").toString(), recent);
    }

    void fileOnCommandLineIsStoredAbsolute()
    {
        const QString dir = home.path() + "/docs";
        QVERIFY(QDir().mkpath(dir));
        QFile f(dir + "/named.orvane");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One empty page: a document that opens.
        f.write("{\"doc\": [\"{\\\"scene\\\": [], \\\"scenerectW\\\": 592, \\\"scenerectH\\\": 842}\"]}");
        f.close();
        QProcess p;
        p.setProcessEnvironment(environment(home.path() + "/named.png"));
        // The file is passed by its bare name, so the absolute path checked below can come out
        // right only if the program resolves it against its own working directory.
        p.setWorkingDirectory(dir);
        p.start(program(), {"named.orvane", "second-is-ignored.pdf"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QSettings main(home.path() + "/.config/orvane-pdf/pdf_editor.ini", QSettings::IniFormat);
        // One tab for two arguments: the second name must not be opened or stored.
        QCOMPARE(main.value("tab/size").toInt(), 1);
        QCOMPARE(main.value("tab/1/file").toString(), dir + "/named.orvane");
        QCOMPARE(main.value("tab/1/path").toString(), dir);
    }

    void pdfOnCommandLineShowsItsFirstPageAndThumbnails()
    {
        QTemporaryDir otherHome;
        const QString file = otherHome.path() + "/five.pdf";
        {
            QPdfWriter writer(file);
            writer.setPageSize(QPageSize(QPageSize::A4));
            // Declared after the writer and so destroyed before it. Both are gone at the end of
            // the block, which completes the PDF before the program opens it.
            QPainter painter(&writer);
            for (int page = 0; page < 5; ++page) {
                // The writer already starts on a first page, so four calls give five pages.
                if (page)
                    writer.newPage();
                painter.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 2), Qt::black);
            }
        }
        const QString grab = otherHome.path() + "/five.png";
        QProcess p;
        p.setProcessEnvironment(environmentIn(otherHome.path(), grab));
        p.start(program(), {file});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList report = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        QVERIFY(report.contains("rows: 5"));
        const int viewLine = report.indexOf(QRegularExpression("^view: .*"));
        QVERIFY(viewLine >= 0);
        // Drops the six characters of "view: ", so "view: 10 20 300 400" gives x 10, y 20, width
        // 300 and height 400. A missing field reads as 0, and the size check then fails.
        const QStringList v = report.at(viewLine).mid(6).split(' ');
        const QRect view(v.value(0).toInt(), v.value(1).toInt(), v.value(2).toInt(), v.value(3).toInt());
        QVERIFY(view.width() > 50 && view.height() > 50);

        // The page view shows page 1: white paper with its black quarter.
        const QImage image = QImage(grab).convertToFormat(QImage::Format_RGB32).copy(view);
        int white = 0, black = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb c = image.pixel(x, y);
                white += c == qRgb(255, 255, 255);
                // White must match exactly, while near-black also counts, so smoothing when the
                // page is scaled does no harm.
                black += qGray(c) < 30;
            }
        QVERIFY2(white > 100 && black > 100, qPrintable(QString("white %1, black %2").arg(white).arg(black)));
    }

    void version()
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program(), {"--version"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 QString::fromUtf8("ОРВАНЕ ПДФ Редактор 1.1.12-12"));
    }

    void unknownOptionFails()
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program(), {"--no-such-option"});
        QVERIFY(p.waitForFinished(30000));
        // Any nonzero code will do; the message below is what is fixed.
        QVERIFY(p.exitCode() != 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("Unknown option 'no-such-option'."));
    }
};

// The test process needs no GUI application of its own, as the windows belong to the program it
// starts.
QTEST_GUILESS_MAIN(TestSmoke)
#include "tst_smoke.moc"
