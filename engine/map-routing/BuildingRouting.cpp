#include "engine/map-routing/BuildingRouting.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <unordered_set>
#include <utility>

#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RoutingDataProvider.h"
#include "engine/utils/data-structures/FlatHashMap.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

// Design of the search. Per search, one flat hash map holds each reached node's cost so far (g), estimated
// total (f), predecessor and whether it is open or closed, with the node's pointer and its estimate to the
// end, each looked up once per search. A node is never reopened once closed, though a cheaper estimate
// still overwrites its g, f and predecessor, as the cost model's predecessor-dependent penalties require.
// The open set is either a binary heap with lazy deletion (an entry is stale when its
// node is no longer open or its f has since dropped; f of an open node only ever drops) or, for reference,
// a hash set scanned whole. A node whose estimate is not below FLT_MAX (overflowed, infinite, not a
// number) is never selected, so a search whose open nodes are all like that ends with an empty path.
// Both open sets select the strictly least f, so they agree wherever no two open nodes tie.

namespace VelnoraCpp {
namespace {

// A stored link length that the search may use: finite and not negative.
bool isUsableLength(float length) { return std::isfinite(length) && length >= 0.0f; }

// Whether the two sets share an element.
bool intersects(const std::unordered_set<int32_t>& a, const std::unordered_set<int32_t>& b) {
    const auto& small = a.size() <= b.size() ? a : b;
    const auto& large = a.size() <= b.size() ? b : a;
    for (const int32_t id : small) {
        if (large.count(id) > 0) return true;
    }
    return false;
}

// getIndoorTransitionPenalty with a plain predecessor pointer (may be null).
float indoorTransitionPenalty(const Node* prev, const Node& from, const Node& to,
                              const GeoMagneticInfo& geoMagneticInfo, const BuildingDataUI& buildingData) {
    if (from.getFloorId() == to.getFloorId()) return 0.0f;
    // A ride through several floors of one transition chain pays on its first floor change only.
    if (prev != nullptr && prev->getFloorId() != from.getFloorId() &&
        intersects(prev->getLinkedTransitionIds(), from.getLinkedTransitionIds())) {
        return 0.0f;
    }
    const auto& fromIds = from.getLinkedTransitionIds();
    const auto& toIds = to.getLinkedTransitionIds();
    if (!intersects(fromIds, toIds)) return 0.0f;
    const std::shared_ptr<BuildingTransitions> transitions = buildingData.getBuildingTransitions();
    const std::shared_ptr<BuildingParams> params = buildingData.getBuildingParams();
    if (transitions == nullptr || params == nullptr) return 0.0f;
    const float realToMap = geoMagneticInfo.getRealToMap();
    float penalty = 0.0f;
    for (const int32_t id : fromIds) {
        if (toIds.count(id) == 0) continue;
        const std::shared_ptr<Transition> transition = transitions->getTransitions().get(id);
        if (transition == nullptr) continue;
        const float p = BuildingRouting::getTransitionPenalty(
            static_cast<TransitionType>(transition->getTransitionType()), params->getRoutingParams(),
            realToMap, UNKNOWN_ENTRANCE_TYPE);
        if (p > penalty) penalty = p;
    }
    return penalty;
}

// What the cost model needs of the map data, fetched once per search or per cost call.
struct BuildingContext {
    int32_t buildingId = -1;
    std::shared_ptr<BuildingDataUI> building;
    std::shared_ptr<PropertyData> property;
    std::shared_ptr<PropertyInfo> propertyInfo;
    std::shared_ptr<BuildingParams> params;
    std::shared_ptr<BuildingInfo> buildingInfo;
    std::shared_ptr<BuildingNodes> nodes;
    float realToMap = 1.0f;

    BuildingContext(RoutingDataProvider* provider, const RouteRequest& request)
        : buildingId(request.getBuildingId()) {
        if (provider == nullptr) return;
        building = provider->provideBuildingData(buildingId);
        property = provider->providePropertyData(request.getPropertyId());
        if (property != nullptr) propertyInfo = property->getPropertyInfo();
        if (propertyInfo != nullptr) realToMap = propertyInfo->getGeoMagneticInfo().getRealToMap();
        if (building != nullptr) {
            params = building->getBuildingParams();
            buildingInfo = building->getBuildingInfo();
            nodes = building->getBuildingNodes();
        }
    }

    // The node of that id, or null; `node` shares it, `find` only looks (valid while the context lives).
    std::shared_ptr<Node> node(int32_t id) const { return nodes == nullptr ? nullptr : nodes->getNode(id); }
    const Node* find(int32_t id) const {
        if (nodes == nullptr) return nullptr;
        const std::shared_ptr<Node>* entry = nodes->getNodeMap().findEntry(id);
        return entry == nullptr ? nullptr : entry->get();
    }

    // The floor number of a floor id, or empty when the building's description lacks the floor.
    std::optional<int32_t> floorNumber(int32_t floorId) const {
        if (buildingInfo == nullptr) return std::nullopt;
        const std::shared_ptr<FloorInfo>* floor = buildingInfo->getFloorInfoMap().findEntry(floorId);
        if (floor == nullptr || *floor == nullptr) return std::nullopt;
        return (*floor)->getFloorNumber();
    }

    // distanceBuilding for two present nodes: the stored length of `b` on `a` when it is usable, else
    // the straight line in the plane, plus the floor term (none when a floor is not in the description).
    // 0 without the building's parameters or the property's description.
    float baseDistance(const Node& a, const Node& b) const {
        if (params == nullptr || propertyInfo == nullptr) return 0.0f;
        const auto& linked = a.getLinkedNodes();
        const auto stored = linked.find(b.getNodeId());
        const float length = stored != linked.end() && isUsableLength(stored->second)
                                 ? stored->second
                                 : MathCalc::distance(a, b);
        if (a.getFloorId() == b.getFloorId()) return length;
        const std::optional<int32_t> floorA = floorNumber(a.getFloorId());
        const std::optional<int32_t> floorB = floorNumber(b.getFloorId());
        if (!floorA || !floorB) return length;
        const float floorsApart = static_cast<float>(std::abs(*floorA - *floorB));
        return length + floorsApart * params->getRoutingParams().getFloorDistancePenaltyMeters() * realToMap;
    }

    // The cost of a usable stored link `length` between two nodes of one floor, as baseDistance gives it.
    float sameFloorLinkCost(float length) const {
        return params == nullptr || propertyInfo == nullptr ? 0.0f : length;
    }

    // distanceBuildingAndUpdateMap for two present nodes and an optional predecessor.
    float linkCost(const Node* prev, const Node& from, const Node& to, ThreadSafeDistanceMaps& maps) const {
        const bool cacheable = from.getFloorId() == to.getFloorId() &&
                               (prev == nullptr || prev->getFloorId() == from.getFloorId());
        if (cacheable) {
            if (const std::optional<float> cached =
                    maps.getBuildingLink(buildingId, from.getNodeId(), to.getNodeId())) {
                return *cached;
            }
        }
        float d = baseDistance(from, to);
        if (propertyInfo != nullptr && building != nullptr) {
            d += indoorTransitionPenalty(prev, from, to, propertyInfo->getGeoMagneticInfo(), *building);
        }
        if (cacheable) maps.addToBuilding(buildingId, from.getNodeId(), to.getNodeId(), d);
        return d;
    }
};

// The search state of one reached node.
struct SearchNode {
    const Node* node = nullptr;  // owned by the building's node collection; null until looked up
    bool reached = false;        // given a cost; a reached node that is not open is closed
    float g = 0.0f;
    float f = FLT_MAX;
    int32_t cameFrom = 0;
    bool hasCameFrom = false;
    bool open = false;
    bool hasEstimate = false;
    float estimate = 0.0f;  // distanceBuilding to the end
};

// Pointers into it stay valid only until the next node is added.
using SearchNodes = FlatHashMap<int32_t, SearchNode>;

// An estimate that may be selected: below FLT_MAX (so neither infinite nor not a number).
bool isSelectable(float f) { return f < FLT_MAX; }

// The open set as the reference form: a hash set walked whole for the strictly least estimate.
class ScanOpenSet {
  public:
    void add(int32_t id, float /*f*/) { open_.insert(id); }
    void decreased(int32_t /*id*/, float /*f*/) {}
    bool empty() const { return open_.empty(); }
    // The open node of strictly least selectable f (the first met on ties), removed; empty when none.
    std::optional<int32_t> takeBest(const SearchNodes& nodes) {
        float best = FLT_MAX;
        std::optional<int32_t> chosen;
        for (const int32_t id : open_) {
            const float f = nodes.find(id)->f;
            if (f < best) {
                best = f;
                chosen = id;
            }
        }
        if (chosen) open_.erase(*chosen);
        return chosen;
    }

  private:
    std::unordered_set<int32_t> open_;
};

// The open set as a binary heap of (f, insertion order, id); entries of nodes that are no longer open, or
// whose f has dropped since, are skipped when they come to the top. Entries that could never be selected
// are not pushed: the node stays open (SearchNode::open) and is pushed once its f becomes selectable.
class HeapOpenSet {
  public:
    void add(int32_t id, float f) {
        ++openCount_;
        push(id, f);
    }
    void decreased(int32_t id, float f) { push(id, f); }
    bool empty() const { return openCount_ == 0; }
    std::optional<int32_t> takeBest(SearchNodes& nodes) {
        while (!heap_.empty()) {
            const Entry top = heap_.top();
            heap_.pop();
            const SearchNode* node = nodes.find(top.id);
            if (!node->open || node->f != top.f) continue;
            --openCount_;
            return top.id;
        }
        return std::nullopt;
    }

  private:
    struct Entry {
        float f;
        uint64_t order;
        int32_t id;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.f > b.f || (a.f == b.f && a.order > b.order);
        }
    };

    void push(int32_t id, float f) {
        if (isSelectable(f)) heap_.push(Entry{f, nextOrder_++, id});
    }

    std::priority_queue<Entry, std::vector<Entry>, Later> heap_;
    uint64_t nextOrder_ = 0;
    uint64_t openCount_ = 0;
};

// The path from `start` to `end` along the predecessors, or empty (logged) when the walk does not reach
// `start` within as many steps as the search reached nodes.
std::vector<int32_t> walkBack(const SearchNodes& nodes, int32_t start, int32_t end) {
    std::vector<int32_t> path{end};
    int32_t id = end;
    while (id != start) {
        const SearchNode* node = nodes.find(id);
        if (node == nullptr || !node->hasCameFrom || path.size() > nodes.size()) {
            debugLog.e("%s getAStarRouteBuilding: the predecessors of node %d do not lead back to node %d",
                       BuildingRouting::kLogTag, end, start);
            return {};
        }
        id = node->cameFrom;
        path.push_back(id);
    }
    return {path.rbegin(), path.rend()};
}

template <typename OpenSet>
std::vector<int32_t> search(const BuildingContext& context, int32_t start, int32_t end, const Node& endNode,
                            const RouteOptions& options, ThreadSafeDistanceMaps& maps,
                            const RoutingCommon::NodeBlacklistPtr& blacklist) {
    SearchNodes nodes;
    OpenSet open;
    // Looked up once for the whole search: the link test reads the building's transitions for every
    // link, and each look-up takes the map-data manager's lock.
    const std::shared_ptr<BuildingTransitions> buildingTransitions =
        RoutingHelper::getCachedBuildingTransitions(context.buildingId);
    {
        const Node* startNode = context.find(start);
        SearchNode& first = *nodes.tryEmplace(start).first;
        first.node = startNode;
        first.reached = true;
        first.f = startNode == nullptr ? FLT_MAX : context.baseDistance(*startNode, endNode);
        first.open = true;
        open.add(start, first.f);
    }
    while (!open.empty()) {
        const std::optional<int32_t> chosen = open.takeBest(nodes);
        if (!chosen) return {};
        const int32_t current = *chosen;
        if (current == end) return walkBack(nodes, start, end);
        // Read before the neighbours are added, which may move the table.
        SearchNode& currentState = *nodes.find(current);
        currentState.open = false;

        const float currentG = currentState.g;
        const Node* prevNode = currentState.hasCameFrom ? nodes.find(currentState.cameFrom)->node : nullptr;
        const Node* currentNode = currentState.node;
        if (currentNode == nullptr) return {};
        for (const auto& [neighbourId, length] : currentNode->getLinkedNodes()) {
            if (!isUsableLength(length)) {
                debugLog.e("%s getAStarRouteBuilding: refused the link %d -> %d of building %d (length %f)",
                           BuildingRouting::kLogTag, current, neighbourId, context.buildingId,
                           static_cast<double>(length));
                continue;
            }
            // The neighbour's entry caches its node; an entry that has never been reached is not new to
            // the table but is new to the search.
            SearchNode* state = nodes.tryEmplace(neighbourId).first;
            if (state->node == nullptr) state->node = context.find(neighbourId);
            const Node* neighbour = state->node;
            if (neighbour == nullptr ||
                !RoutingHelper::validBuildingConnection(*currentNode, *neighbour, options,
                                                        buildingTransitions.get(), blacklist)) {
                continue;
            }
            // A link within one floor costs its stored length whatever came before it (no transition
            // penalty applies), which is also all that the link cache would hold for it: the look-up is
            // left out. Links that change floors go through the cost model (their cost depends on the
            // predecessor, so the cache never holds them).
            const float linkCost = currentNode->getFloorId() == neighbour->getFloorId()
                                       ? context.sameFloorLinkCost(length)
                                       : context.linkCost(prevNode, *currentNode, *neighbour, maps);
            const float tentativeG = currentG + linkCost;
            // The estimate depends on the node alone, so it is worked out once per search.
            if (!state->hasEstimate) {
                state->estimate = context.baseDistance(*neighbour, endNode);
                state->hasEstimate = true;
            }
            const float tentativeF = tentativeG + state->estimate;
            const bool isNew = !state->reached;
            if (!isNew && !(tentativeF < state->f)) continue;
            state->reached = true;
            state->g = tentativeG;
            state->f = tentativeF;
            state->cameFrom = current;
            state->hasCameFrom = true;
            if (isNew) {
                state->open = true;
                open.add(neighbourId, tentativeF);
            } else if (state->open) {
                open.decreased(neighbourId, tentativeF);
            }
        }
    }
    return {};
}

}  // namespace

BuildingRouting::BuildingRouting(RoutingDataProvider* provider, OpenSet openSet)
    : provider_(provider), openSet_(openSet) {}

std::vector<int32_t> BuildingRouting::getAStarRouteBuilding(
    int32_t start, int32_t end, const RouteRequest& request, ThreadSafeDistanceMaps& maps,
    const RoutingCommon::NodeBlacklistPtr& blacklist) const {
    const BuildingContext context(provider_, request);
    if (context.propertyInfo == nullptr || context.building == nullptr) return {};
    debugLog.v("%s getAStarRouteBuilding: (%d, %d): nodes: (%d -> %d)", kLogTag, request.getPropertyId(),
               context.buildingId, start, end);
    const std::shared_ptr<Node> endNode = context.node(end);
    if (endNode == nullptr || start == end) {
        debugLog.v("%s getAStarRouteBuilding (bId: %d). Return start_id. %d -> %d -> end_node: %s", kLogTag,
                   context.buildingId, start, end, endNode != nullptr ? "Valid" : "Null");
        return {start};
    }
    const std::shared_ptr<RouteOptions> requestOptions = request.getRouteOptions();
    const RouteOptions options = requestOptions != nullptr ? *requestOptions : RouteOptions();
    std::vector<int32_t> path =
        openSet_ == OpenSet::kScan
            ? search<ScanOpenSet>(context, start, end, *endNode, options, maps, blacklist)
            : search<HeapOpenSet>(context, start, end, *endNode, options, maps, blacklist);
    if (RoutingCommon::debug_logging) {
        debugLog.v("%s getAStarRouteBuilding (bId: %d). %d -> %d. nodes_size = %d", kLogTag,
                   context.buildingId, start, end, static_cast<int>(path.size()));
    }
    return path;
}

float BuildingRouting::distanceBuilding(int32_t a, int32_t b, const RouteRequest& request) const {
    const BuildingContext context(provider_, request);
    if (context.building == nullptr || context.params == nullptr || context.propertyInfo == nullptr)
        return 0.0f;
    const std::shared_ptr<Node> nodeA = context.node(a);
    const std::shared_ptr<Node> nodeB = context.node(b);
    if (nodeA == nullptr || nodeB == nullptr) return FLT_MAX;
    return context.baseDistance(*nodeA, *nodeB);
}

float BuildingRouting::distanceBuildingAndUpdateMap(int32_t prev, int32_t from, int32_t to,
                                                    const RouteRequest& request,
                                                    ThreadSafeDistanceMaps& maps) const {
    const BuildingContext context(provider_, request);
    const std::shared_ptr<Node> fromNode = context.node(from);
    const std::shared_ptr<Node> toNode = context.node(to);
    if (fromNode == nullptr || toNode == nullptr) return FLT_MAX;
    return context.linkCost(prev == -1 ? nullptr : context.find(prev), *fromNode, *toNode, maps);
}

float BuildingRouting::routeDistanceBuilding(const std::vector<int32_t>& path, const RouteRequest& request,
                                             ThreadSafeDistanceMaps& maps) const {
    if (path.size() < 2) return FLT_MAX;
    const BuildingContext context(provider_, request);
    const bool withEnds = context.building != nullptr && context.propertyInfo != nullptr;
    float total = 0.0f;
    if (withEnds) {
        if (const std::shared_ptr<Node> first = context.node(path.front())) {
            total += PropertyRouting::getOutdoorTransitionPenalty(
                *first, context.propertyInfo->getGeoMagneticInfo(), *context.building);
        }
    }
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const std::shared_ptr<Node> from = context.node(path[i]);
        const std::shared_ptr<Node> to = context.node(path[i + 1]);
        if (from == nullptr || to == nullptr) {
            total += FLT_MAX;
            continue;
        }
        total += context.linkCost(i > 0 ? context.find(path[i - 1]) : nullptr, *from, *to, maps);
    }
    if (withEnds) {
        if (const std::shared_ptr<Node> last = context.node(path.back())) {
            total += PropertyRouting::getOutdoorTransitionPenalty(
                *last, context.propertyInfo->getGeoMagneticInfo(), *context.building);
        }
    }
    return total;
}

float BuildingRouting::getIndoorTransitionPenalty(const std::shared_ptr<Node>& prev, const Node& from,
                                                  const Node& to, const GeoMagneticInfo& geoMagneticInfo,
                                                  const BuildingDataUI& buildingData) {
    return indoorTransitionPenalty(prev.get(), from, to, geoMagneticInfo, buildingData);
}

float BuildingRouting::getTransitionPenalty(TransitionType type, const RoutingParams& params, float realToMap,
                                            EntranceExitType entranceExitType) {
    switch (type) {
        case ENTRANCE_EXIT_TYPE:
            return PropertyRouting::getEntranceExitPenalty(entranceExitType, params, realToMap);
        case STAIRS_TYPE:
            return params.getStairsPenaltyMeters() * realToMap;
        case ESCALATOR_TYPE:
            return params.getEscalatorPenaltyMeters() * realToMap;
        case ELEVATOR_TYPE:
            return params.getElevatorPenaltyMeters() * realToMap;
        case ACCESSIBLE_RAMP_TYPE:
            return params.getRampPenaltyMeters() * realToMap;
        default:
            return 0.0f;
    }
}

}  // namespace VelnoraCpp
