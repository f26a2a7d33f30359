#pragma once

#include <cstdint>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// The host's receiver of analytics-session packages for upload (upload type 2).
class AnalyticsSessionCallback {
  public:
    virtual ~AnalyticsSessionCallback() = default;

    virtual void sendAnalyticsSessionPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) = 0;
};

}  // namespace VelnoraCpp
