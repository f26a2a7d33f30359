/*
 * Gathers a venue from chained calls and renders it as the protobuf messages and the JSON
 * description of one property and its buildings. Map elements sit in one MapElements container for
 * the property and one per floor, which number them in the order they are added, so the order of
 * the input calls fixes the identifiers. Pathway links, origins and fallback boundaries are worked
 * out when a message is built. Each message is made afresh from the current state, serialised by
 * propertyItems() and buildingItems(), and searched by the find methods, which return copies.
 */
#include "tools/synthetic/VenueBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/proto/EnumsProto.pb.h"
#include "tools/synthetic/VenueGeometry.h"
#include "tools/synthetic/VenueHexGrid.h"

namespace VelnoraCpp::Synthetic {

namespace {

using PositioningProto::MAP_DATA_TYPE_BUILDING;
using PositioningProto::MAP_DATA_TYPE_PROPERTY;

constexpr int kStructure = EnumsProto::ENTITY_TYPE_STRUCTURE;
constexpr int kObstacle = EnumsProto::ENTITY_TYPE_OBSTACLE;
constexpr int kBoundary = EnumsProto::ENTITY_TYPE_BOUNDARY;
constexpr int kPointOfInterest = EnumsProto::ENTITY_TYPE_POINT_OF_INTEREST;

// Largest element count per floor or container that the identifier scheme leaves room for.
constexpr int kMaxPerFloor = 99;
// Property-level identifiers are k itself, so the property holds more; below 1000 its entity ids stay clear
// of the building entity ids.
constexpr int kMaxPerProperty = 999;

// The identifier scheme gives each container a fixed block of numbers, so one element too many
// would take an id of the next block. Throwing std::length_error stops that before the element is
// stored.
void checkCount(int count, const char* what, int max = kMaxPerFloor) {
    if (count > max) throw std::length_error(std::string("VenueBuilder: too many ") + what);
}

// The subtraction is done in double and only the difference becomes a float. With origin 10000000,
// x = 10000000.25 gives 0.25, whereas a float of the full coordinate would already have lost the
// fraction.
float localX(double x, XY origin) { return static_cast<float>(x - origin.x); }
float localY(double y, XY origin) { return static_cast<float>(y - origin.y); }

void setLocal(PositioningProto::LocalPoint* out, XY p, XY origin) {
    out->set_x(localX(p.x, origin));
    out->set_y(localY(p.y, origin));
}

// Writes the ring in its given corner order, with corners and centroid relative to `origin`; the
// area does not depend on the origin. A parent of -1 marks a polygon with nothing around it, as
// the property and building boundaries are written.
void fillPolygon(PositioningProto::MapPolygon* out, PositioningProto::MapDataType dataType, int entityId,
                 int parentBoundaryId, const Ring& ring, XY origin) {
    out->set_datatype(dataType);
    out->set_entityid(entityId);
    out->set_parentboundarypolygonid(parentBoundaryId);
    for (const XY& p : ring) setLocal(out->add_boundarylocal(), p, origin);
    setLocal(out->mutable_centroidlocal(), VenueGeometry::centroid(ring), origin);
    out->set_areaf(static_cast<float>(VenueGeometry::area(ring)));
}

// The entity type has to be settled before the sub type is looked at, because the sub type numbers
// come from a separate enum for each entity type. Sub types without a case of their own fall back
// to "obstruction" for obstacles and "structure" for everything that reaches the last switch.
std::string layerName(int type, int subType) {
    if (type == kBoundary) return "floor_boundary";
    if (type == kPointOfInterest) return "poi";
    if (type == kObstacle) {
        switch (subType) {
            case EnumsProto::OBSTACLE_ENTITY_TYPE_WALL:
                return "wall";
            case EnumsProto::OBSTACLE_ENTITY_TYPE_FURNITURE:
                return "furniture";
            case EnumsProto::OBSTACLE_ENTITY_TYPE_VEGETATION:
                return "vegetation";
            default:
                return "obstruction";
        }
    }
    switch (subType) {
        case EnumsProto::STRUCTURE_ENTITY_TYPE_BUILDING:
            return "building";
        case EnumsProto::STRUCTURE_ENTITY_TYPE_ELEVATOR:
            return "elevator";
        case EnumsProto::STRUCTURE_ENTITY_TYPE_ESCALATOR:
            return "escalator";
        case EnumsProto::STRUCTURE_ENTITY_TYPE_ENTRANCE_EXIT:
            return "entrance";
        case EnumsProto::STRUCTURE_ENTITY_TYPE_FLOOR_OPENING:
            return "floor_opening";
        case EnumsProto::STRUCTURE_ENTITY_TYPE_ROOM:
            return "room";
        case EnumsProto::STRUCTURE_ENTITY_TYPE_PATHWAY:
            return "pathway";
        case EnumsProto::STRUCTURE_ENTITY_TYPE_STAIRS:
            return "stairs";
        case EnumsProto::STRUCTURE_ENTITY_TYPE_WASHROOM:
            return "washroom";
        default:
            return "structure";
    }
}

// resolvedLinks() uses this to tell which nodes doors may be joined to, so an area of another sub
// type, such as a room, does not attract door links even if it has nodes.
bool isPathwayArea(int type, int subType) {
    return type == kStructure && subType == EnumsProto::STRUCTURE_ENTITY_TYPE_PATHWAY;
}

struct Located {
    int id;
    XY at;
};

// The id of the located item nearest to `p` (lowest id on ties), 0 when there is none.
int nearest(const std::vector<Located>& candidates, XY p) {
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Located& c : candidates) {
        const double d = VenueGeometry::distance(c.at, p);
        // Distances within 1e-9 count as equal, so rounding in the last digits does not decide
        // between two candidates: nodes 10201 and 10202 both 5 m away give 10201. The first
        // candidate wins through the first test, as the best distance starts at infinity.
        if (d < bestDistance - 1e-9 || (std::abs(d - bestDistance) <= 1e-9 && c.id < best)) {
            best = c.id;
            bestDistance = d;
        }
    }
    return best;
}

void addSymmetricLink(std::map<int, std::map<int, float>>& links, int a, int b, XY pa, XY pb) {
    // An id of 0 stands for no node. Links of a node to itself are dropped too, since they would
    // be edges of length 0.
    if (a == b || a == 0 || b == 0) return;
    const auto length = static_cast<float>(VenueGeometry::distance(pa, pb));
    // The nested maps hold one length per pair, so a pair linked twice, for example by hand and by
    // the nearest-pathway rule, still gives one link in each direction.
    links[a][b] = length;
    links[b][a] = length;
}

// Where a container's elements go: their data type, building and floor (-1 for the property) and the
// origin of their local coordinates.
struct Level {
    PositioningProto::MapDataType dataType;
    int buildingId;
    int floorId;
    XY origin;
};

Level propertyLevel(XY origin) { return {MAP_DATA_TYPE_PROPERTY, -1, -1, origin}; }

// Every floor of a building uses the building's origin, so the same local x, y means the same
// place on all its floors.
Level floorLevel(const BuildingBuilder& building, const FloorBuilder& floor) {
    return {MAP_DATA_TYPE_BUILDING, building.buildingId(), floor.floorId(), building.getOrigin()};
}

// The codes and defaults of one kind of element, for the element adders.
struct ElementKind {
    int entityType;
    int subType;
    const char* cssClass;    // empty: the layer name
    int HexTypes::*hexType;  // null: not part of the hex classification
    float height;
};

// The hex type is a pointer to a member of HexTypes rather than a number: element() applies it to
// the HexTypes of the venue at hand, so these constants hold no venue's codes themselves.
constexpr ElementKind kFloorBoundaryKind{kBoundary, EnumsProto::BOUNDARY_ENTITY_TYPE_FLOOR_BOUNDARY, "",
                                         nullptr, 0.0f};
constexpr ElementKind kPathwayKind{kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_PATHWAY, "",
                                   &HexTypes::pathway, 0.0f};
constexpr ElementKind kRoomKind{kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_ROOM, "", &HexTypes::room,
                                3.0f};
// A store has the entity type and sub type of a room and differs from it in its style class and
// hex code. A washroom is the other way round: it has a sub type of its own but the hex code of a
// room.
constexpr ElementKind kStoreKind{kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_ROOM, "store",
                                 &HexTypes::store, 3.0f};
constexpr ElementKind kWashroomKind{kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_WASHROOM, "",
                                    &HexTypes::room, 3.0f};
constexpr ElementKind kFloorOpeningKind{kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_FLOOR_OPENING, "",
                                        &HexTypes::floorOpening, 0.0f};
constexpr ElementKind kFurnitureKind{kObstacle, EnumsProto::OBSTACLE_ENTITY_TYPE_FURNITURE, "",
                                     &HexTypes::obstacle, 0.8f};
constexpr ElementKind kWallKind{kObstacle, EnumsProto::OBSTACLE_ENTITY_TYPE_WALL, "", &HexTypes::wall, 3.0f};
constexpr ElementKind kPointOfInterestKind{kPointOfInterest, EnumsProto::POINT_OF_INTEREST_TYPE_0, "",
                                           nullptr, 0.0f};
// Railings and hedges are given as lines, not rings, and have no hex member, so element() leaves
// their hex type at 0.
constexpr ElementKind kRailingKind{kObstacle, EnumsProto::OBSTACLE_ENTITY_TYPE_OBSTRUCTION, "", nullptr,
                                   0.0f};
constexpr ElementKind kHedgeKind{kObstacle, EnumsProto::OBSTACLE_ENTITY_TYPE_VEGETATION, "", nullptr, 0.0f};
constexpr ElementKind kEntranceKind{kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_ENTRANCE_EXIT, "",
                                    &HexTypes::entrance, 0.0f};
constexpr ElementKind kBuildingOutlineKind{kStructure, EnumsProto::STRUCTURE_ENTITY_TYPE_BUILDING, "",
                                           nullptr, 12.0f};

// A function and not a constant, because stairs, elevators and escalators share all values but the
// sub type, which the caller passes in.
ElementKind transitionKind(int subType) { return {kStructure, subType, "", &HexTypes::transition, 0.0f}; }

// The geometry of one element: a polygon, a polyline or a point.
struct Geometry {
    // The adders set at most one of the three. With none set, as for a floor boundary that is only
    // reserved, the element still gets its id and its entity.
    Ring ring{};
    std::vector<XY> line{};
    std::optional<XY> point{};
};

// A new element of `kind`. `hexTypes` is null for property elements, which the hex grid does not use.
MapArea element(const ElementKind& kind, std::string name, const HexTypes* hexTypes, Geometry geometry) {
    MapArea area;
    area.entityType = kind.entityType;
    area.subType = kind.subType;
    area.name = std::move(name);
    area.cssClass = kind.cssClass;
    area.ring = std::move(geometry.ring);
    area.line = std::move(geometry.line);
    area.point = geometry.point;
    // The result is 0 when either side is null: the kind has no hex member, or the element is
    // added without hex types, as property elements, floor boundaries and building outlines are.
    area.hexType = hexTypes != nullptr && kind.hexType != nullptr ? hexTypes->*kind.hexType : 0;
    area.height = kind.height;
    return area;
}

template <typename Value>
using Pairs = google::protobuf::RepeatedPtrField<Value>;

// Adds the entities of one container. `boundaryId` (0: none) is the floor boundary: the parent of the
// other elements and the child of `outlineId`; without one every parent is -1.
void addEntities(Pairs<PositioningProto::KeyValuePair_Int32_Entity>* out, const Level& level,
                 const MapElements& elements, int boundaryId, int outlineId) {
    std::map<int, std::vector<int>> nodesOf;
    for (const MapNode& n : elements.nodes()) {
        // Nodes with entity id 0 belong to no element, such as those of FloorBuilder::node() and
        // the outside nodes of entrances, so they appear in the node message alone.
        if (n.entityId != 0) nodesOf[n.entityId].push_back(n.id);
    }
    for (const MapArea& a : elements.areas()) {
        auto* pair = out->Add();
        pair->set_key(a.entityId);
        PositioningProto::Entity* e = pair->mutable_value();
        e->set_datatype(level.dataType);
        // A property outline names its building; every other element takes the container's.
        e->set_buildingid(a.buildingId != -1 ? a.buildingId : level.buildingId);
        e->set_floorid(level.floorId);
        e->set_entitytype(a.entityType);
        e->set_subentitytype(a.subType);
        e->set_cartocssheight(a.height);
        const std::string layer = layerName(a.entityType, a.subType);
        e->set_cartocsslayername(layer);
        e->set_cartocssclassname(a.cssClass.empty() ? layer : a.cssClass);
        e->set_cartocsstextlayername("labels");
        e->set_cartocsstextclassname(a.name);
        e->set_iscartocssfade(a.entityType == kObstacle);
        // For the property `boundaryId` is 0 while element ids start at 1, so no property element
        // is taken for a boundary and each of them ends up with parent -1.
        const bool isBoundary = a.entityId == boundaryId;
        // A floor boundary gets a polygon id even without a ring of its own, because
        // buildingPolygons() writes a polygon for it in any case, using the building outline when
        // the floor has none.
        if (!a.ring.empty() || isBoundary) e->set_polygonid(a.entityId);
        if (!a.line.empty()) e->set_polylineid(a.entityId);
        if (a.point) e->set_pointid(a.entityId);
        for (int id : nodesOf[a.entityId]) e->add_nodeids(id);
        if (isBoundary) {
            // An outline id of 0 means that the building has no outline, and the floor boundary
            // then becomes a root with parent -1.
            e->set_parententityid(outlineId > 0 ? outlineId : -1);
            // Lists the other elements of the floor as children, matching the parent each of them
            // is given in the other branch, so the tree can be followed in both directions.
            for (const MapArea& child : elements.areas()) {
                if (child.entityId != boundaryId) e->add_childrenentityids(child.entityId);
            }
        } else {
            e->set_parententityid(boundaryId > 0 ? boundaryId : -1);
        }
    }
}

// Adds the polygons of the container's elements but `skipId`, each with the parent boundary `parentId`.
void addPolygons(Pairs<PositioningProto::KeyValuePair_Int32_MapPolygon>* out, const Level& level,
                 const MapElements& elements, int skipId, int parentId) {
    for (const MapArea& a : elements.areas()) {
        // Ids start at 1, so a `skipId` of 0 leaves out nothing. Elements given as lines or points
        // have an empty ring and are written by addPolylines() and addPoints() instead.
        if (a.ring.empty() || a.entityId == skipId) continue;
        auto* pair = out->Add();
        pair->set_key(a.entityId);
        fillPolygon(pair->mutable_value(), level.dataType, a.entityId, parentId, a.ring, level.origin);
    }
}

// Points are keyed by entity id, the same number that addEntities() stores as the point id;
// polygons and polylines follow the same rule. Changing the key in one place would break the
// reference from the entity to its geometry.
void addPoints(Pairs<PositioningProto::KeyValuePair_Int32_MapPoint>* out, const Level& level,
               const MapElements& elements) {
    for (const MapArea& a : elements.areas()) {
        if (!a.point) continue;
        auto* pair = out->Add();
        pair->set_key(a.entityId);
        PositioningProto::MapPoint* p = pair->mutable_value();
        p->set_datatype(level.dataType);
        p->set_entityid(a.entityId);
        p->set_xlocal(localX(a.point->x, level.origin));
        p->set_ylocal(localY(a.point->y, level.origin));
    }
}

void addPolylines(Pairs<PositioningProto::KeyValuePair_Int32_MapPolyline>* out, const Level& level,
                  const MapElements& elements) {
    for (const MapArea& a : elements.areas()) {
        if (a.line.empty()) continue;
        auto* pair = out->Add();
        pair->set_key(a.entityId);
        PositioningProto::MapPolyline* line = pair->mutable_value();
        line->set_datatype(level.dataType);
        line->set_entityid(a.entityId);
        for (const XY& p : a.line) setLocal(line->add_pointslocal(), p, level.origin);
    }
}

// Adds the container's nodes with their resolved links; building nodes also carry the old link list.
void addNodes(Pairs<PositioningProto::KeyValuePair_Int32_Node>* out, const Level& level,
              const MapElements& elements) {
    // Resolved once for the whole container, since each call searches the nearest pathway node of
    // every door again. The links cover this container only; links to other floors come from the
    // nodes' transitionLinks below.
    const auto links = elements.resolvedLinks();
    for (const MapNode& n : elements.nodes()) {
        auto* pair = out->Add();
        pair->set_key(n.id);
        PositioningProto::Node* node = pair->mutable_value();
        node->set_datatype(level.dataType);
        node->set_floorid(level.floorId);
        node->set_entityid(n.entityId);
        const auto addLink = [&](int other, float length) {
            // The old list carries ids without lengths. Writing it in the same helper as the new
            // one keeps both lists in the same order.
            if (level.dataType == MAP_DATA_TYPE_BUILDING) node->add_linkednodesids_oldproto(other);
            auto* link = node->add_linkednodes();
            link->set_key(other);
            link->set_value(length);
        };
        const auto it = links.find(n.id);
        if (it != links.end()) {
            for (const auto& [other, length] : it->second) addLink(other, length);
        }
        for (const auto& [other, length] : n.transitionLinks) {
            // A transition link is left out when the neighbour is already among the resolved
            // links, so a neighbour is not listed twice. The end test has to come first, because a
            // node without resolved links has no entry to look into.
            if (it == links.end() || it->second.count(other) == 0) addLink(other, length);
        }
        for (int t : n.linkedTransitionIds) node->add_linkedtransitionids(t);
        for (int t : n.linkedParentTransitionIds) node->add_linkedparenttransitionids(t);
        node->set_xlocal(localX(n.at.x, level.origin));
        node->set_ylocal(localY(n.at.y, level.origin));
    }
}

// One end of a transition: building (-1 for the property), floor and node.
struct TransitionEnd {
    int buildingId;
    int floorId;
    int nodeId;
};

// Fills a transition of the property or a building; only stairs are not accessible.
void fillTransition(PositioningProto::Transition* tr, PositioningProto::MapDataType dataType, int type,
                    double deltaHeight, bool reversible, int propertyId, TransitionEnd start,
                    TransitionEnd end) {
    tr->set_datatype(dataType);
    tr->set_transitiontype(static_cast<PositioningProto::TransitionType>(type));
    tr->set_deltaheight(deltaHeight);
    tr->set_reversible(reversible);
    tr->set_accessible(type != PositioningProto::TRANSITION_TYPE_STAIRS);
    tr->set_restricted(false);
    tr->set_startpropertyid(propertyId);
    tr->set_startbuildingid(start.buildingId);
    tr->set_startfloorid(start.floorId);
    tr->set_startnodeid(start.nodeId);
    tr->set_endpropertyid(propertyId);
    tr->set_endbuildingid(end.buildingId);
    tr->set_endfloorid(end.floorId);
    tr->set_endnodeid(end.nodeId);
}

// Sets the identifiers of a container message and, where it has them, its offsets.
template <typename Message>
void setContainer(Message& m, int propertyId, int buildingId, XY origin) {
    m.set_propertyid(propertyId);
    // The requires tests are decided at compile time for each message type: a message without a
    // building id or offsets skips the setter instead of failing to compile. Only the x offset is
    // tested, so a message that has it must have the y offset as well.
    if constexpr (requires { m.set_buildingid(buildingId); }) m.set_buildingid(buildingId);
    if constexpr (requires { m.set_xoffset(origin.x); }) {
        m.set_xoffset(origin.x);
        m.set_yoffset(origin.y);
    }
}

// Unlike VenueBuilder::building(), this does not create a building that is asked for, so reading
// an unknown id leaves the venue as it was.
const BuildingBuilder* findBuilding(const std::map<int, std::unique_ptr<BuildingBuilder>>& buildings,
                                    int id) {
    const auto it = buildings.find(id);
    return it == buildings.end() ? nullptr : it->second.get();
}

// The building of a building message, with the message's container fields set; null (and the message
// left empty) for an unknown building.
template <typename Message>
const BuildingBuilder* beginBuildingMessage(const VenueBuilder& venue, int buildingId, Message& m) {
    // Callers test the returned pointer before they add anything; for an unknown building they
    // hand back the message without even a property id.
    const BuildingBuilder* b = findBuilding(venue.buildings(), buildingId);
    if (b != nullptr) setContainer(m, venue.propertyId(), buildingId, b->getOrigin());
    return b;
}

// Adds a pair keyed by floor id for each floor of `b`, its value filled by `fill(floor, value)`; with
// `unsetWhenEmpty` a floor that `fill` gives nothing keeps its value unset.
template <typename Pair, typename Fill>
void addFloorValues(Pairs<Pair>* out, const BuildingBuilder& b, bool unsetWhenEmpty, Fill fill) {
    for (const auto& [number, f] : b.floors()) {
        Pair* pair = out->Add();
        // The floors are walked by floor number, but the key written is the floor id, which is
        // what the lookups by floor compare with.
        pair->set_key(f->floorId());
        fill(*f, pair->mutable_value());
        // Calling mutable_value() above already marks the value as present, even if nothing was
        // put in. An encoded size of 0 shows that it stayed empty, and clearing it leaves a pair
        // with its key alone.
        if (unsetWhenEmpty && pair->value().ByteSizeLong() == 0) pair->clear_value();
    }
}

void writePoint(rapidjson::Writer<rapidjson::StringBuffer>& w, const char* key, XY p) {
    w.Key(key);
    w.StartObject();
    w.Key("x");
    w.Double(p.x);
    w.Key("y");
    w.Double(p.y);
    w.EndObject();
}

void writeModes(rapidjson::Writer<rapidjson::StringBuffer>& w, const std::string& mode, int version) {
    w.Key("positioningMode");
    w.String(mode.c_str());
    w.Key("maxRootVersions");
    w.StartObject();
    w.Key(mode.c_str());
    w.Int(version);
    // Every other mode also lists MODE_INFO, one version behind but not below 1: version 3 gives 3
    // and 2, version 1 gives 1 and 1. When the mode is MODE_INFO itself, a second entry would
    // repeat the key in the same JSON object.
    if (mode != "MODE_INFO") {
        w.Key("MODE_INFO");
        w.Int(std::max(1, version - 1));
    }
    w.EndObject();
}

}  // namespace

// A log-distance model: 22 dB per tenfold distance and 15 dB per floor between. Distances under 1
// m count as 1 m, which keeps the logarithm from going negative and the reading from exceeding the
// transmit power. With -40 dBm, 10 m and one floor the loss is 22 + 15, giving -77 dBm.
float modelRss(float txPowerDbm, double d, int floorGap) {
    const double loss = 22.0 * std::log10(std::max(d, 1.0)) + 15.0 * floorGap;
    return static_cast<float>(txPowerDbm - loss);
}

// Starts at the first corner and runs counter-clockwise when x1 < x2 and y1 < y2. boundingBox()
// results are passed on here with the south-west corner first and the north-east corner second.
Ring rect(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}; }

// ---------------------------------------------------------------------------------------------------
// MapElements

int MapElements::maxCount() const { return entityIdBase_ == 0 ? kMaxPerProperty : kMaxPerFloor; }

// An entity base of 0 also tells maxCount() that this is the property's container, which may hold
// 999 elements of each kind instead of 99. A floor's base therefore must not come out as 0.
MapElements::MapElements(int entityIdBase, int nodeIdBase, const char* entitiesWhat, const char* nodesWhat)
    : entityIdBase_(entityIdBase),
      nodeIdBase_(nodeIdBase),
      entitiesWhat_(entitiesWhat),
      nodesWhat_(nodesWhat) {}

// Ids are the container's base plus the position counted from 1, so base 1200 gives its third
// element id 1203, and 0 stays free to mean "none". The count is checked before anything is
// stored, so a throw leaves the container as it was. Inserting a call earlier in a venue shifts
// the ids of all later elements in the same container.
int MapElements::addArea(MapArea area) {
    const int k = static_cast<int>(areas_.size()) + 1;
    checkCount(k, entitiesWhat_, maxCount());
    area.entityId = entityIdBase_ + k;
    lastEntityId_ = area.entityId;
    areas_.push_back(std::move(area));
    return lastEntityId_;
}

// Nodes are numbered on their own, apart from the elements. `linkToPathway` is only noted here;
// the link is worked out by resolvedLinks(), so the pathway may be added after the node that needs
// it.
int MapElements::addNode(XY at, int entityId, bool linkToPathway) {
    const int k = static_cast<int>(nodes_.size()) + 1;
    checkCount(k, nodesWhat_, maxCount());
    MapNode node;
    node.id = nodeIdBase_ + k;
    node.at = at;
    node.entityId = entityId;
    node.linkToPathway = linkToPathway;
    nodes_.push_back(node);
    lastNodeId_ = node.id;
    return node.id;
}

int MapElements::addPathway(MapArea area, const std::vector<XY>& nodes) {
    const int entityId = addArea(std::move(area));
    int previous = 0;
    // Each node is linked to the one before it, so n nodes give a chain of n - 1 links. They are
    // added without the pathway flag, as they are pathway nodes themselves.
    for (const XY& p : nodes) {
        const int id = addNode(p, entityId, false);
        if (previous != 0) addLink(previous, id);
        previous = id;
    }
    return entityId;
}

// The door becomes a node of the area that resolvedLinks() joins to the nearest pathway node. An
// area without a door gets no node, and so nothing links to it.
int MapElements::addWithDoor(MapArea area, std::optional<XY> door) {
    const int entityId = addArea(std::move(area));
    if (door) addNode(*door, entityId, true);
    return entityId;
}

// Gives the stored element itself, so changes made through the pointer show up in later messages;
// null when the container has no such id. findNode() does the same for nodes.
MapArea* MapElements::findArea(int entityId) {
    for (MapArea& area : areas_) {
        if (area.entityId == entityId) return &area;
    }
    return nullptr;
}

MapNode* MapElements::findNode(int nodeId) {
    for (MapNode& node : nodes_) {
        if (node.id == nodeId) return &node;
    }
    return nullptr;
}

// Combines the links asked for by id with one link from each flagged node to its nearest pathway
// node in this container. With pathway nodes at (0, 0) and (10, 0), a door at (8, 3) is joined to
// the second, 3.61 m away against 8.54 m. Since this runs at output time, pathway nodes added
// later can change which node a door is joined to.
std::map<int, std::map<int, float>> MapElements::resolvedLinks() const {
    std::map<int, XY> where;
    std::set<int> pathwayEntities;
    for (const MapArea& area : areas_) {
        if (isPathwayArea(area.entityType, area.subType)) pathwayEntities.insert(area.entityId);
    }
    std::vector<Located> pathwayNodes;
    for (const MapNode& node : nodes_) {
        where[node.id] = node.at;
        if (pathwayEntities.count(node.entityId) != 0) pathwayNodes.push_back({node.id, node.at});
    }
    std::map<int, std::map<int, float>> links;
    for (const auto& [a, b] : links_) {
        // A link that names a node this container does not have is dropped without an error, so a
        // link() between nodes of two floors has no effect.
        if (where.count(a) != 0 && where.count(b) != 0) addSymmetricLink(links, a, b, where[a], where[b]);
    }
    for (const MapNode& node : nodes_) {
        if (!node.linkToPathway) continue;
        const int target = nearest(pathwayNodes, node.at);
        // Without any pathway node the target is 0 and the flagged node stays unlinked. Only the
        // nearest node is considered, not the nearest point on the line between two nodes.
        if (target != 0) addSymmetricLink(links, node.id, target, node.at, where[target]);
    }
    return links;
}

// ---------------------------------------------------------------------------------------------------
// FloorBuilder

namespace {

const HexTypes* hexTypesOf(FloorBuilder& floor) { return &floor.building().venue().hexTypes(); }

}  // namespace

FloorBuilder::FloorBuilder(BuildingBuilder& building, int floorNumber, int floorId)
    : building_(building),
      floorNumber_(floorNumber),
      floorId_(floorId),
      shortName_("L" + std::to_string(floorNumber)),
      elements_(1000 * building.buildingId() + 100 * floorNumber,
                10000 * building.buildingId() + 100 * floorNumber, "entities on a floor",
                "nodes on a floor") {
    // Entity k = 1 of every floor is its floor boundary.
    boundaryEntityId();
}

// Changes the name in the JSON description. The floor boundary entity was already named in the
// constructor, from the default short name.
FloorBuilder& FloorBuilder::shortName(std::string name) {
    shortName_ = std::move(name);
    return *this;
}

// The constructor calls this first, which reserves position 1 for the boundary; later calls return
// the stored id and add nothing. Building 1, floor 2 has entity base 1200 and node base 10200, so
// its boundary is 1201. Entity blocks of two buildings stay apart as long as floor numbers run
// from 0 to 9.
int FloorBuilder::boundaryEntityId() {
    if (boundaryEntityId_ == 0)
        boundaryEntityId_ = addArea(element(kFloorBoundaryKind, shortName_, nullptr, {}));
    return boundaryEntityId_;
}

// Falls back to the building's outline at the moment of the call, so the outline may be set after
// the floor is made, but before anything that reads the ring at once, such as clusterGrid().
Ring FloorBuilder::boundaryRing() const {
    for (const MapArea& area : areas()) {
        if (area.entityId == boundaryEntityId_ && !area.ring.empty()) return area.ring;
    }
    return building_.getOutline();
}

// Gives the reserved boundary entity its ring instead of adding an element, so the id stays the
// same and a second call replaces the ring. No area is added here, which is why markLast() has to
// be told the id that addArea() would otherwise record.
FloorBuilder& FloorBuilder::boundary(const Ring& ring) {
    const int id = boundaryEntityId();
    elements_.findArea(id)->ring = ring;
    elements_.markLast(id);
    return *this;
}

// The nodes are linked in the order given, so they should follow the path from one end to the
// other; a shuffled list gives links that double back.
FloorBuilder& FloorBuilder::pathway(const Ring& ring, const std::vector<XY>& nodes, std::string name) {
    elements_.addPathway(element(kPathwayKind, std::move(name), hexTypesOf(*this), {.ring = ring}), nodes);
    return *this;
}

FloorBuilder& FloorBuilder::room(const Ring& ring, std::string name, std::optional<XY> door) {
    elements_.addWithDoor(element(kRoomKind, std::move(name), hexTypesOf(*this), {.ring = ring}), door);
    return *this;
}

FloorBuilder& FloorBuilder::store(const Ring& ring, std::string name, std::optional<XY> door) {
    elements_.addWithDoor(element(kStoreKind, std::move(name), hexTypesOf(*this), {.ring = ring}), door);
    return *this;
}

FloorBuilder& FloorBuilder::washroom(const Ring& ring, std::optional<XY> door) {
    elements_.addWithDoor(element(kWashroomKind, "Washroom", hexTypesOf(*this), {.ring = ring}), door);
    return *this;
}

FloorBuilder& FloorBuilder::floorOpening(const Ring& ring) {
    addArea(element(kFloorOpeningKind, "Opening", hexTypesOf(*this), {.ring = ring}));
    return *this;
}

FloorBuilder& FloorBuilder::furniture(const Ring& ring, std::string name) {
    addArea(element(kFurnitureKind, std::move(name), hexTypesOf(*this), {.ring = ring}));
    return *this;
}

// The wall is stored as a ring around the segment, so it is written as a polygon and carries a hex
// type. A railing keeps its bare points and is written as a polyline.
FloorBuilder& FloorBuilder::wall(XY a, XY b, double thickness) {
    addArea(element(kWallKind, "Wall", hexTypesOf(*this),
                    {.ring = VenueGeometry::thickSegment(a, b, thickness)}));
    return *this;
}

FloorBuilder& FloorBuilder::pointOfInterest(XY at, std::string name) {
    addArea(element(kPointOfInterestKind, std::move(name), hexTypesOf(*this), {.point = at}));
    return *this;
}

FloorBuilder& FloorBuilder::railing(const std::vector<XY>& points, std::string name) {
    addArea(element(kRailingKind, std::move(name), hexTypesOf(*this), {.line = points}));
    return *this;
}

// Kept apart from the map elements: it takes no entity id, so adding one does not shift the ids of
// later elements.
FloorBuilder& FloorBuilder::outdoorArea(const Ring& ring) {
    outdoorAreas_.push_back(ring);
    return *this;
}

// A free node with no element and no automatic pathway link; it is connected only through link().
FloorBuilder& FloorBuilder::node(XY at) {
    addNode(at, 0, false);
    return *this;
}

// The ids are not checked here but in resolvedLinks(), so a link may be named before its nodes
// exist. Both nodes have to be on this floor for the link to be written.
FloorBuilder& FloorBuilder::link(int nodeA, int nodeB) {
    elements_.addLink(nodeA, nodeB);
    return *this;
}

FloorBuilder& FloorBuilder::accessPoint(std::string bssid, std::string ssid, XY at, float txPowerDbm) {
    Transmitter t;
    t.bssid = std::move(bssid);
    t.ssid = std::move(ssid);
    t.at = at;
    t.txPowerDbm = txPowerDbm;
    transmitters_.push_back(std::move(t));
    return *this;
}

// Beacons and access points share one list, in which the `ble` flag tells them apart for the
// message builders. The SSID is made from the numbers: major 7 and minor 3 give "beacon-7-3".
FloorBuilder& FloorBuilder::beacon(std::string bssid, std::string proximityUuid, int major, int minor, XY at,
                                   float txPowerDbm) {
    Transmitter t;
    t.bssid = std::move(bssid);
    t.ssid = "beacon-" + std::to_string(major) + "-" + std::to_string(minor);
    t.ble = true;
    t.proximityUuid = std::move(proximityUuid);
    t.major = major;
    t.minor = minor;
    t.at = at;
    t.txPowerDbm = txPowerDbm;
    transmitters_.push_back(std::move(t));
    return *this;
}

FloorBuilder& FloorBuilder::cluster(const Ring& ring) {
    ++clusterCount_;
    // Cluster ids leave three digits for the count: the first cluster on floor 2 of building 1 is
    // 102001 and the last possible one 102999. One more would take the base number of floor 3.
    if (clusterCount_ > 999) throw std::length_error("VenueBuilder: too many clusters on a floor");
    clusters_.push_back({100000 * building_.buildingId() + 1000 * floorNumber_ + clusterCount_, ring});
    return *this;
}

FloorBuilder& FloorBuilder::clusterGrid(double cellSize) {
    // Written as a negated comparison so that NaN is refused as well. A size of 0 would never
    // advance the loops below.
    if (!(cellSize > 0.0)) throw std::invalid_argument("VenueBuilder: cluster cell size must be positive");
    // Read once, now: the floor's boundary or the building's outline has to be set before this
    // call, and a later change of either does not move the clusters already made.
    const Ring ring = boundaryRing();
    const Ring box = VenueGeometry::boundingBox(ring);
    // Cells run from south to north and, within a row, from west to east, which fixes their ids.
    // The 1e-9 keeps rounding in the repeated additions from starting one more, almost empty row
    // or column at the far edge.
    for (double y = box[0].y; y < box[1].y - 1e-9; y += cellSize) {
        for (double x = box[0].x; x < box[1].x - 1e-9; x += cellSize) {
            // Cells at the east and north edges are cut to the box: a 10 m width with 4 m cells
            // gives 0 to 4, 4 to 8 and 8 to 10.
            const double x2 = std::min(x + cellSize, box[1].x);
            const double y2 = std::min(y + cellSize, box[1].y);
            // Only the middle of the cut cell is tested, so a cell that the boundary crosses is
            // kept whole or left out whole, and clusters may reach slightly beyond the boundary
            // ring.
            if (VenueGeometry::contains(ring, {(x + x2) / 2.0, (y + y2) / 2.0})) cluster(rect(x, y, x2, y2));
        }
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------------
// BuildingBuilder

BuildingBuilder::BuildingBuilder(VenueBuilder& venue, int buildingId)
    : venue_(venue), buildingId_(buildingId), name_("Building " + std::to_string(buildingId)) {}

// outline() copies the name into the building's map entity, so the name has to be set before the
// outline for both to agree.
BuildingBuilder& BuildingBuilder::name(std::string name) {
    name_ = std::move(name);
    return *this;
}

BuildingBuilder& BuildingBuilder::origin(XY offset) {
    origin_ = offset;
    return *this;
}

// The fallback is the outline's first corner, then (0, 0). Since it is evaluated for each message,
// messages taken before and after a change of origin or outline have different local coordinates
// and should not be mixed.
XY BuildingBuilder::getOrigin() const {
    if (origin_) return *origin_;
    return outline_.empty() ? XY{} : outline_.front();
}

BuildingBuilder& BuildingBuilder::outline(const Ring& ring) {
    outline_ = ring;
    // The outline is an element of the property, not of a floor, and carries the building's id so
    // that addEntities() can name the building. It is added by the first call only, so the id that
    // floor boundaries refer to as their parent stays fixed.
    if (outlineEntityId_ == 0) {
        MapArea area = element(kBuildingOutlineKind, name_, nullptr, {.ring = ring});
        area.buildingId = buildingId_;
        outlineEntityId_ = venue_.addPropertyArea(std::move(area));
    }
    return *this;
}

FloorBuilder& BuildingBuilder::floor(int floorNumber) {
    // Building 1, floor 2 gets floor id 12.
    return floor(floorNumber, 10 * buildingId_ + floorNumber);
}

// The floor id counts only when the floor is first mentioned; for an existing floor number the
// argument is ignored. A floor that needs an id of its own must therefore be made with this call
// before stairs or an entrance mention it. Floors are held by pointer, so a returned reference
// stays valid while more floors are added.
FloorBuilder& BuildingBuilder::floor(int floorNumber, int floorId) {
    auto it = floors_.find(floorNumber);
    if (it == floors_.end()) {
        it = floors_.emplace(floorNumber, std::make_unique<FloorBuilder>(*this, floorNumber, floorId)).first;
    }
    return *it->second;
}

BuildingBuilder& BuildingBuilder::defaultFloor(int floorNumber) {
    defaultFloorNumber_ = floorNumber;
    return *this;
}

// A default number whose floor was not made is passed over in favour of the first floor in
// `floors_`; a building without floors gives -1.
int BuildingBuilder::getDefaultFloorId() const {
    if (defaultFloorNumber_) {
        const auto it = floors_.find(*defaultFloorNumber_);
        if (it != floors_.end()) return it->second->floorId();
    }
    return floors_.empty() ? -1 : floors_.begin()->second->floorId();
}

BuildingBuilder& BuildingBuilder::version(int version) {
    version_ = version;
    return *this;
}

BuildingBuilder& BuildingBuilder::hexGrid(double baseSize, int layers) {
    // The negated comparison also refuses NaN. Nothing is stored unless both values pass, so a
    // failed call keeps the earlier grid.
    if (!(baseSize > 0.0) || layers < 1 || layers > 3) {
        throw std::invalid_argument("VenueBuilder: hex grid needs a positive size and 1 to 3 layers");
    }
    hexBaseSize_ = baseSize;
    hexLayers_ = layers;
    return *this;
}

BuildingBuilder& BuildingBuilder::magneticHexSize(double size) {
    if (!(size > 0.0)) throw std::invalid_argument("VenueBuilder: magnetic hex size must be positive");
    magneticHexSize_ = size;
    return *this;
}

// addTransition() multiplies this height into each transition when it is added, while
// buildingParams() reads it at output. Set it before any stairs, elevator or escalator, or the two
// will disagree.
BuildingBuilder& BuildingBuilder::floorHeight(double metres) {
    floorHeight_ = metres;
    return *this;
}

// Floors are keyed by floor number, so a search by id has to go through them; null when no floor
// has the id.
FloorBuilder* BuildingBuilder::floorById(int floorId) const {
    for (const auto& [number, floor] : floors_) {
        if (floor->floorId() == floorId) return floor.get();
    }
    return nullptr;
}

// Returns the node at which a transition stands on one floor, adding the area and node if needed.
// Stairs from 0 to 1 and from 1 to 2 at the same spot thus share one node on floor 1, which lets a
// route continue upwards without leaving the stairs.
int BuildingBuilder::addTransitionEntity(int floorNumber, int subType, const std::string& name,
                                         const Ring& area, XY at) {
    // Makes the floor with its default id when it does not exist yet.
    FloorBuilder& f = floor(floorNumber);
    // A transition area already on this floor at the same place (stairs serving several floors) is reused.
    for (const MapArea& existing : f.areas()) {
        if (existing.entityType != kStructure || existing.subType != subType) continue;
        for (const MapNode& node : f.nodes()) {
            // Sub type and node position alone decide the match, so the name and ring passed with
            // a later call are not used when an area is found.
            if (node.entityId == existing.entityId && VenueGeometry::distance(node.at, at) < 1e-9)
                return node.id;
        }
    }
    const int entityId =
        f.addArea(element(transitionKind(subType), name, &venue_.hexTypes(), {.ring = area}));
    // The new node is flagged for a pathway link, so on each floor the transition is joined to the
    // nearest pathway node there.
    return f.addNode(at, entityId, true);
}

// Stores one transition between two floors, notes its id at both end nodes and gives the nodes
// links across the floors. These links are kept on the nodes because resolvedLinks() sees only the
// nodes of one floor.
int BuildingBuilder::addTransition(int type, bool reversible, int subType, const std::string& name,
                                   int fromFloorNumber, int toFloorNumber, const Ring& area, XY at) {
    const int from = addTransitionEntity(fromFloorNumber, subType, name, area, at);
    const int to = addTransitionEntity(toFloorNumber, subType, name, area, at);
    TransitionDef t;
    // Numbered per building from 1: the first transition of building 1 is 101.
    t.id = 100 * buildingId_ + static_cast<int>(transitions_.size()) + 1;
    t.type = type;
    t.reversible = reversible;
    t.startFloorId = floor(fromFloorNumber).floorId();
    t.startNodeId = from;
    t.endFloorId = floor(toFloorNumber).floorId();
    t.endNodeId = to;
    // Signed by direction: from floor 0 to floor 2 at 4.5 m it is 9 m, and from 2 to 0 it is -9 m.
    t.deltaHeight = (toFloorNumber - fromFloorNumber) * floorHeight_;
    transitions_.push_back(t);
    // The node pointers are fetched only now, after both ends were added, and no node is added
    // while they are in use.
    MapNode* start = floor(fromFloorNumber).findNode(from);
    MapNode* end = floor(toFloorNumber).findNode(to);
    start->linkedTransitionIds.push_back(t.id);
    end->linkedTransitionIds.push_back(t.id);
    // The two ends are the same node only when both floor numbers are equal, and then there is
    // nothing to link.
    if (from != to) {
        // The slope length from plan distance and height. Both ends lie at `at`, so in practice
        // this is the height alone: 4.5 m for one floor of 4.5 m. The absolute size is what counts
        // here, so going down gives the same length as going up.
        const auto length =
            static_cast<float>(std::hypot(VenueGeometry::distance(start->at, end->at), t.deltaHeight));
        start->transitionLinks[to] = length;
        // A one-way transition puts the link on its start node alone, so the node graph does not
        // lead back along an escalator.
        if (reversible) end->transitionLinks[from] = length;
    }
    return t.id;
}

int BuildingBuilder::stairs(int fromFloorNumber, int toFloorNumber, const Ring& area, XY at) {
    return addTransition(PositioningProto::TRANSITION_TYPE_STAIRS, true,
                         EnumsProto::STRUCTURE_ENTITY_TYPE_STAIRS, "Stairs", fromFloorNumber, toFloorNumber,
                         area, at);
}

// Makes one transition for each pair of neighbouring stops after sorting: {2, 0, 1} gives 0 to 1
// and 1 to 2. A list of one floor or none gives no transition and an empty result. The shared
// position makes addTransitionEntity() reuse the middle floor's node, so the shaft is a connected
// chain.
std::vector<int> BuildingBuilder::elevator(const std::vector<int>& floorNumbers, const Ring& area, XY at) {
    std::vector<int> sorted = floorNumbers;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> ids;
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        ids.push_back(addTransition(PositioningProto::TRANSITION_TYPE_ELEVATOR, true,
                                    EnumsProto::STRUCTURE_ENTITY_TYPE_ELEVATOR, "Elevator", sorted[i],
                                    sorted[i + 1], area, at));
    }
    return ids;
}

// Runs one way, from the first floor to the second. The opposite direction needs a call of its own
// with the floors swapped.
int BuildingBuilder::escalator(int fromFloorNumber, int toFloorNumber, const Ring& area, XY at) {
    return addTransition(PositioningProto::TRANSITION_TYPE_ESCALATOR, false,
                         EnumsProto::STRUCTURE_ENTITY_TYPE_ESCALATOR, "Escalator", fromFloorNumber,
                         toFloorNumber, area, at);
}

// Joins the inside of a building to the outdoors: a door node on the floor, a node of the property
// outside, and a property transition between them. Returns the entrance's id, which is separate
// from the ids of its entity, nodes and transition.
int BuildingBuilder::entrance(int floorNumber, const Ring& area, XY door, XY outside, std::string name,
                              int type) {
    // Checked before anything is added, so a bad type leaves the venue unchanged.
    // buildingEntrances() later casts the stored number to the enum without a further test.
    if (!PositioningProto::EntranceExitType_IsValid(type)) {
        throw std::invalid_argument("VenueBuilder: unknown entrance/exit type");
    }
    FloorBuilder& f = floor(floorNumber);
    // The name is copied here because it is still needed for the entrance definition, which takes
    // it over further down.
    const int entityId = f.addArea(element(kEntranceKind, name, &venue_.hexTypes(), {.ring = area}));
    const int buildingNode = f.addNode(door, entityId, true);
    // The outside node has no element and is joined to the nearest outdoor pathway node, the
    // counterpart of the door node on the floor. Without an outdoor pathway it is left with the
    // transition alone.
    const int propertyNode = venue_.addPropertyNode(outside, 0, true);
    const int transition = venue_.addPropertyTransition(buildingId_, f.floorId(), buildingNode, propertyNode);

    EntranceDef e;
    // Numbered per building from 1: the first entrance of building 1 is 11.
    e.id = 10 * buildingId_ + static_cast<int>(entranceDefs_.size()) + 1;
    e.floorId = f.floorId();
    e.entityId = entityId;
    e.name = std::move(name);
    e.door = door;
    e.type = type;
    entranceDefs_.push_back(e);
    entrances_.push_back({e.id, entityId, buildingNode, propertyNode, transition});
    return e.id;
}

// ---------------------------------------------------------------------------------------------------
// VenueBuilder: input

VenueBuilder::VenueBuilder(int propertyId)
    : propertyId_(propertyId), elements_(0, 0, "property entities", "property nodes") {}

VenueBuilder& VenueBuilder::name(std::string name) {
    name_ = std::move(name);
    return *this;
}

VenueBuilder& VenueBuilder::origin(XY offset) {
    origin_ = offset;
    return *this;
}

VenueBuilder& VenueBuilder::boundary(const Ring& ring) {
    boundary_ = ring;
    return *this;
}

VenueBuilder& VenueBuilder::geomagnetic(double inclinationDeg, double declinationDeg,
                                        double intensityMicroTesla) {
    inclinationDeg_ = inclinationDeg;
    declinationDeg_ = declinationDeg;
    intensityMicroTesla_ = intensityMicroTesla;
    return *this;
}

VenueBuilder& VenueBuilder::positioningMode(std::string modeName) {
    positioningMode_ = std::move(modeName);
    return *this;
}

VenueBuilder& VenueBuilder::version(int version) {
    version_ = version;
    return *this;
}

VenueBuilder& VenueBuilder::fingerprintRange(double metres) {
    fingerprintRange_m_ = metres;
    return *this;
}

VenueBuilder& VenueBuilder::allClustersCalibrated(bool calibrated) {
    allClustersCalibrated_ = calibrated;
    return *this;
}

// Holds a single edit: a second call replaces the first. It is run for every building's parameters
// each time they are built, so it should not rely on being called once.
VenueBuilder& VenueBuilder::editBuildingParams(BuildingParamsEdit edit) {
    buildingParamsEdit_ = std::move(edit);
    return *this;
}

// Makes the building on first mention, so a mistyped id adds a building instead of failing.
// Buildings are held by pointer, which keeps the returned reference valid while others are added.
BuildingBuilder& VenueBuilder::building(int buildingId) {
    auto it = buildings_.find(buildingId);
    if (it == buildings_.end()) {
        it = buildings_.emplace(buildingId, std::make_unique<BuildingBuilder>(*this, buildingId)).first;
    }
    return *it->second;
}

int VenueBuilder::addPropertyArea(MapArea area) { return elements_.addArea(std::move(area)); }

int VenueBuilder::addPropertyNode(XY at, int entityId, bool linkToPathway) {
    return elements_.addNode(at, entityId, linkToPathway);
}

// The transition belongs to the property, so the property node lists it among its own transitions
// and the building node among those of its parent. Ids run from 1 across all buildings, in the
// order the entrances are made.
int VenueBuilder::addPropertyTransition(int buildingId, int floorId, int buildingNodeId, int propertyNodeId) {
    ++transitionCount_;
    checkCount(transitionCount_, "property transitions", kMaxPerProperty);
    PropertyTransition t{transitionCount_, buildingId, floorId, buildingNodeId, propertyNodeId};
    transitions_.push_back(t);
    if (MapNode* node = elements_.findNode(propertyNodeId)) node->linkedTransitionIds.push_back(t.id);
    BuildingBuilder& b = building(buildingId);
    // When the floor or node is not found, the transition is still stored and only the note on the
    // building side is missing. building() above makes an unknown building, so this path gives no
    // error.
    if (FloorBuilder* f = b.floorById(floorId)) {
        if (MapNode* node = f->findNode(buildingNodeId)) {
            node->linkedParentTransitionIds.push_back(t.id);
        }
    }
    return t.id;
}

VenueBuilder& VenueBuilder::outdoorPathway(const Ring& ring, const std::vector<XY>& nodes, std::string name) {
    elements_.addPathway(element(kPathwayKind, std::move(name), nullptr, {.ring = ring}), nodes);
    return *this;
}

VenueBuilder& VenueBuilder::outdoorPoint(XY at, std::string name) {
    addPropertyArea(element(kPointOfInterestKind, std::move(name), nullptr, {.point = at}));
    return *this;
}

VenueBuilder& VenueBuilder::outdoorHedge(const std::vector<XY>& points, std::string name) {
    addPropertyArea(element(kHedgeKind, std::move(name), nullptr, {.line = points}));
    return *this;
}

Ring VenueBuilder::boundaryRing() const {
    if (!boundary_.empty()) return boundary_;
    // Without an explicit boundary: the bounding box of every building outline, 10 m larger.
    Ring all;
    for (const auto& [id, b] : buildings_)
        all.insert(all.end(), b->getOutline().begin(), b->getOutline().end());
    // The rings of outdoor elements count too, so a pathway that runs past every building is still
    // enclosed. If the rings span 0 to 40 m in x, the boundary runs from -10 to 50.
    for (const MapArea& a : elements_.areas()) all.insert(all.end(), a.ring.begin(), a.ring.end());
    const Ring box = VenueGeometry::boundingBox(all);
    return rect(box[0].x - 10.0, box[0].y - 10.0, box[1].x + 10.0, box[1].y + 10.0);
}

// Throws instead of returning null, so a message that cannot be encoded shows up here and not
// later as a missing item.
std::shared_ptr<ByteArray> VenueBuilder::toByteArray(const google::protobuf::MessageLite& message) {
    auto bytes = std::make_shared<ByteArray>();
    if (!bytes->serializeToByteArray(message))
        throw std::runtime_error("VenueBuilder: message not serialised");
    return bytes;
}

// ---------------------------------------------------------------------------------------------------
// VenueBuilder: description

std::string VenueBuilder::descriptionJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    const Ring boundary = boundaryRing();
    const Ring box = VenueGeometry::boundingBox(boundary);
    w.StartObject();
    w.Key("propertyId");
    w.Int(propertyId_);
    w.Key("name");
    w.String(name_.c_str());
    writeModes(w, positioningMode_, version_);
    writePoint(w, "centroid", VenueGeometry::centroid(boundary));
    // boundingBox() puts the south-west corner first and the north-east corner second;
    // clusterGrid() and the neighbour test in buildingClusters() count on the same order.
    writePoint(w, "southWestMostPoint", box[0]);
    writePoint(w, "northEastMostPoint", box[1]);
    w.Key("inclination_Deg");
    w.Double(inclinationDeg_);
    w.Key("declination_Deg");
    w.Double(declinationDeg_);
    w.Key("magIntensity_uT");
    w.Double(intensityMicroTesla_);
    w.Key("mapTiles");
    w.StartObject();
    w.Key("filerId");
    w.String(("tiles-" + std::to_string(propertyId_)).c_str());
    w.Key("filename");
    w.String(("property-" + std::to_string(propertyId_) + ".mbtiles").c_str());
    w.EndObject();
    w.Key("buildingInfoMap");
    w.StartObject();
    for (const auto& [buildingId, b] : buildings_) {
        // JSON object keys must be strings, so the numeric ids of buildings and floors are written
        // as text.
        w.Key(std::to_string(buildingId).c_str());
        w.StartObject();
        w.Key("name");
        w.String(b->getName().c_str());
        // Every building shares the property's mode but has a version of its own, so one building
        // can be raised without touching the others.
        writeModes(w, positioningMode_, b->getVersion());
        writePoint(w, "centroid", VenueGeometry::centroid(b->getOutline()));
        w.Key("defaultFloorId");
        w.Int(b->getDefaultFloorId());
        w.Key("floorInfoMap");
        w.StartObject();
        for (const auto& [number, f] : b->floors()) {
            w.Key(std::to_string(f->floorId()).c_str());
            w.StartObject();
            w.Key("floorNumber");
            w.Int(number);
            w.Key("floorNameShort");
            w.String(f->getShortName().c_str());
            w.Key("imdfOrdinal");
            // The ordinal is the plain floor number, the same value as floorNumber above.
            w.Int(number);
            w.EndObject();
        }
        w.EndObject();
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return buffer.GetString();
}

// ---------------------------------------------------------------------------------------------------
// VenueBuilder: property messages

PositioningProto::PropertyCartoCssZipFile VenueBuilder::propertyCartoCss() const {
    PositioningProto::PropertyCartoCssZipFile m;
    m.set_propertyid(propertyId_);
    m.set_filerid("style-p" + std::to_string(propertyId_));
    m.set_cartocssversion(version_);
    return m;
}

PositioningProto::PropertyEntities VenueBuilder::propertyEntities() const {
    PositioningProto::PropertyEntities m;
    setContainer(m, propertyId_, -1, origin_);
    // The two zeros mean neither a floor boundary nor an outline, so addEntities() makes every
    // property element a root.
    addEntities(m.mutable_entitymap(), propertyLevel(origin_), elements_, 0, 0);
    return m;
}

PositioningProto::PropertyNodes VenueBuilder::propertyNodes() const {
    PositioningProto::PropertyNodes m;
    setContainer(m, propertyId_, -1, origin_);
    for (const auto& [id, b] : buildings_) m.add_buildingids(id);
    addNodes(m.mutable_nodemap(), propertyLevel(origin_), elements_);
    return m;
}

PositioningProto::PropertyPoints VenueBuilder::propertyPoints() const {
    PositioningProto::PropertyPoints m;
    setContainer(m, propertyId_, -1, origin_);
    addPoints(m.mutable_pointmap(), propertyLevel(origin_), elements_);
    return m;
}

PositioningProto::PropertyPolygons VenueBuilder::propertyPolygons() const {
    PositioningProto::PropertyPolygons m;
    setContainer(m, propertyId_, -1, origin_);
    // Polygons of the property name this id as their parent. The boundary polygon itself is not in
    // the polygon map but in a field of its own, with entity id 0 and parent -1.
    constexpr int kBoundaryPolygonId = 100;
    addPolygons(m.mutable_polygonmap(), propertyLevel(origin_), elements_, 0, kBoundaryPolygonId);
    fillPolygon(m.mutable_propertyboundary(), MAP_DATA_TYPE_PROPERTY, 0, -1, boundaryRing(), origin_);
    m.set_propertyboundarypolygonid(kBoundaryPolygonId);
    return m;
}

PositioningProto::PropertyPolylines VenueBuilder::propertyPolylines() const {
    PositioningProto::PropertyPolylines m;
    setContainer(m, propertyId_, -1, origin_);
    addPolylines(m.mutable_polylinemap(), propertyLevel(origin_), elements_);
    return m;
}

PositioningProto::PropertyTransitions VenueBuilder::propertyTransitions() const {
    PositioningProto::PropertyTransitions m;
    setContainer(m, propertyId_, -1, origin_);
    for (const PropertyTransition& t : transitions_) {
        auto* pair = m.add_transitions();
        pair->set_key(t.id);
        // The building door is the start and the property node the end, the latter with building
        // and floor -1. Marking it reversible lets the single record serve both going in and
        // coming out.
        fillTransition(pair->mutable_value(), MAP_DATA_TYPE_PROPERTY,
                       PositioningProto::TRANSITION_TYPE_ENTRANCE_EXIT, 0.0, true, propertyId_,
                       {t.buildingId, t.buildingFloorId, t.buildingNodeId}, {-1, -1, t.propertyNodeId});
    }
    return m;
}

// One serialised message per data type, keyed by the enum value. Each item is built from the state
// at this moment, so items fetched earlier do not follow later changes of the venue.
HashMap<int, ByteArray> VenueBuilder::propertyItems() const {
    HashMap<int, ByteArray> items;
    items.set(EnumsProto::PROPERTY_DATA_TYPE_CARTO_CSS_ZIP_FILE, toByteArray(propertyCartoCss()));
    items.set(EnumsProto::PROPERTY_DATA_TYPE_ENTITIES, toByteArray(propertyEntities()));
    items.set(EnumsProto::PROPERTY_DATA_TYPE_NODES, toByteArray(propertyNodes()));
    items.set(EnumsProto::PROPERTY_DATA_TYPE_POINTS, toByteArray(propertyPoints()));
    items.set(EnumsProto::PROPERTY_DATA_TYPE_POLYGONS, toByteArray(propertyPolygons()));
    items.set(EnumsProto::PROPERTY_DATA_TYPE_POLYLINES, toByteArray(propertyPolylines()));
    items.set(EnumsProto::PROPERTY_DATA_TYPE_TRANSITIONS, toByteArray(propertyTransitions()));
    return items;
}

// ---------------------------------------------------------------------------------------------------
// VenueBuilder: building messages

namespace {

// Floors of a building, with their boundary entity made (a const view cannot make it, so the boundary
// entity id is looked up; floors without an explicit boundary use the id the floor reserved).
int boundaryIdOf(const FloorBuilder& floor) {
    for (const MapArea& a : floor.areas()) {
        if (a.entityType == kBoundary && a.subType == EnumsProto::BOUNDARY_ENTITY_TYPE_FLOOR_BOUNDARY) {
            return a.entityId;
        }
    }
    return 0;
}

}  // namespace

PositioningProto::BuildingEntities VenueBuilder::buildingEntities(int buildingId) const {
    PositioningProto::BuildingEntities m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    for (const auto& [number, f] : b->floors()) {
        // All floors go into one flat map, which works because each floor has its own block of
        // entity ids; nodes are merged the same way.
        addEntities(m.mutable_entitymap(), floorLevel(*b, *f), f->elements(), boundaryIdOf(*f),
                    b->outlineEntityId());
    }
    return m;
}

PositioningProto::BuildingPolygons VenueBuilder::buildingPolygons(int buildingId) const {
    PositioningProto::BuildingPolygons m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    const XY origin = b->getOrigin();
    for (const auto& [number, f] : b->floors()) {
        auto* pair = m.add_floorpolygonsmap();
        pair->set_key(f->floorId());
        PositioningProto::FloorPolygons* fp = pair->mutable_value();
        fp->set_floornumber(number);
        // The floor boundary goes to the boundary map with its full outline, every other polygon under it.
        const int boundaryId = boundaryIdOf(*f);
        if (boundaryId != 0) {
            auto* bp = fp->add_boundarymap();
            bp->set_key(boundaryId);
            // The parents form a chain: building outline, floor boundary, then the elements on the
            // floor. The ring comes from boundaryRing(), so a floor without its own boundary is
            // written with the outline's shape.
            fillPolygon(bp->mutable_value(), MAP_DATA_TYPE_BUILDING, boundaryId, b->outlineEntityId(),
                        f->boundaryRing(), origin);
        }
        // The boundary id is passed twice: once to leave that polygon out, as it was just written
        // to the boundary map, and once as the parent of the others.
        addPolygons(fp->mutable_polygonmap(), floorLevel(*b, *f), f->elements(), boundaryId, boundaryId);
    }
    fillPolygon(m.mutable_buildingboundary(), MAP_DATA_TYPE_BUILDING, b->outlineEntityId(), -1,
                b->getOutline(), origin);
    m.set_buildingboundarypolygonid(b->outlineEntityId());
    return m;
}

PositioningProto::BuildingNodes VenueBuilder::buildingNodes(int buildingId) const {
    PositioningProto::BuildingNodes m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    for (const auto& [number, f] : b->floors())
        addNodes(m.mutable_nodemap(), floorLevel(*b, *f), f->elements());
    return m;
}

PositioningProto::BuildingTransitions VenueBuilder::buildingTransitions(int buildingId) const {
    PositioningProto::BuildingTransitions m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    // Where each transition end lies, for the nearby-transition lists.
    std::map<int, XY> nodeAt;
    for (const auto& [number, f] : b->floors()) {
        for (const MapNode& n : f->nodes()) nodeAt[n.id] = n.at;
    }
    const auto& all = b->transitions();
    for (const BuildingBuilder::TransitionDef& t : all) {
        auto* pair = m.add_transitions();
        pair->set_key(t.id);
        PositioningProto::Transition* tr = pair->mutable_value();
        fillTransition(tr, MAP_DATA_TYPE_BUILDING, t.type, t.deltaHeight, t.reversible, propertyId_,
                       {buildingId, t.startFloorId, t.startNodeId}, {buildingId, t.endFloorId, t.endNodeId});
        // Per floor the transition touches: every other transition touching that floor, by distance.
        for (const auto& [floorId, ownNode] :
             {std::pair{t.startFloorId, t.startNodeId}, std::pair{t.endFloorId, t.endNodeId}}) {
            std::vector<std::pair<double, int>> near;
            for (const BuildingBuilder::TransitionDef& other : all) {
                if (other.id == t.id) continue;
                // Node id 0 means that the other transition does not touch this floor. Starting
                // from 0 for each candidate keeps a node from the previous one from leaking in.
                int otherNode = 0;
                if (other.startFloorId == floorId) otherNode = other.startNodeId;
                if (other.endFloorId == floorId) otherNode = other.endNodeId;
                if (otherNode == 0) continue;
                // Measured in the plan between the two nodes on this floor, not along the links
                // between them.
                near.emplace_back(VenueGeometry::distance(nodeAt[ownNode], nodeAt[otherNode]), other.id);
            }
            if (near.empty()) continue;
            // Pairs are ordered by distance and then by id, so equally distant transitions come
            // out in the same order each time.
            std::sort(near.begin(), near.end());
            auto* floorPair = tr->add_floornearbytransitions();
            floorPair->set_key(floorId);
            for (const auto& [d, id] : near) {
                auto* entry = floorPair->mutable_value()->add_nearbytransitions();
                entry->set_key(id);
                entry->set_value(static_cast<float>(d));
                // The flat list collects the entries of both floors one after the other, so stairs
                // and an elevator that both join floors 0 and 1 name each other twice there, but
                // once per floor in the list by floor.
                auto* flat = tr->add_nearbytransitions();
                flat->set_key(id);
                flat->set_value(static_cast<float>(d));
            }
        }
    }
    return m;
}

PositioningProto::BuildingEntrances VenueBuilder::buildingEntrances(int buildingId) const {
    PositioningProto::BuildingEntrances m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    for (const BuildingBuilder::EntranceDef& e : b->entranceDefs()) {
        auto* pair = m.add_entrancemap();
        pair->set_key(e.id);
        PositioningProto::BuildingEntrance* en = pair->mutable_value();
        en->set_floorid(e.floorId);
        en->set_entityid(e.entityId);
        // Polygons are keyed by entity id, so the entrance's polygon is found under the same
        // number.
        en->set_polygonid(e.entityId);
        en->set_name(e.name);
        // The door is written in map coordinates, not relative to the building's origin as points,
        // polygons and nodes are.
        en->set_x(e.door.x);
        en->set_y(e.door.y);
        en->set_entranceexittype(static_cast<PositioningProto::EntranceExitType>(e.type));
    }
    return m;
}

PositioningProto::BuildingPoints VenueBuilder::buildingPoints(int buildingId) const {
    PositioningProto::BuildingPoints m;
    if (const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m)) {
        // The `true` leaves the value unset for floors without points, so a reader can tell them
        // by a missing value; their floor ids are still listed.
        addFloorValues(m.mutable_floorpoints(), *b, true, [b](const FloorBuilder& f, auto* value) {
            addPoints(value->mutable_points(), floorLevel(*b, f), f.elements());
        });
    }
    return m;
}

PositioningProto::BuildingPolylines VenueBuilder::buildingPolylines(int buildingId) const {
    PositioningProto::BuildingPolylines m;
    if (const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m)) {
        addFloorValues(m.mutable_floorlines(), *b, true, [b](const FloorBuilder& f, auto* value) {
            addPolylines(value->mutable_polylines(), floorLevel(*b, f), f.elements());
        });
    }
    return m;
}

PositioningProto::BuildingCartoCssZipFile VenueBuilder::buildingCartoCss(int buildingId) const {
    PositioningProto::BuildingCartoCssZipFile m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    m.set_filerid("style-b" + std::to_string(buildingId));
    m.set_cartocssversion(b->getVersion());
    return m;
}

PositioningProto::BuildingParams VenueBuilder::buildingParams(int buildingId) const {
    PositioningProto::BuildingParams m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    bool hasBeacons = false;
    for (const auto& [number, f] : b->floors()) {
        // One beacon on any floor is enough. Access points do not count, although they are in the
        // same list.
        for (const FloorBuilder::Transmitter& t : f->transmitters()) hasBeacons = hasBeacons || t.ble;
    }
    m.set_iscustomized(false);
    m.mutable_mercatoroffset()->set_x(b->getOrigin().x);
    m.mutable_mercatoroffset()->set_y(b->getOrigin().y);
    m.set_hasimdf(false);
    PositioningProto::RoutingParams* routing = m.mutable_routingparams();
    routing->set_recalculateroutethmeters(10.0f);
    routing->set_reachdestinationthmeters(2.0f);
    routing->set_routingfloordistancepenaltymeters(20.0f);
    routing->set_routingstairspenaltymeters(10.0f);
    routing->set_routingramppenaltymeters(5.0f);
    routing->set_routingelevatorpenaltymeters(15.0f);
    routing->set_routingescalatorpenaltymeters(8.0f);
    routing->set_routingprimaryentranceexitpenaltymeters(0.0f);
    routing->set_routingsecondaryentranceexitpenaltymeters(50.0f);
    PositioningProto::BeaconParams* beacons = m.mutable_beaconparams();
    beacons->set_hasdeployedbeacons(hasBeacons);
    beacons->set_processbeaconproximity(PositioningProto::OS_PROCESSING_TYPE_ALL);
    beacons->set_processblerss(PositioningProto::OS_PROCESSING_TYPE_ALL);
    PositioningProto::FloorDetectParams* floorDetect = m.mutable_floordetectparams();
    floorDetect->set_floordeltaheight(static_cast<float>(b->getFloorHeight()));
    floorDetect->set_snaptotransitiondistancemeters(5.0f);
    floorDetect->set_considertransitionforfloorchangedistancemeters(15.0f);
    // The edit runs last, so it can override every value set above, including the floor height.
    if (buildingParamsEdit_) buildingParamsEdit_(m);
    return m;
}

PositioningProto::BuildingClusters VenueBuilder::buildingClusters(int buildingId) const {
    PositioningProto::BuildingClusters m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    const XY origin = b->getOrigin();
    for (const auto& [number, f] : b->floors()) {
        auto* pair = m.add_floorclustersmap();
        pair->set_key(f->floorId());
        const auto& clusters = f->clusters();
        for (size_t i = 0; i < clusters.size(); ++i) {
            const FloorBuilder::ClusterDef& c = clusters[i];
            auto* cp = pair->mutable_value()->add_clustermap();
            cp->set_key(c.id);
            PositioningProto::Cluster* cl = cp->mutable_value();
            cl->set_clustertype(PositioningProto::CLUSTER_TYPE_10);
            cl->set_entityid(0);
            cl->set_zoneid(f->floorId());
            const Ring box = VenueGeometry::boundingBox(c.ring);
            // Neighbours: clusters whose boxes touch this one are linked; the next ring is not linked.
            for (size_t j = 0; j < clusters.size(); ++j) {
                if (j == i) continue;
                const Ring other = VenueGeometry::boundingBox(clusters[j].ring);
                // The gap along one axis is 0 when the boxes overlap or touch there. Taking the
                // larger of the two axes makes cells that meet only at a corner count as touching.
                const double gapX = std::max({0.0, other[0].x - box[1].x, box[0].x - other[1].x});
                const double gapY = std::max({0.0, other[0].y - box[1].y, box[0].y - other[1].y});
                const double gap = std::max(gapX, gapY);
                const double size = std::max(box[1].x - box[0].x, box[1].y - box[0].y);
                // With 4 m cells, the cell from 0 to 4 is linked to the one from 4 to 8 (gap 0),
                // lists the one from 8 to 12 as not linked (gap 4, its own size) and leaves out
                // the one from 12 to 16 (gap 8). The 1e-6 absorbs rounding in the cell edges. The
                // limit is this cluster's size, so between cells of unequal size the second
                // relation can hold one way only.
                if (gap < 1e-6) {
                    cl->add_linkednbhdclusters(clusters[j].id);
                } else if (gap <= size + 1e-6) {
                    cl->add_notlinkednbhdclusters(clusters[j].id);
                }
            }
            // Without the venue-wide setting every second cluster, starting with a floor's first,
            // is calibrated, so a plain venue has both states. The index starts again on each
            // floor.
            const bool calibrated = allClustersCalibrated_ || i % 2 == 0;
            cl->set_iscalibrated(calibrated);
            cl->set_calibrationstatus(calibrated ? PositioningProto::CALIBRATION_STATUS_2
                                                 : PositioningProto::CALIBRATION_STATUS_0);
            for (const XY& p : c.ring) setLocal(cl->add_boundarylocal(), p, origin);
            setLocal(cl->mutable_centroidlocal(), VenueGeometry::centroid(c.ring), origin);
            cl->set_areaf(static_cast<float>(VenueGeometry::area(c.ring)));
            const double w = box[1].x - box[0].x;
            const double h = box[1].y - box[0].y;
            // The variance of a position spread evenly over the box: a 6 m width gives 36 / 12 =
            // 3. It uses the bounding box, not the ring, and an axis-aligned box has no covariance
            // between x and y.
            cl->set_varx(static_cast<float>(w * w / 12.0));
            cl->set_vary(static_cast<float>(h * h / 12.0));
            cl->set_covxy(0.0f);
        }
    }
    return m;
}

PositioningProto::BuildingRssClusterMap VenueBuilder::buildingRssClusterMap(int buildingId) const {
    PositioningProto::BuildingRssClusterMap m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    for (const auto& [number, f] : b->floors()) {
        auto* pair = m.add_floorrssclustermap();
        pair->set_key(f->floorId());
        PositioningProto::FloorRssClusterMap* floorMap = pair->mutable_value();
        // Transmitters of this floor and of the floors next to it.
        for (const auto& [otherNumber, other] : b->floors()) {
            const int gap = std::abs(otherNumber - number);
            // A floor's map also holds the transmitters one floor up and down, as they can be
            // heard through the ceiling. Those two floors away or more are left out.
            if (gap > 1) continue;
            for (const FloorBuilder::Transmitter& t : other->transmitters()) {
                auto* entry = floorMap->add_rssclustermap();
                entry->set_key(t.bssid);
                PositioningProto::RssClusterMap* rssMap = entry->mutable_value();
                const auto rssType = t.ble ? PositioningProto::RSS_TYPE_BLE : PositioningProto::RSS_TYPE_WIFI;
                rssMap->set_rsstype(rssType);
                rssMap->set_frequencytype(t.ble ? PositioningProto::FREQUENCY_TYPE_0
                                                : PositioningProto::FREQUENCY_TYPE_10);
                for (const FloorBuilder::ClusterDef& c : f->clusters()) {
                    const double d = VenueGeometry::distance(t.at, VenueGeometry::centroid(c.ring));
                    // Only the cluster is skipped: a transmitter out of range of the whole floor
                    // still has its entry, just without clusters.
                    if (d > fingerprintRange_m_) continue;
                    auto* rc = rssMap->add_rssclusters();
                    rc->set_key(c.id);
                    rc->mutable_value()->set_rsstype(rssType);
                    // The same model that synthetic scans are generated with, so with a matching
                    // transmit power the scans scatter around these means. A change to modelRss()
                    // moves both together.
                    rc->mutable_value()->set_rssmean(modelRss(t.txPowerDbm, d, gap));
                    // The spread grows with distance: 9 right at the transmitter and 13 at 20 m.
                    rc->mutable_value()->set_rssvar(static_cast<float>(9.0 + 0.2 * d));
                    rc->mutable_value()->set_numsamples(20);
                }
            }
        }
        // Priors between neighbouring clusters, decaying with the distance of their centroids.
        for (PositioningProto::FloorRssClusterPriorMap* prior :
             {floorMap->mutable_wifirsspriormap(), floorMap->mutable_blersspriormap()}) {
            // Both calls return the address of the same sub-message each time, so comparing
            // pointers tells which of the two maps this turn fills.
            const bool wifi = prior == floorMap->mutable_wifirsspriormap();
            prior->set_rssprocessingtype(wifi ? PositioningProto::RSS_PROCESSING_TYPE_10
                                              : PositioningProto::RSS_PROCESSING_TYPE_20);
            prior->set_minrelativepriorprob_th(0.1f);
            prior->set_rsstype(wifi ? PositioningProto::RSS_TYPE_WIFI : PositioningProto::RSS_TYPE_BLE);
            for (const FloorBuilder::ClusterDef& c : f->clusters()) {
                auto* entry = prior->add_rsspriormap();
                entry->set_key(c.id);
                // The cluster itself is at distance 0 and adds exp(0) = 1, so the sum is at least
                // 1 and a division by it is well defined.
                float sum = 0.0f;
                const XY centre = VenueGeometry::centroid(c.ring);
                for (const FloorBuilder::ClusterDef& other : f->clusters()) {
                    const double d = VenueGeometry::distance(centre, VenueGeometry::centroid(other.ring));
                    // At the 15 m limit the weight is exp(-1.5), about 0.22; at 10 m it is about
                    // 0.37. Clusters farther off have no entry and do not count in the sum.
                    if (d > 15.0) continue;
                    const auto value = static_cast<float>(std::exp(-d / 10.0));
                    auto* p = entry->mutable_value()->add_relativepriors();
                    p->set_key(other.id);
                    p->set_value(value);
                    sum += value;
                }
                entry->mutable_value()->set_sumofpriors(sum);
            }
        }
    }
    return m;
}

PositioningProto::BuildingAccessPointInfos VenueBuilder::buildingAccessPointInfos(int buildingId) const {
    PositioningProto::BuildingAccessPointInfos m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    const XY origin = b->getOrigin();
    // Kept as a float so that the shares further down are not cut to 0 by an integer division.
    const auto floorCount = static_cast<float>(b->floors().size());
    for (const auto& [number, f] : b->floors()) {
        for (const FloorBuilder::Transmitter& t : f->transmitters()) {
            auto* pair = m.add_accesspointinfomap();
            pair->set_key(t.bssid);
            PositioningProto::AccessPointInfo* info = pair->mutable_value();
            info->set_rsstype(t.ble ? PositioningProto::RSS_TYPE_BLE : PositioningProto::RSS_TYPE_WIFI);
            info->set_ssid(t.ssid);
            for (const auto& [otherNumber, other] : b->floors()) {
                const int gap = std::abs(otherNumber - number);
                if (gap > 1) continue;
                auto* covar = info->add_floorcovarmap();
                covar->set_key(other->floorId());
                PositioningProto::AccessPointCovar* c = covar->mutable_value();
                // The shares add up to 1 for a floor with neighbours above and below: 0.8 + 0.1 +
                // 0.1. The position is the same on all three, but its variance is larger off the
                // transmitter's own floor: 25 against 4, or 5 m against 2 m as a standard
                // deviation.
                c->set_floorprobability(gap == 0 ? 0.8f : 0.1f);
                c->set_xlocal(localX(t.at.x, origin));
                c->set_ylocal(localY(t.at.y, origin));
                c->set_varx(gap == 0 ? 4.0f : 25.0f);
                c->set_vary(gap == 0 ? 4.0f : 25.0f);
                c->set_covxy(gap == 0 ? 0.5f : 0.0f);
            }
        }
        // Every floor gets the same share, whether or not it has a transmitter: four floors give
        // 0.25 each. It stands outside the transmitter loop so that a floor is listed once.
        auto* wifi = m.add_aggregatefloorprobwifi();
        wifi->set_key(f->floorId());
        wifi->set_value(1.0f / floorCount);
        auto* ble = m.add_aggregatefloorprobble();
        ble->set_key(f->floorId());
        ble->set_value(1.0f / floorCount);
    }
    return m;
}

PositioningProto::BuildingBeaconInfos VenueBuilder::buildingBeaconInfos(int buildingId) const {
    PositioningProto::BuildingBeaconInfos m;
    const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m);
    if (b == nullptr) return m;
    std::vector<std::string> uuids;
    for (const auto& [number, f] : b->floors()) {
        for (const FloorBuilder::Transmitter& t : f->transmitters()) {
            if (!t.ble) continue;
            auto* pair = m.add_beaconmap();
            pair->set_key(t.bssid);
            PositioningProto::BeaconInfo* info = pair->mutable_value();
            info->set_floorid(f->floorId());
            info->set_ssid(t.ssid);
            info->set_proximityuuid(t.proximityUuid);
            info->set_major(t.major);
            info->set_minor(t.minor);
            // Beacons commonly share a UUID, so each is listed once, in the order first met when
            // going through the floors.
            if (std::find(uuids.begin(), uuids.end(), t.proximityUuid) == uuids.end()) {
                uuids.push_back(t.proximityUuid);
            }
        }
    }
    for (const std::string& uuid : uuids) m.add_bestproximityuuids(uuid);
    return m;
}

PositioningProto::BuildingMagneticMap VenueBuilder::buildingMagneticMap(int buildingId) const {
    PositioningProto::BuildingMagneticMap m;
    if (const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m)) {
        m.set_issdvalidinrawdata(true);
        // With `false` each floor keeps its value set, even one whose map comes out empty; the
        // mixed hex grid is handled the same way.
        addFloorValues(m.mutable_floormagneticmaps(), *b, false, [&](const FloorBuilder& f, auto* value) {
            *value = VenueHexGrid::magneticMap(*b, f, hexTypes_);
        });
    }
    return m;
}

PositioningProto::BuildingMixedHexGrid VenueBuilder::buildingMixedHexGrid(int buildingId) const {
    PositioningProto::BuildingMixedHexGrid m;
    if (const BuildingBuilder* b = beginBuildingMessage(*this, buildingId, m)) {
        addFloorValues(m.mutable_floormixedhexgridmap(), *b, false, [&](const FloorBuilder& f, auto* value) {
            *value = VenueHexGrid::mixedGrid(*b, f, hexTypes_);
        });
    }
    return m;
}

HashMap<int, ByteArray> VenueBuilder::buildingItems(int buildingId) const {
    HashMap<int, ByteArray> items;
    // An unknown building gives an empty map. Without this test the builders below would return
    // empty messages and the caller would get a full set of items with nothing in them.
    if (findBuilding(buildings_, buildingId) == nullptr) return items;
    items.set(EnumsProto::BUILDING_DATA_TYPE_ACCESS_POINT_INFOS,
              toByteArray(buildingAccessPointInfos(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_BEACON_INFOS, toByteArray(buildingBeaconInfos(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_CARTO_CSS_ZIP_FILE, toByteArray(buildingCartoCss(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_CLUSTERS, toByteArray(buildingClusters(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_ENTITIES, toByteArray(buildingEntities(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_ENTRANCES, toByteArray(buildingEntrances(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_MAGNETIC_MAP, toByteArray(buildingMagneticMap(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_MIXED_HEX_GRID, toByteArray(buildingMixedHexGrid(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_NODES, toByteArray(buildingNodes(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, toByteArray(buildingParams(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_POINTS, toByteArray(buildingPoints(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_POLYGONS, toByteArray(buildingPolygons(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_POLYLINES, toByteArray(buildingPolylines(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_RSS_CLUSTER_MAP, toByteArray(buildingRssClusterMap(buildingId)));
    items.set(EnumsProto::BUILDING_DATA_TYPE_TRANSITIONS, toByteArray(buildingTransitions(buildingId)));
    return items;
}

// ---------------------------------------------------------------------------------------------------
// VenueBuilder: single elements

namespace {

// The value of the first pair with `key` in a repeated key-value field.
template <typename PairField, typename Key>
auto findValue(const PairField& pairs, const Key& key)
    -> std::optional<std::decay_t<decltype(pairs.begin()->value())>> {
    for (const auto& pair : pairs) {
        // Returns a copy, so the result outlives the message it was found in; the find methods
        // pass in fields of messages that exist only for the length of the call.
        if (pair.key() == key) return pair.value();
    }
    return std::nullopt;
}

// The first value `lookUp(buildingId)` finds, over the buildings in id order.
template <typename LookUp>
auto inBuildings(const VenueBuilder& venue, LookUp lookUp) -> decltype(lookUp(0)) {
    // Stops at the first building that yields a value. Each look-up builds that building's whole
    // message, so a search for an id that does not exist builds one for every building. The
    // lookUp(0) in the return type is not executed; it only names the type.
    for (const auto& [id, b] : venue.buildings()) {
        if (auto found = lookUp(id)) return found;
    }
    return std::nullopt;
}

// The first value `lookUp(floorValue)` finds, over the per-floor pairs of a building message.
template <typename FloorPairs, typename LookUp>
auto onFloors(const FloorPairs& floors, LookUp lookUp) -> decltype(lookUp(floors.begin()->value())) {
    // As in inBuildings(), the first hit ends the search; floors without the value are passed
    // over.
    for (const auto& floor : floors) {
        if (auto found = lookUp(floor.value())) return found;
    }
    return std::nullopt;
}

// The per-floor value of `floorId` in the message `floorPairs(buildingId)` gives for its building.
template <typename FloorPairs>
auto onFloor(const VenueBuilder& venue, int floorId, FloorPairs floorPairs)
    -> decltype(findValue(floorPairs(0), floorId)) {
    const int b = venue.buildingOfFloor(floorId);
    // buildingOfFloor() answers 0 for an unknown floor, and no message is built then. The same
    // convention means that a building to be found this way needs an id other than 0.
    if (b == 0) return std::nullopt;
    return findValue(floorPairs(b), floorId);
}

}  // namespace

int VenueBuilder::buildingOfFloor(int floorId) const {
    for (const auto& [id, b] : buildings_) {
        if (b->floorById(floorId) != nullptr) return id;
    }
    return 0;
}

std::optional<PositioningProto::Entity> VenueBuilder::findEntity(int entityId) const {
    // The property is searched first, which is cheaper and settles ids below 1000; only then are
    // the buildings' messages built.
    if (auto found = findValue(propertyEntities().entitymap(), entityId)) return found;
    return inBuildings(*this, [&](int b) { return findValue(buildingEntities(b).entitymap(), entityId); });
}

std::optional<PositioningProto::Node> VenueBuilder::findNode(int nodeId) const {
    if (auto found = findValue(propertyNodes().nodemap(), nodeId)) return found;
    return inBuildings(*this, [&](int b) { return findValue(buildingNodes(b).nodemap(), nodeId); });
}

std::optional<PositioningProto::MapPolygon> VenueBuilder::findPolygon(int polygonId) const {
    // The temporary message lives until the end of the return statement, so the reference to its
    // floors stays valid while onFloors() runs.
    const auto inBuilding = [&](int b) {
        return onFloors(buildingPolygons(b).floorpolygonsmap(),
                        [&](const PositioningProto::FloorPolygons& f) {
                            // Floor boundaries are in a map of their own, so both maps have to be
                            // searched.
                            if (auto found = findValue(f.boundarymap(), polygonId)) return found;
                            return findValue(f.polygonmap(), polygonId);
                        });
    };
    if (auto found = inBuildings(*this, inBuilding)) return found;
    // A building's outline is found here as well, since outline() adds it as an element of the
    // property.
    return findValue(propertyPolygons().polygonmap(), polygonId);
}

std::optional<PositioningProto::MapPoint> VenueBuilder::findPoint(int pointId) const {
    const auto inBuilding = [&](int b) {
        return onFloors(buildingPoints(b).floorpoints(), [&](const PositioningProto::FloorPoints& f) {
            return findValue(f.points(), pointId);
        });
    };
    if (auto found = inBuildings(*this, inBuilding)) return found;
    return findValue(propertyPoints().pointmap(), pointId);
}

std::optional<PositioningProto::MapPolyline> VenueBuilder::findPolyline(int polylineId) const {
    const auto inBuilding = [&](int b) {
        return onFloors(buildingPolylines(b).floorlines(), [&](const PositioningProto::FloorPolylines& f) {
            return findValue(f.polylines(), polylineId);
        });
    };
    if (auto found = inBuildings(*this, inBuilding)) return found;
    return findValue(propertyPolylines().polylinemap(), polylineId);
}

std::optional<PositioningProto::Transition> VenueBuilder::findTransition(int transitionId) const {
    if (auto found = findValue(propertyTransitions().transitions(), transitionId)) return found;
    return inBuildings(*this,
                       [&](int b) { return findValue(buildingTransitions(b).transitions(), transitionId); });
}

std::optional<PositioningProto::BuildingEntrance> VenueBuilder::findEntrance(int entranceId) const {
    // Entrances are defined by buildings only, so there is no property message to search.
    return inBuildings(*this,
                       [&](int b) { return findValue(buildingEntrances(b).entrancemap(), entranceId); });
}

std::optional<PositioningProto::Cluster> VenueBuilder::findCluster(int clusterId) const {
    return inBuildings(*this, [&](int b) {
        return onFloors(
            buildingClusters(b).floorclustersmap(),
            [&](const PositioningProto::FloorClusters& f) { return findValue(f.clustermap(), clusterId); });
    });
}

std::optional<PositioningProto::AccessPointInfo> VenueBuilder::findAccessPointInfo(
    const std::string& bssid) const {
    // When two buildings have a transmitter with the same BSSID, the one with the lower building
    // id is returned.
    return inBuildings(
        *this, [&](int b) { return findValue(buildingAccessPointInfos(b).accesspointinfomap(), bssid); });
}

std::optional<PositioningProto::BeaconInfo> VenueBuilder::findBeaconInfo(const std::string& bssid) const {
    return inBuildings(*this, [&](int b) { return findValue(buildingBeaconInfos(b).beaconmap(), bssid); });
}

std::optional<PositioningProto::FloorPolygons> VenueBuilder::findFloorPolygons(int floorId) const {
    // The lambda returns by value, so the repeated field is copied out before the temporary
    // message is destroyed; a reference return type would leave onFloor() with a dangling
    // reference. The other look-ups by floor rely on this too.
    return onFloor(*this, floorId, [&](int b) { return buildingPolygons(b).floorpolygonsmap(); });
}

std::optional<PositioningProto::FloorPoints> VenueBuilder::findFloorPoints(int floorId) const {
    return onFloor(*this, floorId, [&](int b) { return buildingPoints(b).floorpoints(); });
}

std::optional<PositioningProto::FloorPolylines> VenueBuilder::findFloorPolylines(int floorId) const {
    return onFloor(*this, floorId, [&](int b) { return buildingPolylines(b).floorlines(); });
}

std::optional<PositioningProto::FloorClusters> VenueBuilder::findFloorClusters(int floorId) const {
    return onFloor(*this, floorId, [&](int b) { return buildingClusters(b).floorclustersmap(); });
}

std::optional<PositioningProto::FloorRssClusterMap> VenueBuilder::findFloorRssClusterMap(int floorId) const {
    return onFloor(*this, floorId, [&](int b) { return buildingRssClusterMap(b).floorrssclustermap(); });
}

std::optional<PositioningProto::FloorMagneticMap> VenueBuilder::findFloorMagneticMap(int floorId) const {
    const int b = buildingOfFloor(floorId);
    if (b == 0) return std::nullopt;
    // Neither this access nor floorById() below can miss, because buildingOfFloor() has just found
    // the floor in this building.
    const BuildingBuilder& building = *buildings_.at(b);
    // Builds the map of this one floor directly instead of going through buildingMagneticMap(),
    // which would compute every floor of the building first.
    return VenueHexGrid::magneticMap(building, *building.floorById(floorId), hexTypes_);
}

std::optional<PositioningProto::FloorMixedHexGrid> VenueBuilder::findFloorMixedHexGrid(int floorId) const {
    const int b = buildingOfFloor(floorId);
    if (b == 0) return std::nullopt;
    const BuildingBuilder& building = *buildings_.at(b);
    // The arguments match those in buildingMixedHexGrid(), so a single floor and the
    // whole-building message agree; keep the two calls in step.
    return VenueHexGrid::mixedGrid(building, *building.floorById(floorId), hexTypes_);
}

}  // namespace VelnoraCpp::Synthetic
