#pragma once

// Puts routing-graph data into the map-data manager's memory for the node, transition and entrance
// tests: property data read from its messages, and a building's display data whose nodes, entities and
// entrances are built from the building messages (the building collections are filled by hand, as the
// loading would fill them).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/map-data/models/general/InitBuildingEntrance.h"
#include "engine/map-data/models/general/InitEntity.h"
#include "engine/map-data/models/general/InitNode.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/engine/map-data/modules/MapDataTestDoubles.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::testing {

// Serialised message as a byte array of the store.
inline std::shared_ptr<ByteArray> bytesOf(const google::protobuf::MessageLite& message) {
    const std::string bytes = message.SerializeAsString();
    return std::make_shared<ByteArray>(bytes.data(), bytes.size());
}

// An entity message of a building: structure/entrance-exit when `entranceExit`, else structure/room.
inline PositioningProto::Entity entityMessage(int32_t buildingId, int32_t floorId,
                                              const std::vector<int32_t>& nodeIds, bool entranceExit) {
    PositioningProto::Entity message;
    message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    message.set_buildingid(buildingId);
    message.set_floorid(floorId);
    message.set_entitytype(EnumsProto::ENTITY_TYPE_STRUCTURE);
    message.set_subentitytype(entranceExit ? EnumsProto::STRUCTURE_ENTITY_TYPE_ENTRANCE_EXIT
                                           : EnumsProto::STRUCTURE_ENTITY_TYPE_ROOM);
    for (const int32_t id : nodeIds) message.add_nodeids(id);
    return message;
}

// Owns the parents of the building nodes it installs, so it must outlive every use of those nodes:
// destroy it only after MapDataManager::reset().
class GraphData {
  public:
    // The property data of `property` and `transitions` (either may be default: its collection is then
    // empty), installed in the manager.
    static void installProperty(int32_t propertyId, const PositioningProto::PropertyNodes& nodes,
                                const PositioningProto::PropertyTransitions& transitions,
                                const PositioningProto::PropertyEntities* entities = nullptr) {
        HashMap<int32_t, ByteArray> items;
        items.set(PropertyData::kNodesCode, bytesOf(nodes));
        items.set(PropertyData::kTransitionsCode, bytesOf(transitions));
        if (entities != nullptr) items.set(PropertyData::kEntitiesCode, bytesOf(*entities));
        MapDataManager::getInstance()->putPropertyData(propertyId,
                                                       std::make_shared<PropertyData>(propertyId, items, 1));
    }

    // A building's display data with the nodes, entities and entrances of the messages, installed in the
    // manager; `buildingInfo` may be null.
    std::shared_ptr<TestBuildingDataUI> installBuilding(
        int32_t propertyId, int32_t buildingId, const PositioningProto::BuildingNodes& nodes,
        const PositioningProto::BuildingEntities& entities,
        const PositioningProto::BuildingEntrances& entrances,
        std::shared_ptr<BuildingInfo> buildingInfo = nullptr) {
        auto building = std::make_shared<TestBuildingDataUI>(propertyId, buildingId, std::move(buildingInfo));
        parents_.push_back(std::make_unique<ParentMercatorOffset>(propertyId, buildingId, -1, nodes.xoffset(),
                                                                  nodes.yoffset()));
        for (const auto& pair : nodes.nodemap()) {
            building->addNode(pair.key(),
                              std::make_shared<InitNode>(pair.value(), parents_.back().get(), pair.key()));
        }
        for (const auto& pair : entities.entitymap()) {
            building->addEntity(std::make_shared<InitEntity>(pair.value(), propertyId, pair.key()));
        }
        for (const auto& pair : entrances.entrancemap()) {
            building->addEntrance(
                std::make_shared<InitBuildingEntrance>(pair.value(), propertyId, buildingId, pair.key()));
        }
        MapDataManager::getInstance()->putBuildingDataUi(buildingId, building);
        return building;
    }

    // The same from a venue builder's messages, with the description's building info.
    std::shared_ptr<TestBuildingDataUI> installBuilding(const TestSupport::VenueBuilder& venue,
                                                        int32_t buildingId) {
        return installBuilding(venue.propertyId(), buildingId, venue.buildingNodes(buildingId),
                               venue.buildingEntities(buildingId), venue.buildingEntrances(buildingId),
                               MapDataManager::getInstance()->getBuildingInfo(buildingId));
    }

    // The venue's description and property data, installed in the manager.
    static void installProperty(const TestSupport::VenueBuilder& venue) {
        MapDataManager* manager = MapDataManager::getInstance();
        manager->putPropertyInfo(venue.propertyId(), readPropertyInfo(venue.descriptionJson()));
        HashMap<int32_t, ByteArray> items = venue.propertyItems();
        manager->putPropertyData(venue.propertyId(),
                                 std::make_shared<PropertyData>(venue.propertyId(), items, 1));
    }

  private:
    std::vector<std::unique_ptr<ParentMercatorOffset>> parents_;
};

}  // namespace VelnoraCpp::testing
