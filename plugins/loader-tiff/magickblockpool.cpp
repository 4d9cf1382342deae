/*
 * Serves ImageMagick's allocations from ordinary malloc blocks and holds a few large freed ones
 * back for the next request. Large requests look in the kept list first, and releases put blocks
 * there while a ReuseScope is open. One mutex guards both the list and the scope count, and the
 * last scope to close empties the list.
 */
#include "magickblockpool.h"

#include <Magick++.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace magickblockpool {
namespace {

const size_t largeBlock = size_t(4) << 20;
const size_t keptBlocks = 4;
// Large blocks are all allocated with this alignment, so any may serve an aligned request.
const size_t alignment = 64;

std::mutex mutex;
std::vector<void *> kept;
int openScopes = 0;

// Best fit: with 8 and 20 MiB blocks kept, a request for 6 MiB takes the 8. The block leaves the
// list, so it belongs to the caller; nullptr means none was big enough.
void *takeKept(size_t size)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto best = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        const size_t usable = malloc_usable_size(*it);
        if (usable >= size && (best == kept.end() || usable < malloc_usable_size(*best)))
            best = it;
    }
    if (best == kept.end())
        return nullptr;
    void *block = *best;
    kept.erase(best);
    return block;
}

// The list is swapped out under the lock and freed outside it, so other threads do not wait for
// the frees.
void dropKept()
{
    std::vector<void *> freed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        freed.swap(kept);
    }
    for (void *block : freed)
        std::free(block);
}

void *acquireLarge(size_t size)
{
    if (void *block = takeKept(size))
        return block;
    void *block = nullptr;
    if (posix_memalign(&block, alignment, size) == 0)
        return block;
    // Memory is short: what the pool holds goes back before the request is refused.
    dropKept();
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

void *acquire(size_t size)
{
    return size >= largeBlock ? acquireLarge(size) : std::malloc(size);
}

void *acquireAligned(size_t size, size_t requested)
{
    if (size >= largeBlock && requested <= alignment)
        return acquireLarge(size);
    // posix_memalign refuses alignments below the size of a pointer, so smaller ones are raised to
    // it.
    void *block = nullptr;
    return posix_memalign(&block, requested < sizeof(void *) ? sizeof(void *) : requested, size) == 0 ? block
                                                                                                      : nullptr;
}

void *resize(void *block, size_t size)
{
    return std::realloc(block, size);
}

void release(void *block)
{
    if (!block)
        return;
    // The address is checked because blocks from malloc or realloc may lack the 64-byte alignment
    // that acquireAligned() promises for kept blocks.
    if (malloc_usable_size(block) >= largeBlock && reinterpret_cast<uintptr_t>(block) % alignment == 0) {
        std::lock_guard<std::mutex> lock(mutex);
        if (openScopes > 0 && kept.size() < keptBlocks) {
            kept.push_back(block);
            return;
        }
    }
    std::free(block);
}

} // namespace

void install()
{
    MagickCore::SetMagickMemoryMethods(acquire, resize, release);
    MagickCore::SetMagickAlignedMemoryMethods(acquireAligned, release);
}

ReuseScope::ReuseScope()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++openScopes;
}

ReuseScope::~ReuseScope()
{
    bool last;
    {
        std::lock_guard<std::mutex> lock(mutex);
        last = --openScopes == 0;
    }
    if (last)
        dropKept();
}

} // namespace magickblockpool
