#include "platform/DispatchQueue.h"

#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "tests/platform/Overlap.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using TestSupport::Overlap;
using VelnoraCpp::TestSupport::Gate;
using VelnoraCpp::TestSupport::kLongWait;
using VelnoraCpp::TestSupport::waitUntil;

class DispatchQueueThreadsTest : public ::testing::Test {
  protected:
    void TearDown() override { DispatchQueue::resetForTesting(); }
};

// Keeps the calling thread, and the threads it starts meanwhile, on the processor it runs on, so that
// they take turns on it and a thread may be put aside between any two of its steps: a window between
// two steps of another thread, which spread over processors is hit now and then, is hit nearly every
// time. Does nothing where the system cannot do it.
class OnOneProcessor {
  public:
    OnOneProcessor() {
#if defined(__linux__)
        const int processor = sched_getcpu();
        if (processor < 0 || sched_getaffinity(0, sizeof(saved_), &saved_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        pinned_ = sched_setaffinity(0, sizeof(one), &one) == 0;
#endif
    }
    ~OnOneProcessor() {
#if defined(__linux__)
        if (pinned_) sched_setaffinity(0, sizeof(saved_), &saved_);
#endif
    }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

  private:
#if defined(__linux__)
    cpu_set_t saved_{};
    bool pinned_ = false;
#endif
};

TEST_F(DispatchQueueThreadsTest, SerialQueueRunsOneTaskAtATimeInSubmissionOrder) {
    DispatchQueue queue("serial");
    // Unlocked on purpose: the thread sanitizer reports any overlap of two tasks.
    std::vector<int> order;
    int active = 0;
    int mostActive = 0;
    for (int i = 0; i < 1000; ++i) {
        queue.async([&, i] {
            mostActive = std::max(mostActive, ++active);
            order.push_back(i);
            --active;
        });
    }
    queue.waitIdle();
    ASSERT_EQ(order.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(mostActive, 1);
}

// Each task waits on a semaphore that only the task after it releases, so every task but the last holds
// its worker until the last one has started: the queue must grow past its idle size to finish them.
TEST_F(DispatchQueueThreadsTest, GlobalQueueTasksBlockedOnLaterTasksOfTheSameQueueAllFinish) {
    constexpr int kTasks = 24;
    for (const DispatchQos qos :
         {DispatchQos::High, DispatchQos::Default, DispatchQos::UserInitiated, DispatchQos::Background}) {
        SCOPED_TRACE(static_cast<int>(qos));
        DispatchQueue& queue = DispatchQueue::global(qos);
        std::vector<std::unique_ptr<std::binary_semaphore>> signals;
        for (int i = 0; i < kTasks; ++i) signals.push_back(std::make_unique<std::binary_semaphore>(0));
        std::atomic<int> released{0};
        for (int i = 0; i < kTasks; ++i) {
            queue.async([&, i] {
                if (i > 0) signals[static_cast<size_t>(i - 1)]->release();
                if (i + 1 == kTasks || signals[static_cast<size_t>(i)]->try_acquire_for(kLongWait))
                    ++released;
            });
        }
        queue.waitIdle();
        EXPECT_EQ(released, kTasks);
        EXPECT_EQ(&DispatchQueue::global(qos), &queue);
    }
}

TEST_F(DispatchQueueThreadsTest, GlobalQueueRunsAtMostItsLimitAtOnceAndTheRestAfterwards) {
    constexpr int kLimit = DispatchQueue::kGlobalQueueMaxThreads;
    DispatchQueue& queue = DispatchQueue::global(DispatchQos::Background);
    Gate release;
    Overlap overlap;
    std::atomic<int> finished{0};
    for (int i = 0; i < kLimit + 8; ++i) {
        queue.async([&] {
            overlap.enter();
            release.wait();
            overlap.leave();
            ++finished;
        });
    }
    ASSERT_TRUE(waitUntil([&] { return overlap.active == kLimit; }));
    EXPECT_EQ(queue.threadCount(), kLimit);
    release.open();
    queue.waitIdle();
    EXPECT_EQ(finished, kLimit + 8);
    EXPECT_EQ(overlap.most, kLimit);
}

// Idle extra workers wait out their lifetime on the engine clock, so a manual clock decides when they end.
TEST_F(DispatchQueueThreadsTest, ExtraGlobalWorkersEndOnceIdleForTheirLifetime) {
    DispatchQueue::resetForTesting();
    VelnoraCpp::ManualClock clock(1000.0);
    DispatchQueue& queue = DispatchQueue::global(DispatchQos::UserInitiated);
    EXPECT_EQ(queue.threadCount(), DispatchQueue::kGlobalQueueMinThreads);
    Gate release;
    std::atomic<int> started{0};
    for (int i = 0; i < 6; ++i) {
        queue.async([&] {
            ++started;
            release.wait();
        });
    }
    // Six tasks running at once: six workers, each idle from the moment its task ends.
    ASSERT_TRUE(waitUntil([&] { return started == 6; }));
    release.open();
    queue.waitIdle();
    // The clock has not moved: no worker has been idle for its lifetime yet.
    EXPECT_EQ(queue.threadCount(), 6);
    clock.advance(DispatchQueue::kIdleThreadLifetime + std::chrono::seconds(1));
    EXPECT_TRUE(waitUntil([&] { return queue.threadCount() == DispatchQueue::kGlobalQueueMinThreads; }));
    // The workers kept still serve the queue.
    std::atomic<bool> ran{false};
    queue.sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(DispatchQueueThreadsTest, ElasticQueueFollowsALoweredAndRaisedLimit) {
    DispatchQueue queue("elastic", DispatchQueue::ThreadLimits{0, 4, std::chrono::hours(1)});
    EXPECT_EQ(queue.threadCount(), 0);
    Overlap overlap;
    std::atomic<int> ran{0};
    const auto blockedUntil = [&](const std::shared_ptr<Gate>& release) {
        return [&overlap, &ran, release] {
            overlap.enter();
            release->wait();
            overlap.leave();
            ++ran;
        };
    };
    auto release = std::make_shared<Gate>();
    for (int i = 0; i < 4; ++i) queue.async(blockedUntil(release));
    ASSERT_TRUE(waitUntil([&] { return overlap.active == 4; }));
    // Lowered while four run: none is stopped, and the extra workers end as their tasks finish.
    queue.setMaxThreads(1);
    release->open();
    queue.waitIdle();
    EXPECT_TRUE(waitUntil([&] { return queue.threadCount() == 1; }));
    overlap.most = 0;
    auto second = std::make_shared<Gate>();
    for (int i = 0; i < 3; ++i) queue.async(blockedUntil(second));
    queue.setMaxThreads(3);
    ASSERT_TRUE(waitUntil([&] { return overlap.active == 3; }));
    second->open();
    queue.waitIdle();
    EXPECT_EQ(ran, 7);
    EXPECT_EQ(overlap.most, 3);
}

TEST_F(DispatchQueueThreadsTest, AsyncReturnsWhileItsTaskIsStillWaiting) {
    DispatchQueue queue("async");
    Gate release;
    std::atomic<bool> ran{false};
    queue.async([&] { ran = release.wait(); });
    // Reached only because `async` did not wait for the task, which waits for this line.
    release.open();
    queue.waitIdle();
    EXPECT_TRUE(ran);
}

TEST_F(DispatchQueueThreadsTest, MainQueueSyncRunsOnTheMainThreadAndBlocksUntilDone) {
    EXPECT_FALSE(DispatchQueue::isMainThread());
    bool onMain = false;
    bool innerRan = false;
    std::vector<int> steps;
    DispatchQueue::main().sync([&] {
        onMain = DispatchQueue::isMainThread();
        steps.push_back(1);
        // `sync` on the main queue from the main thread runs at once instead of deadlocking.
        DispatchQueue::main().sync([&] {
            innerRan = DispatchQueue::isMainThread();
            steps.push_back(2);
        });
        steps.push_back(3);
    });
    // Read without a lock after `sync` returned: the sanitizer checks that the return came after the task.
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(innerRan);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

TEST_F(DispatchQueueThreadsTest, WaitIdleOnTheQueuesOwnWorkerReturnsAtOnce) {
    DispatchQueue queue("self-wait");
    std::atomic<bool> returned{false};
    queue.async([&] {
        queue.waitIdle();
        returned = true;
    });
    queue.waitIdle();
    EXPECT_TRUE(returned);
}

TEST_F(DispatchQueueThreadsTest, ThrowingTaskIsDroppedAndLaterTasksStillRun) {
    DispatchQueue queue("throwing");
    std::atomic<int> ran{0};
    queue.async([] { throw std::runtime_error("task failure"); });
    queue.async([&] { ++ran; });
    queue.sync([] { throw 7; });
    queue.sync([&] { ++ran; });
    EXPECT_EQ(ran, 2);
}

TEST_F(DispatchQueueThreadsTest, DestroyingAQueueRunsItsPendingTasks) {
    std::atomic<int> ran{0};
    {
        auto queue = std::make_unique<DispatchQueue>("draining", 2);
        for (int i = 0; i < 100; ++i) queue->async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 100);
}

TEST_F(DispatchQueueThreadsTest, QueueReleasedByItsOwnTaskFinishesThePendingTasks) {
    auto queue = std::make_shared<DispatchQueue>("self-owned");
    auto release = std::make_shared<Gate>();
    auto later = std::make_shared<Gate>();
    // The first task holds the last reference once the test has dropped its own, so the queue is
    // destroyed on its own worker when that task's function object goes.
    queue->async([queue, release] { release->wait(); });
    queue->async([later] { later->open(); });
    queue.reset();
    release->open();
    EXPECT_TRUE(later->wait());
}

TEST_F(DispatchQueueThreadsTest, ResetEndsTheGlobalQueuesAfterTheirTasksAndMakesNewOnes) {
    std::atomic<int> ran{0};
    DispatchQueue::global(DispatchQos::Default).async([&] { ++ran; });
    DispatchQueue::main().async([&] { ++ran; });
    DispatchQueue::resetForTesting();
    EXPECT_EQ(ran, 2);
    DispatchQueue::main().sync([&] { ++ran; });
    EXPECT_EQ(ran, 3);
}

// A manual engine clock waits for what the queues still have to run, and a task that sleeps on the engine
// clock lets it move on meanwhile: a task reads the time at which it was queued, and a sleep of 5 s
// inside a task ends at 5 s.
TEST_F(DispatchQueueThreadsTest, ManualEngineClockAdvancesOnlyOnceQueuedTasksHaveRun) {
    using VelnoraCpp::EngineClock;
    VelnoraCpp::ManualClock clock(1000.0);
    DispatchQueue queue("clocked");
    Gate release;
    std::atomic<double> seen_ms{0.0};
    std::atomic<double> woke_ms{0.0};
    queue.async([&] { ASSERT_TRUE(release.wait()); });
    queue.async([&] { seen_ms = EngineClock::unixTime_ms(); });
    queue.async([&] {
        EngineClock::sleepFor(std::chrono::seconds(5));
        woke_ms = EngineClock::unixTime_ms();
    });
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.open();
    });
    clock.advance(std::chrono::seconds(1));
    opener.join();
    EXPECT_EQ(seen_ms.load(), 1000.0);
    clock.advance(std::chrono::seconds(5));
    queue.waitIdle();
    EXPECT_EQ(woke_ms.load(), 6000.0);
}

// A thread that carries engine work and waits for a queue's task (by `sync`, `waitIdle` or destroying
// the queue) gives its work back meanwhile, as every wait of the engine clock does: on a manual clock a
// task that sleeps for a second gets to its deadline (the advance would otherwise wait for ever for the
// engine to be idle), and the waiting thread goes on at that moment, not at a later time that the
// advance reached while the waiter was being woken. Every case runs a few rounds with its threads on one
// processor, where a worker put aside between the end of its task and the wake-up of the waiter is
// common.
TEST_F(DispatchQueueThreadsTest, AnEngineThreadWaitingForATaskThatSleepsLetsTheManualClockAdvance) {
    using VelnoraCpp::EngineClock;
    using Sleeper = std::function<void()>;
    const struct {
        const char* name;
        // Runs `sleeper` on `queue` and waits for it.
        std::function<void(std::optional<DispatchQueue>& queue, const Sleeper& sleeper)> runAndWait;
    } cases[] = {
        {"sync", [](std::optional<DispatchQueue>& queue, const Sleeper& sleeper) { queue->sync(sleeper); }},
        {"waitIdle",
         [](std::optional<DispatchQueue>& queue, const Sleeper& sleeper) {
             queue->async(sleeper);
             queue->waitIdle();
         }},
        {"destruction",
         [](std::optional<DispatchQueue>& queue, const Sleeper& sleeper) {
             queue->async(sleeper);
             queue.reset();
         }},
    };
    constexpr int kRounds = 20;
    const OnOneProcessor oneProcessor;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(round);
            VelnoraCpp::ManualClock clock(1000.0);
            std::atomic<double> sleptUntil_ms{0.0};
            std::atomic<double> resumedAt_ms{0.0};
            EngineClock::beginWork();
            VelnoraCpp::TestSupport::Background engineThread([&] {
                {
                    const EngineClock::HeldWork held;
                    std::optional<DispatchQueue> queue(std::in_place, "clocked");
                    c.runAndWait(queue, [&] {
                        EngineClock::sleepFor(std::chrono::seconds(1));
                        sleptUntil_ms = EngineClock::unixTime_ms();
                    });
                    resumedAt_ms = EngineClock::unixTime_ms();
                }
                EngineClock::endWork();
            });
            VelnoraCpp::TestSupport::Background advancing([&] { clock.advance(std::chrono::seconds(2)); });
            ASSERT_TRUE(advancing.join()) << "the advance never found the engine idle";
            ASSERT_TRUE(engineThread.join());
            ASSERT_EQ(sleptUntil_ms.load(), 2000.0);
            ASSERT_EQ(resumedAt_ms.load(), 2000.0);
        }
    }
}

// With the serial scheduler on, a task that sleeps on the engine clock comes back with a turn; the turn
// ends with the task, so the engine's queues get turns again afterwards.
TEST_F(DispatchQueueThreadsTest, ATaskThatSleptOnTheManualClockEndsItsTurnOfTheSerialScheduler) {
    using VelnoraCpp::EngineClock;
    using VelnoraCpp::SerialScheduler;
    SerialScheduler::setStallLimit(std::chrono::milliseconds(500));
    SerialScheduler::setEnabled(true);
    {
        VelnoraCpp::ManualClock clock(1000.0);
        DispatchQueue queue("clocked");
        std::atomic<bool> slept{false};
        queue.async([&] {
            EngineClock::sleepFor(std::chrono::seconds(1));
            slept = true;
        });
        clock.advance(std::chrono::seconds(2));
        EXPECT_TRUE(slept.load());
        VelnoraCpp::SerialExecutionQueue engineQueue("after-the-sleep");
        std::atomic<bool> ran{false};
        engineQueue.enqueueWork(
            "runs", [&] { ran = true; }, VelnoraCpp::SerialExecutionQueue::CRITICAL);
        clock.advance(std::chrono::seconds(1));
        EXPECT_TRUE(ran.load());
        EXPECT_FALSE(SerialScheduler::stalled());
    }
    SerialScheduler::setEnabled(false);
    SerialScheduler::setStallLimit(std::chrono::milliseconds(10000));
}

}  // namespace
}  // namespace Velnora
