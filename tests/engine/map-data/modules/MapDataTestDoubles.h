#pragma once

// Small test doubles of the map data: they fill the protected members that the map-data loading fills in
// the product, so that tests can put chosen data into the map-data manager's memory.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/building/InitBuildingEntities.h"
#include "engine/map-data/models/building/InitBuildingEntrances.h"
#include "engine/map-data/models/building/InitBuildingNodes.h"
#include "engine/map-data/models/building/InitBuildingPoints.h"
#include "engine/map-data/models/building/InitBuildingPolygons.h"
#include "engine/map-data/models/building/InitBuildingPolylines.h"
#include "engine/map-data/models/building/InitBuildingTransitions.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"

namespace VelnoraCpp::testing {

class TestEntity : public Entity {
  public:
    TestEntity(int32_t mapDataType, int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId,
               int32_t parentEntityId = -1)
        : Entity(mapDataType, propertyId, buildingId, floorId, entityId, parentEntityId) {}
};

class TestPropertyInfo : public PropertyInfo {
  public:
    TestPropertyInfo(int32_t propertyId, double latitude_rad) {
        propertyId_ = propertyId;
        geoMagneticInfo_ = GeoMagneticInfo(latitude_rad, 0.0f, 0.0f, 0.0f);
    }
};

// A description read from its JSON text; null when the text does not read.
inline std::shared_ptr<PropertyInfo> readPropertyInfo(const std::string& json) {
    auto info = std::make_shared<PropertyInfo>();
    return info->deserialize(json) ? info : nullptr;
}

class TestBuildingInfo : public BuildingInfo {
  public:
    TestBuildingInfo(const PropertyInfo* parent, int32_t buildingId) : BuildingInfo(parent, buildingId) {}

    // Adds a floor read from its description JSON; false when the text does not read.
    bool addFloor(int32_t floorId, const std::string& json) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        auto floor = std::make_shared<FloorInfo>(this, floorId);
        if (document.HasParseError() || !floor->deserializeFromObj(document)) return false;
        if (!floorInfoMap_.containsKey(floorId)) floorIds_.push_back(floorId);
        floorInfoMap_.set(floorId, floor);
        return true;
    }
};

class TestPropertyData : public PropertyData {
  public:
    TestPropertyData(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo,
                     bool withEntityList = true)
        : PropertyData(propertyId, 1) {
        propertyInfo_ = std::move(propertyInfo);
        if (withEntityList) propertyEntities_ = std::make_shared<Entities>(propertyId);
    }

    void addEntity(std::shared_ptr<Entity> entity) {
        if (entity->getBuildingId() > 0) buildingToEntity_[entity->getBuildingId()] = entity->getEntityId();
        static_cast<Entities&>(*propertyEntities_).add(std::move(entity));
    }

  private:
    // The property's entity collection, filled entity by entity.
    class Entities : public PropertyEntities {
      public:
        explicit Entities(int32_t propertyId) : PropertyEntities(propertyId) {}
        void add(std::shared_ptr<Entity> entity) {
            const int32_t entityId = entity->getEntityId();
            entityMap_.set(entityId, std::move(entity));
        }
    };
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
                       bool withEntityList = true) {
        propertyId_ = propertyId;
        buildingId_ = buildingId;
        version_ = 1;
        buildingInfo_ = std::move(buildingInfo);
        if (withEntityList) buildingEntities_ = std::make_shared<Entities>(propertyId, buildingId);
    }

    // Builds the collections from a building's items keyed by data-type code (e.g.
    // VenueBuilder::buildingItems) as the building data does: entities, entrances, nodes, polygons with
    // their entities and nodes, then the pathway holes, transitions, points and polylines, and the spatial
    // grids (one per polygon floor, anchored at the building outline's centroid, 5 m cells) when entities,
    // entrances, nodes and polygons are all there. A missing code, or bytes that do not parse, leave that
    // collection null.
    void installCollections(const HashMap<int32_t, ByteArray>& items) {
        buildingEntities_ =
            parse<PositioningProto::BuildingEntities, InitBuildingEntities>(items, kEntitiesCode);
        buildingEntrances_ =
            parse<PositioningProto::BuildingEntrances, InitBuildingEntrances>(items, kEntrancesCode);
        buildingNodes_ = parse<PositioningProto::BuildingNodes, InitBuildingNodes>(items, kNodesCode);
        buildingPolygons_ = parse<PositioningProto::BuildingPolygons, InitBuildingPolygons>(
            items, kPolygonsCode, buildingEntities_, buildingNodes_);
        if (buildingPolygons_ != nullptr) buildingPolygons_->populateHoles(buildingEntities_);
        buildingTransitions_ =
            parse<PositioningProto::BuildingTransitions, InitBuildingTransitions>(items, kTransitionsCode);
        buildingPoints_ = parse<PositioningProto::BuildingPoints, InitBuildingPoints>(items, kPointsCode);
        buildingPolylines_ =
            parse<PositioningProto::BuildingPolylines, InitBuildingPolylines>(items, kPolylinesCode);
        buildingSpatialGrid_ = nullptr;
        if (buildingEntities_ == nullptr || buildingEntrances_ == nullptr || buildingNodes_ == nullptr ||
            buildingPolygons_ == nullptr) {
            return;
        }
        std::vector<int32_t> floorIds;
        for (const auto& [floorId, floor] : buildingPolygons_->getFloorPolygonsMap())
            floorIds.push_back(floorId);
        buildingSpatialGrid_ = std::make_shared<BuildingSpatialGrid>(
            floorIds, buildingPolygons_->getBuildingBoundary()->getCentroid(), 5.0f);
        buildingSpatialGrid_->insert(*buildingNodes_);
        buildingSpatialGrid_->insert(*buildingPolygons_, *buildingEntities_, *buildingEntrances_);
    }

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
    void addEntity(std::shared_ptr<Entity> entity) {
        own<Entities>(buildingEntities_).add(std::move(entity));
    }
    // Put one routing node into the building's node collection under `id`; the node keeps its own parent.
    void addNode(int32_t id, std::shared_ptr<Node> node) {
        own<Nodes>(buildingNodes_).add(id, std::move(node));
    }
    // Put one entrance into the building's entrance collection under its entrance id, indexed by its
    // entity id.
    void addEntrance(std::shared_ptr<BuildingEntrance> entrance) {
        own<Entrances>(buildingEntrances_).add(std::move(entrance));
    }

  private:
    class Entities : public BuildingEntities {
      public:
        Entities(int32_t propertyId, int32_t buildingId) : BuildingEntities(propertyId, buildingId) {}
        void add(std::shared_ptr<Entity> entity) {
            const int32_t entityId = entity->getEntityId();
            entityMap_.set(entityId, std::move(entity));
        }
    };
    class Nodes : public BuildingNodes {
      public:
        Nodes(int32_t propertyId, int32_t buildingId) : BuildingNodes(propertyId, buildingId, 0.0, 0.0) {}
        void add(int32_t id, std::shared_ptr<Node> node) { nodeMap_.set(id, std::move(node)); }
    };
    class Entrances : public BuildingEntrances {
      public:
        Entrances(int32_t propertyId, int32_t buildingId) : BuildingEntrances(propertyId, buildingId) {}
        void add(std::shared_ptr<BuildingEntrance> entrance) {
            const int32_t entranceId = entrance->getEntranceId();
            put(entranceId, std::move(entrance));
        }
    };

    // The double's own collection of that kind, installed in `slot` unless it already is.
    template <typename Own, typename Base>
    Own& own(std::shared_ptr<Base>& slot) {
        std::shared_ptr<Own> current = std::dynamic_pointer_cast<Own>(slot);
        if (current == nullptr) {
            current = std::make_shared<Own>(propertyId_, buildingId_);
            slot = current;
        }
        return *current;
    }

    // The collection built from the item of `code`, or null when the item is missing or does not parse.
    template <typename Message, typename Collection, typename... Args>
    static std::shared_ptr<Collection> parse(const HashMap<int32_t, ByteArray>& items, int32_t code,
                                             const Args&... args) {
        const std::shared_ptr<ByteArray> bytes = items.get(code);
        if (bytes == nullptr) return nullptr;
        Message message;
        if (!bytes->parseToProtobuf(message) && bytes->getLength() != 0) return nullptr;
        return std::make_shared<Collection>(message, args...);
    }
};

}  // namespace VelnoraCpp::testing
