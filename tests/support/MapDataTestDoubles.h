#pragma once

// Small test doubles of the map data: they fill the protected members that the map-data loading fills in
// the product, so that tests can put chosen data into the map-data manager's memory.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingPolylines.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingParams;
class MixedHexGrid;

namespace TestSupport {

// An entity with the identifiers given and no geometry.
class TestEntity : public Entity {
  public:
    TestEntity(int32_t mapDataType, int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId,
               int32_t parentEntityId = -1)
        : Entity(mapDataType, propertyId, buildingId, floorId, entityId, parentEntityId) {}
};

// A property description with only its id and the geomagnetic latitude set.
class TestPropertyInfo : public PropertyInfo {
  public:
    TestPropertyInfo(int32_t propertyId, double latitude_rad);
};

// A description read from its JSON text; null when the text does not read.
std::shared_ptr<PropertyInfo> readPropertyInfo(const std::string& json);

// A building description whose floors are added one by one.
class TestBuildingInfo : public BuildingInfo {
  public:
    TestBuildingInfo(const PropertyInfo* parent, int32_t buildingId) : BuildingInfo(parent, buildingId) {}

    // Adds a floor read from its description JSON; false when the text does not read.
    bool addFloor(int32_t floorId, const std::string& json);
};

// Property data with a given description and an entity collection filled entity by entity (or none).
class TestPropertyData : public PropertyData {
  public:
    TestPropertyData(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo,
                     bool withEntityList = true);

    // Puts the entity under its entity id; an entity of a building (building id above 0) also becomes
    // that building's outline entity.
    void addEntity(std::shared_ptr<Entity> entity);
};

// A building's display part for tests. Either install real collections (all of them from a building's
// store items with installCollections, or one by one with the set* calls), or fill the double's own
// entity, node and entrance collections element by element with the add* calls; an add* call on a kind
// whose collection was installed replaces that collection by the double's own, starting empty.
class TestBuildingDataUI : public BuildingDataUI {
  public:
    // The building data-type codes that installCollections reads.
    static constexpr int32_t kEntitiesCode = 800;
    static constexpr int32_t kEntrancesCode = 900;
    static constexpr int32_t kNodesCode = 1400;
    static constexpr int32_t kPointsCode = 1600;
    static constexpr int32_t kPolygonsCode = 1700;
    static constexpr int32_t kPolylinesCode = 1800;
    static constexpr int32_t kTransitionsCode = 2500;

    TestBuildingDataUI(int32_t propertyId, int32_t buildingId, std::shared_ptr<BuildingInfo> buildingInfo,
                       bool withEntityList = true);

    // Builds the collections from a building's items keyed by data-type code (e.g.
    // VenueBuilder::buildingItems) as the building data does: entities, entrances, nodes, polygons with
    // their entities and nodes, then the pathway holes, transitions, points and polylines, and the spatial
    // grids (one per polygon floor, anchored at the building outline's centroid, 5 m cells) when entities,
    // entrances, nodes and polygons are all there. A missing code, or bytes that do not parse, leave that
    // collection null.
    void installCollections(const HashMap<int32_t, ByteArray>& items);

    // Install one collection (null removes it).
    void setBuildingEntities(std::shared_ptr<BuildingEntities> entities) {
        buildingEntities_ = std::move(entities);
    }
    void setBuildingEntrances(std::shared_ptr<BuildingEntrances> entrances) {
        buildingEntrances_ = std::move(entrances);
    }
    void setBuildingNodes(std::shared_ptr<BuildingNodes> nodes) { buildingNodes_ = std::move(nodes); }
    void setBuildingPolygons(std::shared_ptr<BuildingPolygons> polygons) {
        buildingPolygons_ = std::move(polygons);
    }
    void setBuildingTransitions(std::shared_ptr<BuildingTransitions> transitions) {
        buildingTransitions_ = std::move(transitions);
    }
    void setBuildingSpatialGrid(std::shared_ptr<BuildingSpatialGrid> grid) {
        buildingSpatialGrid_ = std::move(grid);
    }
    void setBuildingPoints(std::shared_ptr<BuildingPoints> points) { buildingPoints_ = std::move(points); }
    void setBuildingPolylines(std::shared_ptr<BuildingPolylines> polylines) {
        buildingPolylines_ = std::move(polylines);
    }
    void setMixedHexGrid(std::shared_ptr<MixedHexGrid> grid) { mixedHexGrid_ = std::move(grid); }
    void setBuildingParams(std::shared_ptr<BuildingParams> params) { buildingParams_ = std::move(params); }

    // Put one entity into the building's entity collection under its entity id.
    void addEntity(std::shared_ptr<Entity> entity);
    // Put one routing node into the building's node collection under `id`; the node keeps its own parent.
    void addNode(int32_t id, std::shared_ptr<Node> node);
    // Put one entrance into the building's entrance collection under its entrance id, indexed by its
    // entity id.
    void addEntrance(std::shared_ptr<BuildingEntrance> entrance);

  private:
    // The double's own collection of that kind, installed in `slot` unless it already is.
    template <typename Own, typename Base>
    Own& own(std::shared_ptr<Base>& slot);
};

}  // namespace TestSupport
}  // namespace VelnoraCpp
