// DataHelper's list of the entities near a position, offered to the user to pick the one they are at. It
// reads the building's positioning data but returns a list of the assisted positioning
// (SelectNearbyEntityList), so it is defined here with that list, and the map data links none of the
// assisted positioning's code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

namespace {

// Bounds of the nearby-entity search radius (metres). The radius only chooses the grid cells, so the
// bound keeps a huge accuracy from listing, and measuring, the entities of a whole floor.
constexpr float kMinNearbyRadius = 20.0f;
constexpr float kMaxNearbyRadius = 35.0f;

// The accuracy clamped to the search radius bounds. An accuracy that is not a number (variances that
// are, or that sum below zero) says nothing about the position, so it gets the widest search.
float nearbySearchRadius(float accuracy) {
    if (std::isnan(accuracy)) return kMaxNearbyRadius;
    return std::max(std::min(accuracy, kMaxNearbyRadius), kMinNearbyRadius);
}

}  // namespace

std::shared_ptr<SelectNearbyEntityList> DataHelper::findSelectNearbyEntityList(
    int32_t buildingId, const IPointAccuracy& position) {
    const std::shared_ptr<BuildingDataPos> pos =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    if (pos == nullptr) return nullptr;
    const std::shared_ptr<BuildingPolygons> polygons = pos->getBuildingPolygons();
    const std::shared_ptr<BuildingInfo> info = pos->getBuildingInfo();
    if (polygons == nullptr || info == nullptr) return nullptr;

    const Mercator point(position.getX(), position.getY());
    const float radius = nearbySearchRadius(position.getAccuracy());
    const float mapToReal = Current::map_to_real_scf.load();

    auto list = std::make_shared<SelectNearbyEntityList>();
    for (const auto& [floorId, floorInfo] : info->getFloorInfoMap()) {
        const std::shared_ptr<SpatialGridCell> cell = pos->getSpatialGridCell(floorId, point, radius);
        if (cell == nullptr) continue;
        for (const int32_t polygonId : cell->getPolygonIds()) {
            const std::shared_ptr<MapPolygon> polygon = polygons->getPolygon(polygonId);
            if (polygon == nullptr) continue;
            const std::shared_ptr<Entity> entity = pos->getEntity(polygon->getEntityId());
            if (entity == nullptr || !entity->isRoutable()) continue;
            list->insert(entity->getEntityZone(),
                         MathCalc::distFromPointToPolygon(point, polygon->getBoundary()) * mapToReal);
        }
    }
    list->sortByDistance();
    return list->empty() ? nullptr : list;
}

}  // namespace VelnoraCpp
