#include "engine/map-data/models/property/PropertyPolygons.h"

#include <cmath>
#include <limits>

#include "engine/map-data/models/general/InitMapPolygon.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// A map coordinate truncated towards zero for a log line. A value that is not a number prints as 0 and one
// beyond +-9.2e18 (just inside the 64-bit range) as the end of that range, so the conversion is defined.
long long truncatedForLog(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9.2e18;
    if (value >= kLimit) return std::numeric_limits<long long>::max();
    if (value <= -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

}  // namespace

PropertyPolygons::PropertyPolygons(const PositioningProto::PropertyPolygons& message,
                                   const std::shared_ptr<PropertyEntities>& entities)
    : propertyId_(message.propertyid()), xOffset_(message.xoffset()), yOffset_(message.yoffset()) {
    for (const PositioningProto::KeyValuePair_Int32_MapPolygon& pair : message.polygonmap()) {
        polygonMap_.set(pair.key(),
                        std::make_shared<InitMapPolygon>(pair.value(), *this, pair.key(), entities));
    }
    // An absent boundary reads as the message's empty default polygon, so the boundary is never null.
    propertyBoundary_ = std::make_shared<InitMapPolygon>(message.propertyboundary(), *this,
                                                         message.propertyboundarypolygonid());
}

void PropertyPolygons::debugPolygonCreation(const PositioningProto::PropertyPolygons& message) const {
    debugLog.d("CreatePolygons -> (Property) -> pId: %d, NumBuildings: %d, (x,y): (%lld, %lld)", propertyId_,
               message.polygonmap_size(), truncatedForLog(xOffset_), truncatedForLog(yOffset_));
}

}  // namespace VelnoraCpp
