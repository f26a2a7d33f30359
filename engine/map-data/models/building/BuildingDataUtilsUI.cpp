/*
 * Finds a building's display points and polylines by id in two steps: first the floor's
 * collection, then the item within it. The overloads without a floor id hand the floor lookup to
 * the inherited findOnFloors as a callback, so both forms share one lookup path. A level that is
 * absent gives null instead of an error.
 */
#include "engine/map-data/models/building/BuildingDataUtilsUI.h"

#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/BuildingPolylines.h"
#include "engine/map-data/models/building/FloorPoints.h"
#include "engine/map-data/models/building/FloorPolylines.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolyline.h"

namespace VelnoraCpp {

std::shared_ptr<MapPolyline> BuildingDataUtilsUI::getPolyline(int32_t floorId, int32_t polylineId) const {
    // Called once and kept in a local: the object tested for null is then the one searched, and
    // the shared pointer keeps it alive during the lookup.
    const std::shared_ptr<BuildingPolylines> polylines = getBuildingPolylines();
    if (polylines == nullptr) return nullptr;
    const std::shared_ptr<FloorPolylines> floor = polylines->getFloorLines().get(floorId);
    return floor == nullptr ? nullptr : floor->getPolylines().get(polylineId);
}

std::shared_ptr<MapPolyline> BuildingDataUtilsUI::getPolyline(int32_t polylineId) const {
    if (getBuildingPolylines() == nullptr) return nullptr;
    return findOnFloors([&](int32_t floorId) { return getPolyline(floorId, polylineId); });
}

std::shared_ptr<MapPoint> BuildingDataUtilsUI::getPoint(int32_t floorId, int32_t pointId) const {
    const std::shared_ptr<BuildingPoints> points = getBuildingPoints();
    if (points == nullptr) return nullptr;
    const std::shared_ptr<FloorPoints> floor = points->getFloorPoints().get(floorId);
    return floor == nullptr ? nullptr : floor->getPoints().get(pointId);
}

std::shared_ptr<MapPoint> BuildingDataUtilsUI::getPoint(int32_t pointId) const {
    // Without the collection no floor can match, so the floors are not walked.
    if (getBuildingPoints() == nullptr) return nullptr;
    return findOnFloors([&](int32_t floorId) { return getPoint(floorId, pointId); });
}

}  // namespace VelnoraCpp
