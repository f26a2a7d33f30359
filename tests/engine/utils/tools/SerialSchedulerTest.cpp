#include "engine/utils/tools/SerialScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;
using TestSupport::ClockDriver;
using TestSupport::ClockKind;
using TestSupport::Journal;
using Queue = SerialExecutionQueue;
using testing::ElementsAre;

class SerialSchedulerTest : public testing::Test {
  protected:
    void SetUp() override { SerialScheduler::setEnabled(true); }
    void TearDown() override {
        SerialScheduler::setEnabled(false);
        SerialScheduler::setStallLimit(milliseconds(10000));
    }

    static void post(Queue& queue, std::function<void()> task) {
        queue.enqueueWork("task", std::move(task), Queue::CRITICAL);
    }

    ClockDriver driver_{ClockKind::Manual};
    Journal journal_{driver_};
};

// Three queues whose tasks post to each other: tasks run one at a time in the order they were posted,
// across all queues, whatever each task's own (real) running time. Without the scheduler the first
// queue's worker would run its second task beside the second queue's first one.
TEST_F(SerialSchedulerTest, TasksOfAllQueuesRunOneAtATimeInTheOrderTheyWerePosted) {
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Journal journal(driver_);
        std::mt19937 jitter(static_cast<unsigned>(run));
        std::atomic<int> running{0};
        std::atomic<int> overlaps{0};
        const auto step = [&](const std::string& label) {
            if (++running > 1) ++overlaps;
            std::this_thread::sleep_for(std::chrono::microseconds(jitter() % 300));
            journal.add(label);
            --running;
        };
        Queue a("SchedA:");
        Queue b("SchedB:");
        Queue c("SchedC:");
        {
            const SerialScheduler::Turn turn;
            post(a, [&] {
                step("a1");
                post(c, [&] { step("c1"); });
                post(b, [&] { step("b2"); });
            });
            post(b, [&] {
                step("b1");
                post(a, [&] { step("a3"); });
            });
            post(a, [&] { step("a2"); });
        }
        driver_.pass(milliseconds(0));
        EXPECT_THAT(journal.labels(), ElementsAre("a1", "b1", "a2", "c1", "b2", "a3"));
        EXPECT_EQ(overlaps.load(), 0);
    }
    EXPECT_FALSE(SerialScheduler::stalled());
}

// Waits inside a turn give the turn back: for another queue's task, for a queue to drain and on the
// engine clock. The work waited for runs, the waiter goes on in its place in the order, and a timer's
// firing comes in at its moment.
TEST_F(SerialSchedulerTest, WaitsInsideATurnLetTheWorkTheyWaitForRunInOrder) {
    Queue a("SchedWaitA:");
    Queue b("SchedWaitB:");
    Queue c("SchedWaitC:");
    CallbackTimer timer;
    {
        const SerialScheduler::Turn turn;
        post(a, [&] {
            journal_.add("asks b");
            const std::optional<int> answer = b.enqueueAndWait("answer", [&] {
                journal_.add("b answers");
                return 42;
            });
            journal_.add("got " + std::to_string(answer.value_or(-1)));
            post(c, [&] { journal_.add("c after the answer"); });
            c.flush();
            journal_.add("c drained");
            EngineClock::sleepFor(milliseconds(100));
            journal_.add("slept");
        });
        post(c, [&] { journal_.add("c posted before"); });
        timer.startSingleTimer(50, [&] { post(b, [&] { journal_.add("from the timer"); }); });
    }
    driver_.pass(milliseconds(200));
    TestSupport::expectJournal(driver_, journal_,
                               {{"asks b", 0},
                                {"c posted before", 0},
                                {"b answers", 0},
                                {"got 42", 0},
                                {"c after the answer", 0},
                                {"c drained", 0},
                                {"from the timer", 50},
                                {"slept", 100}});
    EXPECT_FALSE(SerialScheduler::stalled());
}

// A reply from a thread outside the turns (as a network thread gives one) wakes a task that waits for
// it on the engine clock, while another queue runs a chain of tasks at the same moment. Whenever the
// reply comes, the waiting task goes on once the chain is done: its place in the order does not depend
// on how far the chain had got, which is thread timing. Before, it took its ticket when the reply came
// and ran somewhere inside the chain.
TEST_F(SerialSchedulerTest, ATaskWokenFromOutsideTheTurnsGoesOnAtTheNextQuietMoment) {
    constexpr int kChain = 40;
    // How many of the chain's tasks have run when the reply is sent.
    for (const int replyAfter : {1, 5, 20}) {
        SCOPED_TRACE("the reply after " + std::to_string(replyAfter) + " tasks of the chain");
        Journal journal(driver_);
        Queue waiting("SchedArrivalA:");
        Queue chain("SchedArrivalB:");
        Mutex mutex;
        CondVar replied;
        bool reply = false;
        std::atomic<int> ran{0};
        std::function<void()> link = [&] {
            journal.add("chain");
            if (++ran < kChain) post(chain, link);
        };
        {
            const SerialScheduler::Turn turn;
            post(waiting, [&] {
                MutexLock lock(mutex);
                EngineClock::wait(replied, mutex, [&]() VL_REQUIRES(mutex) { return reply; });
                journal.add("replied");
            });
            post(chain, link);
        }
        std::thread network([&] {
            while (ran.load() < replyAfter) std::this_thread::yield();
            {
                MutexLock lock(mutex);
                reply = true;
            }
            replied.notifyAll();
        });
        driver_.pass(milliseconds(0));
        network.join();
        driver_.pass(milliseconds(0));
        std::vector<std::string> expected(kChain, "chain");
        expected.push_back("replied");
        EXPECT_EQ(journal.labels(), expected);
    }
    EXPECT_FALSE(SerialScheduler::stalled());
}

// Emptying a queue, or destroying it, while its worker waits for a turn takes the worker out of the
// order: the other queues go on and nothing stalls.
TEST_F(SerialSchedulerTest, AQueueEmptiedOrDestroyedWhileWaitingForItsTurnLeavesTheOrder) {
    Queue kept("SchedKept:");
    Queue emptied("SchedEmptied:");
    {
        auto destroyed = std::make_unique<Queue>("SchedDestroyed:");
        const SerialScheduler::Turn turn;
        post(emptied, [&] { journal_.add("emptied ran"); });
        post(*destroyed, [&] { journal_.add("destroyed ran"); });
        post(kept, [&] { journal_.add("kept ran"); });
        emptied.emptyQueue(false);
        destroyed.reset();
    }
    driver_.pass(milliseconds(0));
    EXPECT_THAT(journal_.labels(), ElementsAre("kept ran"));
    EXPECT_FALSE(SerialScheduler::stalled());
}

// A task that waits, in its turn, for something only another turn can bring (here a promise that
// another queue's task keeps) stalls the order: after the stall limit the scheduler logs it and
// switches itself off, and both tasks finish.
TEST_F(SerialSchedulerTest, AWaitThatNeedsAnotherTurnEndsTheOrderAfterTheStallLimit) {
    SerialScheduler::setStallLimit(milliseconds(200));
    testing::internal::CaptureStdout();
    Queue a("SchedStallA:");
    Queue b("SchedStallB:");
    std::promise<void> kept;
    std::future<void> promised = kept.get_future();
    {
        const SerialScheduler::Turn turn;
        post(a, [&] {
            promised.wait();
            journal_.add("a went on");
        });
        post(b, [&] {
            kept.set_value();
            journal_.add("b kept the promise");
        });
    }
    driver_.pass(milliseconds(0));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_THAT(journal_.labels(), testing::UnorderedElementsAre("a went on", "b kept the promise"));
    EXPECT_TRUE(SerialScheduler::stalled());
    EXPECT_FALSE(SerialScheduler::enabled());
    EXPECT_EQ(TestSupport::countOf(log, "SerialScheduler: no turn was granted for 200 ms"), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
