/*
 * Checks the free-standing hardware queries: caches, kernel and distribution versions, processor
 * counts, mice, PCI names and instruction sets. Parsing is tested on strings or on files placed
 * under a FakeMachine, whose root the queries follow while it lives. The tests of this machine
 * build no FakeMachine and compare with an independent source: sysconf, uname, lspci or the real
 * /proc/cpuinfo. Where the host cannot provide that source they skip or leave out the comparison
 * instead of failing.
 */
#include "fakemachine.h"
#include "sysinfo/hardwarequeries.h"

#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtTest>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Words of the real flags line, read past any fake root. simplified() folds runs of blanks so that
// split yields no empty words between flags; callers look for whole words, so "sse" is not found
// inside "sse2".
QList<QByteArray> realFlags()
{
    return realCpuinfoValue("flags").simplified().split(' ');
}

// A small PCI list with traps. Vendors start in the first column, devices after one tab and
// subsystems after two; the lines from "C 03" on describe classes. The number 1234 appears in a
// comment, as a device and as a subsystem, but never as a vendor, so a parser that ignores the
// indentation gives a wrong name.
const QByteArray pciIds = "# comment 1234  not a vendor\n"
                          "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
                          "\t0001  First\n"
                          "8086  Intel Corporation\n"
                          "\t0100  Low\n"
                          "\t1234  Fake Graphics 9000\n"
                          "\t\t1234 5678  A subsystem that is not a device\n"
                          "\t5678  High\n"
                          "abcd  Lower-case Vendor\n"
                          "C 03  Display controller\n"
                          "\t00  VGA compatible controller\n";

} // namespace

class TestHardwareQueries : public QObject {
    Q_OBJECT

private slots:
    // The type is a number: 1 for instruction, 2 for data, 3 for trace, and 0 for unified as well
    // as for a missing or unknown word. Sizes use binary units, so 48K is 49152 bytes, and a
    // number without a unit counts as bytes. A file that is absent leaves its field at 0.
    void cacheInfo_data()
    {
        QTest::addColumn<QStringList>("files"); // name=content
        QTest::addColumn<quint64>("size");
        QTest::addColumn<quint64>("lineSize");
        QTest::addColumn<uint>("associativity");
        QTest::addColumn<int>("type");
        QTest::newRow("K, data") << QStringList{"size=48K\n", "coherency_line_size=64\n", "associativity=12\n",
                                                "type=Data\n"}
                                 << quint64(48 * 1024) << quint64(64) << 12u << 2;
        QTest::newRow("the kernel's name of the ways")
            << QStringList{"size=32K\n", "ways_of_associativity=8\n", "type=Data\n"} << quint64(32 * 1024)
            << quint64(0) << 8u << 2;
        // When both files exist, "associativity" decides and "ways_of_associativity" is only the
        // fallback: 4 is expected here, not 8.
        QTest::newRow("associativity read first")
            << QStringList{"associativity=4\n", "ways_of_associativity=8\n"} << quint64(0) << quint64(0) << 4u << 0;
        QTest::newRow("M, unified") << QStringList{"size=2M\n", "type=Unified\n"} << quint64(2 * 1048576)
                                    << quint64(0) << 0u << 0;
        QTest::newRow("G, instruction") << QStringList{"size=1G\n", "type=Instruction\n"} << quint64(1073741824)
                                        << quint64(0) << 0u << 1;
        QTest::newRow("no unit, trace") << QStringList{"size=512\n", "type=Trace\n"} << quint64(512) << quint64(0)
                                        << 0u << 3;
        QTest::newRow("other word") << QStringList{"type=Whatever\n"} << quint64(0) << quint64(0) << 0u << 0;
        QTest::newRow("no directory") << QStringList() << quint64(0) << quint64(0) << 0u << 0;
    }
    // Each entry is split at the first '=' into a file name and its content, then written into the
    // directory of index2, the one cacheInfo(2) reads. An empty list writes nothing, so the
    // directory does not exist.
    void cacheInfo()
    {
        QFETCH(QStringList, files);
        FakeMachine m;
        for (const QString &f : files)
            QVERIFY(m.write("/sys/devices/system/cpu/cpu0/cache/index2/" + f.section('=', 0, 0),
                            f.section('=', 1).toUtf8()));
        const CacheInfo info = ::cacheInfo(2);
        QTEST(info.size, "size");
        QTEST(info.lineSize, "lineSize");
        QTEST(info.associativity, "associativity");
        QTEST(info.type, "type");
    }

    void level1DataCacheOfThisMachine()
    {
        // The C library asks the processor itself; the kernel's files must say the same.
        const long size = sysconf(_SC_LEVEL1_DCACHE_SIZE);
        const long line = sysconf(_SC_LEVEL1_DCACHE_LINESIZE);
        const long ways = sysconf(_SC_LEVEL1_DCACHE_ASSOC);
        // The index numbers do not tell which cache is which, so the loop looks for the entry
        // whose level file says 1 and whose type is data. An instruction cache on the same level
        // is passed over.
        for (unsigned index = 0; index < 8; ++index) {
            const QString dir = QString("/sys/devices/system/cpu/cpu0/cache/index%1/").arg(index);
            QFile level(dir + "level");
            if (!level.open(QIODevice::ReadOnly) || level.readAll().trimmed() != "1")
                continue;
            const CacheInfo info = ::cacheInfo(index);
            if (info.type != 2)
                continue;
            // sysconf gives 0 or -1 for a value it does not know; such a value is not compared.
            if (size > 0)
                QCOMPARE(qint64(info.size), qint64(size));
            if (line > 0)
                QCOMPARE(qint64(info.lineSize), qint64(line));
            if (ways > 0)
                QCOMPARE(qint64(info.associativity), qint64(ways));
            return;
        }
        // Reached only when no index matched, so a virtual machine without cache files is reported
        // as skipped and not as passed.
        QSKIP("no level-1 data cache described by the kernel");
    }

    // The functions are called while the table is built; the test itself only compares two
    // columns. The last number of each group lies past the known ones and must give "Unknown"
    // rather than read beyond a table.
    void names_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("name");
        QTest::newRow("cache 0") << cacheTypeName(0) << "Unified";
        QTest::newRow("cache 3") << cacheTypeName(3) << "Trace";
        QTest::newRow("cache 4") << cacheTypeName(4) << "Unknown";
        QTest::newRow("architecture 0") << architectureName(0) << "x64";
        QTest::newRow("architecture 2") << architectureName(2) << "Itanium";
        QTest::newRow("architecture 3") << architectureName(3) << "x86";
        QTest::newRow("architecture 4") << architectureName(4) << "Unknown";
        QTest::newRow("kernel 0") << kernelName(0) << "Windows NT";
        QTest::newRow("kernel 2") << kernelName(2) << "Darwin";
        QTest::newRow("kernel 3") << kernelName(3) << "Unknown";
    }
    void names()
    {
        QFETCH(QString, got);
        QTEST(got, "name");
    }

    // The numbers are those architectureName takes: 0 is x64, 2 Itanium, 3 x86 and 4 unknown. Both
    // aarch64 and i386 are expected as unknown, although armv7l and i686 have numbers of their
    // own.
    void architectureFromMachine_data()
    {
        QTest::addColumn<QByteArray>("machine");
        QTest::addColumn<int>("architecture");
        QTest::newRow("x86_64") << QByteArray("x86_64") << 0;
        QTest::newRow("armv7l") << QByteArray("armv7l") << 1;
        QTest::newRow("aarch64") << QByteArray("aarch64") << 4;
        QTest::newRow("ia64") << QByteArray("ia64") << 2;
        QTest::newRow("IA64") << QByteArray("IA64") << 2;
        QTest::newRow("i686") << QByteArray("i686") << 3;
        QTest::newRow("i386") << QByteArray("i386") << 4;
    }
    void architectureFromMachine()
    {
        QFETCH(QByteArray, machine);
        QTEST(::architectureFromMachine(machine), "architecture");
    }

    // The kind is 1 for Linux, 2 for Darwin and 3 for others, and the case of the name counts:
    // "linux" gives 3. In "6.1.0-18-amd64" the three dotted numbers are major, minor and patch,
    // and the 18 after the dash is the build. Parts that are missing or not numeric are 0, as with
    // "14.0-RELEASE".
    void kernelInfoFrom_data()
    {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("release");
        QTest::addColumn<QVector<uint>>("expected"); // kind, major, minor, patch, build
        QTest::newRow("debian") << QByteArray("Linux") << QByteArray("6.1.0-18-amd64")
                                << QVector<uint>{1, 6, 1, 0, 18};
        QTest::newRow("darwin") << QByteArray("Darwin") << QByteArray("23.4.0") << QVector<uint>{2, 23, 4, 0, 0};
        QTest::newRow("other") << QByteArray("FreeBSD") << QByteArray("14.0-RELEASE")
                               << QVector<uint>{3, 14, 0, 0, 0};
        QTest::newRow("empty") << QByteArray("linux") << QByteArray() << QVector<uint>{3, 0, 0, 0, 0};
    }
    void kernelInfoFrom()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, release);
        const KernelInfo k = ::kernelInfoFrom(system, release);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QTEST((QVector<uint>{k.kind, k.major, k.minor, k.patch, k.build}), "expected");
    }

    // The version is split into numbers, so "22.04" becomes 22 and 4, and the parts not given are
    // 0. Quotes around the description are dropped; with no closing quote only the opening one
    // goes, and the last letter has to stay.
    void osRelease_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QVector<uint>>("version");
        QTest::newRow("ubuntu") << QByteArray("DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=22.04\nDISTRIB_CODENAME=jammy\n"
                                              "DISTRIB_DESCRIPTION=\"Ubuntu 22.04.3 LTS\"\n")
                                << "Ubuntu" << "Ubuntu 22.04.3 LTS" << QVector<uint>{22, 4, 0, 0};
        QTest::newRow("four numbers") << QByteArray("DISTRIB_RELEASE=7.3.4.1\n") << QString() << QString()
                                      << QVector<uint>{7, 3, 4, 1};
        QTest::newRow("empty quotes") << QByteArray("DISTRIB_DESCRIPTION=\"\"\n") << QString() << QString()
                                      << QVector<uint>{0, 0, 0, 0};
        QTest::newRow("no closing quote keeps every letter")
            << QByteArray("DISTRIB_DESCRIPTION=\"Fake Linux\n") << QString() << "Fake Linux"
            << QVector<uint>{0, 0, 0, 0};
        QTest::newRow("no file") << QByteArray() << QString() << QString() << QVector<uint>{0, 0, 0, 0};
    }
    void osRelease()
    {
        QFETCH(QByteArray, file);
        FakeMachine m;
        // An empty column stands for a missing file, so nothing is written and osRelease has to
        // cope with a failed open.
        if (!file.isEmpty())
            QVERIFY(m.write("/etc/lsb-release", file));
        const OsRelease r = ::osRelease();
        QTEST(r.name, "name");
        QTEST(r.fullName, "fullName");
        QTEST((QVector<uint>{r.major, r.minor, r.patch, r.build}), "version");
    }

    // Four processor lines share two different physical ids, so packages is 2, while physical
    // counts the processor lines and is 4.
    void cpuQuantitiesOfAFakeMachine()
    {
        FakeMachine m;
        QVERIFY(m.write("/proc/cpuinfo", "processor\t: 0\nphysical id\t: 0\nprocessor\t: 1\nphysical id\t: 0\n"
                                         "processor\t: 2\nphysical id\t: 1\nprocessor\t: 3\nphysical id\t: 1\n"));
        const CpuQuantities q = cpuQuantities();
        QCOMPARE(q.physical, 4u);
        QCOMPARE(q.packages, 2u);
        // This number comes from the running system even under a fake root, so it is compared with
        // sysconf and not with the four made-up processors.
        QCOMPARE(q.logical, quint32(sysconf(_SC_NPROCESSORS_ONLN)));
        QCOMPARE(::mouseCount(), qint64(0)); // no /dev/input at all
    }

    // An empty directory gives 0, as a missing one does. Of the four entries only mouse0 and
    // mouse1 count; "mice" and "event0" do not. Plain files are enough, so the count goes by name.
    void mouseCount()
    {
        FakeMachine m;
        QVERIFY(QDir().mkpath(m.root() + "/dev/input"));
        QCOMPARE(::mouseCount(), qint64(0));
        for (const char *name : {"mouse0", "mouse1", "mice", "event0"})
            QVERIFY(m.write(QString("/dev/input/") + name, ""));
        QCOMPARE(::mouseCount(), qint64(2));
    }

    // "unknown" means that the list was read but has no such entry. Devices are looked up only
    // below their own vendor: 0x4321 is missing under 8086 and so the vendor is still named.
    // Vendor 0x1234 must stay unknown despite the subsystem line "1234 5678", and 0x0003 despite
    // the class "C 03".
    void pciIdentify_data()
    {
        QTest::addColumn<uint>("vendor");
        QTest::addColumn<uint>("device");
        QTest::addColumn<QString>("vendorName");
        QTest::addColumn<QString>("deviceName");
        QTest::newRow("known") << 0x8086u << 0x1234u << "Intel Corporation" << "Fake Graphics 9000";
        QTest::newRow("first and last devices") << 0x8086u << 0x5678u << "Intel Corporation" << "High";
        QTest::newRow("unknown device") << 0x8086u << 0x4321u << "Intel Corporation" << "unknown";
        QTest::newRow("a subsystem is no device") << 0x1234u << 0x5678u << "unknown" << "unknown";
        QTest::newRow("unknown vendor") << 0x10deu << 0x0001u << "unknown" << "unknown";
        QTest::newRow("lower-case hex") << 0xabcdu << 0u << "Lower-case Vendor" << "unknown";
        QTest::newRow("classes are no vendors") << 0x0003u << 0u << "unknown" << "unknown";
    }
    void pciIdentify()
    {
        QFETCH(uint, vendor);
        QFETCH(uint, device);
        FakeMachine m;
        QVERIFY(m.write("/usr/share/misc/pci.ids", pciIds));
        const PciNames names = ::pciIdentify(quint16(vendor), quint16(device));
        QTEST(names.vendor, "vendorName");
        QTEST(names.device, "deviceName");
        // The shorter query for the vendor alone has to agree with the full one on each row,
        // "unknown" included.
        QCOMPARE(pciVendorName(quint16(vendor)), names.vendor);
    }

    // Without the list both names are empty, which lets a caller tell a missing list from an id
    // that is not in it.
    void pciWithoutTheList()
    {
        FakeMachine m;
        const PciNames names = ::pciIdentify(0x8086, 0x1234);
        QCOMPARE(names.vendor, QString());
        QCOMPARE(names.device, QString());
    }

    void pciNamesAgreeWithLspci()
    {
        const QString lspci = QStandardPaths::findExecutable("lspci");
        if (lspci.isEmpty() || !QFileInfo::exists("/usr/share/misc/pci.ids"))
            QSKIP("lspci or the PCI ID list is not installed");
        QProcess p;
        p.start(lspci, {"-nn"});
        // Also false when lspci could not be started, so the test does not go on with empty
        // output.
        QVERIFY(p.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QRegularExpression ids("\\[([0-9a-f]{4}):([0-9a-f]{4})\\]");
        int checked = 0;
        for (const QString &line : lines) {
            QRegularExpressionMatch match;
            // The last [vendor:device] of the line; the class code comes first.
            for (auto it = ids.globalMatch(line); it.hasNext();)
                match = it.next();
            if (!match.hasMatch())
                continue;
            const PciNames names = ::pciIdentify(quint16(match.captured(1).toUInt(nullptr, 16)),
                                                 quint16(match.captured(2).toUInt(nullptr, 16)));
            // lspci writes "Device" where the list has no name for a device, while pciIdentify
            // says "unknown"; the word is swapped before comparing. The line also holds the slot,
            // the class and the ids, hence contains() and not equality.
            const QString expected = names.vendor + ' ' + (names.device == "unknown" ? "Device" : names.device);
            QVERIFY2(line.contains(expected), qPrintable(line + " / " + expected));
            ++checked;
        }
        // With no line compared the test would pass without having shown anything, so it is
        // skipped instead.
        if (checked == 0)
            QSKIP("no PCI devices visible");
    }

    void queriesOfThisMachine()
    {
        struct utsname u {};
        QCOMPARE(uname(&u), 0);
        const KernelInfo k = kernelInfo();
        QCOMPARE(k.kind, 1u);
        // Split at dots only: "6.1.0-18-amd64" gives "6", "1" and "0-18-amd64", of which the first
        // two are compared. value() returns an empty string for a part that is not there, so a
        // short release cannot read out of range.
        const QStringList release = QString::fromLatin1(u.release).split('.');
        QCOMPARE(QString::number(k.major), release.value(0));
        QCOMPARE(QString::number(k.minor), release.value(1));
        QCOMPARE(cpuArchitecture(), ::architectureFromMachine(u.machine));

        QFile cpuinfo("/proc/cpuinfo");
        QVERIFY(cpuinfo.open(QIODevice::ReadOnly));
        const QByteArray all = cpuinfo.readAll();
        // The search includes the line break so that only line starts count. The first line has
        // none before it and is added apart: four processors give 3 + 1.
        QCOMPARE(cpuQuantities().physical, quint32(all.count("\nprocessor") + (all.startsWith("processor") ? 1 : 0)));
        // The release file is optional (Debian has none); where it is, it names the system Qt names.
        const OsRelease distribution = ::osRelease();
        if (QFileInfo::exists("/etc/lsb-release")) {
            // Lowered before comparing because Qt reports the product in lower case, for example
            // "ubuntu" for "Ubuntu".
            QCOMPARE(distribution.name.toLower(), QSysInfo::productType());
        } else {
            QCOMPARE(distribution.name, QString());
            QCOMPARE(distribution.fullName, QString());
            QCOMPARE(distribution.major, 0u);
        }
#if defined(__x86_64__)
        QCOMPARE(cpuVendorName().toUtf8(), realCpuinfoValue("vendor_id"));
#endif
    }

    // Pairs each set with the word the kernel uses for it, which need not match the constant:
    // IsSha is listed as "sha_ni".
    void instructionSetsOfThisMachine_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QByteArray>("flag");
        QTest::newRow("mmx") << int(IsMmx) << QByteArray("mmx");
        QTest::newRow("sse") << int(IsSse) << QByteArray("sse");
        QTest::newRow("sse2") << int(IsSse2) << QByteArray("sse2");
        QTest::newRow("sse4_1") << int(IsSse41) << QByteArray("sse4_1");
        QTest::newRow("sse4_2") << int(IsSse42) << QByteArray("sse4_2");
        QTest::newRow("aes") << int(IsAes) << QByteArray("aes");
        QTest::newRow("popcnt") << int(IsPopcnt) << QByteArray("popcnt");
        QTest::newRow("avx") << int(IsAvx) << QByteArray("avx");
        QTest::newRow("avx2") << int(IsAvx2) << QByteArray("avx2");
        QTest::newRow("bmi1") << int(IsBmi1) << QByteArray("bmi1");
        QTest::newRow("bmi2") << int(IsBmi2) << QByteArray("bmi2");
        QTest::newRow("sha") << int(IsSha) << QByteArray("sha_ni");
        QTest::newRow("avx512f") << int(IsAvx512F) << QByteArray("avx512f");
        QTest::newRow("avx512bw") << int(IsAvx512Bw) << QByteArray("avx512bw");
    }
    void instructionSetsOfThisMachine()
    {
#if !defined(__x86_64__)
        QSKIP("x86-64 only");
#endif
        QFETCH(int, set);
        QFETCH(QByteArray, flag);
        // The kernel lists a flag only when the processor has it and the system lets it be used.
        QCOMPARE(supportedInstructionSets().contains(set), realFlags().contains(flag));
        // Asked one set at a time the answer must be the same as from the whole list, both when
        // the flag is there and when it is not.
        QCOMPARE(instructionSetSupported(set), realFlags().contains(flag));
    }

    // Flags that count for a set under another spelling: the file has "ssse3" but no "sse3", and
    // IsSse3 is still expected. IsSse4a is expected to be false although "sse4a" is listed,
    // because that set has no flag name to look for. A number that stands for no set gives false.
    void instructionSetFromFlags_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<bool>("supported");
        QTest::newRow("3dnowext") << int(Is3DNow) << true;
        QTest::newRow("ssse3") << int(IsSse3) << true;
        QTest::newRow("no flag name") << int(IsSse4a) << false;
        QTest::newRow("unknown number") << 99 << false;
    }
    void instructionSetFromFlags()
    {
        QFETCH(int, set);
        // Asked before the fake root is set up. If the processor already reports the set, a true
        // answer would prove nothing about the flags in the file, so the row is skipped.
        if (supportedInstructionSets().contains(set))
            QSKIP("this processor reports the set itself");
        FakeMachine m;
        QVERIFY(m.write("/proc/cpuinfo", "processor\t: 0\nflags\t\t: fpu 3dnowext ssse3 sse4a\nflags\t\t: 3dnow\n"));
        QTEST(instructionSetSupported(set), "supported");
    }

};

// Runs without a display, as the queries need no GUI; the .moc include must stay after the class
// it describes.
QTEST_GUILESS_MAIN(TestHardwareQueries)
#include "tst_hardwarequeries.moc"
