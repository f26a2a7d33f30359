#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/map-data/models/general/IMercatorPolygon.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class MapPolygon;
}  // namespace PositioningProto

namespace VelnoraCpp {

class BuildingEntities;
class BuildingNodes;
class Entity;
class IPoint;
class PropertyEntities;

// The outline of one map entity (a room, a store, a pathway, a floor opening, a building's or a floor's
// boundary) in map coordinates (metres). A ring built from a message is closed (its last point repeats
// its first) and lies at the floor's height; holes come only from populateHoles. Built once with its
// collection and read-only afterwards (apart from populateHoles right after the building's entities are
// built, and the filling of a polygon built empty by its creator), so any thread may read it. The entity
// look-ups read from the map-data manager's memory and never load.
class MapPolygon : public virtual IZone, public virtual IMercatorPolygon {
  public:
    // A set of hex cells, each once, by value.
    using HexCubeSet = std::unordered_set<HexCube, HexCube::Hash, HexCube::Compare>;

    // Building form: ids and offsets from the parent, the height of the parent's floor from the map-data
    // manager (0 when the floor is unknown). The two collections are accepted and not used.
    MapPolygon(const PositioningProto::MapPolygon& message, const IParentMercatorOffset& parent,
               int32_t polygonId, std::shared_ptr<BuildingEntities> buildingEntities = nullptr,
               std::shared_ptr<BuildingNodes> buildingNodes = nullptr);
    // Property form: as the building form at height 0; when the entities hold this polygon's entity, the
    // polygon takes that entity's building id.
    MapPolygon(const PositioningProto::MapPolygon& message, const IParentMercatorOffset& parent,
               int32_t polygonId, const std::shared_ptr<PropertyEntities>& propertyEntities);
    // Empty form: ids from the parent, map-data type 0, polygon, entity and parent boundary ids -1, an
    // empty ring and area 0; the creator fills the ring with addBoundary or addToBoundary.
    explicit MapPolygon(const IParentMercatorOffset& parent);
    ~MapPolygon() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    // 1 property, 2 building, 0 unknown.
    virtual int32_t getMapDataType() const { return mapDataType_; }
    // The entity this polygon outlines; -1 when built empty.
    virtual int32_t getEntityId() const { return entityId_; }
    // The key under which the collection holds the polygon; -1 when built empty.
    virtual int32_t getPolygonId() const { return polygonId_; }
    // The boundary polygon that encloses this one, as the map data gives it; -1 when built empty.
    virtual int32_t getParentBoundaryPolygonId() const { return parentBoundaryPolygonId_; }
    // The centroid in map coordinates, at the ring's height.
    const Mercator& getCentroid() const override { return centroid_; }
    // Square map metres: the message's area, or the ring's shoelace area when the message gives 0.
    virtual float getArea() const { return area_; }
    // The display height of the polygon's entity (its map-style height), 0 when the entity is not held.
    virtual float getHeight() const;
    // The outer ring in map coordinates.
    const std::vector<Mercator>& getBoundary() const override { return boundary_; }
    // The rings that cut the polygon (floor openings of a pathway); empty until populateHoles.
    virtual const std::vector<std::vector<Mercator>>& getHoles() const { return holes_; }

    // Even-odd crossing test over the closed ring; holes are not consulted.
    bool isPointInPolygon(const IPoint& point) const;
    // The polygon's entity as held in memory by the map-data manager, or null. Never loads.
    std::shared_ptr<Entity> getEntity() const;
    // For a pathway polygon: every floor-opening polygon of `floorPolygons` becomes a hole (a copy of its
    // ring). Nothing changes when the entities are null or this polygon's entity is missing or is no
    // pathway. Calling it again rebuilds the same list.
    void populateHoles(const std::shared_ptr<BuildingEntities>& buildingEntities,
                       const HashMap<int32_t, MapPolygon>& floorPolygons);
    // Appends one point to the ring; neither closes the ring nor changes area or centroid.
    void addToBoundary(const Mercator& point);
    // Replaces the ring with a copy of `ring`; neither closes it nor changes area or centroid.
    void addBoundary(const std::vector<Mercator>& ring);
    // Minimum and maximum x and y over the ring; an empty ring gives the inverted box (largest finite
    // double as minima, its negative as maxima).
    BoundingBox getBoundingBox() const;
    // The hexes of the grid that the ring's edges pass through.
    HexCubeSet getHexOutline(const HexGridParams& params) const;
    // Writes a one-line description of the polygon to the debug log.
    void debugPropertyCreation() const;

  private:
    static constexpr char kLogTag[] = "MapPolygon:";

    // Steps shared by the building and the property form: everything but the height and the ring.
    void readMessage(const PositioningProto::MapPolygon& message, const IParentMercatorOffset& parent);
    // Appends the message's ring at height z, closes it, and fills a zero area from the ring.
    void readRing(const PositioningProto::MapPolygon& message, const IParentMercatorOffset& parent, double z);

    int32_t mapDataType_ = 0;
    int32_t propertyId_ = -1;
    int32_t buildingId_ = -1;
    int32_t floorId_ = -1;
    int32_t polygonId_ = -1;
    int32_t entityId_ = -1;
    int32_t parentBoundaryPolygonId_ = -1;
    Mercator centroid_;
    std::vector<Mercator> boundary_;
    std::vector<std::vector<Mercator>> holes_;
    float area_ = 0.0f;
};

}  // namespace VelnoraCpp
