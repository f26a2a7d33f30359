// Queue throughput: P producer threads post N tasks in total to one serial queue, and the run ends when
// the last task has run. The reported time is wall time per batch of kTasks tasks; the counter
// per_task gives the wall time per task.
//
// Ours: SerialExecutionQueue (tokens dropped, as engine call sites do).
// RefMinimalWorker: the textbook worker, a std::deque of std::function behind a mutex and a condition
// variable, drained by one thread.
// RefAsioStrand: boost::asio::post onto a strand of a one-thread io_context.

#include <benchmark/benchmark.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/utils/tools/SerialExecutionQueue.h"

namespace {

constexpr int kTasks = 20000;

class MinimalWorker {
  public:
    MinimalWorker() : thread_([this] { run(); }) {}
    ~MinimalWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void post(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::thread thread_;
};

class AsioStrand {
  public:
    AsioStrand()
        : work_(boost::asio::make_work_guard(context_)),
          strand_(boost::asio::make_strand(context_)),
          thread_([this] { context_.run(); }) {}
    ~AsioStrand() {
        work_.reset();
        thread_.join();
    }
    void post(std::function<void()> task) { boost::asio::post(strand_, std::move(task)); }

  private:
    boost::asio::io_context context_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    std::thread thread_;
};

class OursQueue {
  public:
    void post(std::function<void()> task) {
        queue_.enqueueWork("1", std::move(task), VelnoraCpp::SerialExecutionQueue::CRITICAL);
    }

  private:
    VelnoraCpp::SerialExecutionQueue queue_{"BenchQueue:"};
};

// Posts kTasks from `producers` threads; every task counts (on the worker only) and the last one
// releases the waiting benchmark thread.
template <typename Executor>
void throughput(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    Executor executor;
    for (auto _ : state) {
        int done = 0;  // touched only by the serial worker
        std::promise<void> all_ran;
        const auto task = [&done, &all_ran] {
            if (++done == kTasks) all_ran.set_value();
        };
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&executor, &task, producers] {
                for (int i = 0; i < kTasks / producers; ++i) executor.post(task);
            });
        }
        for (std::thread& thread : threads) thread.join();
        all_ran.get_future().wait();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        state.SetIterationTime(elapsed.count());
    }
    state.counters["per_task"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTasks,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void registerAll() {
    struct Entry {
        const char* name;
        void (*function)(benchmark::State&);
    };
    const Entry entries[] = {
        {"QueueThroughput_Ours", &throughput<OursQueue>},
        {"QueueThroughput_RefMinimalWorker", &throughput<MinimalWorker>},
        {"QueueThroughput_RefAsioStrand", &throughput<AsioStrand>},
    };
    for (const Entry& entry : entries) {
        benchmark::RegisterBenchmark(entry.name, entry.function)
            ->Arg(1)
            ->Arg(4)
            ->UseManualTime()
            ->Unit(benchmark::kNanosecond)
            ->MinTime(1.0);
    }
}

const bool kRegistered = (registerAll(), true);

}  // namespace
