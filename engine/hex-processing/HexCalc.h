#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"

namespace VelnoraCpp {

class PointAccuracy;
class PositionWeight;

// The toolbox of density maps (a weight per hexagon, from binned particles): two smoothing filters,
// the search for peaks with a share-based trimming, and Gaussian fits that turn a map, or its part
// around a known mode, into a position with a 2-D covariance. Stateless; every operation is static and
// returns a new result. Entries with a null hexagon are skipped everywhere.
//
// Threads: for maps of 256 hexagons or more the two filters run one item per hexagon on the caller and the
// engine's shared pool (WorkerPool, up to 4 threads, Current::getNumThreads) and return when every item
// has; each item only reads the input and writes its own slot, and the result's order does not depend on
// the thread count. Smaller maps are filtered on the calling thread, with the same values. Everything else
// runs on the calling thread. The inputs must not be changed during a call. Failures are null or empty
// results; the fits log them at verbose level with the tag "HexCalc:".
class HexCalc {
  public:
    // A density map: hexagon (compared by value) to weight.
    using DensityMap = std::unordered_map<std::shared_ptr<HexCube>, float, HexCube::Hash, HexCube::Compare>;
    // A density list: (hexagon, weight) pairs, the form of results and of the fits' input.
    using DensityList = std::vector<std::pair<std::shared_ptr<HexCube>, float>>;
    // The one-element result of the position-weight fits.
    using PositionWeights = std::vector<std::shared_ptr<PositionWeight>>;

    // The log tag, "HexCalc:".
    static constexpr char kLogTag[] = "HexCalc:";

    HexCalc() = delete;

    // Every hexagon with the mean weight of the full disc of `radius` (>= 0) around it, absent hexagons
    // counting as 0 (the divisor never shrinks at the map's edge). Empty when `write` is false. The order
    // of the result is not deterministic.
    static DensityList filterByAverage(const DensityMap& map, int32_t radius, bool write);
    // Every hexagon c with sum over the window's offsets k of w(k) x weight(c + k), divided by the
    // window's total weight (which must be positive); absent hexagons count as 0. Without the offset
    // (0, 0, 0) in the window the map is returned unfiltered. Empty when `write` is false.
    static DensityList filterByWindow(const DensityMap& map, const DensityMap& window, bool write);

    // The sum of the weights of the entries with a hexagon.
    static float sumValues(const DensityMap& map);
    static float sumValues(const DensityList& list);

    // The local maxima with at least `minNeighbours` (a negative count counts as 0) of their six
    // neighbours present, strongest first; of adjacent equal maxima only the first in the map's order.
    // Without any, the single strongest entry. Empty for an empty map.
    static DensityList findPeaks(const DensityMap& map, int32_t minNeighbours);
    // The same for a list; of repeated hexagons the first occurrence counts.
    static DensityList findPeaks(const DensityList& list, int32_t minNeighbours);
    // findPeaks, then the weakest peaks removed one by one while their share of the remaining peaks'
    // total is below `minShare`; the strongest peak always stays.
    static DensityList findPeaksInDensityMap(const DensityMap& map, int32_t minNeighbours, float minShare);
    static DensityList findPeaksInDensityMap(const DensityList& list, int32_t minNeighbours, float minShare);

    // The weighted mean of the hexagon centres on `params` with the weighted covariance plus a seventh of
    // one hexagon's area on each variance. Null for an empty list, a total weight within 1e-5 of 0, or a
    // negative weight (logged).
    static std::shared_ptr<PointAccuracy> gaussianFitInDensityMap(const DensityList& list,
                                                                  const HexGridParams& params);
    // As gaussianFitInDensityMap, but centred on the hexagon `mode` instead of the weighted mean.
    static std::shared_ptr<PointAccuracy> gaussianFitKnownModeInDensityMap(const DensityList& list,
                                                                           const HexCube& mode,
                                                                           const HexGridParams& params);
    // The known-mode fit of the hexagons nearest the mode that together hold a (1 - threshold) share of
    // the weight. A threshold outside [0, 1) is logged and gives the fit of the whole list.
    static std::shared_ptr<PointAccuracy> gaussianFitKnownModeInDensityMapTrimmed(const DensityList& list,
                                                                                  const HexCube& mode,
                                                                                  const HexGridParams& params,
                                                                                  float threshold);
    // The known-mode fit as one position weight of weight 1 in the zone of the three ids, time-stamped
    // now; null when the fit is.
    static std::shared_ptr<PositionWeights> gaussianFitKnownModeInDensityMap(
        int32_t propertyId, int32_t buildingId, int32_t floorId, const DensityList& list, const HexCube& mode,
        const HexGridParams& params);
    // The trimmed fit as one position weight, as above.
    static std::shared_ptr<PositionWeights> gaussianFitKnownModeInDensityMapTrimmed(
        int32_t propertyId, int32_t buildingId, int32_t floorId, const DensityList& list, const HexCube& mode,
        const HexGridParams& params, float threshold);
};

}  // namespace VelnoraCpp
