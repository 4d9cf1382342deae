#pragma once
// Walks over a long document free as much as they allocate, yet the C library keeps what the
// page pictures occupied (in the arenas of the threads that drew them) unless it is told to
// give it back; the process would grow with every page walked.
namespace freedmemory {

// Pictures of a page's size and larger are mapped on their own, so freeing one gives its memory
// back at once, and the threads share a few arenas. Set once per process; later calls do nothing.
void limitRetention();

// Gives the free memory of every arena back to the system.
void giveBack();

// For a walk: limits retention when it starts, gives the free memory back every so many pages
// and when it ends.
class WalkPacer {
public:
    WalkPacer();
    ~WalkPacer();
    WalkPacer(const WalkPacer &) = delete;
    WalkPacer &operator=(const WalkPacer &) = delete;
    // Called once per page walked.
    void pageDone();

private:
    int m_pages = 0;
};

} // namespace freedmemory
