#pragma once

// A geofence criterion on the vicinity of a set of map entities (points of interest): it fires when the
// user comes near one of them, or has moved away from all of them. The entity list is absent until set;
// it is stored as given (shared, not copied) and read and replaced atomically.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/data/VLEntityZone.h"
#include "bridge/triggers/CppLocationCriteriaBase.h"
#include "platform/AtomicSharedPtr.h"

namespace Velnora {

class CppPoiVicinityLocationCriteria : public CppLocationCriteriaBase {
  public:
    using EntityZones = std::vector<std::shared_ptr<VLEntityZone>>;

    // Trigger type code of the class.
    static constexpr int64_t kTriggerType = 5;

    // Activation distance 0, no entity list.
    CppPoiVicinityLocationCriteria() = default;
    ~CppPoiVicinityLocationCriteria() override = default;

    // A new criterion with no own fields set.
    static std::shared_ptr<CppPoiVicinityLocationCriteria> init();

    // Real metres around each entity within which the user counts as near it.
    void setActivationDistance(float distance) { vActivationDistanceThreshold_ = distance; }
    float getActivationDistance() const { return vActivationDistanceThreshold_; }
    // The entities, in order; null means absent.
    void setEntityZones(std::shared_ptr<const EntityZones> entityZones) {
        vEntityZones_.store(std::move(entityZones));
    }
    std::shared_ptr<const EntityZones> getEntityZones() const { return vEntityZones_.load(); }

    int64_t getLocationCriteriaTriggerType() const override { return kTriggerType; }

  private:
    float vActivationDistanceThreshold_ = 0.0F;
    AtomicSharedPtr<const EntityZones> vEntityZones_;
};

}  // namespace Velnora
