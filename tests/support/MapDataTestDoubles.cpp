/*
 * Fills the protected members of the map-data classes directly, so a test has data in memory
 * without running a load. A building double can be filled in two ways: installCollections parses
 * protobuf items into the Init collections and derives the spatial grid from them, while the add
 * calls go through own(), which places a locally defined, element-wise collection in the slot on
 * first use. Both write the same members, so the later call decides what a slot holds. The add
 * calls leave the spatial grid as it was.
 */
#include "tests/support/MapDataTestDoubles.h"

#include <rapidjson/document.h>

#include <utility>
#include <vector>

#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/building/InitBuildingEntities.h"
#include "engine/map-data/models/building/InitBuildingEntrances.h"
#include "engine/map-data/models/building/InitBuildingNodes.h"
#include "engine/map-data/models/building/InitBuildingPoints.h"
#include "engine/map-data/models/building/InitBuildingPolygons.h"
#include "engine/map-data/models/building/InitBuildingPolylines.h"
#include "engine/map-data/models/building/InitBuildingTransitions.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp::TestSupport {
namespace {

// The property's entity collection, filled entity by entity.
class OwnPropertyEntities : public PropertyEntities {
  public:
    explicit OwnPropertyEntities(int32_t propertyId) : PropertyEntities(propertyId) {}
    void add(std::shared_ptr<Entity> entity) {
        // The id is read in its own statement because the evaluation order of arguments is
        // unspecified: inside the call, the move could empty the pointer before getEntityId ran.
        // The entity and entrance add methods below follow the same order.
        const int32_t entityId = entity->getEntityId();
        entityMap_.set(entityId, std::move(entity));
    }
};

// The building collections that the add* calls fill element by element.
class OwnEntities : public BuildingEntities {
  public:
    OwnEntities(int32_t propertyId, int32_t buildingId) : BuildingEntities(propertyId, buildingId) {}
    void add(std::shared_ptr<Entity> entity) {
        const int32_t entityId = entity->getEntityId();
        entityMap_.set(entityId, std::move(entity));
    }
};

class OwnNodes : public BuildingNodes {
  public:
    OwnNodes(int32_t propertyId, int32_t buildingId) : BuildingNodes(propertyId, buildingId, 0.0, 0.0) {}
    // The key is the caller's id and is not compared with anything in the node.
    void add(int32_t id, std::shared_ptr<Node> node) { nodeMap_.set(id, std::move(node)); }
};

class OwnEntrances : public BuildingEntrances {
  public:
    OwnEntrances(int32_t propertyId, int32_t buildingId) : BuildingEntrances(propertyId, buildingId) {}
    void add(std::shared_ptr<BuildingEntrance> entrance) {
        const int32_t entranceId = entrance->getEntranceId();
        put(entranceId, std::move(entrance));
    }
};

// The collection built from the item of `code`, or null when the item is missing or does not parse.
template <typename Message, typename Collection, typename... Args>
std::shared_ptr<Collection> parse(const HashMap<int32_t, ByteArray>& items, int32_t code,
                                  const Args&... args) {
    const std::shared_ptr<ByteArray> bytes = items.get(code);
    if (bytes == nullptr) return nullptr;
    Message message;
    // A protobuf message with no fields set serializes to zero bytes, so an item of length 0 still
    // yields a collection, built from the default message, whatever the parse call returns.
    if (!bytes->parseToProtobuf(message) && bytes->getLength() != 0) return nullptr;
    // The extra arguments follow the message into the constructor; the polygons use this to
    // receive the entities and nodes.
    return std::make_shared<Collection>(message, args...);
}

}  // namespace

TestPropertyInfo::TestPropertyInfo(int32_t propertyId, double latitude_rad) {
    propertyId_ = propertyId;
    geoMagneticInfo_ = GeoMagneticInfo(latitude_rad, 0.0f, 0.0f, 0.0f);
}

std::shared_ptr<PropertyInfo> readPropertyInfo(const std::string& json) {
    auto info = std::make_shared<PropertyInfo>();
    // A failed read discards the partly filled object, so callers only need to test for null.
    return info->deserialize(json) ? info : nullptr;
}

bool TestBuildingInfo::addFloor(int32_t floorId, const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    auto floor = std::make_shared<FloorInfo>(this, floorId);
    // The parse error is tested first, so deserializeFromObj never sees a broken document. On
    // failure neither floorIds_ nor floorInfoMap_ has been touched.
    if (document.HasParseError() || !floor->deserializeFromObj(document)) return false;
    // Adding a known floor again replaces its description but keeps its place in the list: adding
    // 5, 6, 5 leaves the ids 5, 6 with the second description of 5.
    if (!floorInfoMap_.containsKey(floorId)) floorIds_.push_back(floorId);
    floorInfoMap_.set(floorId, floor);
    return true;
}

TestPropertyData::TestPropertyData(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo,
                                   bool withEntityList)
    : PropertyData(propertyId, 1) {
    propertyInfo_ = std::move(propertyInfo);
    if (withEntityList) propertyEntities_ = std::make_shared<OwnPropertyEntities>(propertyId);
}

void TestPropertyData::addEntity(std::shared_ptr<Entity> entity) {
    // Both ids have to be read before the move below. With several entities of one building the
    // last one added wins, and a building id of 0 or less leaves the map alone.
    if (entity->getBuildingId() > 0) buildingToEntity_[entity->getBuildingId()] = entity->getEntityId();
    // The cast relies on the collection made by the constructor, so this method is for objects
    // created with withEntityList true.
    static_cast<OwnPropertyEntities&>(*propertyEntities_).add(std::move(entity));
}

TestBuildingDataUI::TestBuildingDataUI(int32_t propertyId, int32_t buildingId,
                                       std::shared_ptr<BuildingInfo> buildingInfo, bool withEntityList) {
    propertyId_ = propertyId;
    buildingId_ = buildingId;
    version_ = 1;
    buildingInfo_ = std::move(buildingInfo);
    // Only the entity list is created up front; own() makes the node and entrance collections at
    // the first add.
    if (withEntityList) buildingEntities_ = std::make_shared<OwnEntities>(propertyId, buildingId);
}

void TestBuildingDataUI::installCollections(const HashMap<int32_t, ByteArray>& items) {
    buildingEntities_ = parse<PositioningProto::BuildingEntities, InitBuildingEntities>(items, kEntitiesCode);
    buildingEntrances_ =
        parse<PositioningProto::BuildingEntrances, InitBuildingEntrances>(items, kEntrancesCode);
    buildingNodes_ = parse<PositioningProto::BuildingNodes, InitBuildingNodes>(items, kNodesCode);
    // Entities and nodes are parsed before this point because the polygon constructor takes them.
    // Either may be null here, and the polygons are still built if their own item parses.
    buildingPolygons_ = parse<PositioningProto::BuildingPolygons, InitBuildingPolygons>(
        items, kPolygonsCode, buildingEntities_, buildingNodes_);
    if (buildingPolygons_ != nullptr) buildingPolygons_->populateHoles(buildingEntities_);
    buildingTransitions_ =
        parse<PositioningProto::BuildingTransitions, InitBuildingTransitions>(items, kTransitionsCode);
    buildingPoints_ = parse<PositioningProto::BuildingPoints, InitBuildingPoints>(items, kPointsCode);
    buildingPolylines_ =
        parse<PositioningProto::BuildingPolylines, InitBuildingPolylines>(items, kPolylinesCode);
    // Cleared before the early return, so a repeated call with incomplete items cannot keep a grid
    // that describes the previous collections.
    buildingSpatialGrid_ = nullptr;
    if (buildingEntities_ == nullptr || buildingEntrances_ == nullptr || buildingNodes_ == nullptr ||
        buildingPolygons_ == nullptr) {
        return;
    }
    std::vector<int32_t> floorIds;
    // The floors come from the polygons alone, so a floor that has nodes but no polygons is not in
    // the list given to the grid.
    for (const auto& [floorId, floor] : buildingPolygons_->getFloorPolygonsMap()) floorIds.push_back(floorId);
    buildingSpatialGrid_ = std::make_shared<BuildingSpatialGrid>(
        floorIds, buildingPolygons_->getBuildingBoundary()->getCentroid(), 5.0f);
    buildingSpatialGrid_->insert(*buildingNodes_);
    buildingSpatialGrid_->insert(*buildingPolygons_, *buildingEntities_, *buildingEntrances_);
}

template <typename Own, typename Base>
Own& TestBuildingDataUI::own(std::shared_ptr<Base>& slot) {
    // The cast gives null both for an empty slot and for a collection of another type, such as one
    // from installCollections. Either way the slot gets a new empty Own, and later calls find that
    // object and add to it.
    std::shared_ptr<Own> current = std::dynamic_pointer_cast<Own>(slot);
    if (current == nullptr) {
        current = std::make_shared<Own>(propertyId_, buildingId_);
        slot = current;
    }
    return *current;
}

void TestBuildingDataUI::addEntity(std::shared_ptr<Entity> entity) {
    own<OwnEntities>(buildingEntities_).add(std::move(entity));
}

void TestBuildingDataUI::addNode(int32_t id, std::shared_ptr<Node> node) {
    own<OwnNodes>(buildingNodes_).add(id, std::move(node));
}

void TestBuildingDataUI::addEntrance(std::shared_ptr<BuildingEntrance> entrance) {
    own<OwnEntrances>(buildingEntrances_).add(std::move(entrance));
}

}  // namespace VelnoraCpp::TestSupport
