#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/utils/tools/Prefetch.h"

namespace VelnoraCpp {

// A bounded first-in, first-out ring of copyable values without a lock: any number of threads push, one
// thread at a time drains. A push never waits; it reports a full ring instead, and tells its caller
// whether the ring was drained up to it, so that a caller who hands the draining to a task posts that
// task only then.
//
// Order: a drain hands out the values in the order in which their pushes claimed their slots, which for
// one pushing thread is the order of its pushes.
//
// Design:
// - `tail_` is the count of claimed slots (producers claim one by compare-and-swap), `head_` the count
//   of drained ones (written only by the drainer, once per drain). A slot is free to claim while fewer
//   than `capacity` claimed slots are undrained.
// - Each cell carries the count its value was published at (`sequence` = position + 1, a release store
//   after the value); the drainer waits for it (acquire) before it copies the value, so a value claimed
//   but not yet written is never read. Such a wait lasts as long as a producer needs to copy one value.
// - A drain takes the values claimed when it starts and no more, so it does not chase the producers
//   value by value (which would bounce each cell's line between them while they run side by side).
// - The "drained up to me" answer: a producer, after its claim, compares `head_` with its position; the
//   drainer, after publishing `head_`, reads `tail_` again and reports values claimed meanwhile. Both
//   pairs are sequentially consistent, so of a producer that misses the new `head_` and a drainer that
//   misses that producer's claim at most one exists: a value left behind is always either reported by the
//   drain or its producer (or the producer of an earlier value left behind) is told to post. Both may
//   happen; the second drain then finds less or nothing.
// - Producers that already serialise their pushes under a lock of their own use `tryPushSerialised`:
//   the lock orders their claims, so a claim is a plain store of `tail_` after the value. Such a push
//   has no sequentially consistent step, so it cannot give the "drained up to me" answer: a caller that
//   posts drain tasks reads and sets its "task posted" flag under the same lock, and the drainer, to end
//   its task, looks at the ring and clears that flag under that lock too.
// - Producers, drainer and cells use separate cache lines, so a push moves no line that a drain writes
//   per value; a push prefetches a cell ahead of it for writing (see `kPrefetchAhead`).
// What a push into an MpscRing did.
enum class MpscRingPush {
    // The ring holds `capacity` undrained values; nothing was pushed.
    kFull,
    // Pushed; every value pushed before it had been drained.
    kPushedIntoDrained,
    // Pushed behind values that are not drained yet.
    kPushed,
};

template <typename T>
class MpscRing {
  public:
    using Push = MpscRingPush;

    // Room for `capacity` values, rounded up to a power of two (at least 2).
    explicit MpscRing(size_t capacity) : mask_(roundUp(capacity) - 1), cells_(new Cell[mask_ + 1]) {}

    MpscRing(const MpscRing&) = delete;
    MpscRing& operator=(const MpscRing&) = delete;

    size_t capacity() const { return mask_ + 1; }

    // Any thread. Copies `value` into the ring unless it is full.
    Push tryPush(const T& value) {
        uint64_t position = tail_.load(std::memory_order_relaxed);
        for (;;) {
            // A stale `head_` only makes the ring look fuller than it is.
            if (position - head_.load(std::memory_order_acquire) > mask_) return Push::kFull;
            if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_seq_cst,
                                            std::memory_order_relaxed)) {
                break;
            }
        }
        Cell& cell = cells_[position & mask_];
        prefetchForWrite(&cells_[(position + kPrefetchAhead) & mask_]);
        cell.value = value;
        cell.sequence.store(position + 1, std::memory_order_release);
        return head_.load(std::memory_order_seq_cst) == position ? Push::kPushedIntoDrained : Push::kPushed;
    }

    // For callers that serialise their pushes (all of them hold one lock while they push): the push of
    // `tryPush` without the compare-and-swap of the claim, so without a locked instruction. `fill(T&)`
    // writes the value into its cell in place, so that no copy is read back from a temporary the caller
    // has just written. The same order and fullness rules (`fill` is not called on a full ring); it does
    // not say whether the ring was drained up to it (kPushed or kFull), so a caller that hands the
    // draining to a task decides the posting under its lock (see Design). Must not run while another
    // thread pushes through `tryPush`.
    template <typename Fill>
    Push tryPushSerialised(Fill&& fill) {
        const uint64_t position = tail_.load(std::memory_order_relaxed);
        if (position - head_.load(std::memory_order_acquire) > mask_) return Push::kFull;
        Cell& cell = cells_[position & mask_];
        prefetchForWrite(&cells_[(position + kPrefetchAhead) & mask_]);
        fill(cell.value);
        cell.sequence.store(position + 1, std::memory_order_release);
        tail_.store(position + 1, std::memory_order_release);
        return Push::kPushed;
    }

    // The draining thread (one at a time; callers serialise drains). Calls `sink(const T&)` for every
    // value claimed when the drain starts, in order, waiting for values claimed but not yet written.
    // Returns true when more values were claimed meanwhile: the drain leaves them, and their pushes may
    // have reported kPushed, so the caller must see to another drain.
    template <typename Sink>
    bool drain(Sink&& sink) {
        uint64_t head = head_.load(std::memory_order_relaxed);
        const uint64_t tail = tail_.load(std::memory_order_seq_cst);
        if (tail == head) return false;
        for (; head != tail; ++head) {
            Cell& cell = cells_[head & mask_];
            while (cell.sequence.load(std::memory_order_acquire) != head + 1) std::this_thread::yield();
            sink(static_cast<const T&>(cell.value));
        }
        // Release for the producers that reuse the drained cells; sequentially consistent for the
        // "drained up to me" answer (see Design).
        head_.store(head, std::memory_order_seq_cst);
        return tail_.load(std::memory_order_seq_cst) != head;
    }

    // The draining thread (or one serialised with the drains). True when values were claimed that no
    // drain has taken yet. Reads the claims sequentially consistently, so a caller that stores a flag
    // (sequentially consistent) before asking and a producer that reads that flag after its push never
    // both miss each other.
    bool hasUndrained() const {
        return tail_.load(std::memory_order_seq_cst) != head_.load(std::memory_order_relaxed);
    }

  private:
    static constexpr size_t kLine = 64;

    struct alignas(kLine) Cell {
        std::atomic<uint64_t> sequence{0};
        T value{};
    };

    // A push asks for the line of the cell two pushes ahead in the writable state, so that a later push
    // does not wait at its first locked instruction for the drainer's copy of that line to be
    // invalidated. Two, not one: a line held by a core of another cache complex takes longer to come
    // than one push lasts (the sensor intake took 86 ns per sample at one ahead, 69 at two).
    static constexpr size_t kPrefetchAhead = 2;

    static size_t roundUp(size_t capacity) {
        size_t rounded = 2;
        while (rounded < capacity) rounded *= 2;
        return rounded;
    }

    const size_t mask_;
    const std::unique_ptr<Cell[]> cells_;
    alignas(kLine) std::atomic<uint64_t> tail_{0};
    // The ring's own alignment rounds its size up to whole lines, so nothing after it shares this line.
    alignas(kLine) std::atomic<uint64_t> head_{0};
};

}  // namespace VelnoraCpp
