// Property descriptions arrive as JSON text from the host's store. Arbitrary text is read as a
// description, accepted or not, and every reader of the description, its buildings and its floors is
// called. A read description must hold together: buildings and floors point back at their parents, the
// floor list names every floor once, highest floor number first, and descriptions write no text. The
// sanitizers catch any other fault.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "engine/core/Current.h"
#include "engine/map-data/models/property/PropertyInfo.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void readBuilding(const VelnoraCpp::PropertyInfo& property, int32_t buildingId,
                  const VelnoraCpp::BuildingInfo& building) {
    check(building.getBuildingId() == buildingId);
    check(building.getPropertyId() == property.getPropertyId());
    check(building.getFloorId() == -1);
    (void)building.getName();
    (void)building.getCentroid().getX();
    (void)building.getDefaultFloorId();
    (void)building.getPositioningMode();
    (void)building.getBuildingDataMaxVersion();
    check(building.serialize().empty());

    const auto& floors = building.getFloorInfoMap();
    const auto& floorIds = building.getFloorIds();
    std::unordered_set<int32_t> listed;
    int64_t previousNumber = INT64_MAX;
    for (const int32_t floorId : floorIds) {
        check(listed.insert(floorId).second);
        const auto floor = floors.get(floorId);
        check(floor != nullptr);
        check(floor->getFloorNumber() <= previousNumber);
        previousNumber = floor->getFloorNumber();
    }
    check(listed.size() == floors.size());
    for (const auto& [floorId, floor] : floors) {
        check(floor != nullptr);
        check(floor->getFloorId() == floorId);
        check(floor->getBuildingId() == buildingId);
        check(floor->getPropertyId() == property.getPropertyId());
        (void)floor->getImdfFloorNumber();
        (void)floor->getShortName();
        check(floor->getZ() == 0.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Both ways of choosing the positioning mode: with and without the testing mode.
    VelnoraCpp::Current::enable_testing_positioning_mode = size % 2 == 1;
    VelnoraCpp::PropertyInfo property;
    (void)property.deserialize(text);

    (void)property.getPropertyId();
    (void)property.getName();
    (void)property.getRadius();
    (void)property.getPositioningMode();
    (void)property.getPropertyDataMaxVersion();
    (void)property.getMapTiles().getFilerId();
    (void)property.getMapTiles().getFileName();
    (void)property.getRealToMap();
    (void)property.getMapToReal();
    const VelnoraCpp::GeoMagneticInfo geo = property.getGeoMagneticInfo();
    (void)geo.getMagIntensityNorth_uT();
    (void)geo.getMagIntensityEast_uT();
    (void)geo.getMagIntensityDown_uT();
    check(property.getLooseBoundary().size() == 5);
    (void)property.isPointWithinLooseBoundary(property.getCentroid());
    check(property.serialize().empty());
    for (const auto& [buildingId, building] : property.getBuildingInfoMap()) {
        check(building != nullptr);
        readBuilding(property, buildingId, *building);
    }
    const int32_t defaultBuilding = property.getDefaultBuildingId();
    check(defaultBuilding == -1 || property.getBuildingInfoMap().containsKey(defaultBuilding));
    property.debugLogVersions();
    return 0;
}
