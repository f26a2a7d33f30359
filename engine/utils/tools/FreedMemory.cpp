#include "engine/utils/tools/FreedMemory.h"

// Any C library header defines __GLIBC__ when the library is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace VelnoraCpp {

void FreedMemory::release() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void FreedMemory::mapLargeBlocks() {
#if defined(__GLIBC__)
    // A fixed threshold also turns off glibc's raising of it (and of the trim threshold with it).
    constexpr int kLargeBlock_bytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock_bytes);
#endif
}

}  // namespace VelnoraCpp
