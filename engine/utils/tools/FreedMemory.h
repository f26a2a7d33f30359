#pragma once

namespace VelnoraCpp {

// Gives memory that the process has freed back to the system. glibc's malloc keeps freed pages in the
// arena of the thread that freed them (one arena per thread, up to eight per core), where only the threads
// of that arena reuse them; after a large load builds and drops tens of megabytes of temporaries (parsed
// map data, a recording's text), those pages would stay resident for the life of the process. Elsewhere
// (another C library) it does nothing.
class FreedMemory {
  public:
    FreedMemory() = delete;

    // Returns the free pages of every arena to the system. Any thread may call it; it walks every arena
    // under that arena's lock, so it belongs after a load, not in a loop.
    static void release();

    // Has every block of 1 MB or more mapped on its own, so that it goes back to the system as soon as it
    // is freed, for the rest of the process. glibc otherwise raises that size after the first large block
    // is freed, up to 32 MB: a map-data load's items and the copies made of them (megabytes each, several
    // times per load) then come from the arenas, whose heaps they leave fragmented, resident long after the
    // load. For a process to call once at its start, before its threads; elsewhere it does nothing.
    static void mapLargeBlocks();
};

}  // namespace VelnoraCpp
