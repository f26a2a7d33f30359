#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/building/BuildingDataUtils.h"

namespace VelnoraCpp {

class BuildingPoints;
class BuildingPolylines;
class MapPoint;
class MapPolyline;

// The query surface of a building's display part: the building queries plus the display part's map points
// and polylines. Abstract and without data of its own; the display part implements the accessors. Read
// only and lock-free, as BuildingDataUtils.
class BuildingDataUtilsUI : public BuildingDataUtils {
  public:
    ~BuildingDataUtilsUI() override = default;

    // The display points of every floor; null when the part does not hold them.
    virtual std::shared_ptr<BuildingPoints> getBuildingPoints() const = 0;
    // The display polylines of every floor; null when the part does not hold them.
    virtual std::shared_ptr<BuildingPolylines> getBuildingPolylines() const = 0;

    // The display polyline of that id on the floor; null when the polylines, the floor or the polyline are
    // missing.
    std::shared_ptr<MapPolyline> getPolyline(int32_t floorId, int32_t polylineId) const;
    // The polyline of that id on the first floor of getFloorIds() that has it, or null.
    std::shared_ptr<MapPolyline> getPolyline(int32_t polylineId) const;
    // The display point of that id on the floor; null when the points, the floor or the point are missing.
    std::shared_ptr<MapPoint> getPoint(int32_t floorId, int32_t pointId) const;
    // The point of that id on the first floor of getFloorIds() that has it, or null.
    std::shared_ptr<MapPoint> getPoint(int32_t pointId) const;

  protected:
    BuildingDataUtilsUI() = default;
};

}  // namespace VelnoraCpp
