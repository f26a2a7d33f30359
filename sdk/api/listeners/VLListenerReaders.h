#pragma once

// Which listener lists each thread is notifying right now, kept so that a notification announces itself
// with plain stores of its own thread's memory, with no read-modify-write shared with other threads.
//
// Every thread that notifies gets a record of `kSlots` slots, a stack of the lists its running
// notifications walk (a listener may notify another list, or the same one again, from inside its call).
// A notification pushes its list on entry and pops it on exit; a notification nested deeper than
// `kSlots` has no slot and the list counts it itself (see VLListenerList).
//
// The order between a notification's push and its read of the list's current vector, and between a
// change's publication of a new vector and its look at the slots, needs a full fence on both sides. On
// Linux the process-wide barrier of the membarrier system call provides the changing side's fence for
// every thread at once, so the notifying side needs only a compiler fence; where that call is missing,
// both sides take a full fence. Changes are rare (registrations), notifications are hot.
//
// Records are never freed: a thread's record is handed to a later thread once the first has ended, so
// a look at the slots may run at any time.

#include <atomic>
#include <cstddef>

namespace Velnora {

class VLListenerReaders {
  public:
    static constexpr size_t kSlots = 8;

    // One thread's stack of lists being notified. Only its owner writes it.
    struct Record {
        std::atomic<const void*> slots[kSlots] = {};
        size_t depth = 0;         // the owner's slots in use
        bool asymmetric = false;  // changes fence every thread for this record's owner
        std::atomic<bool> inUse{false};
        Record* next = nullptr;  // the record registered before this one, fixed once published
    };

    // The calling thread's record, registered on first use; null during the thread's exit (after its
    // record was handed back), when the caller counts itself another way.
    static Record* current() {
        Record* record = tRecord;
        return record != nullptr ? record : registerThread();
    }

    // Pushes `list` on the calling thread's stack; false (nothing pushed) when the stack is full or the
    // thread has no record any more. The caller reads the list's current vector after a true answer.
    static bool enter(Record* record, const void* list) {
        if (record == nullptr || record->depth == kSlots) return false;
        record->slots[record->depth++].store(list, std::memory_order_relaxed);
        fenceNotifier(*record);
        return true;
    }
    // Pops the list that the matching `enter` pushed; the caller then looks whether a change waits.
    static void exit(Record* record) {
        record->slots[--record->depth].store(nullptr, std::memory_order_release);
        fenceNotifier(*record);
    }

    // Orders the caller's earlier writes (a published vector) before its later reads of the slots, for
    // every notifying thread. Costly (a system call): for changes only.
    static void fenceChanger();
    // Whether any thread's stack holds `list` now. Call after fenceChanger.
    static bool anyReading(const void* list);

  private:
    static void fenceNotifier(const Record& record) {
        if (record.asymmetric) {
            std::atomic_signal_fence(std::memory_order_seq_cst);
        } else {
            std::atomic_thread_fence(std::memory_order_seq_cst);
        }
    }
    struct ThreadOwner;
    static Record* registerThread();

    // Trivially made and destroyed, so every read is one thread-local load.
    static inline thread_local constinit Record* tRecord = nullptr;
};

}  // namespace Velnora
