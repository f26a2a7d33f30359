/*
 * Tests synthetic venues by building them in memory and reading back what they would serve:
 * serialised items, a JSON description and protobuf messages. Most tests share a fixture that
 * builds the standard venue afresh, while the others call the hexagon layer code directly,
 * assemble a small venue by hand, or use the in-service variant. A common helper compares an item
 * map with a table from data-type code to message type and checks that the bytes survive a round
 * trip. The reference tests first load one kind of element into ordinary maps, then follow ids
 * from the next kind into them, so the order of loading matters. Expected ids, places and counts
 * are pinned here, so a change to the standard venue's layout has to be matched in this code.
 */
#include "tools/synthetic/VenueBuilder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tools/synthetic/StandardVenue.h"
#include "tools/synthetic/VenueHexGrid.h"

namespace VelnoraCpp::Synthetic {
namespace {

using google::protobuf::MessageLite;
using SV = StandardVenue;

// A fresh message of the container type stored under a data-type code.
using MessageFactory = std::function<std::unique_ptr<MessageLite>()>;

// Hides the concrete message type M behind one signature, so that containers of different types
// can sit in one table. M has to derive from MessageLite, because the unique_ptr<M> converts to
// the base pointer when std::function returns it.
template <typename M>
MessageFactory factory() {
    return [] { return std::make_unique<M>(); };
}

// The table doubles as the exact list of codes a property puts out: expectItemsParse compares key
// sets, so a code added on one side alone fails the tests. It is a function-local static, built on
// first use, and callers share it by const reference.
const std::map<int, MessageFactory>& propertyMessages() {
    static const std::map<int, MessageFactory> table = {
        {120, factory<PositioningProto::PropertyCartoCssZipFile>()},
        {200, factory<PositioningProto::PropertyEntities>()},
        {400, factory<PositioningProto::PropertyNodes>()},
        {500, factory<PositioningProto::PropertyPoints>()},
        {600, factory<PositioningProto::PropertyPolygons>()},
        {700, factory<PositioningProto::PropertyPolylines>()},
        {1100, factory<PositioningProto::PropertyTransitions>()},
    };
    return table;
}

// Kept apart from the property table because the same number can mean another container: 200 is
// PropertyEntities there and BuildingBeaconInfos here, and 600 is PropertyPolygons there and
// BuildingClusters here.
const std::map<int, MessageFactory>& buildingMessages() {
    static const std::map<int, MessageFactory> table = {
        {50, factory<PositioningProto::BuildingAccessPointInfos>()},
        {200, factory<PositioningProto::BuildingBeaconInfos>()},
        {480, factory<PositioningProto::BuildingCartoCssZipFile>()},
        {600, factory<PositioningProto::BuildingClusters>()},
        {800, factory<PositioningProto::BuildingEntities>()},
        {900, factory<PositioningProto::BuildingEntrances>()},
        {1203, factory<PositioningProto::BuildingMagneticMap>()},
        {1301, factory<PositioningProto::BuildingMixedHexGrid>()},
        {1400, factory<PositioningProto::BuildingNodes>()},
        {1500, factory<PositioningProto::BuildingParams>()},
        {1600, factory<PositioningProto::BuildingPoints>()},
        {1700, factory<PositioningProto::BuildingPolygons>()},
        {1800, factory<PositioningProto::BuildingPolylines>()},
        {1900, factory<PositioningProto::BuildingRssClusterMap>()},
        {2500, factory<PositioningProto::BuildingTransitions>()},
    };
    return table;
}

// Every item parses into its container message, which holds something and re-serialises to the same
// bytes; the item map holds exactly the expected codes.
void expectItemsParse(HashMap<int, ByteArray>& items, const std::map<int, MessageFactory>& expected) {
    // Both sides are reduced to sets of codes so that one comparison shows missing and surplus
    // codes together. It is an EXPECT, so the loop below still runs and reports under its trace
    // which item is at fault.
    std::set<int> codes;
    for (const auto& [code, bytes] : items) codes.insert(code);
    std::set<int> expectedCodes;
    for (const auto& [code, make] : expected) expectedCodes.insert(code);
    EXPECT_EQ(codes, expectedCodes);
    for (const auto& [code, make] : expected) {
        SCOPED_TRACE("data type " + std::to_string(code));
        // The ASSERTs in this helper leave the helper alone, not the calling test, so a caller
        // with two buildings still goes on to the second one after a failure in the first.
        const std::shared_ptr<ByteArray> bytes = items.get(code);
        ASSERT_NE(bytes, nullptr);
        ASSERT_GT(bytes->getLength(), 0u);
        const std::vector<char> raw = bytes->getCharArray();
        // A new message for each code, so no field from the previous item can leak into the
        // comparison of bytes.
        std::unique_ptr<MessageLite> message = make();
        ASSERT_TRUE(message->ParseFromArray(raw.data(), static_cast<int>(raw.size())));
        // Parsing by itself is a weak check, since protobuf accepts input with absent fields.
        // Comparing the re-serialised bytes also ties down field order and encoding.
        EXPECT_EQ(message->SerializeAsString(), std::string(raw.begin(), raw.end()));
    }
}

template <typename M>
M parsed(HashMap<int, ByteArray>& items, int code) {
    M message;
    const std::vector<char> raw = items.get(code)->getCharArray();
    EXPECT_TRUE(message.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
    return message;
}

// Messages store coordinates relative to an offset held once in their container, so both are
// needed to get map metres. With the x offset of 20 that building 1's nodes carry, an entrance at
// x = 10.5 is stored as -9.5.
XY absolute(const PositioningProto::LocalPoint& p, double xOffset, double yOffset) {
    return {xOffset + p.x(), yOffset + p.y()};
}

// GoogleTest constructs a new fixture object for each test, so SetUp gives each one its own venue
// and a change made through the builder cannot reach another test.
class StandardVenueTest : public testing::Test {
  protected:
    void SetUp() override { venue_ = standardVenue(); }
    std::unique_ptr<VenueBuilder> venue_;
};

TEST_F(StandardVenueTest, EveryItemParsesBack) {
    // Named variables rather than temporaries, because expectItemsParse takes the item map by
    // non-const reference.
    HashMap<int, ByteArray> property = venue_->propertyItems();
    expectItemsParse(property, propertyMessages());
    for (const int building : {SV::kBuilding1, SV::kBuilding2}) {
        SCOPED_TRACE("building " + std::to_string(building));
        HashMap<int, ByteArray> items = venue_->buildingItems(building);
        expectItemsParse(items, buildingMessages());
    }
    // An unknown building id yields an empty item map rather than an exception or a set of empty
    // containers.
    EXPECT_TRUE(venue_->buildingItems(99).empty());
}

TEST_F(StandardVenueTest, DescriptionJsonMatchesTheItems) {
    rapidjson::Document doc;
    doc.Parse(venue_->descriptionJson().c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["propertyId"].GetInt(), SV::kPropertyId);
    // The mode is used as a key: the string in positioningMode has to name a member of
    // maxRootVersions, or a reader could not look up the version for the current mode. The same
    // rule is checked per building below.
    EXPECT_TRUE(doc["maxRootVersions"].HasMember(doc["positioningMode"].GetString()));
    for (const char* key : {"centroid", "southWestMostPoint", "northEastMostPoint"}) {
        ASSERT_TRUE(doc[key]["x"].IsNumber() && doc[key]["y"].IsNumber()) << key;
    }
    EXPECT_DOUBLE_EQ(doc["southWestMostPoint"]["x"].GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(doc["northEastMostPoint"]["y"].GetDouble(), 60.0);
    for (const char* key : {"inclination_Deg", "declination_Deg", "magIntensity_uT"}) {
        EXPECT_TRUE(doc[key].IsNumber()) << key;
    }

    // JSON object keys are strings, so building and floor ids appear as decimal text and go
    // through std::stoi before they are compared with the integer ids of the messages.
    const rapidjson::Value& buildings = doc["buildingInfoMap"];
    ASSERT_TRUE(buildings.IsObject());
    EXPECT_EQ(buildings.MemberCount(), 2u);
    const auto propertyEntities = venue_->propertyEntities();
    for (const auto& member : buildings.GetObject()) {
        const int buildingId = std::stoi(member.name.GetString());
        SCOPED_TRACE("building " + std::to_string(buildingId));
        const rapidjson::Value& b = member.value;
        EXPECT_TRUE(b["maxRootVersions"].HasMember(b["positioningMode"].GetString()));
        const rapidjson::Value& floors = b["floorInfoMap"];
        std::set<int> jsonFloors;
        for (const auto& f : floors.GetObject()) {
            jsonFloors.insert(std::stoi(f.name.GetString()));
            EXPECT_TRUE(f.value["floorNumber"].IsInt());
            EXPECT_TRUE(f.value["floorNameShort"].IsString());
        }
        // The default floor has to be one of the floors listed for the same building; the set
        // gathered just above makes that a simple lookup.
        EXPECT_EQ(jsonFloors.count(b["defaultFloorId"].GetInt()), 1u);

        // The floors of the description are the floors of the polygons, and every entity lies on one.
        std::set<int> polygonFloors;
        // The message is kept in a local for the whole loop. A range-for directly over a field of
        // a returned temporary would, before C++23, be left with a dangling reference.
        const auto polygonsMessage = venue_->buildingPolygons(buildingId);
        for (const auto& pair : polygonsMessage.floorpolygonsmap()) polygonFloors.insert(pair.key());
        EXPECT_EQ(polygonFloors, jsonFloors);
        const auto entitiesMessage = venue_->buildingEntities(buildingId);
        for (const auto& pair : entitiesMessage.entitymap()) {
            EXPECT_EQ(pair.value().buildingid(), buildingId);
            EXPECT_EQ(jsonFloors.count(pair.value().floorid()), 1u) << "entity " << pair.key();
        }
        // The building has its outline among the property entities.
        bool outline = false;
        // The flag gathers over the whole list, so one matching entity is enough and its position
        // does not matter. The building id is part of the match, since the property holds outlines
        // for more than one building.
        for (const auto& pair : propertyEntities.entitymap()) {
            outline = outline || (pair.value().buildingid() == buildingId &&
                                  pair.value().entitytype() == 500 && pair.value().subentitytype() == 100);
        }
        EXPECT_TRUE(outline);
    }
    // Floor ids are built from building and floor index: floor 2 of building 1 is 1 * 10 + 2 = 12.
    // GetDouble also reads a JSON integer, so this agrees with the IsInt check in the loop above.
    EXPECT_DOUBLE_EQ(buildings["1"]["floorInfoMap"]["12"]["floorNumber"].GetDouble(), 2.0);
}

// Entities are loaded first, then polygons, nodes and transitions, as the later checks look ids up
// in the earlier maps. Those lookups mostly use at(), which throws on an unknown id; GoogleTest by
// default reports that as a failure of the test, so a dangling reference does not go unnoticed.
TEST_F(StandardVenueTest, BuildingReferencesResolve) {
    for (const int buildingId : {SV::kBuilding1, SV::kBuilding2}) {
        SCOPED_TRACE("building " + std::to_string(buildingId));
        std::map<int, PositioningProto::Entity> entities;
        const auto entitiesMessage = venue_->buildingEntities(buildingId);
        for (const auto& pair : entitiesMessage.entitymap()) {
            // The map-like fields of these messages are repeated key/value entries, so the type
            // does not rule out the same key twice. emplace reports a repeat through its bool,
            // where operator[] would silently overwrite the first entity.
            EXPECT_TRUE(entities.emplace(pair.key(), pair.value()).second)
                << "duplicate entity " << pair.key();
        }
        // Polygons: each keyed by its entity, on the entity's floor; boundary map holds the floor boundary.
        std::map<int, int> polygonFloor;
        const auto polygonsMessage = venue_->buildingPolygons(buildingId);
        for (const auto& floor : polygonsMessage.floorpolygonsmap()) {
            // The boundary is read by index 0 further down, so the count has to be settled with an
            // ASSERT before that access.
            ASSERT_EQ(floor.value().boundarymap_size(), 1);
            // Loops over pointers to the two fields so that neither is copied. Boundary and
            // ordinary polygons end up in one id-to-floor map, because an entity's polygonid may
            // refer to either.
            for (const auto* map : {&floor.value().boundarymap(), &floor.value().polygonmap()}) {
                for (const auto& pair : *map) {
                    polygonFloor[pair.key()] = floor.key();
                    EXPECT_EQ(pair.value().entityid(), pair.key());
                    // Three points are the least that enclose an area, and the positive stored
                    // area also rules out outlines that collapse to a line.
                    EXPECT_GE(pair.value().boundarylocal_size(), 3);
                    EXPECT_GT(pair.value().areaf(), 0.0f);
                }
            }
            const auto& boundary = floor.value().boundarymap(0);
            EXPECT_EQ(entities.at(boundary.key()).entitytype(), 100);
            EXPECT_EQ(entities.at(boundary.key()).subentitytype(), 300);
        }
        for (const auto& [id, e] : entities) {
            // An unset protobuf integer reads as 0, so a positive id means that the entity has
            // such a geometry. The count is asserted before at() so that a missing polygon is
            // reported with the entity's id instead of an exception.
            if (e.polygonid() > 0) {
                ASSERT_EQ(polygonFloor.count(e.polygonid()), 1u) << "entity " << id;
                EXPECT_EQ(polygonFloor.at(e.polygonid()), e.floorid());
            }
            // An entity may be drawn as a polygon, a polyline or a point, but one with none of the
            // three would have no place on the map.
            EXPECT_EQ(e.polygonid() > 0 || e.polylineid() > 0 || e.pointid() > 0, true) << "entity " << id;
        }

        // Nodes: links within a floor symmetric with the planar distance as length, links across floors
        // exactly along the transitions (below); entities and transitions exist.
        std::map<int, PositioningProto::Node> nodes;
        const auto nodesMessage = venue_->buildingNodes(buildingId);
        for (const auto& pair : nodesMessage.nodemap()) nodes.emplace(pair.key(), pair.value());
        std::map<int, PositioningProto::Transition> transitions;
        const auto transitionsMessage = venue_->buildingTransitions(buildingId);
        for (const auto& pair : transitionsMessage.transitions()) {
            transitions.emplace(pair.key(), pair.value());
        }
        // The length of the link from node a to node b, none when a has no such link.
        const auto linkLength = [&nodes](int a, int b) -> std::optional<float> {
            // Scans the repeated links and returns the first match. A missing link gives an empty
            // optional rather than 0, so absence cannot be mistaken for a link of zero length.
            for (const auto& link : nodes.at(a).linkednodes()) {
                if (link.key() == b) return link.value();
            }
            return std::nullopt;
        };
        for (const auto& [id, node] : nodes) {
            ASSERT_GT(node.entityid(), 0) << "node " << id;
            EXPECT_EQ(entities.at(node.entityid()).floorid(), node.floorid());
            EXPECT_GT(node.linkednodes_size(), 0) << "node " << id << " is not connected";
            for (const auto& link : node.linkednodes()) {
                const auto& other = nodes.at(link.key());
                if (other.floorid() != node.floorid()) {
                    // Checks direction as well as existence. Going from start to end is covered by
                    // any transition; going from end to start needs a reversible one, so a link
                    // back down a one-way escalator would fail. The init-capture from = id is
                    // there because C++17 does not let a lambda capture a structured binding
                    // directly.
                    const bool alongATransition = std::any_of(
                        transitions.begin(), transitions.end(), [&, from = id](const auto& entry) {
                            const PositioningProto::Transition& tr = entry.second;
                            return (tr.startnodeid() == from && tr.endnodeid() == link.key()) ||
                                   (tr.reversible() && tr.endnodeid() == from &&
                                    tr.startnodeid() == link.key());
                        });
                    EXPECT_TRUE(alongATransition) << id << " -> " << link.key();
                    // The checks below hold within one floor only. A link between floors may be
                    // one-way, and its length is the height between the floors: for stairs with a
                    // height difference of 4.5 it is 4.5, though the planar distance between the
                    // ends is 0.
                    continue;
                }
                EXPECT_TRUE(linkLength(link.key(), id).has_value()) << id << " -> " << link.key();
                // Distances do not depend on the offset, so the local coordinates can be used as
                // they are. The tolerance of 1e-3 covers the rounding of the stored float.
                EXPECT_NEAR(link.value(),
                            std::hypot(other.xlocal() - node.xlocal(), other.ylocal() - node.ylocal()), 1e-3);
            }
            // A node lists a transition whether it is the start or the end of it, so either end is
            // accepted here.
            for (const int t : node.linkedtransitionids()) {
                const auto& tr = transitions.at(t);
                EXPECT_TRUE(tr.startnodeid() == id || tr.endnodeid() == id);
            }
            // The reference has to run both ways: the node names its entity, and that entity's
            // node list has to contain the node.
            const auto& nodeIds = entities.at(node.entityid()).nodeids();
            EXPECT_NE(std::find(nodeIds.begin(), nodeIds.end(), id), nodeIds.end());
        }
        // In the length check an empty optional compares unequal to any float, so a missing link
        // fails there too. The height is converted to float and made positive first, because links
        // store a float length and deltaheight may be signed.
        for (const auto& [id, tr] : transitions) {
            SCOPED_TRACE("transition " + std::to_string(id));
            EXPECT_EQ(nodes.at(tr.startnodeid()).floorid(), tr.startfloorid());
            EXPECT_EQ(nodes.at(tr.endnodeid()).floorid(), tr.endfloorid());
            EXPECT_NE(tr.startfloorid(), tr.endfloorid());
            // The two ends lie one above the other: the link is as long as the floors are apart, and
            // leads back only over a reversible transition.
            EXPECT_EQ(linkLength(tr.startnodeid(), tr.endnodeid()),
                      std::abs(static_cast<float>(tr.deltaheight())));
            EXPECT_EQ(linkLength(tr.endnodeid(), tr.startnodeid()).has_value(), tr.reversible());
            EXPECT_EQ(tr.startbuildingid(), buildingId);
            // Nearby transitions are grouped by floor and refer to transitions by id; these have
            // to exist in the same building's message, not merely somewhere in the venue.
            for (const auto& floor : tr.floornearbytransitions()) {
                for (const auto& near : floor.value().nearbytransitions())
                    EXPECT_EQ(transitions.count(near.key()), 1u);
            }
        }

        // Entrances: an entrance/exit entity whose node carries the property transition.
        const auto propertyTransitions = venue_->propertyTransitions();
        const auto entrancesMessage = venue_->buildingEntrances(buildingId);
        for (const auto& pair : entrancesMessage.entrancemap()) {
            // Follows the chain from entrance to entity to node to property transition. The
            // transition leading outdoors is stored with the property, which is why the node names
            // it in linkedparenttransitionids and not among its building's own transitions.
            const auto& entity = entities.at(pair.value().entityid());
            EXPECT_EQ(entity.entitytype(), 500);
            EXPECT_EQ(entity.subentitytype(), 400);
            ASSERT_EQ(entity.nodeids_size(), 1);
            const auto& node = nodes.at(entity.nodeids(0));
            ASSERT_EQ(node.linkedparenttransitionids_size(), 1);
            // Without this flag an id that matches nothing would skip the expectations in the loop
            // and the test would pass without having checked the transition.
            bool found = false;
            for (const auto& t : propertyTransitions.transitions()) {
                if (t.key() != node.linkedparenttransitionids(0)) continue;
                found = true;
                EXPECT_EQ(t.value().startnodeid(), entity.nodeids(0));
                EXPECT_EQ(t.value().startbuildingid(), buildingId);
                // The far end of an entrance is a node of the property, which lies in no building;
                // -1 marks that.
                EXPECT_EQ(t.value().endbuildingid(), -1);
            }
            EXPECT_TRUE(found);
        }
    }
}

// The same kind of check one level up: property entities against the property's own polygons,
// points and polylines, then the outdoor end of each entrance transition.
TEST_F(StandardVenueTest, PropertyReferencesResolve) {
    const auto entities = venue_->propertyEntities();
    const auto polygons = venue_->propertyPolygons();
    const auto nodes = venue_->propertyNodes();
    std::set<int> polygonIds;
    for (const auto& pair : polygons.polygonmap()) polygonIds.insert(pair.key());
    std::set<int> pointIds;
    const auto pointsMessage = venue_->propertyPoints();
    for (const auto& pair : pointsMessage.pointmap()) pointIds.insert(pair.key());
    std::set<int> lineIds;
    const auto polylinesMessage = venue_->propertyPolylines();
    for (const auto& pair : polylinesMessage.polylinemap()) lineIds.insert(pair.key());
    // An entity normally uses one kind of geometry and leaves the other ids at 0, so each id is
    // looked up only when it is positive.
    for (const auto& pair : entities.entitymap()) {
        const auto& e = pair.value();
        if (e.polygonid() > 0) {
            EXPECT_EQ(polygonIds.count(e.polygonid()), 1u);
        }
        if (e.pointid() > 0) {
            EXPECT_EQ(pointIds.count(e.pointid()), 1u);
        }
        if (e.polylineid() > 0) {
            EXPECT_EQ(lineIds.count(e.polylineid()), 1u);
        }
    }
    // The property boundary is read through fields of its own, an id and a polygon, and not
    // through polygonmap.
    EXPECT_EQ(polygons.propertyboundarypolygonid(), SV::kPropertyBoundaryPolygon);
    EXPECT_EQ(polygons.propertyboundary().boundarylocal_size(), 4);

    std::map<int, PositioningProto::Node> byId;
    for (const auto& pair : nodes.nodemap()) byId.emplace(pair.key(), pair.value());
    const auto propertyTransitionsMessage = venue_->propertyTransitions();
    for (const auto& pair : propertyTransitionsMessage.transitions()) {
        const auto& t = pair.value();
        EXPECT_EQ(t.transitiontype(), PositioningProto::TRANSITION_TYPE_ENTRANCE_EXIT);
        // at() on the property's node map proves that the end node belongs to the property; the
        // start node belongs to a building and is covered by the building test.
        const auto& outside = byId.at(t.endnodeid());
        // The link between transition and outdoor node runs both ways, and an outdoor node serves
        // exactly one entrance. It also needs a link to another node, or a route could leave the
        // building and go no further.
        ASSERT_EQ(outside.linkedtransitionids_size(), 1);
        EXPECT_EQ(outside.linkedtransitionids(0), pair.key());
        EXPECT_GT(outside.linkednodes_size(), 0);
    }
}

// Pins the ids, types and positions that other code may rely on when it uses the standard venue.
// The numbers are written out here instead of being taken from the builder, so that moving or
// renumbering a piece shows up as a failure.
TEST_F(StandardVenueTest, DocumentedIdsAndPlaces) {
    std::map<int, PositioningProto::Entity> b1;
    const auto b1Entities = venue_->buildingEntities(SV::kBuilding1);
    for (const auto& pair : b1Entities.entitymap()) b1.emplace(pair.key(), pair.value());
    struct Expected {
        int entityId;
        int floorId;
        int type;
        int subType;
    };
    // In the b1Entity calls the first argument is a floor index and the second the piece on that
    // floor, whereas the next column holds the floor id. Types are compared as the plain numbers
    // found in the messages.
    const Expected table[] = {
        {SV::b1Entity(0, SV::kFloorBoundary), SV::kB1Floor0, 100, 300},
        {SV::b1Entity(1, SV::kCorridor), SV::kB1Floor1, 500, 1000},
        {SV::b1Entity(2, SV::kB1Room), SV::kB1Floor2, 500, 800},
        {SV::b1Entity(0, SV::kB1Washroom), SV::kB1Floor0, 500, 1600},
        {SV::b1Entity(0, SV::kB1Bench), SV::kB1Floor0, 300, 600},
        {SV::b1Entity(1, SV::kB1Wall), SV::kB1Floor1, 300, 1200},
        {SV::b1Entity(2, SV::kB1Stairs), SV::kB1Floor2, 500, 1400},
        {SV::b1Entity(1, SV::kB1Elevator), SV::kB1Floor1, 500, 200},
        {SV::b1Entity(1, SV::kB1Escalator), SV::kB1Floor1, 500, 300},
        {SV::kB1Entrance, SV::kB1Floor0, 500, 400},
        {SV::kB1InfoPoint, SV::kB1Floor0, 400, 0},
        {SV::kB1F1Opening, SV::kB1Floor1, 500, 500},
        {SV::kB1F1Railing, SV::kB1Floor1, 300, 800},
        {SV::kB1F2Opening, SV::kB1Floor2, 500, 500},
    };
    // The ASSERT on the count comes first so that a missing entity is reported with its id in the
    // trace, and at() below cannot throw.
    for (const Expected& e : table) {
        SCOPED_TRACE("entity " + std::to_string(e.entityId));
        ASSERT_EQ(b1.count(e.entityId), 1u);
        EXPECT_EQ(b1.at(e.entityId).floorid(), e.floorId);
        EXPECT_EQ(b1.at(e.entityId).entitytype(), e.type);
        EXPECT_EQ(b1.at(e.entityId).subentitytype(), e.subType);
    }

    std::map<int, PositioningProto::Entity> b2;
    const auto b2Entities = venue_->buildingEntities(SV::kBuilding2);
    for (const auto& pair : b2Entities.entitymap()) b2.emplace(pair.key(), pair.value());
    EXPECT_EQ(b2.at(SV::kB2Entrance).subentitytype(), 400);
    EXPECT_EQ(b2.at(SV::kB2AtmPoint).entitytype(), 400);
    EXPECT_EQ(b2.at(SV::kB2F1Display).subentitytype(), 600);
    // Subtype 1400 is the one the table above expects for building 1's stairs.
    EXPECT_EQ(b2.at(SV::b2Entity(0, 7)).subentitytype(), 1400);

    // Node places, back in absolute map metres from the local coordinates and the offsets.
    const auto nodes = venue_->buildingNodes(SV::kBuilding1);
    EXPECT_DOUBLE_EQ(nodes.xoffset(), 20.0);
    std::map<int, XY> at;
    for (const auto& pair : nodes.nodemap()) {
        at[pair.key()] = {nodes.xoffset() + pair.value().xlocal(), nodes.yoffset() + pair.value().ylocal()};
    }
    // Places in absolute map metres. Adding the offset back means the test would still hold for
    // these nodes if only the split between offset and local part changed, though the expectation
    // on xoffset above fixes that split for x.
    const std::pair<int, XY> places[] = {
        {SV::b1Node(0, 1), {12.0, 25.0}},    {SV::b1Node(1, 6), {33.0, 34.0}},
        {SV::b1Node(2, 7), {17.0, 21.0}},    {SV::b1Node(0, 11), {37.0, 13.0}},
        {SV::kB1EntranceNode, {10.5, 25.0}},
    };
    for (const auto& [id, p] : places) {
        EXPECT_NEAR(at.at(id).x, p.x, 1e-4) << id;
        EXPECT_NEAR(at.at(id).y, p.y, 1e-4) << id;
    }

    std::map<int, PositioningProto::Transition> transitions;
    const auto b1Transitions = venue_->buildingTransitions(SV::kBuilding1);
    for (const auto& pair : b1Transitions.transitions()) {
        transitions.emplace(pair.key(), pair.value());
    }
    // Five transitions join the three floors: stairs and elevator from floor 0 to 1 and again from
    // 1 to 2, and one escalator from floor 0. A two-way connection counts once, as the reversible
    // flag covers the way back.
    EXPECT_EQ(transitions.size(), 5u);
    EXPECT_EQ(transitions.at(SV::kB1StairsUp1).startfloorid(), SV::kB1Floor1);
    EXPECT_EQ(transitions.at(SV::kB1StairsUp1).endfloorid(), SV::kB1Floor2);
    EXPECT_EQ(transitions.at(SV::kB1ElevatorUp0).transitiontype(),
              PositioningProto::TRANSITION_TYPE_ELEVATOR);
    EXPECT_FALSE(transitions.at(SV::kB1EscalatorUp0).reversible());
    EXPECT_TRUE(transitions.at(SV::kB1StairsUp0).reversible());
    EXPECT_DOUBLE_EQ(transitions.at(SV::kB1StairsUp0).deltaheight(), 4.5);

    const auto entrances = venue_->buildingEntrances(SV::kBuilding1);
    ASSERT_EQ(entrances.entrancemap_size(), 1);
    EXPECT_EQ(entrances.entrancemap(0).key(), SV::kB1EntranceId);
    EXPECT_EQ(entrances.entrancemap(0).value().entityid(), SV::kB1Entrance);
    EXPECT_DOUBLE_EQ(entrances.entrancemap(0).value().x(), 10.5);

    const auto propertyTransitions = venue_->propertyTransitions();
    // Repeated entries keep the order in which they were added, so index 1 is the entrance of
    // building 2. The count is asserted first to make the index valid.
    ASSERT_EQ(propertyTransitions.transitions_size(), 2);
    EXPECT_EQ(propertyTransitions.transitions(1).key(), SV::kB2EntranceTransition);
    EXPECT_EQ(propertyTransitions.transitions(1).value().startnodeid(), SV::kB2EntranceNode);
    EXPECT_EQ(propertyTransitions.transitions(1).value().endnodeid(), SV::kOutsideB2Node);

    // Polygon outline back in map metres: the room of floor 0.
    const auto polygons = venue_->buildingPolygons(SV::kBuilding1);
    // The 0 is a position in the repeated field, not a floor id; here it is the entry of the
    // ground floor.
    for (const auto& pair : polygons.floorpolygonsmap(0).value().polygonmap()) {
        if (pair.key() != SV::b1Entity(0, SV::kB1Room)) continue;
        const XY first = absolute(pair.value().boundarylocal(0), polygons.xoffset(), polygons.yoffset());
        EXPECT_NEAR(first.x, 10.0, 1e-4);
        EXPECT_NEAR(first.y, 10.0, 1e-4);
        // 144 square metres fits a room of 12 m by 12 m starting at (10, 10). Its far sides would
        // be x = 22 and y = 22, the lines on which the in-service test at the end looks for walls.
        EXPECT_NEAR(pair.value().areaf(), 144.0f, 1e-3f);
    }
}

// Gathers the transmitter ids and the clusters of each floor first, then checks that the signal
// data refers to nothing else.
TEST_F(StandardVenueTest, RadioDataIsConsistent) {
    for (const int buildingId : {SV::kBuilding1, SV::kBuilding2}) {
        SCOPED_TRACE("building " + std::to_string(buildingId));
        std::set<std::string> apBssids;
        const auto accessPoints = venue_->buildingAccessPointInfos(buildingId);
        for (const auto& pair : accessPoints.accesspointinfomap()) {
            apBssids.insert(pair.key());
            // Takes the highest floor probability of the transmitter, which has to be 0.8.
            // Starting from 0 means that a transmitter without any floor entry fails as well.
            float onOwnFloor = 0.0f;
            for (const auto& covar : pair.value().floorcovarmap()) {
                EXPECT_GE(covar.value().floorprobability(), 0.0f);
                EXPECT_LE(covar.value().floorprobability(), 1.0f);
                onOwnFloor = std::max(onOwnFloor, covar.value().floorprobability());
            }
            EXPECT_FLOAT_EQ(onOwnFloor, 0.8f);
        }
        const auto beacons = venue_->buildingBeaconInfos(buildingId);
        ASSERT_GT(beacons.beaconmap_size(), 0);
        for (const auto& pair : beacons.beaconmap()) {
            EXPECT_EQ(apBssids.count(pair.key()), 1u);  // beacons are also heard by RSS
            EXPECT_EQ(pair.value().proximityuuid(), SV::kBeaconUuid);
            EXPECT_EQ(pair.value().major(), buildingId);
        }
        ASSERT_EQ(beacons.bestproximityuuids_size(), 1);

        // Clusters are kept per floor, so a fingerprint that names a cluster of another floor
        // fails even though that id exists in the building.
        std::map<int, std::set<int>> clustersOf;
        const auto clustersMessage = venue_->buildingClusters(buildingId);
        for (const auto& floor : clustersMessage.floorclustersmap()) {
            for (const auto& c : floor.value().clustermap()) {
                clustersOf[floor.key()].insert(c.key());
                EXPECT_EQ(c.value().boundarylocal_size(), 4);
                EXPECT_FLOAT_EQ(c.value().areaf(), 100.0f);
                EXPECT_GT(c.value().linkednbhdclusters_size(), 0);
            }
        }
        const auto rssMessage = venue_->buildingRssClusterMap(buildingId);
        for (const auto& floor : rssMessage.floorrssclustermap()) {
            // at() also requires that a floor with fingerprints has clusters.
            const std::set<int>& clusters = clustersOf.at(floor.key());
            EXPECT_GT(floor.value().rssclustermap_size(), 0);
            for (const auto& transmitter : floor.value().rssclustermap()) {
                EXPECT_EQ(apBssids.count(transmitter.key()), 1u);
                for (const auto& rc : transmitter.value().rssclusters()) {
                    EXPECT_EQ(clusters.count(rc.key()), 1u);
                    // Received signal strengths are given on a logarithmic scale where usual
                    // levels are negative, so a mean of 0 or more would be wrong. The variance has
                    // to be positive for the value to be usable as a spread.
                    EXPECT_LT(rc.value().rssmean(), 0.0f);
                    EXPECT_GT(rc.value().rssvar(), 0.0f);
                }
            }
            // A prior is keyed by one cluster and lists weights for others; both sides have to be
            // clusters of this floor.
            for (const auto& prior : floor.value().wifirsspriormap().rsspriormap()) {
                EXPECT_EQ(clusters.count(prior.key()), 1u);
                for (const auto& p : prior.value().relativepriors()) EXPECT_EQ(clusters.count(p.key()), 1u);
            }
        }
    }
    const auto clusters = venue_->buildingClusters(SV::kBuilding1);
    // Building 1 spans 40 m by 30 m, so clusters of 100 square metres give 1200 / 100 = 12 on a
    // floor. Building 2, at 30 m by 20 m, gives the 6 that the lookup test below expects.
    EXPECT_EQ(clusters.floorclustersmap(0).value().clustermap_size(), 12);
    EXPECT_EQ(clusters.floorclustersmap(0).value().clustermap(0).key(), 100001);
}

// The lookups take an id without saying which building or the property it belongs to, which works
// because ids are unique across the venue. A hit is a filled optional, a miss an empty one.
TEST_F(StandardVenueTest, SingleElementsAreFoundById) {
    const auto entrance = venue_->findEntity(SV::kB1Entrance);
    ASSERT_TRUE(entrance.has_value());
    EXPECT_EQ(entrance->subentitytype(), 400);
    // A point has the same id as the entity it draws, and the same holds for the polygons looked
    // up below.
    EXPECT_EQ(venue_->findEntity(SV::kFountain)->pointid(), SV::kFountain);
    // Indoor and outdoor nodes come from the same lookup; the data type in the result tells which
    // level the node was found on.
    EXPECT_EQ(venue_->findNode(SV::kOutsideB1Node)->datatype(), PositioningProto::MAP_DATA_TYPE_PROPERTY);
    EXPECT_EQ(venue_->findNode(SV::kB2EntranceNode)->floorid(), SV::kB2Floor0);
    EXPECT_EQ(venue_->findPolygon(SV::b1Entity(1, SV::kFloorBoundary))->entityid(), 1101);
    EXPECT_EQ(venue_->findPolygon(SV::kB1Outline)->datatype(), PositioningProto::MAP_DATA_TYPE_PROPERTY);
    EXPECT_EQ(venue_->findPolyline(SV::kB1F1Railing)->pointslocal_size(), 5);
    EXPECT_EQ(venue_->findPoint(SV::kB2AtmPoint)->entityid(), SV::kB2AtmPoint);
    EXPECT_EQ(venue_->findTransition(SV::kB2EntranceTransition)->startnodeid(), SV::kB2EntranceNode);
    EXPECT_EQ(venue_->findTransition(SV::kB1ElevatorUp1)->endfloorid(), SV::kB1Floor2);
    EXPECT_EQ(venue_->findEntrance(SV::kB2EntranceId)->name(), "East Entrance");
    EXPECT_FLOAT_EQ(venue_->findCluster(100001)->areaf(), 100.0f);
    EXPECT_EQ(venue_->findBeaconInfo("c0:00:00:01:01:02")->minor(), 12);
    EXPECT_EQ(venue_->findAccessPointInfo("02:00:00:02:01:01")->ssid(), "VelnoraNet");
    EXPECT_EQ(venue_->findFloorPolygons(SV::kB2Floor1)->boundarymap(0).key(),
              SV::b2Entity(1, SV::kFloorBoundary));
    EXPECT_GT(venue_->findFloorMagneticMap(SV::kB1Floor2)->magneticrefmap_size(), 0);
    // One set per layer, matching the layers 0, 1 and 2 that the hexagon grid test finds.
    EXPECT_EQ(venue_->findFloorMixedHexGrid(SV::kB1Floor1)->serializedlayersets_size(), 3);
    EXPECT_GT(venue_->findFloorRssClusterMap(SV::kB1Floor0)->rssclustermap_size(), 0);
    EXPECT_EQ(venue_->findFloorClusters(SV::kB2Floor0)->clustermap_size(), 6);
    EXPECT_EQ(venue_->findFloorPoints(SV::kB1Floor0)->points_size(), 1);
    EXPECT_EQ(venue_->findFloorPolylines(SV::kB1Floor1)->polylines_size(), 1);
    // A floor id by itself is enough to find the building, as no two buildings share one.
    EXPECT_EQ(venue_->buildingOfFloor(SV::kB2Floor1), SV::kBuilding2);

    // Misses are tried with an integer id, a floor id and a text key, since these are looked up in
    // different ways.
    EXPECT_FALSE(venue_->findEntity(424242).has_value());
    EXPECT_FALSE(venue_->findFloorPolygons(99).has_value());
    EXPECT_FALSE(venue_->findBeaconInfo("unknown").has_value());
}

// Each layer's placement puts a hexagon's centre on the centre of its middle child one layer down.
TEST(VenueHexGridTest, LayerPlacementsNest) {
    // The arguments are the origin, the size of a layer-0 hexagon and the number of layers;
    // element 0 of the result is the finest layer.
    const std::vector<HexGridParams> params = VenueHexGrid::layerParams({20.0, 15.0}, 0.75, 3);
    ASSERT_EQ(params.size(), 3u);
    for (size_t layer = 1; layer < params.size(); ++layer) {
        // One hexagon covers the area of seven on the layer below, so lengths grow by the square
        // root of 7: 0.75 becomes about 1.98 and then 5.25, which is 0.75 * 7.
        EXPECT_NEAR(params[layer].getSize(), params[layer - 1].getSize() * std::sqrt(7.0f), 1e-4);
        // The two unit steps fix the rotation and scale between layers; the larger, partly
        // negative pairs would show an error that grows with distance or depends on sign.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {-3, 5}, {7, -2}}) {
            const HexCube cube(x, y);
            // With z = -x - y this is (3x + y, 2y - x). Cube (1, 0) has its middle child at (3,
            // -1), and (0, 1) at (1, 2); both lie the square root of 7 steps from the origin,
            // which cancels the larger size of the upper layer. The grid test below uses the same
            // formula, so the two have to change together.
            const HexCube child(2 * x - cube.getZIdx(), 2 * y - x);
            const Mercator up = cube.toMercator(params[layer]);
            const Mercator down = child.toMercator(params[layer - 1]);
            EXPECT_NEAR(up.getX(), down.getX(), 1e-3);
            EXPECT_NEAR(up.getY(), down.getY(), 1e-3);
        }
    }
}

// The kept hexagons of every floor cover each layer-0 place at most once, and their types are codes of
// the map data; walls, openings, outdoors and walkable places all occur.
TEST_F(StandardVenueTest, MixedHexGridCoversEachPlaceOnce) {
    const auto grid = venue_->buildingMixedHexGrid(SV::kBuilding1);
    ASSERT_EQ(grid.floormixedhexgridmap_size(), 3);
    for (const auto& floor : grid.floormixedhexgridmap()) {
        SCOPED_TRACE("floor " + std::to_string(floor.key()));
        std::set<std::pair<int, int>> base;
        std::set<int> types;
        std::set<int> layers;
        // Counts the expanded places with repeats, while the set base holds them without. The two
        // numbers agree at the end only if no place is covered twice, within a layer or across
        // layers.
        size_t baseCount = 0;
        for (const auto& set : floor.value().serializedlayersets()) {
            layers.insert(set.layernumber());
            // Hexagons are stored sparsely, as columns by x with a list of y indices in each; a
            // place that was not kept has no entry at all.
            for (const auto& column : set.xindexmap()) {
                for (const auto& hex : column.value().yindicies()) {
                    types.insert(hex.hextype());
                    // Expand to layer 0.
                    std::vector<std::pair<int, int>> cubes{{column.key(), hex.yidx()}};
                    // Each pass replaces a hexagon by its seven children, one layer further down.
                    // A layer-0 hexagon goes through no pass and stands for 1 place, a layer-1
                    // hexagon for 7 and a layer-2 hexagon for 49.
                    for (int l = 0; l < set.layernumber(); ++l) {
                        std::vector<std::pair<int, int>> next;
                        for (const auto& [x, y] : cubes) {
                            const int mx = 2 * x - (-x - y);
                            const int my = 2 * y - x;
                            next.emplace_back(mx, my);
                            // The middle child plus its six direct neighbours make up the seven.
                            // In each step the offsets keep x + y + z = 0, so one of the three
                            // axes stays unchanged.
                            for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{
                                     {1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}}) {
                                next.emplace_back(mx + dx, my + dy);
                            }
                        }
                        cubes = next;
                    }
                    baseCount += cubes.size();
                    base.insert(cubes.begin(), cubes.end());
                }
            }
        }
        EXPECT_EQ(base.size(), baseCount);
        // Every layer-0 hexagon whose centre lies inside the outline is covered; the lattice goes through
        // the engine's own point-to-hexagon conversion.
        const HexGridParams baseParams = VenueHexGrid::layerParams({20.0, 15.0}, 0.5, 3)[0];
        // Counts sample points, not distinct hexagons, and serves only to show that the loops
        // tested something.
        size_t inside = 0;
        // The step is fine enough to meet every hexagon with its centre inside: for size 0.5 the
        // distance from centre to side is about 0.43, while no place inside the rectangle is
        // farther than about 0.18 from a sample point.
        for (double x = 10.0; x <= 50.0; x += 0.25) {
            for (double y = 10.0; y <= 40.0; y += 0.25) {
                const HexCube h = Mercator(x, y).toHexCube(baseParams);
                const Mercator c = h.toMercator(baseParams);
                // A sample near the edge can fall in a hexagon whose centre lies on or beyond the
                // outline. Such a hexagon need not be kept, so it is left out of the check.
                if (c.getX() <= 10.0 || c.getX() >= 50.0 || c.getY() <= 10.0 || c.getY() >= 40.0) continue;
                ++inside;
                EXPECT_EQ(base.count({h.getXIdx(), h.getYIdx()}), 1u) << x << ", " << y;
            }
        }
        EXPECT_GT(inside, 0u);
        EXPECT_EQ(layers, (std::set<int>{0, 1, 2}));
        for (const int type : types) EXPECT_TRUE(PositioningProto::HexOccupancyType_IsValid(type)) << type;
        EXPECT_EQ(types.count(100), 1u);  // wall
        EXPECT_EQ(types.count(400), 1u);  // pathway
        EXPECT_EQ(types.count(700), 1u);  // stairs and elevator
        // Code 300, the openings, occurs on the two upper floors, where the entity table above has
        // them, and code 1000, outdoors, on the ground floor alone. The expected count is 0 or 1
        // because types is a set.
        EXPECT_EQ(types.count(300), floor.key() == SV::kB1Floor0 ? 0u : 1u);
        EXPECT_EQ(types.count(1000), floor.key() == SV::kB1Floor0 ? 1u : 0u);
    }
}

TEST_F(StandardVenueTest, MagneticMapCoversWalkablePlaces) {
    const auto map = venue_->buildingMagneticMap(SV::kBuilding2);
    EXPECT_TRUE(map.issdvalidinrawdata());
    ASSERT_EQ(map.floormagneticmaps_size(), 2);
    const auto& floor = map.floormagneticmaps(0).value();
    EXPECT_DOUBLE_EQ(floor.hexgridparams().size(), 1.0);
    // The lattice is taken from the message itself, so the centres below are computed just as a
    // reader of the map would compute them.
    const HexGridParams params(floor.hexgridparams());
    std::set<int> statuses;
    // Building 2 is 30 m by 20 m: about 230 hexagons of 1 m, fewer the wall.
    EXPECT_GT(floor.magneticrefmap_size(), 150);
    // A hexagon with sides of 1 m covers about 2.6 square metres, and 600 / 2.6 gives the 230
    // named above; the bound of 150 leaves room for places that are left out.
    for (const auto& pair : floor.magneticrefmap()) {
        // Cube coordinates have to sum to zero, so z carries no information of its own, but the
        // key stores it and it has to agree with x and y.
        EXPECT_EQ(pair.key().zidx(), -pair.key().xidx() - pair.key().yidx());
        const Mercator c = HexCube(pair.key().xidx(), pair.key().yidx()).toMercator(params);
        EXPECT_TRUE(c.getX() > 60.0 && c.getX() < 90.0 && c.getY() > 10.0 && c.getY() < 30.0);
        statuses.insert(pair.value().status());
        EXPECT_GT(pair.value().magnitude(), 30.0f);
    }
    // Comparing whole sets demands that the three status codes occur on this floor and that no
    // other code does.
    EXPECT_EQ(statuses, (std::set<int>{0, 1, 2}));
}

// A small venue built piece by piece: one building, one floor, a wall and a beacon in a line each.
TEST(VenueBuilderTest, PiecesBuildOnTheirOwn) {
    // The steps below name building 3 and floor 0 again each time. Repeated calls have to return
    // the piece that already exists, or the outline and the earlier entities would be lost.
    VenueBuilder v(7);
    // The outline comes before the first floor, and the floor's boundary then shows up as an
    // entity without being asked for.
    v.building(3).outline(rect(0.0, 0.0, 10.0, 10.0));
    v.building(3).floor(0).pathway(rect(0.0, 4.0, 10.0, 6.0), {{1.0, 5.0}, {9.0, 5.0}});
    v.building(3)
        .floor(0)
        .wall({5.0, 0.0}, {5.0, 4.0})
        .beacon("c0:ff:ee:00:00:01", "uuid-7", 3, 1, {2.0, 2.0});
    const int wallId = v.building(3).floor(0).lastEntityId();
    // Ids run on from 1000 times the building id in order of creation: boundary 3001, pathway
    // 3002, wall 3003. The beacon added after the wall does not use up an entity id, so the wall
    // is still the last one.
    EXPECT_EQ(wallId, 3000 + 3);

    const auto entities = v.buildingEntities(3);
    ASSERT_EQ(entities.entitymap_size(), 3);  // boundary, pathway, wall
    const auto polygons = v.buildingPolygons(3);
    ASSERT_EQ(polygons.floorpolygonsmap_size(), 1);
    // Floor 0 of building 3 has the id 3 * 10 + 0 = 30, by the same rule that gives 12 in the
    // standard venue.
    EXPECT_EQ(polygons.floorpolygonsmap(0).key(), 30);
    for (const auto& pair : polygons.floorpolygonsmap(0).value().polygonmap()) {
        // The wall was given as a line without a width, so the 0.2 m in the expected area comes
        // from the builder.
        if (pair.key() == wallId) {
            EXPECT_NEAR(pair.value().areaf(), 0.8f, 1e-5f);  // 4 m by 0.2 m
        }
    }
    EXPECT_EQ(v.buildingBeaconInfos(3).beaconmap(0).value().major(), 3);
    const auto nodes = v.buildingNodes(3);
    // The point list passed to the pathway becomes two linked nodes, 8 m apart: from x = 1 to x =
    // 9 at the same y.
    ASSERT_EQ(nodes.nodemap_size(), 2);
    EXPECT_FLOAT_EQ(nodes.nodemap(0).value().linkednodes(0).value(), 8.0f);

    // This venue has no entrances or transitions, yet the helper demands the full list of codes
    // with bytes in every one. A venue made of few pieces therefore has to put out the same set of
    // items as the standard one.
    HashMap<int, ByteArray> items = v.buildingItems(3);
    expectItemsParse(items, buildingMessages());
    HashMap<int, ByteArray> property = v.propertyItems();
    expectItemsParse(property, propertyMessages());
    rapidjson::Document doc;
    doc.Parse(v.descriptionJson().c_str());
    ASSERT_FALSE(doc.HasParseError());
    // No default floor was chosen, so the builder has to fall back on a floor that exists.
    EXPECT_EQ(doc["buildingInfoMap"]["3"]["defaultFloorId"].GetInt(), 30);

    // Size 0.5 is accepted with 3 layers in the grid test above, so it is the 4 that has to be
    // refused.
    EXPECT_THROW(v.building(3).hexGrid(0.5, 4), std::invalid_argument);
    EXPECT_THROW(v.building(3).entrance(0, rect(0, 4, 1, 6), {0.5, 5}, {-2, 5}, "Bad", 15),
                 std::invalid_argument);
}

// The venue in service for whole walks: every cluster calibrated, the extra access points in the
// fingerprints, walls round the rooms with their doors open, and the predicted-path and door settings.
TEST(StandardVenueInServiceTest, IsCalibratedSurveyedAndWalled) {
    // Built on its own rather than in the fixture, because this variant differs from the standard
    // venue in clusters, transmitters, walls and settings.
    const std::unique_ptr<VenueBuilder> venue = standardVenueInService();
    // Transmitters per building: per floor 7 access points and 2 beacons in building 1 (3 floors), 6 and
    // 1 in building 2 (2 floors).
    for (const auto& [buildingId, transmitters] :
         {std::pair{SV::kBuilding1, 27}, std::pair{SV::kBuilding2, 14}}) {
        SCOPED_TRACE("building " + std::to_string(buildingId));
        HashMap<int, ByteArray> items = venue->buildingItems(buildingId);
        expectItemsParse(items, buildingMessages());
        const PositioningProto::BuildingClusters clusters = venue->buildingClusters(buildingId);
        for (const auto& floor : clusters.floorclustersmap()) {
            for (const auto& c : floor.value().clustermap()) EXPECT_TRUE(c.value().iscalibrated()) << c.key();
        }
        // Beacons count here too, as they are also heard by signal strength: 3 * (7 + 2) = 27 and
        // 2 * (6 + 1) = 14.
        EXPECT_EQ(venue->buildingAccessPointInfos(buildingId).accesspointinfomap_size(), transmitters);
        const PositioningProto::BuildingParams params = venue->buildingParams(buildingId);
        // A reference into params, which stays valid because that message is a local of this loop
        // body.
        const auto& path = params.algorithmconfigparams().predictedpathconfig().buildingpredictedpath();
        EXPECT_EQ(path.predictedpathprocessingtype(), PositioningProto::OS_PROCESSING_TYPE_ALL);
        EXPECT_FLOAT_EQ(path.maxlineofsightsearchdistance(), 20.0F);
        EXPECT_FLOAT_EQ(params.algorithmconfigparams()
                            .motionmodelconfig()
                            .buildingmotionmodel()
                            .pctdoorpassthroughdefault(),
                        0.9F);
    }
    // Building 1, ground floor: the corridor's south side is a wall except at the room's and the store's
    // doors; the corridor itself stays open.
    const HexTypes& types = venue->hexTypes();
    const FloorBuilder& ground = venue->building(SV::kBuilding1).floor(0);
    // classify gives the type code for a single point, so walls can be probed without building the
    // grid. This point lies on the line y = 22 between room and corridor, the next one on x = 22,
    // the room's east side.
    EXPECT_EQ(VenueHexGrid::classify(ground, types, {14.0, 22.0}), types.wall);
    EXPECT_EQ(VenueHexGrid::classify(ground, types, {22.0, 15.0}), types.wall);
    // The two door gaps lie on the same line y = 22 as the wall probed above. The test asks only
    // that they are not wall and leaves open which other type they get.
    EXPECT_NE(VenueHexGrid::classify(ground, types, {17.0, 22.0}), types.wall);
    EXPECT_NE(VenueHexGrid::classify(ground, types, {28.0, 22.0}), types.wall);
    EXPECT_EQ(VenueHexGrid::classify(ground, types, {20.0, 25.0}), types.pathway);
    // The plain standard venue keeps every other cluster uncalibrated and no extra walls.
    const std::unique_ptr<VenueBuilder> plain = standardVenue();
    // Index 1 is the second cluster of the ground floor, the first one that the alternating
    // pattern leaves uncalibrated.
    EXPECT_FALSE(plain->buildingClusters(SV::kBuilding1)
                     .floorclustersmap(0)
                     .value()
                     .clustermap(1)
                     .value()
                     .iscalibrated());
    // The same point as the first wall probe above. That it is not a wall here shows that the wall
    // belongs to the in-service variant and is not part of the shared layout.
    EXPECT_NE(VenueHexGrid::classify(plain->building(SV::kBuilding1).floor(0), types, {14.0, 22.0}),
              types.wall);
}

}  // namespace
}  // namespace VelnoraCpp::Synthetic
