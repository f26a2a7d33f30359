#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/DebugLogOutput.h"
#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// A named set of listener pointers for one listener interface T, and synchronous broadcasts to them.
//
// - Threads: any thread may call any operation. Each one runs under the observable's lock from start to
//   end, listener calls included: two broadcasts never overlap, and once `unRegisterObserver` has
//   returned no broadcast is calling that listener or will.
// - Not re-entrant: a handler, an `accept`, `isBeingDestroyed` or `getLogTag` called during an operation
//   must not call back into the same observable, nor wait for a thread that might.
// - Ownership: the observable owns no listener; a listener unregisters before its storage is released.
//   A pointer is stored at most once (null included). Visiting order is unspecified and may change
//   whenever the set changes.
// - Exceptions from a handler or a listener leave the operation with the lock released and the set as
//   it was; listeners not yet visited miss that event.
template <typename T>
class Observable {
    static_assert(std::is_base_of_v<IBeingDestroyed, T>,
                  "listener interfaces derive publicly from IBeingDestroyed");

  public:
    // First field of every line the observable logs.
    static constexpr char kLogTag[] = "Observable:";

    // An empty observable named `name` (used only in its log lines); tracing off.
    explicit Observable(std::string name = std::string()) : name_(std::move(name)) {}
    // Takes no lock, logs nothing and calls no listener; no other thread may still use the observable.
    virtual ~Observable() = default;

    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    // Adds `listener` (not owned) unless it is registered already. Logs a verbose line when the listener
    // has a log tag. Waits for a running broadcast.
    void registerObserver(T* listener) {
        MutexLock lock(mutex_);
        logChange("registerObserver", listener);
        // Room first, so that a failed allocation leaves the vector and the positions as they were.
        listeners_.reserve(listeners_.size() + 1);
        if (positions_.try_emplace(listener, listeners_.size()).second) listeners_.push_back(listener);
    }

    // Removes `listener` if registered. Logs a verbose line when the listener has a log tag. Waits for a
    // running broadcast; afterwards no broadcast calls the listener.
    void unRegisterObserver(T* listener) {
        MutexLock lock(mutex_);
        logChange("unRegisterObserver", listener);
        const auto found = positions_.find(listener);
        if (found == positions_.end()) return;
        const size_t at = found->second;
        positions_.erase(found);
        // The last listener takes the place of the one removed.
        T* const last = listeners_.back();
        listeners_.pop_back();
        if (at < listeners_.size()) {
            listeners_[at] = last;
            positions_[last] = at;
        }
    }

    // Calls `function(listener)` for each registered, non-null listener that is not being destroyed, on
    // this thread and under the observable's lock. Exceptions from `function` reach the caller.
    template <typename Function>
    void broadcast(Function function) {
        MutexLock lock(mutex_);
        broadcastLocked(function);
    }

    // Calls `accept()` under the observable's lock and, when it returns true, broadcasts `function` as
    // `broadcast` does within the same hold of the lock, so that what `accept` decides and records is
    // serialised with every other operation of this observable. Returns what `accept` returned.
    // `accept` is called whether or not listeners are registered; exceptions from either reach the caller.
    template <typename Accept, typename Function>
    bool broadcastIf(Accept accept, Function function) {
        MutexLock lock(mutex_);
        if (!accept()) return false;
        broadcastLocked(function);
        return true;
    }

    // Calls `function()` under the observable's lock, serialised with every other operation, and calls
    // no listener. Exceptions from `function` reach the caller.
    template <typename Function>
    void runLocked(Function function) {
        MutexLock lock(mutex_);
        function();
    }

    // Number of stored pointers, including null ones and listeners being destroyed.
    size_t getNumObservers() const {
        MutexLock lock(mutex_);
        return listeners_.size();
    }

    // Removes every listener; always logs a verbose line.
    void clearAllObservers() {
        MutexLock lock(mutex_);
        debugLog.v("%s %s -> clearAllObservers", kLogTag, name_.c_str());
        listeners_.clear();
        positions_.clear();
    }

  protected:
    // Turns on or off the line per visited listener in every broadcast (off at construction).
    void setBroadcastTrace(bool on) {
        MutexLock lock(mutex_);
        broadcastTrace_ = on;
    }

  private:
    static std::string tagOf(const T* listener) {
        const auto* tagged = dynamic_cast<const ILogTag*>(listener);
        return tagged != nullptr ? tagged->getLogTag() : std::string();
    }

    void logChange(const char* operation, const T* listener) const VL_REQUIRES(mutex_) {
        // The tag is looked up only for a line that is written: some observables hold hundreds of
        // listeners that come and go together.
        if (listener == nullptr || !DebugLogOutput::writes(DebugLogOutput::Level::verbose)) return;
        const auto* tagged = dynamic_cast<const ILogTag*>(listener);
        if (tagged == nullptr) return;
        debugLog.v("%s %s -> %s -> %s", kLogTag, name_.c_str(), operation, tagged->getLogTag().c_str());
    }

    template <typename Function>
    void broadcastLocked(Function& function) VL_REQUIRES(mutex_) {
        if (listeners_.empty()) return;
        if (broadcastTrace_) {
            tracedBroadcast(function);
            return;
        }
        for (T* listener : listeners_) {
            if (listener == nullptr) continue;
            if (static_cast<const IBeingDestroyed*>(listener)->isBeingDestroyed()) continue;
            function(*listener);
        }
    }

    template <typename Function>
    void tracedBroadcast(Function& function) VL_REQUIRES(mutex_) {
        int counter = 0;
        for (T* listener : listeners_) {
            if (listener == nullptr) continue;
            const bool beingDestroyed = static_cast<const IBeingDestroyed*>(listener)->isBeingDestroyed();
            debugLog.v("%s %s -> VelnoraBroadcast %s -> %s -> C_%d", kLogTag, name_.c_str(),
                       beingDestroyed ? "Skipped (Being Destroyed) " : "", tagOf(listener).c_str(), counter);
            ++counter;
            if (!beingDestroyed) function(*listener);
        }
    }

    const std::string name_;
    // `mutex_` guards the members below it; every operation except construction and destruction holds
    // it from start to end. Broadcasts visit the set in place: no copy of the list and, while tracing is
    // off, no strings. The set is a flat vector, so that the broadcast walks contiguous memory, with each
    // listener's position beside it: a property's campaign triggers register and unregister hundreds of
    // listeners together, and a walk of the vector for each made that quadratic.
    mutable Mutex mutex_;
    bool broadcastTrace_ VL_GUARDED_BY(mutex_) = false;
    std::vector<T*> listeners_ VL_GUARDED_BY(mutex_);
    std::unordered_map<T*, size_t> positions_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
