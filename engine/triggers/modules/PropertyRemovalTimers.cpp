/*
 * Runs one restartable countdown per property and, when it ends, has the owner's queue perform the
 * removal. A timer's thread only posts `expire`, which may run much later, so each start gets a
 * new generation number and an expiry with an outdated number is ignored. Timers are moved out of
 * the map under the lock and destroyed after it.
 */
#include "engine/triggers/modules/PropertyRemovalTimers.h"

#include <utility>
#include <vector>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

PropertyRemovalTimers::PropertyRemovalTimers(const char* logTag, SerialExecutionQueue* queue,
                                             std::function<void(int32_t)> remove)
    : logTag_(logTag), queue_(queue), remove_(std::move(remove)) {}

PropertyRemovalTimers::~PropertyRemovalTimers() { cancelAll(); }

void PropertyRemovalTimers::schedule(int32_t propertyId) {
    MutexLock lock(mutex_);
    Pending& pending = pending_[propertyId];
    if (pending.timer != nullptr && pending.timer->isRunning()) {
        // The countdown starts again from now.
        pending.timer->resyncInterval(false);
        return;
    }
    // Reached for a new entry or for a timer that fired while its expiry still waits in the queue.
    // Example: generation 4 fired, this start takes 5, and `expire(id, 4)` then finds 5 and does
    // nothing.
    pending.generation = nextGeneration_++;
    if (pending.timer == nullptr) pending.timer = std::make_unique<CallbackTimer>();
    const uint64_t generation = pending.generation;
    pending.timer->start(
        kRemovalDelay_ms,
        [this, propertyId, generation] {
            queue_->enqueueWork(
                kTaskExpired, [this, propertyId, generation] { expire(propertyId, generation); },
                SerialExecutionQueue::CRITICAL);
        },
        false);
}

bool PropertyRemovalTimers::cancel(int32_t propertyId) {
    std::unique_ptr<CallbackTimer> timer;
    {
        MutexLock lock(mutex_);
        const auto found = pending_.find(propertyId);
        if (found == pending_.end()) return false;
        timer = std::move(found->second.timer);
        pending_.erase(found);
    }
    // Destroying the timer stops it and waits for a firing in progress, outside the lock.
    timer.reset();
    return true;
}

void PropertyRemovalTimers::cancelAll() {
    // Declared outside the locked block, so the timers are stopped after the lock is released.
    // Expiries already posted find no entry and return.
    std::map<int32_t, Pending> stopped;
    {
        MutexLock lock(mutex_);
        stopped.swap(pending_);
    }
    stopped.clear();
}

bool PropertyRemovalTimers::isPending(int32_t propertyId) const {
    MutexLock lock(mutex_);
    return pending_.count(propertyId) > 0;
}

void PropertyRemovalTimers::expire(int32_t propertyId, uint64_t generation) {
    {
        // A property that came back (or whose removal was cancelled) after the timer fired stays.
        MutexLock lock(mutex_);
        const auto found = pending_.find(propertyId);
        if (found == pending_.end() || found->second.generation != generation) return;
    }
    debugLog.d("%s removeNearbyProperties, timer expired for: %d -> Start", logTag_, propertyId);
    // Called without the lock, since the owner's removal may come back to `cancel`. The property
    // still counts as pending here.
    remove_(propertyId);
    debugLog.d("%s removeNearbyProperties, timer expired for: %d -> Mid", logTag_, propertyId);
    cancel(propertyId);
    debugLog.d("%s removeNearbyProperties, timer expired for: %d -> End", logTag_, propertyId);
}

}  // namespace VelnoraCpp
