#include "platform/DispatchQueue.h"

#include <algorithm>
#include <array>
#include <deque>
#include <exception>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialScheduler.h"

// Design: the list of tasks and its bookkeeping live in a `State` that the queue object and each worker
// hold by shared pointer, so a worker may outlive the queue object when that object is destroyed by one
// of its own tasks (the worker then finishes the pending tasks on its own). `mutex` guards the members
// below it; no lock is held while a task runs or while its function object is destroyed, so tasks may
// submit to any queue, their own included. Each worker thread records the state it serves in a
// thread-local pointer, which answers `isCurrent`.
//
// Workers: every live worker is running a task or is free (waiting for one, or made and not yet
// waiting), so `live - running` workers are about to take a pending task. A submission adds a worker
// while more tasks are pending than free workers can take, up to `maxThreads`. The worker threads are
// kept in `threads` until joined by the destructor; a worker that ends early (idle too long, or beyond
// a lowered maximum) detaches itself and leaves `threads` in the same locked step in which it sees that
// the queue is not stopping, so the destructor never looks for it.
//
// Every task is a unit of engine-clock work from the moment it is submitted until it has run and its
// function object is gone (its worker carries the unit while it runs, so a wait on the engine clock inside
// the task gives it back). A manual engine clock therefore advances only once the queues have run what
// the engine handed them: a position passed up through a queue is seen at the engine time it was raised.
// An idle extra worker waits for its lifetime on the engine clock too, holding no work: a manual clock
// ends it when moved past that lifetime.

namespace Velnora {

using VelnoraCpp::CondVar;
using VelnoraCpp::Mutex;
using VelnoraCpp::MutexLock;

struct DispatchQueue::State {
    State(std::string name, ThreadLimits threadLimits, bool isElastic)
        : label(std::move(name)), elastic(isElastic), limits(threadLimits) {}

    const std::string label;
    // False for a queue of fixed size, whose limits never change.
    const bool elastic;
    Mutex mutex;
    std::deque<Task> pending VL_GUARDED_BY(mutex);
    // Tasks taken from `pending` and not yet finished.
    int running VL_GUARDED_BY(mutex) = 0;
    // Workers that have not left their loop.
    int live VL_GUARDED_BY(mutex) = 0;
    ThreadLimits limits VL_GUARDED_BY(mutex);
    // The worker threads not yet joined or detached, by id.
    std::map<std::thread::id, std::thread> threads VL_GUARDED_BY(mutex);
    // Set once by the destructor: workers end when nothing is left to run.
    bool stopping VL_GUARDED_BY(mutex) = false;
    // Set when the destructor ran on one of the workers: workers made afterwards are detached at once,
    // since no one is left to join them.
    bool detachNewThreads VL_GUARDED_BY(mutex) = false;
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
    std::array<std::unique_ptr<DispatchQueue>, 4> concurrent VL_GUARDED_BY(mutex);
    std::unique_ptr<DispatchQueue> main VL_GUARDED_BY(mutex);
};

GlobalQueues& globalQueues() {
    static GlobalQueues* const queues = new GlobalQueues();
    return *queues;
}

DispatchQueue::ThreadLimits clamped(DispatchQueue::ThreadLimits limits) {
    limits.minThreads = std::max(limits.minThreads, 0);
    limits.maxThreads = std::max({limits.maxThreads, limits.minThreads, 1});
    limits.idleLifetime = std::max(limits.idleLifetime, std::chrono::nanoseconds(0));
    return limits;
}

}  // namespace

class DispatchQueue::Worker {
  public:
    // Makes one worker thread for `state`; false (logged) when the system gives no thread.
    static bool start(const std::shared_ptr<State>& state) VL_REQUIRES(state->mutex) {
        try {
            std::thread thread([state] { run(*state); });
            ++state->live;
            if (state->detachNewThreads) {
                thread.detach();
            } else {
                const std::thread::id id = thread.get_id();
                state->threads.emplace(id, std::move(thread));
            }
            return true;
        } catch (const std::exception& error) {
            VelnoraCpp::debugLog.e("DispatchQueue %s: cannot start a worker: %s", state->label.c_str(),
                                   error.what());
            return false;
        }
    }

    // Adds workers while more tasks are pending than idle or starting workers can take.
    static void grow(const std::shared_ptr<State>& state) VL_REQUIRES(state->mutex) {
        for (;;) {
            const int pending = static_cast<int>(state->pending.size());
            const int free = state->live - state->running;
            if (state->live >= state->limits.maxThreads || pending <= free || !start(state)) return;
        }
    }

  private:
    static void run(State& state) {
        tCurrentQueue = &state;
        VelnoraCpp::ReleasableMutexLock lock(state.mutex);
        for (;;) {
            const auto hasWork = [&]() VL_REQUIRES(state.mutex) {
                return !state.pending.empty() || state.stopping || state.live > state.limits.maxThreads;
            };
            bool timedOut = false;
            if (state.limits.idleLifetime.count() > 0 && state.live > state.limits.minThreads) {
                timedOut = !VelnoraCpp::EngineClock::waitFor(state.work, state.mutex,
                                                             state.limits.idleLifetime, hasWork);
            } else {
                state.work.wait(state.mutex, hasWork);
            }
            if (state.stopping) {
                if (state.pending.empty()) break;
            } else if (state.live > state.limits.maxThreads ||
                       (timedOut && state.pending.empty() && state.live > state.limits.minThreads)) {
                retire(state);
                return;
            }
            if (state.pending.empty()) continue;
            Task task = std::move(state.pending.front());
            state.pending.pop_front();
            ++state.running;
            lock.unlock();
            {
                const VelnoraCpp::EngineClock::HeldWork held;
                runLogged(state.label, task);
                task = nullptr;
            }
            // A task that waited on the engine clock came back with a turn of the serial scheduler (a
            // woken sleeper that carries work keeps its turn until it sleeps again or ends): it ends with
            // the task, or no other engine thread would ever get one.
            VelnoraCpp::SerialScheduler::release();
            lock.lock();
            --state.running;
            // The threads waiting for the queue to be idle are woken before the task's unit of engine
            // work is given back: a waiter that carries work takes its own back as it is woken, so the
            // engine is never idle in between and a manual clock cannot move on before the waiter goes
            // on (it would resume at a later time than the one the task ended at).
            if (state.running == 0 && state.pending.empty()) state.idle.notifyAll();
            VelnoraCpp::EngineClock::endWork();
        }
        --state.live;
    }

    // Ends the calling worker early: it leaves the joinable threads, so it is detached here.
    static void retire(State& state) VL_REQUIRES(state.mutex) {
        --state.live;
        const auto found = state.threads.find(std::this_thread::get_id());
        if (found != state.threads.end()) {
            found->second.detach();
            state.threads.erase(found);
        }
    }
};

DispatchQueue::DispatchQueue(std::string label, int threads)
    : DispatchQueue(std::move(label), ThreadLimits{std::max(threads, 1), std::max(threads, 1), {}}, false) {}

DispatchQueue::DispatchQueue(std::string label, ThreadLimits limits)
    : DispatchQueue(std::move(label), limits, true) {}

DispatchQueue::DispatchQueue(std::string label, ThreadLimits limits, bool elastic)
    : state_(std::make_shared<State>(std::move(label), clamped(limits), elastic)) {
    MutexLock lock(state_->mutex);
    for (int i = 0; i < state_->limits.minThreads; ++i) {
        if (!Worker::start(state_)) break;
    }
}

DispatchQueue::~DispatchQueue() {
    {
        MutexLock lock(state_->mutex);
        state_->stopping = true;
    }
    state_->work.notifyAll();
    // The tasks still pending are engine work that the destroying thread waits for: a wait of the engine
    // clock, so that a thread carrying engine work gives it (and its turn of the serial scheduler) back
    // while the tasks run, which on a manual clock may wait for a later time or for a turn. A queue
    // destroyed by its own task does not wait for itself.
    if (!isCurrent()) {
        MutexLock lock(state_->mutex);
        VelnoraCpp::EngineClock::wait(state_->idle, state_->mutex, [&]() VL_REQUIRES(state_->mutex) {
            return state_->pending.empty() && state_->running == 0;
        });
    }
    // Tasks still draining may add workers: joined in a further round, until none is left.
    for (;;) {
        std::map<std::thread::id, std::thread> threads;
        {
            MutexLock lock(state_->mutex);
            threads.swap(state_->threads);
            if (threads.count(std::this_thread::get_id()) != 0) state_->detachNewThreads = true;
        }
        if (threads.empty()) break;
        for (auto& [id, thread] : threads) {
            if (id == std::this_thread::get_id()) {
                thread.detach();
            } else {
                thread.join();
            }
        }
    }
}

DispatchQueue& DispatchQueue::global(DispatchQos qos) {
    static constexpr std::array<const char*, 4> kLabels = {"global.high", "global.default",
                                                           "global.user-initiated", "global.background"};
    const auto index = static_cast<size_t>(qos);
    GlobalQueues& queues = globalQueues();
    MutexLock lock(queues.mutex);
    // An out-of-range class is served by the default queue.
    const size_t slot = index < kLabels.size() ? index : static_cast<size_t>(DispatchQos::Default);
    if (!queues.concurrent[slot]) {
        queues.concurrent[slot] = std::make_unique<DispatchQueue>(
            kLabels[slot], ThreadLimits{kGlobalQueueMinThreads, kGlobalQueueMaxThreads, kIdleThreadLifetime});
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
        Worker::grow(state_);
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
    // A wait for engine work, on the engine clock (see the destructor).
    MutexLock lock(done->mutex);
    VelnoraCpp::EngineClock::wait(done->changed, done->mutex,
                                  [&]() VL_REQUIRES(done->mutex) { return done->finished; });
}

void DispatchQueue::waitIdle() {
    if (isCurrent()) return;
    MutexLock lock(state_->mutex);
    VelnoraCpp::EngineClock::wait(state_->idle, state_->mutex, [&]() VL_REQUIRES(state_->mutex) {
        return state_->pending.empty() && state_->running == 0;
    });
}

void DispatchQueue::setMaxThreads(int maxThreads) {
    {
        MutexLock lock(state_->mutex);
        if (!state_->elastic) return;
        state_->limits.maxThreads = std::max({maxThreads, state_->limits.minThreads, 1});
        Worker::grow(state_);
    }
    state_->work.notifyAll();
}

int DispatchQueue::threadCount() const {
    MutexLock lock(state_->mutex);
    return state_->live;
}

bool DispatchQueue::isCurrent() const { return tCurrentQueue == state_.get(); }

const std::string& DispatchQueue::label() const { return state_->label; }

}  // namespace Velnora
