// Broadcast of one event to 1, 5 and 20 listeners.
//
// Ours: Observable::broadcast (lock held for the whole broadcast, being-destroyed check per listener).
// RefPlainLoop: a loop over a std::vector of listener pointers with one virtual call each.
// RefLockedLoop: the same loop under a std::mutex with the being-destroyed check, i.e. the least work
// the observable's guarantees need, to show what the container and the call add on top.
//
// The listeners are of two types, picked at run time by a value the compiler cannot see, so that every
// call through a listener pointer stays a real virtual call: with the one listener type the file used to
// have, the compiler knew the only possible target and turned the plain loop into a bare add.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/Observable.h"

namespace {

class SampleListener : public virtual VelnoraCpp::IBeingDestroyed {
  public:
    virtual void onSample(const int& value) = 0;
};

// What both listener types share: a running value and the being-destroyed flag.
class CountingListener : public SampleListener {
  public:
    bool isBeingDestroyed() const override { return beingDestroyed_.load(std::memory_order_relaxed); }
    long sum() const { return sum_; }

  protected:
    long sum_ = 0;

  private:
    std::atomic<bool> beingDestroyed_{false};
};

class Summer : public CountingListener {
  public:
    void onSample(const int& value) override { sum_ += value; }
};

class Maximum : public CountingListener {
  public:
    void onSample(const int& value) override { sum_ = std::max<long>(sum_, value); }
};

// Summers and maxima in turn (a single listener is a summer).
std::vector<std::unique_ptr<CountingListener>> makeListeners(int count) {
    int kinds = 2;
    benchmark::DoNotOptimize(kinds);
    std::vector<std::unique_ptr<CountingListener>> listeners;
    for (int i = 0; i < count; ++i) {
        if (i % kinds == 0) {
            listeners.push_back(std::make_unique<Summer>());
        } else {
            listeners.push_back(std::make_unique<Maximum>());
        }
    }
    return listeners;
}

void BM_BroadcastOurs(benchmark::State& state) {
    auto listeners = makeListeners(static_cast<int>(state.range(0)));
    VelnoraCpp::Observable<SampleListener> observable;
    for (const auto& listener : listeners) observable.registerObserver(listener.get());
    int value = 0;
    for (auto _ : state) {
        ++value;
        observable.broadcast([&value](SampleListener& listener) { listener.onSample(value); });
    }
    benchmark::DoNotOptimize(listeners.front()->sum());
}

void BM_BroadcastPlainLoop(benchmark::State& state) {
    auto listeners = makeListeners(static_cast<int>(state.range(0)));
    std::vector<SampleListener*> pointers;
    for (const auto& listener : listeners) pointers.push_back(listener.get());
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (SampleListener* listener : pointers) listener->onSample(value);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front()->sum());
}

void BM_BroadcastLockedLoop(benchmark::State& state) {
    auto listeners = makeListeners(static_cast<int>(state.range(0)));
    std::vector<SampleListener*> pointers;
    for (const auto& listener : listeners) pointers.push_back(listener.get());
    std::mutex mutex;
    int value = 0;
    for (auto _ : state) {
        ++value;
        std::lock_guard<std::mutex> lock(mutex);
        for (SampleListener* listener : pointers) {
            if (!listener->isBeingDestroyed()) listener->onSample(value);
        }
    }
    benchmark::DoNotOptimize(listeners.front()->sum());
}

BENCHMARK(BM_BroadcastOurs)->Name("Broadcast_Ours")->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(BM_BroadcastPlainLoop)->Name("Broadcast_RefPlainLoop")->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(BM_BroadcastLockedLoop)->Name("Broadcast_RefLockedLoop")->Arg(1)->Arg(5)->Arg(20);

}  // namespace
