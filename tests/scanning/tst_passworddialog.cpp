/*
 * Checks the login dialog by itself, with no scanner involved: its initial state, the typed texts,
 * the button that reveals the password, the two ways to close it and its Russian texts. Each test
 * builds its own dialog and reaches the widgets by object name, so renaming a widget in the form
 * breaks the lookups here. The dialogs are neither shown nor executed; clicks and keys are sent
 * straight to the widgets.
 */
#include "scanning/passworddialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

namespace {

// Rendering both icons at one size makes them comparable pixel by pixel, since QIcon has no
// comparison of its own.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage();
}

} // namespace

class TestPasswordDialog : public QObject {
    Q_OBJECT
private slots:
    void startsEmptyAndHidden()
    {
        PasswordDialog dialog;
        QVERIFY(dialog.getUser().isEmpty());
        QVERIFY(dialog.getPassword().isEmpty());
        QCOMPARE(dialog.findChild<QLineEdit *>("passLE")->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.findChild<QLineEdit *>("userLE")->echoMode(), QLineEdit::Normal);
        QVERIFY(!dialog.findChild<QToolButton *>("echoTB")->isChecked());
    }

    void gettersGiveTheTypedTexts()
    {
        PasswordDialog dialog;
        QTest::keyClicks(dialog.findChild<QLineEdit *>("userLE"), QString("scan-ivanov"));
        // The colon and the space must come back unchanged, neither trimmed nor split.
        QTest::keyClicks(dialog.findChild<QLineEdit *>("passLE"), "p:a ss");
        QCOMPARE(dialog.getUser(), QString("scan-ivanov"));
        QCOMPARE(dialog.getPassword(), QString("p:a ss"));
    }

    void echoShowsThePasswordOnlyWhileOn()
    {
        PasswordDialog dialog;
        auto *echo = dialog.findChild<QToolButton *>("echoTB");
        auto *pass = dialog.findChild<QLineEdit *>("passLE");
        const QImage hidden = iconImage(QIcon(":/images/images/Hide_100px.png"));
        const QImage shown = iconImage(QIcon(":/images/images/Invisible_100px.png"));
        // If the pictures could not be loaded, both images would be empty and equal, and the icon
        // checks below would prove nothing.
        QVERIFY(hidden != shown);
        QCOMPARE(iconImage(echo->icon()), hidden);

        echo->click();
        QCOMPARE(pass->echoMode(), QLineEdit::Normal);
        QCOMPARE(iconImage(echo->icon()), shown);
        echo->click();
        QCOMPARE(pass->echoMode(), QLineEdit::Password);
        QCOMPARE(iconImage(echo->icon()), hidden);
    }

    void okAcceptsAndCancelRejects()
    {
        PasswordDialog dialog;
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        // Both buttons are clicked on the same dialog, so the counts also show that neither click
        // sets off the other's signal.
        dialog.findChild<QPushButton *>("okPB")->click();
        dialog.findChild<QPushButton *>("cancelPB")->click();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(rejected.count(), 1);
    }

    void russianTexts()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/transfer/scannerselectdialog_ru_RU.qm"));
        // The translator is installed just around the construction, because that is when the
        // dialog takes its texts; they have to survive the removal.
        QCoreApplication::installTranslator(&translator);
        PasswordDialog dialog;
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Чтобы получить доступ к устройству"));
        QCOMPARE(dialog.findChild<QPushButton *>("okPB")->text(), QString::fromUtf8("Да"));
        QCOMPARE(dialog.findChild<QToolButton *>("echoTB")->text(), QString::fromUtf8("Показать/Скрыть"));
    }
};

QTEST_MAIN(TestPasswordDialog)
#include "tst_passworddialog.moc"
