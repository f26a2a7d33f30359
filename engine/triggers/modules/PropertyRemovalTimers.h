#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class SerialExecutionQueue;

// The pending removals of the properties that left the user's neighbourhood, shared by the geofence and
// trigger managers: a property is forgotten 60 s after its last report as leaving unless it comes back
// first. One timer per property; when it fires it posts task "4341" on the owner's queue, which logs
// "%s removeNearbyProperties, timer expired for: %d -> Start", calls the owner's removal, logs "... -> Mid",
// forgets the timer and logs "... -> End".
//
// Threads: any thread may call the operations (the owner's queue, or its caller's thread when it is
// disabled). `mutex_` guards the timer map; no timer is stopped or joined while it is held. The timers'
// threads only post tasks. The owner destroys this object before its queue.
class PropertyRemovalTimers {
  public:
    // The delay after which a property that left the neighbourhood is forgotten.
    static constexpr int32_t kRemovalDelay_ms = 60000;
    // Name of the task a timer posts.
    static constexpr char kTaskExpired[] = "4341";

    // `logTag` prefixes the expiry lines; `queue` (not owned) runs the expiry task; `remove` is called
    // there with the property id.
    PropertyRemovalTimers(const char* logTag, SerialExecutionQueue* queue,
                          std::function<void(int32_t)> remove);
    // Stops every timer.
    ~PropertyRemovalTimers();

    PropertyRemovalTimers(const PropertyRemovalTimers&) = delete;
    PropertyRemovalTimers& operator=(const PropertyRemovalTimers&) = delete;

    // Starts the property's countdown, or restarts a running one, so that it fires 60 s from now.
    void schedule(int32_t propertyId);
    // Stops and forgets the property's pending removal; false when there was none.
    bool cancel(int32_t propertyId);
    // Stops and forgets every pending removal.
    void cancelAll();
    // Whether the property's removal is pending.
    bool isPending(int32_t propertyId) const;

  private:
    struct Pending {
        // Tells the expiry of this timer from that of a later one for the same property.
        uint64_t generation = 0;
        std::unique_ptr<CallbackTimer> timer;
    };

    void expire(int32_t propertyId, uint64_t generation);

    const char* const logTag_;
    SerialExecutionQueue* const queue_;
    const std::function<void(int32_t)> remove_;
    mutable Mutex mutex_;
    std::map<int32_t, Pending> pending_ VL_GUARDED_BY(mutex_);
    uint64_t nextGeneration_ VL_GUARDED_BY(mutex_) = 1;
};

}  // namespace VelnoraCpp
