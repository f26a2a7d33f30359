/*
 * Turns a floor's polyline message into shared objects keyed by id, and answers id and offset
 * queries by forwarding each one to the parent.
 */
#include "engine/map-data/models/building/FloorPolylines.h"

#include "engine/map-data/models/general/InitMapPolyline.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

FloorPolylines::FloorPolylines(const PositioningProto::FloorPolylines& message,
                               const IParentMercatorOffset* parent, int32_t floorId)
    : parent_(parent), floorId_(floorId) {
    for (const PositioningProto::KeyValuePair_Int32_MapPolyline& pair : message.polylines()) {
        // Each element is handed this object's address while the constructor is still running.
        // parent_ and floorId_ are already set by then, so the id and offset getters can answer.
        polylines_.set(pair.key(), std::make_shared<InitMapPolyline>(pair.value(), this, pair.key()));
    }
}

int32_t FloorPolylines::getPropertyId() const { return parent_ == nullptr ? -1 : parent_->getPropertyId(); }

int32_t FloorPolylines::getBuildingId() const { return parent_ == nullptr ? -1 : parent_->getBuildingId(); }

// Without a parent the offsets are -1.0, deliberately not the interface's default of 0.0.
double FloorPolylines::getXOffset() const { return parent_ == nullptr ? -1.0 : parent_->getXOffset(); }

double FloorPolylines::getYOffset() const { return parent_ == nullptr ? -1.0 : parent_->getYOffset(); }

}  // namespace VelnoraCpp
