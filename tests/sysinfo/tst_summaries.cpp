/*
 * Checks what the information managers make of a machine built from files: metrics as JSON, a
 * snapshot, temperatures and the graphics device. Most tests write small proc and sys files into a
 * FakeMachine first and then compare the managers' results with numbers worked out from those
 * files. The external disk temperature tool is replaced by a shell script placed on PATH, and the
 * multicast listener is tested with real datagrams on the loopback address. PATH belongs to the
 * whole process, so the tests that change it restore it before checking anything.
 */
#include "fakemachine.h"
#include "sysinfo/gpuinfomanager.h"
#include "sysinfo/multicastinfomanager.h"
#include "sysinfo/systeminfomanager.h"
#include "sysinfo/temperatureinfomanager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

Q_DECLARE_METATYPE(std::vector<TemperatureReading>)

namespace {

// The tests count the cpuN lines, four here, and do not check load values. The line starting with
// cpu and no number is the total and must not be taken for a core.
const QByteArray fourProcessors = "cpu  10 0 10 80 0 0 0 0 0 0\ncpu0 1 0 1 8 0 0 0 0 0 0\ncpu1 1 0 1 8 0 0 0 0 0 0\n"
                                  "cpu2 1 0 1 8 0 0 0 0 0 0\ncpu3 1 0 1 8 0 0 0 0 0 0\nintr 0\n";

// The indentation carries the meaning: no tab for a vendor, one for a device, two for a subsystem.
// The subsystem line starts with 8086 as well and must not be read as a vendor. The lines from C
// on describe classes, not vendors.
const QByteArray pciIds = "# a small list\n"
                          "8086  Intel Corporation\n"
                          "\t1234  Fake Graphics 9000\n"
                          "\t\t8086 0001  Some board\n"
                          "\t5678  Other device\n"
                          "C 03  Display controller\n"
                          "\t00  VGA compatible controller\n";

// Creates the three files a device is recognised by, each ending in a line feed as in the real
// sysfs. The class starts with 0x03 for display devices; the other two values are looked up in the
// pci.ids list.
void addPciDevice(const FakeMachine &m, const QString &address, const QByteArray &cls, const QByteArray &vendor,
                  const QByteArray &device)
{
    const QString dir = "/sys/bus/pci/devices/" + address;
    m.write(dir + "/class", cls + "\n");
    m.write(dir + "/vendor", vendor + "\n");
    m.write(dir + "/device", device + "\n");
}

} // namespace

class TestSummaries : public QObject {
    Q_OBJECT

private slots:
    void metricsOfAFakeMachine()
    {
        FakeMachine m;
        QVERIFY(m.write("/proc/stat", fourProcessors));
        // The memory metrics come from the Vmalloc lines, scaled to bytes: 4000 * 1024 = 4096000
        // in total, 1000 * 1024 = 1024000 used, and the difference of 3072000 free.
        QVERIFY(m.write("/proc/meminfo", "VmallocTotal:   4000 kB\nVmallocUsed:    1000 kB\n"));
        // Mem_current keeps the unit of this file, so 5000 kB is expected as 5000 and not
        // multiplied by 1024.
        QVERIFY(m.write("/proc/self/status", "VmSize:\t  5000 kB\n"));
        QVERIFY(m.write("/sys/class/hwmon/hwmon1/temp1_label", "Core 0\n"));
        // Sensor files hold thousandths of a degree: 45500 becomes 45.5. The label gives the key
        // Temp_Core 0, while a thermal zone has no label here and is named temp0 after its number.
        QVERIFY(m.write("/sys/class/hwmon/hwmon1/temp1_input", "45500\n"));
        QVERIFY(m.write("/sys/class/thermal/thermal_zone0/temp", "30000\n"));
        SystemInfoManager manager;
        const QString text = manager.metricsJson();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toLatin1(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject o = doc.object();
        // QJsonObject returns its keys sorted, so this compares the full set of names whatever
        // order they were inserted in. An extra or missing metric fails the test.
        QCOMPARE(o.keys(), QStringList({"Cpu_load_core_0", "Cpu_load_core_1", "Cpu_load_core_2", "Cpu_load_core_3",
                                        "Cpu_load_current", "Cpu_load_total", "Hdd_free", "Hdd_total", "Hdd_used",
                                        "Mem_current", "Mem_free", "Mem_total", "Mem_used", "Temp_Core 0",
                                        "Temp_temp0"}));
        QCOMPARE(o.value("Mem_total").toDouble(), 4096000.0);
        QCOMPARE(o.value("Mem_used").toDouble(), 1024000.0);
        QCOMPARE(o.value("Mem_free").toDouble(), 3072000.0);
        QCOMPARE(o.value("Mem_current").toDouble(), 5000.0);
        QCOMPARE(o.value("Temp_Core 0").toDouble(), 45.5);
        QCOMPARE(o.value("Temp_temp0").toDouble(), 30.0);
        QVERIFY(o.value("Hdd_total").toDouble() > 0);
        QVERIFY(text.contains("\n    \"Cpu_load_total\"")); // indented

        QTemporaryDir dir;
        QVERIFY(manager.writeMetrics(dir.path() + "/metrics.json"));
        QFile f(dir.path() + "/metrics.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QJsonDocument::fromJson(f.readAll()).object().contains("Cpu_load_total"));
        // A directory stands where the file should go, so writeMetrics has to report failure.
        QVERIFY(QDir(dir.path()).mkdir("taken.json"));
        QVERIFY(!manager.writeMetrics(dir.path() + "/taken.json"));
    }

    void metricsWithoutSensors()
    {
        FakeMachine m;
        QVERIFY(m.write("/proc/stat", fourProcessors));
        const QJsonObject o = QJsonDocument::fromJson(SystemInfoManager().metricsJson().toLatin1()).object();
        for (const QString &key : o.keys())
            QVERIFY2(!key.startsWith("Temp_"), qPrintable(key));
        // Cores are numbered from 0, so four processor lines end at core 3.
        QVERIFY(o.contains("Cpu_load_core_3"));
        QVERIFY(!o.contains("Cpu_load_core_4"));
    }

    void cpuTextIsTheReportsProcessorBlock()
    {
        // No fake files are used here, so the processor's details are not known in advance. The
        // expected text is therefore cut out of the same manager's report.
        SystemInfoManager manager;
        const QString report = manager.reportText();
        const int start = report.indexOf("Cpu: \n");
        const int end = report.indexOf("\n\n", start);
        QVERIFY(start > 0 && end > start);
        // end points at the first of two line feeds. Adding 1 keeps the one that closes the last
        // processor line and drops the one that makes the empty line.
        QCOMPARE(manager.cpuText(), report.mid(start, end + 1 - start));
    }

    void snapshotOfAFakeMachine()
    {
        FakeMachine m;
        QVERIFY(m.write("/proc/stat", fourProcessors));
        QVERIFY(m.write("/proc/meminfo", "MemTotal:       1000 kB\n"));
        QVERIFY(m.write("/usr/share/misc/pci.ids", pciIds));
        addPciDevice(m, "0000:00:02.0", "0x030000", "0x8086", "0x1234");
        SystemInfoManager manager;
        const SystemSnapshot s = manager.snapshot();
        QCOMPARE(s.load.cores.size(), 4);
        // 1000 kB * 1024 = 1024000 bytes.
        QCOMPARE(s.memory.physicalTotal, 1024000.0f);
        QCOMPARE(s.gpu.name, QString("Fake Graphics 9000"));
        // The host name depends on where the test runs, so it is compared with a separate reading
        // instead of a literal.
        QCOMPARE(s.os.hostName, OsInfoManager().osInfo().hostName);
        QVERIFY(s.disk.total > 0);
    }

    void temperatures_data()
    {
        QTest::addColumn<QStringList>("files"); // path=content
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<float>>("values");
        const QString hw = "/sys/class/hwmon/hwmon1/temp";
        const QString tz = "/sys/class/thermal/thermal_zone";
        QTest::newRow("no sensors") << QStringList() << QStringList() << QList<float>();
        // hwmon numbers start at 1 and are read until one is missing. Sensor 3 does not exist, so
        // 4 is not reached. Negative readings are valid: -2500 gives -2.5.
        QTest::newRow("sensors 1, 2 and 4: the series ends at 3")
            << QStringList{hw + "1_label=Package\n", hw + "1_input=51000\n", hw + "2_label=Core 1\n",
                           hw + "2_input=-2500\n", hw + "4_label=Core 3\n", hw + "4_input=40000\n"}
            << QStringList{"Package", "Core 1"} << QList<float>{51, -2.5f};
        // Sensors come first in the result although the zones are written first. Zones count from
        // 0 and also end at a gap, so zone 3 is left out. Blanks before a number are skipped.
        QTest::newRow("sensors before zones")
            << QStringList{tz + "0/temp=27800\n", tz + "1/temp=  33000\n", tz + "3/temp=1\n",
                           hw + "1_label=A\n", hw + "1_input=1000\n"}
            << QStringList{"A", "temp0", "temp1"} << QList<float>{1, 27.8f, 33};
        QTest::newRow("a label without a line feed keeps its last letter")
            << QStringList{hw + "1_label=Core", hw + "1_input=5000"} << QStringList{"Core"} << QList<float>{5};
        // Zone 0 counts as a reading of 0, zone 1 ends the series, and zone 2 is not reached in
        // spite of its valid 9000.
        QTest::newRow("an input of blanks ends the series; one of letters reads 0")
            << QStringList{tz + "0/temp=abc\n", tz + "1/temp=  \n", tz + "2/temp=9000\n"}
            << QStringList{"temp0"} << QList<float>{0};
        // The end of one series does not stop the other: the sensor is dropped, yet the zone is
        // still read.
        QTest::newRow("a label without input ends the series")
            << QStringList{hw + "1_label=A\n", tz + "0/temp=1000\n"} << QStringList{"temp0"} << QList<float>{1};
    }
    void temperatures()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, names);
        QFETCH(QList<float>, values);
        FakeMachine m;
        for (const QString &f : files)
            QVERIFY(m.write(f.section('=', 0, 0), f.section('=', 1).toUtf8()));
        std::vector<TemperatureReading> list;
        // Finding no sensors is still a success, with an empty list; only the null pointer checked
        // at the end gives false.
        QVERIFY(TemperatureInfoManager().temperatures(&list));
        QStringList gotNames;
        QList<float> gotValues;
        for (const TemperatureReading &r : list) {
            gotNames << r.name;
            gotValues << r.value;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotValues, values);
        QVERIFY(!TemperatureInfoManager().temperatures(nullptr));
    }

    void hddTemperatureFromTheTool_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<float>("value");
        // The fields are parted by colons, and the number opening the third one is the
        // temperature. The literal is split before the C because C is a hex digit and would
        // otherwise be taken into the \xb0 escape.
        QTest::newRow("third field") << QByteArray("/dev/sda: WDC WD10: 38\xc2\xb0" "C\n") << true << 38.0f;
        QTest::newRow("not available") << QByteArray("/dev/sda: WDC WD10: S.M.A.R.T. not available\n") << false
                                       << 0.0f;
        QTest::newRow("no output") << QByteArray() << false << 0.0f;
    }
    void hddTemperatureFromTheTool()
    {
        QFETCH(QByteArray, output);
        QTemporaryDir dir;
        const QString tool = dir.path() + "/hddtemp";
        {
            QFile f(tool);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\ncat \"$(dirname \"$0\")/out\"\n");
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        {
            QFile f(dir.path() + "/out");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(output);
        }
        const QByteArray path = qgetenv("PATH");
        // The temporary directory goes first so that the script wins over an installed hddtemp.
        // The old PATH must follow, because the script itself needs cat and dirname.
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + path);
        TemperatureReading r;
        const bool ok = TemperatureInfoManager().hddTemperature(r);
        // Restored before the checks, since a failing one leaves the slot at once.
        qputenv("PATH", path);
        QTEST(ok, "ok");
        if (ok) {
            QCOMPARE(r.name, QString("hdd"));
            QTEST(r.value, "value");
        }
        QFile args(dir.path() + "/args");
        QVERIFY(args.open(QIODevice::ReadOnly));
        // Exactly one argument is expected, the device, also in the rows where no temperature
        // comes out.
        QCOMPARE(args.readAll(), QByteArray("/dev/sda\n"));
    }

    void hddTemperatureWithoutTheTool()
    {
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        // Replaces PATH instead of extending it, so an hddtemp installed on the machine is not
        // found there.
        qputenv("PATH", QFile::encodeName(empty.path()));
        TemperatureReading r;
        const bool ok = TemperatureInfoManager().hddTemperature(r);
        qputenv("PATH", path);
        QVERIFY(!ok);
    }

    void gpuOfAFakeMachine()
    {
        FakeMachine m;
        QVERIFY(m.write("/usr/share/misc/pci.ids", pciIds));
        addPciDevice(m, "0000:00:01.0", "0x020000", "0x8086", "0x5678"); // network: not a display
        QCOMPARE(GpuInfoManager().gpuInfo().name, QString());
        // Written before the device with the lower address, so that the order of creation cannot
        // pass for the order by address. Class 0x0302 counts as a display too, and 9999 is not in
        // the list, which makes its name unknown.
        addPciDevice(m, "0000:00:03.0", "0x030200", "0x8086", "0x9999");
        addPciDevice(m, "0000:00:02.0", "0x030000", "0x8086", "0x1234");
        const QVector<GpuDevice> devices = gpuDevices();
        QCOMPARE(devices.size(), 2);
        const GpuInfo info = GpuInfoManager().gpuInfo();
        QCOMPARE(info.name, QString("Fake Graphics 9000")); // the first by bus address
        QCOMPARE(info.vendorId, quint64(0x8086));
        QCOMPARE(info.deviceId, quint64(0x1234));
        // The vendor's name stays empty even though pci.ids has an entry for 8086; only the number
        // is filled in.
        QCOMPARE(info.vendor, QString());
        QCOMPARE(devices.at(1).name, QByteArray("unknown"));
    }

    void gpuVendorName_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<QString>("name");
        const char *names[] = {"Intel", "AMD", "NVidia", "Microsoft", "Qualcomm", "Unknown"};
        // The array index is the vendor number, 0 to 4 for the named ones. Both 5 and the negative
        // value below must give Unknown.
        for (int i = 0; i < 6; ++i)
            QTest::newRow(names[i]) << i << names[i];
        QTest::newRow("negative") << -1 << "Unknown";
    }
    void gpuVendorName()
    {
        QFETCH(int, vendor);
        // The :: is needed because this slot hides the free function of the same name.
        QTEST(::gpuVendorName(vendor), "name");
    }

    void multicastListener()
    {
        // Port 0 lets the system choose a free port, so parallel runs do not collide; port() then
        // tells the sender where to aim.
        MulticastInfoManager listener(nullptr, QHostAddress::LocalHost, 0);
        QVERIFY(listener.port() != 0);
        QCOMPARE(listener.stateText(), QString::fromUtf8("Доступен")); // nothing arrived
        // The socket is a child of the listener. The test needs it to wait for arrival without
        // running an event loop.
        auto *socket = listener.findChild<QUdpSocket *>();
        QUdpSocket sender;

        // 1000 bytes are not enough to count as data arriving.
        QCOMPARE(sender.writeDatagram(QByteArray(1000, 'a'), QHostAddress::LocalHost, listener.port()), qint64(1000));
        QVERIFY(socket->waitForReadyRead(10000)); // the listener has taken it when this returns
        QVERIFY(!socket->hasPendingDatagrams());
        QCOMPARE(listener.stateText(), QString::fromUtf8("Доступен"));

        // One byte more than before crosses the limit, and the state changes from available to
        // working.
        QCOMPARE(sender.writeDatagram(QByteArray(1001, 'a'), QHostAddress::LocalHost, listener.port()), qint64(1001));
        QVERIFY(socket->waitForReadyRead(10000));
        QCOMPARE(listener.stateText(), QString::fromUtf8("Работает"));
    }

    void multicastBindFailure()
    {
        // An address this machine does not have.
        MulticastInfoManager listener(nullptr, QHostAddress("198.51.100.254"), 2420);
        const QString text = listener.stateText();
        // The prefix is 8 characters long, blank included, so a longer text means that a reason
        // follows it.
        QVERIFY2(text.startsWith(QString::fromUtf8("Ошибка! ")) && text.size() > 8, qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestSummaries)
#include "tst_summaries.moc"
