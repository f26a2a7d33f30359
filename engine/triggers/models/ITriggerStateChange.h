#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// What a trigger tells its manager: the combined state of trigger `triggerId` of property `propertyId`
// changed to `active` (true: all its criteria hold).
class ITriggerStateChange {
  public:
    virtual ~ITriggerStateChange() = default;

    virtual void onTriggerStateChange(int32_t propertyId, const std::string& triggerId, bool active) = 0;
};

}  // namespace VelnoraCpp
