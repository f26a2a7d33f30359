#pragma once

#include <cstdint>

#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

// The host's receiver of the properties that come near the user and leave again. Called on the
// indoor/outdoor stage's thread.
class NearbyLocationChangeCallback {
  public:
    virtual ~NearbyLocationChangeCallback() = default;

    virtual void addNearbyProperties(HashSet<int32_t> propertyIds) = 0;
    virtual void removeNearbyProperties(HashSet<int32_t> propertyIds) = 0;
};

}  // namespace VelnoraCpp
