/*
 * Keeps named profiles in a map in memory and exchanges them with an array in an INI file. load()
 * fills the map from the file and save() writes the whole map out; set(), remove() and get() touch
 * the map alone, so a change outlives the process only after save(). readProfile() and
 * writeProfile() must agree on their keys, and both walk kEntries for the position texts. The map
 * has no lock, so threads sharing a store must take turns.
 */
#include "operations/kolontitulyhandler.h"

#include "core/atomicfile.h"
#include "document/kolontitulytext.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {
const QString kArray = QStringLiteral("profile");

// Pairs a key prefix with a pointer to a profile member, so that one loop serves all positions:
// profile.*k.entry is the member itself, not a copy.
struct EntryKey {
    const char *prefix;
    KolontitulyEntry KolontitulyProfile::*entry;
};
// The prefixes are part of the file format: if one changes, entries saved under the old prefix are
// no longer found. A position left out here would be neither saved nor loaded.
const EntryKey kEntries[] = {
    {"HL", &KolontitulyProfile::HL}, {"HC", &KolontitulyProfile::HC}, {"HR", &KolontitulyProfile::HR},
    {"FL", &KolontitulyProfile::FL}, {"FC", &KolontitulyProfile::FC}, {"FR", &KolontitulyProfile::FR},
};

// HL and text give HL_text, which keeps the positions' fields apart within one array element.
QString key(const char *prefix, const char *field)
{
    return QLatin1String(prefix) + QLatin1Char('_') + QLatin1String(field);
}

// Reads from the array element the caller selected with setArrayIndex(). A missing key is no
// error: it yields an empty text, 0, a default font or an invalid colour, not the values of
// defaultProfile().
KolontitulyProfile readProfile(const QSettings &settings)
{
    KolontitulyProfile profile;
    profile.formatDate = settings.value(QStringLiteral("formatDate")).toString();
    profile.formatNumberPage = settings.value(QStringLiteral("formatNumberPage")).toString();
    profile.firstPage = settings.value(QStringLiteral("firstPage")).toInt();
    profile.rangeStates = settings.value(QStringLiteral("rangeStates")).toInt();
    profile.limitedRangePage = settings.value(QStringLiteral("limitedRangePage")).toString();
    profile.margins.units = settings.value(QStringLiteral("units")).toInt();
    profile.margins.left = settings.value(QStringLiteral("left")).toReal();
    profile.margins.right = settings.value(QStringLiteral("right")).toReal();
    profile.margins.top = settings.value(QStringLiteral("top")).toReal();
    profile.margins.bottom = settings.value(QStringLiteral("bottom")).toReal();
    for (const EntryKey &k : kEntries) {
        KolontitulyEntry &entry = profile.*k.entry;
        entry.text = settings.value(key(k.prefix, "text")).toString();
        entry.font = settings.value(key(k.prefix, "font")).value<QFont>();
        entry.color = settings.value(key(k.prefix, "color")).value<QColor>();
        entry.point = settings.value(key(k.prefix, "point")).toPointF();
    }
    return profile;
}

// The name is stored as a value and not in the key, so it may contain a slash, which QSettings
// would take for a group separator.
void writeProfile(QSettings &settings, const QString &name, const KolontitulyProfile &profile)
{
    settings.setValue(QStringLiteral("name"), name);
    settings.setValue(QStringLiteral("formatDate"), profile.formatDate);
    settings.setValue(QStringLiteral("formatNumberPage"), profile.formatNumberPage);
    settings.setValue(QStringLiteral("firstPage"), profile.firstPage);
    settings.setValue(QStringLiteral("rangeStates"), profile.rangeStates);
    settings.setValue(QStringLiteral("limitedRangePage"), profile.limitedRangePage);
    settings.setValue(QStringLiteral("units"), profile.margins.units);
    settings.setValue(QStringLiteral("left"), profile.margins.left);
    settings.setValue(QStringLiteral("right"), profile.margins.right);
    settings.setValue(QStringLiteral("top"), profile.margins.top);
    settings.setValue(QStringLiteral("bottom"), profile.margins.bottom);
    for (const EntryKey &k : kEntries) {
        const KolontitulyEntry &entry = profile.*k.entry;
        settings.setValue(key(k.prefix, "text"), entry.text);
        settings.setValue(key(k.prefix, "font"), entry.font);
        settings.setValue(key(k.prefix, "color"), entry.color);
        settings.setValue(key(k.prefix, "point"), entry.point);
    }
}
} // namespace

KolontitulyHandler &KolontitulyHandler::instance()
{
    static KolontitulyHandler handler(defaultFileName());
    return handler;
}

QString KolontitulyHandler::defaultFileName()
{
    return QDir::homePath() + QStringLiteral("/.config/orvane-pdf/profile_editor.ini");
}

KolontitulyHandler::KolontitulyHandler(const QString &fileName)
    : m_fileName(fileName)
{
    qDebug() << "KolontitulyHandler";
    load();
}

// Does not save: changes since the last save() are lost with the store.
KolontitulyHandler::~KolontitulyHandler() { qDebug() << "~KolontitulyHandler"; }

// In the map's sorted order, not the order in which the profiles were added.
QStringList KolontitulyHandler::names() const { return m_profiles.keys(); }

// An unknown name gives the default profile, so callers can't tell from the result whether the
// name exists.
KolontitulyProfile KolontitulyHandler::get(const QString &name) const
{
    const auto it = m_profiles.constFind(name);
    return it == m_profiles.constEnd() ? defaultProfile() : it.value();
}

void KolontitulyHandler::set(const QString &name, const KolontitulyProfile &profile)
{
    m_profiles.insert(name, profile);
}

void KolontitulyHandler::remove(const QString &name) { m_profiles.remove(name); }

// Needs a running QApplication for the font. The texts and their points stay as a new
// KolontitulyProfile has them.
KolontitulyProfile KolontitulyHandler::defaultProfile()
{
    KolontitulyProfile profile;
    for (const EntryKey &k : kEntries) {
        KolontitulyEntry &entry = profile.*k.entry;
        entry.font = QApplication::font();
        entry.color = Qt::black;
    }
    // value(0) gives an empty format if the list is empty, where at(0) would be out of range.
    profile.formatDate = dateFormats().value(0);
    profile.formatNumberPage = pageNumberFormats().value(0);
    profile.firstPage = 1;
    profile.rangeStates = AllState;
    // The margins of a new margins frame: 25.4 and 12.7 mm in points.
    profile.margins = PageFields{0, 71.88, 71.88, 35.94, 35.94};
    return profile;
}

// Drops unsaved changes first. Without a file the array has size 0 and the store stays empty; of
// two elements with the same name the later one wins.
void KolontitulyHandler::load()
{
    m_profiles.clear();
    QSettings settings(m_fileName, QSettings::IniFormat);
    const int count = settings.beginReadArray(kArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(QStringLiteral("name")).toString();
        m_profiles.insert(name, readProfile(settings));
    }
    settings.endArray();
}

bool KolontitulyHandler::save(QString *error) const
{
    // The new content is made in a private draft (keeping any other keys of the file), then
    // replaces the file through a temporary and a rename: a crash or a full disk mid-write
    // keeps the old profiles, and the system's reason for a failure reaches the caller.
    QTemporaryDir work;
    if (!work.isValid()) {
        if (error)
            *error = work.errorString();
        return false;
    }
    const QString draft = work.filePath(QStringLiteral("profiles.ini"));
    QFile old(m_fileName);
    // Before the first save there is no old file, and the draft starts empty.
    if (old.exists() && !old.copy(draft)) {
        if (error)
            *error = old.errorString();
        return false;
    }
    {
        QSettings settings(draft, QSettings::IniFormat);
        // Without this, going from three profiles to two would leave the third one's keys in the
        // file, since the loop overwrites only the first two elements.
        settings.remove(kArray);
        settings.beginWriteArray(kArray, m_profiles.size());
        int index = 0;
        for (auto it = m_profiles.constBegin(); it != m_profiles.constEnd(); ++it) {
            settings.setArrayIndex(index++);
            writeProfile(settings, it.key(), it.value());
        }
        settings.endArray();
        // QSettings writes lazily; sync() forces the draft to disk so that status() reports a
        // failed write. The enclosing block then closes the settings before the draft is read
        // back.
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            if (error)
                *error = QStringLiteral("the profiles could not be written to %1").arg(draft);
            return false;
        }
    }
    QFile written(draft);
    if (!written.open(QIODevice::ReadOnly)) {
        if (error)
            *error = written.errorString();
        return false;
    }
    // The directory may not exist yet at the first save.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    return writeFileAtomically(m_fileName, written.readAll(), error);
}
