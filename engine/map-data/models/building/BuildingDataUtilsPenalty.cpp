// The distance penalty of BuildingDataUtils over the floor's mixed hex grid.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexLayer.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

using HexPtr = std::shared_ptr<MixedHexCube>;
using HexSet = MixedHexCube::PtrSet;

constexpr char kLogTag[] = "BuildingDataUtils:";

// The result when no way along the crossed hexagons exists: callers adding it to a distance treat the
// place as unreachable.
constexpr float kNoWayPenalty = std::numeric_limits<float>::max();
// The reach of a path none of whose hexagons can be placed on the smallest layer.
constexpr int32_t kNoReach = std::numeric_limits<int32_t>::max();

bool isFinitePlace(const IPoint& point) { return std::isfinite(point.getX()) && std::isfinite(point.getY()); }

// The member of `candidates` not in `excluded` (when given) with the smallest distanceFrom `target`, the
// first of equals; null when there is none that can be placed. `anyCandidate` tells whether any member was
// left after the exclusion.
struct Nearest {
    HexPtr hex;
    bool anyCandidate = false;
};
Nearest nearestHex(const HexSet& candidates, const HexSet* excluded, const MixedHexCube& target,
                   const MixedHexLayerCollection& collection) {
    Nearest nearest;
    int32_t bestDistance = MixedHexCube::kNoDistance;
    for (const HexPtr& candidate : candidates) {
        if (excluded != nullptr && excluded->containsKey(candidate)) {
            continue;
        }
        nearest.anyCandidate = true;
        const int32_t distance = candidate->distanceFrom(target, collection);
        if (distance < bestDistance) {
            bestDistance = distance;
            nearest.hex = candidate;
        }
    }
    return nearest;
}

// The grid neighbours of hexagons, each set computed once per call: the walk asks for the same hexagons'
// neighbours on every branch, and a look-up across layers is far dearer than the cache.
class NeighbourCache {
  public:
    explicit NeighbourCache(const MixedHexLayerCollection& collection) : collection_(collection) {}

    const HexSet& of(const HexPtr& hex) {
        auto it = sets_.find(*hex);
        if (it == sets_.end()) {
            it = sets_.emplace(*hex, hex->getNeighbors(collection_)).first;
        }
        return it->second;
    }

    // Whether any member of `hexes` has `hex` among its neighbours.
    bool touchesAny(const HexSet& hexes, const HexPtr& hex) {
        return std::any_of(hexes.begin(), hexes.end(),
                           [&](const HexPtr& member) { return of(member).containsKey(hex); });
    }

  private:
    const MixedHexLayerCollection& collection_;
    std::unordered_map<MixedHexCube, HexSet, MixedHexCube::Hash, MixedHexCube::Compare> sets_;
};

bool chainHolds(const std::vector<HexPtr>& chain, const MixedHexCube& hex) {
    return std::any_of(chain.begin(), chain.end(), [&](const HexPtr& member) { return *member == hex; });
}

// What both variants start from: either the result without a walk (different floors, a non-finite place,
// no grid, nothing crossed) or the floor's grid and the crossed hexagons.
struct Crossing {
    std::optional<float> result;
    std::shared_ptr<LevelMixedHexGrid> grid;
    HexSet course;
};
Crossing crossingOf(const BuildingDataUtils& building, const IMercatorZone& zoneA, const IMercatorZone& zoneB,
                    const char* caller) {
    Crossing crossing;
    if (zoneA.getFloorId() != zoneB.getFloorId()) {
        crossing.result = BuildingDataUtils::kDifferentFloorsPenalty;
        return crossing;
    }
    crossing.result = 0.0f;
    if (!isFinitePlace(zoneA) || !isFinitePlace(zoneB)) {
        debugLog.e("%s %s: non-finite place, no penalty", kLogTag, caller);
        return crossing;
    }
    crossing.grid = building.getLevelMixedHexGrid(zoneA.getFloorId());
    if (crossing.grid == nullptr || crossing.grid->getCollection() == nullptr) {
        return crossing;
    }
    crossing.course = crossing.grid->getCollection()->getHexOutlineCourse(Line(zoneA, zoneB));
    if (!crossing.course.empty()) {
        crossing.result.reset();
    }
    return crossing;
}

}  // namespace

struct BuildingDataUtils::PenaltyWalk {
    const HexSet& course;
    const HexSet& buffer;
    const LevelMixedHexGrid& grid;
    const MixedHexLayerCollection& collection;
    const HexPtr& end;
    int32_t segmentCount;
    const HexPenaltyTable& table;
    NeighbourCache& neighbours;
    std::vector<HexSet> paths;
    int32_t steps = 0;
    bool budgetSpent = false;

    bool penalizable(const MixedHexCube& hex) const { return isPenalizableType(table, grid.getHexType(hex)); }

    // Counts one step; false, for good, once the steps or the paths have reached their bound.
    bool takeStep() {
        if (!budgetSpent &&
            (steps >= kMaxPenaltyWalkSteps || paths.size() >= static_cast<size_t>(kMaxPenaltyWalkPaths))) {
            budgetSpent = true;
        }
        if (budgetSpent) {
            return false;
        }
        ++steps;
        return true;
    }

    // For a branch with no crossed neighbour left in a course with gaps: puts the nearest unvisited
    // crossed hexagon into `next`. When every crossed hexagon is visited the path is complete: it is
    // recorded and false is returned.
    bool jumpGap(const MixedHexCube& from, const HexSet& path, const HexSet& visited, HexSet& next) {
        const Nearest nearest = nearestHex(course, &visited, from, collection);
        if (!nearest.anyCandidate) {
            paths.push_back(path);
            return false;
        }
        if (nearest.hex != nullptr) {
            next.insert(nearest.hex);
        }
        return true;
    }
};

float BuildingDataUtils::getPenaltyByHexType(const HexPenaltyTable& table, HexOccupancyType type) {
    const auto it = table.find(type);
    return it == table.end() || !std::isfinite(it->second) ? 1.0f : it->second;
}

bool BuildingDataUtils::isPenalizableType(const HexPenaltyTable& table, HexOccupancyType type) {
    return getPenaltyByHexType(table, type) > 0.0f;
}

float BuildingDataUtils::getPenaltyNormalizationByLayer(const MixedHexCube& hexagon, int32_t minLayer) {
    const int64_t above = int64_t{hexagon.getLayerNumber()} - minLayer;
    if (above <= 0) {
        return 1.0f;
    }
    return static_cast<float>(std::pow(static_cast<double>(std::sqrt(7.0f)), static_cast<double>(above)));
}

int32_t BuildingDataUtils::getNumOfDisconnectedLineSegments(const MixedHexCube::PtrSet& hexagons,
                                                            const MixedHexLayerCollection& collection) {
    int32_t chainEnds = 0;
    for (const HexPtr& hex : hexagons) {
        int32_t inSet = 0;
        for (const HexPtr& neighbour : hex->getNeighbors(collection)) {
            if (hexagons.containsKey(neighbour) && ++inSet > 1) {
                break;
            }
        }
        chainEnds += inSet == 1 ? 1 : 0;
    }
    return chainEnds <= 2 ? 1 : chainEnds / 2;
}

float BuildingDataUtils::getDistancePenaltyWeightByLOS(const IMercatorZone& zoneA, const IMercatorZone& zoneB,
                                                       const HexPenaltyTable& table) const {
    const Crossing crossing = crossingOf(*this, zoneA, zoneB, "getDistancePenaltyWeightByLOS");
    if (crossing.result) {
        return *crossing.result;
    }
    const LevelMixedHexGrid& grid = *crossing.grid;
    const MixedHexLayerCollection& collection = *grid.getCollection();
    const HexSet& course = crossing.course;
    float penalty = 0.0f;
    for (const HexPtr& hex : course) {
        penalty += getPenaltyByHexType(table, grid.getHexType(*hex));
    }
    const int32_t runs = getNumOfDisconnectedLineSegments(course, collection);
    if (runs > 1) {
        penalty += static_cast<float>(runs - 1) * kExtraRunPenalty;
    }
    return penalty;
}

float BuildingDataUtils::getDistancePenaltyWeightByLOSBuffered(const IMercatorZone& zoneA,
                                                               const IMercatorZone& zoneB,
                                                               const HexPenaltyTable& table) const {
    const Crossing crossing = crossingOf(*this, zoneA, zoneB, "getDistancePenaltyWeightByLOSBuffered");
    if (crossing.result) {
        return *crossing.result;
    }
    const LevelMixedHexGrid& grid = *crossing.grid;
    const MixedHexLayerCollection& collection = *grid.getCollection();
    const int32_t minLayer = collection.getMinLayerNumber();
    const HexSet& course = crossing.course;
    const auto typePenalty = [&](const MixedHexCube& hex) {
        return getPenaltyByHexType(table, grid.getHexType(hex));
    };
    const float outside = getPenaltyByHexType(table, HexOccupancyType::Unset);
    HexPtr start = collection.convertPointToMixedHexCube(zoneA);
    HexPtr end = collection.convertPointToMixedHexCube(zoneB);

    if (course.size() < 2) {
        if (start == nullptr && end == nullptr) {
            return 2.0f * outside;
        }
        if (start != nullptr && end != nullptr && *start == *end) {
            return typePenalty(*start);
        }
        return typePenalty(start != nullptr ? *start : *end) + outside;
    }

    // An end outside the grid costs the outside penalty and is replaced by the crossed hexagon nearest to
    // it on the smallest layer.
    float penalty = 0.0f;
    penalty += start == nullptr ? outside : 0.0f;
    penalty += end == nullptr ? outside : 0.0f;
    if (start == nullptr || end == nullptr) {
        const std::shared_ptr<MixedHexLayer> smallest = collection.getLayer(minLayer);
        if (smallest == nullptr || smallest->getGridParams() == nullptr) {
            return penalty;
        }
        const auto nearestCourseHex = [&](const IPoint& point) {
            const MixedHexCube probe(minLayer, point.toHexCubePtr(*smallest->getGridParams()));
            return nearestHex(course, nullptr, probe, collection).hex;
        };
        start = start != nullptr ? start : nearestCourseHex(zoneA);
        end = end != nullptr ? end : nearestCourseHex(zoneB);
        if (start == nullptr || end == nullptr) {
            return penalty;
        }
    }

    NeighbourCache neighbours(collection);
    HexSet buffer;
    for (const HexPtr& hex : course) {
        const HexSet& around = neighbours.of(hex);
        if (!around.empty()) {
            buffer.unionWith(around);
            buffer.insert(hex);
        }
    }
    const int32_t runs = getNumOfDisconnectedLineSegments(course, collection);
    debugLog.d("%s getDistancePenaltyWeightByLOSBuffered: num_of_segs %d", kLogTag, runs);
    penalty += static_cast<float>(runs - 1) * outside;

    PenaltyWalk walk{course, buffer, grid, collection, end, runs, table, neighbours, {}, 0, false};
    HexSet path;
    HexSet visited;
    UpdatePath(walk, start, path, visited);
    debugLog.d("%s getDistancePenaltyWeightByLOSBuffered: final_paths %d", kLogTag,
               static_cast<int>(walk.paths.size()));

    const auto costOf = [&](const HexSet& hexes) {
        float cost = 0.0f;
        for (const HexPtr& hex : hexes) {
            cost += typePenalty(*hex) * getPenaltyNormalizationByLayer(*hex, minLayer);
        }
        return cost;
    };
    if (walk.paths.empty()) {
        if (!walk.budgetSpent) {
            return kNoWayPenalty;
        }
        // The bound cut the walk short before any way was complete: price the straight crossing instead,
        // every crossed hexagon counted once as if there were no detours, rather than call it unreachable.
        debugLog.d("%s getDistancePenaltyWeightByLOSBuffered: walk bound reached after %d steps", kLogTag,
                   walk.steps);
        return penalty + costOf(course);
    }
    int32_t bestReach = kNoReach;
    float bestCost = kNoWayPenalty;
    for (const HexSet& found : walk.paths) {
        int32_t reach = kNoReach;
        for (const HexPtr& hex : found) {
            reach = std::min(reach, hex->distanceFrom(*end, collection));
        }
        const float cost = costOf(found);
        if (reach < bestReach || (reach == bestReach && cost < bestCost)) {
            bestReach = reach;
            bestCost = cost;
        }
    }
    return penalty + bestCost;
}

void BuildingDataUtils::UpdatePath(PenaltyWalk& walk, const std::shared_ptr<MixedHexCube>& current,
                                   MixedHexCube::PtrSet& path, MixedHexCube::PtrSet& visited) {
    if (current == nullptr || !walk.takeStep()) {
        return;
    }
    if (walk.penalizable(*current)) {
        UpdatePathWithPenalizableHex(walk, current, path, visited);
    } else {
        UpdatePathWithNonPenalizableHex(walk, current, path, visited);
    }
}

void BuildingDataUtils::UpdatePathWithNonPenalizableHex(PenaltyWalk& walk,
                                                        const std::shared_ptr<MixedHexCube>& current,
                                                        MixedHexCube::PtrSet& path,
                                                        MixedHexCube::PtrSet& visited) {
    path.insert(current);
    visited.insert(current);
    if (*current == *walk.end) {
        walk.paths.push_back(path);
        return;
    }
    HexSet next = walk.neighbours.of(current);
    next.exceptWith(path);
    next.exceptWith(visited);
    next.intersectWith(walk.course);
    if (next.empty() && walk.segmentCount > 1 && !walk.jumpGap(*current, path, visited, next)) {
        return;
    }
    for (const HexPtr& hex : next) {
        HexSet branchPath = path;
        HexSet branchVisited = visited;
        UpdatePath(walk, hex, branchPath, branchVisited);
    }
}

void BuildingDataUtils::UpdatePathWithPenalizableHex(PenaltyWalk& walk,
                                                     const std::shared_ptr<MixedHexCube>& current,
                                                     MixedHexCube::PtrSet& path,
                                                     MixedHexCube::PtrSet& visited) {
    // The end hexagon closes the path without adding its own cost.
    if (*current == *walk.end) {
        walk.paths.push_back(path);
        return;
    }
    HexSet beside = walk.neighbours.of(current);
    beside.intersectWith(walk.buffer);
    HexSet onPath = beside;
    onPath.intersectWith(path);
    HexSet ahead = beside;
    ahead.exceptWith(path);
    ahead.exceptWith(visited);
    ahead.intersectWith(walk.course);
    // Buffer hexagons beside this one that are off the course and not yet walked.
    HexSet detour = beside;
    detour.exceptWith(onPath);
    detour.exceptWith(ahead);
    detour.exceptWith(visited);

    bool detourTaken = false;
    for (const HexPtr& first : detour) {
        if (walk.penalizable(*first) || (!onPath.empty() && !walk.neighbours.touchesAny(onPath, first))) {
            continue;
        }
        // Grow a chain of non-penalizable detour hexagons until one touches the course ahead.
        std::vector<HexPtr> chain{first};
        bool reached = false;
        while (true) {
            const HexSet& around = walk.neighbours.of(chain.back());
            const auto back = std::find_if(around.begin(), around.end(),
                                           [&](const HexPtr& hex) { return ahead.containsKey(hex); });
            if (back != around.end()) {
                chain.push_back(*back);
                reached = true;
                break;
            }
            const auto step = std::find_if(around.begin(), around.end(), [&](const HexPtr& hex) {
                return detour.containsKey(hex) && !chainHolds(chain, *hex) && !walk.penalizable(*hex);
            });
            if (step == around.end()) {
                break;
            }
            chain.push_back(*step);
        }
        if (!reached) {
            continue;
        }
        // This hexagon stays off the branch's path, so the detour adds no cost for it.
        visited.insert(current);
        HexSet branchPath = path;
        HexSet branchVisited = visited;
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            branchPath.insert(chain[i]);
            branchVisited.insert(chain[i]);
        }
        detourTaken = true;
        UpdatePath(walk, chain.back(), branchPath, branchVisited);
    }
    if (detourTaken) {
        return;
    }

    visited.insert(current);
    path.insert(current);
    if (ahead.empty() && walk.segmentCount > 1 && !walk.jumpGap(*current, path, visited, ahead)) {
        return;
    }
    for (const HexPtr& hex : ahead) {
        HexSet branchPath = path;
        HexSet branchVisited = visited;
        UpdatePath(walk, hex, branchPath, branchVisited);
    }
}

}  // namespace VelnoraCpp
