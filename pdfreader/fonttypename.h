/*
 * Maps Poppler's font type enumerator to a fixed display name through one switch, with no state
 * and without looking into the font itself.
 */
#pragma once
// A PDF font's type as Poppler's tools name it ("Type 1", "CID TrueType", ...).
#include <GfxFont.h>

#include <QString>

inline QString fontTypeName(GfxFontType type)
{
    switch (type) {
    case fontType1: return QStringLiteral("Type 1");
    case fontType1C: return QStringLiteral("Type 1C");
    case fontType1COT: return QStringLiteral("Type 1C (OT)");
    case fontType3: return QStringLiteral("Type 3");
    case fontTrueType: return QStringLiteral("TrueType");
    case fontTrueTypeOT: return QStringLiteral("TrueType (OT)");
    case fontCIDType0: return QStringLiteral("CID Type 0");
    case fontCIDType0C: return QStringLiteral("CID Type 0C");
    case fontCIDType0COT: return QStringLiteral("CID Type 0C (OT)");
    case fontCIDType2: return QStringLiteral("CID TrueType");
    case fontCIDType2OT: return QStringLiteral("CID TrueType (OT)");
    // Takes in fontUnknownType and whatever value has no case above, so the caller gets a
    // printable word rather than an empty string.
    default: return QStringLiteral("unknown");
    }
}
