#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/general/IEntityTypePair.h"
#include "engine/utils/data-structures/HashSet.h"

namespace PositioningProto {
class Entity;
}  // namespace PositioningProto

namespace VelnoraCpp {

class MapPoint;
class MapPolygon;
class MapPolyline;
class Node;

// One mapped thing of a venue (a building outline, a room, a store, a wall, a stair, a point of
// interest), at property level or inside one building on one floor. It names its geometry (one polygon,
// polyline or point), its routing nodes, its parent and children and the map-style fields with which the
// host draws it. Entities are built once by the entity collections and only read afterwards, so any
// number of threads may read them. The look-ups of related data read from what the map-data manager
// holds in memory and never load: missing data gives null or empty results.
class Entity : public IZone, public IEntityTypePair {
  public:
    // Geometry kinds returned by getGeometryType.
    static constexpr int32_t kGeometryNone = 0;
    static constexpr int32_t kGeometryPolygon = 1;
    static constexpr int32_t kGeometryPolyline = 2;
    static constexpr int32_t kGeometryPoint = 3;

    // Builds the entity from its message; the property id and the entity id (the collection's key) are
    // not in the message. Missing fields give the message defaults (parent 0 included). Logs one verbose
    // line.
    Entity(const PositioningProto::Entity& message, int32_t propertyId, int32_t entityId);
    ~Entity() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    int32_t getEntityType() const override { return entityType_; }
    int32_t getSubEntityType() const override { return subEntityType_; }

    // 1 for a property-level entity, 2 for a building entity, 0 otherwise.
    int32_t getMapDataType() const { return mapDataType_; }
    // The key under which the entity's collection holds it.
    int32_t getEntityId() const { return entityId_; }
    // The ids of the entity's geometry; 0 or less means none.
    int32_t getPointId() const { return pointId_; }
    int32_t getPolylineId() const { return polylineId_; }
    int32_t getPolygonId() const { return polygonId_; }
    // The routing nodes that belong to the entity.
    const HashSet<int32_t>& getNodeIds() const { return nodeIds_; }
    // The entity that contains this one; only -1 stands for none (0 is an id like any other).
    int32_t getParentEntityId() const { return parentEntityId_; }
    // The entities that this one contains.
    const HashSet<int32_t>& getChildrenEntityIds() const { return childrenEntityIds_; }

    // Map-style values kept for the host's drawing; the engine never interprets them.
    float getCartoCssHeight() const { return cartoCssHeight_; }
    std::string getCartoCssLayerName() const { return cartoCssLayerName_; }
    std::string getCartoCssClassName() const { return cartoCssClassName_; }
    std::string getCartoCssTextLayerName() const { return cartoCssTextLayerName_; }
    std::string getCartoCssTextClassName() const { return cartoCssTextClassName_; }
    bool isCartoCssFade() const { return cartoCssFade_; }

    // True when the parent entity id is not -1.
    bool hasParent() const { return parentEntityId_ != -1; }
    // True when the entity contains other entities.
    bool hasChildren() const { return !childrenEntityIds_.empty(); }
    // True when routing nodes belong to the entity.
    bool isRoutable() const { return !nodeIds_.empty(); }

    // The entity's zone with its entity id.
    EntityZone getEntityZone() const;

    // 1 polygon, 2 polyline, 3 point, 0 none; a polygon id wins over a polyline id, which wins over a
    // point id.
    int32_t getGeometryType() const;
    // "POLYGON", "POLYLINE", "POINT" or "UNKNOWN_GEOMETRY".
    std::string getGeometryTypeLabel() const;

    // The entity's polygon, polyline or point as held in memory by the map-data manager; null when the
    // data is not held or the id is not found. Never loads.
    std::shared_ptr<MapPolygon> getPolygon() const;
    std::shared_ptr<MapPolyline> getPolyline() const;
    std::shared_ptr<MapPoint> getPoint() const;
    // The entity's routing nodes that are held in memory, in the node-id set's order; ids not found are
    // skipped. Empty when the data is not held.
    std::vector<std::shared_ptr<Node>> getNodes() const;

    // One representative map point of the entity with its zone: the polygon's centroid, else the
    // polyline's first point, else the point. Null when the named geometry cannot be found (there is no
    // fall-back to the next kind) or the entity names none.
    std::shared_ptr<MercatorZone> getLocation() const;

    // Whether the entity blocks a walking path traced by the blue dot's predicted paths.
    bool isBlocksWalkingPath() const;
    // Whether the entity blocks line of sight: room, washroom, inaccessible area, wall or building.
    bool isBlocksLineOfSight() const;
    // Whether a location may lie within the entity's polygon (false for entities without a polygon).
    bool isValidWithinPolygon();

  protected:
    // An entity with the given zone, ids and parent, and no geometry, nodes, children, types or styling.
    Entity(int32_t mapDataType, int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId,
           int32_t parentEntityId);

  private:
    static constexpr char kLogTag[] = "Entity:";

    int32_t mapDataType_;
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    int32_t entityId_;
    int32_t pointId_ = 0;
    int32_t polylineId_ = 0;
    int32_t polygonId_ = 0;
    HashSet<int32_t> nodeIds_;
    int32_t parentEntityId_;
    HashSet<int32_t> childrenEntityIds_;
    int32_t entityType_ = 0;
    int32_t subEntityType_ = 0;
    float cartoCssHeight_ = 0.0f;
    std::string cartoCssLayerName_;
    std::string cartoCssClassName_;
    std::string cartoCssTextLayerName_;
    std::string cartoCssTextClassName_;
    bool cartoCssFade_ = false;
};

}  // namespace VelnoraCpp
