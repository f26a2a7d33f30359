#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// The host's receiver of positioning-analytics packages for upload (upload type 1). Called on the
// positioning-analytics manager's queue.
class AnalyticsCallback {
  public:
    virtual ~AnalyticsCallback() = default;

    // One package, keyed by the property it was recorded for.
    virtual void sendAnalyticsPackage(int32_t propertyId, HashMap<int32_t, ByteArray> packages) = 0;
    // Reserved for a configuration handed down by the host; the engine never calls it.
    virtual std::string setConfiguration(char* data, size_t length) = 0;
};

}  // namespace VelnoraCpp
