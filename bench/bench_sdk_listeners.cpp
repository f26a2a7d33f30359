// The public API's listener notifications on their hot paths.
//
// AccuracyNotify (0, 1 and 4 listeners): SensorAccuracyObserversManager::notifyValueChanged, run once per
// motion sample. RefMapUnderMutex: a std::mutex around an unordered_map update and a look-up of the
// type's listener vector, then a loop over it, the least that keeps the values and lists per type.
//
// ListenerNotify (1 and 8 listeners): a heading manager's notification (value stored, then the listener
// list's snapshot walked). RefPlainLoop: a loop over a std::vector of the same listeners, no thread
// safety at all.
//
// ListenerNotifyOverlapping (1 listener, 4 threads): the same notification run by four threads at once,
// as the high-priority queue runs overlapping headings; the listener adds into a per-thread sum, so the
// only memory the threads share is the manager's. RefPlainLoop: each thread loops over the listener.
//
// The listeners are of two types picked at run time, so every call stays a real virtual call.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "sdk/api/listeners/PhoneHeadingChangeListenerManager.h"
#include "sdk/api/listeners/SensorAccuracyObserversManager.h"

namespace {

using Velnora::EnumSensorType;

class AccuracySum : public Velnora::SensorAccuracyListener {
  public:
    void accuracyChanged(EnumSensorType, int64_t newValue) override { sum_ += newValue; }
    int64_t sum_ = 0;
};
class AccuracyMax final : public AccuracySum {
  public:
    void accuracyChanged(EnumSensorType, int64_t newValue) override { sum_ = std::max(sum_, newValue); }
};

class HeadingSum : public Velnora::PhoneHeadingChangeListener {
  public:
    void onPhoneHeadingChanged(double headingRad) override { sum_ += headingRad; }
    double sum_ = 0;
};
class HeadingMax final : public HeadingSum {
  public:
    void onPhoneHeadingChanged(double headingRad) override { sum_ = std::max(sum_, headingRad); }
};

template <typename Sum, typename Max, typename Base>
std::vector<std::shared_ptr<Base>> makeListeners(int64_t count) {
    int kinds = 2;
    benchmark::DoNotOptimize(kinds);
    std::vector<std::shared_ptr<Base>> listeners;
    for (int64_t i = 0; i < count; ++i) {
        if (i % kinds == 0) {
            listeners.push_back(std::make_shared<Sum>());
        } else {
            listeners.push_back(std::make_shared<Max>());
        }
    }
    return listeners;
}

void AccuracyNotify_Ours(benchmark::State& state) {
    auto& manager = Velnora::SensorAccuracyObserversManager::shared();
    Velnora::SensorAccuracyObserversManager::resetForTesting();
    const auto listeners =
        makeListeners<AccuracySum, AccuracyMax, Velnora::SensorAccuracyListener>(state.range(0));
    for (const auto& listener : listeners) manager.addDelegate(listener, EnumSensorType::accelerometer);
    int64_t value = 0;
    for (auto _ : state) {
        manager.notifyValueChanged(EnumSensorType::accelerometer, value++ & 3);
    }
    benchmark::DoNotOptimize(manager.getSensorAccuracy(EnumSensorType::accelerometer));
    Velnora::SensorAccuracyObserversManager::resetForTesting();
}
BENCHMARK(AccuracyNotify_Ours)->Arg(0)->Arg(1)->Arg(4);

void AccuracyNotify_RefMapUnderMutex(benchmark::State& state) {
    using List = std::vector<std::shared_ptr<Velnora::SensorAccuracyListener>>;
    std::mutex mutex;
    std::unordered_map<EnumSensorType, int64_t> values;
    std::unordered_map<EnumSensorType, List> lists;
    lists[EnumSensorType::accelerometer] =
        makeListeners<AccuracySum, AccuracyMax, Velnora::SensorAccuracyListener>(state.range(0));
    int64_t value = 0;
    for (auto _ : state) {
        const int64_t newValue = value++ & 3;
        std::lock_guard<std::mutex> lock(mutex);
        values[EnumSensorType::accelerometer] = newValue;
        const auto found = lists.find(EnumSensorType::accelerometer);
        if (found == lists.end()) continue;
        for (const auto& listener : found->second)
            listener->accuracyChanged(EnumSensorType::accelerometer, newValue);
    }
    benchmark::DoNotOptimize(values);
}
BENCHMARK(AccuracyNotify_RefMapUnderMutex)->Arg(0)->Arg(1)->Arg(4);

void ListenerNotify_Ours(benchmark::State& state) {
    auto& manager = Velnora::PhoneHeadingChangeListenerManager::shared();
    Velnora::PhoneHeadingChangeListenerManager::resetForTesting();
    const auto listeners =
        makeListeners<HeadingSum, HeadingMax, Velnora::PhoneHeadingChangeListener>(state.range(0));
    for (const auto& listener : listeners) manager.addDelegate(listener);
    double heading = 0;
    for (auto _ : state) {
        manager.onPhoneHeadingChanged(heading);
        heading += 1e-3;
    }
    benchmark::DoNotOptimize(manager.getPhoneHeading());
    Velnora::PhoneHeadingChangeListenerManager::resetForTesting();
}
BENCHMARK(ListenerNotify_Ours)->Arg(1)->Arg(8);

void ListenerNotify_RefPlainLoop(benchmark::State& state) {
    const auto listeners =
        makeListeners<HeadingSum, HeadingMax, Velnora::PhoneHeadingChangeListener>(state.range(0));
    double heading = 0;
    for (auto _ : state) {
        for (const auto& listener : listeners) listener->onPhoneHeadingChanged(heading);
        heading += 1e-3;
    }
    benchmark::DoNotOptimize(listeners.front());
}
BENCHMARK(ListenerNotify_RefPlainLoop)->Arg(1)->Arg(8);

// Adds into a sum of the calling thread's own.
class HeadingPerThreadSum final : public Velnora::PhoneHeadingChangeListener {
  public:
    void onPhoneHeadingChanged(double headingRad) override { tSum += headingRad; }
    static inline thread_local double tSum = 0;
};

void ListenerNotifyOverlapping_Ours(benchmark::State& state) {
    auto& manager = Velnora::PhoneHeadingChangeListenerManager::shared();
    if (state.thread_index() == 0) {
        Velnora::PhoneHeadingChangeListenerManager::resetForTesting();
        for (int64_t i = 0; i < state.range(0); ++i)
            manager.addDelegate(std::make_shared<HeadingPerThreadSum>());
    }
    double heading = 0;
    for (auto _ : state) {
        manager.onPhoneHeadingChanged(heading);
        heading += 1e-3;
    }
    benchmark::DoNotOptimize(HeadingPerThreadSum::tSum);
}
BENCHMARK(ListenerNotifyOverlapping_Ours)->Arg(1)->Threads(4);

void ListenerNotifyOverlapping_RefPlainLoop(benchmark::State& state) {
    std::vector<std::shared_ptr<Velnora::PhoneHeadingChangeListener>> listeners;
    for (int64_t i = 0; i < state.range(0); ++i) listeners.push_back(std::make_shared<HeadingPerThreadSum>());
    double heading = 0;
    for (auto _ : state) {
        for (const auto& listener : listeners) listener->onPhoneHeadingChanged(heading);
        heading += 1e-3;
    }
    benchmark::DoNotOptimize(HeadingPerThreadSum::tSum);
}
BENCHMARK(ListenerNotifyOverlapping_RefPlainLoop)->Arg(1)->Threads(4);

}  // namespace
