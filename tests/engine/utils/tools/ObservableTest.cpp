/*
 * Drives an Observable of TickListener through registration, removal, broadcasts, tracing and use
 * from several threads, and compares what the listeners counted with what the set should hold.
 * Simple events go in through `tick`, while the tests of exceptions, gating and acceptance pass
 * their own handlers. Observers are registered as raw pointers to objects the test itself owns.
 * Log output is checked by capturing stdout around the calls, and the threaded tests join their
 * threads before they read the totals.
 */
#include "engine/utils/tools/Observable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/ILogTag.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using testing::HasSubstr;
using TestSupport::Background;
using TestSupport::Gate;

// A listener interface in the engine's manner: IBeingDestroyed as a public virtual base.
class TickListener : public virtual IBeingDestroyed {
  public:
    virtual void onTick(int value) = 0;
};

// Counts its calls; being-destroyed result settable from the test.
class CountingListener : public TickListener {
  public:
    void onTick(int value) override {
        ++calls;
        last = value;
    }
    bool isBeingDestroyed() const override { return being_destroyed; }

    // Atomic because the threaded tests call onTick on broadcasting threads while the test thread
    // owns and reads the listener.
    std::atomic<int> calls{0};
    std::atomic<int> last{0};
    // Read through isBeingDestroyed at each call, so a test can change the answer while the
    // listener stays registered.
    std::atomic<bool> being_destroyed{false};
};

// The same with a log tag.
class TaggedListener : public CountingListener, public virtual ILogTag {
  public:
    // Tests register this as a plain TickListener, yet expect the tag in the log: the tag has to
    // be found from the listener object itself, not from the registration call.
    explicit TaggedListener(std::string tag) : tag_(std::move(tag)) {}
    std::string getLogTag() const override { return tag_; }

  private:
    std::string tag_;
};

// Exposes the protected trace switch, as a holder would.
class TracedObservable : public Observable<TickListener> {
  public:
    using Observable<TickListener>::Observable;
    using Observable<TickListener>::setBroadcastTrace;
};

// Takes the base by reference so that a TracedObservable can be passed too.
void tick(Observable<TickListener>& observable, int value) {
    observable.broadcast([value](TickListener& listener) { listener.onTick(value); });
}

TEST(ObservableTest, DoubleRegistrationKeepsOneEntryAndLogsBothTimes) {
    Observable<TickListener> observable("Ticks");
    TaggedListener listener("Tagged:");
    // The comparison below is exact, so it also shows that the two broadcasts print nothing while
    // tracing has not been switched on.
    testing::internal::CaptureStdout();
    observable.registerObserver(&listener);
    observable.registerObserver(&listener);
    tick(observable, 7);
    EXPECT_EQ(observable.getNumObservers(), 1u);
    observable.unRegisterObserver(&listener);
    observable.unRegisterObserver(&listener);
    // Nobody is registered by now, so 8 must reach no one: `last` stays 7 and `calls` stays 1.
    tick(observable, 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "VELNORALib VERBOSE:    Observable: Ticks -> registerObserver -> Tagged:\n"
              "VELNORALib VERBOSE:    Observable: Ticks -> registerObserver -> Tagged:\n"
              "VELNORALib VERBOSE:    Observable: Ticks -> unRegisterObserver -> Tagged:\n"
              "VELNORALib VERBOSE:    Observable: Ticks -> unRegisterObserver -> Tagged:\n");
    EXPECT_EQ(listener.calls.load(), 1);
    EXPECT_EQ(listener.last.load(), 7);
    EXPECT_EQ(observable.getNumObservers(), 0u);
}

TEST(ObservableTest, ManyListenersComingAndGoingInAnyOrderAreEachReachedOnceWhileRegistered) {
    // Removal moves the last listener into the gap: every later removal and registration, of the moved
    // listener too, must still find each listener where it is.
    constexpr size_t kListeners = 200;
    Observable<TickListener> observable;
    // Sized once and never grown, so the addresses handed to the observable stay valid. The
    // atomics also make the listeners impossible to copy or move.
    std::vector<CountingListener> listeners(kListeners);
    // The model the observable is compared with: entry i says whether listener i should be in the
    // set now.
    std::vector<bool> registered(kListeners, false);
    uint32_t state = 12345;
    // A linear congruential generator with a fixed seed, so each run makes the same sequence of
    // changes. Unsigned overflow wraps by definition, and the shift drops the lowest bits, which
    // repeat with short periods.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        const size_t i = next() % kListeners;
        // About one draw in three removes and the others register, whatever the listener's present
        // state. The mix therefore includes registering a present listener and removing an absent
        // one, and both must leave the set as the model says.
        if (next() % 3 == 0) {
            observable.unRegisterObserver(&listeners[i]);
            registered[i] = false;
        } else {
            observable.registerObserver(&listeners[i]);
            registered[i] = true;
        }
        // Compares with the model after rounds 99, 199 and so on up to 1999, which makes 20
        // checks.
        if (round % 100 != 99) continue;
        // Reset so that a count covers just the next broadcast: 1 for a registered listener, 0 for
        // the others, and 2 would reveal a duplicate entry.
        for (CountingListener& listener : listeners) listener.calls = 0;
        tick(observable, round);
        size_t count = 0;
        for (size_t k = 0; k < kListeners; ++k) {
            EXPECT_EQ(listeners[k].calls.load(), registered[k] ? 1 : 0)
                << "listener " << k << ", round " << round;
            if (registered[k]) ++count;
        }
        EXPECT_EQ(observable.getNumObservers(), count);
    }
    // Listener 0 must count as new after the clear, whether or not it was registered before; a
    // leftover record of it could make this look like a duplicate.
    observable.clearAllObservers();
    observable.registerObserver(&listeners[0]);
    EXPECT_EQ(observable.getNumObservers(), 1u);
}

TEST(ObservableTest, UntaggedAndNullListenersAreSilentAndNullIsNeverCalled) {
    Observable<TickListener> observable;
    CountingListener untagged;
    testing::internal::CaptureStdout();
    observable.registerObserver(&untagged);
    observable.registerObserver(nullptr);
    // Null takes one entry like a listener does, and a repeat adds nothing: with `untagged` the
    // count is 2.
    observable.registerObserver(nullptr);
    tick(observable, 1);
    EXPECT_EQ(observable.getNumObservers(), 2u);
    observable.unRegisterObserver(nullptr);
    EXPECT_EQ(observable.getNumObservers(), 1u);
    observable.clearAllObservers();
    // Clearing an empty set still logs, hence two identical lines.
    observable.clearAllObservers();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "VELNORALib VERBOSE:    Observable:  -> clearAllObservers\n"
              "VELNORALib VERBOSE:    Observable:  -> clearAllObservers\n");
    EXPECT_EQ(untagged.calls.load(), 1);
    EXPECT_EQ(observable.getNumObservers(), 0u);
}

TEST(ObservableTest, ListenerBeingDestroyedIsSkippedButStaysCountedAndRegistered) {
    TracedObservable observable("Traced");
    TaggedListener dying("Dying:");
    CountingListener untagged;
    observable.registerObserver(&dying);
    observable.registerObserver(&untagged);
    observable.registerObserver(nullptr);
    // Set after registration, so the skip has to be decided when the event is broadcast.
    dying.being_destroyed = true;
    observable.setBroadcastTrace(true);
    testing::internal::CaptureStdout();
    tick(observable, 3);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(dying.calls.load(), 0);
    EXPECT_EQ(untagged.calls.load(), 1);
    EXPECT_EQ(observable.getNumObservers(), 3u);
    // Visiting order is unspecified: the counter numbers the two non-null entries 0 and 1 either way.
    const bool dying_first = log.find("Dying:") < log.find(" ->  -> C_");
    EXPECT_THAT(log,
                HasSubstr(std::string("VELNORALib VERBOSE:    Observable: Traced -> VelnoraBroadcast Skipped "
                                      "(Being Destroyed)  -> Dying: -> C_") +
                          (dying_first ? "0" : "1") + "\n"));
    EXPECT_THAT(
        log,
        HasSubstr(std::string("VELNORALib VERBOSE:    Observable: Traced -> VelnoraBroadcast  ->  -> C_") +
                  (dying_first ? "1" : "0") + "\n"));
    // Three entries but two lines: the null entry is passed over without a trace.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);

    // Clearing the flag is enough for the listener to be reached again; it is not registered a
    // second time.
    dying.being_destroyed = false;
    observable.setBroadcastTrace(false);
    testing::internal::CaptureStdout();
    tick(observable, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(dying.calls.load(), 1);
}

TEST(ObservableTest, HandlerThrowingMidBroadcastReachesTheCallerAndTheNextBroadcastWorks) {
    Observable<TickListener> observable;
    std::vector<std::unique_ptr<CountingListener>> listeners;
    for (int i = 0; i < 5; ++i) {
        listeners.push_back(std::make_unique<CountingListener>());
        observable.registerObserver(listeners.back().get());
    }
    int visited = 0;
    EXPECT_THROW(observable.broadcast([&](TickListener& listener) {
        // The first two visits call onTick; the third throws before its own call, and the last two
        // are not visited. Hence 2 calls out of 5 listeners.
        if (++visited == 3) throw std::runtime_error("handler failed");
        listener.onTick(1);
    }),
                 std::runtime_error);
    int called = 0;
    for (const auto& listener : listeners) called += listener->calls;
    EXPECT_EQ(called, 2);  // the listeners after the thrower missed the event

    // The broadcast takes the lock again, so the exception must have released it. The value 2
    // differs from the earlier 1, which shows that all five were reached this time.
    tick(observable, 2);
    for (const auto& listener : listeners) EXPECT_EQ(listener->last.load(), 2);
    EXPECT_EQ(observable.getNumObservers(), 5u);
}

// Once unRegisterObserver has returned, no broadcast calls the listener: an unregistration from
// another thread waits for the running broadcast, and a registration made meanwhile is not called by it.
TEST(ObservableTest, ChangesFromAnotherThreadDuringBroadcastTakeEffectAfterIt) {
    Observable<TickListener> observable;
    CountingListener leaving;
    CountingListener arriving;
    observable.registerObserver(&leaving);
    // `in_handler` tells the test that the broadcast is under way, and `release` keeps it there
    // until the other two threads have been started.
    Gate in_handler;
    Gate release;
    std::atomic<bool> handler_done{false};
    Background broadcaster([&] {
        observable.broadcast([&](TickListener& listener) {
            in_handler.open();
            release.wait();
            listener.onTick(1);
            handler_done = true;
        });
    });
    // Must come before the other threads start; otherwise the unregistration could run first and
    // leave the broadcast with no listener to call.
    ASSERT_TRUE(in_handler.wait());
    std::atomic<bool> done_when_unregistered{false};
    Background unregister([&] {
        observable.unRegisterObserver(&leaving);
        // Records, at the moment unRegisterObserver returns, whether the handler had finished.
        // This is what proves the wait, independent of how the threads were scheduled.
        done_when_unregistered = handler_done.load();
    });
    Background register_new([&] { observable.registerObserver(&arriving); });
    EXPECT_FALSE(unregister.finished());
    release.open();
    ASSERT_TRUE(broadcaster.join());
    ASSERT_TRUE(unregister.join());
    ASSERT_TRUE(register_new.join());
    EXPECT_TRUE(done_when_unregistered.load());
    EXPECT_EQ(arriving.calls.load(), 0);
    EXPECT_EQ(leaving.calls.load(), 1);
    // Now the changes show: `arriving` gets its first call, and `leaving` stays at the one from
    // the held broadcast.
    tick(observable, 2);
    EXPECT_EQ(leaving.calls.load(), 1);
    EXPECT_EQ(arriving.calls.load(), 1);
}

// What `accept` records needs no lock of its own: threads broadcasting at once each count into a plain
// integer, and none of the counts is lost. `accept` runs with or without listeners, and a refusal calls
// no listener.
TEST(ObservableTest, AcceptRunsUnderTheLockAndOnlyAnAcceptedEventIsBroadcast) {
    Observable<TickListener> observable;
    int accepted = 0;
    // Accepts even values only, and returns what broadcastIf returns.
    const auto countEvery = [&](int value) {
        return observable.broadcastIf(
            [&] {
                ++accepted;
                return value % 2 == 0;
            },
            [value](TickListener& listener) { listener.onTick(value); });
    };
    // True with no listener registered: the result tells whether the event was accepted, not
    // whether anyone received it.
    EXPECT_TRUE(countEvery(2));
    EXPECT_FALSE(countEvery(3));
    EXPECT_EQ(accepted, 2);

    CountingListener listener;
    observable.registerObserver(&listener);
    EXPECT_FALSE(countEvery(5));
    EXPECT_EQ(listener.calls.load(), 0);
    EXPECT_TRUE(countEvery(4));
    EXPECT_EQ(listener.calls.load(), 1);
    EXPECT_EQ(listener.last.load(), 4);

    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    // The four calls above were counted too, so the threaded part starts again from zero.
    accepted = 0;
    {
        std::vector<std::unique_ptr<Background>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.push_back(std::make_unique<Background>([&] {
                for (int i = 0; i < kPerThread; ++i) countEvery(i);
            }));
        }
        // The joins also make the plain `accepted` readable here without a lock.
        for (const auto& thread : threads) ASSERT_TRUE(thread->join());
    }
    EXPECT_EQ(accepted, kThreads * kPerThread);
    // The 1 is the earlier countEvery(4). Each thread accepts the 2500 even values of 0 to 4999,
    // so four threads add 10000 and the total is 10001.
    EXPECT_EQ(listener.calls.load(), 1 + kThreads * kPerThread / 2);
    observable.unRegisterObserver(&listener);
}

// `runLocked` is serialised with the broadcasts and with itself: threads running functions under the
// lock and threads broadcasting at once each count into one plain integer (the broadcasts in their
// `accept`), and none of the counts is lost; `runLocked` calls no listener.
TEST(ObservableTest, RunLockedIsSerialisedWithBroadcastsAndCallsNoListener) {
    Observable<TickListener> observable;
    CountingListener listener;
    observable.registerObserver(&listener);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    int counted = 0;
    {
        std::vector<std::unique_ptr<Background>> threads;
        for (int t = 0; t < kThreads; ++t) {
            const bool broadcasting = t % 2 == 0;
            // `broadcasting` is copied because it ends with this loop pass, while the thread goes
            // on running.
            threads.push_back(std::make_unique<Background>([&, broadcasting] {
                for (int i = 0; i < kPerThread; ++i) {
                    if (broadcasting) {
                        observable.broadcastIf(
                            [&] {
                                ++counted;
                                return true;
                            },
                            [i](TickListener& reached) { reached.onTick(i); });
                    } else {
                        observable.runLocked([&] { ++counted; });
                    }
                }
            }));
        }
        for (const auto& thread : threads) ASSERT_TRUE(thread->join());
    }
    EXPECT_EQ(counted, kThreads * kPerThread);
    // Threads 0 and 2 broadcast, 5000 times each, giving 10000 calls; the 10000 runLocked calls of
    // the other two must add none.
    EXPECT_EQ(listener.calls.load(), kThreads / 2 * kPerThread);
    observable.unRegisterObserver(&listener);
}

TEST(ObservableTest, EightThreadsRegisteringAndBroadcastingKeepTheSetConsistent) {
    Observable<TickListener> observable;
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<CountingListener>> listeners;
    // Filled before any thread starts, so the threads only read the vector.
    for (int i = 0; i < kThreads; ++i) listeners.push_back(std::make_unique<CountingListener>());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                observable.registerObserver(listeners[t].get());
                tick(observable, i);
                // A thread removes only its own listener, after even rounds. The following odd
                // round registers it anew and the next even one repeats a registration. The last
                // round, 199, is odd, so all eight are still registered at the end.
                if (i % 2 == 0) observable.unRegisterObserver(listeners[t].get());
                (void)observable.getNumObservers();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(observable.getNumObservers(), static_cast<size_t>(kThreads));
    // A thread's own 200 ticks each find its listener registered, since no other thread removes
    // it. Ticks from other threads may add more, so 200 is a lower bound.
    for (const auto& listener : listeners) EXPECT_GE(listener->calls.load(), 200);
}

}  // namespace
}  // namespace VelnoraCpp
