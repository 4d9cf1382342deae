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
    QSet<QString> settled;
    bool read = false;
    QHash<QString, QString> fileOfFamily; // family in lower case -> newest file carrying it
};

Index &index()
{
    static Index instance;
    return instance;
}

void readDirectory(Index &in)
{
    QHash<QString, QDateTime> newest;
    const QFileInfoList files = QDir(exportedfonts::directory()).entryInfoList({"*.ttf", "*.otf"}, QDir::Files);
    for (const QFileInfo &info : files) {
        for (const QString &family : exportedfonts::familiesOfFile(info.absoluteFilePath())) {
            const QString key = family.toLower();
            if (!newest.contains(key) || info.lastModified() > newest.value(key)) {
                newest.insert(key, info.lastModified());
                in.fileOfFamily.insert(key, info.absoluteFilePath());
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
    in.settled.insert(family);
    if (QFontDatabase().hasFamily(family))
        return;
    if (!in.read) {
        readDirectory(in);
        in.read = true;
    }
    const QString file = in.fileOfFamily.value(family.toLower());
    if (!file.isEmpty())
        fontset::addApplicationFont(file);
}

} // namespace exportedfonts
