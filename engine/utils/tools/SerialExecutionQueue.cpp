#include "engine/utils/tools/SerialExecutionQueue.h"

#include <exception>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Non-critical tasks are refused while this many tasks are pending.
constexpr size_t kMaxNonCriticalPending = 50;
constexpr int32_t kWatchdogInterval_ms = 1000;

using QueueRegistry = ThreadSafe<std::unordered_map<std::string, SerialExecutionQueue*>>;

// Created on first use and never destroyed, so queues built or destroyed during static initialisation
// or at exit, in any translation unit, always find it.
QueueRegistry& registry() {
    static QueueRegistry* const queues = new QueueRegistry();
    return *queues;
}

}  // namespace

QueueRegistry& SerialExecutionQueue::Queues = registry();

// The completion state is an atomic word rather than a std::promise: completing a promise goes through
// std::call_once, whose pthread_once slow path makes a futex system call for every task. Here a task
// with nobody waiting finishes with one store, and waiters sleep on the word itself.
struct SerialExecutionQueue::Task::State {
    std::function<void()> function;
    std::atomic<uint32_t> finished{0};
};

SerialExecutionQueue::Task::Task(std::function<void()> function) : state_(std::make_shared<State>()) {
    state_->function = std::move(function);
}

SerialExecutionQueue::Task& SerialExecutionQueue::Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        finish();
        state_ = std::move(other.state_);
    }
    return *this;
}

SerialExecutionQueue::Task::~Task() { finish(); }

void SerialExecutionQueue::Task::operator()() {
    if (!state_ || state_->finished.load(std::memory_order_relaxed) != 0) return;
    try {
        state_->function();
    } catch (const std::exception& error) {
        debugLog.e("Error running item in SerialExecutionQueue: %s", error.what());
    } catch (...) {
        // Anything else is dropped without a line; the task still counts as finished.
    }
    finish();
}

void SerialExecutionQueue::Task::finish() noexcept {
    if (!state_ || state_->finished.load(std::memory_order_relaxed) != 0) return;
    // The function object (and what it captured) is released before the waiters wake.
    state_->function = nullptr;
    state_->finished.store(1, std::memory_order_release);
    state_->finished.notify_all();
}

SerialExecutionQueue::WaitToken::WaitToken(const Task& task) : state_(task.state_) {}

SerialExecutionQueue::WaitToken::WaitToken(std::packaged_task<void()>& task) {
    try {
        future_ = task.get_future().share();
    } catch (const std::future_error&) {
        // No state, or its future was taken already: the token stays empty.
    }
}

SerialExecutionQueue::WaitToken::WaitToken(std::future<void> future) {
    if (future.valid()) future_ = future.share();
}

bool SerialExecutionQueue::WaitToken::waitUntilFinished() const {
    if (state_) {
        while (state_->finished.load(std::memory_order_acquire) == 0) state_->finished.wait(0);
        return true;
    }
    if (!future_.valid()) return false;
    try {
        future_.wait();
        return true;
    } catch (...) {
        return false;
    }
}

bool SerialExecutionQueue::WaitToken::isFinished() const {
    if (state_) return state_->finished.load(std::memory_order_acquire) != 0;
    if (!future_.valid()) return false;
    try {
        return future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    } catch (...) {
        return false;
    }
}

SerialExecutionQueue::SerialExecutionQueue(std::string name) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        worker_ = std::thread(&SerialExecutionQueue::workerLoop, this);
        worker_id_ = worker_.get_id();
    }
    name_ = name.empty() ? "rnd_" + std::to_string(TimeHelper::unixTime_ms()) : std::move(name);
    // pthread_t is the numeric form of the worker's identity on the platforms the engine runs on.
    debugLog.d("SerialExecutionQueue %s: Thread id %lld", name_.c_str(),
               static_cast<long long>(worker_.native_handle()));
    watchdog_.start(
        kWatchdogInterval_ms, [this] { watchdogTick(); }, false);
    ++QueueCount;
    QueueRegistry& queues = registry();
    queues.sync([this, &queues] { queues.getMutable().try_emplace(name_, this); });
}

SerialExecutionQueue::~SerialExecutionQueue() {
    std::deque<QueueItem> discarded;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        debugLog.d("Terminating queue %s", name_.c_str());
        TaskCount -= static_cast<int32_t>(pending_.size());
        discarded.swap(pending_);
        pending_count_.store(0, std::memory_order_relaxed);
        accepting_ = false;
        stop_worker_ = true;
    }
    // Destroying the discarded tasks wakes their waiters; their function objects are destroyed without
    // the lock, so their destructors may use the queue.
    discarded.clear();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this]() VL_REQUIRES(mutex_) { return !executing_; });
    }
    work_.notify_all();
    worker_.join();
    --QueueCount;
    QueueRegistry& queues = registry();
    queues.sync([this, &queues] { queues.getMutable().erase(name_); });
}

SerialExecutionQueue::WaitToken SerialExecutionQueue::enqueueWork(const std::string& name,
                                                                  std::function<void()> task,
                                                                  Priority priority) {
    const bool on_worker = onWorkerThread();
    // The task is packaged before taking the lock, so producers hold it only for the list operation.
    Task packaged(std::move(task));
    WaitToken token = on_worker ? WaitToken() : WaitToken(packaged);
    bool too_long = false;
    bool stopped = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (priority == NON_CRITICAL && pending_.size() >= kMaxNonCriticalPending) {
            too_long = true;
        } else if (!accepting_) {
            stopped = true;
        } else {
            ++TaskCount;
            pending_.push_back(QueueItem{name, std::move(packaged), priority});
            pending_count_.store(pending_.size(), std::memory_order_relaxed);
        }
    }
    if (too_long) {
        debugLog.i("SerialExecutionQueue %s length > MAX_LENGTH; dropping noncritical task %s.",
                   name_.c_str(), name.c_str());
        return WaitToken();
    }
    if (stopped) {
        debugLog.i("Tried to enqueue task %s in stopped SerialExecutionQueue %s. Ignored.", name.c_str(),
                   name_.c_str());
        return WaitToken();
    }
    work_.notify_all();
    return token;
}

SerialExecutionQueue::WaitToken SerialExecutionQueue::enqueueWork(std::function<void()> task,
                                                                  Priority priority) {
    return enqueueWork(std::string(), std::move(task), priority);
}

void SerialExecutionQueue::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    accepting_ = true;
}

void SerialExecutionQueue::stopAndEmptyQueue(bool onlyNonCritical) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        accepting_ = false;
    }
    emptyQueue(onlyNonCritical);
}

void SerialExecutionQueue::emptyQueue(bool onlyNonCritical) {
    std::deque<QueueItem> discarded;
    size_t pending_before = 0;
    bool wait_for_running = false;
    uint64_t finished_before = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_before = pending_.size();
        if (!onlyNonCritical) {
            discarded.swap(pending_);
        } else {
            std::deque<QueueItem> kept;
            for (QueueItem& item : pending_) {
                (item.priority == NON_CRITICAL ? discarded : kept).push_back(std::move(item));
            }
            pending_.swap(kept);
        }
        TaskCount -= static_cast<int32_t>(discarded.size());
        pending_count_.store(pending_.size(), std::memory_order_relaxed);
        wait_for_running = executing_ && !onWorkerThread();
        finished_before = finished_tasks_;
    }
    if (onlyNonCritical) {
        debugLog.i("SerialExecutionQueue %s is being emptied of only non critical tasks. queueSize was: %i",
                   name_.c_str(), static_cast<int>(pending_before));
    } else {
        debugLog.i("SerialExecutionQueue %s is being emptied of all tasks. queueSize was: %i", name_.c_str(),
                   static_cast<int>(pending_before));
    }
    // Outside the lock: waiters of the discarded tasks wake, and their function objects' destructors
    // may use the queue.
    discarded.clear();
    if (wait_for_running) {
        // Waits for the task that was running at the call, not for tasks that stay pending.
        std::unique_lock<std::mutex> lock(mutex_);
        task_done_.wait(lock, [this, finished_before]()
                                  VL_REQUIRES(mutex_) { return finished_tasks_ != finished_before; });
    }
}

void SerialExecutionQueue::stopAndFlush() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        accepting_ = false;
    }
    flush();
}

void SerialExecutionQueue::flush() {
    if (onWorkerThread()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this]() VL_REQUIRES(mutex_) { return pending_.empty() && !executing_; });
}

bool SerialExecutionQueue::isRunning() const { return accepting_; }

size_t SerialExecutionQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

void SerialExecutionQueue::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stop_worker_) return;
        while (!pending_.empty()) {
            {
                QueueItem item = std::move(pending_.front());
                pending_.pop_front();
                pending_count_.store(pending_.size(), std::memory_order_relaxed);
                executing_.store(true, std::memory_order_relaxed);  // ordered by mutex_
                lock.unlock();
                // Restart the watchdog period (this waits for a running tick), then show the task to the
                // tick: the next tick comes one period after the task starts and never counts it against
                // the previous task. Done without mutex_, so producers do not wait for it.
                watchdog_.resyncInterval(false);
                {
                    std::lock_guard<std::mutex> watch(watch_mutex_);
                    timeout_count_ = 0;
                    current_task_name_.swap(item.name);
                    task_watched_.store(true, std::memory_order_relaxed);  // ordered by watch_mutex_
                }
                // Runs the task and releases its function object; the item is destroyed before the lock
                // is taken again, so the object's destructor may use the queue.
                item.task();
                task_watched_.store(false, std::memory_order_relaxed);
            }
            --TaskCount;
            lock.lock();
            executing_.store(false, std::memory_order_relaxed);
            ++finished_tasks_;
            task_done_.notify_all();
        }
        idle_.notify_all();
        work_.wait(lock, [this]() VL_REQUIRES(mutex_) { return stop_worker_ || !pending_.empty(); });
    }
}

void SerialExecutionQueue::watchdogTick() {
    std::string task_name;
    int32_t count = 0;
    {
        std::lock_guard<std::mutex> watch(watch_mutex_);
        if (task_watched_.load(std::memory_order_relaxed)) count = ++timeout_count_;
        task_name = current_task_name_;
    }
    if (count > 0) {
        debugLog.i("Task %s in SerialExecutionQueue %s timed out (%d times).", task_name.c_str(),
                   name_.c_str(), count);
    }
    const size_t pending = pending_count_.load(std::memory_order_relaxed);
    if (pending > 0) {
        debugLog.i("SerialExecutionQueue (queue_size) %s, current task: %s, queue size: %d", name_.c_str(),
                   task_name.c_str(), static_cast<int>(pending));
    }
}

}  // namespace VelnoraCpp
