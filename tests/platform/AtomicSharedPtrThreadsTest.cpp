// The atomic shared pointer read and replaced from several threads at once: every read is a whole value
// that was stored, and the values replaced are released, each exactly once.

#include "platform/AtomicSharedPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Velnora {
namespace {

// A value whose two halves must always agree, counting how many are alive.
struct Pair {
    Pair(int v, std::atomic<int>& alive) : a(v), b(v), alive(alive) { alive.fetch_add(1); }
    ~Pair() { alive.fetch_sub(1); }
    const int a;
    const int b;
    std::atomic<int>& alive;
};

TEST(AtomicSharedPtrThreadsTest, ReadersSeeWholeStoredValuesAndReplacedOnesAreReleased) {
    std::atomic<int> alive{0};
    AtomicSharedPtr<const Pair> slot(std::make_shared<const Pair>(0, alive));
    constexpr int kWrites = 20000;
    std::atomic<bool> torn{false};
    std::atomic<bool> done{false};

    std::vector<std::thread> threads;
    for (int r = 0; r < 3; ++r) {
        threads.emplace_back([&] {
            int last = 0;
            while (!done.load()) {
                const auto value = slot.load();
                // Values only grow: a reader never sees an older value after a newer one.
                if (!value || value->a != value->b || value->a < last) torn.store(true);
                if (value) last = value->a;
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 1; i <= kWrites; ++i) {
            if (i % 2 == 0)
                slot.store(std::make_shared<const Pair>(i, alive));
            else
                slot.exchange(std::make_shared<const Pair>(i, alive));
        }
        done.store(true);
    });
    for (auto& thread : threads) thread.join();

    EXPECT_FALSE(torn.load());
    EXPECT_EQ(slot.load()->a, kWrites);
    EXPECT_EQ(alive.load(), 1);
    slot.store(nullptr);
    EXPECT_EQ(slot.load(), nullptr);
    EXPECT_EQ(alive.load(), 0);
}

}  // namespace
}  // namespace Velnora
