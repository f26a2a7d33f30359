#pragma once

// A geofence criterion on one property: it fires when the user enters or leaves it.

#include <cstdint>
#include <memory>
#include <optional>

#include "bridge/triggers/CppLocationCriteriaBase.h"

namespace Velnora {

class CppPropertyLocationCriteria : public CppLocationCriteriaBase {
  public:
    // Trigger type code of the class.
    static constexpr int64_t kTriggerType = 2;

    explicit CppPropertyLocationCriteria(int64_t propertyId) : vPropertyId_(propertyId) {}
    ~CppPropertyLocationCriteria() override = default;

    // A new criterion on the property `propertyId`; delay 0, flag false, direction 0.
    static std::shared_ptr<CppPropertyLocationCriteria> initWithPropertyId(int64_t propertyId);

    // The property id as an engine identifier, or nothing when it lies outside the signed 32-bit range.
    std::optional<int32_t> getPropertyId() const;
    int64_t getLocationCriteriaTriggerType() const override { return kTriggerType; }

  private:
    int64_t vPropertyId_;
};

}  // namespace Velnora
