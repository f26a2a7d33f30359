#pragma once

// A view of one polyline of the map data that the map-data manager holds in memory (the line of a path
// feature such as a railing or hedge). Creation looks the polyline up once, never loading, and keeps it
// alive for as long as the view lives; accessors read it on demand. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLLineStyle.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMapPolyline : public PlatformObject {
  public:
    // Wraps a polyline already at hand (never null).
    explicit VLMapPolyline(std::shared_ptr<VelnoraCpp::MapPolyline> polyline)
        : polyline_(std::move(polyline)) {}
    ~VLMapPolyline() override = default;

    // A polyline of the property's polyline map; null, after an error line, when the property's data or
    // the polyline is not held.
    static std::shared_ptr<VLMapPolyline> initWithPropertyId_polylineId(int64_t propertyId,
                                                                        int64_t polylineId);
    // A polyline of a building floor; null, after an error line, when the building's display data or the
    // polyline is not held.
    static std::shared_ptr<VLMapPolyline> initWithBuildingId_floorId_polylineId(int64_t buildingId,
                                                                                int64_t floorId,
                                                                                int64_t polylineId);

    const std::shared_ptr<VelnoraCpp::MapPolyline>& polyline() const { return polyline_; }

    int64_t propertyId() const { return polyline_->getPropertyId(); }
    int64_t buildingId() const { return polyline_->getBuildingId(); }
    int64_t floorId() const { return polyline_->getFloorId(); }
    int64_t polylineId() const { return polyline_->getPolylineId(); }
    int64_t entityId() const { return polyline_->getEntityId(); }
    // The vertices in order.
    std::vector<std::shared_ptr<VLMercator>> points() const;
    // A new style: fully transparent black, layer 0, width 0, for every polyline.
    std::shared_ptr<VLLineStyle> lineStyle() const;
    // 1 property level, 2 building level, 0 anything else.
    int64_t dataType() const;

  private:
    const std::shared_ptr<VelnoraCpp::MapPolyline> polyline_;
};

}  // namespace Velnora
