// Fonts of pages built from JSON: the font files beside the user's home, their glyph coverage
// and their names.
#include "documentpdf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <ft2build.h>
#include FT_FREETYPE_H

// Prefers the PostScript name and falls back on the family name; an empty string means the file
// could not be opened as a font.
QString DocumentPDF::fontFileName(const QString &fontPath)
{
    FT_Library library;
    if (FT_Init_FreeType(&library))
        return QString();
    QString name;
    FT_Face face;
    // FreeType returns 0 on success, hence the negation. The name is copied into a QString before
    // FT_Done_Face() frees the strings it came from.
    if (!FT_New_Face(library, QFile::encodeName(fontPath).constData(), 0, &face)) {
        const char *ps = FT_Get_Postscript_Name(face);
        name = ps ? QString::fromUtf8(ps) : QString::fromUtf8(face->family_name);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return name;
}

// Takes the first file, in name order ignoring case, whose name equals the family exactly and
// whose glyphs and style fit. The folder is scanned again on each call, and setJsonObjectText()
// calls this for each text item. On -1 that caller turns to the standard fonts.
int DocumentPDF::getFont(const QString &family, const QString &text, bool bold, bool italic)
{
    QDir dir(QDir::homePath() + QStringLiteral("/fonts"));
    const QStringList files = dir.entryList({QStringLiteral("*ttf"), QStringLiteral("*otf")}, QDir::Files,
                                            QDir::Name | QDir::IgnoreCase);
    QString glyphs = text;
    // The letter ё lies outside the Unicode range а-я, so this step removes it along with spaces
    // and punctuation, and the coverage test then looks only at the characters left.
    if (glyphs.contains(QStringLiteral("ё")))
        glyphs.remove(QRegularExpression(QStringLiteral("[^a-zA-Z0-9а-яА-Я]")));
    // Only the font chosen goes into the document.
    for (const QString &file : files) {
        const QString path = dir.filePath(file);
        if (fontFileName(path) == family && isCharacterInFont(path, glyphs, bold, italic))
            return loadFont(path);
    }
    return -1;
}

int DocumentPDF::loadFont(const QString &path) { return m_engine.loadFontData(GetFileContents(path.toUtf8().constData())); }

QByteArray GetFileContents(const char *path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "Failed to open: %s\n", path);
        return QByteArray();
    }
    const qint64 size = file.size();
    if (size <= 0)
        return QByteArray();
    QByteArray data = file.read(size);
    // A partial read is refused whole, so a truncated font never reaches the engine.
    if (data.size() < size) {
        fprintf(stderr, "Failed to read: %s\n", path);
        return QByteArray();
    }
    return data;
}

bool DocumentPDF::isCharacterInFont(const QString &fontPath, const QString &text, bool bold, bool italic)
{
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        fprintf(stderr, "Не удалось инициализировать FreeType\n");
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath.toUtf8().constData(), 0, &face)) {
        fprintf(stderr, "Не удалось загрузить шрифт\n");
        FT_Done_FreeType(library);
        return false;
    }
    bool result = true;
    for (QChar c : text) {
        // Glyph index 0 is the font's "missing glyph", so one such character rules the font out.
        if (FT_Get_Char_Index(face, c.unicode()) == 0) {
            result = false;
            break;
        }
    }
    // The style must match both ways: a bold font is refused for regular text just as a regular
    // one is for bold. For empty text this test alone decides.
    if (result)
        result = bool(face->style_flags & FT_STYLE_FLAG_BOLD) == bold
                 && bool(face->style_flags & FT_STYLE_FLAG_ITALIC) == italic;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return result;
}
