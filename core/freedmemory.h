#pragma once
// Walks over a long document free as much as they allocate, yet the C library keeps what the
// page pictures occupied (in the arenas of the threads that drew them) unless it is told to
// give it back; the process would grow with every page walked.
namespace freedmemory {

// The threads share a few arenas, so the pictures one thread freed are reused by the next
// rather than kept aside. (Mapping each picture on its own would give it back at once, but
// costs the drawing threads twice the processor time in page faults.) Set once per process.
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
