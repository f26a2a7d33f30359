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

}  // namespace VelnoraCpp
