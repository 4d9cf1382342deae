#pragma once
// Conversions of embedded font programs, shared by every reader of the process: a program
// read the same way is converted once, whichever reader meets it first, and a reader that asks
// for one being converted waits for it instead of converting it again.
#include "pdfreader/truetypewriter.h"

#include <QByteArray>
#include <QHash>
#include <QMap>

#include <functional>
#include <memory>

namespace fontconversions {

// What a conversion depends on: the program and how the PDF reads it.
QByteArray key(const QByteArray &program, FontOutlines::Style style, const QMap<uint, uint> &unicodeToGlyph,
               const QHash<uint, int> &advances);

// The tables converted for key, made by convert when no reader made them yet. A failed
// conversion (empty tables) is kept too. Results stay while they fit a budget of memory.
std::shared_ptr<const TrueTypeTables> tables(const QByteArray &key, const std::function<TrueTypeTables()> &convert);

// How many conversions ran in this process (for tests).
int conversionsRun();

} // namespace fontconversions
