#pragma once

// ImageMagick allocates and frees a frame's pixel cache and strip buffers (some 140 MB for an
// A4 page at 300 dpi) for every frame. While a reuse scope is open, the large blocks it frees
// are kept and handed out again for the next frame instead of going back to the system and
// being faulted in afresh, which costs far more than the decoding itself.
namespace magickblockpool {

// Routes ImageMagick's allocations through the pool; call once, before the library is used.
// Every block stays an ordinary malloc block, so blocks allocated before or after mix freely.
void install();

// Keeps large freed blocks for reuse while it lives; frees them when the last scope closes.
class ReuseScope {
public:
    ReuseScope();
    ~ReuseScope();
    ReuseScope(const ReuseScope &) = delete;
    ReuseScope &operator=(const ReuseScope &) = delete;
};

} // namespace magickblockpool
