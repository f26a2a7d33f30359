/*
 * Drives a BackgroundDataManager through background and foreground calls and checks which listener
 * events come out, in what order and at what time. A ClockDriver in manual mode supplies the time,
 * so the 30 s delay before a sustained false is stepped through instead of waited for. The
 * listeners write into a Journal built on the same driver, and the tests compare that journal with
 * fixed expectations. One test replays a table of timed steps against a fresh manager per case;
 * the other holds a sustained callback open on one thread while a foreground arrives on another.
 */
#include "engine/data-sources/background/BackgroundDataManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ClockDriver.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using namespace std::chrono_literals;
using TestSupport::ClockDriver;
using TestSupport::ClockKind;
using TestSupport::Journal;

// Writes every event into a journal as "immediate:<foreground>" or "sustained:<foreground>".
class RecordingBackgroundListener : public OnImmediateBackgroundListener,
                                    public OnSustainedBackgroundListener {
  public:
    // The journal is held by reference, so it has to be declared before the listener and outlive
    // it.
    explicit RecordingBackgroundListener(Journal& journal) : journal_(journal) {}

    void onImmediateBackgroundEvent(bool isForeground) override {
        journal_.add(std::string("immediate:") + (isForeground ? "true" : "false"));
    }
    void onSustainedBackgroundEvent(bool isForeground) override {
        journal_.add(std::string("sustained:") + (isForeground ? "true" : "false"));
    }
    bool isBeingDestroyed() const override { return false; }

  private:
    Journal& journal_;
};

// registerObserver is reached through each Observable base by name, because the manager is
// observable for both listener types and the qualified call picks which of the two lists the
// pointer goes into.
void registerBoth(BackgroundDataManager& manager, RecordingBackgroundListener& listener) {
    manager.Observable<OnImmediateBackgroundListener>::registerObserver(&listener);
    manager.Observable<OnSustainedBackgroundListener>::registerObserver(&listener);
}

void unregisterBoth(BackgroundDataManager& manager, RecordingBackgroundListener& listener) {
    manager.Observable<OnImmediateBackgroundListener>::unRegisterObserver(&listener);
    manager.Observable<OnSustainedBackgroundListener>::unRegisterObserver(&listener);
}

TEST(BackgroundDataManagerTest, TransitionsGiveImmediateAndSustainedEventsOnTheManualClock) {
    enum Action { kBackground, kForeground, kDestroy };
    struct Step {
        Action action;
        int64_t at_ms;
    };
    // Times in steps and in expected are both counted from the start of the case, not from the
    // step before.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Journal::Entry> expected;
    };
    // The expectations follow one rule: a foreground that arrives while the 30 s delay is running
    // cancels it and gives just the immediate event, and otherwise it gives both events. In the
    // first case the foreground at 10 s cancels the delay. In the second the delay has already
    // ended at 30 s, so the foreground at 40 s also reports sustained true. In the last case the
    // delay begun at 50 s would end at 80 s, but the foreground at 55 s comes first.
    const Case cases[] = {
        {"foreground 10 s after a background: no sustained event",
         {{kBackground, 0}, {kForeground, 10000}},
         {{"immediate:false", 0}, {"immediate:true", 10000}}},
        {"background for 40 s: sustained false after 30 s, sustained true at the foreground",
         {{kBackground, 0}, {kForeground, 40000}},
         {{"immediate:false", 0},
          {"sustained:false", 30000},
          {"immediate:true", 40000},
          {"sustained:true", 40000}}},
        {"foreground without a background before it",
         {{kForeground, 0}},
         {{"immediate:true", 0}, {"sustained:true", 0}}},
        {"two backgrounds 10 s apart: the delay runs from the second",
         {{kBackground, 0}, {kBackground, 10000}},
         {{"immediate:false", 0}, {"immediate:false", 10000}, {"sustained:false", 40000}}},
        {"destroyed 5 s after a background: no sustained event",
         {{kBackground, 0}, {kDestroy, 5000}},
         {{"immediate:false", 0}}},
        {"a short background after a long one",
         {{kBackground, 0}, {kForeground, 40000}, {kBackground, 50000}, {kForeground, 55000}},
         {{"immediate:false", 0},
          {"sustained:false", 30000},
          {"immediate:true", 40000},
          {"sustained:true", 40000},
          {"immediate:false", 50000},
          {"immediate:true", 55000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockDriver driver(ClockKind::Manual);
        Journal journal(driver);
        RecordingBackgroundListener listener(journal);
        // Held by pointer so that a step can destroy the manager in the middle of a case. It is
        // declared after the driver, journal and listener and therefore goes away before them.
        auto manager = std::make_unique<BackgroundDataManager>();
        registerBoth(*manager, listener);
        for (const Step& step : c.steps) {
            // Turns the absolute time of the step into the distance still to go: with 40000 ms
            // elapsed, a step at 50000 passes 10000 ms. Steps must be listed in ascending order,
            // or the distance would be negative.
            driver.pass(std::chrono::milliseconds(step.at_ms) - driver.elapsed());
            switch (step.action) {
                case kBackground:
                    manager->onBackground();
                    break;
                case kForeground:
                    manager->onForeground();
                    break;
                // This leaves manager null, and the other actions dereference it, so a destroy has
                // to be the last step of its case.
                case kDestroy:
                    // The listener stays registered: the manager must not call it on its way out.
                    manager.reset();
                    break;
            }
        }
        // Runs on to 120 s so that an unwanted sustained event still has time to show up. The
        // latest step is at 55 s, and a delay begun there would end at 85 s.
        driver.pass(120000ms - driver.elapsed());
        TestSupport::expectJournal(driver, journal, c.expected);
        if (manager) unregisterBoth(*manager, listener);
    }
}

// Blocks in the sustained false until released, so a foreground can arrive while it is being sent.
class BlockingSustainedListener : public OnSustainedBackgroundListener {
  public:
    explicit BlockingSustainedListener(Journal& journal) : journal_(journal) {}

    // Opening entered tells the test that the callback is running. The journal entry is written
    // after the wait, so its place in the journal marks the end of the call, not its beginning. A
    // sustained true passes through without blocking.
    void onSustainedBackgroundEvent(bool isForeground) override {
        if (!isForeground) {
            entered.open();
            release.wait();
        }
        journal_.add(std::string("sustained:") + (isForeground ? "true" : "false"));
    }
    bool isBeingDestroyed() const override { return false; }

    TestSupport::Gate entered;
    TestSupport::Gate release;

  private:
    Journal& journal_;
};

TEST(BackgroundDataManagerTest, ForegroundWhileTheSustainedEventIsSentReportsTheReturnAfterIt) {
    ClockDriver driver(ClockKind::Manual);
    Journal journal(driver);
    RecordingBackgroundListener immediate(journal);
    BlockingSustainedListener sustained(journal);
    BackgroundDataManager manager;
    manager.Observable<OnImmediateBackgroundListener>::registerObserver(&immediate);
    manager.Observable<OnSustainedBackgroundListener>::registerObserver(&sustained);

    manager.onBackground();
    // The clock is moved on a second thread, because the callback that falls due at 30 s blocks
    // until this test opens the gate further down.
    TestSupport::Background timePasses([&] { driver.pass(30000ms); });
    ASSERT_TRUE(sustained.entered.wait());
    // On its own thread as well: if the manager makes the foreground wait for the event being
    // sent, the test thread must still be free to release it.
    TestSupport::Background foreground([&] { manager.onForeground(); });
    // The two labels are the immediate false and the immediate true. The sustained false cannot be
    // among them, since it is journaled after the release, which has not happened yet.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return journal.labels().size() == 2; }));
    // Give the foreground time to reach the timer while the sustained false is still being sent.
    std::this_thread::sleep_for(20ms);
    sustained.release.open();
    // Both threads are joined before the journal is read, so that everything they write is in it.
    EXPECT_TRUE(foreground.join());
    EXPECT_TRUE(timePasses.join());

    // The sustained true has to come last. In the reverse order a listener would be left believing
    // in the background while the app is in front.
    EXPECT_EQ(journal.labels(), (std::vector<std::string>{"immediate:false", "immediate:true",
                                                          "sustained:false", "sustained:true"}));
    manager.Observable<OnImmediateBackgroundListener>::unRegisterObserver(&immediate);
    manager.Observable<OnSustainedBackgroundListener>::unRegisterObserver(&sustained);
}

}  // namespace
}  // namespace VelnoraCpp
