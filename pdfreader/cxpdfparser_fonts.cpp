// Fonts of words: a Qt font per PDF font. Embedded programs are rewritten as TrueType files of
// their own family; fonts without a program are drawn in the face fontconfig offers for their
// name; what no font reproduces stays in the page picture.
#include "pdfreader/cxpdfparser.h"

#include "core/fontset.h"
#include "pdfreader/cxpdfparser_p.h"
#include "pdfreader/fontnotices.h"
#include "pdfreader/fontconversions.h"
#include "pdfreader/pdftextrules.h"
#include "pdfreader/truetypewriter.h"
#include "scene/exportedfonts.h"
#include "scene/textitem.h"

#include <PDFDoc.h>
#include <XRef.h>
#include <fofi/FoFiTrueType.h>
#include <goo/gmem.h>

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>

#include <fontconfig/fontconfig.h>

#include <cmath>

struct FontChoice {
    enum Kind { Picture, Exported, Substitute };
    Kind kind = Picture;
    QString family;
    QSet<uint> unicodes;                // of an exported font
    std::shared_ptr<FcCharSet> charset; // of a substitute face

    bool covers(uint u) const
    {
        switch (kind) {
        case Exported: return unicodes.contains(u);
        case Substitute: return charset && FcCharSetHasChar(charset.get(), u);
        case Picture: break;
        }
        return false;
    }
};

namespace {

// What the conversions of one page may take in all; a font met after that is left to the
// picture, so that no page keeps the window waiting on many costly fonts.
constexpr qint64 kPageConversionMs = 4000;

bool isTrueType(GfxFontType type)
{
    return type == fontTrueType || type == fontTrueTypeOT || type == fontCIDType2 || type == fontCIDType2OT;
}

// Characters Qt lays out without drawing a glyph: a code the PDF maps to one of them is left
// to the picture, where its glyph shows.
bool drawnByQt(uint u)
{
    return u >= 0x20 && !(u >= 0x7F && u < 0xA0) && u != 0xAD && !(u >= 0x200B && u <= 0x200F)
           && !(u >= 0x2028 && u <= 0x202E) && !(u >= 0x2060 && u <= 0x206F) && !(u >= 0xD800 && u <= 0xDFFF)
           && u != 0xFEFF && !(u >= 0xFFF0 && u <= 0xFFFF) && u <= 0x10FFFF;
}

// Unicode -> glyph of an embedded program, read the way the PDF reads its codes, with the
// advances the PDF gives. Single characters only: a ligature's pieces come from their own codes.
struct GlyphMap {
    QMap<uint, uint> cmap;
    QHash<uint, int> advances;
    QMap<uint, uint> plain; // private-use forms' plain letters, used where no code has them

    void add(const Unicode *u, int uLen, unsigned glyph, double width, unsigned em)
    {
        if (!glyph || uLen != 1 || !drawnByQt(u[0]))
            return;
        if (!cmap.contains(u[0]))
            cmap.insert(u[0], glyph);
        const unsigned p = pdfPlainCodePoint(u[0]);
        if (p != u[0] && !plain.contains(p))
            plain.insert(p, glyph);
        if (width > 0 && !advances.contains(glyph))
            advances.insert(glyph, int(std::lround(width * em)));
    }
    void finish()
    {
        for (auto it = plain.cbegin(); it != plain.cend(); ++it)
            if (!cmap.contains(it.key()))
                cmap.insert(it.key(), it.value());
    }
};

GlyphMap glyphMap(GfxFont *font, FontOutlines &outlines, const std::vector<unsigned char> &program)
{
    GlyphMap map;
    const unsigned em = outlines.unitsPerEm();
    if (font->isCIDFont()) {
        auto *cidFont = static_cast<GfxCIDFont *>(font);
        const bool trueType = isTrueType(font->getType());
        const int *cidToGid = cidFont->getCIDToGID();
        const unsigned cidToGidLen = cidFont->getCIDToGIDLen();
        // The font's own decoding gives each code's CID and characters, whatever its CMap.
        for (int bytes = 1; bytes <= 2; ++bytes) {
            const unsigned last = bytes == 1 ? 0x100 : 0x10000;
            for (unsigned code = 0; code < last; ++code) {
                char s[2] = {char(bytes == 1 ? code : code >> 8), char(code & 0xFF)};
                CharCode cid = 0;
                const Unicode *u = nullptr;
                int uLen = 0;
                double dx = 0, dy = 0, ox = 0, oy = 0;
                if (cidFont->getNextChar(s, bytes, &cid, &u, &uLen, &dx, &dy, &ox, &oy) != bytes || uLen != 1)
                    continue;
                unsigned glyph = 0;
                if (trueType)
                    glyph = cidToGid ? (cid < cidToGidLen ? unsigned(cidToGid[cid]) : 0) : cid;
                else
                    glyph = outlines.glyphOfCid(cid);
                map.add(u, uLen, glyph, dx, em);
            }
        }
    } else {
        auto *simple = static_cast<Gfx8BitFont *>(font);
        int *codeToGid = nullptr;
        if (isTrueType(font->getType())) {
            std::unique_ptr<FoFiTrueType> ff = FoFiTrueType::make(program.data(), int(program.size()));
            if (ff)
                codeToGid = simple->getCodeToGIDMap(ff.get());
        }
        char **names = simple->getEncoding();
        for (unsigned code = 0; code < 256; ++code) {
            const char s[1] = {char(code)};
            CharCode read = 0;
            const Unicode *u = nullptr;
            int uLen = 0;
            double dx = 0, dy = 0, ox = 0, oy = 0;
            simple->getNextChar(s, 1, &read, &u, &uLen, &dx, &dy, &ox, &oy);
            unsigned glyph = 0;
            if (codeToGid)
                glyph = unsigned(std::max(0, codeToGid[code]));
            else {
                glyph = names && names[code] ? outlines.glyphOfName(names[code]) : 0;
                if (!glyph)
                    glyph = outlines.glyphOfCode(code);
            }
            map.add(u, uLen, glyph, dx, em);
        }
        gfree(codeToGid);
    }
    map.finish();
    return map;
}

// The face fontconfig offers for a font without a usable program: by its name, then by a
// metric-compatible face of its kind, in its weight and slant.
std::shared_ptr<FontChoice> substituteFor(const QByteArray &pdfName, int flags)
{
    const PdfFontStyle style = analysePdfFontName(pdfName, flags);
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    QByteArray spaced; // TimesNewRoman -> Times New Roman, as fontconfig's aliases spell it
    for (int i = 0; i < style.base.size(); ++i) {
        const char c = style.base.at(i);
        if (i > 0 && c >= 'A' && c <= 'Z' && style.base.at(i - 1) >= 'a' && style.base.at(i - 1) <= 'z')
            spaced += ' ';
        spaced += c;
    }
    for (const QByteArray &family : {style.base, spaced})
        if (!family.isEmpty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    const char *kind = style.fixed ? "Nimbus Mono PS" : style.serif ? "Nimbus Roman" : "Nimbus Sans";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(kind));
    FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Held until the charset is our own copy: the match may be one of the application's fonts.
    const fontset::MatchLock lock;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    auto choice = std::make_shared<FontChoice>();
    FcChar8 *family = nullptr;
    FcCharSet *charset = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch
        && FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch) {
        choice->kind = FontChoice::Substitute;
        choice->family = QString::fromUtf8(reinterpret_cast<const char *>(family));
        choice->charset.reset(FcCharSetCopy(charset), FcCharSetDestroy);
    }
    FcPatternDestroy(match);
    return choice->kind == FontChoice::Substitute ? choice : nullptr;
}

// Whether the characters the kit reads for this font are the ones it draws, without a program
// of its own to tell: a ToUnicode map, a known character collection, or a simple font whose
// codes are named by an encoding.
bool trustedUnicode(GfxFont *font)
{
    if (font->hasToUnicodeCMap())
        return true;
    if (font->isCIDFont()) {
        const GooString *collection = static_cast<GfxCIDFont *>(font)->getCollection();
        return collection && collection->toStr().rfind("Adobe-", 0) == 0
               && collection->toStr() != "Adobe-Identity";
    }
    return static_cast<Gfx8BitFont *>(font)->getHasEncoding() || !font->isSymbolic();
}

std::pair<int, int> fontId(const GfxFont *font)
{
    return {font->getID()->num, font->getID()->gen};
}

QString fontKey(const GfxFont *font)
{
    const Ref id = *font->getID();
    if (id.num >= 0)
        return QStringLiteral("%1 %2").arg(id.num).arg(id.gen);
    return QStringLiteral("name ") + (font->getName() ? QString::fromUtf8(font->getName()->c_str()) : QString());
}

} // namespace

QStringList registeredFamilies(const QString &path, bool *added)
{
    // Fonts stay registered for the life of the process; a file is not added twice (each
    // addition makes Qt drop every font it has resolved). A file's name stands for its contents.
    static QMutex mutex;
    static QHash<QString, QStringList> families;
    if (added)
        *added = false;
    const QMutexLocker lock(&mutex);
    const auto known = families.constFind(path);
    if (known != families.constEnd())
        return known.value();
    const int id = fontset::addApplicationFont(path);
    if (id < 0)
        return QStringList();
    if (added)
        *added = true;
    const QStringList read = QFontDatabase::applicationFontFamilies(id);
    families.insert(path, read);
    return read;
}

const QSet<QString> &CXpdfParser::fontFamilies()
{
    if (!m_familiesValid) {
        const QStringList families = QFontDatabase().families();
        m_families = QSet<QString>(families.cbegin(), families.cend());
        m_familiesValid = true;
    }
    return m_families;
}

const FontChoice &CXpdfParser::fontChoice(GfxFont *font)
{
    static const FontChoice picture;
    if (!font)
        return picture;
    // Asked for every character drawn: the font of the one before is checked first. Its
    // object number guards against a new font at a freed one's address.
    if (font == m_lastChoiceFont && fontId(font) == m_lastChoiceId)
        return *m_lastChoice;
    const QString key = fontKey(font);
    auto known = m_fontChoices.constFind(key);
    if (known != m_fontChoices.constEnd()) {
        m_lastChoiceFont = font;
        m_lastChoiceId = fontId(font);
        m_lastChoice = known.value() ? known.value().get() : &picture;
        return *m_lastChoice;
    }
    std::shared_ptr<FontChoice> choice;
    Ref embedded;
    const bool hasProgram = font->getEmbeddedFontID(&embedded);
    if (font->getType() != fontType3) {
        QString family;
        QSet<uint> unicodes;
        bool beyondLimits = false;
        const QString name = font->getName() ? QString::fromUtf8(font->getName()->c_str()) : QString();
        const bool directory = hasProgram && !m_failedFonts.contains(name) && QDir().mkpath(exportedfonts::directory());
        if (hasProgram && !m_failedFonts.contains(name) && !directory)
            fontnotices::add(m_fileName, fontnotices::Kind::NotWritten,
                             QCoreApplication::translate("CXpdfParser", "the folder cannot be made"));
        if (directory && exportFont(font, exportedfonts::directory(), family, &unicodes, &beyondLimits)) {
            choice = std::make_shared<FontChoice>();
            choice->kind = FontChoice::Exported;
            choice->family = family;
            choice->unicodes = std::move(unicodes);
            m_fontCache[family].append(name);
            m_familyOfName.insert(name, family);
        } else {
            if (hasProgram)
                m_failedFonts.insert(name);
            if (beyondLimits)
                m_fontsBeyondLimits.insert(name);
            // A program beyond the conversion's limits is drawn by the picture, as a Type 3 font is.
            if (trustedUnicode(font) && !(hasProgram && m_fontsBeyondLimits.contains(name)))
                choice = substituteFor(font->getName() ? QByteArray(font->getName()->c_str()) : QByteArray(),
                                       font->getFlags());
        }
    }
    m_fontChoices.insert(key, choice);
    m_lastChoiceFont = font;
    m_lastChoiceId = fontId(font);
    m_lastChoice = choice ? choice.get() : &picture;
    return *m_lastChoice;
}

bool CXpdfParser::charBecomesItem(GfxState *state, double x, double y, double dx, double dy, const Unicode *u,
                                  int uLen, double scale)
{
    if (!state || uLen <= 0 || !WordTextDevice::isUprightText(state, scale))
        return false;
    // Outlined, invisible and clipping text is left to the picture, which draws it as it is.
    const int render = state->getRender();
    if ((render != 0 && render != 2) || state->getFillOpacity() <= 0)
        return false;
    const std::shared_ptr<GfxFont> &font = state->getFont();
    if (!font)
        return false;
    // Text the clip hides is not made visible again.
    double x0, y0, x1, y1;
    state->transform(x, y, &x0, &y0);
    state->transform(x + dx, y + dy, &x1, &y1);
    const double size = state->getTransformedFontSize();
    double cx0, cy0, cx1, cy1;
    state->getClipBBox(&cx0, &cy0, &cx1, &cy1);
    const double slack = 0.1 * size;
    if (std::min(x0, x1) < cx0 - slack || std::max(x0, x1) > cx1 + slack || y0 - 0.7 * size < cy0 - slack
        || y0 > cy1 + slack)
        return false;
    const FontChoice &choice = fontChoice(font.get());
    for (int i = 0; i < uLen; ++i) {
        const uint c = pdfPlainCodePoint(u[i]);
        if (!drawnByQt(c) || !choice.covers(c))
            return false;
    }
    return true;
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
    // The kit's font objects are shared and not const; the choice only reads this one.
    const FontChoice &choice = fontChoice(const_cast<GfxFont *>(font));
    if (choice.kind != FontChoice::Exported)
        return false;
    family = choice.family;
    return true;
}

bool CXpdfParser::saveFont(const GfxFont *font, const QString &fontsDirectory, QString &family)
{
    return exportFont(const_cast<GfxFont *>(font), fontsDirectory, family, nullptr);
}

bool CXpdfParser::exportFont(GfxFont *font, const QString &fontsDirectory, QString &family, QSet<uint> *unicodes,
                             bool *beyondLimits)
{
    if (beyondLimits)
        *beyondLimits = false;
    if (!isOk() || !font || font->getID()->num < 0 || font->getType() == fontType3)
        return false;
    const std::optional<std::vector<unsigned char>> program = font->readEmbFontFile(m_doc->getXRef());
    if (!program || program->empty())
        return false;
    const QByteArray programBytes = QByteArray::fromRawData(reinterpret_cast<const char *>(program->data()),
                                                            int(program->size()));
    FontOutlines outlines(programBytes);
    if (!outlines.isOk())
        return false;
    const GlyphMap map = glyphMap(font, outlines, *program);
    if (map.cmap.isEmpty())
        return false;
    const QString pdfName = font->getName() ? QString::fromUtf8(font->getName()->c_str()) : QString();
    const PdfFontStyle style = analysePdfFontName(pdfName.toUtf8(), font->getFlags());
    const FontOutlines::Style faceStyle{style.bold, style.italic};

    fontconversions::Request request;
    request.key = fontconversions::key(programBytes, faceStyle, map.cmap, map.advances);
    request.document = m_fileName;
    request.directory = fontsDirectory;
    request.name = pdfName;
    request.mayStart = m_pageConversionMs < kPageConversionMs;
    request.convert = [&](qint64 maxBytes, const QDeadlineTimer &deadline) {
        return outlines.tables(faceStyle, map.cmap, map.advances, maxBytes, deadline);
    };
    QElapsedTimer clock;
    clock.start();
    const fontconversions::Published published = fontconversions::publish(request);
    m_pageConversionMs += clock.elapsed();
    using Published = fontconversions::Published;
    switch (published.result) {
    case Published::Done:
    case Published::Failed:
        break;
    case Published::BeyondLimits:
    case Published::TooCostly:
        fontnotices::add(m_fileName, fontnotices::Kind::TooCostly, pdfName);
        break;
    case Published::OverBudget:
        fontnotices::add(m_fileName, fontnotices::Kind::OverBudget, pdfName);
        break;
    case Published::NotWritten:
        fontnotices::add(m_fileName, fontnotices::Kind::NotWritten, published.error);
        break;
    }
    if (published.result != Published::Done) {
        // The picture keeps the words of a program too costly to convert, as of a Type 3 font.
        if (beyondLimits)
            *beyondLimits = published.result == Published::BeyondLimits || published.result == Published::TooCostly
                            || published.result == Published::OverBudget;
        return false;
    }
    QStringList families;
    if (m_role == ReaderRole::Worker) {
        // Registered by the GUI thread's reader with the words of its page.
        families = QStringList(published.family);
    } else {
        bool added = false;
        families = registeredFamilies(published.path, &added);
        if (added)
            m_familiesValid = false;
    }
    if (families.isEmpty())
        return false;
    family = families.first();
    if (unicodes)
        for (auto it = map.cmap.cbegin(); it != map.cmap.cend(); ++it)
            unicodes->insert(it.key());
    return true;
}

QFont CXpdfParser::wordFont(WordTextDevice *device, const TextWord *word, int index, const QString &text,
                            bool *ownFace)
{
    if (ownFace)
        *ownFace = false;
    QFont font;
    if (!isOk() || !word)
        return font;
    // A text device of another kind does not know its words' fonts: the name analysis is skipped.
    GfxFont *gfxFont = device ? device->fontOf(word, index) : nullptr;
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
    const FontChoice *choice = gfxFont ? &fontChoice(gfxFont) : nullptr;
    bool covered = true;
    if (choice && choice->kind != FontChoice::Picture)
        for (uint c : text.toUcs4())
            covered = covered && choice->covers(c);
    // The word's own face draws every character it has, also in a word where it lacks some
    // (a letter with an accent the PDF puts over it): Qt takes only those from another face.
    bool own = false;
    if (registerFont(gfxFont, family) && !family.isEmpty()) {
        font.setFamily(family);
        own = true;
    } else if (choice && choice->kind == FontChoice::Substitute) {
        font.setFamily(choice->family);
        own = true;
    }
    if (ownFace)
        *ownFace = own && covered;
    if (style.bold)
        font.setWeight(75);
    if (style.italic)
        font.setStyle(QFont::StyleItalic);
    // Lines found under words stay in the page picture; an underline of the item's own would
    // draw each of them a second time.
    font.setUnderline(false);
    const double size = word->getFontSize();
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

double CXpdfParser::wordBaseline(const QFont &font, const QString &text, bool ownFace)
{
    // Every word its face draws whole is laid out alike: by that face and, for the item's
    // closing zero-width space, by whichever face draws that, which Qt chooses by the script
    // of the letters before it.
    if (!ownFace)
        return textItemBaseline(font, text);
    QChar::Script script = QChar::Script_Common;
    const QVector<uint> letters = text.toUcs4();
    for (auto it = letters.crbegin(); it != letters.crend() && script == QChar::Script_Common; ++it) {
        const QChar::Script own = QChar::script(*it);
        if (own != QChar::Script_Common && own != QChar::Script_Inherited)
            script = own;
    }
    const QString key = font.key() + QLatin1Char('\n') + QString::number(int(script));
    auto known = m_baselines.constFind(key);
    if (known == m_baselines.constEnd())
        known = m_baselines.insert(key, textItemBaseline(font, text));
    return known.value();
}

QFont CXpdfParser::fontWord(const TextWord *word)
{
    if (!isOk() || !word)
        return QFont();
    return wordFont(m_textDevice.get(), word, 0, pdfWordText(word->getChar(0), word->getLength()));
}
