// The engine clock's timers.
//
// TimerFiring: a repeating timer with a 0 ms interval fires kFirings times; the time per batch. Ours is
// CallbackTimer on the wall clock (each firing is one timed wait through the engine clock);
// RefCondVarLoop is the textbook timer thread, a std::condition_variable::wait_until loop on the
// steady clock.
//
// ManualTenMinutes: ten minutes of a manual clock with a 5 s repeating timer, a one-shot timer and a
// serial queue (whose watchdog ticks every second) running a 3.5 s task at 200 s, as in the clock's
// tests. RefDirectCalls makes the same callback calls and posts the same tasks in a plain loop, without
// any clock: the difference is what driving the firings through the clock costs.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace {

using VelnoraCpp::CallbackTimer;
using VelnoraCpp::EngineClock;
using VelnoraCpp::ManualClock;
using Queue = VelnoraCpp::SerialExecutionQueue;

constexpr int kFirings = 2000;

void timerFiringOurs(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<int> count{0};
        std::promise<void> done;
        CallbackTimer timer;
        timer.start(
            0,
            [&] {
                if (++count == kFirings) done.set_value();
            },
            true);
        done.get_future().wait();
        timer.stop();
    }
}

void timerFiringRef(benchmark::State& state) {
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable wake;
        bool running = true;
        int count = 0;
        std::promise<void> done;
        std::thread thread([&] {
            std::unique_lock<std::mutex> lock(mutex);
            auto deadline = std::chrono::steady_clock::now();
            while (running) {
                wake.wait_until(lock, deadline);
                if (!running) break;
                deadline = std::chrono::steady_clock::now();
                lock.unlock();
                if (++count == kFirings) done.set_value();
                lock.lock();
            }
        });
        done.get_future().wait();
        {
            std::lock_guard<std::mutex> lock(mutex);
            running = false;
        }
        wake.notify_all();
        thread.join();
    }
}

constexpr int kRepeat_ms = 5000;
constexpr int kOneShot_ms = 92500;
constexpr int kLongTaskAt = 40;

void manualTenMinutesOurs(benchmark::State& state) {
    for (auto _ : state) {
        ManualClock clock(1796083200000.0);
        Queue queue("BenchClock:");
        int firings = 0;
        CallbackTimer repeating;
        CallbackTimer oneShot;
        repeating.start(
            kRepeat_ms,
            [&] {
                if (++firings == kLongTaskAt) {
                    queue.enqueueWork(
                        "long", [] { EngineClock::sleepFor(std::chrono::milliseconds(3500)); },
                        Queue::CRITICAL);
                    queue.enqueueWork(
                        "behind", [] {}, Queue::CRITICAL);
                }
            },
            false);
        oneShot.startSingleTimer(kOneShot_ms, [] {});
        clock.advance(std::chrono::minutes(10));
        repeating.stop();
        benchmark::DoNotOptimize(firings);
    }
}

void manualTenMinutesRef(benchmark::State& state) {
    for (auto _ : state) {
        Queue queue("BenchClockRef:");
        int firings = 0;
        const auto repeating = [&] {
            if (++firings == kLongTaskAt) {
                queue.enqueueWork(
                    "long", [] {}, Queue::CRITICAL);
                queue.enqueueWork(
                    "behind", [] {}, Queue::CRITICAL);
            }
        };
        for (int at = kRepeat_ms; at <= 600000; at += kRepeat_ms) repeating();
        queue.flush();
        benchmark::DoNotOptimize(firings);
    }
}

BENCHMARK(timerFiringOurs)->Name("TimerFiring_Ours")->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(timerFiringRef)->Name("TimerFiring_RefCondVarLoop")->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(manualTenMinutesOurs)->Name("ManualTenMinutes_Ours")->Unit(benchmark::kNanosecond)->UseRealTime();
BENCHMARK(manualTenMinutesRef)
    ->Name("ManualTenMinutes_RefDirectCalls")
    ->Unit(benchmark::kNanosecond)
    ->UseRealTime();

}  // namespace
