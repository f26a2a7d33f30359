#pragma once

// A geofence criterion on one building: it fires when the user enters or leaves it.

#include <cstdint>
#include <memory>
#include <optional>

#include "bridge/triggers/CppLocationCriteriaBase.h"

namespace Velnora {

class CppBuildingLocationCriteria : public CppLocationCriteriaBase {
  public:
    // Trigger type code of the class.
    static constexpr int64_t kTriggerType = 3;

    explicit CppBuildingLocationCriteria(int64_t buildingId) : vBuildingId_(buildingId) {}
    ~CppBuildingLocationCriteria() override = default;

    // A new criterion on the building `buildingId`; delay 0, flag false, direction 0.
    static std::shared_ptr<CppBuildingLocationCriteria> initWithBuildingId(int64_t buildingId);

    // The building id as an engine identifier, or nothing when it lies outside the signed 32-bit range.
    std::optional<int32_t> getBuildingId() const;
    int64_t getLocationCriteriaTriggerType() const override { return kTriggerType; }

  private:
    int64_t vBuildingId_;
};

}  // namespace Velnora
