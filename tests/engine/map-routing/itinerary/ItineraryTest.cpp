/*
 * Checks how an Itinerary keeps its pairs of node and waypoint: which items it refuses, what an
 * index outside the items reads or removes, and what a copy shares with its source. The tests
 * start from a three-item list or an empty one, change it through addItem and removeItem, and
 * flatten the result into plain ids and names. Those vectors compare by value, while the shared
 * pointers inside the itinerary would compare by identity.
 */
#include "engine/map-routing/models/Itinerary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

std::shared_ptr<Node> nodeWithId(int nodeId) {
    return std::make_shared<Node>(PositioningProto::Node(), nullptr, nodeId);
}

std::shared_ptr<Waypoint> waypointNamed(const std::string& name) {
    // Every waypoint sits in the same zone, so the name is the only thing that tells two of them
    // apart in these tests.
    const MercatorZone zone(1, 1, 10, 1.0, 2.0);
    return Waypoint::Builder().addLocation(&zone, name).build();
}

std::vector<int> nodeIds(const Itinerary& itinerary) {
    std::vector<int> ids;
    for (const std::shared_ptr<Node>& node : itinerary.getNodesInOrder()) ids.push_back(node->getNodeId());
    return ids;
}

std::vector<std::string> names(const Itinerary& itinerary) {
    std::vector<std::string> result;
    for (const std::shared_ptr<Waypoint>& waypoint : itinerary.getDestinationsInOrder()) {
        result.push_back(waypoint->getName());
    }
    return result;
}

// Three items: node 1 "start", node 2 "a", node 3 "b".
Itinerary threeItems() {
    Itinerary itinerary;
    itinerary.addItem(nodeWithId(1), waypointNamed("start"));
    // Goes through the overload that takes a whole ItineraryItem, so both ways of adding must
    // append to the same ordered list.
    itinerary.addItem(ItineraryItem(nodeWithId(2), waypointNamed("a")));
    itinerary.addItem(nodeWithId(3), waypointNamed("b"));
    return itinerary;
}

TEST(ItineraryTest, ItemsWithoutANodeOrAWaypointAreNotAdded) {
    Itinerary itinerary = threeItems();
    itinerary.addItem(nullptr, waypointNamed("no node"));
    itinerary.addItem(nodeWithId(4), nullptr);
    itinerary.addItem(ItineraryItem(nullptr, nullptr));
    EXPECT_EQ(itinerary.size(), 3);
    EXPECT_EQ(nodeIds(itinerary), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(names(itinerary), (std::vector<std::string>{"start", "a", "b"}));
}

TEST(ItineraryTest, IndexesOutsideTheItemsReadTheLastItem) {
    const Itinerary empty;
    EXPECT_EQ(empty.getNode(-1), nullptr);
    EXPECT_EQ(empty.getNode(0), nullptr);
    EXPECT_EQ(empty.getWaypoint(-1), nullptr);
    EXPECT_TRUE(empty.getNodesInOrder().empty());

    const Itinerary itinerary = threeItems();
    struct Case {
        int index;
        int nodeId;
        const char* name;
    };
    // On three items, -1, -7 and 3 all read node 3 "b", the same as the valid index 2. An empty
    // itinerary has no last item, so the same calls give null above.
    const Case cases[] = {{-1, 3, "b"}, {-7, 3, "b"}, {0, 1, "start"}, {1, 2, "a"}, {2, 3, "b"}, {3, 3, "b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_NE(itinerary.getNode(c.index), nullptr);
        EXPECT_EQ(itinerary.getNode(c.index)->getNodeId(), c.nodeId);
        EXPECT_EQ(itinerary.getWaypoint(c.index)->getName(), c.name);
    }
}

TEST(ItineraryTest, RemovingOutsideTheItemsRemovesTheLastOne) {
    struct Case {
        int index;
        std::vector<int> remaining;
    };
    // Indexes 7, -1 and 3 drop node 3 and leave {1, 2}, while 1 drops the middle item and closes
    // the gap to {1, 3}. Each case needs a new itinerary because removal changes it.
    const Case cases[] = {{7, {1, 2}}, {-1, {1, 2}}, {3, {1, 2}}, {1, {1, 3}}, {0, {2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Itinerary itinerary = threeItems();
        itinerary.removeItem(c.index);
        EXPECT_EQ(nodeIds(itinerary), c.remaining);
    }
    Itinerary empty;
    empty.removeItem(0);
    empty.removeItem(-1);
    EXPECT_EQ(empty.size(), 0);
}

TEST(ItineraryTest, CopiesHaveTheirOwnItems) {
    const Itinerary original = threeItems();
    Itinerary copy = original;
    // Removing the front shifts the copy by one: its index 0 is now node 2, which is still index 1
    // in the source. The pointer comparison at the end relies on that shift.
    copy.removeItem(0);
    copy.addItem(nodeWithId(9), waypointNamed("c"));
    EXPECT_EQ(nodeIds(original), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(nodeIds(copy), (std::vector<int>{2, 3, 9}));
    // The nodes and waypoints themselves are shared.
    EXPECT_EQ(copy.getNode(0), original.getNode(1));
}

}  // namespace
}  // namespace VelnoraCpp
