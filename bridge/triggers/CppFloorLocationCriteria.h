#pragma once

// A geofence criterion on one floor: it fires when the user enters or leaves it.

#include <cstdint>
#include <memory>
#include <optional>

#include "bridge/triggers/CppLocationCriteriaBase.h"

namespace Velnora {

class CppFloorLocationCriteria : public CppLocationCriteriaBase {
  public:
    // Trigger type code of the class.
    static constexpr int64_t kTriggerType = 4;

    explicit CppFloorLocationCriteria(int64_t floorId) : vFloorId_(floorId) {}
    ~CppFloorLocationCriteria() override = default;

    // A new criterion on the floor `floorId`; delay 0, flag false, direction 0.
    static std::shared_ptr<CppFloorLocationCriteria> initWithFloorId(int64_t floorId);

    // The floor id as an engine identifier, or nothing when it lies outside the signed 32-bit range.
    std::optional<int32_t> getFloorId() const;
    int64_t getLocationCriteriaTriggerType() const override { return kTriggerType; }

  private:
    int64_t vFloorId_;
};

}  // namespace Velnora
