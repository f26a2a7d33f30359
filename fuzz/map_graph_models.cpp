// Routing nodes, transitions and building entrances are read from map data that a server we do not
// control supplies. The first byte picks the message (node, transition or building entrance); the rest is
// parsed as that message, the model is built from it and every getter and search is run. Nothing may
// crash; the sanitizers catch any fault on the way. The map-data manager holds nothing, so the look-ups
// of related data answer empty.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <rapidjson/document.h>

#include "engine/core/models/Zone.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/InitBuildingEntrance.h"
#include "engine/map-data/models/general/InitNode.h"
#include "engine/map-data/models/general/InitTransition.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/general/TransitionSequence.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;
using fuzz::consume;

// Builds the node once with a parent offset and once without, and reads both in the same way. The
// parent is declared outside the loop because each node is handed its address.
void runNode(const PositioningProto::Node& message) {
    ParentMercatorOffset parent(1, 2, -1, 1000.5, -250.25);
    for (IParentMercatorOffset* p :
         {static_cast<IParentMercatorOffset*>(&parent), static_cast<IParentMercatorOffset*>(nullptr)}) {
        InitNode node(message, p, 7);
        consume(node.getX(), node.getY(), node.getZ());
        consume(node.getPropertyId(), node.getBuildingId(), node.getFloorId(), node.getMapDataType(),
                node.getNodeId(), node.getEntityId());
        for (const auto& [id, length] : node.getLinkedNodes()) consume(id, static_cast<double>(length));
        consume(static_cast<double>(node.getLinkedTransitionIds().size() +
                                    node.getLinkedParentTransitionIds().size()));
        consume(node.getEntity() != nullptr);
        consume(static_cast<double>(node.getBuildingNodeIds().size() + node.getPropertyNodeIds().size()));
        consume(node.isEntrance(), node.isPrimaryEntrance(), node.isSecondaryEntrance(),
                node.isEmergencyEntrance(), node.isRestrictedEntrance(), node.isBuildingToBuildingEntrance(),
                node.isValidWayPointBuildingEntranceNode());
        // Copying into the base type keeps only the Node part of the InitNode, so this runs the
        // copy constructor and then a getter on the copied state.
        const Node copy = node;
        consume(copy.getX());
    }
}

// The floor number is supplied as JSON, since the constructor takes only the id: number 1 becomes
// {"floorNumber":1}. Any int32_t prints as a valid JSON number, negative ones included, so the
// parse does not depend on the fuzzed input.
std::shared_ptr<FloorInfo> floorWithNumber(int32_t floorId, int32_t number) {
    auto floor = std::make_shared<FloorInfo>(nullptr, floorId);
    rapidjson::Document document;
    document.Parse(("{\"floorNumber\":" + std::to_string(number) + "}").c_str());
    floor->deserializeFromObj(document);
    return floor;
}

void runTransition(const PositioningProto::Transition& message) {
    // Held by shared_ptr because the transition map and updateTransitionSequence below take it in
    // that form. The id 5 is fixed here and does not come from the message.
    auto transition = std::make_shared<InitTransition>(message, 5);
    const Transition& t = *transition;
    consume(t.getMapDataType(), t.getTransitionId(), t.getTransitionType(), t.getDeltaHeight());
    consume(t.getStartPropertyId(), t.getStartBuildingId(), t.getStartFloorId(), t.getStartNodeId(),
            t.getEndPropertyId(), t.getEndBuildingId(), t.getEndFloorId(), t.getEndNodeId());
    consume(t.isReversible(), t.isAccessible(), t.isRestricted());
    for (const auto& [floorId, list] : t.getFloorNearbyTransitions()) {
        // Feeds each key of the map back into the look-up by floor id. A missing result counts as
        // -1.0, which keeps it apart from an empty list, counted as 0.
        const auto copy = t.getNearbyTransitionsByFloorId(floorId);
        consume(copy.has_value() ? static_cast<double>(copy->size()) : -1.0);
    }
    const Zone start = t.getStartZone();
    const Zone end = t.getEndZone();
    // Besides the two zones of the message, a default-built Zone puts the same questions with none
    // of the message's ids filled in.
    for (const Zone& zone : {start, end, Zone()}) {
        consume(t.getToZone(zone).has_value(), t.getFromZone(zone).has_value());
        consume(t.getToNodeId(zone), t.getFromNodeId(zone), t.getNodeIdByZone(zone));
        consume(t.isValidTransitionFromZone(zone), t.isValidTransitionToZone(zone),
                t.isValidTransitionFromFloorId(zone.getFloorId()),
                t.isValidTransitionToFloorId(zone.getFloorId()));
    }
    // Asked from start to end only; the searches further down try both directions.
    consume(t.isValidTransitionForFloorIds(start.getFloorId(), end.getFloorId()),
            t.isValidTransitionForBuildingIds(start.getBuildingId(), end.getBuildingId()));
    consume(t.getBuildingEntrance() != nullptr);

    // The searches over a building of this transition, a second one named in its nearby lists, their
    // end nodes and the two floors.
    HashMap<int32_t, Transition> transitions;
    transitions.set(t.getTransitionId(), transition);
    for (const auto& [floorId, list] : t.getFloorNearbyTransitions()) {
        for (const auto& [id, distance] : *list) {
            // A nearby list may repeat an id or name this transition itself; the test keeps the
            // entry stored first. The added transitions come from the same message and differ only
            // in their id, so the searches meet several candidates between the same two zones.
            if (!transitions.containsKey(id)) transitions.set(id, std::make_shared<Transition>(message, id));
        }
    }
    // Both nodes share this parent, built from the start zone, so the end node is placed in the
    // start's property and building even when the end zone names others.
    ParentMercatorOffset parent(start.getPropertyId(), start.getBuildingId(), -1, 0.0, 0.0);
    HashMap<int32_t, Node> nodes;
    PositioningProto::Node startNode;
    startNode.set_floorid(start.getFloorId());
    nodes.set(t.getStartNodeId(), std::make_shared<Node>(startNode, &parent, t.getStartNodeId()));
    PositioningProto::Node endNode;
    endNode.set_floorid(end.getFloorId());
    endNode.set_xlocal(3.0f);
    // Only the end node links back to the transition; the start node is left without links, so the
    // searches meet one end of each sort.
    endNode.add_linkedtransitionids(t.getTransitionId());
    // The message may give both ends the same node id. Both set calls then use one key and the
    // searches run on a single node; the floors below can coincide in the same way.
    nodes.set(t.getEndNodeId(), std::make_shared<Node>(endNode, &parent, t.getEndNodeId()));
    HashMap<int32_t, FloorInfo> floors;
    // Numbers are assigned by role, not by id: floor ids 40 and 12 still get numbers 0 and 1, so
    // the end always lies above the start when the two floors differ.
    floors.set(start.getFloorId(), floorWithNumber(start.getFloorId(), 0));
    floors.set(end.getFloorId(), floorWithNumber(end.getFloorId(), 1));
    // Swapping the zones makes each search run once from number 0 to 1 and once from 1 to 0.
    for (const auto& [from, to] : {std::pair<Zone, Zone>{start, end}, std::pair<Zone, Zone>{end, start}}) {
        consume(static_cast<double>(
            Transition::getTransitionSequences(transitions, nodes, floors, from, to).size()));
        consume(static_cast<double>(Transition::getTransitionSequencesNearLocation(
                                        transitions, nodes, floors, from, to, Mercator(1.0, 1.0), 10.0f)
                                        .size()));
        // Declared inside the loop, so each direction starts with an empty chain and nothing from
        // the first pass reaches the second.
        std::vector<std::shared_ptr<Transition>> chain;
        consume(Transition::updateTransitionSequence(transitions, nodes, from, to, transition, {}, &chain));
    }
}

void runEntrance(const PositioningProto::BuildingEntrance& message) {
    InitBuildingEntrance entrance(message, 1, 2, 9);
    consume(entrance.getX(), entrance.getY(), entrance.getZ());
    consume(entrance.getPropertyId(), entrance.getBuildingId(), entrance.getFloorId(), entrance.getEntityId(),
            entrance.getEntranceId(), entrance.getPolygonId(), entrance.getEntranceExitType());
    consume(static_cast<double>(entrance.getName().size()));
    consume(static_cast<double>(entrance.getTransitionZones().size()));
    // Only presence is read, because the heading is optional and looking at the value of an empty
    // optional is not allowed.
    consume(entrance.getInitialHeading().has_value());
}

}  // namespace

// The name is fixed by libFuzzer and has C linkage, so each of these harnesses must be linked into
// a program of its own; two in one binary would define the same symbol twice.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::FuzzInput in(data, size);
    const uint8_t selector = in.selector(3);
    const fuzz::Bytes body = in.rest();
    if (selector == 0) {
        PositioningProto::Node message;
        // The run functions are entered only after a successful parse; on failure control falls
        // through to the common return.
        if (fuzz::parseMessage(message, body)) runNode(message);
    } else if (selector == 1) {
        PositioningProto::Transition message;
        if (fuzz::parseMessage(message, body)) runTransition(message);
    } else {
        PositioningProto::BuildingEntrance message;
        if (fuzz::parseMessage(message, body)) runEntrance(message);
    }
    return 0;
}
