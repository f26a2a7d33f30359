/*
 * Builds a floor map for each message entry and gives it this object as parent. The ids and the
 * flag are set before the first floor map is constructed.
 */
#include "engine/map-data/models/building/BuildingMagneticMap.h"

#include <memory>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingMagneticMap::BuildingMagneticMap(const PositioningProto::BuildingMagneticMap& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      isSDValidInRawData_(message.issdvalidinrawdata()) {
    for (const auto& pair : message.floormagneticmaps()) {
        levelMagneticMap_.set(pair.key(), std::make_shared<LevelMagneticMap>(pair.value(), pair.key(), this));
    }
}

}  // namespace VelnoraCpp
