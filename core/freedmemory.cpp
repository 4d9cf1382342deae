#include "core/freedmemory.h"

#include <malloc.h>

#include <mutex>

namespace freedmemory {

namespace {
// The GUI thread, the page drawers and one spare.
constexpr int kArenas = 4;
// Pages walked between two give-backs.
constexpr int kPagesBetween = 64;
} // namespace

void limitRetention()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_ARENA_MAX, kArenas);
    });
}

void giveBack()
{
    malloc_trim(0);
}

WalkPacer::WalkPacer()
{
    limitRetention();
}

WalkPacer::~WalkPacer()
{
    giveBack();
}

void WalkPacer::pageDone()
{
    if (++m_pages % kPagesBetween == 0)
        giveBack();
}

} // namespace freedmemory
