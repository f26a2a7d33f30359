// MapCalc's engine values made from a GPS or cellular fix. They build the core's models, so they are
// defined here with them; the conversions they use are in the geometry library.
#include <cstdint>
#include <memory>

#include "engine/core/models/Accuracy.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"

namespace VelnoraCpp {

std::shared_ptr<Position> MapCalc::toPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                              const LatLng& latLng, float accuracy, double timestamp) {
    return Position::Builder()
        .setPropertyId(propertyId)
        .setBuildingId(buildingId)
        .setFloorId(floorId)
        .setMercator(toMercator(latLng))
        .setAccuracy(Accuracy(accuracy, realToMapScaleFactor(latLng)))
        .setTimestamp(timestamp)
        .buildPtr();
}

MercatorTime MapCalc::toMercatorTime(const LatLng& latLng, float accuracy, double timestamp) {
    return MercatorTime::Builder()
        .setMercator(toMercator(latLng))
        .setAccuracy(Accuracy(accuracy, realToMapScaleFactor(latLng)))
        .setTimestamp(timestamp)
        .build();
}

}  // namespace VelnoraCpp
