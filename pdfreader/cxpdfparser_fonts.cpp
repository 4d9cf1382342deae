// Fonts of words: a Qt font per PDF font, with embedded programs exported and registered.
#include "pdfreader/cxpdfparser.h"

#include "core/atomicfile.h"
#include "pdfreader/cxpdfparser_p.h"
#include "pdfreader/pdftextrules.h"

#include <PDFDoc.h>
#include <XRef.h>

#include <QDir>
#include <QFile>
#include <QDebug>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>

#include <ft2build.h>
#include FT_FREETYPE_H

struct FontFace {
    FT_Face face = nullptr;
    ~FontFace()
    {
        if (face)
            FT_Done_Face(face);
    }
};

namespace {

FT_Library freeType()
{
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

std::shared_ptr<FontFace> openFace(const QString &path)
{
    auto face = std::make_shared<FontFace>();
    if (!freeType() || FT_New_Face(freeType(), QFile::encodeName(path).constData(), 0, &face->face) != 0) {
        face->face = nullptr;
        return face;
    }
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face->face);
        face->face = nullptr;
    }
    return face;
}

bool isTrueType(GfxFontType type)
{
    return type == fontTrueType || type == fontTrueTypeOT || type == fontCIDType2 || type == fontCIDType2OT;
}

QString fontsDirectory()
{
    return QDir::homePath() + QStringLiteral("/.config/orvane-pdf/fonts");
}

// A file for these bytes: the plain name when it is free or already holds them, else the
// first free numbered name, so a document showing an older file keeps its glyphs.
QString fontFilePath(const QString &directory, const QString &base, const QString &suffix,
                     const QByteArray &bytes, bool *exists)
{
    for (int n = 0;; ++n) {
        const QString path = directory + QLatin1Char('/') + base
                             + (n ? QStringLiteral("_%1").arg(n) : QString()) + suffix;
        QFile file(path);
        if (!file.exists()) {
            *exists = false;
            return path;
        }
        if (file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes) {
            *exists = true;
            return path;
        }
    }
}

} // namespace

const QSet<QString> &CXpdfParser::fontFamilies()
{
    if (!m_familiesValid) {
        const QStringList families = QFontDatabase().families();
        m_families = QSet<QString>(families.cbegin(), families.cend());
        m_familiesValid = true;
    }
    return m_families;
}

bool CXpdfParser::registerFont(const GfxFont *font, QString &family)
{
    if (!font || !font->getName())
        return false;
    const QString name = QString::fromUtf8(font->getName()->c_str());
    if (fontFamilies().contains(name)) {
        family = name;
        return true;
    }
    // A name is cached under one family only, so the reverse hash answers as the cache would.
    auto cached = m_familyOfName.constFind(name);
    if (cached != m_familyOfName.constEnd()) {
        family = cached.value();
        return true;
    }
    if (m_failedFonts.contains(name))
        return false;
    const QString directory = fontsDirectory();
    QString exported = family;
    if (!QDir().mkpath(directory) || !saveFont(font, directory, exported)) {
        m_failedFonts.insert(name);
        return false;
    }
    m_fontCache[exported].append(name);
    m_familyOfName.insert(name, exported);
    family = exported;
    return true;
}

bool CXpdfParser::saveFont(const GfxFont *font, const QString &fontsDirectory, QString &family)
{
    if (!isOk() || !font || font->getID()->num < 0)
        return false;
    XRef *xref = m_doc->getXRef();
    // Reading the program does not change the font; the kit's reader is simply not const.
    const std::optional<std::vector<unsigned char>> program = const_cast<GfxFont *>(font)->readEmbFontFile(xref);
    if (!program || program->empty())
        return false;
    const QByteArray bytes(reinterpret_cast<const char *>(program->data()), int(program->size()));
    const QString suffix = isTrueType(font->getType()) ? QStringLiteral(".ttf") : QStringLiteral(".otf");
    QString pdfName = font->getName() ? QString::fromUtf8(font->getName()->c_str()) : QString();
    pdfName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString base = QString::number(font->getID()->num) + QLatin1Char('_') + pdfName;
    bool exists = false;
    const QString path = fontFilePath(fontsDirectory, base, suffix, bytes, &exists);
    if (!exists && !writeFileAtomically(path, bytes))
        return false;

    // Fonts stay registered for the life of the process: a file another reader registered is
    // not added again (each addition also makes Qt drop every font it has resolved).
    static QHash<QString, QStringList> registered;
    const QString key = path + QLatin1Char('\n') + QString::number(qHash(bytes));
    auto known = registered.constFind(key);
    QStringList families;
    if (known != registered.constEnd()) {
        families = known.value();
    } else {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) {
            m_familiesValid = false;
            families = QFontDatabase::applicationFontFamilies(id);
            registered.insert(key, families);
        }
    }
    if (!families.isEmpty())
        family = families.first();
    if (font->getName())
        m_fontFaces.insert(QString::fromUtf8(font->getName()->c_str()), openFace(path));
    return true;
}

bool CXpdfParser::coversText(const QString &pdfFontName, const QString &text)
{
    auto it = m_fontFaces.constFind(pdfFontName);
    if (it == m_fontFaces.constEnd())
        return true; // a font of the system by that name
    FT_Face face = it.value()->face;
    if (!face)
        return false;
    const QVector<uint> codePoints = text.toUcs4();
    for (uint c : codePoints) {
        if (FT_Get_Char_Index(face, c) == 0)
            return false;
    }
    return true;
}

QFont CXpdfParser::wordFont(WordTextDevice *device, const TextWord *word, const QString &text)
{
    QFont font;
    if (!isOk() || !word)
        return font;
    // A text device of another kind does not know its words' fonts: the name analysis is skipped.
    GfxFont *gfxFont = device ? device->fontOf(word) : nullptr;
    QByteArray name;
    int flags = 0;
    if (gfxFont) {
        flags = gfxFont->getFlags();
        if (gfxFont->getName())
            name = QByteArray(gfxFont->getName()->c_str());
    }
    const PdfFontStyle style = analysePdfFontName(name, flags);
    if (!style.fixed)
        font.setStyleHint(style.serif ? QFont::Serif : QFont::SansSerif);
    QString family;
    if (registerFont(gfxFont, family) && !family.isEmpty()
        && coversText(QString::fromUtf8(name), text))
        font.setFamily(family);
    if (style.bold)
        font.setWeight(75);
    if (style.italic)
        font.setStyle(QFont::StyleItalic);
    font.setUnderline(word->isUnderlined());
    const double size = word->getFontSize() - 0.5;
    if (size > 0)
        font.setPointSizeF(size);
    if (QLoggingCategory::defaultCategory()->isDebugEnabled()) {
        qDebug() << "QFont CXpdfParser::fontWord(TextWord*)";
        qDebug() << 765 << font.family() << font.styleHint() << font.pointSize();
        qDebug() << 768 << font;
        qDebug() << 769 << word->getFontSize();
    }
    return font;
}

QFont CXpdfParser::fontWord(const TextWord *word)
{
    if (!isOk() || !word)
        return QFont();
    return wordFont(m_textDevice.get(), word, pdfWordText(word->getChar(0), word->getLength()));
}
