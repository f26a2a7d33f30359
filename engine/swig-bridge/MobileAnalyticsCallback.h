#pragma once

#include <cstdint>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// The host's receiver of mobile-analytics packages for upload (upload type 3).
class MobileAnalyticsCallback {
  public:
    virtual ~MobileAnalyticsCallback() = default;

    virtual void sendMobileAnalyticsPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) = 0;
};

}  // namespace VelnoraCpp
