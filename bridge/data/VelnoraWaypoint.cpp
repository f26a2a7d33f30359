#include "bridge/data/VelnoraWaypoint.h"

#include <utility>

namespace Velnora {

VelnoraWaypoint::VelnoraWaypoint(int64_t propertyId, int64_t buildingId, std::string name)
    : propertyId_(propertyId), buildingId_(buildingId), name_(std::move(name)) {}

void VelnoraWaypoint::initialize(int64_t propertyId, int64_t buildingId, std::string name,
                                 std::vector<std::shared_ptr<VLMercatorZone>> locations,
                                 std::vector<std::shared_ptr<VLEntityZone>> entityZones) {
    propertyId_ = propertyId;
    buildingId_ = buildingId;
    name_ = std::move(name);
    locations_ = std::move(locations);
    entityZones_ = std::move(entityZones);
}

std::shared_ptr<VelnoraWaypoint> VelnoraWaypoint::clone() const {
    auto copy = std::make_shared<VelnoraWaypoint>();
    copy->initialize(propertyId_, buildingId_, name_, locations_, entityZones_);
    return copy;
}

std::optional<std::vector<std::shared_ptr<VLEntityZone>>> VelnoraWaypoint::getEntityZones() const {
    if (entityZones_.empty()) return std::nullopt;
    return entityZones_;
}

void VelnoraWaypoint::addLocation(std::shared_ptr<VLMercatorZone> location, std::optional<std::string> name) {
    if (location) locations_.push_back(std::move(location));
    if (name) name_ = std::move(*name);
}

}  // namespace Velnora
