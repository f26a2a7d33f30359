#include "engine/utils/data-structures/SharedBlockAllocator.h"

namespace VelnoraCpp {

constinit thread_local SharedBlockBatch::Pending SharedBlockBatch::pending_;

bool SharedBlockBatch::startPending(Block* block) {
    Pending& pending = pending_;
    if (pending.exited) {
        release(block, 1);
        return false;
    }
    flushPending();
    if (!pending.registered) {
        // Subtracts the exiting thread's pending releases, so that no block outlives every thread that
        // released from it. Made on the thread's first release (not constant, so the thread's exit
        // destroys it).
        struct AtExit {
            AtExit() noexcept {}  // NOLINT(modernize-use-equals-default)
            ~AtExit() {
                flushPending();
                pending_.exited = true;
            }
        };
        static thread_local AtExit atExit;
        static_cast<void>(atExit);
        pending.registered = true;
    }
    pending.block = block;
    pending.count = 1;
    return true;
}

}  // namespace VelnoraCpp
