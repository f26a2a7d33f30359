#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace VelnoraCpp {

// Storage for a batch of shared objects made together (std::allocate_shared), carved one after the other
// out of a few large blocks instead of one heap allocation per object. The objects may be released in any
// order, on any thread, and long after the batch has ended; the batch itself is used by one thread at a
// time.
//
// A thread counts its releases from one block by itself and subtracts them from the block's count in one
// atomic step (a set of copies is mostly released together, and an atomic step per object costs more than
// the rest of the release): as soon as they are all the block has left (the block is then freed), when
// the thread next releases from another block, when it ends the batch of that block and when it exits.
// A block released by one thread is freed with its last object; a block whose objects are released on
// several threads may stay until each of them has done one of these.
class SharedBlockBatch {
  public:
    // Blocks of at least `bytesPerBlock` bytes (more for an object that does not fit).
    explicit SharedBlockBatch(std::size_t bytesPerBlock) : bytesPerBlock_(bytesPerBlock) {}
    SharedBlockBatch(const SharedBlockBatch&) = delete;
    SharedBlockBatch& operator=(const SharedBlockBatch&) = delete;
    ~SharedBlockBatch() { retire(); }

    // `bytes` of storage aligned for any standard type, released with deallocate().
    void* allocate(std::size_t bytes) {
        const std::size_t needed = kHeader + roundUp(bytes);
        if (current_ == nullptr || used_ + needed > capacity_) {
            retire();
            capacity_ = std::max(bytesPerBlock_, kBlockHeader + needed);
            current_ = new (::operator new (capacity_, std::align_val_t{kAlignment})) Block();
            used_ = kBlockHeader;
        }
        std::byte* slot = reinterpret_cast<std::byte*>(current_) + used_;
        used_ += needed;
        ++placed_;
        std::memcpy(slot, &current_, sizeof(Block*));
        return slot + kHeader;
    }

    // Releases storage from allocate() of any batch, on any thread.
    static void deallocate(void* storage) {
        Block* block = nullptr;
        std::memcpy(&block, static_cast<std::byte*>(storage) - kHeader, sizeof(Block*));
        Pending& pending = pending_;
        if (pending.block == block) {
            ++pending.count;
        } else if (!startPending(block)) {
            return;
        }
        // The block is held by the releases counted here. When they are all it has left, no other thread
        // can change its count any more: the block is freed now.
        if (block->live.load(std::memory_order_relaxed) == pending.count) flushPending();
    }

  private:
    struct Block {
        // While the block is the batch's current one: kHold less the releases subtracted so far; after:
        // the objects in it whose release is not yet subtracted.
        std::atomic<std::size_t> live{kHold};
    };

    // The releases of this thread not yet subtracted from `block`'s count. `exited` once the thread's
    // exit has subtracted them: releases after that (destructors that run later) are subtracted at once.
    struct Pending {
        Block* block = nullptr;
        std::size_t count = 0;
        bool registered = false;
        bool exited = false;
    };

    // Larger than any number of objects in a block, so that the count needs no update per object.
    static constexpr std::size_t kHold = std::size_t{1} << 62;
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);
    static constexpr std::size_t roundUp(std::size_t bytes) {
        return (bytes + kAlignment - 1) / kAlignment * kAlignment;
    }
    // Each slot starts with its block's address; the block starts with its count.
    static constexpr std::size_t kHeader = (sizeof(Block*) + kAlignment - 1) / kAlignment * kAlignment;
    static constexpr std::size_t kBlockHeader = (sizeof(Block) + kAlignment - 1) / kAlignment * kAlignment;

    // Drops `count` from the block's count; frees it when that was the rest.
    static void release(Block* block, std::size_t count) {
        if (block->live.fetch_sub(count, std::memory_order_acq_rel) != count) return;
        block->~Block();
        ::operator delete (block, std::align_val_t{kAlignment});
    }
    // Subtracts this thread's pending releases; none are pending afterwards.
    static void flushPending() {
        Pending& pending = pending_;
        if (pending.block != nullptr) release(pending.block, pending.count);
        pending.block = nullptr;
        pending.count = 0;
    }
    // Subtracts the pending releases from another block and counts one release from `block`; false when
    // the thread has exited and that release was subtracted at once instead.
    static bool startPending(Block* block);
    // The current block counts its objects from here on, and is freed once none is left. This thread's
    // pending releases from it are subtracted with the same step.
    void retire() {
        if (current_ == nullptr) return;
        Pending& pending = pending_;
        std::size_t count = kHold - placed_;
        if (pending.block == current_) {
            count += pending.count;
            pending.block = nullptr;
            pending.count = 0;
        }
        release(current_, count);
        current_ = nullptr;
        placed_ = 0;
    }

    static constinit thread_local Pending pending_;

    std::size_t bytesPerBlock_;
    Block* current_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    // The objects placed in the current block.
    std::size_t placed_ = 0;
};
// The allocator of std::allocate_shared over a SharedBlockBatch. The batch must outlive the
// allocate_shared calls; the objects it made may outlive the batch.
template <typename T>
class SharedBlockAllocator {
  public:
    using value_type = T;

    explicit SharedBlockAllocator(SharedBlockBatch& batch) : batch_(&batch) {}
    template <typename U>
    SharedBlockAllocator(const SharedBlockAllocator<U>& other) : batch_(other.batch()) {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t),
                      "the batch aligns its slots for standard types only");
        return static_cast<T*>(batch_->allocate(count * sizeof(T)));
    }
    void deallocate(T* storage, std::size_t /*count*/) { SharedBlockBatch::deallocate(storage); }

    SharedBlockBatch* batch() const { return batch_; }
    template <typename U>
    bool operator==(const SharedBlockAllocator<U>& other) const {
        return batch_ == other.batch();
    }

  private:
    SharedBlockBatch* batch_;
};

}  // namespace VelnoraCpp
