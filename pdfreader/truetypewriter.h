#pragma once
// A font program of any kind FreeType reads (Type 1, CFF, CID CFF, TrueType, OpenType),
// rewritten as a plain TrueType file: the outlines as they are, a family name of our own and a
// Unicode character map that we choose. Qt's font database then loads it under exactly that
// family, and the characters of a word find the glyphs the PDF draws for them.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPolygon>
#include <QMap>
#include <QString>
#include <QVector>

struct FT_FaceRec_;

// The tables of a TrueType file but its names, which the file is then written with.
struct TrueTypeTables {
    QList<QPair<QByteArray, QByteArray>> tables;
    QString subfamily;
    // Why the tables are empty though the program can be read: beyond what one conversion may
    // cost (FontOutlines's limits), beyond the room the caller has, or out of time.
    enum class Refusal { None, BeyondLimits, OverBudget, TooCostly };
    Refusal refused = Refusal::None;
    bool isEmpty() const { return tables.isEmpty(); }
    QByteArray named(const QString &family) const;
};

class FontOutlines {
public:
    // What one conversion may cost: a program of a few kilobytes can hold millions of points
    // (composite glyphs repeat a large one), and its file would fill the disk. Beyond these, or
    // with a glyph beyond TrueType's 65535 points, nothing is written. The glyphs a document's
    // fonts reach stay far within them.
    static constexpr qint64 kMaxPoints = 5000000;
    static constexpr qint64 kMaxOutlineBytes = 16 * 1024 * 1024;

    explicit FontOutlines(const QByteArray &program);
    ~FontOutlines();
    FontOutlines(const FontOutlines &) = delete;
    FontOutlines &operator=(const FontOutlines &) = delete;

    bool isOk() const { return m_face != nullptr; }
    int glyphCount() const;
    // Glyph indices below are FreeType's; 0 answers "none".
    unsigned glyphOfName(const char *name) const;
    // By the program's own character map, the way a PDF reads a simple font's codes.
    unsigned glyphOfCode(unsigned code) const;
    // A CID of a CID-keyed program (in a bare CFF the index is the CID itself).
    unsigned glyphOfCid(unsigned cid);
    unsigned unitsPerEm() const;

    struct Style {
        bool bold = false;
        bool italic = false;
    };
    // Only the glyphs unicodeToGlyph reaches (and .notdef) keep their outlines: no character
    // can draw the others. Empty when the outlines cannot be written (no glyph loads, more
    // than 65535 glyphs, beyond the limits above, a file beyond maxBytes, the deadline passed
    // before every glyph was loaded). Advances in font units replace the program's own for
    // the glyphs given.
    TrueTypeTables tables(Style style, const QMap<uint, uint> &unicodeToGlyph, const QHash<uint, int> &advances = {},
                          qint64 maxBytes = kMaxOutlineBytes,
                          const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever)) const;

private:
    QByteArray m_program; // FreeType reads the face from these bytes for its whole life
    FT_FaceRec_ *m_face = nullptr;
    QHash<unsigned, unsigned> m_glyphOfCid;
    bool m_cidsRead = false;
};

// A glyph drawn by other means than a font program (the pictures or paths of a Type 3 font's
// glyph procedures): closed straight contours in font units, y upwards, filled by the nonzero
// rule.
struct OutlineGlyph {
    QVector<QPolygon> contours;
    int advance = 0;
};

// The tables of a TrueType font of these glyphs, index for index (glyph 0 is .notdef), with
// em units per em. Empty, refused, beyond the limits of one conversion (FontOutlines's) or of
// maxBytes.
TrueTypeTables outlineTables(const QVector<OutlineGlyph> &glyphs, unsigned em, const QMap<uint, uint> &unicodeToGlyph,
                             qint64 maxBytes = FontOutlines::kMaxOutlineBytes);
