#include "operations/kolontitulyhandler.h"

#include "document/kolontitulytext.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QSettings>

namespace {
const QString kArray = QStringLiteral("profile");

struct EntryKey {
    const char *prefix;
    KolontitulyEntry KolontitulyProfile::*entry;
};
const EntryKey kEntries[] = {
    {"HL", &KolontitulyProfile::HL}, {"HC", &KolontitulyProfile::HC}, {"HR", &KolontitulyProfile::HR},
    {"FL", &KolontitulyProfile::FL}, {"FC", &KolontitulyProfile::FC}, {"FR", &KolontitulyProfile::FR},
};

QString key(const char *prefix, const char *field)
{
    return QLatin1String(prefix) + QLatin1Char('_') + QLatin1String(field);
}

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

KolontitulyHandler::~KolontitulyHandler() { qDebug() << "~KolontitulyHandler"; }

QStringList KolontitulyHandler::names() const { return m_profiles.keys(); }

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

KolontitulyProfile KolontitulyHandler::defaultProfile()
{
    KolontitulyProfile profile;
    for (const EntryKey &k : kEntries) {
        KolontitulyEntry &entry = profile.*k.entry;
        entry.font = QApplication::font();
        entry.color = Qt::black;
    }
    profile.formatDate = dateFormats().value(0);
    profile.formatNumberPage = pageNumberFormats().value(0);
    profile.firstPage = 1;
    profile.rangeStates = AllState;
    // The margins of a new margins frame: 25.4 and 12.7 mm in points.
    profile.margins = PageFields{0, 71.88, 71.88, 35.94, 35.94};
    return profile;
}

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

bool KolontitulyHandler::save() const
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    // Written through a temporary and a rename: a crash mid-write keeps the old profiles.
    settings.setAtomicSyncRequired(true);
    settings.remove(kArray);
    settings.beginWriteArray(kArray, m_profiles.size());
    int index = 0;
    for (auto it = m_profiles.constBegin(); it != m_profiles.constEnd(); ++it) {
        settings.setArrayIndex(index++);
        writeProfile(settings, it.key(), it.value());
    }
    settings.endArray();
    settings.sync();
    return settings.status() == QSettings::NoError;
}
