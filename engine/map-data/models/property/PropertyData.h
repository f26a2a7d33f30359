#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/EntranceExitType.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/EnumHashSet.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class CartoCssFileInfo;
class Entity;
class IMercator;
class IMercatorZone;
class IPoint;
class Line;
class MapPoint;
class MapPolygon;
class MapPolyline;
class Node;
class PropertyEntities;
class PropertyNodes;
class PropertyPoints;
class PropertyPolygons;
class PropertyPolylines;
class PropertySpatialGrid;
class PropertyTransitions;
class SpatialGridCell;
class Transition;

// The map data of one property outside its buildings: the property-level entities, the outdoor routing
// nodes, points, polygons and polylines, the transitions that join the outdoor network to the buildings,
// the map-style archive reference and a spatial grid over the nodes and polygons.
//
// Built in one step from the byte arrays that the host's store returns for the property, keyed by
// data-type code; complete when the constructor returns and only read afterwards, so any number of
// threads may read it without a lock. The map-data manager and its callers share it through shared
// pointers. Elements keep non-owning pointers to their collections: whoever keeps an element beyond the
// property data must keep the collection (or the property data) alive too.
class PropertyData {
  public:
    // The data-type codes of the byte-array map; any other code is ignored.
    static constexpr int32_t kCartoCssZipFileCode = 120;
    static constexpr int32_t kEntitiesCode = 200;
    static constexpr int32_t kNodesCode = 400;
    static constexpr int32_t kPointsCode = 500;
    static constexpr int32_t kPolygonsCode = 600;
    static constexpr int32_t kPolylinesCode = 700;
    static constexpr int32_t kTransitionsCode = 1100;

    // Builds the property's data from the store's byte arrays (code -> serialised message) and the version
    // the store reported. Asks the map-data manager for the property's description (which may load the
    // property list). A code whose bytes do not parse leaves its collection null, so the data does not
    // validate. Never throws.
    PropertyData(int32_t propertyId, HashMap<int32_t, ByteArray>& byteArrays, int32_t version);
    virtual ~PropertyData() = default;

    // Whether the description and all seven collections are present; logs the outcome, naming every
    // missing member on failure.
    bool validateData() const;

    int32_t getPropertyId() const { return propertyId_; }
    // The data version the store reported.
    int32_t getVersion() const { return version_; }
    // The property's description, or null when it could not be had.
    std::shared_ptr<PropertyInfo> getPropertyInfo() const { return propertyInfo_; }
    // The collections; each null when its code was missing or its bytes did not parse.
    std::shared_ptr<PropertyEntities> getPropertyEntities() const { return propertyEntities_; }
    std::shared_ptr<PropertyNodes> getPropertyNodes() const { return propertyNodes_; }
    std::shared_ptr<PropertyPoints> getPropertyPoints() const { return propertyPoints_; }
    std::shared_ptr<PropertyPolygons> getPropertyPolygons() const { return propertyPolygons_; }
    std::shared_ptr<PropertyPolylines> getPropertyPolylines() const { return propertyPolylines_; }
    std::shared_ptr<PropertyTransitions> getPropertyTransitions() const { return propertyTransitions_; }
    // The file-storage id of the map-style archive; the empty text when the data has none.
    std::string getCartoCssFilerId() const;

    // Element look-ups. Each gives null when the collection is absent or holds no element under the id.
    // Every query below only reads immutable data: any thread may call it, it never loads and never
    // blocks, and missing data gives null, an empty set, 0 or false without a log line.
    // The property-level entity with that id.
    std::shared_ptr<Entity> getEntity(int32_t entityId) const;
    // The property entity that outlines the building.
    std::shared_ptr<Entity> getEntityByBuilding(int32_t buildingId) const;
    // The outdoor routing node with that id.
    std::shared_ptr<Node> getNode(int32_t nodeId) const;
    // The polygon with that id from the polygon map (the property boundary is not in it).
    std::shared_ptr<MapPolygon> getPolygon(int32_t polygonId) const;
    std::shared_ptr<MapPolyline> getPolyline(int32_t polylineId) const;
    std::shared_ptr<MapPoint> getPoint(int32_t pointId) const;

    // Transitions. Building id -1 stands for the outdoor level; a building id below 1 is no building.
    // A transition between two ends of one level, null unless `endNodeId` is among the start node's
    // linked nodes.
    std::shared_ptr<Transition> getTransition(int32_t startNodeId, int32_t endNodeId) const;
    // With an end outdoors, the direct transition; between two building nodes, the first leg (building
    // to outdoor node) of a way through an outdoor node that both buildings' nodes are joined to.
    std::shared_ptr<Transition> getTransition(int32_t startNodeId, int32_t startBuildingId, int32_t endNodeId,
                                              int32_t endBuildingId) const;
    // The transition type of the transition getTransition(4 ids) finds; 0 when none.
    int32_t getTransitionType(int32_t startNodeId, int32_t startBuildingId, int32_t endNodeId,
                              int32_t endBuildingId) const;

    // The outdoor nodes at the ends of the entrance/exit transitions that lead into the building (or out
    // of it, for the exit nodes). A non-empty type set keeps only transitions whose building entrance has
    // one of the types; an empty set keeps all, with or without an entrance record. Logs one verbose
    // line with the transition ids used.
    HashSet<int32_t> getValidEntranceNodes(int32_t buildingId,
                                           const EnumHashSet<EntranceExitType>& types) const;
    HashSet<int32_t> getValidEntranceNodes(int32_t buildingId) const;
    HashSet<int32_t> getValidExitNodes(int32_t buildingId, const EnumHashSet<EntranceExitType>& types) const;
    HashSet<int32_t> getValidExitNodes(int32_t buildingId) const;
    // The outdoor-zone ends of every entrance/exit transition that may be taken from (entrance) or into
    // (exit) the property's outdoor zone.
    HashSet<int32_t> getAllValidEntranceNodes() const;
    HashSet<int32_t> getAllValidExitNodes() const;
    // Whether the node belongs to the node path: it has links, and it is not one of an isolated pair of
    // nodes linked only to each other unless the pair's transitions lead to different buildings.
    bool isNodeLinkedToNodePath(int32_t nodeId) const;

    // Spatial grid look-ups (30 m cells; buffers in map metres). Null or empty without a grid.
    // The union of the grid cells within `buffer` of the point, or along the segment.
    std::shared_ptr<SpatialGridCell> getSpatialGridCell(const IMercator& point, float buffer) const;
    std::shared_ptr<SpatialGridCell> getSpatialGridCell(const Line& line, float buffer) const;
    // The polygon and node ids of getSpatialGridCell(point, buffer).
    HashSet<int32_t> getLocalPolygonIds(const IMercator& point, float buffer) const;
    HashSet<int32_t> getLocalNodeIds(const IMercator& point, float buffer) const;
    // The building ids (above 0) of the local polygons.
    HashSet<int32_t> getLocalBuildingIds(const IPoint& point, float buffer) const;
    // Whether the grid cell that holds the point holds something.
    bool isPointInsideGrid(const IPoint& point) const;

    // Containment. Whether the point lies inside the property boundary's outer ring.
    bool isPointInsideProperty(const IPoint& point) const;
    // Whether the point lies inside the property and outside the outline of every building near it
    // (within 70 m) that the map-data manager knows.
    bool isPointInsidePropertyAndOutsideOfBuildings(const IMercator& point) const;

    // Line of sight past blocking polygons: those whose entity blocks line of sight (rooms, washrooms,
    // inaccessible areas, walls, buildings) and, with `floorOpeningsBlock`, floor openings.
    // Whether the target is seen from at least one corner of the polygon; a segment that only touches an
    // edge, and edges that meet at the corner, do not block.
    bool hasLineOfSightFromPolygon(int32_t polygonId, const IMercatorZone& target,
                                   bool floorOpeningsBlock) const;
    // Whether no blocking polygon's edge meets the segment (touching blocks); a polygon that holds both
    // points does not block.
    bool hasLineOfSight(const IMercator& from, const IMercator& to, bool floorOpeningsBlock) const;
    // The same towards the node; false for an unknown node. A polygon of an entity that owns the node
    // does not block a place inside it either.
    bool hasLineOfSight(const IMercator& from, int32_t nodeId, bool floorOpeningsBlock) const;

    // Landmarks for route instructions, searched as a building's are (NearbyLandmarks); entities that the
    // map data names but the property lacks are skipped. Ids of landmarks near the entity, nearest first:
    // its parent (when the parent is an entity of the property), then the top-level entities seen from its
    // nodes, each once (the parent may occur again). An unknown entity gives an empty list.
    std::vector<int32_t> getNearbyLandmarkEntityIds(int32_t entityId) const;
    // The top-level entities with a polygon within 50 m of the node (other than the entity and its
    // containers), each with its distance to the node weighted by size: a polygon of a third of the
    // largest area or less, or without a positive area, counts three times its distance. Those not seen
    // from their polygon are left out, and the order is not kept. For a point of interest whose node lies
    // in such a polygon: only that entity, with 0.
    std::vector<std::pair<int32_t, float>> getNearbyEntityDistanceSizes(int32_t nodeId,
                                                                        int32_t entityId) const;

  protected:
    // Data with every member null, for subclasses that fill the members themselves.
    PropertyData(int32_t propertyId, int32_t version);

    int32_t propertyId_;
    int32_t version_;
    std::shared_ptr<PropertyInfo> propertyInfo_;
    std::shared_ptr<PropertyEntities> propertyEntities_;
    std::shared_ptr<PropertyNodes> propertyNodes_;
    std::shared_ptr<PropertyPoints> propertyPoints_;
    std::shared_ptr<PropertyPolygons> propertyPolygons_;
    std::shared_ptr<PropertyPolylines> propertyPolylines_;
    // Null when there are no polygons.
    std::shared_ptr<PropertySpatialGrid> propertySpatialGrid_;
    std::shared_ptr<PropertyTransitions> propertyTransitions_;
    std::shared_ptr<CartoCssFileInfo> cartoCssFileInfo_;
    // Building id -> id of the property entity that outlines the building.
    std::unordered_map<int32_t, int32_t> buildingToEntity_;

  private:
    static constexpr char kLogTag[] = "PropertyData:";

    // Parses `bytes` into the message of `code` and builds its collection; false when the bytes do not
    // parse (the collection then stays null).
    bool buildCollection(int32_t code, ByteArray& bytes);
    void initSpatialGrid();
    void initBuildingToEntityMap();
    void toastVersions() const;
    // The entrance (or exit) nodes of the building; the shared body of the four public forms.
    HashSet<int32_t> validBuildingNodes(int32_t buildingId, const EnumHashSet<EntranceExitType>& types,
                                        bool entrance) const;
    // The outdoor-zone nodes of all entrance (or exit) transitions.
    HashSet<int32_t> allValidBuildingNodes(bool entrance) const;
    // Whether the polygon blocks line of sight; null for a polygon that does not (or is missing).
    std::shared_ptr<MapPolygon> blockingPolygon(int32_t polygonId, bool floorOpeningsBlock) const;
    // The point-to-point test; `nodeId` (-1 for none) names the node at `to`.
    bool lineOfSight(const IMercator& from, const IMercator& to, int32_t nodeId,
                     bool floorOpeningsBlock) const;
};

}  // namespace VelnoraCpp
