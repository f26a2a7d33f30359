/*
 * Exercises a queue that runs its tasks one at a time on a worker thread, checking execution
 * order, wait tokens, counters and log text. Most tests first park the worker on a Gate, so that a
 * known backlog builds up behind a running task, and open the gate once the state has been
 * checked. Calls that block until the running task ends go through Background, since the test
 * thread itself has to open the gate they depend on. Timing tests replace real time with a
 * ManualClock, while the producer and streaming tests use real threads and sleeps. Log checks
 * capture stdout around the calls of interest and compare exact lines.
 */
#include "engine/utils/tools/SerialExecutionQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueueMultiProvider.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using testing::HasSubstr;
using testing::Not;
using TestSupport::Background;
using TestSupport::Gate;
using TestSupport::waitUntil;
using Queue = SerialExecutionQueue;

using TestSupport::countOf;

// Occupies the worker until `release` opens; returns once the task has started.
std::shared_ptr<Gate> blockWorker(Queue& queue, const std::string& label = "blocker") {
    // Both gates are shared pointers captured by value, because the task is still running when
    // this function returns and its local variables are gone.
    auto release = std::make_shared<Gate>();
    auto started = std::make_shared<Gate>();
    queue.enqueueWork(
        label,
        [started, release] {
            started->open();
            release->wait();
        },
        Queue::CRITICAL);
    // From here on the blocker is the running task and no longer a pending one, so callers can
    // compare queue.size() with exactly the number of tasks they post afterwards.
    EXPECT_TRUE(started->wait());
    return release;
}

// Order of events seen by tasks and tests; safe from any thread.
class Journal {
  public:
    void add(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
    }
    // Returns a copy made under the lock, so a test can compare it while the worker may still be
    // adding events.
    std::vector<std::string> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

  private:
    // Mutable so that the const events() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// One backlog size and the expected fate of a non-critical task posted on top of it. The blocker
// that holds the worker is not part of `pending`.
struct AdmissionCase {
    size_t pending;
    bool nonCriticalQueued;
};

class SerialExecutionQueueAdmissionTest : public testing::TestWithParam<AdmissionCase> {};

TEST_P(SerialExecutionQueueAdmissionTest, NonCriticalRefusedAtFiftyPendingCriticalAlwaysQueued) {
    const AdmissionCase& c = GetParam();
    std::atomic<int> ran{0};
    Queue queue("Admission:");
    auto release = blockWorker(queue);
    // The fillers are critical so that the limit under test cannot refuse them. They capture `ran`
    // by reference, which is fine because the test waits for the last task before it ends.
    for (size_t i = 0; i < c.pending; ++i)
        queue.enqueueWork(
            "fill", [&] { ++ran; }, Queue::CRITICAL);
    ASSERT_EQ(queue.size(), c.pending);

    // Capture starts after the filling and ends before the worker is released, so the text holds
    // just what the two posts below print.
    testing::internal::CaptureStdout();
    const Queue::WaitToken non_critical = queue.enqueueWork(
        "nc", [&] { ++ran; }, Queue::NON_CRITICAL);
    const Queue::WaitToken critical = queue.enqueueWork(
        "c", [&] { ++ran; }, Queue::CRITICAL);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string refusal =
        "VELNORALib INFO:    SerialExecutionQueue Admission: length > MAX_LENGTH; dropping noncritical task "
        "nc.\n";
    // The refusal line must be present exactly when the task was not queued, so one comparison
    // covers both cases.
    EXPECT_EQ(log.find(refusal) != std::string::npos, !c.nonCriticalQueued);
    // Both cases end at 51 pending tasks: 49 plus both new ones, or 50 plus the critical one
    // alone. The second case also shows that a critical task passes the limit.
    EXPECT_EQ(queue.size(), c.pending + (c.nonCriticalQueued ? 2 : 1));

    release->open();
    // The critical task is the last one in line, so once it has finished the fillers and any
    // accepted non-critical task have run too, and `ran` can be read without a further flush.
    EXPECT_TRUE(critical.waitUntilFinished());
    // The token of a refused task reports false and does not block, just like an empty token.
    EXPECT_EQ(non_critical.waitUntilFinished(), c.nonCriticalQueued);
    EXPECT_EQ(non_critical.isFinished(), c.nonCriticalQueued);
    EXPECT_EQ(ran.load(), static_cast<int>(c.pending) + (c.nonCriticalQueued ? 2 : 1));
}

INSTANTIATE_TEST_SUITE_P(Pending, SerialExecutionQueueAdmissionTest,
                         testing::Values(AdmissionCase{49, true}, AdmissionCase{50, false}),
                         [](const testing::TestParamInfo<AdmissionCase>& info) {
                             // Yields the test names "49" and "50". GoogleTest needs these
                             // suffixes to be unique and free of punctuation.
                             return std::to_string(info.param.pending);
                         });

TEST(SerialExecutionQueueTest, EmptyTokenReportsNothing) {
    // A default-constructed token belongs to no task. Waiting on it has to return false instead of
    // blocking, as callers may wait on a token without knowing whether their task was accepted.
    const Queue::WaitToken empty;
    EXPECT_FALSE(empty.waitUntilFinished());
    EXPECT_FALSE(empty.isFinished());
}

TEST(SerialExecutionQueueTest, StoppedQueueIgnoresTasksUntilStartedOnTheSameWorker) {
    Queue queue("Stopping:");
    std::thread::id before_stop;
    // Waiting for the task makes its write to before_stop complete, and visible here, before the
    // value is compared further down.
    ASSERT_TRUE(queue.enqueueWork([&] { before_stop = std::this_thread::get_id(); }, Queue::CRITICAL)
                    .waitUntilFinished());

    // The argument false means tasks of both kinds are discarded, not only the non-critical ones.
    queue.stopAndEmptyQueue(false);
    EXPECT_FALSE(queue.isRunning());
    std::atomic<bool> ran_while_stopped{false};
    testing::internal::CaptureStdout();
    // Even a critical task is turned away by a stopped queue. Its token is empty, so the wait
    // below returns false at once.
    const Queue::WaitToken ignored = queue.enqueueWork(
        "t9", [&] { ran_while_stopped = true; }, Queue::CRITICAL);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ignored.waitUntilFinished());
    EXPECT_THAT(log, HasSubstr("VELNORALib INFO:    Tried to enqueue task t9 in stopped SerialExecutionQueue "
                               "Stopping:. Ignored.\n"));

    queue.start();
    EXPECT_TRUE(queue.isRunning());
    std::thread::id after_start;
    ASSERT_TRUE(queue.enqueueWork([&] { after_start = std::this_thread::get_id(); }, Queue::CRITICAL)
                    .waitUntilFinished());
    // Equal ids show that stopping leaves the worker thread in place and that start() resumes it
    // instead of creating another.
    EXPECT_EQ(after_start, before_stop);
    // Checked after a later task has run: had the ignored task merely been delayed until start(),
    // it would have run before that one.
    EXPECT_FALSE(ran_while_stopped.load());
}

// Emptying and destruction while a task runs: pending tasks never run, their waiters wake at once, and
// the call returns only after the running task has ended. With `takenTogether` the pending tasks were
// posted while a gate task held the worker, so that the worker takes them off the list together with the
// running task; they are still pending and are discarded all the same.
struct EmptyingCase {
    // Used as the suffix of the test name, so it may contain only letters, digits and underscores.
    const char* name;
    const char* logLine;
    // Receives the owning pointer by reference, so that a case can either call a method on the
    // queue or destroy it with reset().
    std::function<void(std::unique_ptr<Queue>&)> act;
    bool takenTogether = false;
};

class SerialExecutionQueueEmptyingTest : public testing::TestWithParam<EmptyingCase> {};

TEST_P(SerialExecutionQueueEmptyingTest, DiscardsPendingAndWaitsForTheRunningTask) {
    auto queue = std::make_unique<Queue>("Emptying:");
    // Non-null only in the taken-together cases, where it doubles as the flag for them in the rest
    // of the test.
    std::shared_ptr<Gate> open_gate = GetParam().takenTogether ? blockWorker(*queue, "gate") : nullptr;
    std::atomic<bool> running_ended{false};
    auto release = std::make_shared<Gate>();
    auto started = std::make_shared<Gate>();
    queue->enqueueWork(
        "running",
        [&running_ended, started, release] {
            started->open();
            release->wait();
            running_ended = true;
        },
        Queue::CRITICAL);
    // With the gate closed the running task cannot start yet, so waiting here would hold up the
    // posts that have to come before the gate opens. That wait follows after the gate is opened.
    if (!open_gate) {
        ASSERT_TRUE(started->wait());
    }
    std::atomic<int> pending_ran{0};
    std::vector<Queue::WaitToken> tokens;
    for (int i = 0; i < 3; ++i) tokens.push_back(queue->enqueueWork([&] { ++pending_ran; }, Queue::CRITICAL));
    if (open_gate) open_gate->open();
    ASSERT_TRUE(started->wait());
    // Counts the three waiting tasks and not the running one, even if the worker has already taken
    // all of them off the list.
    EXPECT_EQ(queue->size(), 3u);
    // Taken while four tasks are alive, the running one and the three pending ones. The count is a
    // static member shared by all queues, so the test compares a difference and not an absolute
    // value.
    const int32_t tasks_before = Queue::TaskCount;

    testing::internal::CaptureStdout();
    // The action blocks until the running task ends, and that task waits for `release`, which this
    // thread opens below. Calling the action directly would deadlock.
    Background act([&] { GetParam().act(queue); });
    // True here means finished or discarded, not that the task ran. These waits return while
    // `release` is still closed, which shows that the waiters do not depend on the running task.
    for (const Queue::WaitToken& token : tokens) EXPECT_TRUE(token.waitUntilFinished());
    EXPECT_FALSE(act.finished());
    release->open();
    // After the join the queue pointer may be null, as the destroying cases reset it, so nothing
    // below touches the queue object.
    ASSERT_TRUE(act.join());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(running_ended.load());
    EXPECT_EQ(pending_ran.load(), 0);
    // One running task plus three discarded ones: discarding has to lower the count just as
    // running does.
    EXPECT_EQ(Queue::TaskCount, tasks_before - 4);
    EXPECT_THAT(log, HasSubstr(GetParam().logLine));
}

INSTANTIATE_TEST_SUITE_P(
    Action, SerialExecutionQueueEmptyingTest,
    testing::Values(
        EmptyingCase{"StopAndEmpty",
                     "VELNORALib INFO:    SerialExecutionQueue Emptying: is being emptied of all tasks. "
                     "queueSize was: 3\n",
                     [](std::unique_ptr<Queue>& queue) { queue->stopAndEmptyQueue(false); }},
        EmptyingCase{"Destroy", "VELNORALib DEBUG:    Terminating queue Emptying:\n",
                     [](std::unique_ptr<Queue>& queue) { queue.reset(); }},
        EmptyingCase{"StopAndEmptyTakenTogether",
                     "VELNORALib INFO:    SerialExecutionQueue Emptying: is being emptied of all tasks. "
                     "queueSize was: 3\n",
                     [](std::unique_ptr<Queue>& queue) { queue->stopAndEmptyQueue(false); }, true},
        EmptyingCase{"DestroyTakenTogether", "VELNORALib DEBUG:    Terminating queue Emptying:\n",
                     [](std::unique_ptr<Queue>& queue) { queue.reset(); }, true}),
    [](const testing::TestParamInfo<EmptyingCase>& info) { return info.param.name; });

// With `taken_together` the tasks behind the blocker were posted while a gate task held the worker, so
// that the worker takes them off the list together with the blocker: the emptying sorts them all the same.
TEST(SerialExecutionQueueTest, NonCriticalEmptyingKeepsCriticalOrderAndWaitsOnlyForTheRunningTask) {
    for (const bool taken_together : {false, true}) {
        SCOPED_TRACE(taken_together ? "taken together with the blocker" : "pending behind the blocker");
        Queue queue("Partial:");
        Journal journal;
        // As in the emptying cases above, a non-null pointer marks the pass in which the tasks are
        // posted behind a closed gate.
        std::shared_ptr<Gate> open_gate = taken_together ? blockWorker(queue, "gate") : nullptr;
        auto release = std::make_shared<Gate>();
        auto started = std::make_shared<Gate>();
        queue.enqueueWork(
            "blocker",
            [started, release] {
                started->open();
                release->wait();
            },
            Queue::CRITICAL);
        if (!open_gate) {
            ASSERT_TRUE(started->wait());
        }
        // Keeps C1 running after the blocker has ended, so that C2 and C3 are certain to be
        // pending when their tokens are checked.
        auto hold_first_kept = std::make_shared<Gate>();
        queue.enqueueWork(
            "C1",
            [&journal, hold_first_kept] {
                journal.add("C1");
                hold_first_kept->wait();
            },
            Queue::CRITICAL);
        std::vector<Queue::WaitToken> kept_tokens;
        std::vector<Queue::WaitToken> discarded_tokens;
        // The first letter selects the kind and thereby the token list. Capturing the bare pointer
        // in the task is fine because string literals live for the whole program.
        for (const char* label : {"N1", "C2", "N2", "N3", "C3"}) {
            const bool critical = label[0] == 'C';
            (critical ? kept_tokens : discarded_tokens)
                .push_back(queue.enqueueWork(
                    label, [&journal, label] { journal.add(label); },
                    critical ? Queue::CRITICAL : Queue::NON_CRITICAL));
        }
        if (open_gate) open_gate->open();
        ASSERT_TRUE(started->wait());

        testing::internal::CaptureStdout();
        // Runs in the background because the call returns only after the blocker has ended, and
        // the blocker is released from this thread.
        Background empty([&] { queue.emptyQueue(true); });
        // Of the six pending tasks C1, N1, C2, N2, N3 and C3, the three critical ones remain.
        // Waiting for this size before releasing the blocker matters: if C1 started before the
        // emptying, the logged queue size would be 5 and not 6.
        EXPECT_TRUE(waitUntil([&] { return queue.size() == 3; }));
        release->open();
        // Returns once the blocker has ended, although C1 now runs and C2, C3 are still pending.
        EXPECT_TRUE(empty.join());
        const std::string log = testing::internal::GetCapturedStdout();
        // The discarded tasks count as finished while the kept ones around them do not.
        for (const Queue::WaitToken& token : discarded_tokens) EXPECT_TRUE(token.isFinished());
        // Holds the tokens of C2 and C3 only. Both are stuck behind C1, which waits for
        // hold_first_kept.
        for (const Queue::WaitToken& token : kept_tokens) EXPECT_FALSE(token.isFinished());
        // A task posted after the emptying runs after the kept ones.
        queue.enqueueWork(
            "C4", [&journal] { journal.add("C4"); }, Queue::CRITICAL);
        hold_first_kept->open();
        for (const Queue::WaitToken& token : kept_tokens) EXPECT_TRUE(token.waitUntilFinished());
        // C4 was posted without keeping its token, so a flush is what makes sure it is in the
        // journal before the comparison.
        queue.flush();
        EXPECT_EQ(journal.events(), (std::vector<std::string>{"C1", "C2", "C3", "C4"}));
        EXPECT_THAT(
            log, HasSubstr("VELNORALib INFO:    SerialExecutionQueue Partial: is being emptied of only non "
                           "critical tasks. queueSize was: 6\n"));
        EXPECT_TRUE(queue.isRunning());
    }
}

TEST(SerialExecutionQueueTest, FlushFromOutsideReturnsAfterAllPendingRan) {
    Queue queue("Flush:");
    std::atomic<int> ran{0};
    auto release = blockWorker(queue);
    for (int i = 0; i < 5; ++i) queue.enqueueWork([&] { ++ran; }, Queue::CRITICAL);
    // stopAndFlush() blocks until the five tasks have run, which cannot happen while the blocker
    // holds the worker, hence the background thread.
    Background flush([&] { queue.stopAndFlush(); });
    // The queue must be known to be stopped before the next post. Otherwise that task could still
    // be accepted, and its wait would hang behind the blocker.
    ASSERT_TRUE(waitUntil([&] { return !queue.isRunning(); }));
    EXPECT_FALSE(flush.finished());
    // The task would add 100, so if it ran by mistake the final count could not be 5.
    EXPECT_FALSE(queue.enqueueWork([&] { ran += 100; }, Queue::CRITICAL).waitUntilFinished());
    release->open();
    ASSERT_TRUE(flush.join());
    EXPECT_EQ(ran.load(), 5);
    // Flushing does not start the queue again; it stays stopped until start() is called.
    EXPECT_FALSE(queue.isRunning());
}

TEST(SerialExecutionQueueTest, BlockingCallsFromInsideTheQueueReturnAtOnce) {
    Queue queue("Inside:");
    Gate returned;
    queue.enqueueWork(
        [&] {
            // Each of these three calls normally waits for the running task, which here is the
            // caller itself, so a real wait would never end. Reaching open() proves that they all
            // returned.
            queue.flush();
            queue.emptyQueue(false);
            queue.stopAndFlush();
            // Undoes the stop made by stopAndFlush().
            queue.start();
            returned.open();
        },
        Queue::CRITICAL);
    EXPECT_TRUE(returned.wait());
}

TEST(SerialExecutionQueueTest, TaskPostedFromTheWorkerGetsEmptyTokenAndRunsAfterItsPoster) {
    Queue queue("Nested:");
    Journal journal;
    // Starts without a value, so the comparison with false below fails if the outer task never got
    // as far as setting it. A plain bool could not tell the two apart.
    std::optional<bool> inner_token_finished;
    Gate inner_ran;
    queue.enqueueWork(
        [&] {
            const Queue::WaitToken inner = queue.enqueueWork(
                "inner",
                [&] {
                    journal.add("inner");
                    inner_ran.open();
                },
                Queue::CRITICAL);
            // The inner task can start only after this one ends, so a token that really waited
            // would block the worker forever. An empty token returns false from both calls.
            inner_token_finished = inner.waitUntilFinished() || inner.isFinished();
            journal.add("outer end");
        },
        Queue::CRITICAL);
    // The inner task opens the gate after its journal entry and runs after its poster on the same
    // worker, so both entries and inner_token_finished are complete once the wait returns.
    ASSERT_TRUE(inner_ran.wait());
    EXPECT_EQ(inner_token_finished, false);
    EXPECT_EQ(journal.events(), (std::vector<std::string>{"outer end", "inner"}));
}

// On a manual clock, so the 2.5 s task takes no real time and the watchdog ticks at exact moments.
TEST(SerialExecutionQueueTest, WatchdogLogsEachSecondOfALongTaskAndTheTasksBehindIt) {
    // Capture spans the whole inner block, so the text is read only after the queue has been
    // destroyed and its threads can no longer print.
    testing::internal::CaptureStdout();
    {
        // Declared before the queue and therefore destroyed after it: the queue's threads must not
        // outlive the clock they sleep on.
        ManualClock clock(TestSupport::kManualStartUnix_ms);
        Queue queue("Watchdog:");
        queue.enqueueWork(
            "slow", [] { EngineClock::sleepFor(std::chrono::milliseconds(2500)); }, Queue::CRITICAL);
        const Queue::WaitToken next = queue.enqueueWork(
            "next", [] {}, Queue::CRITICAL);
        // One millisecond short of the task's end, so the slow task still holds the worker and
        // "next" cannot have started.
        clock.advance(std::chrono::milliseconds(2499));
        EXPECT_FALSE(next.isFinished());
        clock.advance(std::chrono::milliseconds(1));
        // Checked without a wait, so the test relies on advance() returning only once the threads
        // it woke have done their work.
        EXPECT_TRUE(next.isFinished());
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        countOf(log,
                "VELNORALib INFO:    Task slow in SerialExecutionQueue Watchdog: timed out (1 times).\n"),
        1u);
    EXPECT_EQ(
        countOf(log,
                "VELNORALib INFO:    Task slow in SerialExecutionQueue Watchdog: timed out (2 times).\n"),
        1u);
    // The ticks fall at 1000 ms and 2000 ms. The next would come at 3000 ms, after the task's end
    // at 2500 ms, so there are two lines and no third.
    EXPECT_EQ(countOf(log, "timed out"), 2u);
    // The logged size is 1 because only "next" is pending; the running task is named separately.
    EXPECT_THAT(log,
                HasSubstr("VELNORALib INFO:    SerialExecutionQueue (queue_size) Watchdog:, current task: "
                          "slow, queue size: 1\n"));
}

// An idle queue's watchdog sleeps; a long task that comes after a long idle stretch is watched all the
// same, from its own start.
TEST(SerialExecutionQueueTest, AfterALongIdleStretchTheWatchdogWatchesTheNextTaskFromItsStart) {
    testing::internal::CaptureStdout();
    {
        ManualClock clock(TestSupport::kManualStartUnix_ms);
        Queue queue("Idle:");
        ASSERT_TRUE(queue.enqueueWork("first", [] {}, Queue::CRITICAL).waitUntilFinished());
        // Ten minutes with nothing to run. A watchdog that counted from its last activity would
        // report the next task too early.
        clock.advance(std::chrono::seconds(600));
        queue.enqueueWork(
            "late", [] { EngineClock::sleepFor(std::chrono::milliseconds(1500)); }, Queue::CRITICAL);
        clock.advance(std::chrono::milliseconds(999));
        // Ends the first capture to prove that 999 ms into the task nothing has been reported. A
        // new capture starts right after it for the remaining time.
        EXPECT_EQ(countOf(testing::internal::GetCapturedStdout(), "timed out"), 0u);
        testing::internal::CaptureStdout();
        // Reaches 1000 ms after the start of the task, when the first report is due. The following
        // 500 ms bring the task to its end at 1500 ms, before a second report at 2000 ms.
        clock.advance(std::chrono::milliseconds(1));
        clock.advance(std::chrono::milliseconds(500));
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        countOf(log, "VELNORALib INFO:    Task late in SerialExecutionQueue Idle: timed out (1 times).\n"),
        1u);
    EXPECT_EQ(countOf(log, "timed out"), 1u);
}

TEST(SerialExecutionQueueTest, EscapingExceptionIsLoggedAndTheWorkerGoesOn) {
    Queue queue("Throwing:");
    testing::internal::CaptureStdout();
    const Queue::WaitToken standard =
        queue.enqueueWork([] { throw std::runtime_error("task boom"); }, Queue::CRITICAL);
    // An int is not derived from std::exception, so a handler for that type alone would let it
    // escape and terminate the process.
    const Queue::WaitToken other = queue.enqueueWork([] { throw 42; }, Queue::CRITICAL);
    // Calling an empty std::function would throw std::bad_function_call. Whichever way the queue
    // deals with it, its token has to finish like the others.
    const Queue::WaitToken empty_function = queue.enqueueWork(std::function<void()>(), Queue::CRITICAL);
    std::atomic<bool> next_ran{false};
    const Queue::WaitToken next = queue.enqueueWork([&] { next_ran = true; }, Queue::CRITICAL);
    EXPECT_TRUE(standard.waitUntilFinished());
    EXPECT_TRUE(other.waitUntilFinished());
    EXPECT_TRUE(empty_function.waitUntilFinished());
    EXPECT_TRUE(next.waitUntilFinished());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(next_ran.load());
    EXPECT_EQ(countOf(log, "VELNORALib ERROR:    Error running item in SerialExecutionQueue: task boom\n"),
              1u);
    // One of the two lines is the "task boom" line checked above, so the other three tasks
    // together add exactly one more.
    EXPECT_EQ(countOf(log, "Error running item in SerialExecutionQueue"), 2u);
}

// Producers posting plain tasks, or plain and batched ones mixed (a sample stream's), see each of their
// tasks run once, in their order, one at a time.
class SerialExecutionQueueProducersTest : public testing::TestWithParam<bool> {};

TEST_P(SerialExecutionQueueProducersTest, TasksFromEightProducersRunOneAtATimeInEachProducersOrder) {
    const bool mixBatched = GetParam();
    constexpr int kProducers = 8;
    constexpr int kTasksEach = 150;
    Queue queue("Producers:");
    // Raised on entry and lowered on exit of each task. Any value other than 1 right after the
    // increment means that another task is inside at the same moment.
    std::atomic<int> in_flight{0};
    std::atomic<int> overlaps{0};
    // Needs no lock as long as the queue keeps its promise of one task at a time. The test thread
    // reads it only after the flush.
    std::vector<std::vector<int>> seen(kProducers);  // touched only by the worker
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kTasksEach; ++i) {
                // Takes p and i by value because they change or go out of scope before the task
                // runs. The rest is captured by reference and outlives the flush.
                auto task = [&, p, i] {
                    if (++in_flight != 1) ++overlaps;
                    seen[p].push_back(i);
                    // Long enough that watchdog ticks meet running and pending tasks.
                    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    --in_flight;
                };
                // Batches two tasks out of three. Producer 0 posts i = 0 and 3 plainly and 1 and 2
                // batched; adding p shifts the pattern, so the producers do not switch in step.
                if (mixBatched && (i + p) % 3 != 0) {
                    queue.enqueueBatched(std::to_string(p), task);
                } else {
                    // Critical, because eight producers can build a backlog past the admission
                    // limit, where non-critical tasks would be dropped and the sequences would
                    // have gaps.
                    queue.enqueueWork(std::to_string(p), task, Queue::CRITICAL);
                }
                // The result does not matter; the call makes size() compete with the posts and the
                // worker.
                if (i % 20 == 0) (void)queue.size();
                // Pauses, so that the posts meet a busy, a lingering and an idle worker.
                if (mixBatched && i % 40 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2 * p));
            }
        });
    }
    for (std::thread& producer : producers) producer.join();
    // Batched posts leave no token to wait on, so the flush is what guarantees that every task has
    // run before the results are read.
    queue.flush();
    EXPECT_EQ(overlaps.load(), 0);
    for (int p = 0; p < kProducers; ++p) {
        // Stops the test on a wrong size, since the loop below would otherwise index past the end
        // of the vector.
        ASSERT_EQ(seen[p].size(), static_cast<size_t>(kTasksEach));
        for (int i = 0; i < kTasksEach; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(PlainOrMixed, SerialExecutionQueueProducersTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("PlainAndBatched") : std::string("Plain");
                         });

// Producers, emptying and flushing at once: every critical task runs, every token that was handed out
// finishes, and nothing deadlocks.
TEST(SerialExecutionQueueTest, ConcurrentProducersEmptyingAndFlushingKeepCriticalTasks) {
    constexpr int kProducers = 8;
    constexpr int kTasksEach = 200;
    Queue queue("Mixed:");
    std::atomic<int> critical_ran{0};
    std::atomic<int> unfinished_tokens{0};
    std::atomic<bool> producing{true};
    testing::internal::CaptureStdout();
    // Empties non-critical tasks and flushes over and over while the producers post, so that these
    // calls overlap in many different ways.
    Background janitor([&] {
        while (producing) {
            queue.emptyQueue(true);
            queue.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kTasksEach; ++i) {
                // Half of each producer's 200 tasks are critical; adding p makes neighbouring
                // producers alternate in opposite order.
                const bool critical = (i + p) % 2 == 0;
                // Only critical tasks are counted. How many non-critical ones run depends on
                // timing, since they can be refused or discarded.
                const Queue::WaitToken token = queue.enqueueWork(
                    "m", [&, critical] { critical_ran += critical ? 1 : 0; },
                    critical ? Queue::CRITICAL : Queue::NON_CRITICAL);
                // A critical task is never refused nor discarded here, so its token always finishes.
                if (critical && i % 25 == 0 && !token.waitUntilFinished()) ++unfinished_tokens;
            }
        });
    }
    for (std::thread& producer : producers) producer.join();
    // Cleared only after the producers have been joined, so the janitor competes with them to the
    // very end. It leaves its loop after the current round.
    producing = false;
    ASSERT_TRUE(janitor.join());
    queue.flush();
    // Ends the capture and drops the text: the number of refusal and emptying lines varies from
    // run to run, and capturing keeps them out of the test output.
    testing::internal::GetCapturedStdout();
    // 8 producers with 200 tasks each, half of them critical, make 800.
    EXPECT_EQ(critical_ran.load(), kProducers * kTasksEach / 2);
    EXPECT_EQ(unfinished_tokens.load(), 0);
}

// Batched tasks (a sample stream's) keep their place among the other tasks: the worker, lingering after
// the first of them, runs the later ones when a plain task, a flush or the end of the linger comes.
TEST(SerialExecutionQueueTest, BatchedTasksRunInOrderWithPlainOnesAndAFlushRunsThemAll) {
    Queue queue("Batched:");
    Journal journal;
    queue.enqueueBatched("b0", [&] { journal.add("b0"); });
    // b0 has to have run before the next posts, otherwise they might just queue up behind it and
    // the lingering state would not be tested.
    ASSERT_TRUE(waitUntil([&] { return journal.events().size() == 1; }));
    // The worker lingers now: neither of these wakes it, the plain task does.
    queue.enqueueBatched("b1", [&] { journal.add("b1"); });
    queue.enqueueBatched("b2", [&] { journal.add("b2"); });
    const Queue::WaitToken plain = queue.enqueueWork("p3", [&] { journal.add("p3"); }, Queue::CRITICAL);
    // p3 comes after b1 and b2 in line, so its end implies that both of them have run.
    EXPECT_TRUE(plain.waitUntilFinished());
    queue.enqueueBatched("b4", [&] { journal.add("b4"); });
    queue.enqueueBatched("b5", [&] { journal.add("b5"); });
    queue.flush();
    EXPECT_EQ(journal.events(), (std::vector<std::string>{"b0", "b1", "b2", "p3", "b4", "b5"}));
    // With nothing more posted the linger ends by itself and a late batched task still runs.
    queue.enqueueBatched("b6", [&] { journal.add("b6"); });
    // The six earlier entries plus b6. No flush or plain task follows, so only the end of the
    // linger can let b6 run.
    EXPECT_TRUE(waitUntil([&] { return journal.events().size() == 7; }));
}

// A steady stream of batched tasks, one every few milliseconds over several lingers, runs every task in
// order without a flush, the last ones too once the stream has stopped: the tasks posted after a linger's
// delay end it, and the linger after the stream's end ends by itself.
TEST(SerialExecutionQueueTest, AStreamOfBatchedTasksRunsThemAllInOrderAfterItStops) {
    Queue queue("BatchedStream:");
    Journal journal;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "s" + std::to_string(i);
        expected.push_back(name);
        queue.enqueueBatched(name, [&journal, name] { journal.add(name); });
        // Spreads the 60 posts over at least 300 ms, so that they arrive at different points of a
        // linger and not as one burst.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Polls instead of flushing, because a flush would itself make the worker run the pending
    // tasks and hide a linger that does not end.
    EXPECT_TRUE(waitUntil([&] { return journal.events().size() == expected.size(); }));
    EXPECT_EQ(journal.events(), expected);
}

// A queue destroyed while its worker lingers with batched tasks pending discards them and returns.
TEST(SerialExecutionQueueTest, DestroyingALingeringQueueDiscardsItsBatchedTasks) {
    std::atomic<int> ran{0};
    // Used only for its reference count. Each "later" function holds a copy, so the weak pointer
    // expires only when the last of those functions has been destroyed.
    auto counter = std::make_shared<int>(0);
    std::weak_ptr<int> watched = counter;
    {
        Queue queue("BatchedEnd:");
        queue.enqueueBatched("first", [&] { ++ran; });
        ASSERT_TRUE(waitUntil([&] { return ran.load() == 1; }));
        for (int i = 0; i < 10; ++i) queue.enqueueBatched("later", [&ran, counter] { ++ran; });
        // Drops the test's own reference. From here on only the queued functions keep the counter
        // alive.
        counter.reset();
    }
    // Every function object is gone, run or discarded, once the destructor has returned.
    EXPECT_TRUE(watched.expired());
    // "first" certainly ran. How many of the ten later tasks ran depends on whether the linger
    // ended before the destructor came, so anything from 1 to 11 is valid.
    EXPECT_GE(ran.load(), 1);
    EXPECT_LE(ran.load(), 11);
}

TEST(SerialExecutionQueueTest, EnqueueAndWaitReturnsTheResultOutsideTheQueueAndNothingInsideIt) {
    Queue queue("Result:");
    EXPECT_EQ(queue.enqueueAndWait("1", [] { return 42; }), 42);

    // On its own worker the call cannot wait; the late task writes into storage it shares.
    std::optional<std::optional<std::string>> inside;
    Gate late_ran;
    queue.enqueueWork(
        [&] {
            // The call returns before its task has run, so the task stores its result after the
            // caller has moved on. A string of 100 characters is too long for the usual in-object
            // storage, so a write into storage already gone would more likely show up.
            inside = queue.enqueueAndWait("2", [&] {
                late_ran.open();
                return std::string(100, 'x');
            });
        },
        Queue::CRITICAL);
    ASSERT_TRUE(late_ran.wait());
    // late_ran opens before the task has returned its string, so the flush is needed to wait until
    // the result has been stored as well.
    queue.flush();
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(*inside, std::nullopt);

    queue.stopAndEmptyQueue(false);
    // A stopped queue ignores the task, so there is no result and the call must not wait for one.
    EXPECT_EQ(queue.enqueueAndWait("3", [] { return 1; }), std::nullopt);
}

TEST(SerialExecutionQueueTest, EmptyNameGetsATimeNameAndTheRegistryKeepsTheFirstOfAName) {
    const int32_t queues_before = Queue::QueueCount;
    {
        Queue unnamed("");
        std::string registered_name;
        Queue::Queues.sync([&] {
            // Finds the entry by address, as the generated name is not known beforehand. The map
            // is accessed only inside sync(), here and in the lookup below.
            for (const auto& [name, queue] : Queue::Queues.getMutable()) {
                if (queue == &unnamed) registered_name = name;
            }
        });
        // "rnd_", the Unix time in milliseconds, a point and six decimals.
        const size_t point = registered_name.find('.');
        // The value 0 means that the prefix stands at the very start. This also fails if the queue
        // was not found, since the name is then still empty.
        ASSERT_EQ(registered_name.rfind("rnd_", 0), 0u) << registered_name;
        ASSERT_NE(point, std::string::npos) << registered_name;
        // The prefix takes up positions 0 to 3, so a point beyond position 4 leaves at least one
        // digit before it.
        EXPECT_GT(point, 4u) << registered_name;
        // For a name such as "rnd_1700000000000.123456" the point is at 17 and the size is 24,
        // which gives 24 - 17 - 1 = 6 decimals.
        EXPECT_EQ(registered_name.size() - point - 1, 6u) << registered_name;
        const std::string digits = registered_name.substr(4, point - 4) + registered_name.substr(point + 1);
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << registered_name;
    }
    // Returns the queue registered under the name, or null if there is none. The pointer is only
    // compared and not dereferenced, so it does not matter if its queue ends later.
    auto lookup = [] {
        SerialExecutionQueue* found = nullptr;
        Queue::Queues.sync([&] {
            const auto entry = Queue::Queues.getMutable().find("Twin:");
            if (entry != Queue::Queues.getMutable().end()) found = entry->second;
        });
        return found;
    };
    auto first = std::make_unique<Queue>("Twin:");
    auto second = std::make_unique<Queue>("Twin:");
    // Both twins are counted although only the first is registered, so QueueCount can be larger
    // than the number of registry entries.
    EXPECT_EQ(Queue::QueueCount, queues_before + 2);
    EXPECT_EQ(lookup(), first.get());
    // Both work.
    EXPECT_TRUE(second->enqueueWork([] {}, Queue::CRITICAL).waitUntilFinished());
    EXPECT_TRUE(first->enqueueWork([] {}, Queue::CRITICAL).waitUntilFinished());
    second.reset();
    // Removal goes by name: the end of the second twin takes the entry out, so the lookup finds
    // nothing while the first still lives.
    EXPECT_EQ(lookup(), nullptr);
    first.reset();
    EXPECT_EQ(Queue::QueueCount, queues_before);
}

TEST(SerialExecutionQueueTest, ProviderStopsAndEmptiesItsQueueWhenDestroyed) {
    auto provider = std::make_unique<SerialExecutionQueueProvider>("Provider:");
    // The provider owns the queue, so this pointer must not be used once the destruction below has
    // begun.
    Queue* queue = provider->getExecutor();
    ASSERT_NE(queue, nullptr);
    std::atomic<bool> pending_ran{false};
    auto release = blockWorker(*queue);
    const Queue::WaitToken pending = queue->enqueueWork([&] { pending_ran = true; }, Queue::CRITICAL);
    // Destroying the provider waits for the blocker, which is released from this thread, so it has
    // to happen in the background.
    Background destroy([&] { provider.reset(); });
    // Returns while the blocker is still running, because discarding a pending task wakes its
    // waiters. The check of pending_ran below confirms that the task was dropped and not run.
    EXPECT_TRUE(pending.waitUntilFinished());
    release->open();
    ASSERT_TRUE(destroy.join());
    EXPECT_FALSE(pending_ran.load());
}

TEST(SerialExecutionQueueTest, MultiProviderKeepsOneQueuePerNameAndCreatesUnknownOnes) {
    // "Multi:A:" is listed twice on purpose: the repeated name must not lead to a second queue
    // that replaces the first.
    SerialExecutionQueueMultiProvider multi({"Multi:A:", "Multi:B:", "Multi:A:"});
    // Taken after the construction, so the comparison below shows that asking for a known name
    // creates nothing.
    const int32_t queues_before = Queue::QueueCount;
    Queue* a = multi.getExecutor("Multi:A:");
    Queue* b = multi.getExecutor("Multi:B:");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(multi.getExecutor("Multi:A:"), a);
    EXPECT_EQ(Queue::QueueCount, queues_before);
    Queue* c = multi.getExecutor("Multi:C:");
    // An unknown name creates exactly one queue. Asking for it again returns the same pointer, so
    // the new queue is kept under its name.
    EXPECT_EQ(Queue::QueueCount, queues_before + 1);
    EXPECT_NE(c, a);
    EXPECT_EQ(multi.getExecutor("Multi:C:"), c);
    // A queue created on demand is already running and needs no start() call.
    EXPECT_TRUE(c->enqueueWork([] {}, Queue::CRITICAL).waitUntilFinished());
}

}  // namespace
}  // namespace VelnoraCpp
