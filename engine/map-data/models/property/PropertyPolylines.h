#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class PropertyPolylines;
}  // namespace PositioningProto

namespace VelnoraCpp {

class MapPolyline;

// The property's outdoor polylines by polyline id. The collection is the parent of its polylines: a
// polyline's map coordinates are the collection's offsets plus its local coordinates; building and floor ids
// are -1. Built once from its message and only read afterwards; any thread may read it. Not copyable, because
// the polylines point at it.
class PropertyPolylines : public IParentMercatorOffset {
  public:
    // The offsets and property id of the message, and one polyline per `polylinemap` pair under the pair's
    // key.
    explicit PropertyPolylines(const PositioningProto::PropertyPolylines& message);
    PropertyPolylines(const PropertyPolylines&) = delete;
    PropertyPolylines& operator=(const PropertyPolylines&) = delete;
    ~PropertyPolylines() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    // Map metres.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    const HashMap<int32_t, MapPolyline>& getPolylineMap() const { return polylineMap_; }
    // The polyline under `id`, null when there is none.
    std::shared_ptr<MapPolyline> getPolyline(int32_t id) const { return polylineMap_.get(id); }

  private:
    int32_t propertyId_;
    double xOffset_;
    double yOffset_;
    HashMap<int32_t, MapPolyline> polylineMap_;
};

}  // namespace VelnoraCpp
