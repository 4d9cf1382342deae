/*
 * Answers separate questions about the machine from sysfs, /proc, /etc, uname, CPUID and the PCI
 * id list. Most functions read their source afresh and keep nothing; the exception is the PCI
 * list, which is parsed once per path, sorted and then searched by pciIdentify. Instruction sets
 * come from CPUID, with the flags of /proc/cpuinfo as a second source for some of them. Where a
 * source cannot be read, the answer is a default record, zero, an empty text or the code for
 * unknown.
 */
#include "sysinfo/hardwarequeries.h"

#include "sysinfo/cpuinfomanager.h"
#include "sysinfo/sysroot.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// n must lie in 0 to 31, as a wider shift of a 32-bit value is undefined.
bool bit(quint32 value, int n)
{
    return (value >> n) & 1u;
}

// Four decimal numbers, each after skipping the one character that ended the one before.
void readFourNumbers(const QByteArray &text, int pos, quint32 *out[4])
{
    // The separator may be any character: "5.15.0-91-generic" gives 5, 15, 0 and 91.
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            ++pos;
        *out[i] = quint32(qMin<quint64>(sysinfo::numberAt(text, pos), 0xffffffffu));
    }
}

struct PciDevice {
    quint16 id;
    QString name;
};

// Once loadPciTable has returned, the devices are sorted by id, as the binary search in
// pciIdentify requires.
struct PciVendor {
    quint16 id;
    QString name;
    std::vector<PciDevice> devices;
};

using PciTable = std::vector<PciVendor>;

// Accepts four hexadecimal digits followed by two blanks, starting at pos. The length check comes
// first because the blanks are read by index; a line that ends right after them passes with an
// empty name.
bool parseHex4(const QByteArray &text, int pos, quint16 &value)
{
    if (text.size() < pos + 6 || text.at(pos + 4) != ' ' || text.at(pos + 5) != ' ')
        return false;
    bool ok = false;
    value = quint16(text.mid(pos, 4).toUInt(&ok, 16));
    return ok;
}

std::shared_ptr<const PciTable> loadPciTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto table = std::make_shared<PciTable>();
    // Device lines carry no vendor id of their own; they belong to the vendor line last seen.
    PciVendor *vendor = nullptr;
    while (!file.atEnd()) {
        QByteArray line = file.readLine(4096);
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        quint16 id = 0;
        if (line.startsWith("\t\t")) {
            continue; // subsystems
        } else if (line.startsWith('\t')) {
            // The name starts after one tab, four digits and two blanks, hence at 7; on a vendor
            // line, which has no tab, it starts at 6.
            if (vendor && parseHex4(line, 1, id))
                vendor->devices.push_back({id, QString::fromUtf8(line.mid(7))});
        } else if (parseHex4(line, 0, id)) {
            table->push_back({id, QString::fromUtf8(line.mid(6)), {}});
            // push_back may move the whole table, so the pointer is taken again after each new
            // vendor and is not used across an insertion.
            vendor = &table->back();
        } else {
            // A class line such as "C 03  Display controller" has its blanks in the right places,
            // but "C 03" is no number. Clearing the pointer keeps the indented lines below it from
            // being added to the last vendor.
            vendor = nullptr; // the device classes that follow the vendors
        }
    }
    // Stable sorting keeps entries with equal ids in file order, and the search finds the first of
    // them, so the earliest entry wins.
    std::stable_sort(table->begin(), table->end(),
                     [](const PciVendor &a, const PciVendor &b) { return a.id < b.id; });
    for (PciVendor &v : *table)
        std::stable_sort(v.devices.begin(), v.devices.end(),
                         [](const PciDevice &a, const PciDevice &b) { return a.id < b.id; });
    return table;
}

// Read once per process (per list file) at the first question.
std::shared_ptr<const PciTable> pciTable()
{
    static QHash<QString, std::shared_ptr<const PciTable>> tables;
    const QString path = sysinfo::systemPath(QStringLiteral("/usr/share/misc/pci.ids"));
    auto it = tables.find(path);
    // A list that did not open is stored as a null pointer too, so it is not tried again for that
    // path.
    if (it == tables.end())
        it = tables.insert(path, loadPciTable(path));
    return it.value();
}

} // namespace

// The number goes straight into the name of the index directory, so it selects one of the kernel's
// cache entries for cpu0. Each property is read on its own: a missing file leaves that field at
// its default and the others still get filled.
CacheInfo cacheInfo(unsigned level)
{
    CacheInfo info;
    const QString dir = QStringLiteral("/sys/devices/system/cpu/cpu0/cache/index%1/").arg(level);
    QByteArray line;
    if (sysinfo::readFirstLine(dir + QLatin1String("size"), line)) {
        int pos = 0;
        while (pos < line.size() && line.at(pos) == ' ')
            ++pos;
        quint64 size = sysinfo::numberAt(line, pos);
        // The number is followed by its unit: "32K" gives 32 * 1024 = 32768. Without a known unit
        // the number is taken as bytes.
        const char unit = pos < line.size() ? line.at(pos) : 0;
        if (unit == 'K')
            size *= 1024;
        else if (unit == 'M')
            size *= 1048576;
        else if (unit == 'G')
            size *= 1073741824;
        info.size = size;
    }
    if (sysinfo::readFirstLine(dir + QLatin1String("coherency_line_size"), line))
        info.lineSize = sysinfo::firstNumber(line);
    // Linux names the file "ways_of_associativity"; "associativity" is read first where it exists.
    if (sysinfo::readFirstLine(dir + QLatin1String("associativity"), line)
        || sysinfo::readFirstLine(dir + QLatin1String("ways_of_associativity"), line))
        info.associativity = unsigned(qMin<quint64>(sysinfo::firstNumber(line), 0xffffffffu));
    if (sysinfo::readFirstLine(dir + QLatin1String("type"), line)) {
        // The first letter is dropped so that its case does not matter; "Data" and "data" both
        // give 2. An unknown word leaves the default type.
        const QByteArray rest = line.mid(1);
        if (rest.startsWith("nified"))
            info.type = 0;
        else if (rest.startsWith("nstruction"))
            info.type = 1;
        else if (rest.startsWith("ata"))
            info.type = 2;
        else if (rest.startsWith("race"))
            info.type = 3;
    }
    return info;
}

QString cacheTypeName(int type)
{
    static const char *const names[] = {"Unified", "Instruction", "Data", "Trace"};
    return type >= 0 && type < 4 ? QString::fromLatin1(names[type]) : QStringLiteral("Unknown");
}

// logical comes from the system's count of online processors, physical from the number of
// "processor" lines, and packages from the distinct "physical id" values. Eight such lines that
// all carry physical id 0 give physical 8 and packages 1. If cpuinfo does not open, only logical
// is filled.
CpuQuantities cpuQuantities()
{
    CpuQuantities q;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    q.logical = online > 0 ? quint32(online) : 0;
    QFile file(sysinfo::systemPath(QStringLiteral("/proc/cpuinfo")));
    if (!file.open(QIODevice::ReadOnly))
        return q;
    QSet<quint64> packages;
    QByteArray line;
    while (sysinfo::readLine(file, line)) {
        if (line.startsWith("processor"))
            ++q.physical;
        else if (line.startsWith("physical id"))
            packages.insert(sysinfo::firstNumber(line));
    }
    q.packages = quint32(packages.size());
    return q;
}

// Callers test bits of the result, so the 0 returned where the register cannot be read makes their
// tests fail.
quint64 xgetbvValue(quint32 reg)
{
#if defined(__x86_64__) || defined(__i386__)
    // XGETBV faults unless the system has enabled XSAVE (OSXSAVE, leaf 1 ECX bit 27).
    const CpuidRegisters leaf1 = cpuidRegisters(1);
    if (!leaf1.valid || !bit(leaf1.ecx, 27))
        return 0;
    quint32 low = 0, high = 0;
    // The instruction takes the register number in ecx and returns the 64-bit value split over edx
    // and eax.
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(reg));
    return (quint64(high) << 32) | low;
#else
    Q_UNUSED(reg)
    return 0;
#endif
}

// The processor having AVX is not enough: the system must also save the wider registers on a task
// switch. Bits 1 and 2 of register 0 stand for the SSE and AVX state, and the mask 6 demands both.
bool avxEnabled()
{
    const CpuidRegisters leaf1 = cpuidRegisters(1);
    return leaf1.valid && bit(leaf1.ecx, 27) && bit(leaf1.ecx, 28) && (xgetbvValue(0) & 6) == 6;
}

QVector<int> supportedInstructionSets()
{
    QVector<int> sets;
    // MMX can be reported by leaf 1 and again by the extended leaf; the check keeps each set in
    // the list once.
    auto add = [&sets](bool present, int set) {
        if (present && !sets.contains(set))
            sets.append(set);
    };
    const CpuidRegisters leaf1 = cpuidRegisters(1);
    if (leaf1.valid) {
        add(bit(leaf1.edx, 23), IsMmx);
        add(bit(leaf1.edx, 25), IsSse);
        add(bit(leaf1.edx, 26), IsSse2);
        // Either of two bits, SSE3 or SSSE3, counts as IsSse3.
        add(bit(leaf1.ecx, 0) || bit(leaf1.ecx, 9), IsSse3);
        add(bit(leaf1.ecx, 12), IsFma3);
        add(bit(leaf1.ecx, 19), IsSse41);
        add(bit(leaf1.ecx, 20), IsSse42);
        add(bit(leaf1.ecx, 23), IsPopcnt);
        add(bit(leaf1.ecx, 25), IsAes);
        add(bit(leaf1.ecx, 28), IsAvx);
        add(bit(leaf1.ecx, 29), IsF16c);
    }
    const CpuidRegisters leaf7 = cpuidRegisters(7);
    if (leaf7.valid) {
        const bool avx = avxEnabled();
        // 0xE6 adds bits 5 to 7, the mask registers and the two parts of the 512-bit state, to the
        // two bits AVX needs.
        const bool avx512 = avx && (xgetbvValue(0) & 0xE6) == 0xE6;
        // The sets added without an avx condition work on general or SSE registers and need no
        // wider state.
        add(bit(leaf7.ebx, 3), IsBmi1);
        add(avx && bit(leaf7.ebx, 5), IsAvx2);
        add(bit(leaf7.ebx, 8), IsBmi2);
        add(bit(leaf7.ebx, 29), IsSha);
        add(avx512 && bit(leaf7.ebx, 16), IsAvx512F);
        add(avx512 && bit(leaf7.ebx, 17), IsAvx512Dq);
        add(avx512 && bit(leaf7.ebx, 28), IsAvx512Cd);
        add(avx512 && bit(leaf7.ebx, 30), IsAvx512Bw);
        add(avx512 && bit(leaf7.ebx, 31), IsAvx512Vl);
    }
    const CpuidRegisters extended = cpuidRegisters(0x80000000u);
    // Leaf 0x80000000 returns the highest extended leaf in eax, so a value above it means
    // 0x80000001 can be asked for.
    if (extended.valid && extended.eax > 0x80000000u) {
        const CpuidRegisters ext1 = cpuidRegisters(0x80000001u);
        add(bit(ext1.edx, 31) || bit(ext1.edx, 30), Is3DNow);
        add(bit(ext1.edx, 23), IsMmx);
        add(bit(ext1.ecx, 6), IsSse4a);
    }
    return sets;
}

// CPUID is asked first; only if it does not report the set are the kernel's flag words searched. A
// set without a case below is decided by CPUID alone.
bool instructionSetSupported(int set)
{
    if (supportedInstructionSets().contains(set))
        return true;
    QStringList names;
    switch (set) {
    case Is3DNow: names = QStringList{"3dnow", "3dnowext"}; break;
    case IsMmx: names = QStringList{"mmx"}; break;
    case IsSse: names = QStringList{"sse"}; break;
    case IsSse2: names = QStringList{"sse2"}; break;
    case IsSse3: names = QStringList{"ssse3", "sse3"}; break;
    case IsAvx: names = QStringList{"avx"}; break;
    default: return false;
    }
    QFile file(sysinfo::systemPath(QStringLiteral("/proc/cpuinfo")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray line;
    while (sysinfo::readLine(file, line, 65535)) {
        if (!line.startsWith("flags"))
            continue;
        // simplified turns tabs and runs of blanks into single blanks, so the split gives clean
        // words. Comparing whole words keeps "sse" from matching "sse2".
        const QList<QByteArray> words = line.simplified().split(' ');
        for (const QByteArray &word : words)
            if (names.contains(QString::fromLatin1(word)))
                return true;
        // The first flags line decides; those of further processors are not read.
        return false;
    }
    return false;
}

// The codes 0 to 3 are the positions in architectureName's table, and 4 lies outside it. ARM is
// matched by prefix because its machine names carry a revision, as in "armv7l".
int architectureFromMachine(const QByteArray &machine)
{
    if (machine == "x86_64")
        return 0;
    if (machine.startsWith("arm"))
        return 1;
    if (machine == "ia64" || machine == "IA64")
        return 2;
    if (machine == "i686")
        return 3;
    return 4;
}

int cpuArchitecture()
{
    struct utsname u {};
    if (uname(&u) != 0)
        return 4;
    // The field has a fixed size, so the search for the terminator is bounded by it.
    return architectureFromMachine(QByteArray(u.machine, int(qstrnlen(u.machine, sizeof u.machine))));
}

QString architectureName(int architecture)
{
    static const char *const names[] = {"x64", "ARM", "Itanium", "x86"};
    return architecture >= 0 && architecture < 4 ? QString::fromLatin1(names[architecture])
                                                 : QStringLiteral("Unknown");
}

KernelInfo kernelInfoFrom(const QByteArray &systemName, const QByteArray &release)
{
    KernelInfo info;
    // Kinds 1 and 2 match the positions in kernelName's table; 3 lies past its end and is shown as
    // "Unknown".
    info.kind = systemName == "Linux" ? 1 : systemName == "Darwin" ? 2 : 3;
    quint32 *numbers[4] = {&info.major, &info.minor, &info.patch, &info.build};
    readFourNumbers(release, 0, numbers);
    return info;
}

KernelInfo kernelInfo()
{
    struct utsname u {};
    if (uname(&u) != 0)
        return KernelInfo();
    return kernelInfoFrom(QByteArray(u.sysname, int(qstrnlen(u.sysname, sizeof u.sysname))),
                          QByteArray(u.release, int(qstrnlen(u.release, sizeof u.release))));
}

QString kernelName(int kind)
{
    static const char *const names[] = {"Windows NT", "Linux", "Darwin"};
    return kind >= 0 && kind < 3 ? QString::fromLatin1(names[kind]) : QStringLiteral("Unknown");
}

// Keys are matched as prefixes and may come in any order; a repeated key overwrites the earlier
// value.
OsRelease osRelease()
{
    OsRelease release;
    QFile file(sysinfo::systemPath(QStringLiteral("/etc/lsb-release")));
    if (!file.open(QIODevice::ReadOnly))
        return release;
    QByteArray line;
    while (sysinfo::readLine(file, line)) {
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        if (line.startsWith("DISTRIB_ID")) {
            release.name = QString::fromUtf8(line.mid(equals + 1));
        } else if (line.startsWith("DISTRIB_RELEASE")) {
            // "DISTRIB_RELEASE=22.04" gives major 22 and minor 4, since a leading zero carries no
            // weight in a number.
            quint32 *numbers[4] = {&release.major, &release.minor, &release.patch, &release.build};
            readFourNumbers(line, equals + 1, numbers);
        } else if (line.startsWith("DISTRIB_DESCRIPTION")) {
            const int quote = line.indexOf('"');
            // The text starts after the first quote, or after the equals sign when there is none,
            // and a closing quote is removed.
            QByteArray value = line.mid(quote < 0 ? equals + 1 : quote + 1);
            if (value.endsWith('"'))
                value.chop(1);
            release.fullName = QString::fromUtf8(value);
        }
    }
    return release;
}

// Empty names mean that the list could not be read, "unknown" that it was read but lacks the id. A
// known vendor with an unlisted device still gives the vendor's name.
PciNames pciIdentify(quint16 vendor, quint16 device)
{
    const std::shared_ptr<const PciTable> table = pciTable();
    if (!table)
        return PciNames();
    const QString unknown = QStringLiteral("unknown");
    const auto v = std::lower_bound(table->begin(), table->end(), vendor,
                                    [](const PciVendor &entry, quint16 id) { return entry.id < id; });
    // lower_bound returns the first entry not below the id, which may be a larger one or the end,
    // so equality has to be checked as well.
    if (v == table->end() || v->id != vendor)
        return {unknown, unknown};
    const auto d = std::lower_bound(v->devices.begin(), v->devices.end(), device,
                                    [](const PciDevice &entry, quint16 id) { return entry.id < id; });
    if (d == v->devices.end() || d->id != device)
        return {v->name, unknown};
    return {v->name, d->name};
}

QString pciVendorName(quint16 vendor)
{
    // The device number does not matter here, because the vendor's name is the same whether or not
    // the device is found.
    return pciIdentify(vendor, 0).vendor;
}

qint64 mouseCount()
{
    const QDir dir(sysinfo::systemPath(QStringLiteral("/dev/input")));
    // Input nodes are character devices, which QDir lists only with the System filter. With
    // mouse0, mouse1 and mice present the result is 2, as "mice" does not match the pattern.
    return dir.entryList({QStringLiteral("mouse*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

QString cpuVendorName()
{
    // The prefix also matches the "vendor_id" key that x86 kernels print. This is the kernel's
    // text, while cpuVendor asks the processor itself.
    return cpuinfoValue("vendor");
}
