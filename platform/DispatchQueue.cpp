#include "platform/DispatchQueue.h"

#include <algorithm>
#include <array>
#include <deque>
#include <exception>
#include <utility>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"

// Design: the list of tasks and its bookkeeping live in a `State` that the queue object and each worker
// hold by shared pointer, so a worker may outlive the queue object when that object is destroyed by one
// of its own tasks (the worker is then detached and finishes the pending tasks on its own). `mutex`
// guards the members below it; no lock is held while a task runs or while its function object is
// destroyed, so tasks may submit to any queue, their own included. Each worker thread records the state
// it serves in a thread-local pointer, which answers `isCurrent`.
//
// Every task is a unit of engine-clock work from the moment it is submitted until it has run and its
// function object is gone (its worker carries the unit while it runs, so a wait on the engine clock inside
// the task gives it back). A manual engine clock therefore advances only once the queues have run what
// the engine handed them: a position passed up through a queue is seen at the engine time it was raised.

namespace Velnora {

using VelnoraCpp::CondVar;
using VelnoraCpp::Mutex;
using VelnoraCpp::MutexLock;

struct DispatchQueue::State {
    explicit State(std::string name) : label(std::move(name)) {}

    const std::string label;
    Mutex mutex;
    std::deque<Task> pending VL_GUARDED_BY(mutex);
    // Tasks taken from `pending` and not yet finished.
    int running VL_GUARDED_BY(mutex) = 0;
    // Set once by the destructor: workers end when nothing is left to run.
    bool stopping VL_GUARDED_BY(mutex) = false;
    // `work` wakes the workers; `idle` is notified whenever the queue becomes idle.
    CondVar work;
    CondVar idle;
};

namespace {

thread_local const void* tCurrentQueue = nullptr;

void runLogged(const std::string& label, const DispatchQueue::Task& task) {
    try {
        task();
    } catch (const std::exception& error) {
        VelnoraCpp::debugLog.e("DispatchQueue %s: a task threw: %s", label.c_str(), error.what());
    } catch (...) {
        VelnoraCpp::debugLog.e("DispatchQueue %s: a task threw", label.c_str());
    }
}

// The process-wide queues. Created on first use and never destroyed, so that tasks still running while
// the process exits find them.
struct GlobalQueues {
    Mutex mutex;
    std::array<std::unique_ptr<DispatchQueue>, 3> concurrent VL_GUARDED_BY(mutex);
    std::unique_ptr<DispatchQueue> main VL_GUARDED_BY(mutex);
};

GlobalQueues& globalQueues() {
    static GlobalQueues* const queues = new GlobalQueues();
    return *queues;
}

constexpr int kGlobalQueueThreads = 2;

}  // namespace

DispatchQueue::DispatchQueue(std::string label, int threads)
    : state_(std::make_shared<State>(std::move(label))) {
    const int count = std::max(threads, 1);
    workers_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        workers_.emplace_back([state = state_] {
            tCurrentQueue = state.get();
            VelnoraCpp::ReleasableMutexLock lock(state->mutex);
            for (;;) {
                state->work.wait(state->mutex, [&]() VL_REQUIRES(state->mutex) {
                    return !state->pending.empty() || state->stopping;
                });
                if (state->pending.empty()) break;
                Task task = std::move(state->pending.front());
                state->pending.pop_front();
                ++state->running;
                lock.unlock();
                {
                    const VelnoraCpp::EngineClock::HeldWork held;
                    runLogged(state->label, task);
                    task = nullptr;
                }
                VelnoraCpp::EngineClock::endWork();
                lock.lock();
                --state->running;
                if (state->running == 0 && state->pending.empty()) state->idle.notifyAll();
            }
        });
    }
}

DispatchQueue::~DispatchQueue() {
    {
        MutexLock lock(state_->mutex);
        state_->stopping = true;
    }
    state_->work.notifyAll();
    for (std::thread& worker : workers_) {
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    }
}

DispatchQueue& DispatchQueue::global(DispatchQos qos) {
    static constexpr std::array<const char*, 3> kLabels = {"global.high", "global.default",
                                                           "global.user-initiated"};
    const auto index = static_cast<size_t>(qos);
    GlobalQueues& queues = globalQueues();
    MutexLock lock(queues.mutex);
    // An out-of-range class is served by the default queue.
    const size_t slot = index < kLabels.size() ? index : static_cast<size_t>(DispatchQos::Default);
    if (!queues.concurrent[slot]) {
        queues.concurrent[slot] = std::make_unique<DispatchQueue>(kLabels[slot], kGlobalQueueThreads);
    }
    return *queues.concurrent[slot];
}

DispatchQueue& DispatchQueue::main() {
    GlobalQueues& queues = globalQueues();
    MutexLock lock(queues.mutex);
    if (!queues.main) queues.main = std::make_unique<DispatchQueue>("main", 1);
    return *queues.main;
}

bool DispatchQueue::isMainThread() { return main().isCurrent(); }

void DispatchQueue::resetForTesting() {
    std::vector<std::unique_ptr<DispatchQueue>> ended;
    {
        GlobalQueues& queues = globalQueues();
        MutexLock lock(queues.mutex);
        for (auto& queue : queues.concurrent) ended.push_back(std::move(queue));
        ended.push_back(std::move(queues.main));
    }
    // Destroyed outside the lock: their pending tasks may still ask for a global queue.
    ended.clear();
}

void DispatchQueue::async(Task task) {
    VelnoraCpp::EngineClock::beginWork();
    {
        MutexLock lock(state_->mutex);
        state_->pending.push_back(std::move(task));
    }
    state_->work.notifyOne();
}

void DispatchQueue::sync(const Task& task) {
    if (isCurrent()) {
        runLogged(state_->label, task);
        return;
    }
    struct Done {
        Mutex mutex;
        CondVar changed;
        bool finished VL_GUARDED_BY(mutex) = false;
    };
    auto done = std::make_shared<Done>();
    async([&task, done, state = state_] {
        // `task` is the caller's, alive while the caller waits; the wait ends only after this task.
        runLogged(state->label, task);
        {
            MutexLock lock(done->mutex);
            done->finished = true;
        }
        done->changed.notifyAll();
    });
    MutexLock lock(done->mutex);
    done->changed.wait(done->mutex, [&]() VL_REQUIRES(done->mutex) { return done->finished; });
}

void DispatchQueue::waitIdle() {
    if (isCurrent()) return;
    MutexLock lock(state_->mutex);
    state_->idle.wait(state_->mutex, [&]() VL_REQUIRES(state_->mutex) {
        return state_->pending.empty() && state_->running == 0;
    });
}

bool DispatchQueue::isCurrent() const { return tCurrentQueue == state_.get(); }

const std::string& DispatchQueue::label() const { return state_->label; }

}  // namespace Velnora
