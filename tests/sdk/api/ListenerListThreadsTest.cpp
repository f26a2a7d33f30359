// The listener list under threads: notifications overlapping with changes on other threads, and the
// release of a removed listener once the notifications that still use it have ended.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/api/listeners/PhoneHeadingChangeListenerManager.h"
#include "sdk/api/listeners/SensorAccuracyObserversManager.h"
#include "sdk/api/listeners/VLListenerList.h"

namespace Velnora {
namespace {

class Counter {
  public:
    virtual ~Counter() = default;
    virtual void hit() = 0;
};

// Counts its calls; `blockOnce` holds its first call until released.
class CountingListener final : public Counter {
  public:
    explicit CountingListener(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
    ~CountingListener() override {
        if (destroyed_) destroyed_->fetch_add(1);
    }
    void hit() override {
        calls.fetch_add(1);
        if (entered && !std::exchange(blocked_, true)) {
            entered->set_value();
            release->wait();
        }
    }

    std::atomic<int> calls{0};
    std::promise<void>* entered = nullptr;
    std::shared_future<void>* release = nullptr;

  private:
    std::atomic<int>* destroyed_;
    bool blocked_ = false;
};

TEST(ListenerListThreadsTest, ARemovedListenerLivesUntilTheNotificationsUsingItHaveEnded) {
    VLListenerList<Counter> list;
    std::atomic<int> destroyed{0};
    std::promise<void> entered;
    std::promise<void> releasePromise;
    std::shared_future<void> release = releasePromise.get_future().share();

    auto blocker = std::make_shared<CountingListener>();
    blocker->entered = &entered;
    blocker->release = &release;
    auto removed = std::make_shared<CountingListener>(&destroyed);
    std::weak_ptr<CountingListener> watch = removed;
    list.add(blocker);
    list.add(removed);

    std::thread notifier([&] { list.forEach([](Counter& c) { c.hit(); }); });
    entered.get_future().wait();  // the notification is inside `blocker`, `removed` still to come
    list.remove(removed.get());
    removed.reset();
    EXPECT_EQ(destroyed.load(), 0);  // the running notification still holds it
    releasePromise.set_value();
    notifier.join();

    EXPECT_EQ(destroyed.load(), 1);  // released by the notification's end
    EXPECT_TRUE(watch.expired());
    list.forEach([](Counter& c) { c.hit(); });
    EXPECT_EQ(blocker->calls.load(), 2);
    EXPECT_EQ(list.size(), 1u);

    // With no notification running, a removal releases the listener at once.
    std::weak_ptr<CountingListener> watchBlocker = blocker;
    list.remove(blocker.get());
    blocker.reset();
    EXPECT_TRUE(watchBlocker.expired());
    EXPECT_EQ(list.size(), 0u);
}

TEST(ListenerListThreadsTest, OverlappingNotificationsReachEveryStandingListenerWhileOthersComeAndGo) {
    auto& manager = PhoneHeadingChangeListenerManager::shared();
    PhoneHeadingChangeListenerManager::resetForTesting();
    struct Heading final : PhoneHeadingChangeListener {
        void onPhoneHeadingChanged(double) override { calls.fetch_add(1); }
        std::atomic<int64_t> calls{0};
    };
    const auto standing = std::make_shared<Heading>();
    manager.addDelegate(standing);
    constexpr int kNotifications = 2000;

    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop.load()) {
            const auto passing = std::make_shared<Heading>();
            manager.addDelegate(passing);
            manager.removeDelegate(passing);
        }
    });
    std::vector<std::thread> notifiers;
    for (int t = 0; t < 2; ++t) {
        notifiers.emplace_back([&, t] {
            for (int i = 0; i < kNotifications; ++i) manager.onPhoneHeadingChanged(t + i * 1e-3);
        });
    }
    for (std::thread& notifier : notifiers) notifier.join();
    stop.store(true);
    churn.join();

    EXPECT_EQ(standing->calls.load(), 2 * kNotifications);
    EXPECT_TRUE(manager.getPhoneHeading());
    PhoneHeadingChangeListenerManager::resetForTesting();
}

TEST(ListenerListThreadsTest, AccuracyReadsOnTheHostThreadMeetWritesOfTheSampleThreads) {
    auto& accuracy = SensorAccuracyObserversManager::shared();
    SensorAccuracyObserversManager::resetForTesting();
    struct Reader final : SensorAccuracyListener {
        void accuracyChanged(EnumSensorType sensorType, int64_t newValue) override {
            // Each sample thread writes only its own type, so the stored value is the one just given.
            if (SensorAccuracyObserversManager::shared().getSensorAccuracy(sensorType) != newValue)
                mismatches++;
        }
        std::atomic<int> mismatches{0};
    };
    const auto reader = std::make_shared<Reader>();
    accuracy.addDelegate(reader, EnumSensorType::accelerometer);
    accuracy.addDelegate(reader, EnumSensorType::gyroscope);

    std::vector<std::thread> samples;
    for (const EnumSensorType type : {EnumSensorType::accelerometer, EnumSensorType::gyroscope}) {
        samples.emplace_back([&, type] {
            for (int64_t i = 0; i < 2000; ++i) accuracy.notifyValueChanged(type, i % 4);
        });
    }
    int strangeReads = 0;  // a read gives nothing yet or one of the values written
    for (int i = 0; i < 2000; ++i) {
        const int64_t seen = accuracy.getSensorAccuracy(EnumSensorType::accelerometer).value_or(0);
        if (seen < 0 || seen > 3) ++strangeReads;
    }
    for (std::thread& sample : samples) sample.join();

    EXPECT_EQ(reader->mismatches.load(), 0);
    EXPECT_EQ(accuracy.getSensorAccuracy(EnumSensorType::gyroscope), 1999 % 4);
    EXPECT_EQ(strangeReads, 0);
    SensorAccuracyObserversManager::resetForTesting();
}

// Runs `body` at each call.
class CallingListener final : public Counter {
  public:
    void hit() override { body(); }
    std::function<void()> body;
};

TEST(ListenerListThreadsTest, DeeplyNestedNotificationsKeepARemovedListenerUntilTheyEnd) {
    // A listener that notifies the same list again, many levels deep, then removes another listener.
    constexpr int kDepth = 11;
    VLListenerList<Counter> list;
    std::atomic<int> destroyed{0};
    auto nester = std::make_shared<CallingListener>();
    auto victim = std::make_shared<CountingListener>(&destroyed);
    std::weak_ptr<CountingListener> watch = victim;
    list.add(nester);
    list.add(victim);

    int depth = 0;
    int releasedInside = 0;
    nester->body = [&] {
        if (++depth < kDepth) {
            list.forEach([](Counter& c) { c.hit(); });
        } else {
            list.remove(victim.get());
            victim.reset();
        }
        // Every level, the deepest included, still has the victim to call.
        releasedInside += destroyed.load();
        --depth;
    };
    list.forEach([](Counter& c) { c.hit(); });

    EXPECT_EQ(releasedInside, 0);
    EXPECT_EQ(destroyed.load(), 1);  // released by the end of the outermost notification
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(list.size(), 1u);
}

TEST(ListenerListThreadsTest, ThreadsThatComeAndGoEachKeepWhatTheyNotifyAlive) {
    // Notifying threads that start and end one after another each keep their snapshot alive.
    VLListenerList<Counter> list;
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> destroyed{0};
        std::promise<void> entered;
        std::promise<void> releasePromise;
        std::shared_future<void> release = releasePromise.get_future().share();
        auto blocker = std::make_shared<CountingListener>(&destroyed);
        blocker->entered = &entered;
        blocker->release = &release;
        list.add(blocker);
        std::thread notifier([&] { list.forEach([](Counter& c) { c.hit(); }); });
        entered.get_future().wait();
        list.remove(blocker.get());
        blocker.reset();
        EXPECT_EQ(destroyed.load(), 0) << "round " << round;
        releasePromise.set_value();
        notifier.join();
        EXPECT_EQ(destroyed.load(), 1) << "round " << round;
    }
}

}  // namespace
}  // namespace Velnora
