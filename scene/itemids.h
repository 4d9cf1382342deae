#pragma once
// The one source of new item ids for the whole process. An id names an item within its page;
// commands, search results and selection requests find items by it, so two live items must
// never share one. Ids stay below 2^53 so JSON numbers carry them exactly.
#include <QtGlobal>

namespace itemids {

// The current time in milliseconds, or one more than the largest id given or seen so far
// when that is larger.
qulonglong allocate();

// Records an id read from stored data, so that later ids never repeat it.
void noteSeen(qulonglong id);

// Ids at or above this bound are accepted when read but never given out.
constexpr qulonglong kLimit = Q_UINT64_C(1) << 53;

} // namespace itemids
