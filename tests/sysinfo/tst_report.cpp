/*
 * Checks the text report about a machine, the text its identifier is hashed from, and the size
 * formatting seen in both. Hand-filled fact sets go through the static text functions and are
 * compared with literal output, so even a changed blank makes a test fail. Later tests read facts
 * through SystemInfoManager, from a made-up root directory, and through SystemInfo, from the
 * machine running the test. The root directory is a setting that outlives a single test, so a test
 * that sets it by hand has to put it back.
 */
#include "fakemachine.h"
#include "sysinfo/systeminfo.h"
#include "sysinfo/systeminfomanager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTranslator>
#include <QtTest>

// QTest stores data columns by their Qt meta-type, so addColumn and QFETCH need this declaration.
// It must stand outside any namespace and ahead of their use.
Q_DECLARE_METATYPE(MachineFacts)

namespace {

// The complete case, with every block present. Some sizes sit exactly on the limits where the unit
// changes: 10485760 used is shown as 10240K, and 10240 free stays a plain 10240.
MachineFacts machineA()
{
    MachineFacts f;
    f.os.prettyProductName = "Debian GNU/Linux 12 (bookworm)";
    f.os.currentCpuArchitecture = "x86_64";
    f.os.productVersion = "12";
    f.os.kernelType = "linux";
    f.os.kernelVersion = "6.1.0-18-amd64";
    f.os.hostName = "desk";
    f.os.buildCpuArchitecture = "x86_64";
    f.os.interfaces = QStringList{"lo", "eth0"};
    f.os.addresses = QStringList{"192.168.1.5", "10.0.0.2"};
    f.os.qtVersion = "5.15.8";
    // The report has to parse this form and print it as 18.06.2025.
    f.os.qtBuildDate = "Wed Jun 18 2025";
    f.cpu.vendor = "GenuineIntel";
    f.cpu.model = "Fake CPU";
    f.cpu.serial = "BFEBFBFF7FFAFBFF";
    f.cpu.cores = 8;
    f.cpu.endianness = "Little-Endian";
    f.diskRead = true;
    // 500107862016 / 1048576 is about 476940.02; the fraction is dropped and the report shows
    // 476940M.
    f.disk.total = 500107862016ull;
    f.disk.used = 10485760;
    f.disk.free = 10240;
    f.memory.physicalTotal = 8388608000.0f;
    // One byte above 10 MiB, which gives 10M instead of 10240K. The value lies below 2^24, so a
    // float still holds it exactly; a much larger odd number would be rounded.
    f.memory.physicalUsed = 10485761.0f;
    f.memory.physicalFree = 0;
    f.memory.virtualTotal = 123456789.0f; // never in the texts
    return f;
}

// No disk statistics, no address but loopback, a Qt build date that does not parse.
MachineFacts machineB()
{
    // Fields left unset here, such as the product version and the processor's vendor, keep their
    // labels in the report with an empty value or 0 behind them.
    MachineFacts f;
    f.os.prettyProductName = "Fake OS";
    f.os.currentCpuArchitecture = "arm64";
    f.os.kernelType = "linux";
    f.os.kernelVersion = "5.10.0";
    f.os.hostName = "box";
    f.os.buildCpuArchitecture = "arm64";
    f.os.interfaces = QStringList{"lo"};
    f.os.qtVersion = "5.15.2";
    f.os.qtBuildDate = "sometime";
    f.cpu.endianness = "Little-Endian";
    f.diskRead = false;
    f.disk.total = 999999999; // not read: not shown
    // 1024000 / 1024 = 1000, shown as 1000K.
    f.memory.physicalTotal = 1024000.0f;
    f.memory.physicalUsed = 1024000.0f;
    return f;
}

// Shown in Russian, with a Cyrillic host name.
MachineFacts machineC()
{
    MachineFacts f;
    f.os.prettyProductName = "Astra";
    f.os.currentCpuArchitecture = "x86_64";
    f.os.productVersion = "1.7_x86-64";
    f.os.kernelType = "linux";
    f.os.kernelVersion = "5.15.0-70-generic";
    // texts() converts the identifier text to Latin-1 before hashing. Latin-1 has no Cyrillic
    // letters, so this name fixes which hash results when they are lost in the conversion.
    f.os.hostName = QString::fromUtf8("офис");
    f.os.buildCpuArchitecture = "x86_64";
    f.os.interfaces = QStringList{"lo", "eth0"};
    f.os.addresses = QStringList{"10.1.1.1"};
    f.os.qtVersion = "5.15.8";
    f.os.qtBuildDate = "Wed Jun 18 2025";
    f.cpu.vendor = "AuthenticAMD";
    f.cpu.model = "Fake";
    f.cpu.serial = "0000000000000000";
    f.cpu.cores = 2;
    f.cpu.endianness = "Little-Endian";
    f.diskRead = true;
    f.disk.total = 10240;
    // One byte more than the total above, across the limit: 10240 prints in full, 10241 becomes
    // 10K.
    f.disk.used = 10241;
    f.disk.free = 0;
    return f;
}

} // namespace

// QTest runs a slot once for each row of the function with the same name plus _data, and once if
// there is no such function.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("10240") << qint64(10240) << "10240";
        // A value moves to the next unit only when it exceeds 10240 of the present one. 10241 /
        // 1024 = 10.0009, cut to 10K.
        QTest::newRow("10241") << qint64(10241) << "10K";
        QTest::newRow("10 MiB") << qint64(10485760) << "10240K";
        // 10485761 / 1024 is slightly more than 10240. Cutting off the fraction before comparing
        // with the limit would give 10240K, so this row makes sure the single extra byte counts.
        QTest::newRow("10 MiB + 1") << qint64(10485761) << "10M";
        QTest::newRow("1") << qint64(1) << "1";
        // 4 TiB does not fit in 32 bits, and no unit above M is used for it: 4398046511104 /
        // 1048576 = 4194304.
        QTest::newRow("terabytes") << qint64(4398046511104) << "4194304M";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        // The leading :: picks the free function; without it the name would mean this slot.
        QTEST(::sizeText(bytes), "text");
    }

    void texts_data()
    {
        QTest::addColumn<MachineFacts>("facts");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QByteArray>("id");
        // Values are followed by a blank before the line feed, and an empty line parts the blocks.
        // The hash covers the separate identifier text, not this report.
        QTest::newRow("all blocks") << machineA() << false
                                    << QString("Operation System: \nname: Debian GNU/Linux 12 (bookworm) \n"
                                               "architecture: x86_64 \nversion: 12 \nkernelType: linux \n"
                                               "kernelVersion: 6.1.0-18-amd64 \nhostName: desk \n"
                                               "interfaceList: lo, eth0 \naddressList: 192.168.1.5, 10.0.0.2 \n"
                                               "qtVersion: 5.15.8 \nbuildDate: 18.06.2025 \n\n"
                                               "Cpu: \nvendor: GenuineIntel \nmodel: Fake CPU \n"
                                               "serial: BFEBFBFF7FFAFBFF \ncores: 8 \nendian: Little-Endian \n\n"
                                               "Hdd: \ntotal: 476940M \nused: 10240K \nfree: 10240 \n\n"
                                               "Mem: \nphysTotal: 8000M \nphysUsed: 10M \nphysFree: 0 \n")
                                    << QByteArray("0ed7558f808d36d7b79f9789c038895bd2aa8644");
        // diskRead is false, so the whole Hdd block is absent although disk.total is set. Empty
        // values leave two blanks after the colon, one from the label and one from the line's end.
        QTest::newRow("no disk, no address") << machineB() << false
                                             << QString("Operation System: \nname: Fake OS \narchitecture: arm64 \n"
                                                        "version:  \nkernelType: linux \nkernelVersion: 5.10.0 \n"
                                                        "hostName: box \ninterfaceList: lo \naddressList:  \n"
                                                        "qtVersion: 5.15.2 \nbuildDate:  \n\n"
                                                        "Cpu: \nvendor:  \nmodel:  \nserial:  \ncores: 0 \n"
                                                        "endian: Little-Endian \n\n"
                                                        "Mem: \nphysTotal: 1000K \nphysUsed: 1000K \nphysFree: 0 \n")
                                             << QByteArray("c2b3ef4c6ac3decd69936e220d7bf94190896ad6");
        // Only labels are translated; values such as Little-Endian stay as they are.
        QTest::newRow("russian, cyrillic host name")
            << machineC() << true
            << QString::fromUtf8("Операционная система: \nимя: Astra \nархитектура: x86_64 \nверсия: 1.7_x86-64 \n"
                                 "тип ядра: linux \nверсия ядра: 5.15.0-70-generic \nимя хоста: офис \n"
                                 "список интерфейсов: lo, eth0 \nсписок адресов: 10.1.1.1 \nверсия Qt: 5.15.8 \n"
                                 "дата сборки: 18.06.2025 \n\n"
                                 "Процессор: \nпоставщик: AuthenticAMD \nмодель: Fake \n"
                                 "серийный номер: 0000000000000000 \nядра: 2 \nэндиан: Little-Endian \n\n"
                                 "Жёсткие диски: \nитого: 10240 \nиспользуется: 10K \nсвободной: 0 \n\n"
                                 "Оперативная память: \nитого: 0 \nиспользуется: 0 \nсвободной: 0 \n")
            << QByteArray("fa32d3a5da3e8c5056a04aa448b097d72c56b5f4");
    }
    void texts()
    {
        QFETCH(MachineFacts, facts);
        QFETCH(bool, russian);
        // The destructor takes the translator out of the application, so the next row starts
        // untranslated. It must live until the end of the slot because idText is also called under
        // it.
        QTranslator translator;
        if (russian) {
            QVERIFY(translator.load(":/transfer/editor_ru_RU.qm"));
            QCoreApplication::installTranslator(&translator);
        }
        QTEST(SystemInfoManager::reportText(facts), "report");
        const QByteArray id =
            QCryptographicHash::hash(SystemInfoManager::idText(facts).toLatin1(), QCryptographicHash::Sha1).toHex();
        QTEST(id, "id");
    }

    void identifierFollowsHostNameAndInterfaces()
    {
        const MachineFacts a = machineA();
        MachineFacts renamed = a;
        renamed.os.hostName = "desk2";
        MachineFacts rewired = a;
        rewired.os.interfaces.append("wlan0");
        MachineFacts busier = a; // used and free space are no part of it
        // Adds 1 GiB, which would move the used figure in the report from 10240K to 1034M; the
        // identifier text must not notice.
        busier.disk.used += 1 << 30;
        busier.memory.physicalUsed = 1;
        QCOMPARE(SystemInfoManager::idText(busier), SystemInfoManager::idText(a));
        QVERIFY(SystemInfoManager::idText(renamed) != SystemInfoManager::idText(a));
        QVERIFY(SystemInfoManager::idText(rewired) != SystemInfoManager::idText(a));
    }

    void managerReadsTheFakeMachine()
    {
        FakeMachine m;
        QVERIFY(m.write("/proc/cpuinfo", "processor\t: 0\nmodel name\t: Fake Model 9000\n"));
        // Used memory is the total less the available part: 2048 - 1024 = 1024 kB.
        QVERIFY(m.write("/proc/meminfo", "MemTotal:       2048 kB\nMemAvailable:   1024 kB\n"));
        QVERIFY(m.write("/proc/stat", "cpu  1 2 3 4 5 6 7 8 9 10\nintr 0\n"));
        SystemInfoManager manager;
        const QString report = manager.reportText();
        QVERIFY2(report.contains("\nmodel: Fake Model 9000 \n"), qPrintable(report));
        QVERIFY(report.contains("\nMem: \nphysTotal: 2048K \nphysUsed: 1024K \nphysFree: 1024K \n"));
        QVERIFY(report.contains("\nHdd: \ntotal: ")); // the fake root's own file system
        // The identifier text stops after the memory total, since used and free amounts would
        // change it between readings.
        QVERIFY(manager.idText().endsWith("\nMem: \nphysTotal: 2048K \n"));
    }

    void unreadableDiskLeavesItsBlockOut()
    {
        sysinfo::setRootDirectory("/nonexistent-root-for-the-test");
        // Expected messages must be announced before the call that logs them. The test also fails
        // if one of them does not arrive.
        QTest::ignoreMessage(QtDebugMsg, "Init failed");
        QTest::ignoreMessage(QtDebugMsg, "Hdd info read error");
        const QString report = SystemInfoManager().reportText();
        // Put back before the checks: a failing QVERIFY returns at once and would leave later
        // tests with the nonexistent root.
        sysinfo::setRootDirectory(QString());
        QVERIFY(!report.contains("Hdd: "));
        QVERIFY(report.endsWith("\n\nMem: \nphysTotal: 0 \nphysUsed: 0 \nphysFree: 0 \n"));
    }

    void holderOfThisMachine()
    {
        const SystemInfo info;
        QByteArray id;
        const QString report = info.reportAndId(id);
        // The identifier is returned as raw bytes; 20 is the length of a SHA-1 digest, or 40
        // characters in hex.
        QCOMPARE(id.size(), 20);
        QVERIFY(report.startsWith("Operation System: \nname: "));
        QByteArray again;
        SystemInfo().reportAndId(again);
        QCOMPARE(again, id); // nothing changed on the machine: the same identifier

        QTemporaryDir dir;
        const QString file = dir.path() + "/machine.rpt";
        QByteArray savedId;
        QVERIFY(info.saveReport(savedId, file));
        QCOMPARE(savedId, id);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Used and free space move between two readings; the rest of the report does not.
        const QString saved = QString::fromUtf8(f.readAll());
        QCOMPARE(saved.left(saved.indexOf("\nHdd: ")), report.left(report.indexOf("\nHdd: ")));
        QVERIFY(saved.contains("\nMem: \nphysTotal: "));

        // A directory with the file's name makes the write fail, and saveReport has to return
        // false.
        QVERIFY(QDir(dir.path()).mkdir("taken.rpt"));
        QVERIFY(!info.saveReport(savedId, dir.path() + "/taken.rpt"));
    }
};

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
