/*
 * Maintains a mutex-guarded set of property ids and forwards each addition or removal to the
 * listeners once the lock is released.
 */
#include "sdk/api/listeners/NearbyPropertiesListenersManager.h"

namespace Velnora {

using VelnoraCpp::MutexLock;

void NearbyPropertiesListenersManager::addNearbyProperties(const std::set<int64_t>& propertyIds) {
    {
        // The scope ends before notifyDelegates, so a listener may call getNearbyProperties
        // without locking mutex_ a second time.
        MutexLock lock(mutex_);
        // Ids already present change nothing here but are still forwarded: {1, 2} given {2, 3}
        // becomes {1, 2, 3}, and listeners receive {2, 3}.
        nearbyPropertyList_.insert(propertyIds.begin(), propertyIds.end());
    }
    notifyDelegates([&](NearbyPropertiesListener& listener) { listener.addNearbyProperties(propertyIds); });
}

void NearbyPropertiesListenersManager::removeNearbyProperties(const std::set<int64_t>& propertyIds) {
    {
        MutexLock lock(mutex_);
        for (const int64_t id : propertyIds) nearbyPropertyList_.erase(id);
    }
    notifyDelegates(
        [&](NearbyPropertiesListener& listener) { listener.removeNearbyProperties(propertyIds); });
}

std::set<int64_t> NearbyPropertiesListenersManager::getNearbyProperties() const {
    MutexLock lock(mutex_);
    // The copy is made under the lock, so later changes don't touch the caller's set.
    return nearbyPropertyList_;
}

void NearbyPropertiesListenersManager::resetKeptValue() {
    MutexLock lock(mutex_);
    nearbyPropertyList_.clear();
}

}  // namespace Velnora
