#include "engine/utils/tools/EngineClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/CountingSemaphore.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using TestSupport::Background;
using TestSupport::ClockDriver;
using TestSupport::ClockKind;
using TestSupport::Journal;
using Queue = SerialExecutionQueue;

using TestSupport::countOf;

// Runs `work` on a thread that carries a unit of engine work, as a pacing thread of the engine does: an
// advance of a manual clock waits until it blocks on the clock or ends.
std::unique_ptr<Background> engineThread(std::function<void()> work) {
    EngineClock::beginWork();
    return std::make_unique<Background>([work = std::move(work)] {
        {
            const EngineClock::HeldWork held;
            work();
        }
        EngineClock::endWork();
    });
}

TEST(EngineClockTest, ManualTimeStandsStillMovesBothTimesTogetherAndHandsOverWithoutGoingBack) {
    EngineClock::time_point end;
    {
        ManualClock clock(TestSupport::kManualStartUnix_ms);
        EXPECT_TRUE(EngineClock::isManual());
        const EngineClock::time_point start = EngineClock::now();
        EXPECT_EQ(TimeHelper::unixTime_ms(), TestSupport::kManualStartUnix_ms);
        std::this_thread::sleep_for(milliseconds(5));
        EXPECT_EQ(EngineClock::now(), start);

        clock.advance(milliseconds(1500));
        EXPECT_EQ(EngineClock::now() - start, milliseconds(1500));
        EXPECT_EQ(TimeHelper::unixTime_ms(), TestSupport::kManualStartUnix_ms + 1500.0);
        clock.advanceTo(start);  // the past: time stays
        EXPECT_EQ(EngineClock::now() - start, milliseconds(1500));

        testing::internal::CaptureStdout();
        {
            ManualClock second(0.0);
            second.advance(seconds(9));
        }
        EXPECT_THAT(
            testing::internal::GetCapturedStdout(),
            testing::HasSubstr("ManualClock: a manual clock is installed already; this one is ignored"));
        EXPECT_TRUE(EngineClock::isManual());
        EXPECT_EQ(EngineClock::now() - start, milliseconds(1500));
        end = EngineClock::now();
    }
    EXPECT_FALSE(EngineClock::isManual());
    EXPECT_GE(EngineClock::now(), end);
    EXPECT_GT(TimeHelper::unixTime_ms(), 1.6e12);
}

class EngineClockBothTest : public testing::TestWithParam<ClockKind> {};

INSTANTIATE_TEST_SUITE_P(Clock, EngineClockBothTest, testing::Values(ClockKind::Wall, ClockKind::Manual),
                         [](const testing::TestParamInfo<ClockKind>& info) {
                             return TestSupport::clockName(info.param);
                         });

TEST_P(EngineClockBothTest, TimedWaitsReturnAtTheirLimitWithTheMutexHeld) {
    constexpr milliseconds kLimit(200);
    struct Case {
        const char* name;
        // Waits with `mutex` held, on a condition variable nobody notifies; true when it timed out.
        std::function<bool(Mutex&, CondVar&, EngineClock::time_point)> timedOut;
    };
    const Case cases[] = {
        {"waitFor",
         [&](Mutex& mutex, CondVar& never, EngineClock::time_point) VL_REQUIRES(mutex) {
             return EngineClock::waitFor(never, mutex, kLimit) == std::cv_status::timeout;
         }},
        {"waitFor with a predicate",
         [&](Mutex& mutex, CondVar& never, EngineClock::time_point) VL_REQUIRES(mutex) {
             return !EngineClock::waitFor(never, mutex, kLimit, [] { return false; });
         }},
        {"waitUntil",
         [&](Mutex& mutex, CondVar& never, EngineClock::time_point deadline) VL_REQUIRES(mutex) {
             return EngineClock::waitUntil(never, mutex, deadline) == std::cv_status::timeout;
         }},
        {"waitUntil with a predicate",
         [&](Mutex& mutex, CondVar& never, EngineClock::time_point deadline) VL_REQUIRES(mutex) {
             return !EngineClock::waitUntil(never, mutex, deadline, [] { return false; });
         }},
        {"sleepFor",
         [&](Mutex&, CondVar&, EngineClock::time_point) {
             EngineClock::sleepFor(kLimit);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockDriver driver(GetParam());
        Mutex mutex;
        CondVar never;
        std::atomic<bool> timedOut{false};
        std::atomic<int64_t> returned_ms{-1};
        const EngineClock::time_point deadline = EngineClock::now() + kLimit;
        auto waiter = engineThread([&] {
            MutexLock lock(mutex);
            // The forms without a predicate may wake spuriously: they are retried until the limit.
            bool out = false;
            do {
                out = c.timedOut(mutex, never, deadline);
            } while (!out);
            timedOut = out;
            returned_ms = driver.elapsed().count();
        });
        driver.pass(milliseconds(100));
        EXPECT_FALSE(waiter->finished());
        driver.pass(milliseconds(100));
        ASSERT_TRUE(waiter->join());
        EXPECT_TRUE(timedOut.load());
        EXPECT_GE(returned_ms.load(), kLimit.count() - 1);
        if (driver.manual()) {
            EXPECT_EQ(returned_ms.load(), kLimit.count());
        }
        // The wait gave the mutex back held, and the waiter's lock released it: others get it now.
        EXPECT_TRUE(Background([&] { MutexLock lock(mutex); }).join());
    }
}

TEST_P(EngineClockBothTest, ANotificationEndsATimedWaitAtOnce) {
    ClockDriver driver(GetParam());
    Mutex mutex;
    CondVar changed;
    bool ready = false;  // guarded by mutex
    std::atomic<bool> sawReady{false};
    std::atomic<int> waiting{0};
    Background waiter([&] {
        MutexLock lock(mutex);
        ++waiting;
        sawReady =
            EngineClock::waitFor(changed, mutex, seconds(3600), [&]() VL_REQUIRES(mutex) { return ready; });
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return waiting.load() == 1; }));
    {
        MutexLock lock(mutex);
        ready = true;
    }
    changed.notifyAll();
    ASSERT_TRUE(waiter.join());
    EXPECT_TRUE(sawReady.load());
    EXPECT_LT(driver.elapsed(), seconds(3600));
}

// Tasks that post tasks to other queues, and timers that post tasks: waitUntilIdle returns only when
// all of it has run, and a manual clock's advance returns only when everything due on the way has run.
TEST_P(EngineClockBothTest, WaitUntilIdleWaitsForTasksThatPostTasks) {
    ClockDriver driver(GetParam());
    Queue first("IdleFirst:");
    Queue second("IdleSecond:");
    std::atomic<int> ran{0};
    constexpr int kDepth = 10;
    // Each task posts two more on the other queue, down to kDepth: 2^(kDepth+1) - 1 tasks in all.
    std::function<void(int)> post = [&](int depth) {
        Queue& next = depth % 2 == 0 ? second : first;
        ++ran;
        if (depth == kDepth) return;
        for (int i = 0; i < 2; ++i)
            next.enqueueWork(
                "hop", [&post, depth] { post(depth + 1); }, Queue::CRITICAL);
    };
    first.enqueueWork(
        "root", [&] { post(0); }, Queue::CRITICAL);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(ran.load(), (1 << (kDepth + 1)) - 1);
    EXPECT_EQ(first.size() + second.size(), 0u);
}

TEST(EngineClockTest, AdvanceRunsTimersThatPostTasksAndWhatIsDueOnTheWay) {
    ClockDriver driver(ClockKind::Manual);
    Queue first("IdleTimersFirst:");
    Queue second("IdleTimersSecond:");
    std::atomic<int> finished{0};
    std::atomic<int> firings{0};
    CallbackTimer repeating;
    repeating.start(
        100,
        [&] {
            ++firings;
            first.enqueueWork(
                "first",
                [&] {
                    second.enqueueWork(
                        "second", [&] { ++finished; }, Queue::CRITICAL);
                },
                Queue::CRITICAL);
        },
        false);
    driver.pass(seconds(1));
    // Right after the advance: ten firings, and the two tasks of each have run.
    EXPECT_EQ(firings.load(), 10);
    EXPECT_EQ(finished.load(), 10);
    repeating.stop();

    // A task starts a timer due now (fired before idleness) and one due later (not run before its time).
    CallbackTimer now;
    CallbackTimer later;
    std::atomic<bool> nowTaskRan{false};
    std::atomic<bool> laterFired{false};
    first.enqueueWork(
        "starts timers",
        [&] {
            now.startSingleTimer(0, [&] {
                second.enqueueWork(
                    "from the timer due now", [&] { nowTaskRan = true; }, Queue::CRITICAL);
            });
            later.startSingleTimer(50, [&] { laterFired = true; });
        },
        Queue::CRITICAL);
    EngineClock::waitUntilIdle();
    EXPECT_TRUE(nowTaskRan.load());
    EXPECT_FALSE(laterFired.load());
    driver.pass(milliseconds(50));
    EXPECT_TRUE(laterFired.load());
    EXPECT_EQ(driver.elapsed(), milliseconds(1050));
}

// A repeating timer, a one-shot timer and a queue's watchdog over a long task: the events and their
// order, written to the engine log.
std::vector<Journal::Entry> runTimerAndWatchdogScript(ClockDriver& driver, std::string& log, int repeat_ms,
                                                      int oneShot_ms, int longTaskAfterFirings,
                                                      int longTask_ms, milliseconds total) {
    Journal journal(driver);
    testing::internal::CaptureStdout();
    {
        Queue queue("Script:");
        std::atomic<int> firings{0};
        CallbackTimer repeating;
        CallbackTimer oneShot;
        repeating.start(
            repeat_ms,
            [&] {
                journal.add("repeating");
                debugLog.i("script: repeating");
                if (++firings == longTaskAfterFirings) {
                    queue.enqueueWork(
                        "long", [&] { EngineClock::sleepFor(milliseconds(longTask_ms)); }, Queue::CRITICAL);
                    queue.enqueueWork(
                        "behind", [] {}, Queue::CRITICAL);
                }
            },
            false);
        oneShot.startSingleTimer(oneShot_ms, [&] {
            journal.add("one-shot");
            debugLog.i("script: one-shot");
        });
        driver.pass(total);
        repeating.stop();
        queue.flush();
    }
    log = testing::internal::GetCapturedStdout();
    return journal.entries();
}

// The script's log lines in order, keeping only the script's events and the watchdog's.
std::vector<std::string> scriptLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        const size_t end = log.find('\n', start);
        const std::string line =
            log.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const bool ours =
            line.find("script: ") != std::string::npos || line.find("Script:") != std::string::npos;
        // The queue's own lines at its creation and end are not events (the first names a thread id).
        const bool lifetime =
            line.find("Thread id") != std::string::npos || line.find("Terminating") != std::string::npos;
        if (ours && !lifetime) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The same short script on both clocks: the same events in the same order (at exact times on the manual
// clock). Event times are at least 200 ms apart, so wake-up latency on the wall clock keeps the order.
TEST(EngineClockTest, BothClocksGiveTheSameFiringsInTheSameOrder) {
    std::vector<std::string> lines[2];
    for (ClockKind kind : {ClockKind::Wall, ClockKind::Manual}) {
        SCOPED_TRACE(TestSupport::clockName(kind));
        ClockDriver driver(kind);
        std::string log;
        // Repeating every 600 ms, one-shot at 1500; the second firing (1200) posts a 2300 ms task, over
        // which the watchdog ticks at 2200 and 3200.
        const auto entries = runTimerAndWatchdogScript(driver, log, 600, 1500, 2, 2300, milliseconds(3900));
        const std::vector<Journal::Entry> want = {
            {"repeating", 600},  {"repeating", 1200}, {"one-shot", 1500}, {"repeating", 1800},
            {"repeating", 2400}, {"repeating", 3000}, {"repeating", 3600}};
        ASSERT_EQ(entries.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(entries[i].label, want[i].label);
            if (driver.manual()) {
                EXPECT_EQ(entries[i].at_ms, want[i].at_ms);
            } else {
                EXPECT_GE(entries[i].at_ms, want[i].at_ms - 1);
                EXPECT_LE(entries[i].at_ms, want[i].at_ms + 150);
            }
        }
        lines[kind == ClockKind::Manual] = scriptLines(log);
    }
    EXPECT_EQ(lines[0], lines[1]);
    const std::vector<std::string> expected = {
        "VELNORALib INFO:    script: repeating",
        "VELNORALib INFO:    script: repeating",
        "VELNORALib INFO:    script: one-shot",
        "VELNORALib INFO:    script: repeating",
        "VELNORALib INFO:    Task long in SerialExecutionQueue Script: timed out (1 times).",
        "VELNORALib INFO:    SerialExecutionQueue (queue_size) Script:, current task: long, queue size: 1",
        "VELNORALib INFO:    script: repeating",
        "VELNORALib INFO:    script: repeating",
        "VELNORALib INFO:    Task long in SerialExecutionQueue Script: timed out (2 times).",
        "VELNORALib INFO:    SerialExecutionQueue (queue_size) Script:, current task: long, queue size: 1",
        "VELNORALib INFO:    script: repeating",
    };
    EXPECT_EQ(lines[1], expected);
}

// Ten minutes of the same script on the manual clock: every firing at its exact time, the watchdog's
// lines for each second of the long task.
TEST(EngineClockTest, TenMinutesOfTimersAndAWatchdogOnTheManualClock) {
    ClockDriver driver(ClockKind::Manual);
    std::string log;
    // Every 5 s; one-shot at 92.5 s; the 40th firing (200 s) posts a 3.5 s task.
    const auto entries = runTimerAndWatchdogScript(driver, log, 5000, 92500, 40, 3500, seconds(600));
    std::vector<Journal::Entry> want;
    for (int64_t at = 5000; at <= 600000; at += 5000) {
        if (at == 95000) want.push_back({"one-shot", 92500});
        want.push_back({"repeating", at});
    }
    ASSERT_EQ(entries.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(entries[i].label, want[i].label) << i;
        EXPECT_EQ(entries[i].at_ms, want[i].at_ms) << i;
    }
    EXPECT_EQ(driver.elapsed(), seconds(600));
    for (int times = 1; times <= 3; ++times) {
        EXPECT_EQ(countOf(log, "Task long in SerialExecutionQueue Script: timed out (" +
                                   std::to_string(times) + " times).\n"),
                  1u);
    }
    EXPECT_EQ(countOf(log, "timed out"), 3u);
    EXPECT_EQ(countOf(log, "SerialExecutionQueue (queue_size) Script:, current task: long, queue size: 1\n"),
              3u);
}

TEST(EngineClockTest, WorkOfAnEngineThreadCannotWaitForItselfOrAdvance) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    testing::internal::CaptureStdout();
    auto thread = engineThread([&] {
        EngineClock::waitUntilIdle();
        clock.advance(seconds(1));
    });
    ASSERT_TRUE(thread->join());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_THAT(log, testing::HasSubstr("EngineClock: waitUntilIdle called from engine work is ignored"));
    EXPECT_THAT(log, testing::HasSubstr("ManualClock: advance called from engine work is ignored"));
}

// A queue task that blocks until another engine thread's work, which first waits a second of engine time,
// is done: through a wait token of the other's queue, or for a unit of a counting semaphore that the other
// holds. On a manual clock the blocked task gives its work back while it waits, so the advance can reach
// the other's deadline (it would otherwise wait for ever for the engine to be idle), and the blocked task
// goes on at the moment the other finished.
TEST(EngineClockTest, AnEngineTaskBlockedOnAnotherWaitingForTimeLetsTheManualClockAdvance) {
    const struct {
        const char* name;
        // Starts the other's work (which sleeps `pause`, then calls `done`) and blocks until it is done.
        std::function<void(std::function<void()> done)> blockOnTheOther;
    } cases[] = {
        {"a wait token",
         [](std::function<void()> done) {
             Queue other("clock-wait-other");
             const auto finished = other.enqueueAndWait("sleeps", [&] {
                 EngineClock::sleepFor(seconds(1));
                 done();
                 return true;
             });
             EXPECT_EQ(finished, std::optional<bool>(true));
         }},
        {"a counting semaphore",
         [](std::function<void()> done) {
             CountingSemaphore slots(1);
             slots.acquire();
             Queue other("clock-wait-other");
             other.enqueueWork(
                 "sleeps",
                 [&] {
                     EngineClock::sleepFor(seconds(1));
                     done();
                     slots.release();
                 },
                 Queue::CRITICAL);
             slots.acquire();
             other.flush();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock(TestSupport::kManualStartUnix_ms);
        const EngineClock::time_point start = EngineClock::now();
        std::atomic<int64_t> doneAt_ms{-1};
        std::atomic<int64_t> resumedAt_ms{-1};
        const auto since_ms = [start] {
            return std::chrono::duration_cast<milliseconds>(EngineClock::now() - start).count();
        };
        Queue blocked("clock-wait-blocked");
        blocked.enqueueWork(
            "blocks",
            [&] {
                c.blockOnTheOther([&] { doneAt_ms = since_ms(); });
                resumedAt_ms = since_ms();
            },
            Queue::CRITICAL);
        clock.advance(seconds(2));
        EXPECT_EQ(doneAt_ms.load(), 1000);
        EXPECT_EQ(resumedAt_ms.load(), 1000);
        blocked.flush();
    }
}

// A thread outside the engine (it carries no work) that falls due while an advance runs is woken like any
// other waiter. When the step that wakes it is taken by an engine thread giving its work back, the engine
// stays idle after the wake-up and nothing else would take the next step: the advance must go on with the
// waiters due after it and return.
TEST(EngineClockTest, AnAdvanceGoesOnAfterWakingAThreadOutsideTheEngine) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    const EngineClock::time_point start = EngineClock::now();
    const auto since_ms = [start] {
        return std::chrono::duration_cast<milliseconds>(EngineClock::now() - start).count();
    };
    std::atomic<int64_t> lastAt_ms{-1};
    TestSupport::Gate outsideWaits;
    Background outside([&] {
        outsideWaits.open();
        // What it does once woken is not waited for: it may read a later time.
        EngineClock::sleepUntil(start + seconds(2));
    });
    ASSERT_TRUE(outsideWaits.wait());
    // The outside thread blocks on the clock a moment after it opened the gate; no advance waits for it.
    std::this_thread::sleep_for(milliseconds(50));
    // Its work given back at 1 s (to sleep again), the first engine thread takes the step to 2 s.
    auto first = engineThread([&] {
        EngineClock::sleepUntil(start + seconds(1));
        EngineClock::sleepUntil(start + seconds(5));
    });
    auto last = engineThread([&] {
        EngineClock::sleepUntil(start + seconds(3));
        lastAt_ms = since_ms();
    });
    Background advancing([&] { clock.advance(seconds(10)); });
    ASSERT_TRUE(advancing.join()) << "the advance stopped at " << since_ms() << " ms";
    EXPECT_EQ(lastAt_ms.load(), 3000);
    EXPECT_EQ(since_ms(), 10000);
    EXPECT_TRUE(first->join());
    EXPECT_TRUE(last->join());
    EXPECT_TRUE(outside.join());
}

}  // namespace
}  // namespace VelnoraCpp
