#pragma once

#include <cstdint>

#include "engine/map-data/models/property/PropertyData.h"

namespace VelnoraCpp {

// The builder of PropertyData: the store reader creates property data as this type and holds it as a
// shared pointer to PropertyData. Same constructor, nothing added.
class InitPropertyData : public PropertyData {
  public:
    InitPropertyData(int32_t propertyId, HashMap<int32_t, ByteArray>& byteArrays, int32_t version)
        : PropertyData(propertyId, byteArrays, version) {}
};

}  // namespace VelnoraCpp
