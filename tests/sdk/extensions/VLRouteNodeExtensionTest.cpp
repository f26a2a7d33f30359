/*
 * Checks the texts that VLRouteNodeExtension and VLRouteExtension derive for route nodes and whole
 * routes. A node's name is the engine's own if it has one, otherwise it comes from the content at
 * the level its map data type selects: 1 for the property, 2 for the building. Nodes are built by
 * a helper from a short spec and read against the content of the ExtensionContent fixture. The
 * last test judges from the start node's name whether a route begins at the user's location.
 */
#include "sdk/extensions/VLRouteNodeExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/extensions/VLRouteExtension.h"
#include "tests/sdk/extensions/ExtensionContent.h"

namespace Velnora {
namespace {

// The parts of a node that the tests vary. The last two have defaults, so a case that involves no
// transition can stop after the landmark name.
struct NodeSpec {
    int64_t mapDataType;
    int64_t entityId;
    std::vector<int32_t> landmarks;
    std::string cppLandmarkName;
    int32_t instructionType = 300;
    int64_t transitionFloorId = -1;
};

// Each node gets the same position and the same zone numbers 5, 12 and 121; only the entity id in
// the zone changes.
std::shared_ptr<VLRouteNode> node(const NodeSpec& spec) {
    return VLRouteNode::
        initWithX_y_entityZone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
            1.0, 2.0, std::make_shared<VLEntityZone>(5, 12, 121, spec.entityId), 3, spec.mapDataType,
            spec.landmarks, 0, true, spec.instructionType, spec.transitionFloorId, nullptr,
            spec.cppLandmarkName);
}

using VLRouteNodeExtensionTest = ExtensionContent;

TEST_F(VLRouteNodeExtensionTest, NamesComeFromTheEngineThenTheContentAtTheNodesLevel) {
    const struct {
        const char* what;
        NodeSpec spec;
        const char* name;
        const char* landmarkName;
    } cases[] = {
        {"neither level, no engine name", {0, 1201, {1201}, ""}, "", "Unknown"},
        {"property level: the first named landmark", {1, 7, {5, 120, 7}, ""}, "Atrium", "Tower"},
        {"property level, unnamed landmarks", {1, 99, {5, 6}, ""}, "", ""},
        {"building level", {2, 1201, {1202, 1201}, ""}, "Cafe", "Cafe"},
        {"the engine's name wins", {2, 1201, {}, "Lift"}, "Lift", ""},
        {"a building store is not a property entity", {1, 1201, {1201}, ""}, "", ""},
    };
    // In the second case the name comes from entity 7, "Atrium", while the landmarks are tried in
    // order: 5 has no name, 120 gives "Tower", and 7 is not reached. The engine's name replaces
    // only the node's name, so "Lift" leaves the landmark name empty. "Unknown" appears only at
    // level 0; at the other levels a failed search gives an empty text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto n = node(c.spec);
        EXPECT_EQ(VLRouteNodeExtension::name(*n), c.name);
        EXPECT_EQ(VLRouteNodeExtension::landmarkName(*n), c.landmarkName);
    }
}

TEST_F(VLRouteNodeExtensionTest, BuildingFloorAndPropertyNamesAndTheInstruction) {
    // Up to floor 122 from a node on floor 121: the floor named is where the transition leads.
    const auto up = node({2, 1201, {}, "", 400, 122});
    EXPECT_EQ(VLRouteNodeExtension::buildingName(*up), "Tower");
    EXPECT_EQ(VLRouteNodeExtension::floorName(*up), "First Floor");
    EXPECT_EQ(VLRouteNodeExtension::propertyName(*up), "Mall");
    EXPECT_EQ(VLRouteNodeExtension::instruction(*up), "Go Up To First Floor");

    // The transition floor stays at -1, so no floor is named although the node's zone has floor
    // 121. The instruction then uses the node's own name.
    const auto arrive = node({2, 1201, {}, "", 200});
    EXPECT_EQ(VLRouteNodeExtension::floorName(*arrive), "");
    EXPECT_EQ(VLRouteNodeExtension::instruction(*arrive), "Arrive At Cafe");

    // The nodes were built while the content was there, so empty names now show that they are
    // looked up at each call and not stored in the node.
    CMSManager::resetSharedForTesting();
    EXPECT_EQ(VLRouteNodeExtension::buildingName(*up), "");
    EXPECT_EQ(VLRouteNodeExtension::floorName(*up), "");
    EXPECT_EQ(VLRouteNodeExtension::propertyName(*up), "");
    EXPECT_EQ(VLRouteNodeExtension::name(*arrive), "");
}

TEST_F(VLRouteNodeExtensionTest, TheNameGetterIsAskedInOrderUntilANameIsFound) {
    // Id 4 gives an empty text and 8 gives "Eight", so the search ends there and 9 is not asked
    // for.
    const auto n = node({1, 0, {4, 8, 9}, ""});
    std::vector<int64_t> asked;
    const auto name = VLRouteNodeExtension::getName(*n, "ignored", [&](const VLEntityZone& zone, int64_t id) {
        // Compares addresses: the getter has to be handed the node's own zone, not a copy.
        EXPECT_EQ(&zone, n->entityZone().get());
        asked.push_back(id);
        return id == 8 ? std::string("Eight") : std::string();
    });
    EXPECT_EQ(name, "Eight");
    EXPECT_EQ(asked, (std::vector<int64_t>{4, 8}));

    EXPECT_TRUE(VLRouteNodeExtension::allLandmarkEntityIds(*n).empty());
    // The conversion keeps order, duplicates and negative ids.
    EXPECT_EQ(VLRouteNodeExtension::convertLandmarkEntityIds({3, -1, 3}), (std::vector<int64_t>{3, -1, 3}));
}

TEST_F(VLRouteNodeExtensionTest, ARouteStartsAtMyLocationWhenItsStartHasNoNameOrThatName) {
    // The destination is the same in each route, so differences between the cases come from the
    // start node alone.
    const auto route = [](std::shared_ptr<VLRouteNode> start) {
        return std::make_shared<VLRoute>(std::vector<std::shared_ptr<VLRouteSegment>>{}, std::move(start),
                                         node({2, 1201, {}, ""}), nullptr, std::vector<std::string>{},
                                         nullptr, true);
    };
    const struct {
        const char* what;
        std::shared_ptr<VLRouteNode> start;
        bool fromMyLocation;
    } cases[] = {
        {"no start node", nullptr, true},
        {"an unnamed start", node({0, 0, {}, ""}), true},
        {"the translated text", node({0, 0, {}, "My Location"}), true},
        {"the untranslated key", node({0, 0, {}, "my_location"}), false},
        {"a place", node({2, 1201, {}, ""}), false},
    };
    // The start's name is compared with the translated text, so "My Location" matches while the
    // bare key counts as an ordinary name as long as a translation exists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = route(c.start);
        EXPECT_EQ(VLRouteExtension::isRoutingFromMyLocation(*r), c.fromMyLocation);
        EXPECT_EQ(VLRouteExtension::destinationName(*r), "Cafe");
        // Holds for each case, even with no start node or one at the cafe, so this answer does not
        // depend on the start's name.
        EXPECT_TRUE(VLRouteExtension::isStartAtUserLocation(*r));
    }
    EXPECT_EQ(VLRouteExtension::startName(*route(nullptr)), "");

    // With a bundle that has no translation, the key itself is the text.
    PlatformBundle::setFrameworkBundlePath(::testing::TempDir());
    EXPECT_TRUE(VLRouteExtension::isRoutingFromMyLocation(*route(node({0, 0, {}, "my_location"}))));
}

}  // namespace
}  // namespace Velnora
