/*
 * Checks the readers of processor, memory, disk and system facts in two ways. Made-up /proc files
 * under a FakeMachine give answers known to the digit, while tests without one read the running
 * machine and compare with a second source such as Qt, uname or sysconf-like facts. The
 * FakeMachine redirects a global root until it is destroyed, so it must be built before the
 * collector that is to read from it. Load tests also depend on order, because a CpuInfoManager
 * takes its first sample when it is built and cpuLoad measures from there.
 */
#include "fakemachine.h"
#include "sysinfo/cpuinfomanager.h"
#include "sysinfo/hddinfomanager.h"
#include "sysinfo/meminfomanager.h"
#include "sysinfo/osinfomanager.h"

#include <QHostAddress>
#include <QStorageInfo>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <sys/utsname.h>

// Qt Test runs a private slot as a test; a slot whose name ends in _data fills the table for its
// namesake, which then runs once per row. QVERIFY and QCOMPARE return from the slot on failure, so
// cleanup belongs in destructors or ahead of the checks.
class TestCollectors : public QObject {
    Q_OBJECT

private slots:
    // The two bound rows rest on 1023 characters kept per line. "flags\t: " has 8 characters and
    // 1015 letters fill the rest, so "model name\t: Wrong" starts exactly where the reader stops;
    // a reader that resumed there would take it for a new line and answer "Wrong".
    void cpuinfoValue_data()
    {
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("tab, colon, blank") << QByteArray("processor\t: 0\nmodel name\t: Fake CPU @ 2GHz\n")
                                           << QByteArray("model name") << "Fake CPU @ 2GHz";
        QTest::newRow("first processor wins")
            << QByteArray("model name\t: First\nprocessor\t: 1\nmodel name\t: Second\n") << QByteArray("model name")
            << "First";
        // The key is matched as a prefix of the line and the value starts after the colon, so
        // "vendor" also finds "vendor_id" and the "_id" does not leak into the value.
        QTest::newRow("longer key that begins alike")
            << QByteArray("vendor_id\t: GenuineFake\n") << QByteArray("vendor") << "GenuineFake";
        QTest::newRow("blanks and tabs after the colon")
            << QByteArray("model name:\t \tX Y\n") << QByteArray("model name") << "X Y";
        QTest::newRow("no such line") << QByteArray("processor\t: 0\n") << QByteArray("model name") << QString();
        // Lines are read up to a bound; what stands beyond it is skipped, never read as a line of its own.
        QTest::newRow("the rest of a long line is no line")
            << QByteArray("flags\t: " + QByteArray(1015, 'a') + "model name\t: Wrong\nmodel name\t: Right\n")
            << QByteArray("model name") << "Right";
        // "model name\t: " takes 13 of the 1023 characters, which leaves 1010 of the 3000 x's.
        QTest::newRow("a long value is cut at the bound")
            << QByteArray("model name\t: " + QByteArray(3000, 'x') + "\n") << QByteArray("model name")
            << QString(1023 - 13, 'x');
    }
    void cpuinfoValue()
    {
        QFETCH(QByteArray, cpuinfo);
        QFETCH(QByteArray, key);
        FakeMachine m;
        QVERIFY(m.write("/proc/cpuinfo", cpuinfo));
        // The leading :: is needed because the slot has the same name as the function under test
        // and would hide it.
        QTEST(::cpuinfoValue(key), "value");
    }

    // The file gives megahertz and the result is whole hertz: 2599.998 becomes 2599998000. A
    // missing line and a line without a number both give 0.
    void cpuFrequency_data()
    {
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<qint64>("hertz");
        QTest::newRow("first cpu MHz line") << QByteArray("cpu MHz\t\t: 2599.998\ncpu MHz\t\t: 100\n")
                                            << qint64(2599998000);
        QTest::newRow("no line") << QByteArray("model name\t: X\n") << qint64(0);
        QTest::newRow("no number") << QByteArray("cpu MHz\t\t: \n") << qint64(0);
    }
    void cpuFrequency()
    {
        QFETCH(QByteArray, cpuinfo);
        FakeMachine m;
        QVERIFY(m.write("/proc/cpuinfo", cpuinfo));
        QTEST(::cpuFrequency(), "hertz");
    }

    // The fake root has no files at all, so an unreadable cpuinfo must end in an empty model and
    // frequency 0 rather than in values of the real machine.
    void missingCpuinfoGivesEmptyFacts()
    {
        FakeMachine m;
        const CpuInfo info = CpuInfoManager().cpuInfo();
        QCOMPARE(info.model, QString());
        QCOMPARE(info.frequency, qint64(0));
    }

    // No FakeMachine here: the expected values come from realCpuinfoValue, which opens the real
    // file without the code under test.
    void processorFactsOfThisMachine()
    {
        const CpuInfo info = CpuInfoManager().cpuInfo();
        QCOMPARE(info.model.toUtf8(), realCpuinfoValue("model name"));
        QCOMPARE(info.cores, QThread::idealThreadCount());
        QCOMPARE(info.endianness, QString("Little-Endian"));
#if defined(__x86_64__)
        QCOMPARE(info.vendor.toUtf8(), realCpuinfoValue("vendor_id"));
        // The serial is two 32-bit registers of CPUID leaf 1 written as 8 hexadecimal digits each,
        // padded with zeros; without the padding the split at digit 8 below would cut in the wrong
        // place.
        QVERIFY2(QRegularExpression("^[0-9A-F]{16}$").match(info.serial).hasMatch(), qPrintable(info.serial));
        // The EDX feature flags come first: bit 0 (a floating-point unit) is set on every x86-64.
        QVERIFY(info.serial.left(8).toUInt(nullptr, 16) & 1u);
        QCOMPARE(info.serial.mid(8).toUInt(nullptr, 16), cpuidRegisters(1).ecx);
        QVERIFY(!cpuidRegisters(0xffffff).valid); // far above the highest leaf: not asked
        QCOMPARE(cpuidRegisters(0xffffff).eax, 0u);
#endif
    }

    void endiannessName_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Little-Endian";
        QTest::newRow("1") << 1 << "Big-Endian";
        QTest::newRow("other") << 7 << "Unknown";
    }
    void endiannessName()
    {
        QFETCH(int, order);
        QTEST(::endiannessName(order), "name");
    }

    // Sizes from meminfo come out in bytes, those from status stay in kB. In the first row free
    // memory is MemAvailable, not MemFree: 250 * 1024 = 256000, and used is (1000 - 250) * 1024 =
    // 768000. Without MemAvailable free is 0 and used equals the total.
    void memInfo_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QVector<float>>("expected"); // the eight values
        QTest::newRow("all lines")
            << QByteArray("MemTotal:       1000 kB\nMemFree:  10 kB\nMemAvailable:    250 kB\n"
                          "VmallocTotal:   4000 kB\nVmallocUsed:    1000 kB\n")
            << QByteArray("Name:\tx\nVmSize:\t  5000 kB\nVmRSS:\t   123 kB\n")
            << QVector<float>{4096000, 1024000, 3072000, 1024000, 768000, 256000, 5000, 123};
        QTest::newRow("no MemAvailable, no VmSize")
            << QByteArray("MemTotal:       1000 kB\n") << QByteArray("VmRSS:\t   123 kB\n")
            << QVector<float>{0, 0, 0, 1024000, 1024000, 0, 0, 123};
        // Used is held at the total, 10 * 1024 = 10240, so free is 0 instead of a huge number from
        // an unsigned subtraction.
        QTest::newRow("used vmalloc above total does not wrap")
            << QByteArray("VmallocTotal:   10 kB\nVmallocUsed:    20 kB\n") << QByteArray()
            << QVector<float>{10240, 10240, 0, 0, 0, 0, 0, 0};
    }
    void memInfo()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(QByteArray, status);
        QFETCH(QVector<float>, expected);
        FakeMachine m;
        QVERIFY(m.write("/proc/meminfo", meminfo));
        QVERIFY(m.write("/proc/self/status", status));
        MemInfo info;
        QVERIFY(MemInfoManager().memInfo(info));
        const QVector<float> got{info.virtualTotal,  info.virtualUsed,  info.virtualFree,    info.physicalTotal,
                                 info.physicalUsed,  info.physicalFree, info.processVirtual, info.processResident};
        QCOMPARE(got, expected);
    }

    // A status file that cannot be read gives -1 for the process sizes, unlike a file that merely
    // lacks the line, which gives 0. The call still succeeds.
    void memInfoWithoutFiles()
    {
        FakeMachine m;
        MemInfo info;
        QVERIFY(MemInfoManager().memInfo(info));
        QCOMPARE(info.physicalTotal, 0.0f);
        QCOMPARE(info.processVirtual, -1.0f);
        QCOMPARE(info.processResident, -1.0f);
    }

    // The two samples may lie only moments apart, so just the number of cores and the range of the
    // values can be checked.
    void processLoadOfThisMachine()
    {
        CpuInfoManager cpu;
        CpuLoad load;
        QVERIFY(cpu.cpuLoad(load));
        QCOMPARE(load.cores.size(), QThread::idealThreadCount());
        for (float v : load.cores)
            QVERIFY(v >= 0 && v <= 100);
        QVERIFY(load.total >= 0 && load.total <= 100);
    }

    // Load is the busy share of the time between the samples, where the fourth counter is idle
    // time. In the first row the cpu line gains 50 + 50 busy and 100 idle, hence 50; cpu2 gains 25
    // + 25 busy and 50 idle, also 50.
    void cpuLoadBetweenTwoSamples_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<float>("total");
        QTest::addColumn<QVector<float>>("cores");
        QTest::newRow("four processors")
            << QByteArray("cpu  100 0 100 800 0 0 0 0 0 0\ncpu0 0 0 0 100 0 0 0 0 0 0\n"
                          "cpu1 0 0 0 100 0 0 0 0 0 0\ncpu2 0 0 0 100 0 0 0 0 0 0\ncpu3 0 0 0 100 0 0 0 0 0 0\n"
                          "intr 1 2 3\n")
            << QByteArray("cpu  150 0 150 900 0 0 0 0 0 0\ncpu0 100 0 0 100 0 0 0 0 0 0\n"
                          "cpu1 0 0 0 200 0 0 0 0 0 0\ncpu2 25 0 25 150 0 0 0 0 0 0\ncpu3 0 0 100 100 0 0 0 0 0 0\n"
                          "intr 1 2 3\n")
            << 50.0f << QVector<float>{100, 0, 50, 100};
        QTest::newRow("no time passed gives no load, not a division by zero")
            << QByteArray("cpu  1 2 3 4 5 6 7 8 9 10\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 0\n")
            << QByteArray("cpu  1 2 3 4 5 6 7 8 9 10\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 0\n") << 0.0f
            << QVector<float>{0};
        // The eighth counter of the cpu line grows by 1000. Were it carried over to the short cpu0
        // line, that core would show 1010 of 1020, about 99, instead of 10 of 20.
        QTest::newRow("missing counters count as 0, not as the line before's")
            << QByteArray("cpu  0 0 0 0 0 0 0 1000 0 0\ncpu0 0 0 0 0\nintr 0\n")
            << QByteArray("cpu  0 0 0 0 0 0 0 2000 0 0\ncpu0 10 0 0 10\nintr 0\n") << 100.0f
            << QVector<float>{50};
        QByteArray first, second;
        first += "cpu  0 0 0 0 0 0 0 0 0 0\n";
        second += "cpu  950 0 0 1050 0 0 0 0 0 0\n";
        QVector<float> cores;
        // Core k is busy for 5k of 100 ticks, so its load is 5k percent. The busy ticks add up to
        // 5 * 190 = 950 of 2000, which is the 47.5 expected in total.
        for (int k = 0; k < 20; ++k) {
            first += "cpu" + QByteArray::number(k) + " 0 0 0 0 0 0 0 0 0 0\n";
            second += "cpu" + QByteArray::number(k) + " " + QByteArray::number(5 * k) + " 0 0 "
                      + QByteArray::number(100 - 5 * k) + " 0 0 0 0 0 0\n";
            cores << float(5 * k);
        }
        QTest::newRow("more than sixteen lines") << first + "intr 0\n" << second + "intr 0\n" << 47.5f << cores;
        QTest::newRow("a processor gone offline ends the sample")
            << QByteArray("cpu  0 0 0 0 0 0 0 0 0 0\ncpu0 0 0 0 0 0 0 0 0 0 0\ncpu1 0 0 0 0 0 0 0 0 0 0\nintr 0\n")
            << QByteArray("cpu  10 0 0 10 0 0 0 0 0 0\ncpu0 10 0 0 10 0 0 0 0 0 0\nintr 0\n") << 50.0f
            << QVector<float>{50};
    }
    void cpuLoadBetweenTwoSamples()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        FakeMachine m;
        QVERIFY(m.write("/proc/stat", first));
        // Built between the two writes on purpose: the constructor reads the first file as the
        // starting sample.
        CpuInfoManager cpu;
        QVERIFY(m.write("/proc/stat", second));
        CpuLoad load;
        QVERIFY(cpu.cpuLoad(load));
        QTEST(load.total, "total");
        QTEST(load.cores, "cores");
        // The files hold no times for the process itself, so its load can only be checked for
        // shape: -1 when not measured, otherwise finite and not negative.
        QVERIFY(load.process == -1 || (load.process >= 0 && std::isfinite(load.process)));
    }

    // Three counters are too few for a line, while the four of an earlier row are enough.
    // ignoreMessage also demands that its message arrives, so the test fails unless the warning
    // comes at least three times: for cpu and cpu0 in the constructor, then again in cpuLoad.
    void shortStatLinesAreCountedAndReported()
    {
        FakeMachine m;
        QVERIFY(m.write("/proc/stat", "cpu  1 2 3\ncpu0 1 2 3\nintr 0\n"));
        QTest::ignoreMessage(QtWarningMsg, "Error reading /proc/stat cpu field");
        QTest::ignoreMessage(QtWarningMsg, "Error reading /proc/stat cpu field");
        CpuInfoManager cpu;
        QTest::ignoreMessage(QtWarningMsg, "Error reading /proc/stat cpu field");
        CpuLoad load;
        // A value no measurement here could give, so the later 0 proves that the record was
        // written.
        load.total = 42;
        QVERIFY(cpu.cpuLoad(load));
        QCOMPARE(load.total, 0.0f);
        QVERIFY(load.cores.isEmpty());
    }

    void missingStat()
    {
        FakeMachine m;
        QTest::ignoreMessage(QtDebugMsg, "Init failed");
        CpuInfoManager cpu;
        CpuLoad load;
        load.total = 42;
        QVERIFY(!cpu.cpuLoad(load)); // cannot open: record unchanged
        QCOMPARE(load.total, 42.0f);

        QVERIFY(m.write("/proc/stat", "cpu  1 2 3 4 5 6 7 8 9 10\nintr 0\n"));
        QVERIFY(cpu.cpuLoad(load)); // built without lines: nothing measured, nothing divided by 0
        QCOMPARE(load.total, 0.0f);
        QVERIFY(load.cores.isEmpty());
        QCOMPARE(load.process, -1.0f);
    }

    void diskOfThisMachine()
    {
        HddInfo info;
        QVERIFY(HddInfoManager().diskInfo(info));
        QCOMPARE(qint64(info.total), QStorageInfo::root().bytesTotal());
        QVERIFY(info.used <= info.total);
        // Free may be less than the remainder, since a file system can hold blocks back for root.
        // The check before this one keeps the unsigned difference from wrapping.
        QVERIFY(info.free <= info.total - info.used);
    }

    void diskUnreadable()
    {
        sysinfo::setRootDirectory("/nonexistent-root-for-the-test");
        HddInfo info;
        info.total = 7;
        const bool ok = HddInfoManager().diskInfo(info);
        // Restored before the checks: a failing one returns at once and would leave the later
        // tests with a root that does not exist.
        sysinfo::setRootDirectory(QString());
        QVERIFY(!ok);
        QCOMPARE(info.total, quint64(7));
    }

    void operatingSystemOfThisMachine()
    {
        const OsInfo info = OsInfoManager().osInfo();
        struct utsname u {};
        QCOMPARE(uname(&u), 0);
        QCOMPARE(info.kernelType, QString("linux"));
        QCOMPARE(info.kernelVersion, QString::fromLatin1(u.release));
        QCOMPARE(info.hostName, QString::fromLatin1(u.nodename));
        QVERIFY(info.interfaces.contains("lo"));
        // Loopback is left out of the addresses although "lo" is listed among the interfaces, and
        // only IPv4 addresses are expected.
        for (const QString &a : info.addresses) {
            const QHostAddress address(a);
            QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
            QVERIFY(!address.isLoopback());
        }
        QVERIFY(QDate::fromString(info.qtBuildDate, Qt::TextDate).isValid());
    }
};

// Uses a QCoreApplication, so no display is needed. The include after it brings in the meta-object
// code, which a Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(TestCollectors)
#include "tst_collectors.moc"
