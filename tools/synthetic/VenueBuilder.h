#pragma once

// A builder of synthetic venues for tests and tools: one property with its buildings, floors, map entities,
// routing graph, transitions, entrances, radio fingerprints, magnetic map and mixed hex grid, produced as
// the map-data messages and the description JSON that the engine's readers take.
//
// Coordinates: every point handed to the builder is an absolute map point in metres (x east, y north).
// The builder stores it in the messages relative to the container's offset (`VenueBuilder::origin` for
// property containers, `BuildingBuilder::origin` for building containers), so readers that forget to add
// the offsets give wrong positions.
//
// Identifiers (all derived from the building id b, the floor number n and the order of the calls k,
// counted from 1 per floor or per container):
//   floor id                      10 * b + n unless given to `floor(n, floorId)`
//   building entity               1000 * b + 100 * n + k   (polygon, polyline or point id = entity id)
//   building node                 10000 * b + 100 * n + k
//   building transition           100 * b + k
//   building entrance             10 * b + k
//   cluster                       100000 * b + 1000 * n + k
//   property entity, node, transition: k (polygon, polyline or point id = entity id)
// A building's outline is a property entity (structure/building) created by `BuildingBuilder::outline`;
// the building polygons' boundary reuses its id. Element k = 1 of every floor is its floor boundary
// (boundary/floor boundary, in the floor's boundary map), with the outline given to
// `FloorBuilder::boundary` or else the building outline.
//
// Routing graph: nodes are made by the element calls (a door node for rooms and stores, one node per
// transition end and entrance) and by `pathway`, whose nodes are linked in the order given (link two
// pathways of a floor with `link`). Links within a floor are symmetric and their length is the Euclidean
// distance. Nodes made by element calls are linked to the nearest pathway node of their floor (the lowest
// id on ties) when the messages are made, so the order of the calls does not matter. The two end nodes of
// every building transition (stairs, elevator, escalator) are linked across the floors as the transition
// may be travelled: from its start to its end, and back only when it is reversible (an escalator is not);
// the length of such a link is the straight-line distance between the two ends, with the transition's
// delta height as its vertical part. Entrances are joined to the property's nodes by their property
// transitions only (the two sides' node ids are not one id space).
//
// Names given to rooms, stores and other elements are written as the entity's map-style text class name,
// the only text an entity message carries; entrances and the description JSON carry real names.
//
// Misuse (an invalid entrance type or hex grid, more than 99 elements of a kind on a floor or 999 at the
// property level) throws std::invalid_argument or std::length_error, which the test then reports.
//
// Not thread-safe; a builder is meant to be filled and read by one test.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp::Synthetic {

// An absolute map point, metres.
struct XY {
    double x = 0.0;
    double y = 0.0;
};

// A polygon outline given as its corners in order, not closed (the readers close it).
using Ring = std::vector<XY>;

// The axis-aligned rectangle with corners (x1, y1) and (x2, y2), anticlockwise from (x1, y1).
Ring rect(double x1, double y1, double x2, double y2);

// The mean received signal strength (dBm) of a transmitter of `txPowerDbm` heard `d` metres away (at least
// 1 m) and `floorGap` floors apart: 22 log10(d) + 15 dB per floor below the transmit power. The builder's
// fingerprints and the synthetic walk's scans both use it, so that the two agree.
float modelRss(float txPowerDbm, double d, int floorGap);

// Hex occupancy codes the builder writes into the mixed hex grid for each kind of place.
struct HexTypes {
    int wall = 100;
    int obstacle = 200;  // furniture
    int floorOpening = 300;
    int pathway = 400;
    int room = 500;  // rooms and washrooms
    int store = 600;
    int transition = 700;  // stairs, elevators, escalators
    int entrance = 800;
    int open = 900;  // inside the floor boundary but in no area
    int outdoor = 1000;
};

class VenueBuilder;
class BuildingBuilder;

// ---- For the builders' own use: the map elements of one container (a building floor or the property).

// One map element: an entity with its polygon (`ring`), polyline (`line`) or point geometry.
struct MapArea {
    int entityId = 0;
    int entityType = 0;
    int subType = 0;
    int buildingId = -1;  // property level: the building whose outline this is
    std::string name;
    std::string cssClass;     // map-style class name; empty: the layer name
    Ring ring;                // polygon elements
    std::vector<XY> line;     // polyline elements
    std::optional<XY> point;  // point elements
    int hexType = 0;          // 0: not part of the hex classification
    float height = 0.0f;
};

// One routing node.
struct MapNode {
    int id = 0;
    XY at;
    int entityId = 0;
    bool linkToPathway = false;
    // Links to the nodes at the other ends of the node's transitions (node id to length, metres), written
    // after the links of its own floor.
    std::map<int, float> transitionLinks;
    std::vector<int> linkedTransitionIds;
    std::vector<int> linkedParentTransitionIds;
};

// The elements, nodes and explicit links of one container with its identifier scheme: the k-th element
// gets entity id `entityIdBase + k`, the k-th node node id `nodeIdBase + k` (k from 1, at most 99; at most
// 999 for the property, whose bases are 0).
class MapElements {
  public:
    MapElements(int entityIdBase, int nodeIdBase, const char* entitiesWhat, const char* nodesWhat);

    // Adds the element with the next entity id and returns that id.
    int addArea(MapArea area);
    // Adds a node with the next node id and returns that id.
    int addNode(XY at, int entityId, bool linkToPathway);
    // Adds `area` (a pathway) and a node at each of `nodes`, linked in order; returns the entity id.
    int addPathway(MapArea area, const std::vector<XY>& nodes);
    // Adds the element and, when `door` is given, a node there linked to the nearest pathway node.
    int addWithDoor(MapArea area, std::optional<XY> door);
    void addLink(int nodeA, int nodeB) { links_.emplace_back(nodeA, nodeB); }
    // Null when unknown.
    MapArea* findArea(int entityId);
    MapNode* findNode(int nodeId);

    const std::vector<MapArea>& areas() const { return areas_; }
    const std::vector<MapNode>& nodes() const { return nodes_; }
    std::vector<MapNode>& mutableNodes() { return nodes_; }
    const std::vector<std::pair<int, int>>& links() const { return links_; }
    // The links with the pathway chains and the links of element nodes to their nearest pathway node
    // (the lowest id on ties) resolved; symmetric, lengths in metres.
    std::map<int, std::map<int, float>> resolvedLinks() const;

    // The element and node added last (0 before the first); `markLast` names another element.
    int lastEntityId() const { return lastEntityId_; }
    int lastNodeId() const { return lastNodeId_; }
    void markLast(int entityId) { lastEntityId_ = entityId; }

  private:
    // The most elements of a kind: 999 for the property's container (base 0), else 99.
    int maxCount() const;

    int entityIdBase_;
    int nodeIdBase_;
    const char* entitiesWhat_;
    const char* nodesWhat_;
    std::vector<MapArea> areas_;
    std::vector<MapNode> nodes_;
    std::vector<std::pair<int, int>> links_;
    int lastEntityId_ = 0;
    int lastNodeId_ = 0;
};

// One floor of a building. Element calls return the floor for chaining; `lastEntityId` and
// `lastNodeId` give the identifiers of the element just added.
class FloorBuilder {
  public:
    FloorBuilder(BuildingBuilder& building, int floorNumber, int floorId);

    int floorId() const { return floorId_; }
    int floorNumber() const { return floorNumber_; }
    // The short label of the description JSON ("floorNameShort"); defaults to "L<number>".
    FloorBuilder& shortName(std::string name);

    // The floor's boundary (boundary/floor boundary entity); defaults to the building outline.
    FloorBuilder& boundary(const Ring& ring);
    // A walkable pathway (structure/pathway); `nodes` become pathway nodes linked in order.
    FloorBuilder& pathway(const Ring& ring, const std::vector<XY>& nodes = {}, std::string name = "");
    // A room (structure/room) with a door node at `door`, linked to the nearest pathway node.
    FloorBuilder& room(const Ring& ring, std::string name, std::optional<XY> door = std::nullopt);
    // A store: a room whose map-style class is "store"; its hex type is HexTypes::store.
    FloorBuilder& store(const Ring& ring, std::string name, std::optional<XY> door = std::nullopt);
    // A washroom (structure/washroom) with an optional door node.
    FloorBuilder& washroom(const Ring& ring, std::optional<XY> door = std::nullopt);
    // A floor opening (structure/floor opening); it becomes a hole of every pathway of the floor.
    FloorBuilder& floorOpening(const Ring& ring);
    // A piece of furniture (obstacle/furniture).
    FloorBuilder& furniture(const Ring& ring, std::string name = "");
    // A wall (obstacle/wall) from `a` to `b`: a rectangle `thickness` metres wide centred on the segment.
    FloorBuilder& wall(XY a, XY b, double thickness = 0.2);
    // A point of interest (type 400) with a point geometry, in the building points item.
    FloorBuilder& pointOfInterest(XY at, std::string name);
    // A polyline element (obstacle/obstruction, for example a railing), in the building polylines item.
    FloorBuilder& railing(const std::vector<XY>& points, std::string name = "");
    // An outdoor area next to the building: only the mixed hex grid uses it (HexTypes::outdoor).
    FloorBuilder& outdoorArea(const Ring& ring);
    // A routing node of this floor that belongs to no entity and is linked by `link` only.
    FloorBuilder& node(XY at);
    // A symmetric link between two nodes of this floor (any ids the builder made).
    FloorBuilder& link(int nodeA, int nodeB);

    // A Wi-Fi access point of this floor; its info gives floor probability 0.8 for this floor and 0.1
    // for each floor next to it, and its fingerprints cover the clusters of those floors within the venue's
    // fingerprint range.
    FloorBuilder& accessPoint(std::string bssid, std::string ssid, XY at, float txPowerDbm = -35.0f);
    // A BLE beacon (iBeacon identity) on this floor; it also gets an access-point info of RSS type BLE.
    FloorBuilder& beacon(std::string bssid, std::string proximityUuid, int major, int minor, XY at,
                         float txPowerDbm = -59.0f);
    // A fingerprint cluster with the given outline.
    FloorBuilder& cluster(const Ring& ring);
    // Square clusters of side `cellSize` over the floor boundary's bounding box, kept where the cell's
    // centre lies inside the floor boundary.
    FloorBuilder& clusterGrid(double cellSize);

    // The identifiers of the entity and node added last (0 before the first).
    int lastEntityId() const { return elements_.lastEntityId(); }
    int lastNodeId() const { return elements_.lastNodeId(); }
    // The entity id of the floor boundary (made on first use).
    int boundaryEntityId();

    // Back to the building, for chaining across floors.
    BuildingBuilder& building() { return building_; }

    // ---- For the builder's own use.
    struct Transmitter {
        std::string bssid;
        std::string ssid;
        bool ble = false;
        std::string proximityUuid;
        int major = 0;
        int minor = 0;
        XY at;
        float txPowerDbm = 0.0f;
    };
    struct ClusterDef {
        int id = 0;
        Ring ring;
    };

    int addArea(MapArea area) { return elements_.addArea(std::move(area)); }
    int addNode(XY at, int entityId, bool linkToPathway) {
        return elements_.addNode(at, entityId, linkToPathway);
    }
    MapNode* findNode(int nodeId) { return elements_.findNode(nodeId); }

    // The floor's elements, nodes and explicit links.
    const MapElements& elements() const { return elements_; }
    const std::vector<MapArea>& areas() const { return elements_.areas(); }
    const std::vector<MapNode>& nodes() const { return elements_.nodes(); }
    std::vector<MapNode>& mutableNodes() { return elements_.mutableNodes(); }
    const std::vector<std::pair<int, int>>& links() const { return elements_.links(); }
    const std::vector<Transmitter>& transmitters() const { return transmitters_; }
    const std::vector<ClusterDef>& clusters() const { return clusters_; }
    const std::vector<Ring>& outdoorAreas() const { return outdoorAreas_; }
    const std::string& getShortName() const { return shortName_; }
    // The floor boundary ring: the explicit one or the building outline.
    Ring boundaryRing() const;

  private:
    BuildingBuilder& building_;
    int floorNumber_;
    int floorId_;
    std::string shortName_;
    int clusterCount_ = 0;
    int boundaryEntityId_ = 0;
    MapElements elements_;
    std::vector<Transmitter> transmitters_;
    std::vector<ClusterDef> clusters_;
    std::vector<Ring> outdoorAreas_;
};

// One building of the venue.
class BuildingBuilder {
  public:
    BuildingBuilder(VenueBuilder& venue, int buildingId);
    BuildingBuilder(const BuildingBuilder&) = delete;
    BuildingBuilder& operator=(const BuildingBuilder&) = delete;

    int buildingId() const { return buildingId_; }
    // Display name (description JSON "name").
    BuildingBuilder& name(std::string name);
    // The map offset of the building containers; defaults to the outline's first corner.
    BuildingBuilder& origin(XY offset);
    // The building's outline: a property entity (structure/building, made by the first call) and the
    // building boundary polygon.
    BuildingBuilder& outline(const Ring& ring);
    // The floor of that number (created on first use with floor id 10 * building id + number).
    FloorBuilder& floor(int floorNumber);
    // The floor of that number with an explicit floor id (created on first use).
    FloorBuilder& floor(int floorNumber, int floorId);
    // The floor used when nothing else is known ("defaultFloorId"); defaults to the lowest floor number.
    BuildingBuilder& defaultFloor(int floorNumber);
    // Data version of the building ("maxRootVersions" entry of its positioning mode and item versions).
    BuildingBuilder& version(int version);
    // The mixed hex grid: circumradius of layer 0 (metres) and number of layers (1 to 3).
    BuildingBuilder& hexGrid(double baseSize, int layers);
    // The magnetic map's hex circumradius (metres).
    BuildingBuilder& magneticHexSize(double size);
    // Floor-to-floor height (metres), written as the transitions' delta height.
    BuildingBuilder& floorHeight(double metres);

    // Stairs between two floors: a stairs entity on each floor (polygon `area`, the same outline on
    // both), a node on each at `at`, and one reversible transition. Returns the transition id.
    int stairs(int fromFloorNumber, int toFloorNumber, const Ring& area, XY at);
    // An elevator serving the given floors: one elevator entity and node per floor and a reversible
    // transition between each pair of consecutive floors. Returns the transition ids in floor order.
    std::vector<int> elevator(const std::vector<int>& floorNumbers, const Ring& area, XY at);
    // An escalator from one floor to another, usable only in that direction. Returns the transition id.
    int escalator(int fromFloorNumber, int toFloorNumber, const Ring& area, XY at);
    // An entrance of `floorNumber`: an entrance/exit entity (polygon `area`), a building node at `door`,
    // the building entrance record at `door`, a property node at `outside` (linked to the nearest
    // property pathway node) and a reversible property transition of type entrance/exit between the two
    // nodes. `type` is an EntranceExitType code (10 primary). Returns the entrance id.
    int entrance(int floorNumber, const Ring& area, XY door, XY outside, std::string name, int type = 10);

    // What each `entrance` call made, in call order.
    struct EntranceIds {
        int entranceId = 0;
        int entityId = 0;
        int buildingNodeId = 0;
        int propertyNodeId = 0;
        int propertyTransitionId = 0;
    };
    const std::vector<EntranceIds>& entranceIds() const { return entrances_; }

    // ---- For the builder's own use.
    struct TransitionDef {
        int id = 0;
        int type = 0;
        bool reversible = true;
        int startFloorId = 0;
        int startNodeId = 0;
        int endFloorId = 0;
        int endNodeId = 0;
        double deltaHeight = 0.0;
    };
    struct EntranceDef {
        int id = 0;
        int floorId = 0;
        int entityId = 0;
        std::string name;
        XY door;
        int type = 0;
    };

    VenueBuilder& venue() { return venue_; }
    const VenueBuilder& venue() const { return venue_; }
    const std::string& getName() const { return name_; }
    XY getOrigin() const;
    const Ring& getOutline() const { return outline_; }
    int outlineEntityId() const { return outlineEntityId_; }
    int getDefaultFloorId() const;
    int getVersion() const { return version_; }
    double getHexBaseSize() const { return hexBaseSize_; }
    int getHexLayers() const { return hexLayers_; }
    double getMagneticHexSize() const { return magneticHexSize_; }
    double getFloorHeight() const { return floorHeight_; }
    const std::map<int, std::unique_ptr<FloorBuilder>>& floors() const { return floors_; }
    const std::vector<TransitionDef>& transitions() const { return transitions_; }
    const std::vector<EntranceDef>& entranceDefs() const { return entranceDefs_; }
    FloorBuilder* floorById(int floorId) const;

  private:
    int addTransitionEntity(int floorNumber, int subType, const std::string& name, const Ring& area, XY at);
    // A transition of `type` between two floors, with a transition entity (`subType`, `name`) and node on
    // each; returns the transition id.
    int addTransition(int type, bool reversible, int subType, const std::string& name, int fromFloorNumber,
                      int toFloorNumber, const Ring& area, XY at);

    VenueBuilder& venue_;
    int buildingId_;
    std::string name_;
    std::optional<XY> origin_;
    Ring outline_;
    int outlineEntityId_ = 0;
    std::optional<int> defaultFloorNumber_;
    int version_ = 3;
    double hexBaseSize_ = 0.75;
    int hexLayers_ = 3;
    double magneticHexSize_ = 1.0;
    double floorHeight_ = 4.5;
    // Ordered by floor number.
    std::map<int, std::unique_ptr<FloorBuilder>> floors_;
    std::vector<TransitionDef> transitions_;
    std::vector<EntranceDef> entranceDefs_;
    std::vector<EntranceIds> entrances_;
};

// The whole venue: the property, its outdoor map data and its buildings, and the outputs.
class VenueBuilder {
  public:
    explicit VenueBuilder(int propertyId = 1);
    VenueBuilder(const VenueBuilder&) = delete;
    VenueBuilder& operator=(const VenueBuilder&) = delete;
    VenueBuilder(VenueBuilder&&) = delete;

    int propertyId() const { return propertyId_; }

    // ---- Description.
    VenueBuilder& name(std::string name);
    // The map offset of the property containers (nodes, points, polygons, polylines).
    VenueBuilder& origin(XY offset);
    // The property outline: the loose boundary of the description and the property boundary polygon.
    VenueBuilder& boundary(const Ring& ring);
    // The place's magnetic field: inclination and declination in degrees, intensity in microtesla.
    VenueBuilder& geomagnetic(double inclinationDeg, double declinationDeg, double intensityMicroTesla);
    double getInclinationDeg() const { return inclinationDeg_; }
    double getDeclinationDeg() const { return declinationDeg_; }
    double getIntensityMicroTesla() const { return intensityMicroTesla_; }
    // The positioning mode name of the property and of every building (default "MODE_POSITIONING").
    VenueBuilder& positioningMode(std::string modeName);
    // Data version of the property.
    VenueBuilder& version(int version);
    // How far from a transmitter the survey heard it: its fingerprints cover the clusters whose centre lies
    // within this distance (metres, 40 by default).
    VenueBuilder& fingerprintRange(double metres);
    // Whether every fingerprint cluster is calibrated, as in a building in service. By default every other
    // cluster is left uncalibrated, which the fingerprint and feasibility tests rely on.
    VenueBuilder& allClustersCalibrated(bool calibrated);
    bool getAllClustersCalibrated() const { return allClustersCalibrated_; }
    // An edit applied to the parameters of every building after the builder wrote its own (for the
    // settings of a venue in service: predicted paths, motion model, signal processing).
    using BuildingParamsEdit = std::function<void(PositioningProto::BuildingParams&)>;
    VenueBuilder& editBuildingParams(BuildingParamsEdit edit);

    // ---- Buildings.
    // The building of that id, created on first use.
    BuildingBuilder& building(int buildingId);

    // ---- Property-level map data.
    // An outdoor pathway (structure/pathway); `nodes` become property pathway nodes linked in order.
    VenueBuilder& outdoorPathway(const Ring& ring, const std::vector<XY>& nodes = {}, std::string name = "");
    // An outdoor point of interest (type 400) with a point geometry.
    VenueBuilder& outdoorPoint(XY at, std::string name);
    // An outdoor polyline (obstacle/vegetation, a hedge).
    VenueBuilder& outdoorHedge(const std::vector<XY>& points, std::string name = "");
    // The property entity added last (0 before the first).
    int lastEntityId() const { return elements_.lastEntityId(); }

    // ---- Outputs.
    // The property description JSON text (one property with its buildings and floors).
    std::string descriptionJson() const;
    // The property's items keyed by property data-type code: 120, 200, 400, 500, 600, 700, 1100.
    HashMap<int, ByteArray> propertyItems() const;
    // A building's items keyed by building data-type code: 50, 200, 480, 600, 800, 900, 1203, 1301, 1400,
    // 1500, 1600, 1700, 1800, 1900, 2500. Empty for an unknown building.
    HashMap<int, ByteArray> buildingItems(int buildingId) const;

    // The property messages one by one.
    PositioningProto::PropertyCartoCssZipFile propertyCartoCss() const;
    PositioningProto::PropertyEntities propertyEntities() const;
    PositioningProto::PropertyNodes propertyNodes() const;
    PositioningProto::PropertyPoints propertyPoints() const;
    PositioningProto::PropertyPolygons propertyPolygons() const;
    PositioningProto::PropertyPolylines propertyPolylines() const;
    PositioningProto::PropertyTransitions propertyTransitions() const;

    // The building messages one by one (default messages for an unknown building).
    PositioningProto::BuildingAccessPointInfos buildingAccessPointInfos(int buildingId) const;
    PositioningProto::BuildingBeaconInfos buildingBeaconInfos(int buildingId) const;
    PositioningProto::BuildingCartoCssZipFile buildingCartoCss(int buildingId) const;
    PositioningProto::BuildingClusters buildingClusters(int buildingId) const;
    PositioningProto::BuildingEntities buildingEntities(int buildingId) const;
    PositioningProto::BuildingEntrances buildingEntrances(int buildingId) const;
    PositioningProto::BuildingMagneticMap buildingMagneticMap(int buildingId) const;
    PositioningProto::BuildingMixedHexGrid buildingMixedHexGrid(int buildingId) const;
    PositioningProto::BuildingNodes buildingNodes(int buildingId) const;
    PositioningProto::BuildingParams buildingParams(int buildingId) const;
    PositioningProto::BuildingPoints buildingPoints(int buildingId) const;
    PositioningProto::BuildingPolygons buildingPolygons(int buildingId) const;
    PositioningProto::BuildingPolylines buildingPolylines(int buildingId) const;
    PositioningProto::BuildingRssClusterMap buildingRssClusterMap(int buildingId) const;
    PositioningProto::BuildingTransitions buildingTransitions(int buildingId) const;

    // Single elements for unit tests of one model, found by identifier across the property and every
    // building (identifiers are unique within a venue, see the top of this file); empty when unknown.
    std::optional<PositioningProto::Entity> findEntity(int entityId) const;
    std::optional<PositioningProto::Node> findNode(int nodeId) const;
    // Building polygons (boundary map first, then polygon map) and property polygons.
    std::optional<PositioningProto::MapPolygon> findPolygon(int polygonId) const;
    std::optional<PositioningProto::MapPoint> findPoint(int pointId) const;
    std::optional<PositioningProto::MapPolyline> findPolyline(int polylineId) const;
    std::optional<PositioningProto::Transition> findTransition(int transitionId) const;
    std::optional<PositioningProto::BuildingEntrance> findEntrance(int entranceId) const;
    std::optional<PositioningProto::Cluster> findCluster(int clusterId) const;
    std::optional<PositioningProto::AccessPointInfo> findAccessPointInfo(const std::string& bssid) const;
    std::optional<PositioningProto::BeaconInfo> findBeaconInfo(const std::string& bssid) const;
    // Per-floor messages, found by floor id.
    std::optional<PositioningProto::FloorPolygons> findFloorPolygons(int floorId) const;
    std::optional<PositioningProto::FloorPoints> findFloorPoints(int floorId) const;
    std::optional<PositioningProto::FloorPolylines> findFloorPolylines(int floorId) const;
    std::optional<PositioningProto::FloorClusters> findFloorClusters(int floorId) const;
    std::optional<PositioningProto::FloorRssClusterMap> findFloorRssClusterMap(int floorId) const;
    std::optional<PositioningProto::FloorMagneticMap> findFloorMagneticMap(int floorId) const;
    std::optional<PositioningProto::FloorMixedHexGrid> findFloorMixedHexGrid(int floorId) const;
    // The building that holds the floor, 0 when none does.
    int buildingOfFloor(int floorId) const;

    // Serialises `message` into a new byte array.
    static std::shared_ptr<ByteArray> toByteArray(const google::protobuf::MessageLite& message);

    // ---- For the builders' own use.
    struct PropertyTransition {
        int id = 0;
        int buildingId = 0;
        int buildingFloorId = 0;
        int buildingNodeId = 0;
        int propertyNodeId = 0;
    };
    int addPropertyArea(MapArea area);
    int addPropertyNode(XY at, int entityId, bool linkToPathway);
    int addPropertyTransition(int buildingId, int floorId, int buildingNodeId, int propertyNodeId);
    XY getOrigin() const { return origin_; }
    const std::string& getPositioningMode() const { return positioningMode_; }
    const HexTypes& hexTypes() const { return hexTypes_; }
    const std::map<int, std::unique_ptr<BuildingBuilder>>& buildings() const { return buildings_; }

  private:
    Ring boundaryRing() const;

    int propertyId_;
    std::string name_ = "Test Venue";
    XY origin_{0.0, 0.0};
    Ring boundary_;
    double inclinationDeg_ = 60.0;
    double declinationDeg_ = 2.0;
    double intensityMicroTesla_ = 48.0;
    std::string positioningMode_ = "MODE_POSITIONING";
    int version_ = 5;
    double fingerprintRange_m_ = 40.0;
    bool allClustersCalibrated_ = false;
    BuildingParamsEdit buildingParamsEdit_;
    HexTypes hexTypes_;
    std::map<int, std::unique_ptr<BuildingBuilder>> buildings_;
    MapElements elements_;
    std::vector<PropertyTransition> transitions_;
    int transitionCount_ = 0;
};

}  // namespace VelnoraCpp::Synthetic
