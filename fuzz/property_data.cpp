// A property's map data arrives from the host's store as one byte array per data-type code, and the
// bytes come from a server we do not control. The input is split into (code, bytes) items, fed to the
// property-data builder, validated and read back through its getters and look-ups. Nothing may crash;
// the sanitizers catch any fault on the way. The builders log to standard output: run libFuzzer with
// -close_fd_mask=1 to keep it quiet.
//
// Input format, repeated to the end: one selector byte; when its high bit is set the item is a null byte
// array, otherwise two little-endian length bytes follow and then that many payload bytes (fewer when the
// input ends first). The low seven bits pick the code, modulo 8, among 120, 200, 400, 500, 600, 700,
// 1100 and the unknown code 300. A later item of a code replaces an earlier one.
//
// The read-back also runs the look-ups, the spatial queries and the line-of-sight and landmark queries,
// at the data's own coordinates and at extreme ones (huge, infinite, not a number).
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/InitPropertyData.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/models/property/PropertyNodes.h"
#include "engine/map-data/models/property/PropertyPoints.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "engine/map-data/models/property/PropertyPolylines.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;

constexpr int32_t kCodes[8] = {120, 200, 400, 500, 600, 700, 1100, 300};

// Property 1 is known to the map-data manager and the version toast is switched on, so that complete
// inputs validate and reach the toast text (the developer manager drops it: toasts are not enabled).
void setUpOnce() {
    static const bool done = [] {
        auto info = std::make_shared<PropertyInfo>();
        info->deserialize(R"({"propertyId":1,"name":"Fuzz","positioningMode":"MODE_POSITIONING",
            "maxRootVersions":{"MODE_POSITIONING":1},"centroid":{"x":0,"y":0},
            "southWestMostPoint":{"x":-500,"y":-500},"northEastMostPoint":{"x":500,"y":500},
            "inclination_Deg":60.0,"declination_Deg":2.0,"magIntensity_uT":48.0,"buildingInfoMap":{}})");
        MapDataManager::getInstance()->putPropertyInfo(1, info);
        DeveloperParams::toast_property_building_versions = true;
        return true;
    }();
    (void)done;
}

// Reads everything the data offers; the sum keeps the reads from being optimised away.
int64_t readBack(const PropertyData& data) {
    int64_t sum = data.validateData() ? 1 : 0;
    sum += static_cast<int64_t>(data.getCartoCssFilerId().size());
    if (const auto entities = data.getPropertyEntities()) {
        for (const auto& [id, entity] : entities->getEntityMap()) {
            if (entity == nullptr) continue;
            if (data.getEntityByBuilding(entity->getBuildingId()) != nullptr) ++sum;
        }
    }
    const auto transitions = data.getPropertyTransitions();
    if (transitions != nullptr) {
        for (const auto& [id, t] : transitions->getTransitionMap()) {
            if (t == nullptr) continue;
            if (transitions->getTransition(t->getStartNodeId(), t->getEndNodeId()) != nullptr) ++sum;
            if (transitions->getTransition(t->getEndNodeId(), t->getEndBuildingId(), t->getStartNodeId(),
                                           t->getStartBuildingId()) != nullptr) {
                ++sum;
            }
            sum += static_cast<int64_t>(
                transitions
                    ->getPropertyNodesLinkedToBuildingNode(t->getStartNodeId(), t->getStartBuildingId())
                    .size());
        }
    }
    if (const auto nodes = data.getPropertyNodes()) {
        for (const auto& [id, node] : nodes->getNodeMap()) {
            if (node != nullptr && nodes->getNode(id) == node) sum += node->getX() > 0.0 ? 1 : 0;
        }
    }
    if (const auto polygons = data.getPropertyPolygons()) {
        sum += static_cast<int64_t>(polygons->getPolygonMap().size());
        if (const auto boundary = polygons->getPropertyBoundary()) {
            sum += static_cast<int64_t>(boundary->getBoundary().size());
        }
    }
    if (const auto points = data.getPropertyPoints())
        sum += static_cast<int64_t>(points->getPointMap().size());
    if (const auto lines = data.getPropertyPolylines())
        sum += static_cast<int64_t>(lines->getPolylineMap().size());
    return sum;
}

// At most this many elements of each kind take part in the queries, so one input stays fast; a line
// query towards an extreme point densifies up to the grid's bound, so the line queries use fewer.
constexpr int kMaxQueried = 8;
constexpr size_t kMaxLineQueried = 2;

// Points every query meets: extreme coordinates, then the map's own places.
constexpr size_t kExtremePoints = 8;
std::vector<Mercator> queryPoints(const PropertyData& data) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kMax = std::numeric_limits<double>::max();
    const std::array<Mercator, kExtremePoints> extremes = {
        Mercator(0.0, 0.0),  Mercator(1e300, -1e300), Mercator(kInf, 0.0),  Mercator(-kInf, kInf),
        Mercator(kNaN, 1.0), Mercator(kMax, kMax),    Mercator(-kMax, 5.0), Mercator(1e9, 1e9)};
    std::vector<Mercator> points(extremes.begin(), extremes.end());
    if (const auto nodes = data.getPropertyNodes()) {
        int n = 0;
        for (const auto& [id, node] : nodes->getNodeMap()) {
            if (node == nullptr || ++n > kMaxQueried) break;
            points.emplace_back(node->getX(), node->getY());
        }
    }
    return points;
}

// Runs the queries of the property's outdoor graph and geometry.
int64_t query(const PropertyData& data) {
    int64_t sum = 0;
    std::vector<int32_t> nodeIds = {-1, 0, 1};
    if (const auto nodes = data.getPropertyNodes()) {
        for (const auto& [id, node] : nodes->getNodeMap()) {
            if (static_cast<int>(nodeIds.size()) >= kMaxQueried) break;
            nodeIds.push_back(id);
        }
    }
    std::vector<int32_t> buildingIds = {-1, 0, 1, 2};
    if (const auto transitions = data.getPropertyTransitions()) {
        int n = 0;
        for (const auto& [id, t] : transitions->getTransitionMap()) {
            if (t == nullptr || ++n > kMaxQueried) break;
            buildingIds.push_back(t->getStartBuildingId());
            sum += data.getTransitionType(t->getStartNodeId(), t->getStartBuildingId(), t->getEndNodeId(),
                                          t->getEndBuildingId());
            sum += data.getTransitionType(t->getEndNodeId(), t->getEndBuildingId(), t->getStartNodeId(),
                                          t->getStartBuildingId());
            if (data.getTransition(t->getStartNodeId(), t->getEndNodeId()) != nullptr) ++sum;
        }
    }
    EnumHashSet<EntranceExitType> primary;
    primary.insert(PRIMARY_ENTRANCE);
    for (const int32_t b : buildingIds) {
        sum += static_cast<int64_t>(data.getValidEntranceNodes(b).size());
        sum += static_cast<int64_t>(data.getValidEntranceNodes(b, primary).size());
        sum += static_cast<int64_t>(data.getValidExitNodes(b).size());
    }
    sum += static_cast<int64_t>(data.getAllValidEntranceNodes().size());
    sum += static_cast<int64_t>(data.getAllValidExitNodes().size());
    for (const int32_t n : nodeIds) sum += data.isNodeLinkedToNodePath(n) ? 1 : 0;

    const std::vector<Mercator> points = queryPoints(data);
    for (size_t k = 0; k < points.size(); ++k) {
        const Mercator& p = points[k];
        sum += data.isPointInsideProperty(p) ? 1 : 0;
        sum += data.isPointInsidePropertyAndOutsideOfBuildings(p) ? 1 : 0;
        sum += data.isPointInsideGrid(p) ? 1 : 0;
        // A buffer beyond the grid merges every cell, whatever the point: asked at the first extreme point
        // and the first place of the map only, as each costs a pass over the whole grid.
        const bool wholeGrid = k == 0 || k == kExtremePoints;
        sum += static_cast<int64_t>(data.getLocalNodeIds(p, wholeGrid ? 1e30f : 30.0f).size());
        sum += static_cast<int64_t>(data.getLocalBuildingIds(p, 70.0f).size());
        for (size_t i = 0; i < nodeIds.size() && i < kMaxLineQueried + 2; ++i)
            sum += data.hasLineOfSight(p, nodeIds[nodeIds.size() - 1 - i], true) ? 1 : 0;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        sum += data.hasLineOfSight(points[i], points[i + 1], false) ? 1 : 0;
        if (const auto cell = data.getSpatialGridCell(Line(points[i], points[i + 1]), 30.0f)) {
            sum += static_cast<int64_t>(cell->getPolygonIds().size());
        }
    }
    if (const auto polygons = data.getPropertyPolygons()) {
        int n = 0;
        for (const auto& [id, polygon] : polygons->getPolygonMap()) {
            if (polygon == nullptr || ++n > static_cast<int>(kMaxLineQueried)) break;
            for (const Mercator& p : points) {
                sum += data.hasLineOfSightFromPolygon(id, MercatorZone(Zone(1, -1, -1), p), false) ? 1 : 0;
            }
        }
    }
    if (const auto entities = data.getPropertyEntities()) {
        int n = 0;
        for (const auto& [id, entity] : entities->getEntityMap()) {
            if (entity == nullptr || ++n > kMaxQueried) break;
            sum += static_cast<int64_t>(data.getNearbyLandmarkEntityIds(id).size());
            // Each distance walks lines of sight over the grid: a few entities, from the last nodes (the
            // map's own, after the unknown ids).
            if (n > static_cast<int>(kMaxLineQueried)) continue;
            for (size_t i = 0; i < nodeIds.size() && i < kMaxLineQueried + 1; ++i) {
                sum += static_cast<int64_t>(
                    data.getNearbyEntityDistanceSizes(nodeIds[nodeIds.size() - 1 - i], id).size());
            }
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    fuzz::FuzzInput in(data, size);
    HashMap<int32_t, ByteArray> items = fuzz::readItems(in, kCodes, 2);
    const InitPropertyData property(1, items, 1);
    volatile int64_t sink = readBack(property) + query(property);
    (void)sink;
    return 0;
}
