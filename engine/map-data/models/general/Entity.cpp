/*
 * Holds a mapped entity's ids and attributes, and resolves those ids to geometry and nodes when
 * asked. The data level decides where the look-ups go: property-level entities use the property's
 * collections, building-level ones the building's display data, and other levels find nothing.
 * Which geometry represents the entity depends on which ids are positive, in the order polygon,
 * polyline, point. The blocking and containment tests combine the type checks inherited from
 * IEntityTypePair with the same data level, so one type can give different answers indoors and
 * outdoors.
 */
#include "engine/map-data/models/general/Entity.h"

#include "engine/core/Common.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyNodes.h"
#include "engine/map-data/models/property/PropertyPoints.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "engine/map-data/models/property/PropertyPolylines.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {}  // namespace

Entity::Entity(const PositioningProto::Entity& message, int32_t propertyId, int32_t entityId)
    : mapDataType_(Common::convertMapDataType(message.datatype())),
      propertyId_(propertyId),
      buildingId_(message.buildingid()),
      floorId_(message.floorid()),
      entityId_(entityId),
      pointId_(message.pointid()),
      polylineId_(message.polylineid()),
      polygonId_(message.polygonid()),
      parentEntityId_(message.parententityid()),
      entityType_(message.entitytype()),
      subEntityType_(message.subentitytype()),
      cartoCssHeight_(message.cartocssheight()),
      cartoCssLayerName_(message.cartocsslayername()),
      cartoCssClassName_(message.cartocssclassname()),
      cartoCssTextLayerName_(message.cartocsstextlayername()),
      cartoCssTextClassName_(message.cartocsstextclassname()),
      cartoCssFade_(message.iscartocssfade()) {
    // The ids go into sets, so an id repeated in the message is held once.
    for (const int32_t nodeId : message.nodeids()) nodeIds_.insert(nodeId);
    for (const int32_t childId : message.childrenentityids()) childrenEntityIds_.insert(childId);
    debugLog.v("%s %s: (%d, %d) -> cssLayer: %s, cssClass: %s, cssTextLayer: %s", kLogTag,
               mapDataType_ == MapDataLevel::kProperty ? "Property" : "Building", entityType_, subEntityType_,
               cartoCssLayerName_.c_str(), cartoCssClassName_.c_str(), cartoCssTextLayerName_.c_str());
}

// Members not listed here take the initial values given in the class, so all three geometry ids
// are 0 and getGeometryType reports none.
Entity::Entity(int32_t mapDataType, int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId,
               int32_t parentEntityId)
    : mapDataType_(mapDataType),
      propertyId_(propertyId),
      buildingId_(buildingId),
      floorId_(floorId),
      entityId_(entityId),
      parentEntityId_(parentEntityId) {}

EntityZone Entity::getEntityZone() const { return EntityZone(propertyId_, buildingId_, floorId_, entityId_); }

int32_t Entity::getGeometryType() const {
    // The order of these tests sets the precedence: polygon id 12 with point id 5 gives polygon.
    // getLocation tests the ids in the same order, so the two must be changed together.
    if (polygonId_ > 0) return kGeometryPolygon;
    if (polylineId_ > 0) return kGeometryPolyline;
    if (pointId_ > 0) return kGeometryPoint;
    return kGeometryNone;
}

std::string Entity::getGeometryTypeLabel() const {
    // The label follows getGeometryType, so a new geometry kind needs its own case here or it
    // reads as unknown.
    switch (getGeometryType()) {
        case kGeometryPolygon:
            return "POLYGON";
        case kGeometryPolyline:
            return "POLYLINE";
        case kGeometryPoint:
            return "POINT";
        default:
            return "UNKNOWN_GEOMETRY";
    }
}

// Null can mean that the property or building is not cached, that its collection is missing, or
// that the id is not found; callers cannot tell which. The result is a shared pointer, so it stays
// valid while the caller holds it.
std::shared_ptr<MapPolygon> Entity::getPolygon() const {
    MapDataManager* manager = MapDataManager::getInstance();
    if (mapDataType_ == MapDataLevel::kProperty) {
        const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId_);
        if (property == nullptr) return nullptr;
        const std::shared_ptr<PropertyPolygons> polygons = property->getPropertyPolygons();
        return polygons == nullptr ? nullptr : polygons->getPolygon(polygonId_);
    }
    if (mapDataType_ == MapDataLevel::kBuilding) {
        const std::shared_ptr<BuildingDataUI> building = manager->getCachedBuildingDataUi(buildingId_);
        // Building geometry is looked up by floor and id together, while property geometry needs
        // the id alone.
        return building == nullptr ? nullptr : building->getPolygon(floorId_, polygonId_);
    }
    return nullptr;
}

// Follows the same two routes as getPolygon, with the polyline id.
std::shared_ptr<MapPolyline> Entity::getPolyline() const {
    MapDataManager* manager = MapDataManager::getInstance();
    if (mapDataType_ == MapDataLevel::kProperty) {
        const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId_);
        if (property == nullptr) return nullptr;
        const std::shared_ptr<PropertyPolylines> polylines = property->getPropertyPolylines();
        return polylines == nullptr ? nullptr : polylines->getPolyline(polylineId_);
    }
    if (mapDataType_ == MapDataLevel::kBuilding) {
        const std::shared_ptr<BuildingDataUI> building = manager->getCachedBuildingDataUi(buildingId_);
        return building == nullptr ? nullptr : building->getPolyline(floorId_, polylineId_);
    }
    return nullptr;
}

// Again the same two routes, here with the point id. The id is not checked first, so callers that
// need to know whether a point is named should test it, as getLocation does.
std::shared_ptr<MapPoint> Entity::getPoint() const {
    MapDataManager* manager = MapDataManager::getInstance();
    if (mapDataType_ == MapDataLevel::kProperty) {
        const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId_);
        if (property == nullptr) return nullptr;
        const std::shared_ptr<PropertyPoints> points = property->getPropertyPoints();
        return points == nullptr ? nullptr : points->getPoint(pointId_);
    }
    if (mapDataType_ == MapDataLevel::kBuilding) {
        const std::shared_ptr<BuildingDataUI> building = manager->getCachedBuildingDataUi(buildingId_);
        return building == nullptr ? nullptr : building->getPoint(floorId_, pointId_);
    }
    return nullptr;
}

std::vector<std::shared_ptr<Node>> Entity::getNodes() const {
    std::vector<std::shared_ptr<Node>> nodes;
    MapDataManager* manager = MapDataManager::getInstance();
    if (mapDataType_ == MapDataLevel::kProperty) {
        const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId_);
        // A missing property and missing property nodes are folded into one null, so a single
        // check covers both.
        const std::shared_ptr<PropertyNodes> propertyNodes =
            property == nullptr ? nullptr : property->getPropertyNodes();
        if (propertyNodes == nullptr) return nodes;
        for (const int32_t nodeId : nodeIds_) {
            std::shared_ptr<Node> node = propertyNodes->getNode(nodeId);
            // Unresolved ids are dropped, so the result can be shorter than the id set and
            // positions in the two do not correspond. With ids {3, 4, 5} and node 4 missing, two
            // nodes are returned.
            if (node != nullptr) nodes.push_back(std::move(node));
        }
    } else if (mapDataType_ == MapDataLevel::kBuilding) {
        const std::shared_ptr<BuildingDataUI> building = manager->getCachedBuildingDataUi(buildingId_);
        if (building == nullptr) return nodes;
        for (const int32_t nodeId : nodeIds_) {
            // Unlike building geometry, nodes are looked up without the floor id.
            std::shared_ptr<Node> node = building->getNode(nodeId);
            if (node != nullptr) nodes.push_back(std::move(node));
        }
    }
    return nodes;
}

std::shared_ptr<MercatorZone> Entity::getLocation() const {
    // The first positive id decides the outcome. An entity with polygon id 12 and point id 5 gives
    // null when polygon 12 is not cached, even if point 5 could be found.
    if (polygonId_ >= 1) {
        const std::shared_ptr<MapPolygon> polygon = getPolygon();
        if (polygon == nullptr) return nullptr;
        // The zone comes from the polygon object, not from this entity's own ids; the polyline and
        // point branches do likewise with theirs.
        return std::make_shared<MercatorZone>(static_cast<const IZone&>(*polygon), polygon->getCentroid());
    }
    if (polylineId_ >= 1) {
        const std::shared_ptr<MapPolyline> polyline = getPolyline();
        // The check for an empty polyline must come before front(), which is undefined on an empty
        // container.
        if (polyline == nullptr || polyline->getPoints().empty()) return nullptr;
        return std::make_shared<MercatorZone>(static_cast<const IZone&>(*polyline),
                                              polyline->getPoints().front());
    }
    if (pointId_ >= 1) {
        const std::shared_ptr<MapPoint> point = getPoint();
        if (point == nullptr) return nullptr;
        return std::make_shared<MercatorZone>(static_cast<const IMercatorZone&>(*point));
    }
    return nullptr;
}

bool Entity::isBlocksWalkingPath() const {
    // These types block at both levels, so the data level is consulted only when none of them
    // applies.
    const bool blocksEverywhere = isFloorOpening() || isFloorBoundary() || isInaccessible() || isRoom() ||
                                  isParking() || isWashroom() || isObstacleType() || isTransition();
    if (blocksEverywhere) return true;
    // Ramps, buildings, pathways and platforms block only outside the building level: a ramp on a
    // building floor gives false, the same type at property level gives true.
    if (mapDataType_ == MapDataLevel::kBuilding) return false;
    return isRamp() || isBuilding() || isPathway() || isPlatform();
}

bool Entity::isBlocksLineOfSight() const {
    // The data level plays no part here, so an entity type gives the same answer indoors and
    // outdoors.
    return isRoom() || isWashroom() || isInaccessible() || isWall() || isBuilding();
}

bool Entity::isValidWithinPolygon() {
    // A polygon id is enough to pass this check; the polygon itself is not fetched, so the answer
    // does not depend on cached data.
    if (getGeometryType() != kGeometryPolygon) return false;
    // The building level accepts three types. The list below contains the same three and adds
    // pathways, transitions, ramps and buildings, so a pathway passes at property level but not on
    // a building floor.
    if (mapDataType_ == MapDataLevel::kBuilding) return isRoom() || isWashroom() || isParking();
    return isPathway() || isTransition() || isRamp() || isBuilding() || isRoom() || isWashroom() ||
           isParking();
}

}  // namespace VelnoraCpp
