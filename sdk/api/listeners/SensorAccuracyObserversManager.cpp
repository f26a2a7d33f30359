/*
 * Routes accuracy reports to listener lists kept per sensor type, next to a map of the last
 * values. One mutex guards both maps, but it is held only to look up or change an entry; the lists
 * are then used outside it. That works because a list, once made, is neither replaced nor erased,
 * so its address stays good.
 */
#include "sdk/api/listeners/SensorAccuracyObserversManager.h"

#include <utility>
#include <vector>

namespace Velnora {

using VelnoraCpp::MutexLock;

SensorAccuracyObserversManager& SensorAccuracyObserversManager::shared() {
    // Never deleted, so no destructor runs at process exit while another thread may still be
    // notifying.
    static SensorAccuracyObserversManager* const instance = new SensorAccuracyObserversManager();
    return *instance;
}

void SensorAccuracyObserversManager::resetForTesting() {
    SensorAccuracyObserversManager& manager = shared();
    std::vector<List*> lists;
    {
        MutexLock lock(manager.mutex_);
        manager.sensorValues_.clear();
        for (const auto& [type, list] : manager.delegates_) lists.push_back(list.get());
    }
    // Cleared after mutex_ is released: dropping the last reference to a listener runs its
    // destructor, which may call back into this manager.
    for (List* list : lists) list->clear();
}

SensorAccuracyObserversManager::List& SensorAccuracyObserversManager::listFor(EnumSensorType sensorType) {
    MutexLock lock(mutex_);
    // For a new type this inserts a null entry, filled on the next line under the same lock, so no
    // other thread sees it null.
    std::unique_ptr<List>& list = delegates_[sensorType];
    if (!list) list = std::make_unique<List>();
    // The reference outlives the lock: the map owns the list through a pointer, so a rehash
    // doesn't move the list itself.
    return *list;
}

void SensorAccuracyObserversManager::addDelegate(std::shared_ptr<SensorAccuracyListener> listener,
                                                 EnumSensorType sensorType) {
    // Checked before listFor, so a null listener doesn't leave an empty list behind.
    if (!listener) return;
    listFor(sensorType).add(std::move(listener));
}

void SensorAccuracyObserversManager::removeDelegate(const std::shared_ptr<SensorAccuracyListener>& listener,
                                                    EnumSensorType sensorType) {
    List* found = nullptr;
    {
        MutexLock lock(mutex_);
        // Uses find rather than listFor, so removing from a type nobody registered for creates no
        // list.
        const auto entry = delegates_.find(sensorType);
        if (entry != delegates_.end()) found = entry->second.get();
    }
    if (found) found->remove(listener.get());
}

void SensorAccuracyObserversManager::notifyValueChanged(EnumSensorType sensorType, int64_t newValue) {
    const List* list = nullptr;
    {
        MutexLock lock(mutex_);
        // Stored even when the type has no list, so getSensorAccuracy can answer for a sensor
        // without listeners.
        sensorValues_[sensorType] = newValue;
        const auto entry = delegates_.find(sensorType);
        if (entry != delegates_.end()) list = entry->second.get();
    }
    if (!list) return;
    list->forEach([&](SensorAccuracyListener& listener) { listener.accuracyChanged(sensorType, newValue); });
}

std::optional<int64_t> SensorAccuracyObserversManager::getSensorAccuracy(EnumSensorType sensorType) const {
    MutexLock lock(mutex_);
    const auto entry = sensorValues_.find(sensorType);
    if (entry == sensorValues_.end()) return std::nullopt;
    return entry->second;
}

}  // namespace Velnora
