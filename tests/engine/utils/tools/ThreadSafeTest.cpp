/*
 * Exercises ThreadSafe from one thread and from several: access from inside sync, recovery after
 * an exception, the fatal check in getMutable, and readers sharing the lock while a sync excludes
 * them. Checks that would block on a lock left held run on a helper thread whose join reports
 * failure, and the loops that wait for other threads' progress give up after ten seconds.
 */
#include "engine/utils/tools/ThreadSafe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using std::chrono::seconds;

// A deadlock fails the test instead of hanging it.
bool finishesOnAnotherThread(std::function<void()> work) {
    TestSupport::Background background(std::move(work));
    return background.join();
}

TEST(ThreadSafeTest, InsideSyncGetSetAndReadSkipTheLockAndSeeMutableChanges) {
    ThreadSafe<std::vector<int>> holder(std::vector<int>{1});
    const std::vector<int> before = holder.get();
    holder.sync([&] {
        holder.getMutable().push_back(2);
        EXPECT_EQ(holder.get(), (std::vector<int>{1, 2}));
        holder.set({5});
        EXPECT_EQ(holder.getMutable(), (std::vector<int>{5}));
        holder.read([](const std::vector<int>& value) { EXPECT_EQ(value, (std::vector<int>{5})); });
        holder = std::vector<int>{6, 7};
    });
    EXPECT_EQ(before, (std::vector<int>{1}));
    std::vector<int> seen;
    // The read comes from another thread because the nested calls above must not have left the
    // lock held; a read on this thread alone might not show that.
    EXPECT_TRUE(finishesOnAnotherThread([&] { seen = holder.get(); }));
    EXPECT_EQ(seen, (std::vector<int>{6, 7}));
}

TEST(ThreadSafeTest, ThrowingSyncLeavesTheHolderUsable) {
    ThreadSafe<int> holder(1);
    EXPECT_THROW(holder.sync([&] {
        holder.getMutable() = 2;
        throw std::runtime_error("sync failed");
    }),
                 std::runtime_error);
    // The lock is free for other threads, and the caller no longer counts as syncing.
    EXPECT_TRUE(finishesOnAnotherThread([&] {
        // Continues from the 2 written before the throw, since sync does not roll back: set makes
        // it 3 and the increment 4.
        holder.set(holder.get() + 1);
        holder.sync([&] { ++holder.getMutable(); });
    }));
    EXPECT_EQ(holder.get(), 4);
}

TEST(ThreadSafeDeathTest, GetMutableOutsideSyncOrFromAnotherThreadStopsTheProcess) {
    // The threadsafe style re-executes the test binary for each death test instead of only
    // forking, which suits a statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ThreadSafe<int> holder;
    // Also after a sync that threw: the caller must no longer count as syncing.
    EXPECT_DEATH(
        {
            try {
                holder.sync([] { throw std::runtime_error("sync failed"); });
            } catch (const std::runtime_error&) {
            }
            holder.getMutable() = 1;
        },
        "ThreadSafe::getMutable called outside sync");
    // The caller is inside sync here, but the new thread is not: permission belongs to the syncing
    // thread, not to the holder.
    EXPECT_DEATH(holder.sync([&] { std::thread([&] { holder.getMutable() = 1; }).join(); }),
                 "ThreadSafe::getMutable called outside sync");
}

// A reader on another thread sees a multi-step sync completely or not at all.
TEST(ThreadSafeTest, ReadersDuringSyncSeeAllChangesOrNone) {
    struct Pair {
        int first = 0;
        int second = 0;
    };
    ThreadSafe<Pair> holder;
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 8; ++r) {
        readers.emplace_back([&, r] {
            while (writing) {
                Pair seen;
                if (r % 2 == 0) {
                    seen = holder.get();
                } else {
                    holder.read([&](const Pair& value) { seen = value; });
                }
                // Compares the reader's own copy, so no lock is needed here.
                if (seen.first != seen.second) ++torn;
                ++reads;
            }
        });
    }
    // Keep writing until the readers have had plenty of chances to overlap a sync.
    int syncs = 0;
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    // Runs at least 300 syncs, then goes on until 2000 reads are done or the deadline passes; in
    // the latter case the read count check below fails instead of the loop running forever.
    for (; syncs < 300 || (reads < 2000 && std::chrono::steady_clock::now() < deadline); ++syncs) {
        holder.sync([&] {
            ++holder.getMutable().first;
            // Between the two steps first is one ahead of second, for example {5, 4}. Yielding
            // here gives readers a chance to catch that state if the lock let them in.
            std::this_thread::yield();
            // The nested get already sees the raised first, so {5, 4} becomes {5, 5}.
            holder.set(Pair{holder.get().first, holder.get().second + 1});
        });
    }
    writing = false;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(reads.load(), 2000);
    EXPECT_EQ(holder.get().second, syncs);
}

TEST(ThreadSafeTest, ReadersHoldTheLockTogether) {
    ThreadSafe<int> holder(7);
    constexpr int kReaders = 4;
    std::atomic<int> inside{0};
    std::atomic<int> met{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            holder.read([&](const int&) {
                ++inside;
                // Every reader stays inside until all are: only a shared lock lets them meet.
                const auto deadline = std::chrono::steady_clock::now() + seconds(10);
                while (inside < kReaders && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::yield();
                }
                // The count inside never goes down, so early leavers cannot spoil it for the
                // others. Under an exclusive lock the first three readers would time out at 1, 2
                // and 3, and only the last would see 4, leaving met at 1.
                if (inside == kReaders) ++met;
            });
        });
    }
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(met.load(), kReaders);
}

}  // namespace
}  // namespace VelnoraCpp
