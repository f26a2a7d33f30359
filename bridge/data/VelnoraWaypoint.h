#pragma once

// The SDK layer's copy of an engine waypoint: one end of a route, given by its property and building, a
// display name, the map points that make it up and, for a waypoint of map entities, their entity zones.
// The waypoint conversion fills one through initialize(); the SDK layer and the host read it.
//
// Equality is identity. No lock: a waypoint is filled by the thread that makes it before it is handed on,
// and changed afterwards only by the thread that owns it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLEntityZone.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VelnoraWaypoint : public PlatformObject {
  public:
    // Property and building -1, the empty name, no locations and no entity zones.
    VelnoraWaypoint() = default;
    // As above, with the two ids and the name.
    VelnoraWaypoint(int64_t propertyId, int64_t buildingId, std::string name);
    ~VelnoraWaypoint() override = default;

    // Replaces all five fields.
    void initialize(int64_t propertyId, int64_t buildingId, std::string name,
                    std::vector<std::shared_ptr<VLMercatorZone>> locations,
                    std::vector<std::shared_ptr<VLEntityZone>> entityZones);

    int64_t getPropertyId() const { return propertyId_; }
    // -1 for a property-level waypoint.
    int64_t getBuildingId() const { return buildingId_; }
    const std::string& getName() const { return name_; }
    // A new waypoint with the same ids and name and its own copies of both lists; the point and zone
    // objects in them are shared.
    std::shared_ptr<VelnoraWaypoint> clone() const;
    // The entity zones in the engine's order; nothing when there are none.
    std::optional<std::vector<std::shared_ptr<VLEntityZone>>> getEntityZones() const;
    // The map points in the engine's order; possibly empty, never nothing.
    const std::vector<std::shared_ptr<VLMercatorZone>>& getLocations() const { return locations_; }
    // Appends `location` (a null one is ignored) and, when `name` is given, takes it as the name.
    void addLocation(std::shared_ptr<VLMercatorZone> location, std::optional<std::string> name);

  private:
    int64_t propertyId_ = -1;
    int64_t buildingId_ = -1;
    std::vector<std::shared_ptr<VLMercatorZone>> locations_;
    std::string name_;
    std::vector<std::shared_ptr<VLEntityZone>> entityZones_;
};

}  // namespace Velnora
