#include "platform/DispatchGroup.h"

#include "engine/utils/tools/DebugLog.h"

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
    allLeft_.wait(mutex_, [&]() VL_REQUIRES(mutex_) { return unfinished_ == 0; });
}

}  // namespace Velnora
