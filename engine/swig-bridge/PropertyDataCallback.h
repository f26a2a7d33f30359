#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/property/PropertyData.h"

namespace VelnoraCpp {

// Receives the result of an asynchronous property-data load of the map-data manager. Held through a
// shared pointer for the length of the load; called once, on the manager's queue thread.
class PropertyDataCallback {
  public:
    virtual ~PropertyDataCallback() = default;

    // The property's data, loaded and valid.
    virtual void onPropertyDataReady(std::shared_ptr<PropertyData> data) = 0;
    // No valid data could be loaded for the property; `message` says why.
    virtual void onPropertyDataFailure(int32_t propertyId, std::string message) = 0;
};

}  // namespace VelnoraCpp
