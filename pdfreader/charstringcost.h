#pragma once
// What a CFF or Type 1 program's glyphs cost FreeType to load, read from the charstrings before
// anything draws them. A glyph can run a tree of subroutines (each calling the next level many
// times) that takes FreeType seconds or more, and nothing interrupts FreeType inside one glyph:
// a program whose glyphs cost too much is refused, a costly glyph is skipped.
//
// A glyph's cost is the number of operands and operators its charstring runs, subroutines and
// accented characters' components expanded, the way FreeType's charstring engine runs them (its
// nesting limit, its stack, and the errors that end a glyph early). Each subroutine is costed
// once per state it is entered in, so the reading takes time linear in the program's size
// whatever the costs are.
#include <QByteArray>
#include <QVector>
#include <QtGlobal>

struct CharstringCost {
    bool known = false; // the program was read as the kind given
    // Counts saturate at the caps given: a count equal to its cap means "at least that".
    qint64 maxGlyphOps = 0; // the costliest glyph
    qint64 totalOps = 0;    // summed over all glyphs
    int glyphs = 0;         // charstrings in the program
    // Each glyph's cost when asked for, indexed as FT_Load_Glyph takes the glyph: by CID in a
    // CID-keyed CFF program (0 for CIDs without a glyph), by glyph index otherwise (in Type 1,
    // FreeType's order: the CharStrings entries with .notdef moved to index 0).
    QVector<qint64> perGlyph;
};

enum class ProgramKind {
    Type1,       // FontFile: clear text and eexec part, or PFB segments
    Cff,         // FontFile3 /Type1C or /CIDFontType0C
    OpenTypeCff, // FontFile3 /OpenType: an sfnt whose 'CFF ' table holds the program (CFF2 is not known)
};

// Never reads outside program and never runs for long on hostile input: a program whose
// reading would take more than some tens of steps per byte reports its uncosted glyphs at the
// cap.
CharstringCost charstringCost(const QByteArray &program, ProgramKind kind, qint64 glyphOpsCap, qint64 totalOpsCap,
                              bool perGlyph = false);
