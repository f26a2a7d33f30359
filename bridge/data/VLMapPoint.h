#pragma once

// A view of one point of the map data that the map-data manager holds in memory (the marker of a point
// of interest). Creation looks the point up once, never loading, and keeps it alive for as long as the
// view lives; accessors read it on demand. The style it hands out is made anew on every call. Immutable;
// any thread.

#include <cstdint>
#include <memory>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPointStyle.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMapPoint : public PlatformObject {
  public:
    // Wraps a point already at hand (never null).
    explicit VLMapPoint(std::shared_ptr<VelnoraCpp::MapPoint> point) : point_(std::move(point)) {}
    ~VLMapPoint() override = default;

    // A point of the property's point map; null, after an error line, when the property's data or the
    // point is not held.
    static std::shared_ptr<VLMapPoint> initWithPropertyId_pointId(int64_t propertyId, int64_t pointId);
    // A point of a building floor; null, after an error line, when the building's display data, the
    // floor's points or the point is not held.
    static std::shared_ptr<VLMapPoint> initWithBuildingId_floorId_pointId(int64_t buildingId, int64_t floorId,
                                                                          int64_t pointId);

    // The engine point this view holds.
    const std::shared_ptr<VelnoraCpp::MapPoint>& mapPoint() const { return point_; }

    int64_t propertyId() const { return point_->getPropertyId(); }
    int64_t buildingId() const { return point_->getBuildingId(); }
    int64_t floorId() const { return point_->getFloorId(); }
    int64_t pointId() const { return point_->getPointId(); }
    int64_t entityId() const { return point_->getEntityId(); }
    // 1 property level, 2 building level, 0 anything else.
    int64_t dataType() const;
    // A new point at the map point's x, y and z.
    std::shared_ptr<VLMercator> point() const;
    // The point's style by its level's ids; null when the level is unknown (with an error line) or the
    // style cannot be made.
    std::shared_ptr<VLPointStyle> pointStyle() const;

  private:
    const std::shared_ptr<VelnoraCpp::MapPoint> point_;
};

}  // namespace Velnora
