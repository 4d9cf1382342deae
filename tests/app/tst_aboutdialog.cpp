/*
 * Holds the About dialog to the values it should be showing: the machine id that SystemInfo
 * reports and the date of the build stamp. One test builds the dialog and finds its labels by
 * object name, then closes it with OK. Two table-driven tests call the dialog's static helpers
 * directly, with no dialog built. The last test builds the dialog again under the Russian
 * translator and compares the same labels.
 */
#include "app/buildstamp.h"
#include "app/orvaneocraboutdialog.h"
#include "sysinfo/systeminfo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

class TestAboutDialog : public QObject {
    Q_OBJECT

private slots:
    void form()
    {
        OrvaneOCRAboutDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("About ORVANE"));
        QCOMPARE(dialog.size(), QSize(346, 554));
        QCOMPARE(dialog.findChild<QLabel *>("labelOwl")->pixmap(Qt::ReturnByValue).size(), QSize(196, 196));

        // The id is asked for here rather than written down, so the test holds on any machine,
        // provided the same bytes come back on each call within one run.
        QByteArray id;
        SystemInfo().reportAndId(id);
        QCOMPARE(dialog.machineId(), id);
        auto *labelSI = dialog.findChild<QLabel *>("labelSI");
        QCOMPARE(labelSI->text(), "ID: " + QString::fromLatin1(id.toHex()));
        QCOMPARE(labelSI->textFormat(), Qt::RichText);

        auto *label = dialog.findChild<QLabel *>("label");
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
        const QString text = label->text();
        QVERIFY2(text.startsWith("<center>ORVANE PDF Kantoril  для "), qPrintable(text));
        // The version number is literal, so it has to change here together with the program's. The
        // captured group is the date alone, used by the checks below.
        const QRegularExpressionMatch version =
            QRegularExpression("<center>1\\.1\\.12-12 \\((\\d\\d\\.\\d\\d\\.\\d{4})\\)</center>").match(text);
        QVERIFY2(version.hasMatch(), qPrintable(text));
        // The digits of the pattern would let 99.99.2025 through; parsing them as a date does not.
        QVERIFY(QDate::fromString(version.captured(1), "dd.MM.yyyy").isValid());
        // The date is the stamp the build wrote.
        QVERIFY2(QDateTime::fromString(buildStamp(), Qt::ISODate).isValid(), buildStamp());
        QCOMPARE(version.captured(1), OrvaneOCRAboutDialog::buildDateText(QString::fromLatin1(buildStamp())));

        dialog.show();
        // click() runs the connected slots before it returns, so the result can be read at once
        // without an event loop.
        dialog.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void systemNameAndVersion_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownVersion");
        // Two parts of the version are shown, so 7.3.4 becomes 7.3.
        QTest::newRow("RED OS three parts") << "redos" << "7.3.4" << "RED OS" << "7.3";
        QTest::newRow("RED OS two parts") << "redos" << "7.3" << "RED OS" << "7.3";
        // The part from the underscore on is dropped; the next row has no underscore and must come
        // through whole.
        QTest::newRow("Astra") << "astra" << "1.7_x86-64" << "Astra Linux SE" << "1.7";
        QTest::newRow("Astra without _") << "astra" << "1.7" << "Astra Linux SE" << "1.7";
        QTest::newRow("ALT") << "altlinux" << "10.1" << "ALT Workstation" << "10.1";
        // An unknown type gives two empty strings, and the type is matched by exact case.
        QTest::newRow("letter case counts") << "RedOS" << "7.3" << QString() << QString();
        QTest::newRow("other") << "debian" << "12" << QString() << QString();
    }
    void systemNameAndVersion()
    {
        QFETCH(QString, type);
        QFETCH(QString, version);
        const QPair<QString, QString> shown = OrvaneOCRAboutDialog::systemNameAndVersion(type, version);
        QTEST(shown.first, "shownName");
        QTEST(shown.second, "shownVersion");
    }

    void buildDateText_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("text");
        QTest::newRow("east of UTC") << "2025-06-18 02:11:29 +0300" << "18.06.2025";
        QTest::newRow("the date as written, not moved to another zone") << "2025-06-18 23:30:00 -0500"
                                                                        << "18.06.2025";
        QTest::newRow("no stamp") << "" << "";
    }
    void buildDateText()
    {
        QFETCH(QString, stamp);
        QTEST(OrvaneOCRAboutDialog::buildDateText(stamp), "text");
    }

    void russianTexts()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/transfer/editor_ru_RU.qm"));
        QApplication::installTranslator(&translator);
        OrvaneOCRAboutDialog dialog;
        // The translator is needed only while the constructor fetches its texts. It goes before
        // the checks, which then read what the dialog kept.
        QApplication::removeTranslator(&translator);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("О программе"));
        QVERIFY(dialog.findChild<QLabel *>("label")->text().startsWith(
            QString::fromUtf8("<center>ОРВАНЕ ПДФ Редактор  для ")));
        QCOMPARE(dialog.findChild<QLabel *>("labelSI")->text(),
                 QString::fromUtf8("Идентификатор компьютера\n") + QString::fromLatin1(dialog.machineId().toHex()));
    }
};

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
