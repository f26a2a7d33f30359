/*
 * Copies map points and zones between engine values and bridge objects. The pointer variants test
 * for null and then use the value variants, so the field mapping is written once. Going up, ids
 * are simply widened; going down, each id of a zone is range-checked, and a zone that fails is
 * logged and dropped while the rest go on.
 */
#include "bridge/converter/VLPositionTypeConverter.h"

#include <optional>

#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLIdentifierRange.h"

namespace Velnora {

namespace {

// Given to the log call as the name of the reporting function, written like an Objective-C class
// method.
constexpr char kZonesFunction[] = "+[VLPositionTypeConverter convertFromVLMercatorZones:]";

}  // namespace

std::shared_ptr<VLMercator> VLPositionTypeConverter::convertFromMercator(
    const VelnoraCpp::Mercator& mercator) {
    return VLMercator::initWithX_y_z(mercator.getX(), mercator.getY(), mercator.getZ());
}

std::shared_ptr<VLMercator> VLPositionTypeConverter::convertFromMercatorPtr(
    const std::shared_ptr<const VelnoraCpp::Mercator>& mercator) {
    return mercator ? convertFromMercator(*mercator) : nullptr;
}

std::shared_ptr<VLMercatorZone> VLPositionTypeConverter::convertFromMercatorZone(
    const VelnoraCpp::MercatorZone& zone) {
    return VLMercatorZone::initWithPropertyId_buildingId_floorId_x_y_z(
        zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), zone.getX(), zone.getY(), zone.getZ());
}

std::shared_ptr<VLMercatorZone> VLPositionTypeConverter::convertFromMercatorZonePtr(
    const std::shared_ptr<const VelnoraCpp::MercatorZone>& zone) {
    return zone ? convertFromMercatorZone(*zone) : nullptr;
}

std::shared_ptr<VLEntityZone> VLPositionTypeConverter::convertFromEntityZone(
    const VelnoraCpp::EntityZone& zone) {
    return VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(
        zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), zone.getEntityId());
}

VelnoraCpp::Mercator VLPositionTypeConverter::convertFromVLMercator(const VLMercator& mercator) {
    return VelnoraCpp::Mercator(mercator.x(), mercator.y(), mercator.z());
}

std::vector<VelnoraCpp::MercatorZone> VLPositionTypeConverter::convertFromVLMercatorZones(
    const std::vector<std::shared_ptr<VLMercatorZone>>& zones) {
    std::vector<VelnoraCpp::MercatorZone> converted;
    // Room for the full input; dropped zones make the result shorter, so its indexes need not line
    // up with those of `zones`.
    converted.reserve(zones.size());
    for (const std::shared_ptr<VLMercatorZone>& zone : zones) {
        if (!zone) continue;
        const std::optional<int32_t> propertyId = VLIdentifierRange::narrow(zone->propertyId());
        const std::optional<int32_t> buildingId = VLIdentifierRange::narrow(zone->buildingId());
        const std::optional<int32_t> floorId = VLIdentifierRange::narrow(zone->floorId());
        // A plain cast would keep just the low 32 bits: floor id 4294967297 would turn into 1,
        // which may be a real floor elsewhere.
        if (!propertyId || !buildingId || !floorId) {
            // The ids are logged as the bridge holds them, because a narrowed id that failed has
            // no value to print. The casts give the type that %ld expects.
            VLBridgeServices::objcP(
                3, kZonesFunction,
                "propertyId: %ld, buildingId: %ld, floorId: %ld, id out of range, point left out",
                static_cast<long>(zone->propertyId()), static_cast<long>(zone->buildingId()),
                static_cast<long>(zone->floorId()));
            continue;
        }
        // The zone's z is not passed on, so a point sent down and converted back loses its height.
        converted.emplace_back(*propertyId, *buildingId, *floorId, zone->x(), zone->y());
    }
    return converted;
}

}  // namespace Velnora
