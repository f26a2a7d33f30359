/*
 * Keeps a linked list of per-thread records that only grows, and supplies the slow paths behind
 * the header's inline enter and exit. A thread's first notification reaches registerThread, which
 * claims a record handed back by an ended thread or links in a new one, then caches it in tRecord.
 * A change must publish its vector, call fenceChanger and only then call anyReading; in another
 * order the scan could miss a notification that had just begun.
 */
#include "sdk/api/listeners/VLListenerReaders.h"

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Velnora {

namespace {

// The newest record; each record links to the one registered before it.
std::atomic<VLListenerReaders::Record*> gNewest{nullptr};

#if defined(__linux__)
long membarrier(int command) { return syscall(__NR_membarrier, command, 0, 0); }
#endif

// Whether the process-wide barrier serves this process (asked and registered once).
bool processBarrierReady() {
    static const bool ready = [] {
#if defined(__linux__)
        const long commands = membarrier(MEMBARRIER_CMD_QUERY);
        // The query answers a bit mask of supported commands, or a negative number when the call
        // itself fails.
        if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
        return membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
#else
        return false;
#endif
    }();
    return ready;
}

// Has no destructor, so it stays readable while the thread's other thread-local objects are
// destroyed; a listener notified from one of those destructors then gets null instead of a record
// already given away.
thread_local bool tEnded = false;

}  // namespace

// Hands the thread's record back when the thread ends.
struct VLListenerReaders::ThreadOwner {
    Record* record = nullptr;
    ~ThreadOwner() {
        tEnded = true;
        tRecord = nullptr;
        // Pairs with the acquire exchange in registerThread, so the next owner sees the slots and
        // depth as this thread left them.
        if (record != nullptr) record->inUse.store(false, std::memory_order_release);
    }
};

VLListenerReaders::Record* VLListenerReaders::registerThread() {
    if (tEnded) return nullptr;
    static thread_local ThreadOwner owner;
    Record* record = nullptr;
    for (Record* r = gNewest.load(std::memory_order_acquire); r != nullptr; r = r->next) {
        bool free = false;
        if (r->inUse.compare_exchange_strong(free, true, std::memory_order_acquire)) {
            record = r;
            break;
        }
    }
    if (record == nullptr) {
        record = new Record();
        record->inUse.store(true, std::memory_order_relaxed);
        record->asymmetric = processBarrierReady();
        Record* newest = gNewest.load(std::memory_order_relaxed);
        do {
            // A failed exchange reloads `newest`, so the link is set again on each turn; the
            // release makes the record's fields visible before the record can be reached.
            record->next = newest;
        } while (!gNewest.compare_exchange_weak(newest, record, std::memory_order_release,
                                                std::memory_order_relaxed));
    }
    owner.record = record;
    tRecord = record;
    return record;
}

void VLListenerReaders::fenceChanger() {
#if defined(__linux__)
    if (processBarrierReady()) {
        // Fails only in a process that is not registered (a child of a fork may not be): register then.
        if (membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0) {
            static_cast<void>(membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED));
            static_cast<void>(membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED));
        }
        return;
    }
#endif
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool VLListenerReaders::anyReading(const void* list) {
    // Records not in use need no special case, because each exit has already nulled its slot.
    for (const Record* r = gNewest.load(std::memory_order_acquire); r != nullptr; r = r->next) {
        for (const std::atomic<const void*>& slot : r->slots) {
            if (slot.load(std::memory_order_acquire) == list) return true;
        }
    }
    return false;
}

}  // namespace Velnora
