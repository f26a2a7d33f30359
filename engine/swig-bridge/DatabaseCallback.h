#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// The host's map-data store, as the engine's database manager reads it. Implemented by the host; the
// engine keeps a plain pointer and never deletes it. Every operation is called synchronously on the
// engine thread that needs the data (possibly several at once, possibly while a map-data load runs) and
// holds that thread until it returns.
class DatabaseCallback {
  public:
    virtual ~DatabaseCallback() = default;

    // Fills `out` (which the host first clears) with one JSON text per stored property description.
    virtual void populatePropertyInfoJsonList(std::vector<std::string>& out) = 0;
    // The stored JSON text of one property description; empty when none is stored.
    virtual std::string getPropertyInfoJson(int32_t propertyId) = 0;
    // Fills `out` with the property's stored items (data-type code to decompressed message bytes) and
    // returns the stored version of the property's data.
    virtual int32_t getPropertyData(int32_t propertyId, HashMap<int32_t, ByteArray>* out) = 0;
    // The same for a building; the host may give every stored item of the building whatever `part` asks
    // for. Returns the building's stored version.
    virtual int32_t getBuildingData(int32_t buildingId, BuildingDataType part,
                                    HashMap<int32_t, ByteArray>* out) = 0;
};

}  // namespace VelnoraCpp
