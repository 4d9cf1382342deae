/*
 * Finds the external pieces an export needs on this machine and tells a result's format from its
 * bytes, not from its name. The functions keep no state and can be called in any order. A file
 * that cannot be opened makes the format checks answer false, and a lookup that finds nothing
 * answers an empty string.
 */
#include "document/exporttools.h"

#include "core/settingshandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace exporttools {

QString officeSuite()
{
    const QString chosen = settings::SettingsHandler::instance()->parameter(QStringLiteral("LibreOffice"));
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
        return chosen;
    return QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
}

QString ghostscriptOutputName(const QString &path)
{
    QString name = path;
    name.replace(QLatin1Char('%'), QLatin1String("%%"));
    return name;
}

QString srgbProfile()
{
    const QDir root(QStringLiteral("/usr/share/ghostscript"));
    const QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    // The profile name outranks the directory: srgb.icc under any entry is taken before
    // default_rgb.icc under the first one.
    for (const QString &name : QStringList{QStringLiteral("srgb.icc"), QStringLiteral("default_rgb.icc")}) {
        for (const QString &version : versions) {
            const QString path = root.filePath(version + QStringLiteral("/iccprofiles/") + name);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return QString();
}

namespace {

QByteArray head(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// True when an XMP property is written with that one-character value, as an attribute
// (key='v' or key="v") or as an element (key>v<).
bool namesValue(const QByteArray &bytes, const QByteArray &key, char value)
{
    for (int at = bytes.indexOf(key); at >= 0; at = bytes.indexOf(key, at + 1)) {
        // Sixteen bytes leave room for the value and some white space, which is dropped before
        // comparing. For `pdfaid:part = "3"` the tail then starts with `="3"`. A closing tag
        // leaves `>` without the value after it, so the search goes on to the next occurrence.
        QByteArray tail = bytes.mid(at + key.size(), 16);
        tail.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
        const bool attribute = tail.size() >= 4 && tail.at(0) == '=' && (tail.at(1) == '\'' || tail.at(1) == '"')
                               && tail.at(2) == value && tail.at(3) == tail.at(1);
        const bool element = tail.size() >= 3 && tail.at(0) == '>' && tail.at(1) == value && tail.at(2) == '<';
        if (attribute || element)
            return true;
    }
    return false;
}

} // namespace

bool isPdf(const QString &path)
{
    // The marker may stand anywhere in the first 1024 bytes, so a PDF with a few bytes before its
    // header still passes.
    return head(path, 1024).contains("%PDF-");
}

bool isPdfA3b(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Ghostscript writes the metadata stream unfiltered, as PDF/A asks.
    const QByteArray bytes = file.readAll();
    return namesValue(bytes, "pdfaid:part", '3') && namesValue(bytes, "pdfaid:conformance", 'B');
}

bool isOfficeKind(const QString &path, const QString &suffix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    // The suffix is compared exactly, in lower case and with its dot; an unknown one ends in
    // false.
    if (suffix == QLatin1String(".rtf"))
        return file.read(5) == "{\\rtf";
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("PK\x03\x04"))
        return false;
    // The entry names stand uncompressed in the zip's headers; an OpenDocument text carries its
    // media type uncompressed as its first entry.
    if (suffix == QLatin1String(".docx"))
        return bytes.contains("word/document.xml");
    // A zip entry's fixed header takes 30 bytes, so the entry name starts at offset 30, and its
    // stored content follows directly when there is no extra field.
    if (suffix == QLatin1String(".odt"))
        return bytes.mid(30, 80).contains("mimetypeapplication/vnd.oasis.opendocument.text");
    return false;
}

QString compressedName(const QString &path)
{
    const QFileInfo info(path);
    // Only the last suffix goes: /d/a.v2.pdf gives /d/a.v2_compress.pdf.
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_compress.pdf");
}

} // namespace exporttools
