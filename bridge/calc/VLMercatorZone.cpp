/*
 * Builds points that carry their zone's ids, either from separate numbers or from a zone and a map
 * point. The form without z goes through the one with it.
 */
#include "bridge/calc/VLMercatorZone.h"

namespace Velnora {

std::shared_ptr<VLMercatorZone> VLMercatorZone::initWithPropertyId_buildingId_floorId_x_y(
    int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y) {
    return initWithPropertyId_buildingId_floorId_x_y_z(propertyId, buildingId, floorId, x, y, 0.0);
}

std::shared_ptr<VLMercatorZone> VLMercatorZone::initWithPropertyId_buildingId_floorId_x_y_z(
    int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z) {
    // The 32-bit ids widen to the constructor's 64-bit parameters here, so an unset -1 stays -1.
    return std::make_shared<VLMercatorZone>(propertyId, buildingId, floorId, x, y, z);
}

std::shared_ptr<VLMercatorZone> VLMercatorZone::initWithZone_andMercator(const VLZone& zone,
                                                                         const VLMercator& mercator) {
    // Only numbers are taken, so the result keeps no reference to either argument.
    return std::make_shared<VLMercatorZone>(zone.propertyId(), zone.buildingId(), zone.floorId(),
                                            mercator.x(), mercator.y(), mercator.z());
}

}  // namespace Velnora
