#pragma once

#include <memory>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives the properties and buildings that come into or go out of the user's neighbourhood. Each list
// holds property ids or building ids; a null list carries nothing.
class INearbyPropertiesBuildingsListener : public virtual IBeingDestroyed {
  public:
    ~INearbyPropertiesBuildingsListener() override = default;

    virtual void addNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) = 0;
    virtual void removeNearbyProperties(std::shared_ptr<std::vector<int>> propertyIds) = 0;
    virtual void addNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) = 0;
    virtual void removeNearbyBuildings(std::shared_ptr<std::vector<int>> buildingIds) = 0;
};

}  // namespace VelnoraCpp
