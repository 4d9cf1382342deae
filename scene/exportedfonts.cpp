#include "scene/exportedfonts.h"

#include "core/fontset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QtEndian>

namespace {

quint16 u16(const QByteArray &b, int at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, int at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}

// The bytes of the font's name table, read from the file without the rest of the font.
QByteArray nameTable(QFile &file)
{
    const QByteArray header = file.read(12);
    const quint32 version = u32(header, 0);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
        return QByteArray();
    const int tables = u16(header, 4);
    const QByteArray directory = file.read(qint64(tables) * 16);
    for (int i = 0; i + 16 <= directory.size(); i += 16) {
        if (u32(directory, i) != 0x6E616D65 /* name */)
            continue;
        const quint32 offset = u32(directory, i + 8), length = u32(directory, i + 12);
        if (length > 1024 * 1024 || !file.seek(offset))
            return QByteArray();
        return file.read(length);
    }
    return QByteArray();
}

struct Index {
    QMutex mutex;
    QSet<QString> settled;                // families registered, or known to Qt already
    QHash<QString, QDateTime> read;       // files whose families are indexed, as they were then
    QHash<QString, QString> fileOfFamily; // family in lower case -> newest file carrying it
    QHash<QString, QDateTime> fileTime;   // the time of that file
    QDateTime directoryTime;              // of the directory when it was last read
};

Index &index()
{
    static Index instance;
    return instance;
}

// Indexes the files added or changed since the last reading: another instance writes fonts to
// the same directory while this one runs.
void readDirectory(Index &in)
{
    // A file added or removed changes the directory's time; nothing new, nothing to read. The
    // system keeps that time coarsely: a time of the last seconds may hide a later change too.
    const QDateTime directoryTime = QFileInfo(exportedfonts::directory()).lastModified();
    if (directoryTime.isValid() && directoryTime == in.directoryTime)
        return;
    const bool settledTime = directoryTime.isValid() && directoryTime.secsTo(QDateTime::currentDateTime()) > 2;
    in.directoryTime = settledTime ? directoryTime : QDateTime();
    const QFileInfoList files = QDir(exportedfonts::directory()).entryInfoList({"*.ttf", "*.otf"}, QDir::Files);
    for (const QFileInfo &info : files) {
        const QString path = info.absoluteFilePath();
        const QDateTime time = info.lastModified();
        const auto known = in.read.constFind(path);
        if (known != in.read.constEnd() && known.value() == time)
            continue;
        in.read.insert(path, time);
        for (const QString &family : exportedfonts::familiesOfFile(path)) {
            const QString key = family.toLower();
            if (!in.fileOfFamily.contains(key) || time > in.fileTime.value(key)) {
                in.fileOfFamily.insert(key, path);
                in.fileTime.insert(key, time);
            }
        }
    }
}

} // namespace

namespace exportedfonts {

QString directory()
{
    return QDir::homePath() + QStringLiteral("/.config/orvane-pdf/fonts");
}

QStringList familiesOfFile(const QString &path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    const QByteArray table = nameTable(file);
    const int count = u16(table, 2);
    const int strings = u16(table, 4);
    for (int r = 0; r < count; ++r) {
        const int record = 6 + 12 * r;
        if (record + 12 > table.size())
            break;
        const quint16 platform = u16(table, record), encoding = u16(table, record + 2), id = u16(table, record + 6);
        const int length = u16(table, record + 8), offset = strings + u16(table, record + 10);
        if ((id != 1 && id != 16) || offset + length > table.size())
            continue;
        QString text;
        if (platform == 0 || platform == 3) {
            for (int i = 0; i + 1 < length; i += 2)
                text += QChar(u16(table, offset + i));
        } else if (platform == 1 && encoding == 0) {
            text = QString::fromLatin1(table.constData() + offset, length);
        } else {
            continue;
        }
        if (!text.isEmpty() && !names.contains(text))
            names << text;
    }
    return names;
}

void ensureFamily(const QString &family)
{
    // Only the GUI thread registers; it settles the family when it reads the page.
    if (family.isEmpty() || !fontset::mayRegister())
        return;
    Index &in = index();
    QMutexLocker lock(&in.mutex);
    if (in.settled.contains(family))
        return;
    if (QFontDatabase().hasFamily(family)) {
        in.settled.insert(family);
        return;
    }
    // Not found yet: looked for again each time it is asked for, among the files new since.
    readDirectory(in);
    const QString file = in.fileOfFamily.value(family.toLower());
    if (!file.isEmpty() && fontset::addApplicationFont(file) >= 0)
        in.settled.insert(family);
}

} // namespace exportedfonts
