/*
 * Holds one ground-truth sample unchanged and turns it into a keyed dictionary for serialisation.
 */
#include "bridge/data/VLGroundTruthEvent.h"

#include <utility>

namespace Velnora {

VLGroundTruthEvent::VLGroundTruthEvent(int32_t propertyId, int32_t buildingId, int32_t floorId, double x,
                                       double y, double z, double timestamp)
    : propertyId_(propertyId),
      buildingId_(buildingId),
      floorId_(floorId),
      x_(x),
      y_(y),
      z_(z),
      timestamp_ms_(timestamp) {}

std::shared_ptr<VLGroundTruthEvent> VLGroundTruthEvent::initWithPropertyId_buildingId_floorId_x_y_z_timestamp(
    int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z, double timestamp) {
    return std::shared_ptr<VLGroundTruthEvent>(
        new VLGroundTruthEvent(propertyId, buildingId, floorId, x, y, z, timestamp));
}

std::unordered_map<std::string, VLGroundTruthEvent::Number> VLGroundTruthEvent::serialized() const {
    // The variant keeps each value's type: the time and coordinates stay doubles and the ids stay
    // 32-bit integers. The map is unordered, so a reader must go by key and not by position.
    return {{"timestamp", timestamp_ms_}, {"x", x_},        {"y", y_}, {"z", z_}, {"pId", propertyId_},
            {"bId", buildingId_},         {"fId", floorId_}};
}

}  // namespace Velnora
