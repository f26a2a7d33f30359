#include "engine/map-data/models/general/MapPolygon.h"

#include <cmath>

#include "engine/core/Common.h"
#include "engine/geometry/models/core-models/BoundingBoxBuilder.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The height of the floor as the map-data manager knows it, 0 for an unknown floor.
double floorHeight(int32_t floorId) {
    const std::shared_ptr<FloorInfo> floor = MapDataManager::getInstance()->getFloorInfo(floorId);
    return floor == nullptr ? 0.0 : static_cast<double>(floor->getZ());
}

// A coordinate truncated towards zero for the debug line; never converts to an integer type, so a
// non-finite or huge value cannot overflow. Adding 0 turns -0 into 0.
double truncatedForLog(double value) { return std::trunc(value) + 0.0; }

}  // namespace

MapPolygon::MapPolygon(const PositioningProto::MapPolygon& message, const IParentMercatorOffset& parent,
                       int32_t polygonId, std::shared_ptr<BuildingEntities> /*buildingEntities*/,
                       std::shared_ptr<BuildingNodes> /*buildingNodes*/)
    : polygonId_(polygonId) {
    readMessage(message, parent);
    readRing(message, parent, floorHeight(floorId_));
}

MapPolygon::MapPolygon(const PositioningProto::MapPolygon& message, const IParentMercatorOffset& parent,
                       int32_t polygonId, const std::shared_ptr<PropertyEntities>& propertyEntities)
    : polygonId_(polygonId) {
    readMessage(message, parent);
    if (propertyEntities != nullptr) {
        const std::shared_ptr<Entity> entity = propertyEntities->getEntity(entityId_);
        if (entity != nullptr) buildingId_ = entity->getBuildingId();
    }
    readRing(message, parent, 0.0);
}

MapPolygon::MapPolygon(const IParentMercatorOffset& parent)
    : propertyId_(parent.getPropertyId()),
      buildingId_(parent.getBuildingId()),
      floorId_(parent.getFloorId()) {}

void MapPolygon::readMessage(const PositioningProto::MapPolygon& message,
                             const IParentMercatorOffset& parent) {
    mapDataType_ = Common::convertMapDataType(message.datatype());
    propertyId_ = parent.getPropertyId();
    buildingId_ = parent.getBuildingId();
    floorId_ = parent.getFloorId();
    entityId_ = message.entityid();
    parentBoundaryPolygonId_ = message.parentboundarypolygonid();
    centroid_ = Mercator(parent.getXOffset() + static_cast<double>(message.centroidlocal().x()),
                         parent.getYOffset() + static_cast<double>(message.centroidlocal().y()));
    area_ = message.areaf();
}

void MapPolygon::readRing(const PositioningProto::MapPolygon& message, const IParentMercatorOffset& parent,
                          double z) {
    centroid_.setZ(z);
    const double xOffset = parent.getXOffset();
    const double yOffset = parent.getYOffset();
    boundary_.reserve(static_cast<size_t>(message.boundarylocal_size()) + 1);
    for (const PositioningProto::LocalPoint& local : message.boundarylocal()) {
        boundary_.emplace_back(xOffset + static_cast<double>(local.x()),
                               yOffset + static_cast<double>(local.y()), z);
    }
    // A message without boundary points gives an empty ring: there is no first point to close it with.
    if (!boundary_.empty()) boundary_.push_back(boundary_.front());
    if (area_ == 0.0f) area_ = MathCalc::polygonArea(boundary_);
}

float MapPolygon::getHeight() const {
    const std::shared_ptr<Entity> entity = getEntity();
    return entity == nullptr ? 0.0f : entity->getCartoCssHeight();
}

bool MapPolygon::isPointInPolygon(const IPoint& point) const {
    return MathCalc::pointInPolygon(point, boundary_);
}

std::shared_ptr<Entity> MapPolygon::getEntity() const {
    return MapDataLevel::findHeldEntity(getMapDataType(), getPropertyId(), getBuildingId(), getEntityId());
}

void MapPolygon::populateHoles(const std::shared_ptr<BuildingEntities>& buildingEntities,
                               const HashMap<int32_t, MapPolygon>& floorPolygons) {
    if (buildingEntities == nullptr) return;
    const std::shared_ptr<Entity> entity = buildingEntities->getEntity(getEntityId());
    if (entity == nullptr || !entity->isPathway()) return;
    holes_.clear();
    for (const auto& [polygonId, polygon] : floorPolygons) {
        if (polygon == nullptr) continue;
        const std::shared_ptr<Entity> holeEntity = buildingEntities->getEntity(polygon->getEntityId());
        if (holeEntity != nullptr && holeEntity->isFloorOpening()) holes_.push_back(polygon->getBoundary());
    }
}

void MapPolygon::addToBoundary(const Mercator& point) { boundary_.push_back(point); }

void MapPolygon::addBoundary(const std::vector<Mercator>& ring) { boundary_ = ring; }

BoundingBox MapPolygon::getBoundingBox() const { return BoundingBoxBuilder::of(boundary_); }

MapPolygon::HexCubeSet MapPolygon::getHexOutline(const HexGridParams& params) const {
    HexCubeSet outline;
    for (size_t i = 0; i + 1 < boundary_.size(); ++i) {
        for (const std::shared_ptr<HexCube>& cube :
             Line(boundary_[i], boundary_[i + 1]).getHexOutline(params)) {
            if (cube != nullptr) outline.insert(*cube);
        }
    }
    return outline;
}

void MapPolygon::debugPropertyCreation() const {
    const int32_t type = getMapDataType();
    const char* level = type == MapDataLevel::kProperty   ? "PROPERTY, "
                        : type == MapDataLevel::kBuilding ? "BUILDING, "
                                                          : "UNKNOWN, ";
    const Mercator& centroid = getCentroid();
    debugLog.d(
        "CreatePolygons ->                %spId: %d, bId: %d, fId: %d, polyId: %d, eId: %d, NumPts: %zu, "
        "(x,y): (%.0f, %.0f)",
        level, getPropertyId(), getBuildingId(), getFloorId(), getPolygonId(), getEntityId(),
        getBoundary().size(), truncatedForLog(centroid.getX()), truncatedForLog(centroid.getY()));
}

}  // namespace VelnoraCpp
