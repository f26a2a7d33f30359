#include "engine/utils/tools/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;
using TestSupport::Background;
using TestSupport::Gate;
using TestSupport::kLongWait;

// The wrappers hold nothing beyond the std objects they forward to.
static_assert(sizeof(Mutex) == sizeof(std::mutex));
static_assert(sizeof(RecursiveMutex) == sizeof(std::recursive_mutex));
static_assert(sizeof(SharedMutex) == sizeof(std::shared_mutex));
// A CondVar adds only the count of the manual engine clock's waiters on it.
static_assert(sizeof(CondVar) <= sizeof(std::condition_variable) + sizeof(int64_t));
static_assert(sizeof(MutexLock<Mutex>) == sizeof(std::lock_guard<std::mutex>));
static_assert(sizeof(ReleasableMutexLock) == sizeof(std::unique_lock<std::mutex>));

// Long enough for a contender that is not blocked to get through, on a loaded machine.
constexpr milliseconds kContenderChance(50);

using UnderLock = std::function<void(const std::function<void()>&)>;

// Runs the work under a MutexLock of `mutex`.
template <typename M>
UnderLock underMutexLock(M& mutex) {
    return [&mutex](const std::function<void()>& work) {
        MutexLock lock(mutex);
        work();
    };
}

// Each thread adds to a plain counter under the lock; any overlap of two holders loses increments
// (and is a race that ThreadSanitizer reports).
TEST(MutexTest, ExclusiveLocksLetOneThreadInAtATime) {
    Mutex mutex;
    RecursiveMutex recursive;
    SharedMutex shared;
    struct Case {
        const char* name;
        UnderLock underLock;
    };
    const Case cases[] = {
        {"MutexLock over Mutex", underMutexLock(mutex)},
        {"MutexLock over RecursiveMutex", underMutexLock(recursive)},
        {"MutexLock over SharedMutex", underMutexLock(shared)},
        {"ReleasableMutexLock released and taken again",
         [&](const std::function<void()>& work) {
             ReleasableMutexLock lock(mutex);
             lock.unlock();
             lock.lock();
             work();
         }},
        {"ReleasableMutexLock released before the end of its scope",
         [&](const std::function<void()>& work) {
             ReleasableMutexLock lock(mutex);
             work();
             lock.unlock();
         }},
    };
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < kRounds; ++i) {
                    c.underLock([&] { ++counter; });
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(counter, kThreads * kRounds);
    }
}

// A thread that takes `mutex` exclusively once and lets it go; it has finished once it got in.
template <typename M>
std::unique_ptr<Background> contender(M& mutex) {
    return std::make_unique<Background>([&mutex] { MutexLock lock(mutex); });
}

// True when `thread` has not got through after a fair chance to.
bool staysBlocked(const Background& thread) {
    std::this_thread::sleep_for(kContenderChance);
    return !thread.finished();
}

TEST(MutexTest, ReadersShareTheLockAndAWriterWaitsForThemAll) {
    SharedMutex mutex;
    constexpr int kReaders = 4;
    std::atomic<int> inside{0};
    std::atomic<int> met{0};
    Gate leave;
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            ReaderMutexLock lock(mutex);
            ++inside;
            // Every reader stays inside until all are: only a shared hold lets them meet.
            const auto deadline = std::chrono::steady_clock::now() + kLongWait;
            while (inside < kReaders && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            if (inside == kReaders) ++met;
            leave.wait();
        });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return met == kReaders; }));

    const auto writer = contender(mutex);
    EXPECT_TRUE(staysBlocked(*writer)) << "the writer got in while readers held the lock";
    leave.open();
    for (std::thread& reader : readers) reader.join();
    EXPECT_TRUE(writer->join());
}

// Whether another thread's tryLock of `mutex` succeeds now (it lets go again at once).
bool otherThreadTakes(SharedMutex& mutex) {
    bool took = false;
    std::thread([&] {
        if (mutex.tryLock()) {
            took = true;
            mutex.unlock();
        }
    }).join();
    return took;
}

TEST(MutexTest, TryLockTakesAFreeSharedMutexAndRefusesAHeldOne) {
    SharedMutex mutex;
    bool took = false;
    if (mutex.tryLock()) {
        took = true;
        EXPECT_FALSE(otherThreadTakes(mutex)) << "held exclusively";
        mutex.unlock();
    }
    EXPECT_TRUE(took);
    {
        ReaderMutexLock reader(mutex);
        EXPECT_FALSE(otherThreadTakes(mutex)) << "held shared";
    }
    EXPECT_TRUE(otherThreadTakes(mutex)) << "free";
}

// Takes the lock again below a holder on the same thread, as the map-data loads re-enter each other.
void holdAgain(RecursiveMutex& mutex, const std::function<void()>& whileHeldTwice) {
    MutexLock lock(mutex);
    whileHeldTwice();
}

TEST(MutexTest, RecursiveMutexIsFreeOnlyOnceEveryHoldIsReleased) {
    RecursiveMutex mutex;
    std::unique_ptr<Background> other;
    {
        MutexLock outer(mutex);
        holdAgain(mutex, [&] { other = contender(mutex); });
        // The inner hold has been released; the outer one still keeps the other thread out.
        EXPECT_TRUE(staysBlocked(*other));
    }
    EXPECT_TRUE(other->join());
}

TEST(MutexTest, ReleasableLockLetsOthersInWhileReleased) {
    Mutex mutex;
    ReleasableMutexLock lock(mutex);
    const auto first = contender(mutex);
    EXPECT_TRUE(staysBlocked(*first)) << "another thread got in while the lock was held";
    lock.unlock();
    EXPECT_TRUE(first->join());
    lock.lock();
    const auto second = contender(mutex);
    EXPECT_TRUE(staysBlocked(*second)) << "another thread got in after the lock was taken again";
    // Released before the end of the scope: the destructor must not release it a second time.
    lock.unlock();
    EXPECT_TRUE(second->join());
}

// A state guarded by a Mutex, changed by a notifier thread and waited for with a CondVar.
struct Signal {
    Mutex mutex;
    CondVar changed;
    int value VL_GUARDED_BY(mutex) = 0;

    void set(int newValue, bool all) {
        {
            MutexLock lock(mutex);
            value = newValue;
        }
        if (all) {
            changed.notifyAll();
        } else {
            changed.notifyOne();
        }
    }
    // Waits for `expected` and returns the value seen under the lock when the wait returned.
    int waitFor(int expected) {
        MutexLock lock(mutex);
        changed.wait(mutex, [&]() VL_REQUIRES(mutex) { return value == expected; });
        return value;
    }
};

TEST(MutexTest, CondVarWakesTheWaitersWhenNotified) {
    struct Case {
        const char* name;
        int waiters;
        bool notifyAll;
    };
    const Case cases[] = {
        {"notifyOne wakes the one waiter", 1, false},
        {"notifyAll wakes every waiter", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Signal signal;
        std::atomic<int> woken{0};
        std::vector<std::unique_ptr<Background>> waiters;
        for (int w = 0; w < c.waiters; ++w) {
            waiters.push_back(std::make_unique<Background>([&] {
                if (signal.waitFor(1) == 1) ++woken;
            }));
        }
        std::this_thread::sleep_for(kContenderChance);
        EXPECT_EQ(woken.load(), 0);
        signal.set(1, c.notifyAll);
        for (auto& waiter : waiters) EXPECT_TRUE(waiter->join());
        EXPECT_EQ(woken.load(), c.waiters);
    }
}

TEST(MutexTest, PredicateThatThrowsLeavesTheMutexHeldForItsLock) {
    Mutex mutex;
    CondVar changed;
    EXPECT_THROW(
        {
            MutexLock lock(mutex);
            changed.wait(mutex, []() -> bool { throw std::runtime_error("predicate failed"); });
        },
        std::runtime_error);
    EXPECT_TRUE(contender(mutex)->join());
}

}  // namespace
}  // namespace VelnoraCpp
