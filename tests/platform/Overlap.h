#pragma once

// Counts the tasks inside a section at the same time, and the most seen together, for tests of how
// many tasks a queue runs at once.

#include <atomic>

namespace Velnora::TestSupport {

struct Overlap {
    std::atomic<int> active{0};
    std::atomic<int> most{0};

    // Called on entering the section.
    void enter() {
        const int now = ++active;
        for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
        }
    }
    // Called on leaving it.
    void leave() { --active; }
};

}  // namespace Velnora::TestSupport
