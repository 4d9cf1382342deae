// The charstring reader on damaged programs. Inputs are the font converter driver's: the first
// byte the embedding (fontfixture::Embedding), then the program, so its seeds serve here too:
//   build-fuzz/fuzz/fuzz_charstringcost corpus build-fuzz/fuzz-out/seeds/fontconvert
#include "pdfreader/charstringcost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // TrueType, symbolic TrueType, Type 1, Type1C, OpenType, CID TrueType, CID CFF.
    static const ProgramKind kinds[] = {ProgramKind::OpenTypeCff, ProgramKind::OpenTypeCff, ProgramKind::Type1,
                                        ProgramKind::Cff,         ProgramKind::OpenTypeCff, ProgramKind::OpenTypeCff,
                                        ProgramKind::Cff};
    // Not copied, so that a read past the program is a read past the input.
    const QByteArray program = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const qint64 glyphCap = 1 << 20, totalCap = 1 << 26;
    const CharstringCost cost = charstringCost(program, kinds[data[0] % 7], glyphCap, totalCap, true);
    if (cost.maxGlyphOps > glyphCap || cost.totalOps > totalCap)
        abort();
    for (const qint64 ops : cost.perGlyph)
        if (ops > cost.maxGlyphOps)
            abort();
    return 0;
}
