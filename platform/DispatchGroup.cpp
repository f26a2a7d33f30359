#include "platform/DispatchGroup.h"

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"

namespace Velnora {

using VelnoraCpp::MutexLock;

void DispatchGroup::enter() {
    MutexLock lock(mutex_);
    ++unfinished_;
}

void DispatchGroup::leave() {
    MutexLock lock(mutex_);
    if (unfinished_ == 0) {
        VelnoraCpp::debugLog.e("DispatchGroup: leave without a matching enter is ignored");
        return;
    }
    // Notified under the lock: a waiter that returns may destroy the group at once.
    if (--unfinished_ == 0) allLeft_.notifyAll();
}

void DispatchGroup::wait() {
    MutexLock lock(mutex_);
    // A wait of the engine clock: a queue worker that waits here gives its engine work back meanwhile,
    // so that on a manual clock a piece that waits for a later time can get it.
    VelnoraCpp::EngineClock::wait(allLeft_, mutex_, [&]() VL_REQUIRES(mutex_) { return unfinished_ == 0; });
}

}  // namespace Velnora
