#pragma once

// The bridge's answer to the engine's store reads: it asks the SDK's stored map data
// (BridgeVelnoraCoreSyncApiMapData) and copies what comes back into engine values. Holds no data; every
// operation runs wholly on the calling engine thread (normally inside a map-data load) and never logs.
// With no SDK entries installed, or nothing stored, the engine gets an empty list, an empty text, an
// untouched map and version -1.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/swig-bridge/DatabaseCallback.h"

namespace Velnora {

class VLVelnoraDatabase : public VelnoraCpp::DatabaseCallback {
  public:
    // Clears `out`, then appends the stored description texts in the SDK's order.
    void populatePropertyInfoJsonList(std::vector<std::string>& out) override;
    // The stored description text; the empty text (which the engine's parser rejects) when none.
    std::string getPropertyInfoJson(int32_t propertyId) override;
    // Adds every stored file of the property to `out` under its data-type code, then returns the stored
    // version (-1 when none, or when it does not fit the engine's 32 bits).
    int32_t getPropertyData(int32_t propertyId,
                            VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>* out) override;
    // The same for a building. Every stored file of the building is given whatever `part` asks for: the
    // engine builds the part from the codes it needs.
    int32_t getBuildingData(int32_t buildingId, VelnoraCpp::BuildingDataType part,
                            VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>* out) override;
};

}  // namespace Velnora
