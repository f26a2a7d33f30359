#pragma once

// Puts routing-graph data into the map-data manager's memory for the node, transition and entrance
// tests: property data read from its messages, and a building's display data whose nodes, entities and
// entrances are built from the building messages (the building collections are filled by hand, as the
// loading would fill them).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "tests/support/MapDataTestDoubles.h"

namespace google::protobuf {
class MessageLite;
}

namespace VelnoraCpp::Synthetic {
class VenueBuilder;
}

namespace VelnoraCpp::TestSupport {

using Synthetic::VenueBuilder;

// Serialised message as a byte array of the store.
std::shared_ptr<ByteArray> bytesOf(const google::protobuf::MessageLite& message);

// An entity message of a building: structure/entrance-exit when `entranceExit`, else structure/room.
PositioningProto::Entity entityMessage(int32_t buildingId, int32_t floorId,
                                       const std::vector<int32_t>& nodeIds, bool entranceExit);

// Owns the parents of the building nodes it installs, so it must outlive every use of those nodes:
// destroy it only after MapDataManager::reset().
class GraphData {
  public:
    // The property data of `nodes` and `transitions` (either may be default: its collection is then
    // empty) and, when given, `entities`, installed in the manager.
    static void installProperty(int32_t propertyId, const PositioningProto::PropertyNodes& nodes,
                                const PositioningProto::PropertyTransitions& transitions,
                                const PositioningProto::PropertyEntities* entities = nullptr);

    // A building's display data with the nodes, entities and entrances of the messages, installed in the
    // manager; `buildingInfo` may be null.
    std::shared_ptr<TestBuildingDataUI> installBuilding(int32_t propertyId, int32_t buildingId,
                                                        const PositioningProto::BuildingNodes& nodes,
                                                        const PositioningProto::BuildingEntities& entities,
                                                        const PositioningProto::BuildingEntrances& entrances,
                                                        std::shared_ptr<BuildingInfo> buildingInfo = nullptr);

    // The same from a venue builder's messages, with the description's building info.
    std::shared_ptr<TestBuildingDataUI> installBuilding(const VenueBuilder& venue, int32_t buildingId);

    // The venue's description and property data, installed in the manager.
    static void installProperty(const VenueBuilder& venue);

  private:
    std::vector<std::unique_ptr<ParentMercatorOffset>> parents_;
};

}  // namespace VelnoraCpp::TestSupport
