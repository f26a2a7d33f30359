#include "engine/utils/data-structures/SharedBlockAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace VelnoraCpp {
namespace {

// Counts the live objects, so that a test sees every one destroyed exactly once.
struct Counted {
    explicit Counted(int* live, int value) : live(live), value(value) { ++*live; }
    ~Counted() { --*live; }
    int* live;
    int value;
    alignas(16) double payload[3] = {1.0, 2.0, 3.0};
};

// Objects outlive their batch, spill over several blocks and are released in any order: each keeps its
// value and alignment until released, and every one is destroyed once (the sanitizers catch a block
// freed too early or never).
TEST(SharedBlockAllocatorTest, ObjectsOutliveTheBatchAcrossBlocksInAnyOrder) {
    int live = 0;
    std::vector<std::shared_ptr<Counted>> objects;
    {
        SharedBlockBatch batch(512);  // a few objects per block
        const SharedBlockAllocator<Counted> allocator(batch);
        for (int i = 0; i < 40; ++i) objects.push_back(std::allocate_shared<Counted>(allocator, &live, i));
        objects[3].reset();  // released while its block is still the current one of another
    }
    EXPECT_EQ(live, 39);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        EXPECT_EQ(objects[i]->value, static_cast<int>(i));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(objects[i].get()) % alignof(Counted), 0U);
    }
    for (std::size_t i = 0; i < objects.size(); i += 2) objects[i].reset();
    EXPECT_EQ(live, 19);
    objects.clear();
    EXPECT_EQ(live, 0);
}

// Objects of the same blocks released on several threads at once, each thread taking every fourth one,
// while the main thread releases others between them: every object is destroyed once, and each block
// is freed once (the sanitizers catch a block freed twice, too early or never, also after a thread that
// released from it has exited).
TEST(SharedBlockAllocatorTest, ObjectsReleasedOnSeveralThreadsFreeTheirBlocks) {
    constexpr int kThreads = 4;
    constexpr int kObjects = 400;
    std::atomic<int> live{0};
    struct Shared {
        explicit Shared(std::atomic<int>* live) : live(live) { ++*live; }
        ~Shared() { --*live; }
        std::atomic<int>* live;
    };
    std::vector<std::vector<std::shared_ptr<Shared>>> perThread(kThreads);
    std::vector<std::shared_ptr<Shared>> mainThread;
    {
        SharedBlockBatch batch(1024);  // about twenty objects per block
        const SharedBlockAllocator<Shared> allocator(batch);
        for (int i = 0; i < kObjects; ++i) {
            auto object = std::allocate_shared<Shared>(allocator, &live);
            (i % 5 == 0 ? mainThread : perThread[static_cast<std::size_t>(i % kThreads)])
                .push_back(std::move(object));
        }
    }
    ASSERT_EQ(live.load(), kObjects);
    std::vector<std::thread> threads;
    for (auto& objects : perThread) {
        threads.emplace_back([&objects] {
            // Scattered (every seventh, then the rest), so that the block changes between releases.
            for (std::size_t i = 0; i < objects.size(); ++i) objects[(i * 7) % objects.size()].reset();
            objects.clear();
        });
    }
    for (std::size_t i = 0; i < mainThread.size(); i += 2) mainThread[i].reset();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(live.load(), static_cast<int>(mainThread.size() / 2));
    mainThread.clear();
    EXPECT_EQ(live.load(), 0);
}

// An object larger than the block size gets a block of its own; a batch that made nothing frees nothing.
TEST(SharedBlockAllocatorTest, LargeObjectsAndEmptyBatches) {
    { SharedBlockBatch unused(1024); }
    struct Large {
        char bytes[4096];
    };
    std::shared_ptr<Large> large;
    {
        SharedBlockBatch batch(64);
        large = std::allocate_shared<Large>(SharedBlockAllocator<Large>(batch));
        large->bytes[4095] = 'x';
    }
    EXPECT_EQ(large->bytes[4095], 'x');
}

}  // namespace
}  // namespace VelnoraCpp
