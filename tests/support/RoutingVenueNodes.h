#pragma once

// Routing tests over venues seeded into the map-data manager: the standard venue with both buildings
// ready for the searches, and the graph nodes of whatever venue the manager holds, found by id.

#include <memory>

#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
class Node;
}

namespace VelnoraCpp::TestSupport {

// The standard venue with its property data and both buildings (each with its routing parameters)
// installed in the map-data manager, as the building and property searches need them.
std::unique_ptr<VenueBuilder> installStandardRoutingVenue();

// The node `nodeId` of the data the map-data manager holds in memory: a property node of `propertyId`
// for ids below 10000, else a node of building `nodeId / 10000` (the identifier schemes of the venue
// builder). Null when the data or the node is not there.
std::shared_ptr<Node> heldVenueNode(int propertyId, int nodeId);

}  // namespace VelnoraCpp::TestSupport
