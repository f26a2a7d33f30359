/*
 * Checks when CallbackTimer calls its callback, and how start, stop, resync, interval changes and
 * destruction behave from the test thread, from other threads and from the callback itself. The
 * first tests run on real time: callbacks record their moments in Firings, the test waits for a
 * count, and then compares the gaps with tolerances. The clock tests at the end move time through
 * a ClockDriver and compare a Journal of events with the expected times.
 */
#include "engine/utils/tools/CallbackTimer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Upper-bound slack for "at once" and "about N ms" on a loaded machine under sanitizers. Lower bounds
// from a call to a firing are exact (less a millisecond of clock granularity): the steady clock
// guarantees them. Between two recorded firings the earlier record lags its firing by the callback's
// start-up, so those lower bounds allow kEarly.
constexpr milliseconds kSlack(150);
constexpr milliseconds kGrain(1);
constexpr milliseconds kEarly(20);
using TestSupport::kLongWait;
using TestSupport::waitUntil;

// The cast drops fractions of a millisecond, so a gap of 399.9 ms reads as 399; kGrain absorbs
// this in the lower bounds.
milliseconds since(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<milliseconds>(to - from);
}

// Records the start time of every firing; tests wait for a number of firings with a generous time-out.
class Firings {
  public:
    // Runs on the timer's thread while the test thread waits or reads, so the list is only touched
    // under the mutex.
    void record() {
        std::lock_guard<std::mutex> lock(mutex_);
        times_.push_back(Clock::now());
        changed_.notify_all();
    }
    // Returns true at once if enough firings were recorded before the call, and false when the
    // timeout ends first. The count is a minimum: more firings may have arrived.
    bool waitFor(size_t count, milliseconds timeout = kLongWait) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return times_.size() >= count; });
    }
    // Hands out a copy, so a test can index it while the timer goes on recording.
    std::vector<Clock::time_point> times() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return times_;
    }
    // Takes the lock through times(), so it must not be called with mutex_ held.
    size_t count() const { return times().size(); }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Clock::time_point> times_;
};

// The bounds earliest and latest are measured from the call to start until the first firing.
struct FirstFiringCase {
    const char* name;
    bool fireImmediately;
    milliseconds earliest;
    milliseconds latest;
};

class CallbackTimerFirstFiringTest : public testing::TestWithParam<FirstFiringCase> {};

TEST_P(CallbackTimerFirstFiringTest, FirstFiringFollowsTheFlagThenOneIntervalApart) {
    const FirstFiringCase& c = GetParam();
    // Declared before the timer so that it is destroyed after it: the callback holds a reference
    // to it until the timer's thread has ended.
    Firings firings;
    CallbackTimer timer;
    const auto started = Clock::now();
    timer.start(
        400, [&] { firings.record(); }, c.fireImmediately);
    // Two firings are needed: the first is checked against the flag, the second against the
    // interval.
    ASSERT_TRUE(firings.waitFor(2));
    timer.stop();
    const auto times = firings.times();
    EXPECT_GE(since(started, times[0]), c.earliest - kGrain);
    EXPECT_LE(since(started, times[0]), c.latest);
    // With a 400 ms interval the accepted gap is 380 to 550 ms.
    EXPECT_GE(since(times[0], times[1]), milliseconds(400) - kEarly);
    EXPECT_LE(since(times[0], times[1]), milliseconds(400) + kSlack);
}

INSTANTIATE_TEST_SUITE_P(Flag, CallbackTimerFirstFiringTest,
                         testing::Values(FirstFiringCase{"AtOnce", true, milliseconds(0), kSlack},
                                         FirstFiringCase{"AfterInterval", false, milliseconds(400),
                                                         milliseconds(400) + kSlack}),
                         [](const testing::TestParamInfo<FirstFiringCase>& info) { return info.param.name; });

// The callback takes 250 ms at an interval of 100 ms, so the next firing is already due when it
// returns and must start within kSlack of that end, not a further interval later.
TEST(CallbackTimerTest, CallbackLongerThanIntervalIsFollowedAtOnce) {
    std::mutex mutex;
    std::vector<Clock::time_point> ends;
    Firings firings;
    CallbackTimer timer;
    timer.start(
        100,
        [&] {
            firings.record();
            std::this_thread::sleep_for(milliseconds(250));
            std::lock_guard<std::mutex> lock(mutex);
            ends.push_back(Clock::now());
        },
        true);
    ASSERT_TRUE(firings.waitFor(3));
    timer.stop();
    const auto starts = firings.times();
    std::lock_guard<std::mutex> lock(mutex);
    // A callback records its start before its end, so the latest start may have no end yet. The
    // second condition keeps ends[i - 1] within the list.
    for (size_t i = 1; i < starts.size() && i - 1 < ends.size(); ++i) {
        EXPECT_LE(since(ends[i - 1], starts[i]), kSlack) << "firing " << i;
    }
}

TEST(CallbackTimerTest, StopInsideCallbackEndsTheCalls) {
    std::atomic<int> calls{0};
    CallbackTimer timer;
    timer.start(
        20,
        [&] {
            // This stop runs on the timer's own thread, so it must return without waiting for the
            // callback that is making the call.
            if (++calls == 3) timer.stop();
        },
        true);
    ASSERT_TRUE(waitUntil([&] { return !timer.isRunning(); }));
    // Ten intervals of 20 ms pass here, so a timer that kept firing would show more than 3 calls.
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(calls.load(), 3);
    EXPECT_FALSE(timer.isRunning());
}

struct SingleShotCase {
    const char* name;
    bool throws;
};

class CallbackTimerSingleShotTest : public testing::TestWithParam<SingleShotCase> {};

// A throwing single-shot callback must stop the timer as well, instead of firing again every delay.
TEST_P(CallbackTimerSingleShotTest, RunsOnceThenIsNotRunningAndCanStartAgain) {
    const bool throws = GetParam().throws;
    Firings firings;
    CallbackTimer timer;
    // The error text is expected on standard output, so the capture must begin before the callback
    // can throw.
    testing::internal::CaptureStdout();
    const auto started = Clock::now();
    timer.startSingleTimer(200, [&] {
        firings.record();
        if (throws) throw std::runtime_error("single boom");
    });
    ASSERT_TRUE(firings.waitFor(1));
    EXPECT_TRUE(waitUntil([&] { return !timer.isRunning(); }));
    // A timer that wrongly repeated its 200 ms delay would fire about twice more in this time.
    std::this_thread::sleep_for(milliseconds(500));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(firings.count(), 1u);
    EXPECT_GE(since(started, firings.times()[0]), milliseconds(200) - kGrain);
    // Covers both cases in one comparison: the error line must be present when the callback throws
    // and absent when it returns.
    EXPECT_EQ(log.find("VELNORALib ERROR:    Error running item in CallbackTimer: single boom\n") !=
                  std::string::npos,
              throws);

    // Two firings after the restart show that the single-shot mode does not carry over to a
    // periodic start.
    timer.start(
        50, [&] { firings.record(); }, true);
    EXPECT_TRUE(firings.waitFor(2));
    EXPECT_TRUE(timer.isRunning());
}

INSTANTIATE_TEST_SUITE_P(Callback, CallbackTimerSingleShotTest,
                         testing::Values(SingleShotCase{"Returns", false}, SingleShotCase{"Throws", true}),
                         [](const testing::TestParamInfo<SingleShotCase>& info) { return info.param.name; });

TEST(CallbackTimerTest, ThrowingPeriodicCallbackIsLoggedAndCalledAgain) {
    Firings firings;
    CallbackTimer timer;
    testing::internal::CaptureStdout();
    timer.start(
        30,
        [&] {
            firings.record();
            throw std::runtime_error("boom");
        },
        false);
    // The result is kept and asserted later, because an assertion that returned here would leave
    // standard output captured.
    const bool called_twice = firings.waitFor(2);
    timer.stop();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(called_twice);
    EXPECT_THAT(log, testing::HasSubstr("VELNORALib ERROR:    Error running item in CallbackTimer: boom\n"));
    EXPECT_FALSE(timer.isRunning());
}

TEST(CallbackTimerTest, ShorterIntervalWhoseMomentPassedFiresAtOnceThenAtTheNewPace) {
    Firings firings;
    CallbackTimer timer;
    timer.start(
        1000, [&] { firings.record(); }, true);
    ASSERT_TRUE(firings.waitFor(1));
    // At 600 ms the old schedule has its next firing 400 ms away, while a 50 ms interval counted
    // from the first firing has long passed. A firing within kSlack of the change therefore proves
    // that the new interval was applied to the current wait.
    std::this_thread::sleep_for(milliseconds(600));
    const auto changed = Clock::now();
    timer.changeInterval(50);
    ASSERT_TRUE(firings.waitFor(5));
    timer.stop();
    const auto times = firings.times();
    EXPECT_LE(since(changed, times[1]), kSlack);
    // Starts at 2 because the gap before times[1] spans the change and belongs to neither pace.
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_GE(since(times[i - 1], times[i]), milliseconds(50) - kEarly) << "firing " << i;
        EXPECT_LE(since(times[i - 1], times[i]), milliseconds(50) + kSlack) << "firing " << i;
    }
}

TEST(CallbackTimerTest, ChangeIntervalAndResyncOnStoppedTimerDoNothing) {
    Firings firings;
    CallbackTimer timer;
    // Neither call may leave anything behind: the start below must wait its own 300 ms, not 10 ms,
    // and must not fire at once.
    timer.changeInterval(10);
    timer.resyncInterval(true);
    EXPECT_FALSE(timer.isRunning());
    const auto started = Clock::now();
    timer.start(
        300, [&] { firings.record(); }, false);
    ASSERT_TRUE(firings.waitFor(1));
    EXPECT_GE(since(started, firings.times()[0]), milliseconds(300) - kGrain);
}

TEST(CallbackTimerTest, RepeatedResyncWithoutFiringPostponesEveryFiring) {
    Firings firings;
    CallbackTimer timer;
    timer.start(
        1000, [&] { firings.record(); }, false);
    // Each resync comes 500 ms into a 1000 ms period and moves the due time on: from 1000 to 1500,
    // then 2000, 2500 and 3000 ms. Without them, a firing would fall within the 2000 ms of this
    // loop.
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(milliseconds(500));
        timer.resyncInterval(false);
    }
    EXPECT_EQ(firings.count(), 0u);
    timer.stop();
}

TEST(CallbackTimerTest, ResyncWithFiringFiresAtOnceAndRestartsThePeriod) {
    Firings firings;
    CallbackTimer timer;
    timer.start(
        500, [&] { firings.record(); }, false);
    std::this_thread::sleep_for(milliseconds(100));
    const auto resynced = Clock::now();
    timer.resyncInterval(true);
    ASSERT_TRUE(firings.waitFor(2));
    timer.stop();
    const auto times = firings.times();
    EXPECT_LE(since(resynced, times[0]), kSlack);
    // The old schedule would have fired at 500 ms, only about 400 ms after the resync at 100 ms,
    // which is below the 480 ms allowed here.
    EXPECT_GE(since(times[0], times[1]), milliseconds(500) - kEarly);
}

TEST(CallbackTimerTest, ResyncFromAnotherThreadWaitsForRunningCallback) {
    Firings firings;
    std::atomic<bool> callback_ended{false};
    CallbackTimer timer;
    timer.start(
        1000,
        [&] {
            firings.record();
            // The firing is recorded first, so the count is 1 during the first call, and only that
            // call is long.
            if (firings.count() == 1) {
                std::this_thread::sleep_for(milliseconds(300));
                callback_ended = true;
            }
        },
        true);
    ASSERT_TRUE(firings.waitFor(1));
    const auto resynced = Clock::now();
    timer.resyncInterval(false);
    // Checked straight after the resync: the flag is set only at the end of the 300 ms sleep, so
    // it shows that the resync waited.
    EXPECT_TRUE(callback_ended.load());
    ASSERT_TRUE(firings.waitFor(2));
    timer.stop();
    // Measured from before the resync call, so time spent waiting for the callback can only
    // lengthen the gap.
    EXPECT_GE(since(resynced, firings.times()[1]), milliseconds(1000) - kGrain);
}

TEST(CallbackTimerTest, DestroyingRunningTimerReturnsAfterItsThreadEnded) {
    // The counters are static and shared by all timers, so the test compares with their values at
    // entry and does not assume zero.
    const int32_t timers_before = CallbackTimer::TimerCount;
    const int32_t threads_before = CallbackTimer::ThreadCount;
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    {
        CallbackTimer timer;
        EXPECT_EQ(CallbackTimer::TimerCount, timers_before + 1);
        timer.start(
            10,
            [&] {
                entered = true;
                std::this_thread::sleep_for(milliseconds(200));
                finished = true;
            },
            true);
        // Makes sure the destructor at the end of this block meets a callback in the middle of its
        // 200 ms sleep.
        ASSERT_TRUE(waitUntil([&] { return entered.load(); }));
    }
    // The callback sets this last, so it is true here only if the destructor waited for the
    // callback to end.
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(CallbackTimer::TimerCount, timers_before);
    EXPECT_EQ(CallbackTimer::ThreadCount, threads_before);
}

TEST(CallbackTimerTest, StartFromOwnCallbackIsRefusedAndLogged) {
    Firings firings;
    CallbackTimer timer;
    testing::internal::CaptureStdout();
    timer.start(
        20,
        [&] {
            firings.record();
            // Only the first firing tries the nested start. Its callback is empty and records
            // nothing, so if it replaced the running one the count would stay at 1.
            if (firings.count() == 1)
                timer.start(
                    20, [] {}, true);
        },
        true);
    // Three firings show that the original callback survived the refused start. The result is
    // checked after the capture has ended.
    const bool kept_firing = firings.waitFor(3);
    timer.stop();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(kept_firing);
    EXPECT_THAT(log,
                testing::HasSubstr("CallbackTimer: start called from the timer's own callback is ignored"));
}

TEST(CallbackTimerTest, StopsAndRestartsFromManyThreadsWithoutLosingTheThread) {
    const int32_t threads_before = CallbackTimer::ThreadCount;
    // Declared outside the block, so it outlives the timer whose callbacks increment it.
    std::atomic<int> calls{0};
    {
        CallbackTimer timer;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 20; ++i) {
                    // Adding the thread number staggers the operations: in the first round thread
                    // 0 stops, thread 1 starts and thread 2 resyncs and changes the interval, so
                    // different calls meet on one timer.
                    if ((i + t) % 3 == 0) {
                        timer.stop();
                    } else if ((i + t) % 3 == 1) {
                        timer.start(
                            1, [&] { ++calls; }, true);
                    } else {
                        timer.resyncInterval(i % 2 == 0);
                        timer.changeInterval(2);
                    }
                }
            });
        }
        // All callers must be finished before the timer is destroyed at the end of the block.
        for (std::thread& thread : threads) thread.join();
    }
    // A restart that lost track of an earlier thread would leave the count above its value at
    // entry.
    EXPECT_EQ(CallbackTimer::ThreadCount, threads_before);
}

// The scripts below run on both engine clocks: the same firings at the same times (exact on the manual
// clock, up to the wake-up latency on the wall clock).
class CallbackTimerClockTest : public testing::TestWithParam<TestSupport::ClockKind> {};

// Starts `timer` at a 100 ms interval: each firing is journalled as "fired" and counted in `calls`, and
// then `afterCall` gets the count so far.
template <typename AfterCall>
void startCountedTimer(CallbackTimer& timer, TestSupport::Journal& journal, std::atomic<int>& calls,
                       bool fireImmediately, AfterCall afterCall) {
    // The callback copies afterCall but refers to journal and calls, so both must outlive the
    // timer.
    timer.start(
        100,
        [&journal, &calls, afterCall] {
            journal.add("fired");
            // The increment returns the count including this firing, so afterCall gets 1 on the
            // first call.
            afterCall(++calls);
        },
        fireImmediately);
}

INSTANTIATE_TEST_SUITE_P(Clock, CallbackTimerClockTest,
                         testing::Values(TestSupport::ClockKind::Wall, TestSupport::ClockKind::Manual),
                         [](const testing::TestParamInfo<TestSupport::ClockKind>& info) {
                             return TestSupport::clockName(info.param);
                         });

TEST_P(CallbackTimerClockTest, ATimerStartedFromACallbackKeepsItsOwnSchedule) {
    TestSupport::ClockDriver driver(GetParam());
    TestSupport::Journal journal(driver);
    CallbackTimer first;
    CallbackTimer second;
    // Starting a different timer from a callback is allowed; only a start of the timer whose
    // callback is running is refused. The second timer counts from 300 ms, which puts its firings
    // at 500, 700 and 900 ms.
    first.startSingleTimer(300, [&] {
        journal.add("first");
        second.start(
            200, [&] { journal.add("second"); }, false);
    });
    // Stopped between the third firing of `second` (900 ms) and its fourth (1100 ms), with room for the
    // wall clock's wake-up latency.
    driver.pass(milliseconds(1050));
    second.stop();
    EXPECT_FALSE(first.isRunning());
    TestSupport::expectJournal(driver, journal,
                               {{"first", 300}, {"second", 500}, {"second", 700}, {"second", 900}});
}

// The first callback runs until 300 ms, so the firing due at 100 ms waits for it; a stop at 150 ms
// cancels that due firing: the callback never runs again.
TEST_P(CallbackTimerClockTest, ATimerStoppedWhileDueDoesNotFireAgain) {
    TestSupport::ClockDriver driver(GetParam());
    TestSupport::Journal journal(driver);
    std::atomic<int> calls{0};
    CallbackTimer timer;
    startCountedTimer(timer, journal, calls, true, [](int call) {
        // Sleeps on the engine clock, so on the manual clock the callback ends only when the
        // driver has moved time to 300 ms.
        if (call == 1) EngineClock::sleepFor(milliseconds(300));
    });
    driver.pass(milliseconds(150));
    // A stop that waits for the running callback would block this thread, which is the one that
    // moves the manual clock, so it runs in the background.
    TestSupport::Background stopper([&] { timer.stop(); });
    // The timer must report that it is stopped before time moves on, so that the stop takes effect
    // while the first callback is still running.
    ASSERT_TRUE(waitUntil([&] { return !timer.isRunning(); }));
    // Takes time to 500 ms, past the callback's end at 300 ms and the intervals after it, where a
    // cancelled firing would show.
    driver.pass(milliseconds(350));
    ASSERT_TRUE(stopper.join());
    EXPECT_EQ(calls.load(), 1);
    TestSupport::expectJournal(driver, journal, {{"fired", 0}});
}

// A timer paused by its second callback stays asleep through any length of time, a resync brings it back
// one interval later at its old pace, and a stop ends a paused timer at once.
TEST_P(CallbackTimerClockTest, APauseHoldsUntilTheNextResync) {
    TestSupport::ClockDriver driver(GetParam());
    TestSupport::Journal journal(driver);
    std::atomic<int> calls{0};
    CallbackTimer timer;
    startCountedTimer(timer, journal, calls, false, [&timer](int call) {
        if (call == 2) timer.pauseUntilResync();
    });
    // Time reaches 650 ms; an unpaused timer would also have fired at 300, 400, 500 and 600 ms.
    driver.pass(milliseconds(650));
    EXPECT_EQ(calls.load(), 2);
    // A paused timer still counts as running, unlike a stopped one.
    EXPECT_TRUE(timer.isRunning());
    // The new period begins at 650 ms, so firings follow at 750 and 850 ms, and the stop at 900 ms
    // comes before the one at 950 ms.
    timer.resyncInterval(false);
    driver.pass(milliseconds(250));
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    TestSupport::expectJournal(driver, journal, {{"fired", 100}, {"fired", 200}, {"fired", 750}, {"fired", 850}});
}

}  // namespace
}  // namespace VelnoraCpp
