/*
 * Turns protobuf messages into map data and registers it with the `MapDataManager` singleton.
 * Property messages are serialized to bytes and handed to `PropertyData`, whereas a building is
 * assembled object by object from its messages. The venue overload for buildings draws those
 * messages from the builder and ends in the same assembly. `GraphData` keeps the offset objects
 * that the nodes are given by raw pointer, so it must outlive their use.
 */
#include "tests/support/GraphTestData.h"

#include <string>
#include <utility>

#include "engine/map-data/models/general/InitBuildingEntrance.h"
#include "engine/map-data/models/general/InitEntity.h"
#include "engine/map-data/models/general/InitNode.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

std::shared_ptr<ByteArray> bytesOf(const google::protobuf::MessageLite& message) {
    const std::string bytes = message.SerializeAsString();
    // The size is passed explicitly because serialized messages may contain zero bytes.
    return std::make_shared<ByteArray>(bytes.data(), bytes.size());
}

PositioningProto::Entity entityMessage(int32_t buildingId, int32_t floorId,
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

void GraphData::installProperty(int32_t propertyId, const PositioningProto::PropertyNodes& nodes,
                                const PositioningProto::PropertyTransitions& transitions,
                                const PositioningProto::PropertyEntities* entities) {
    HashMap<int32_t, ByteArray> items;
    items.set(PropertyData::kNodesCode, bytesOf(nodes));
    items.set(PropertyData::kTransitionsCode, bytesOf(transitions));
    // Without entities their code is left out of the items altogether, which differs from storing
    // an empty message.
    if (entities != nullptr) items.set(PropertyData::kEntitiesCode, bytesOf(*entities));
    MapDataManager::getInstance()->putPropertyData(propertyId,
                                                   std::make_shared<PropertyData>(propertyId, items, 1));
}

std::shared_ptr<TestBuildingDataUI> GraphData::installBuilding(
    int32_t propertyId, int32_t buildingId, const PositioningProto::BuildingNodes& nodes,
    const PositioningProto::BuildingEntities& entities, const PositioningProto::BuildingEntrances& entrances,
    std::shared_ptr<BuildingInfo> buildingInfo) {
    auto building = std::make_shared<TestBuildingDataUI>(propertyId, buildingId, std::move(buildingInfo));
    // The offset object is added before the nodes are made, because they take their pointer from
    // `parents_.back()`. Each one is allocated separately, so its address stays the same when
    // `parents_` grows and pointers given to earlier buildings' nodes remain valid. Installing the
    // same building again adds another offset object and leaves the old one alive.
    parents_.push_back(
        std::make_unique<ParentMercatorOffset>(propertyId, buildingId, -1, nodes.xoffset(), nodes.yoffset()));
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
    // Registration comes last, so that nobody gets a half-filled building from the manager. The
    // caller receives the same object that was registered, not a copy.
    MapDataManager::getInstance()->putBuildingDataUi(buildingId, building);
    return building;
}

std::shared_ptr<TestBuildingDataUI> GraphData::installBuilding(const VenueBuilder& venue,
                                                               int32_t buildingId) {
    // The building info is whatever the manager returns at this moment, so any info the building
    // should carry has to be in the manager before this call.
    return installBuilding(venue.propertyId(), buildingId, venue.buildingNodes(buildingId),
                           venue.buildingEntities(buildingId), venue.buildingEntrances(buildingId),
                           MapDataManager::getInstance()->getBuildingInfo(buildingId));
}

void GraphData::installProperty(const VenueBuilder& venue) { installVenueProperty(venue); }

}  // namespace VelnoraCpp::TestSupport
