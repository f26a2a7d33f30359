#pragma once

// The bridge's reads of the map data that the process-wide map-data manager already holds, by bridge
// id. Nothing is loaded; an id outside the engine's 32-bit range finds nothing. Any thread.

#include <cstdint>
#include <memory>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/property/PropertyData.h"

namespace Velnora {

class VLCachedMapData {
  public:
    VLCachedMapData() = delete;

    // The held property data, or null.
    static std::shared_ptr<VelnoraCpp::PropertyData> property(int64_t propertyId);
    // The held display part of the building's data, or null.
    static std::shared_ptr<VelnoraCpp::BuildingDataUI> buildingUi(int64_t buildingId);

    // As `property`, and when the data is not held, an error line for the bridge method named `function`:
    // "propertyId: <id>, do not have propertyData. Have you deserialized property data first?".
    static std::shared_ptr<VelnoraCpp::PropertyData> propertyOrLog(int64_t propertyId, const char* function);
    // As `buildingUi`, and when the data is not held, an error line for the method named `function`:
    // "buildingId: <id>, do not have buildingData. Have you deserialized building data first?".
    static std::shared_ptr<VelnoraCpp::BuildingDataUI> buildingUiOrLog(int64_t buildingId,
                                                                       const char* function);
    // The two error lines alone.
    static void logNoPropertyData(int64_t propertyId, const char* function);
    static void logNoBuildingData(int64_t buildingId, const char* function);
};

}  // namespace Velnora
