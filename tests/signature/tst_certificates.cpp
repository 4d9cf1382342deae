/*
 * Checks how certificates are listed by running shell scripts in place of the real tool. Each data
 * row gives the text or script body; the test writes it into a temporary folder with
 * writeStandIn(), runs it through listCertificates() or runProcess(), and compares what comes
 * back. The scripts leave files beside themselves, such as their arguments or process id, which
 * the test reads after the run. Parsing and process handling are tested apart: listing() varies
 * the printout, runner() the way the tool ends. The tests need a Unix shell, and the check for
 * killed tools needs /proc.
 */
#include "signature/cryptoprocsp.h"
#include "standins.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An invalid date becomes a visible word, so a date that failed to parse can't be mistaken for an
// empty field.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("none");
}

QString summary(const CertificateInfo &c)
{
    return QStringList{c.name, c.email, c.serial, c.subname, c.thumbprint, dateText(c.validFrom), dateText(c.validTo)}
        .join(QLatin1Char('|'));
}

// The closing line by itself, for rows that build their listing without printout().
const QByteArray kEnd = "[ErrorCode: 0x00000000]\n";

} // namespace

class TestCertificates : public QObject {
    Q_OBJECT
private slots:
    void setPath_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("path");
        // An empty folder stands for the default one. For the others a slash is added only where
        // no separator ends the path, and a backslash counts as one.
        QTest::newRow("empty") << "" << "/opt/cprocsp/bin/amd64/";
        QTest::newRow("no separator") << "/x/tools" << "/x/tools/";
        QTest::newRow("separator") << "/x/tools/" << "/x/tools/";
        QTest::newRow("backslash") << "C:\\tools\\" << "C:\\tools\\";
    }
    void setPath()
    {
        QFETCH(QString, dir);
        QFETCH(QString, path);
        CryptoPRO_CSP csp;
        QCOMPARE(csp.path, QString("/opt/cprocsp/bin/amd64/"));
        QCOMPARE(csp.s_certmgr, QString("certmgr")); // found through the search path until set
        // Even the empty row changes something: path stays the same, but s_certmgr turns from the
        // bare name into the full path.
        csp.setPath(dir);
        QCOMPARE(csp.path, path);
        QCOMPARE(csp.s_certmgr, path + "certmgr");
    }

    void listing_data()
    {
        QTest::addColumn<QByteArrayList>("pieces"); // printed one after the other, with a pause
        QTest::addColumn<QStringList>("records");
        const QByteArray ivan = englishBlock("E=ivan@example.org, CN=Ivan Petrov, SN=Petrov, G=Ivan", "0123ABCD");
        // The serial loses its 0x, SN and G join as "Petrov Ivan", and 01/02/2023 is read day
        // first as 1 February. The thumbprint is expected empty here, while the Russian record
        // below keeps its value with the 0x.
        const QString ivanRec = "Ivan Petrov|ivan@example.org|0123ABCD|Petrov Ivan||2023-02-01|2024-02-01";
        const QByteArray olga = russianBlock("E=olga@example.org, CN=Ольга Смирнова, SN=Смирнова, G=Ольга", "7C00",
                                             "0x4F2AB1");
        const QString olgaRec = QString::fromUtf8(
            "Ольга Смирнова|olga@example.org|7C00|Смирнова Ольга|0x4F2AB1|2023-03-15|2024-03-15");

        QTest::newRow("english") << QByteArrayList{printout({ivan})} << QStringList{ivanRec};
        QTest::newRow("russian") << QByteArrayList{printout({olga})} << QStringList{olgaRec};
        QTest::newRow("both") << QByteArrayList{printout({ivan, olga})} << QStringList{ivanRec, olgaRec};
        QTest::newRow("no certificate") << QByteArrayList{printout({})} << QStringList{};
        // A record needs both CN and E: the first block has no CN, the second no E, so only the
        // third is left.
        QTest::newRow("name or e-mail missing")
            << QByteArrayList{printout({englishBlock("E=a@x.org, SN=A", "01"), englishBlock("CN=No Mail, G=B", "02"),
                                       englishBlock("E=c@x.org, CN=Kept", "03")})}
            << QStringList{"Kept|c@x.org|03|||2023-02-01|2024-02-01"};
        // The serial decides what is a duplicate, and the first one wins: "Second" repeats AA and
        // is dropped, while the second "First" has BB and stays.
        QTest::newRow("same serial")
            << QByteArrayList{printout({englishBlock("E=a@x.org, CN=First", "AA"),
                                       englishBlock("E=b@x.org, CN=Second", "AA"),
                                       englishBlock("E=c@x.org, CN=First", "BB")})}
            << QStringList{"First|a@x.org|AA|||2023-02-01|2024-02-01", "First|c@x.org|BB|||2023-02-01|2024-02-01"};
        // Separators without a number and of other lengths, here 5 and 13 dashes, must divide the
        // blocks as well.
        QTest::newRow("dash runs") << QByteArrayList{"-----\n" + ivan + "-------------\n" + olga + kEnd}
                                   << QStringList{ivanRec, olgaRec};
        // English subject and serial with Russian date labels give no record at all.
        QTest::newRow("mixed languages")
            << QByteArrayList{printout({"Subject             : E=m@x.org, CN=Mixed\n"
                                       "Serial              : 0x09\n"
                                       "Выдан               : 15/03/2023  09:00:00 UTC\n"
                                       "Истекает            : 15/03/2024  09:00:00 UTC\n"})}
            << QStringList{};
        // The line is still taken as the serial, but a label without its padding isn't cut off and
        // ends up in the value.
        QTest::newRow("label not padded")
            << QByteArrayList{printout({englishBlock("E=p@x.org, CN=Pad", "12").replace("Serial              : 0x",
                                                                                        "Serial : 0x")})}
            << QStringList{"Pad|p@x.org|Serial : 0x12|||2023-02-01|2024-02-01"};
        // The name contains the word "Serial". The subject follows the serial line, so if it fed
        // that field too, it would overwrite 55.
        QTest::newRow("one line feeds one field")
            << QByteArrayList{printout({"Serial              : 0x55\n"
                                       "Subject             : E=s@x.org, CN=Serial Tester\n"
                                       "Not valid before    : 01/01/2023  00:00:00 UTC\n"
                                       "Not valid after     : 01/01/2024  00:00:00 UTC\n"})}
            << QStringList{"Serial Tester|s@x.org|55|||2023-01-01|2024-01-01"};
        // The subject holds a comma inside a value, a second equals sign and two CN parts; the
        // later CN wins. G without SN leaves the subname empty.
        QTest::newRow("subject parts")
            << QByteArrayList{printout({englishBlock("E=p@x.org, CN=Acme, Inc, OU=a=b, G=Given, CN=Later", "77")})}
            << QStringList{"Later|p@x.org|77|||2023-02-01|2024-02-01"};
        // One space before the time is enough, but a date with no time is not read. A date without
        // its day and the impossible 31 February give none as well, yet the records themselves
        // stay.
        QTest::newRow("dates")
            << QByteArrayList{printout({englishBlock("E=d@x.org, CN=D1", "D1", "05/06/2023 12:00:00", "05/06/2024"),
                                       englishBlock("E=d@x.org, CN=D2", "D2", "06/2023  12:00",
                                                    "31/02/2024  10:00:00 UTC")})}
            << QStringList{"D1|d@x.org|D1|||2023-06-05|none", "D2|d@x.org|D2|||none|none"};
        const QByteArray whole = printout({olga});
        // Cyrillic letters take two bytes in UTF-8, so each piece holds half a letter. Decoding
        // the pieces one by one would spoil it; the bytes have to be joined first.
        const int cut = whole.indexOf(QByteArray("Ольга")) + 1; // inside the first letter
        QTest::newRow("split character") << QByteArrayList{whole.left(cut), whole.mid(cut)} << QStringList{olgaRec};
        // Each of the two bad bytes becomes one U+FFFD, and the block after them is still read.
        QTest::newRow("invalid UTF-8")
            << QByteArrayList{printout({englishBlock("E=b@x.org, CN=Bad\xff\xfeName", "0B"), olga})}
            << QStringList{QString("Bad%1%1Name|b@x.org|0B|||2023-02-01|2024-02-01").arg(QChar(0xFFFD)), olgaRec};
    }
    void listing()
    {
        QFETCH(QByteArrayList, pieces);
        QTemporaryDir dir;
        QByteArray body;
        for (int i = 0; i < pieces.size(); ++i) {
            const QString piece = QStringLiteral("piece%1").arg(i);
            QVERIFY(writeAll(dir.filePath(piece), pieces.at(i)));
            // Each piece is printed from its own file, which spares quoting raw bytes in the
            // script. The pause makes the pieces arrive separately.
            body += (i ? "sleep 0.2\n" : "") + QByteArray("cat \"$here/") + piece.toUtf8() + "\"\n";
        }
        QVERIFY(writeStandIn(dir.path(), "certmgr", body));
        const QList<CertificateInfo> list = CryptoPRO_CSP::listCertificates(dir.filePath("certmgr"));
        QStringList records;
        for (const CertificateInfo &c : list)
            records << summary(c);
        QTEST(records, "records");
        QCOMPARE(readAll(dir.filePath("certmgr.args")), QByteArray("-list\n-store\nuMy\n"));
    }

    void linesAreKeptAsPrinted()
    {
        QTemporaryDir dir;
        const QByteArray block = russianBlock("E=o@x.org, CN=Ольга", "01", "AB CD");
        QVERIFY(writeAll(dir.filePath("out"), "1-------\n" + block + "\n\n" + kEnd));
        QVERIFY(writeStandIn(dir.path(), "certmgr", "cat \"$here/out\"\n"));
        const QList<CertificateInfo> list = CryptoPRO_CSP::listCertificates(dir.filePath("certmgr"));
        QCOMPARE(list.size(), 1);
        QStringList expected = QString::fromUtf8(block).split('\n', Qt::SkipEmptyParts);
        // Of the separator "1-------" the first kept line is "---". Blank lines are dropped, and
        // the closing line stays with the last block.
        expected.prepend("---");
        expected.append("[ErrorCode: 0x00000000]");
        QCOMPARE(list.first().lines, expected);
        QCOMPARE(list.first().thumbprint, QString("AB CD"));
    }

    void runner_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: no tool at all
        QTest::addColumn<bool>("executable");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QByteArray>("output");
        // Fixes the order and types of the columns, so that plain literals arrive as QByteArray.
        const auto row = [](const char *name, const QByteArray &body, bool executable, int timeout,
                            const QByteArray &output) {
            QTest::newRow(name) << body << executable << timeout << output;
        };
        const QByteArray normal = "listing\n[ErrorCode: 0x00000000]\n";
        row("normal end", "printf 'listing\\n[ErrorCode: 0x00000000]\\n'\n", true, 10000, normal);
        // Neither a failing exit code nor an error number in the marker line costs the output;
        // that the marker was printed is what counts.
        row("error code after the marker", "printf 'x\\n[ErrorCode: 0x2000012d]\\n'\nexit 1\n", true, 10000,
            "x\n[ErrorCode: 0x2000012d]\n");
        row("no end marker", "printf 'listing\\n'\n", true, 10000, "");
        // exec replaces the shell with sleep under the same process id, so the id in the file is
        // that of the process which must be killed.
        row("hangs before the marker", "echo $$ > \"$here/pid\"\nprintf 'part\\n'\nexec sleep 60\n", true, 500, "");
        // The marker alone isn't enough: a tool that has to be stopped at the time limit gives no
        // output.
        row("hangs after the marker", "echo $$ > \"$here/pid\"\nprintf '[ErrorCode: 0x0]\\n'\nexec sleep 60\n", true,
            500, "");
        row("crash before the marker", "printf 'part\\n'\nkill -SEGV $$\n", true, 10000, "");
        // Here the tool does end by itself, so the output is kept in spite of the crash.
        row("crash after the marker", "printf '[ErrorCode: 0x0]\\n'\nkill -SEGV $$\n", true, 10000,
            "[ErrorCode: 0x0]\n");
        // Nothing is written to the tool: its standard input is closed, so a read ends at once.
        row("waits for input", "read line\nprintf 'listing\\n[ErrorCode: 0x00000000]\\n'\n", true, 10000, normal);
        row("missing", "", true, 10000, "");
        row("not executable", "printf '[ErrorCode: 0x0]\\n'\n", false, 10000, "");
    }
    void runner()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, executable);
        QFETCH(int, timeout);
        QTemporaryDir dir;
        const QString tool = dir.filePath("certmgr");
        if (!body.isEmpty()) {
            QVERIFY(writeStandIn(dir.path(), "certmgr", body));
            if (!executable)
                QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner));
        }
        const QString output = CryptoPRO_CSP::runProcess(tool, {"-list"}, timeout);
        QTEST(output.toUtf8(), "output");
        // Only the two hanging scripts write this file. A killed process keeps its /proc entry
        // until its parent has waited for it, so runProcess() must do both before it returns.
        const QByteArray pid = readAll(dir.filePath("pid")).trimmed();
        if (!pid.isEmpty())
            QVERIFY2(!QFileInfo::exists("/proc/" + pid), "a tool that does not end is killed");
    }
};

// Makes a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(TestCertificates)
#include "tst_certificates.moc"
