// The header/footer profile store: the default profile, set/get/remove, the INI file written
// and read back field for field, absent and damaged files, and the file replaced whole.
#include "document/kolontitulytext.h"
#include "operations/kolontitulyhandler.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Compares two profiles field by field and returns the differences joined by "; ". Equal profiles
// give an empty string, so a test that compares the result with QString() prints what differs when
// it fails.
QString differences(const KolontitulyProfile &a, const KolontitulyProfile &b)
{
    QStringList diff;
    // Pointers to members let one loop visit the same entry in both profiles, for the six header
    // and footer positions.
    const KolontitulyEntry KolontitulyProfile::*entries[] = {&KolontitulyProfile::HL, &KolontitulyProfile::HC,
                                                             &KolontitulyProfile::HR, &KolontitulyProfile::FL,
                                                             &KolontitulyProfile::FC, &KolontitulyProfile::FR};
    for (auto entry : entries) {
        const KolontitulyEntry &x = a.*entry, &y = b.*entry;
        // The message shows text, font and colour. Two entries that differ in their point alone
        // still add a line, in which the printed pairs look equal.
        if (x.text != y.text || !(x.font == y.font) || x.color != y.color || x.point != y.point)
            diff << QStringLiteral("entry %1/%2 %3/%4 %5/%6")
                        .arg(x.text, y.text, x.font.toString(), y.font.toString(), x.color.name(), y.color.name());
    }
    if (a.formatDate != b.formatDate || a.formatNumberPage != b.formatNumberPage)
        diff << QStringLiteral("formats");
    if (a.firstPage != b.firstPage || a.rangeStates != b.rangeStates || a.limitedRangePage != b.limitedRangePage)
        diff << QStringLiteral("pages");
    // The margins are compared exactly, without tolerance, so a value such as 25.4 has to come
    // back from the INI text as the same number.
    if (a.margins.units != b.margins.units || a.margins.left != b.margins.left || a.margins.right != b.margins.right
        || a.margins.top != b.margins.top || a.margins.bottom != b.margins.bottom)
        diff << QStringLiteral("margins");
    return diff.join(QLatin1String("; "));
}

// Builds a profile that departs from the default in its HL and FR entries, formats, page choice
// and margins. The other four entries keep their defaults, so a read-back covers changed and
// unchanged entries together. The two parameters let a test tell one stored profile from another.
KolontitulyProfile sample(const QString &text, int firstPage)
{
    KolontitulyProfile p = KolontitulyHandler::defaultProfile();
    p.HL.text = text;
    p.HL.font = QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold, true);
    p.HL.color = QColor(10, 200, 30);
    p.HL.point = QPointF(71.88, 35.94);
    p.FR.text = QStringLiteral("<<Page 1 of n>>");
    p.FR.font.setUnderline(true);
    p.FR.color = Qt::red;
    p.FR.point = QPointF(28.3, 12.5);
    p.formatDate = QStringLiteral("dd.MM.yyyy");
    p.formatNumberPage = QStringLiteral("1/n");
    p.firstPage = firstPage;
    p.rangeStates = LimitedRangeState;
    // A bare comma separates list items in an INI value, so this string comes back whole only if
    // it is written quoted.
    p.limitedRangePage = QStringLiteral("1,3-9,48");
    p.margins = PageFields{1, 25.4, 20.1, 12.7, 0.5};
    return p;
}

// Returns the inode number, or 0 when the file cannot be examined. Within one file system, two
// paths with the same number name the same file.
ino_t inode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}
} // namespace

class TestProfiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void absentFileGivesEmptyStore();
    void defaultProfileValues();
    void setGetRemove();
    void namesInStringOrder();
    void writtenAndReadBackEqual();
    void missingKeysReadAsPlain();
    void damagedFileGivesEmptyStore();
    void emptyStoreWritesEmptyArray();
    void fileIsReplacedWhole();
    void instanceUsesHomeFile();

private:
    // The folder "sub" does not exist in a fresh temporary directory. Tests that call save()
    // therefore rely on it to create the folder, while those that write the file by hand make it
    // first.
    QString path() const { return m_dir->filePath(QStringLiteral("sub/profile_editor.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test function. Replacing the pointer deletes the previous directory with its
// contents, so no test sees a file left by another.
void TestProfiles::init() { m_dir = std::make_unique<QTemporaryDir>(); }

void TestProfiles::absentFileGivesEmptyStore()
{
    KolontitulyHandler store(path());
    QVERIFY(store.names().isEmpty());
    // Asking for a name that is not stored gives the default profile, not an error.
    QCOMPARE(differences(store.get(QStringLiteral("any")), KolontitulyHandler::defaultProfile()), QString());
}

void TestProfiles::defaultProfileValues()
{
    const KolontitulyProfile p = KolontitulyHandler::defaultProfile();
    for (const KolontitulyEntry *e : {&p.HL, &p.HC, &p.HR, &p.FL, &p.FC, &p.FR}) {
        QVERIFY(e->text.isEmpty());
        QCOMPARE(e->font, QApplication::font());
        QCOMPARE(e->color, QColor(Qt::black));
        QCOMPARE(e->point, QPointF(0, 0));
    }
    QCOMPARE(p.formatDate, QStringLiteral("dd-MM-yyyy"));
    QCOMPARE(p.formatNumberPage, QStringLiteral("1"));
    QCOMPARE(p.firstPage, 1);
    QCOMPARE(p.rangeStates, int(AllState));
    QVERIFY(p.limitedRangePage.isEmpty());
    QCOMPARE(p.margins.units, 0);
    QCOMPARE(p.margins.left, 71.88);
    QCOMPARE(p.margins.right, 71.88);
    QCOMPARE(p.margins.top, 35.94);
    QCOMPARE(p.margins.bottom, 35.94);
}

// Shows that a name holds one profile: the second set() replaces the first, so one name remains
// and the later values come back.
void TestProfiles::setGetRemove()
{
    KolontitulyHandler store(path());
    store.set(QStringLiteral("a"), sample(QStringLiteral("one"), 3));
    store.set(QStringLiteral("a"), sample(QStringLiteral("two"), 4)); // replaces
    QCOMPARE(store.names(), QStringList{QStringLiteral("a")});
    QCOMPARE(store.get(QStringLiteral("a")).HL.text, QStringLiteral("two"));
    QCOMPARE(store.get(QStringLiteral("a")).firstPage, 4);
    // Removing a name that is not there must leave the stored "a" alone and do no harm.
    store.remove(QStringLiteral("missing"));
    store.remove(QStringLiteral("a"));
    QVERIFY(store.names().isEmpty());
    QCOMPARE(store.get(QStringLiteral("a")).firstPage, 1); // the default again
}

void TestProfiles::namesInStringOrder()
{
    KolontitulyHandler store(path());
    for (const char *name : {"b", "a", "B", ""})
        store.set(QLatin1String(name), sample(QLatin1String(name), 1));
    // The order follows character codes, not the alphabet: the empty name first, then B (66), a
    // (97) and b (98). An empty name is a key like the others.
    QCOMPARE(store.names(), (QStringList{"", "B", "a", "b"}));
}

void TestProfiles::writtenAndReadBackEqual()
{
    {
        // This store is gone before the file is read, so the second one can get its profiles from
        // the file alone.
        KolontitulyHandler store(path());
        store.set(QStringLiteral("Invoice"), sample(QStringLiteral("<<dd.MM.yyyy>> Acme"), 5));
        store.set(QStringLiteral("plain"), KolontitulyHandler::defaultProfile());
        QVERIFY(store.save());
    }
    KolontitulyHandler again(path());
    QCOMPARE(again.names(), (QStringList{"Invoice", "plain"}));
    QCOMPARE(differences(again.get(QStringLiteral("Invoice")), sample(QStringLiteral("<<dd.MM.yyyy>> Acme"), 5)),
             QString());
    QCOMPARE(differences(again.get(QStringLiteral("plain")), KolontitulyHandler::defaultProfile()), QString());

    // Reads the file with plain QSettings to pin its layout: an array "profile" whose entries
    // count from 1. "Invoice" is entry 1 because I (73) sorts before p (112).
    QSettings file(path(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("profile/size")).toInt(), 2);
    QCOMPARE(file.value(QStringLiteral("profile/1/name")).toString(), QStringLiteral("Invoice"));
    QCOMPARE(file.value(QStringLiteral("profile/1/limitedRangePage")).toString(), QStringLiteral("1,3-9,48"));
}

void TestProfiles::missingKeysReadAsPlain()
{
    QDir().mkpath(QFileInfo(path()).path());
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first entry has a name and one text. The second has a first page that is not a number,
    // which reads as 0. The backslash is how an INI file writes the separator between array index
    // and key.
    file.write("[profile]\n1\\name=bare\n1\\HC_text=hello\n2\\name=bare2\n2\\firstPage=x\nsize=2\n");
    file.close();
    KolontitulyHandler store(path());
    QCOMPARE(store.names(), (QStringList{"bare", "bare2"}));
    const KolontitulyProfile p = store.get(QStringLiteral("bare"));
    QCOMPARE(p.HC.text, QStringLiteral("hello"));
    QCOMPARE(p.firstPage, 0); // stamps nothing
    QCOMPARE(p.rangeStates, 0);
    // A key that is absent does not fall back to the default profile: the colour is invalid
    // instead of black, and the left margin below is 0 instead of 71.88.
    QVERIFY(!p.HC.color.isValid());
    QCOMPARE(p.HC.font, QFont());
    QCOMPARE(p.margins.left, 0.0);
    QCOMPARE(store.get(QStringLiteral("bare2")).firstPage, 0);
}

void TestProfiles::damagedFileGivesEmptyStore()
{
    QDir().mkpath(QFileInfo(path()).path());
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The escapes and text add up to 17 bytes.
    file.write(QByteArray("\x00\xff\x13garbage\n[[[\n=\n", 17));
    file.close();
    KolontitulyHandler store(path());
    QVERIFY(store.names().isEmpty());
}

void TestProfiles::emptyStoreWritesEmptyArray()
{
    {
        KolontitulyHandler store(path());
        store.set(QStringLiteral("gone"), sample(QStringLiteral("x"), 1));
        QVERIFY(store.save());
        // The first save left an entry in the file. The second must take it out again, not just
        // write a smaller size, which is why the entry's name key is looked up below.
        store.remove(QStringLiteral("gone"));
        QVERIFY(store.save());
    }
    QSettings file(path(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("profile/size")).toInt(), 0);
    QVERIFY(!file.contains(QStringLiteral("profile/1/name")));
    KolontitulyHandler again(path());
    QVERIFY(again.names().isEmpty());
}

void TestProfiles::fileIsReplacedWhole()
{
    KolontitulyHandler store(path());
    store.set(QStringLiteral("old"), sample(QStringLiteral("old"), 1));
    QVERIFY(store.save());
    // A second name for the old file: a write in place would change what it holds.
    const QString link = m_dir->filePath(QStringLiteral("old.ini"));
    // The hard link keeps the old file alive after its first name moves to another file. Its inode
    // number therefore cannot be given out again, which makes the comparison of numbers below
    // reliable.
    QVERIFY(::link(QFile::encodeName(path()).constData(), QFile::encodeName(link).constData()) == 0);
    const ino_t before = inode(path());

    store.set(QStringLiteral("new"), sample(QStringLiteral("new"), 2));
    QVERIFY(store.save());
    QVERIFY(inode(path()) != before);
    KolontitulyHandler old(link);
    QCOMPARE(old.names(), QStringList{QStringLiteral("old")});
    KolontitulyHandler current(path());
    // The store still holds "old" from its first save, so the new file lists both names.
    QCOMPARE(current.names(), (QStringList{"new", "old"}));
}

void TestProfiles::instanceUsesHomeFile()
{
    QCOMPARE(KolontitulyHandler::defaultFileName(),
             QDir::homePath() + QStringLiteral("/.config/orvane-pdf/profile_editor.ini"));
    KolontitulyHandler &store = KolontitulyHandler::instance();
    // Comparing addresses shows that both calls return one shared object.
    QCOMPARE(&store, &KolontitulyHandler::instance());
    store.set(QStringLiteral("home"), sample(QStringLiteral("h"), 1));
    // This writes below the home directory itself, so the run needs a home it may write to, and
    // the profile stays there afterwards.
    QVERIFY(store.save());
    QVERIFY(QFile::exists(KolontitulyHandler::defaultFileName()));
}

// Creates a QApplication, which the check of the default font against QApplication::font() needs.
QTEST_MAIN(TestProfiles)
#include "tst_profiles.moc"
