#include "engine/hex-processing/HexCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"
#include "engine/utils/tools/WorkerPool.h"

namespace VelnoraCpp {

namespace {

// The filters use up to this many threads (Current::getNumThreads).
constexpr unsigned kFilterThreads = 4;
// Maps with fewer hexagons than this are filtered on the calling thread: handing items to the pool costs
// more than their work.
constexpr size_t kPooledFilterHexes = 256;
// Weights within this distance of 0 make no fit and no peak trimming.
constexpr float kZeroTolerance = 1e-5F;

void logNegativeWeight() {
    debugLog.v("%s Gaussian fit FAILED due to negative weights, nullptr returned", HexCalc::kLogTag);
}

// The sum of the weights of the entries with a hexagon, in the entries' order.
template <typename Entries>
float sumWeights(const Entries& entries) {
    float sum = 0.0F;
    for (const auto& [cube, weight] : entries) {
        if (cube != nullptr) {
            sum += weight;
        }
    }
    return sum;
}

// The entries of a map with a hexagon, as a list in the map's order.
HexCalc::DensityList toList(const HexCalc::DensityMap& map) {
    HexCalc::DensityList list;
    list.reserve(map.size());
    for (const auto& [cube, weight] : map) {
        if (cube != nullptr) {
            list.emplace_back(cube, weight);
        }
    }
    return list;
}

// A map of a list's entries with a hexagon; of repeated hexagons the first occurrence stays.
HexCalc::DensityMap toMap(const HexCalc::DensityList& list) {
    HexCalc::DensityMap map;
    map.reserve(list.size());
    for (const auto& [cube, weight] : list) {
        if (cube != nullptr) {
            map.emplace(cube, weight);
        }
    }
    return map;
}

// Weights ordered strongest first; NaN sorts as the weakest, so the order stays a strict weak ordering.
float sortKey(float weight) { return std::isnan(weight) ? -std::numeric_limits<float>::infinity() : weight; }

void sortStrongestFirst(HexCalc::DensityList& list) {
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return sortKey(a.second) > sortKey(b.second); });
}

// The list of `value(hexagon)` for every hexagon of the map. Each value reads only the input, so the
// values are the same on the calling thread (small maps) and on the shared pool (large ones). A small map's
// list is in the map's order; a large map's is in the order of a map filled with the values in the input
// map's order, at every thread count.
template <typename Value>
HexCalc::DensityList filterEachHex(const HexCalc::DensityMap& map, const Value& value) {
    if (map.size() < kPooledFilterHexes) {
        HexCalc::DensityList list;
        list.reserve(map.size());
        for (const auto& entry : map) {
            if (entry.first != nullptr) {
                list.emplace_back(entry.first, value(*entry.first));
            }
        }
        return list;
    }
    std::vector<const std::shared_ptr<HexCube>*> cubes;
    cubes.reserve(map.size());
    for (const auto& entry : map) {
        if (entry.first != nullptr) {
            cubes.push_back(&entry.first);
        }
    }
    std::vector<float> values(cubes.size());
    WorkerPool::run(cubes.size(), Current::getNumThreads(kFilterThreads),
                    [&cubes, &value, &values](size_t i) { values[i] = value(**cubes[i]); });
    HexCalc::DensityMap filtered;
    for (size_t i = 0; i < cubes.size(); ++i) {
        filtered[*cubes[i]] = values[i];
    }
    return toList(filtered);
}

// Weighted second moments about a centre, and the total weight.
struct Moments {
    float xx = 0.0F;
    float yy = 0.0F;
    float xy = 0.0F;
    float total = 0.0F;
};

// Adds one hexagon centre's weighted moments about `mean`, each variance widened by `spread`.
void accumulate(Moments& moments, const Mercator& centre, const Mercator& mean, float weight, float spread) {
    const float dx = narrowToFloat(centre.getX() - mean.getX());
    const float dy = narrowToFloat(centre.getY() - mean.getY());
    moments.xx = std::fma(weight, std::fma(dx, dx, spread), moments.xx);
    moments.yy = std::fma(weight, std::fma(dy, dy, spread), moments.yy);
    moments.xy = std::fma(weight, dx * dy, moments.xy);
}

std::shared_ptr<HexCalc::PositionWeights> toPositionWeights(int32_t propertyId, int32_t buildingId,
                                                            int32_t floorId,
                                                            const std::shared_ptr<PointAccuracy>& fit) {
    if (fit == nullptr) {
        return nullptr;
    }
    PositionWeight::Builder builder;
    builder.setPropertyId(propertyId)
        .setBuildingId(buildingId)
        .setFloorId(floorId)
        .setX(fit->getX())
        .setY(fit->getY())
        .setVarX(fit->getVarX())
        .setVarY(fit->getVarY())
        .setCovXY(fit->getCovXY())
        .setTimestamp(TimeHelper::unixTime_ms())
        .setWeight(1.0F);
    return std::make_shared<HexCalc::PositionWeights>(HexCalc::PositionWeights{builder.buildPtr()});
}

}  // namespace

HexCalc::DensityList HexCalc::filterByAverage(const DensityMap& map, int32_t radius, bool write) {
    if (!write) {
        // Nothing would be recorded.
        return {};
    }
    const std::vector<HexCube> offsets = HexCube().getHexSpiral(radius);
    const auto discSize = static_cast<float>(static_cast<int64_t>(offsets.size()));
    return filterEachHex(map, [&offsets, &map, discSize](const HexCube& cube) {
        float sum = 0.0F;
        for (const HexCube& offset : offsets) {
            const auto it = map.find(cube + offset);
            if (it != map.end()) {
                sum += it->second;
            }
        }
        return sum / discSize;
    });
}

HexCalc::DensityList HexCalc::filterByWindow(const DensityMap& map, const DensityMap& window, bool write) {
    if (window.find(HexCube()) == window.end()) {
        return toList(map);
    }
    if (!write) {
        return {};
    }
    const float total = sumValues(window);
    std::vector<std::pair<HexCube, float>> offsets;
    offsets.reserve(window.size());
    for (const auto& [offset, weight] : window) {
        if (offset != nullptr) {
            offsets.emplace_back(*offset, weight);
        }
    }
    return filterEachHex(map, [&offsets, &map, total](const HexCube& cube) {
        float sum = 0.0F;
        for (const auto& [offset, weight] : offsets) {
            const auto it = map.find(cube + offset);
            if (it != map.end()) {
                sum = std::fma(it->second, weight, sum);
            }
        }
        return sum / total;
    });
}

float HexCalc::sumValues(const DensityMap& map) { return sumWeights(map); }

float HexCalc::sumValues(const DensityList& list) { return sumWeights(list); }

HexCalc::DensityList HexCalc::findPeaks(const DensityMap& map, int32_t minNeighbours) {
    // A negative minimum asks for nothing: every hexagon qualifies.
    const size_t required = minNeighbours < 0 ? 0 : static_cast<size_t>(minNeighbours);
    DensityList peaks;
    std::unordered_set<HexCube, HexCube::Hash, HexCube::Compare> recorded;
    std::vector<DensityMap::const_iterator> held;
    for (const auto& [cube, weight] : map) {
        if (cube == nullptr) {
            continue;
        }
        held.clear();
        for (const HexCube& neighbor : cube->neighbors()) {
            const auto it = map.find(neighbor);
            if (it != map.end()) {
                held.push_back(it);
            }
        }
        if (held.size() < required) {
            continue;
        }
        bool vetoed = false;
        for (const auto& it : held) {
            if (it->second > weight || (it->second == weight && recorded.count(*it->first) > 0)) {
                vetoed = true;
                break;
            }
        }
        if (!vetoed) {
            recorded.insert(*cube);
            peaks.emplace_back(cube, weight);
        }
    }
    if (peaks.empty()) {
        // The first strongest entry stands in for the missing peaks.
        float best = std::numeric_limits<float>::lowest();
        std::shared_ptr<HexCube> bestCube;
        for (const auto& [cube, weight] : map) {
            if (cube != nullptr && weight > best) {
                best = weight;
                bestCube = cube;
            }
        }
        if (bestCube != nullptr) {
            peaks.emplace_back(bestCube, best);
        }
    }
    sortStrongestFirst(peaks);
    return peaks;
}

HexCalc::DensityList HexCalc::findPeaks(const DensityList& list, int32_t minNeighbours) {
    return findPeaks(toMap(list), minNeighbours);
}

HexCalc::DensityList HexCalc::findPeaksInDensityMap(const DensityMap& map, int32_t minNeighbours,
                                                    float minShare) {
    DensityList peaks = findPeaks(map, minNeighbours);
    float sum = sumValues(peaks);
    if (peaks.size() != 1 && !MathCalc::areClose(sum, 0.0, kZeroTolerance)) {
        while (peaks.size() > 1) {
            const float weight = peaks.back().second;
            if (weight / sum >= minShare) {
                break;
            }
            sum -= weight;
            peaks.pop_back();
        }
    }
    return peaks;
}

HexCalc::DensityList HexCalc::findPeaksInDensityMap(const DensityList& list, int32_t minNeighbours,
                                                    float minShare) {
    return findPeaksInDensityMap(toMap(list), minNeighbours, minShare);
}

std::shared_ptr<PointAccuracy> HexCalc::gaussianFitInDensityMap(const DensityList& list,
                                                                const HexGridParams& params) {
    if (list.empty()) {
        return nullptr;
    }
    std::vector<std::pair<Mercator, float>> kept;
    kept.reserve(list.size());
    double sumX = 0.0;
    double sumY = 0.0;
    float total = 0.0F;
    for (const auto& [cube, weight] : list) {
        if (cube == nullptr) {
            continue;
        }
        if (weight < 0.0F) {
            logNegativeWeight();
            return nullptr;
        }
        const Mercator centre = cube->toMercator(params);
        sumX += static_cast<double>(weight) * centre.getX();
        sumY += static_cast<double>(weight) * centre.getY();
        total += weight;
        kept.emplace_back(centre, weight);
    }
    if (kept.empty() || MathCalc::areClose(total, 0.0, kZeroTolerance)) {
        return nullptr;
    }
    const Mercator mean(sumX / total, sumY / total);
    const float spread = params.getHexArea() / 7.0F;
    Moments moments;
    for (const auto& [centre, weight] : kept) {
        accumulate(moments, centre, mean, weight, spread);
    }
    return std::make_shared<PointAccuracy>(mean.getX(), mean.getY(), moments.xx / total, moments.yy / total,
                                           moments.xy / total);
}

std::shared_ptr<PointAccuracy> HexCalc::gaussianFitKnownModeInDensityMap(const DensityList& list,
                                                                         const HexCube& mode,
                                                                         const HexGridParams& params) {
    if (list.empty()) {
        return nullptr;
    }
    const float spread = params.getHexArea() / 7.0F;
    const Mercator centreOfMode = mode.toMercator(params);
    Moments moments;
    for (const auto& [cube, weight] : list) {
        if (cube == nullptr) {
            continue;
        }
        if (weight < 0.0F) {
            logNegativeWeight();
            return nullptr;
        }
        accumulate(moments, cube->toMercator(params), centreOfMode, weight, spread);
        moments.total += weight;
    }
    if (MathCalc::areClose(moments.total, 0.0, kZeroTolerance)) {
        return nullptr;
    }
    return std::make_shared<PointAccuracy>(centreOfMode.getX(), centreOfMode.getY(),
                                           moments.xx / moments.total, moments.yy / moments.total,
                                           moments.xy / moments.total);
}

std::shared_ptr<PointAccuracy> HexCalc::gaussianFitKnownModeInDensityMapTrimmed(const DensityList& list,
                                                                                const HexCube& mode,
                                                                                const HexGridParams& params,
                                                                                float threshold) {
    if (list.empty()) {
        return nullptr;
    }
    if (threshold < 0.0F || threshold >= 1.0F) {
        debugLog.v("%s WARNING => threshold not in range, returning un-altered gaussian fit ", kLogTag);
        return gaussianFitKnownModeInDensityMap(list, mode, params);
    }
    if (list.size() == 1) {
        return gaussianFitKnownModeInDensityMap(list, mode, params);
    }
    // Null hexagons have no distance and no weight in the sum: they are dropped before sorting.
    DensityList nearest;
    nearest.reserve(list.size());
    for (const auto& entry : list) {
        if (entry.first != nullptr) {
            nearest.push_back(entry);
        }
    }
    std::sort(nearest.begin(), nearest.end(), [&mode](const auto& a, const auto& b) {
        return a.first->distanceFrom(mode) < b.first->distanceFrom(mode);
    });
    const float limit = (1.0F - threshold) * sumValues(list);
    float running = 0.0F;
    for (size_t i = 0; i < nearest.size(); ++i) {
        running += nearest[i].second;
        if (running >= limit) {
            nearest.resize(i + 1);
            break;
        }
    }
    // A walk that ends short of the limit (the sums differ in their last bit, being taken in another
    // order) keeps every entry.
    return gaussianFitKnownModeInDensityMap(nearest, mode, params);
}

std::shared_ptr<HexCalc::PositionWeights> HexCalc::gaussianFitKnownModeInDensityMap(
    int32_t propertyId, int32_t buildingId, int32_t floorId, const DensityList& list, const HexCube& mode,
    const HexGridParams& params) {
    return toPositionWeights(propertyId, buildingId, floorId,
                             gaussianFitKnownModeInDensityMap(list, mode, params));
}

std::shared_ptr<HexCalc::PositionWeights> HexCalc::gaussianFitKnownModeInDensityMapTrimmed(
    int32_t propertyId, int32_t buildingId, int32_t floorId, const DensityList& list, const HexCube& mode,
    const HexGridParams& params, float threshold) {
    return toPositionWeights(propertyId, buildingId, floorId,
                             gaussianFitKnownModeInDensityMapTrimmed(list, mode, params, threshold));
}

}  // namespace VelnoraCpp
