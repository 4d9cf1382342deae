#include "signature/previewform.h"
#include "signature/signform.h"
#include "standins.h"
#include "support/scriptedprompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Ivan's name stands in Petr's certificate (as its issuer) and Petr's name contains Ivan's,
// so only the selected row's own record gives the right certificate.
const QByteArray kPetr = russianBlock("E=petr@x.org, CN=Иван Петров", "01", "AA11BB22", "CN=Иван");
const QByteArray kIvan = russianBlock("E=ivan@x.org, CN=Иван", "02", "CC33DD44", "CN=Иван Петров");
const QByteArray kNoThumb = englishBlock("E=nt@x.org, CN=No Thumbprint", "03");

// The doubled backslash leaves \n for the shell's printf to turn into a newline.
const QByteArray kEnd = "printf '[ErrorCode: 0x00000000]\\n'\n";
// The seventh argument is the signature path: -sign, -thumbprint, its value, -detach, -der and the
// document come before it. The quotes keep a path with blanks whole.
const QByteArray kWriteSignature = "printf 'signature' > \"$7\"\n";

// Directories of a test's own, deleted with the struct. Only certmgr is put in place here; a test
// that needs cryptcp writes it itself, which lets others run without it.
struct Fixture {
    QTemporaryDir tools;
    QTemporaryDir docs;
    QString file;

    Fixture()
    {
        // The blank and the $(x) would be split or expanded if the path ever went through a shell
        // unquoted.
        file = docs.filePath("my doc $(x).pdf");
        writeAll(file, "%PDF-1.4\n");
        writeAll(tools.filePath("listing"), printout({kPetr, kIvan, kNoThumb}));
        // The listing is read afresh on each run, so a test can rewrite that file to change what
        // the next listing returns.
        writeStandIn(tools.path(), "certmgr", "cat \"$here/listing\"\n");
    }
    QString signature() const { return file + ".p7s"; }
    // The tests take an empty result to mean that cryptcp was not started.
    QByteArray cryptcpArgs() const { return readAll(tools.filePath("cryptcp.args")); }
};

QPushButton *button(SignForm &form, const char *name)
{
    return form.findChild<QPushButton *>(name);
}

QListWidget *rows(SignForm &form)
{
    return form.findChild<QListWidget *>("listWidget");
}

QStringList rowTexts(SignForm &form)
{
    QStringList texts;
    for (int i = 0; i < rows(form)->count(); ++i)
        texts << rows(form)->item(i)->text();
    return texts;
}

// The preview is looked up among the application's top-level windows; a hidden one does not count.
PreviewForm *visiblePreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PreviewForm *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

} // namespace

class TestSignForm : public QObject {
    Q_OBJECT
private slots:
    void listsRelistsAndCleans()
    {
        Fixture fx;
        QVERIFY(writeStandIn(fx.tools.path(), "cryptcp", kWriteSignature + kEnd));
        SignForm form(nullptr, fx.tools.path());
        QCOMPARE(rowTexts(form), QStringList({"Иван Петров", "Иван", "No Thumbprint"}));

        writeAll(fx.tools.filePath("listing"), printout({kIvan}));
        form.show();
        // The listing already holds one certificate, so three rows must be those read by the
        // constructor.
        QCOMPARE(rowTexts(form).size(), 3); // showing does not relist
        button(form, "btnUpdate")->click();
        QCOMPARE(rowTexts(form), QStringList({"Иван"}));

        ScriptedPrompts prompts;
        button(form, "btnClean")->click();
        QCOMPARE(rows(form)->count(), 0);
        button(form, "btnPreview")->click();
        button(form, "btnSign")->click();
        // One message from each button, Preview and Sign.
        QCOMPARE(prompts.messages.size(), 2);
        for (const prompt::Message &m : prompts.messages)
            QCOMPARE(m.text, QString("Сертификат не выбран."));
        QVERIFY(!visiblePreview());
        QVERIFY(form.isVisible());
        QVERIFY(fx.cryptcpArgs().isEmpty());
    }

    void failedListingGivesNoRows()
    {
        // With no certmgr in the directory the listing fails, and the form must still come up.
        QTemporaryDir empty;
        SignForm form(nullptr, empty.path());
        QCOMPARE(rows(form)->count(), 0);
    }

    void previewShowsTheSelectedCertificate()
    {
        Fixture fx;
        ScriptedPrompts prompts;
        SignForm form(nullptr, fx.tools.path());
        rows(form)->setCurrentRow(0);
        button(form, "btnPreview")->click();
        // QPointer turns null when its object is destroyed, so the later check proves the old
        // preview is deleted and not just hidden.
        QPointer<PreviewForm> first = visiblePreview();
        QVERIFY(first);
        QStringList lines = form.selectedCertificate().lines;
        QCOMPARE(lines.first(), QString("---"));
        QVERIFY(lines.contains(QString::fromUtf8("Субъект             : E=petr@x.org, CN=Иван Петров")));
        lines.removeLast(); // the next block's number
        QCOMPARE(first->findChild<QPlainTextEdit *>("plainTextEdit")->toPlainText(), lines.join('\n'));

        // This leaves the current row at 0, so the form has to go by the selection and not by the
        // current row.
        rows(form)->clearSelection();
        button(form, "btnPreview")->click(); // replaces the previous preview, even without a selection
        QVERIFY(!first);
        QVERIFY(!visiblePreview());
        QCOMPARE(prompts.messages.size(), 1);
    }

    void signsWithTheSelectedRow()
    {
        Fixture fx;
        ScriptedPrompts prompts;
        QVERIFY(writeStandIn(fx.tools.path(), "cryptcp", kWriteSignature + kEnd));
        SignForm form(nullptr, fx.tools.path());
        form.setFileName(fx.file);
        form.show();
        // Row 1 is kIvan: its thumbprint CC33DD44 must reach cryptcp in lower case, while a mix-up
        // with row 0 would give aa11bb22.
        rows(form)->setCurrentRow(1);
        button(form, "btnSign")->click();
        const QStringList expected = {"-sign", "-thumbprint", "cc33dd44", "-detach", "-der", fx.file, fx.signature(),
                                      "-nochain", "-norev"};
        QCOMPARE(fx.cryptcpArgs(), (expected.join('\n') + '\n').toUtf8());
        QCOMPARE(readAll(fx.signature()), QByteArray("signature"));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().kind, prompt::Kind::Information);
        QCOMPARE(prompts.messages.first().text, QString("Подписанное сообщение успешно создано."));
        QVERIFY(!form.isVisible());
    }

    // Success takes exit code 0, the end marker and a signature written in this run. Whether the
    // window stays open follows the marker alone: it closes in the rows that print it, even after
    // a failure, and stays open in those that do not.
    void signingFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("oldSignature"); // a signature from an earlier run is there
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("rewrites an old signature") << kWriteSignature + kEnd << true << true << false;
        QTest::newRow("no signature made") << kEnd << false << false << false;
        QTest::newRow("old signature untouched") << kEnd << true << false << false;
        // Signature and marker are both there, so only the exit code can cause the failure.
        QTest::newRow("error exit code") << kWriteSignature + kEnd + "exit 1\n" << false << false << false;
        QTest::newRow("no end marker") << kWriteSignature << false << false << true;
        // With exec, sleep takes over the shell's process, so ending the tool leaves no child
        // behind.
        QTest::newRow("hangs") << kWriteSignature + "exec sleep 60\n" << false << false << true;
        QTest::newRow("crash") << QByteArray("kill -SEGV $$\n") << false << false << true;
    }
    void signingFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, oldSignature);
        QFETCH(bool, success);
        QFETCH(bool, staysOpen);
        Fixture fx;
        ScriptedPrompts prompts;
        QVERIFY(writeStandIn(fx.tools.path(), "cryptcp", body));
        if (oldSignature) {
            QVERIFY(writeAll(fx.signature(), "old"));
            QFile old(fx.signature());
            QVERIFY(old.open(QIODevice::ReadWrite));
            // Dated a day back, the old file can be told by its time from one rewritten during the
            // run.
            QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        SignForm form(nullptr, fx.tools.path());
        // Short, so that the hanging row does not wait out its sleep.
        form.setToolTimeout(500);
        form.setFileName(fx.file);
        form.show();
        rows(form)->setCurrentRow(0);
        button(form, "btnSign")->click();
        // Proves that the outcome comes from a run of cryptcp and not from an earlier refusal. It
        // holds for the crash row too, as the arguments are recorded before the body runs.
        QVERIFY(!fx.cryptcpArgs().isEmpty());
        QCOMPARE(prompts.messages.size(), 1);
        const prompt::Message m = prompts.messages.first();
        QCOMPARE(m.kind, success ? prompt::Kind::Information : prompt::Kind::Warning);
        QCOMPARE(m.text, success ? QString("Подписанное сообщение успешно создано.")
                                 : QString("Подписанное сообщение не создано."));
        QCOMPARE(form.isVisible(), staysOpen);
        QCOMPARE(rows(form)->currentRow(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("staysOpen");
        const QString missing = "Не установленны инструменты КриптоПро";
        const QString noRow = "Сертификат не выбран.";
        QTest::newRow("no row") << true << -1 << QStringList{noRow} << true;
        QTest::newRow("empty thumbprint") << true << 2
                                          << QStringList{"У выбранного сертификата нет отпечатка SHA1, подписать им нельзя."}
                                          << true;
        QTest::newRow("tool missing") << false << 0 << QStringList{missing} << false;
        // The missing tool is reported first and the row is still checked; the unselected row then
        // keeps the window open, unlike in the case above.
        QTest::newRow("tool missing, no row") << false << -1 << QStringList{missing, noRow} << true;
    }
    void refusals()
    {
        QFETCH(bool, tool);
        QFETCH(int, row);
        Fixture fx;
        ScriptedPrompts prompts;
        // Without cryptcp the list still fills, because certmgr comes from the fixture.
        if (tool)
            QVERIFY(writeStandIn(fx.tools.path(), "cryptcp", kWriteSignature + kEnd));
        SignForm form(nullptr, fx.tools.path());
        form.setFileName(fx.file);
        form.show();
        // Row -1 leaves nothing selected; row 2 is kNoThumb.
        rows(form)->setCurrentRow(row);
        button(form, "btnSign")->click();
        QStringList texts;
        for (const prompt::Message &m : prompts.messages)
            texts << m.text;
        // QTEST compares with the data column of that name, so these two columns need no QFETCH.
        QTEST(texts, "texts");
        QTEST(form.isVisible(), "staysOpen");
        QVERIFY(fx.cryptcpArgs().isEmpty());
        QVERIFY(!QFileInfo::exists(fx.signature()));
    }

    // Both windows stand 200 pixels left of and above the centred place, counted from the desktop's origin.
    void placement()
    {
        QTemporaryDir empty;
        SignForm form(nullptr, empty.path());
        PreviewForm preview;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // On a 1920 x 1080 screen this is (500, 80), and the preview below stands at (343, 72).
        QCOMPARE(form.pos(), QPoint(screen.width() / 2 - 260 - 200, screen.height() / 2 - 260 - 200));
        QCOMPARE(preview.pos(), QPoint(screen.width() / 2 - 417 - 200, screen.height() / 2 - 268 - 200));
    }

    void russianTitles()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/transfer/editor_ru_RU.qm"));
        // Must come before the windows are built, since they look up their texts while being
        // constructed.
        QApplication::installTranslator(&translator);
        QTemporaryDir empty;
        SignForm form(nullptr, empty.path());
        PreviewForm preview;
        QApplication::removeTranslator(&translator);
        QCOMPARE(form.windowTitle(), QString("Подписать"));
        QCOMPARE(preview.windowTitle(), QString("Параметры подписи"));
        QCOMPARE(button(form, "btnSign")->text(), QString("Подписать"));
    }
};

QTEST_MAIN(TestSignForm)
#include "tst_signform.moc"
