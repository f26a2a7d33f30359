#pragma once

namespace VelnoraCpp {

// Asks for the cache line at `address` in the writable state, without waiting for it: a hint that lets a
// later store (or locked instruction) on that line find it already owned instead of waiting for another
// processor's copy to be invalidated. On x86 `prefetchw` (a no-op where the processor lacks it); elsewhere
// the compiler's write prefetch.
inline void prefetchForWrite(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1);
#endif
}

}  // namespace VelnoraCpp
