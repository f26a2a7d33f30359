#pragma once

// Recording doubles of the faces a floor detector calls on its controller: the initialisation listener,
// the zone checker and the assisted-positioning requests. Each may be called from any thread; each
// keeps what it is given under its own `mutex_`.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmZoneChecker.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp::TestSupport {

// The initialisation listener: keeps a copy of every event, in order. `mutex_` guards `events_`.
class RecordingInitListener : public OnAlgorithmInitializationListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onAlgorithmInitialization(const AlgorithmInitializationEvent& event) override {
        MutexLock lock(mutex_);
        events_.push_back(event);
    }
    std::vector<AlgorithmInitializationEvent> events() const {
        MutexLock lock(mutex_);
        return events_;
    }
    size_t count() const {
        MutexLock lock(mutex_);
        return events_.size();
    }
    void clear() {
        MutexLock lock(mutex_);
        events_.clear();
    }

  private:
    mutable Mutex mutex_;
    std::vector<AlgorithmInitializationEvent> events_ VL_GUARDED_BY(mutex_);
};

// The zone checker: returns the zone a test sets (null: the filter is not running). `mutex_` guards
// `zone_`.
class SettableZoneChecker : public OnAlgorithmZoneChecker {
  public:
    std::shared_ptr<const IZone> getAlgorithmZone() const override {
        MutexLock lock(mutex_);
        return zone_;
    }
    void setZone(std::shared_ptr<const IZone> zone) {
        MutexLock lock(mutex_);
        zone_ = std::move(zone);
    }

  private:
    mutable Mutex mutex_;
    std::shared_ptr<const IZone> zone_ VL_GUARDED_BY(mutex_);
};

// The assisted-positioning sink: keeps every zone-change request and counts the non-null nearby-entity
// lists. `mutex_` guards both.
class RecordingAssistedRequests : public IAssistedPositioningRequests {
  public:
    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) override {
        MutexLock lock(mutex_);
        zoneChanges_.push_back(std::move(request));
    }
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override {
        MutexLock lock(mutex_);
        if (list != nullptr) ++nearbyLists_;
    }
    std::vector<std::shared_ptr<ZoneChangeConfirmationRequest>> zoneChanges() const {
        MutexLock lock(mutex_);
        return zoneChanges_;
    }
    int nearbyLists() const {
        MutexLock lock(mutex_);
        return nearbyLists_;
    }

  private:
    mutable Mutex mutex_;
    std::vector<std::shared_ptr<ZoneChangeConfirmationRequest>> zoneChanges_ VL_GUARDED_BY(mutex_);
    int nearbyLists_ VL_GUARDED_BY(mutex_) = 0;
};

}  // namespace VelnoraCpp::TestSupport
