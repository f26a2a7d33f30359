#pragma once

#include <cstdint>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// Implemented by the host: receives the serialised internal-state record of a replayed data capture,
// keyed by the property it was recorded for. Called on the internal-state manager's queue.
class CppInternalStateCallback {
  public:
    virtual ~CppInternalStateCallback() = default;

    virtual void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) = 0;
};

}  // namespace VelnoraCpp
