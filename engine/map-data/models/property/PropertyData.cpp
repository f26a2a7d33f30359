/*
 * Builds a property's outdoor map data from serialized collections and answers queries on it:
 * look-ups by id, transitions between nodes, containment, line of sight and nearby landmarks. The
 * constructor parses each byte array into its collection, then derives a spatial grid and a
 * building-to-entity map from the results. A collection that is absent or does not parse stays
 * null, and the queries allow for that by giving null, false or an empty set. Spatial queries
 * first take candidate ids from the grid cell around a point or line, then run exact geometry on
 * those candidates only.
 */
#include "engine/map-data/models/property/PropertyData.h"

#include <google/protobuf/arena.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/TransitionType.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/map-data/models/general/NearbyLandmarks.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/CartoCssFileInfo.h"
#include "engine/map-data/models/property/InitPropertyEntities.h"
#include "engine/map-data/models/property/InitPropertyNodes.h"
#include "engine/map-data/models/property/InitPropertyPoints.h"
#include "engine/map-data/models/property/InitPropertyPolygons.h"
#include "engine/map-data/models/property/InitPropertyPolylines.h"
#include "engine/map-data/models/property/InitPropertyTransitions.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/models/property/PropertySpatialGrid.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Edge length of the property grid's cells, map metres.
constexpr float kSpatialGridCellSize = 30.0f;
// Buffers of the spatial queries, map metres: along a line of sight, around a landmark's node, and
// around a point for the buildings that may hold it.
constexpr float kLineOfSightBuffer = 30.0f;
constexpr float kLandmarkBuffer = 50.0f;
// This distance only preselects buildings by their nearby polygons; isPointInPolygon then decides
// whether the outline really holds the point. A building whose polygons the grid does not return
// for this buffer is never tested.
constexpr float kBuildingBuffer = 70.0f;

// The ids joined by ",".
std::string joinIds(const std::vector<int32_t>& ids) {
    // The ids 4, 7 and 9 give "4,7,9"; the separator goes before each id except the first, so none
    // trails and an empty list gives empty text.
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(ids[i]);
    }
    return text;
}

// Parses `bytes` as `Message` and, when they parse, builds `target` from the message through `build`.
// Bytes that do not parse leave `target` as it is (null), so the data does not validate.
template <typename Message, typename Target, typename Build>
bool parseInto(ByteArray& bytes, std::shared_ptr<Target>& target, Build build) {
    // Parsed on an arena: its many small objects are allocated in a few blocks and freed at once. The
    // models copy what they keep.
    google::protobuf::Arena arena;
    // The arena owns the message, so it must not be deleted here. It disappears when the function
    // returns, and whatever `build` creates may not point into it.
    Message& message = *google::protobuf::Arena::CreateMessage<Message>(&arena);
    if (!bytes.parseToProtobuf(message)) return false;
    target = build(message);
    return true;
}

}  // namespace

// Sets the two numbers only. The constructor below delegates here, so both are in place before it
// starts to fill the collections.
PropertyData::PropertyData(int32_t propertyId, int32_t version)
    : propertyId_(propertyId), version_(version) {}

PropertyData::PropertyData(int32_t propertyId, HashMap<int32_t, ByteArray>& byteArrays, int32_t version)
    : PropertyData(propertyId, version) {
    // May be null when the manager knows no such property. Construction still goes on;
    // validateData then lists the description as missing and no toast is shown.
    propertyInfo_ = MapDataManager::getInstance()->getPropertyInfo(propertyId);

    // The polygons link to their entities, so the entities come first whatever the map's order.
    if (const std::shared_ptr<ByteArray> entities = byteArrays.get(kEntitiesCode); entities != nullptr) {
        buildCollection(kEntitiesCode, *entities);
    }
    for (const auto& [code, bytes] : byteArrays) {
        if (bytes == nullptr) {
            debugLog.e("PropertyDataType skipped due to null byte array");
            continue;
        }
        // The entities were built above, and building them again here would replace the collection
        // that the polygons may already be linked to.
        if (code != kEntitiesCode) buildCollection(code, *bytes);
    }

    // The derived structures come after the whole loop: the grid reads polygons and nodes, the
    // building map reads entities, and the loop delivers these in the map's own order.
    initSpatialGrid();
    initBuildingToEntityMap();
    // validateData stands first in the condition so that its result is logged on each
    // construction, even with the toast flag off.
    if (validateData() && DeveloperParams::toast_property_building_versions && propertyInfo_ != nullptr) {
        toastVersions();
    }
}

// Dispatches one byte array to the collection its code names. The constructor ignores the result:
// a collection that failed to parse stays null, and validateData reports it later. A code outside
// the list counts as success and changes nothing, so additional kinds of data do not disturb
// loading.
bool PropertyData::buildCollection(int32_t code, ByteArray& bytes) {
    bool parsed = true;
    switch (code) {
        case kCartoCssZipFileCode:
            parsed = parseInto<PositioningProto::PropertyCartoCssZipFile>(
                bytes, cartoCssFileInfo_,
                [](const auto& m) { return std::make_shared<CartoCssFileInfo>(m); });
            break;
        case kEntitiesCode:
            parsed = parseInto<PositioningProto::PropertyEntities>(
                bytes, propertyEntities_,
                [](const auto& m) { return std::make_shared<InitPropertyEntities>(m); });
            break;
        case kNodesCode:
            parsed = parseInto<PositioningProto::PropertyNodes>(
                bytes, propertyNodes_, [](const auto& m) { return std::make_shared<InitPropertyNodes>(m); });
            break;
        case kPointsCode:
            parsed = parseInto<PositioningProto::PropertyPoints>(bytes, propertyPoints_, [](const auto& m) {
                return std::make_shared<InitPropertyPoints>(m);
            });
            break;
        case kPolygonsCode:
            parsed = parseInto<PositioningProto::PropertyPolygons>(
                bytes, propertyPolygons_, [this](const auto& m) {
                    // Reads propertyEntities_ at the moment the polygons are built, hence the
                    // constructor's order. If the entities were absent or did not parse, the
                    // polygons receive a null pointer here.
                    return std::make_shared<InitPropertyPolygons>(m, propertyEntities_);
                });
            break;
        case kPolylinesCode:
            parsed = parseInto<PositioningProto::PropertyPolylines>(
                bytes, propertyPolylines_,
                [](const auto& m) { return std::make_shared<InitPropertyPolylines>(m); });
            break;
        case kTransitionsCode:
            parsed = parseInto<PositioningProto::PropertyTransitions>(
                bytes, propertyTransitions_,
                [](const auto& m) { return std::make_shared<InitPropertyTransitions>(m); });
            break;
        default:
            return true;  // not a property data code
    }
    if (!parsed) {
        debugLog.e("%s PropertyDataType %d skipped: its bytes do not parse (%llu bytes)", kLogTag, code,
                   static_cast<unsigned long long>(bytes.getLength()));
    }
    return parsed;
}

// Places the grid around the centroid of the property's boundary, so polygons are indispensable
// and without them the grid stays null. Nodes are optional: without them the grid is still built
// and holds polygons only.
void PropertyData::initSpatialGrid() {
    if (propertyPolygons_ == nullptr) {
        debugLog.d("PropertyData -> propertyPolygons are null");
        return;
    }
    const std::shared_ptr<MapPolygon> boundary = propertyPolygons_->getPropertyBoundary();
    if (boundary == nullptr) return;  // the collection always builds one; kept for safety
    propertySpatialGrid_ =
        std::make_shared<PropertySpatialGrid>(boundary->getCentroid(), kSpatialGridCellSize);
    if (propertyNodes_ != nullptr) propertySpatialGrid_->insert(*propertyNodes_);
    propertySpatialGrid_->insert(*propertyPolygons_);
}

// Fills the index that getEntityByBuilding uses. Entities with a building id of 0 or less stand
// for no building and are left out. If two entities name the same building, the one visited last
// is kept.
void PropertyData::initBuildingToEntityMap() {
    if (propertyEntities_ == nullptr) {
        debugLog.d("PropertyData -> propertyEntities are null");
        return;
    }
    for (const auto& [entityId, entity] : propertyEntities_->getEntityMap()) {
        if (entity != nullptr && entity->getBuildingId() > 0)
            buildingToEntity_[entity->getBuildingId()] = entityId;
    }
}

// Dereferences propertyInfo_ without a check, so the caller must have made sure that it is not
// null, as the constructor does.
void PropertyData::toastVersions() const {
    const std::string text = "PropertyData: " + propertyInfo_->getName() + " (" +
                             std::to_string(propertyId_) + ")" + " => " +
                             Common::getPositioningModeName(propertyInfo_->getPositioningMode()) + " (" +
                             std::to_string(propertyInfo_->getPropertyDataMaxVersion()) + ")";
    DeveloperManager::getInstance()->onToastMessage(text);
}

// Gathers the names of all absent parts before it logs, so one message shows everything that
// failed to load. It checks presence only, not content, and does not cover the spatial grid or the
// building map, which are derived.
bool PropertyData::validateData() const {
    std::string missing;
    if (propertyInfo_ == nullptr) missing += "propertyInfo, ";
    if (propertyEntities_ == nullptr) missing += "propertyEntities, ";
    if (propertyNodes_ == nullptr) missing += "propertyNodes, ";
    if (propertyPoints_ == nullptr) missing += "propertyPoints, ";
    if (propertyPolygons_ == nullptr) missing += "propertyPolygons, ";
    if (propertyPolylines_ == nullptr) missing += "propertyPolylines, ";
    if (propertyTransitions_ == nullptr) missing += "propertyTransitions, ";
    if (cartoCssFileInfo_ == nullptr) missing += "carto_css_file_info, ";
    if (missing.empty()) {
        debugLog.d("Property DataValidation for PropertyId: %d: Successful", propertyId_);
        return true;
    }
    debugLog.e("Property DataValidation for PropertyId: %d: Failed. Missing: \n %s", propertyId_,
               missing.c_str());
    return false;
}

std::string PropertyData::getCartoCssFilerId() const {
    return cartoCssFileInfo_ == nullptr ? std::string() : cartoCssFileInfo_->getFilerId();
}

std::shared_ptr<Entity> PropertyData::getEntity(int32_t entityId) const {
    return propertyEntities_ == nullptr ? nullptr : propertyEntities_->getEntity(entityId);
}

std::shared_ptr<Entity> PropertyData::getEntityByBuilding(int32_t buildingId) const {
    const auto it = buildingToEntity_.find(buildingId);
    // A building without an entry is looked up as entity -1, so -1 must stay free of any real
    // entity.
    return getEntity(it == buildingToEntity_.end() ? -1 : it->second);
}

std::shared_ptr<Node> PropertyData::getNode(int32_t nodeId) const {
    return propertyNodes_ == nullptr ? nullptr : propertyNodes_->getNode(nodeId);
}

std::shared_ptr<MapPolygon> PropertyData::getPolygon(int32_t polygonId) const {
    return propertyPolygons_ == nullptr ? nullptr : propertyPolygons_->getPolygon(polygonId);
}

std::shared_ptr<MapPolyline> PropertyData::getPolyline(int32_t polylineId) const {
    return propertyPolylines_ == nullptr ? nullptr : propertyPolylines_->getPolyline(polylineId);
}

std::shared_ptr<MapPoint> PropertyData::getPoint(int32_t pointId) const {
    return propertyPoints_ == nullptr ? nullptr : propertyPoints_->getPoint(pointId);
}

// ---- Transitions

std::shared_ptr<Transition> PropertyData::getTransition(int32_t startNodeId, int32_t endNodeId) const {
    if (propertyTransitions_ == nullptr) return nullptr;
    const std::shared_ptr<Node> start = getNode(startNodeId);
    // The end node must be among the start node's own links before the collection is asked. The
    // check is directional: a link recorded only on the end node does not count.
    if (start == nullptr || start->getLinkedNodes().count(endNodeId) == 0) return nullptr;
    return propertyTransitions_->getTransition(startNodeId, endNodeId);
}

std::shared_ptr<Transition> PropertyData::getTransition(int32_t startNodeId, int32_t startBuildingId,
                                                        int32_t endNodeId, int32_t endBuildingId) const {
    if (propertyTransitions_ == nullptr) return nullptr;
    // An id below 1 means that end lies outdoors. With at least one outdoor end, a single
    // transition can join the two nodes, so the collection is asked directly.
    if (startBuildingId < 1 || endBuildingId < 1) {
        return propertyTransitions_->getTransition(startNodeId, startBuildingId, endNodeId, endBuildingId);
    }
    // Between two building nodes: through an outdoor node joined to both.
    for (const int32_t outdoorNodeId :
         propertyTransitions_->getPropertyNodesLinkedToBuildingNode(startNodeId, startBuildingId)) {
        // Only the first leg is returned, not the whole way. From node 12 in building 3 to node 40
        // in building 5, with outdoor node 7 joined to both, the result is the transition from 12
        // to 7; that from 7 to 40 is merely required to exist. The first outdoor node that
        // qualifies wins, and distances are not compared.
        std::shared_ptr<Transition> firstLeg =
            propertyTransitions_->getTransition(startNodeId, startBuildingId, outdoorNodeId, -1);
        if (firstLeg != nullptr &&
            propertyTransitions_->getTransition(outdoorNodeId, -1, endNodeId, endBuildingId) != nullptr) {
            return firstLeg;
        }
    }
    return nullptr;
}

int32_t PropertyData::getTransitionType(int32_t startNodeId, int32_t startBuildingId, int32_t endNodeId,
                                        int32_t endBuildingId) const {
    const std::shared_ptr<Transition> transition =
        getTransition(startNodeId, startBuildingId, endNodeId, endBuildingId);
    // For two building nodes this is the type of the leg that leaves the start building, since
    // getTransition returns that leg.
    return transition == nullptr ? UNKNOWN_TRANSITION : transition->getTransitionType();
}

HashSet<int32_t> PropertyData::getValidEntranceNodes(int32_t buildingId,
                                                     const EnumHashSet<EntranceExitType>& types) const {
    return validBuildingNodes(buildingId, types, true);
}

HashSet<int32_t> PropertyData::getValidEntranceNodes(int32_t buildingId) const {
    // An empty set of types switches the type filter off, so passing an empty set to the other
    // overload gives the same result as this one.
    return validBuildingNodes(buildingId, EnumHashSet<EntranceExitType>(), true);
}

HashSet<int32_t> PropertyData::getValidExitNodes(int32_t buildingId,
                                                 const EnumHashSet<EntranceExitType>& types) const {
    return validBuildingNodes(buildingId, types, false);
}

HashSet<int32_t> PropertyData::getValidExitNodes(int32_t buildingId) const {
    return validBuildingNodes(buildingId, EnumHashSet<EntranceExitType>(), false);
}

// Scans every transition for entrances to the building or exits from it, and collects the outdoor
// node of each. Entrances are tested as going from building -1, the outdoors, to `buildingId`, and
// exits the other way round. The result is a set, so a node shared by several transitions appears
// once.
HashSet<int32_t> PropertyData::validBuildingNodes(int32_t buildingId,
                                                  const EnumHashSet<EntranceExitType>& types,
                                                  bool entrance) const {
    HashSet<int32_t> nodes;
    if (propertyTransitions_ == nullptr || propertyNodes_ == nullptr) return nodes;
    std::vector<int32_t> transitionIds;
    for (const auto& [id, transition] : propertyTransitions_->getTransitionMap()) {
        if (transition == nullptr || transition->getTransitionType() != ENTRANCE_EXIT_TYPE) continue;
        // With a filter set, a transition that carries no entrance record has no type to compare
        // and is dropped; without a filter it is kept.
        if (!types.empty()) {
            const std::shared_ptr<BuildingEntrance> record = transition->getBuildingEntrance();
            // The enumeration's underlying type is int32_t, so every code converts.
            if (record == nullptr ||
                !types.containsKey(static_cast<EntranceExitType>(record->getEntranceExitType()))) {
                continue;
            }
        }
        const bool valid = entrance ? transition->isValidTransitionForBuildingIds(-1, buildingId)
                                    : transition->isValidTransitionForBuildingIds(buildingId, -1);
        if (!valid) continue;
        // The end on the outdoor level is the one opposite the building.
        if (transition->getEndBuildingId() == buildingId) {
            nodes.insert(transition->getStartNodeId());
        } else if (transition->getStartBuildingId() == buildingId) {
            nodes.insert(transition->getEndNodeId());
        }
        // Collected for the log line only. Several transitions can share one outdoor node, so the
        // log may show more ids than the returned set has nodes.
        transitionIds.push_back(transition->getTransitionId());
    }

    std::string name;
    // The name serves the log alone; without a description of the property or the building it
    // stays empty and the result is the same.
    if (propertyInfo_ != nullptr) {
        if (const std::shared_ptr<BuildingInfo> building =
                propertyInfo_->getBuildingInfoMap().get(buildingId)) {
            name = building->getName();
        }
    }
    // The building's name comes from the map data: an argument, never part of the format.
    if (entrance) {
        debugLog.v("ValidEntranceNodes TO Building: %s (%d) => transition_ids: [%s]", name.c_str(),
                   buildingId, joinIds(transitionIds).c_str());
    } else {
        debugLog.v("ValidExitNodes FROM Building: %s (%d) => TransitionIds: [%s]", name.c_str(), buildingId,
                   joinIds(transitionIds).c_str());
    }
    return nodes;
}

HashSet<int32_t> PropertyData::getAllValidEntranceNodes() const { return allValidBuildingNodes(true); }

HashSet<int32_t> PropertyData::getAllValidExitNodes() const { return allValidBuildingNodes(false); }

// Does for all buildings at once what validBuildingNodes does for one, but compares whole zones
// and applies no type filter. Here too the node returned is the outdoor end, whether the
// transition starts or ends there.
HashSet<int32_t> PropertyData::allValidBuildingNodes(bool entrance) const {
    HashSet<int32_t> nodes;
    if (propertyTransitions_ == nullptr || propertyNodes_ == nullptr) return nodes;
    // The zone of this property with -1 for both remaining ids. Transition ends are compared with
    // it as a whole, so an end in another property's zone does not match.
    const Zone outdoor(propertyId_, -1, -1);
    for (const auto& [id, transition] : propertyTransitions_->getTransitionMap()) {
        if (transition == nullptr || transition->getTransitionType() != ENTRANCE_EXIT_TYPE) continue;
        const bool valid = entrance ? transition->isValidTransitionFromZone(outdoor)
                                    : transition->isValidTransitionToZone(outdoor);
        if (!valid) continue;
        if (transition->getStartZone() == outdoor) {
            nodes.insert(transition->getStartNodeId());
        } else if (transition->getEndZone() == outdoor) {
            nodes.insert(transition->getEndNodeId());
        }
    }
    return nodes;
}

// Tells whether a node belongs to something larger than an isolated pair. Two links of its own are
// enough; with a single link the neighbour decides, by having two links or by pointing to a third
// node. If the two nodes link only to each other, their transitions have the last word.
bool PropertyData::isNodeLinkedToNodePath(int32_t nodeId) const {
    const std::shared_ptr<Node> node = getNode(nodeId);
    if (node == nullptr) return false;
    const auto& links = node->getLinkedNodes();
    if (links.empty()) return false;
    if (links.size() >= 2) return true;

    // Exactly one link is left at this point, so the first entry is the only neighbour.
    const int32_t otherId = links.begin()->first;
    const std::shared_ptr<Node> other = getNode(otherId);
    if (other == nullptr || other->getLinkedNodes().empty()) return false;
    if (other->getLinkedNodes().size() >= 2) return true;
    // Links need not be mutual. If the neighbour's single link leads to a third node, the path
    // goes on beyond the pair.
    if (other->getLinkedNodes().begin()->first != nodeId) return true;

    // An isolated pair still counts when its transitions lead to different buildings.
    if (propertyTransitions_ == nullptr) return false;
    const HashMap<int32_t, Transition>& transitions = propertyTransitions_->getTransitionMap();
    // Takes the building at the start if there is one, otherwise the id at the end. A transition
    // from outdoors (-1) into building 5 and one from building 5 to outdoors both give 5.
    const auto buildingOf = [](const Transition& t) {
        return t.getStartBuildingId() >= 1 ? t.getStartBuildingId() : t.getEndBuildingId();
    };
    for (const int32_t a : node->getLinkedTransitionIds()) {
        const std::shared_ptr<Transition> ta = transitions.get(a);
        if (ta == nullptr) continue;
        for (const int32_t b : other->getLinkedTransitionIds()) {
            const std::shared_ptr<Transition> tb = transitions.get(b);
            // If one node has a transition for building 3 and the other for building 5, the pair
            // connects two buildings and counts; if both have only building 3, it does not. A
            // transition listed at both nodes is compared with itself here and never differs.
            if (tb != nullptr && buildingOf(*ta) != buildingOf(*tb)) return true;
        }
    }
    return false;
}

// ---- Spatial grid look-ups

std::shared_ptr<SpatialGridCell> PropertyData::getSpatialGridCell(const IMercator& point,
                                                                  float buffer) const {
    if (propertySpatialGrid_ == nullptr) return nullptr;
    const std::shared_ptr<SpatialGrid> grid = propertySpatialGrid_->getSpatialGrid();
    return grid == nullptr ? nullptr : grid->getCell(static_cast<const IPoint&>(point), buffer);
}

std::shared_ptr<SpatialGridCell> PropertyData::getSpatialGridCell(const Line& line, float buffer) const {
    if (propertySpatialGrid_ == nullptr) return nullptr;
    const std::shared_ptr<SpatialGrid> grid = propertySpatialGrid_->getSpatialGrid();
    return grid == nullptr ? nullptr : grid->getCell(line, buffer);
}

HashSet<int32_t> PropertyData::getLocalPolygonIds(const IMercator& point, float buffer) const {
    const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(point, buffer);
    // No grid, or no cell for this point, gives an empty set, so a caller cannot tell a place
    // without a cell from one with no polygons nearby.
    return cell == nullptr ? HashSet<int32_t>() : cell->getPolygonIds();
}

HashSet<int32_t> PropertyData::getLocalNodeIds(const IMercator& point, float buffer) const {
    const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(point, buffer);
    return cell == nullptr ? HashSet<int32_t>() : cell->getNodeIds();
}

HashSet<int32_t> PropertyData::getLocalBuildingIds(const IPoint& point, float buffer) const {
    HashSet<int32_t> buildings;
    // The polygon query wants a Mercator point, so one is made from x and y alone. The buildings
    // found are merely near the point; whether one holds it is left to the caller.
    const HashSet<int32_t> polygonIds = getLocalPolygonIds(Mercator(point.getX(), point.getY()), buffer);
    for (const int32_t polygonId : polygonIds) {
        const std::shared_ptr<MapPolygon> polygon = getPolygon(polygonId);
        // A building may own several nearby polygons; the set keeps its id once. Polygons with a
        // building id of 0 or less belong to no building.
        if (polygon != nullptr && polygon->getBuildingId() > 0) buildings.insert(polygon->getBuildingId());
    }
    return buildings;
}

bool PropertyData::isPointInsideGrid(const IPoint& point) const {
    return propertySpatialGrid_ != nullptr && propertySpatialGrid_->isPointInsideGrid(point);
}

// ---- Containment

bool PropertyData::isPointInsideProperty(const IPoint& point) const {
    // Without polygons there is no boundary to test against, so each point counts as outside and
    // isPointInsidePropertyAndOutsideOfBuildings is false as well.
    if (propertyPolygons_ == nullptr) return false;
    const std::shared_ptr<MapPolygon> boundary = propertyPolygons_->getPropertyBoundary();
    return boundary != nullptr && MathCalc::pointInPolygon(point, boundary->getBoundary());
}

bool PropertyData::isPointInsidePropertyAndOutsideOfBuildings(const IMercator& point) const {
    if (!isPointInsideProperty(point)) return false;
    MapDataManager* manager = MapDataManager::getInstance();
    for (const int32_t buildingId : getLocalBuildingIds(point, kBuildingBuffer)) {
        // Buildings for which the manager has no description are ignored, so a point inside the
        // outline of such a building still counts as outdoors. The same holds for a building
        // without an entity or an outline polygon.
        if (manager->getBuildingInfo(buildingId) == nullptr) continue;
        const std::shared_ptr<Entity> outline = getEntityByBuilding(buildingId);
        // The outline is a property entity, so its polygon is one of ours.
        const std::shared_ptr<MapPolygon> polygon =
            outline == nullptr ? nullptr : getPolygon(outline->getPolygonId());
        if (polygon != nullptr && polygon->isPointInPolygon(point)) return false;
    }
    return true;
}

// ---- Line of sight

std::shared_ptr<MapPolygon> PropertyData::blockingPolygon(int32_t polygonId, bool floorOpeningsBlock) const {
    // Null means "does not block" to the callers, which skip the polygon. It covers an unknown
    // polygon, a polygon without an entity and an entity that lets sight through. Floor openings
    // block only when the caller asks for it.
    std::shared_ptr<MapPolygon> polygon = getPolygon(polygonId);
    if (polygon == nullptr) return nullptr;
    const std::shared_ptr<Entity> entity = getEntity(polygon->getEntityId());
    if (entity == nullptr) return nullptr;
    const bool blocks = entity->isBlocksLineOfSight() || (floorOpeningsBlock && entity->isFloorOpening());
    return blocks ? polygon : nullptr;
}

// One corner with a free line to the target is enough. For each corner the blocking polygons near
// the line are tested edge by edge; the first crossing rules out that corner and the search moves
// on to the next. The result is false only when no corner gets through, or when the polygon or a
// grid cell is missing.
bool PropertyData::hasLineOfSightFromPolygon(int32_t polygonId, const IMercatorZone& target,
                                             bool floorOpeningsBlock) const {
    const std::shared_ptr<MapPolygon> source = getPolygon(polygonId);
    if (source == nullptr) return false;
    for (const Mercator& corner : source->getBoundary()) {
        const Line sight(corner, target);
        const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(sight, kLineOfSightBuffer);
        // A sight line without a grid cell cannot be checked, so the whole search ends here and
        // the remaining corners are not tried.
        if (cell == nullptr) return false;
        bool blocked = false;
        for (const int32_t otherId : cell->getPolygonIds()) {
            // The source polygon must not hide its own corners: a line that leaves a corner across
            // the polygon's interior would cross one of its edges.
            if (otherId == polygonId) continue;
            const std::shared_ptr<MapPolygon> other = blockingPolygon(otherId, floorOpeningsBlock);
            if (other == nullptr) continue;
            const std::vector<Mercator>& ring = other->getBoundary();
            // Edges run between neighbouring points, and no edge is added from the last point back
            // to the first, so a ring has to repeat its first point to be tested all round.
            // Writing i + 1 < size also keeps an empty ring from wrapping the unsigned count.
            for (size_t i = 0; i + 1 < ring.size(); ++i) {
                // Edges that meet at the corner itself never hide it; touching does not block.
                if (ring[i].isClose(corner) || ring[i + 1].isClose(corner)) continue;
                if (Line(ring[i], ring[i + 1]).isLineSegmentsIntersect(sight, true)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) break;
        }
        if (!blocked) return true;
    }
    return false;
}

bool PropertyData::hasLineOfSight(const IMercator& from, const IMercator& to, bool floorOpeningsBlock) const {
    // The -1 says that the target is no node, which turns off the exemption for an entity's own
    // nodes in lineOfSight.
    return lineOfSight(from, to, -1, floorOpeningsBlock);
}

bool PropertyData::hasLineOfSight(const IMercator& from, int32_t nodeId, bool floorOpeningsBlock) const {
    const std::shared_ptr<Node> node = getNode(nodeId);
    return node != nullptr && lineOfSight(from, *node, nodeId, floorOpeningsBlock);
}

// Tests the line against each blocking polygon near it and stops at the first edge it crosses. The
// exemptions apply only to polygons that hold `from`. A blocking polygon that holds only the
// target is tested like any other, so a line entering it from outside is blocked by the edge it
// crosses.
bool PropertyData::lineOfSight(const IMercator& from, const IMercator& to, int32_t nodeId,
                               bool floorOpeningsBlock) const {
    const Line sight(from, to);
    const std::shared_ptr<SpatialGridCell> cell = getSpatialGridCell(sight, kLineOfSightBuffer);
    // Without a grid cell nothing is known about obstacles, and the answer is the cautious one: no
    // sight.
    if (cell == nullptr) return false;
    for (const int32_t polygonId : cell->getPolygonIds()) {
        const std::shared_ptr<MapPolygon> polygon = blockingPolygon(polygonId, floorOpeningsBlock);
        if (polygon == nullptr) continue;
        const bool holdsFrom = polygon->isPointInPolygon(from);
        // A polygon that holds both places does not separate them.
        if (holdsFrom && polygon->isPointInPolygon(to)) continue;
        // A place inside an entity's polygon sees that entity's own nodes.
        if (holdsFrom && nodeId != -1) {
            const std::shared_ptr<Entity> entity = getEntity(polygon->getEntityId());
            // The exemption matters for a node on or beyond the outline, such as one at a shop's
            // door. Seen from inside the shop, the shop's own edge would otherwise block the line
            // to it.
            if (entity != nullptr && entity->getNodeIds().containsKey(nodeId)) continue;
        }
        const std::vector<Mercator>& ring = polygon->getBoundary();
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            if (Line(ring[i], ring[i + 1]).isLineSegmentsIntersect(sight, false)) return false;
        }
    }
    return true;
}

// ---- Landmarks

namespace {

// The landmark search over the property's outdoor data.
class PropertyLandmarks : public LevelLandmarks<PropertyData> {
  public:
    // Passes the node buffer to the base class, which runs the search and calls the two overrides
    // below for the entities and the visibility test.
    explicit PropertyLandmarks(const PropertyData& data) : LevelLandmarks(data, {kLandmarkBuffer, false}) {}

  protected:
    const HashMap<int32_t, Entity>* entities() const override {
        const std::shared_ptr<PropertyEntities> entities = level_.getPropertyEntities();
        // The local shared pointer is released on return, so the map's address stays valid only
        // while level_ itself keeps the collection alive. Null tells the base class that there are
        // no entities.
        return entities == nullptr ? nullptr : &entities->getEntityMap();
    }
    bool seesPolygon(int32_t polygonId, const Node& node) const override {
        // Floor openings do not hide landmarks here; only entities that block the line of sight
        // themselves do.
        return level_.hasLineOfSightFromPolygon(polygonId, node, false);
    }
};

}  // namespace

std::vector<std::pair<int32_t, float>> PropertyData::getNearbyEntityDistanceSizes(int32_t nodeId,
                                                                                  int32_t entityId) const {
    // The search object is a temporary that refers to this property's data for the length of the
    // call, so no search state is kept between calls.
    return PropertyLandmarks(*this).distanceSizes(nodeId, entityId);
}

std::vector<int32_t> PropertyData::getNearbyLandmarkEntityIds(int32_t entityId) const {
    return PropertyLandmarks(*this).landmarkIds(entityId);
}

}  // namespace VelnoraCpp
