/*
 * Copies a landmark's ids, points, height values and links out of its map data message, leaving a
 * value that can be used without a building or floor object.
 */
#include "engine/map-data/models/general/BarometerLandmark.h"

#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

BarometerLandmark::BarometerLandmark()
    : propertyId_(-1), buildingId_(-1), floorId_(-1), landmarkId_(-1), slope_(0.0f), deltaHeight_(0.0f) {}

// Slope and height change pass through narrowToFloat instead of a plain cast, which would be
// undefined for values beyond float's range.
BarometerLandmark::BarometerLandmark(const PositioningProto::BarometerLandmark& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      floorId_(message.floorid()),
      landmarkId_(message.landmarkid()),
      startMercator_(message.startmercator()),
      endMercator_(message.endmercator()),
      slope_(narrowToFloat(message.slope())),
      deltaHeight_(narrowToFloat(message.deltaheight())) {
    linkedLandmarks_.reserve(static_cast<size_t>(message.linkedlandmarks_size()));
    for (const auto& link : message.linkedlandmarks()) linkedLandmarks_.emplace_back(link);
}

}  // namespace VelnoraCpp
