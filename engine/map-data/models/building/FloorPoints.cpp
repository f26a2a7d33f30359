#include "engine/map-data/models/building/FloorPoints.h"

#include "engine/map-data/models/general/InitMapPoint.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

FloorPoints::FloorPoints(const PositioningProto::FloorPoints& message, const IParentMercatorOffset* parent,
                         int32_t floorId)
    : parent_(parent), floorId_(floorId) {
    for (const PositioningProto::KeyValuePair_Int32_MapPoint& pair : message.points()) {
        points_.set(pair.key(), std::make_shared<InitMapPoint>(pair.value(), this, pair.key()));
    }
}

int32_t FloorPoints::getPropertyId() const { return parent_ == nullptr ? -1 : parent_->getPropertyId(); }

int32_t FloorPoints::getBuildingId() const { return parent_ == nullptr ? -1 : parent_->getBuildingId(); }

// Without a parent the offsets are -1.0, deliberately not the interface's default of 0.0.
double FloorPoints::getXOffset() const { return parent_ == nullptr ? -1.0 : parent_->getXOffset(); }

double FloorPoints::getYOffset() const { return parent_ == nullptr ? -1.0 : parent_->getYOffset(); }

}  // namespace VelnoraCpp
