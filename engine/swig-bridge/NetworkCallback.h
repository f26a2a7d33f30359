#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The host's downloads of map data, as the engine's network manager asks for them. Implemented by the
// host; the engine keeps a plain pointer and never deletes it. Each operation returns only when the
// download has ended, holding the calling engine thread meanwhile; true means the downloaded data is now
// in the host's store, where the engine then reads it through DatabaseCallback.
class NetworkCallback {
  public:
    virtual ~NetworkCallback() = default;

    // Downloads the list of property descriptions.
    virtual bool downloadPropertyList() = 0;
    // Downloads a property's map data.
    virtual bool downloadPropertyData(int32_t propertyId) = 0;
    // Downloads a building's map data.
    virtual bool downloadBuildingData(int32_t buildingId) = 0;
    // Downloads a building's calibration hexagons.
    virtual bool downloadBuildingCalibrationHexs(int32_t buildingId) = 0;
};

}  // namespace VelnoraCpp
