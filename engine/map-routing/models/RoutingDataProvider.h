#pragma once

#include <cstdint>
#include <memory>

namespace VelnoraCpp {

class BuildingDataUI;
class PropertyData;

// Where the routing classes get their map data from. The map-data manager implements it: both operations
// return from memory, else load (which may block the caller for a store read or a host download), and
// return null when the data is not available.
class RoutingDataProvider {
  public:
    virtual ~RoutingDataProvider() = default;

    // The property's map data, or null when it has none.
    virtual std::shared_ptr<PropertyData> providePropertyData(int32_t propertyId) = 0;
    // The building's display part, or null when it has none.
    virtual std::shared_ptr<BuildingDataUI> provideBuildingData(int32_t buildingId) = 0;
};

}  // namespace VelnoraCpp
