/*
 * Turns one cycle's particles into a single position candidate by way of hexagon densities.
 * Particles are counted per hexagon, the counts are smoothed, and peaks are sought in the smoothed
 * list. The peaks and their total then decide how much of that list forms the region, so weak
 * peaks have to be dropped before the region is cut. The mean comes from the small core around the
 * first peak, while the covariance comes from the whole region about that mean. Each step that
 * finds nothing usable ends the estimate with null, and nothing is kept for the next call.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPeakPositionEstimator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Eigen/Core>

#include "engine/core/models/PositionWeight.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCalc.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Peaks need this many occupied neighbours; weaker peaks below this share of the total are dropped.
constexpr int32_t kPeakMinNeighbours = 4;
// Compared with the total that is left at that moment, not with the starting total; see
// dropWeakPeaks.
constexpr float kPeakMinShare = 0.05F;
// At most this share of the smoothed hexagons is cut from the low end of the region.
constexpr double kMaxSkipShare = 0.8;
// The core is the region within this hexagon distance of the peak.
constexpr int32_t kCoreRadius = 3;
// Floor for the reported accuracy. The log message at the clamp spells out 2.0, so change the two
// together.
constexpr float kMinAccuracy_m = 2.0F;

// The ids of the building and floor to use: the given ones, or for an id below 1 the property's default
// building and that building's default floor (-1 when unknown).
std::pair<int32_t, int32_t> resolveZone(int32_t propertyId, int32_t buildingId, int32_t floorId) {
    // Both ids must be given for either to be used: building 7 with floor 0 yields the default
    // building and its default floor, not a floor of building 7.
    if (buildingId >= 1 && floorId >= 1) {
        return {buildingId, floorId};
    }
    const std::shared_ptr<PropertyInfo> property = MapDataManager::getInstance()->getPropertyInfo(propertyId);
    if (property == nullptr) {
        return {-1, -1};
    }
    const int32_t defaultBuilding = property->getDefaultBuildingId();
    const std::shared_ptr<BuildingInfo> building = property->getBuildingInfoMap().get(defaultBuilding);
    if (building == nullptr) {
        return {-1, -1};
    }
    return {defaultBuilding, building->getDefaultFloorId()};
}

// Entries with a finite value only: a NaN would break the value ordering below.
bool isUsable(const std::pair<std::shared_ptr<HexCube>, float>& entry) {
    return entry.first != nullptr && std::isfinite(entry.second);
}

}  // namespace

std::shared_ptr<LevelMixedHexGrid> HexPeakPositionEstimator::getLevelMixedHexGrid(int32_t propertyId,
                                                                                  int32_t buildingId,
                                                                                  int32_t floorId) {
    const auto [building, floor] = resolveZone(propertyId, buildingId, floorId);
    // An unresolved building arrives here as -1 and is still looked up; the null test below covers
    // a lookup that finds nothing.
    const std::shared_ptr<BuildingDataUI> ui =
        MapDataManager::getInstance()->getOrDownloadBuildingDataUi(building);
    if (ui == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<MixedHexGrid> grid = ui->getMixedHexGrid();
    return grid == nullptr ? nullptr : grid->getLevelMixedHexGrid(floor);
}

// Dropping a peak shrinks the total, which raises the share of the peaks tested later. With 10,
// 0.45 and 0.54 the total is 10.99: 0.45 has 4.1% and goes, and 0.54 then has 5.1% of 10.54 and
// stays, though it had only 4.9% at the start.
float HexPeakPositionEstimator::dropWeakPeaks(HexCalc::DensityList& peaks) {
    float sum = HexCalc::sumValues(peaks);
    for (size_t i = 0; i < peaks.size();) {
        if (peaks[i].second / sum < kPeakMinShare) {
            sum -= peaks[i].second;
            // The index stays put after the swap, so the entry moved in from the back is tested
            // next. The order of the rest is not kept, but the front entry holds its place as long
            // as its own share reaches the limit.
            std::swap(peaks[i], peaks.back());
            peaks.pop_back();
        } else {
            ++i;
        }
    }
    return sum;
}

// Expects the first peak to be the one estimated from, and the sum to be the total that
// dropWeakPeaks returned. The list is taken by value because it is filtered and sorted here.
HexCalc::DensityMap HexPeakPositionEstimator::getPeakRegion(HexCalc::DensityList smoothed,
                                                            const HexCalc::DensityList& peaks, float sum) {
    HexCalc::DensityMap region;
    if (peaks.empty() || peaks.front().first == nullptr) {
        return region;
    }
    smoothed.erase(
        std::remove_if(smoothed.begin(), smoothed.end(), [](const auto& e) { return !isUsable(e); }),
        smoothed.end());
    // Ascending, so the sparse hexagons to skip come first. The stable sort keeps equal values in
    // list order, which settles which of them fall to the cut.
    std::stable_sort(smoothed.begin(), smoothed.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto n = static_cast<double>(smoothed.size());
    const double share = static_cast<double>(peaks.front().second / sum);
    // The clearer the first peak, the more is kept. With 10 hexagons a share of 0.6 skips 4 and
    // keeps 6; a share of 0.1 would skip 9 but is capped at 8. A lone peak has share 1 and skips
    // none.
    const double skip = std::min(std::round((1.0 - share) * n), std::round(kMaxSkipShare * n));
    // A sum of 0 or NaN makes the skip count non-finite, and converting that to an integer would
    // be undefined; nothing is skipped then.
    const size_t first =
        std::isfinite(skip) && skip > 0.0 ? std::min(static_cast<size_t>(skip), smoothed.size()) : 0;
    for (size_t i = first; i < smoothed.size(); ++i) {
        region.emplace(smoothed[i].first, smoothed[i].second);
    }
    // Starts at 1 to leave the first peak in. Only the rival peaks' own hexagons go; their
    // neighbours stay and still widen the covariance.
    for (size_t i = 1; i < peaks.size(); ++i) {
        region.erase(peaks[i].first);
    }
    return region;
}

std::shared_ptr<FusedPositionEstimate> HexPeakPositionEstimator::estimate(
    int32_t propertyId, int32_t buildingId, int32_t floorId, const BaseParticle::Particles& particles) {
    if (particles.empty()) {
        debugLog.v("%s unable to estimate position due to null or empty particle set", kLogTag);
        return nullptr;
    }
    const std::shared_ptr<LevelMixedHexGrid> grid = getLevelMixedHexGrid(propertyId, buildingId, floorId);
    if (grid == nullptr) {
        debugLog.v("%s unable to estimate position due to null LevelMixedHexGrid", kLogTag);
        return nullptr;
    }
    const std::shared_ptr<HexGridParams> params = grid->getBaseHexGridParams();
    // A grid without a positive hexagon size bins nothing (map data is outside input).
    if (params == nullptr || !(params->getSize() > 0.0F) || !std::isfinite(params->getSize())) {
        debugLog.v("%s base grid params are null", kLogTag);
        return nullptr;
    }
    // The collection is only tested for presence; the binning below needs just the base grid
    // parameters.
    if (grid->getCollection() == nullptr) {
        debugLog.v("%s unable to estimate position due to null MixedHexLayerCollection", kLogTag);
        return nullptr;
    }

    HexCalc::DensityMap counts;
    for (const auto& particle : particles) {
        if (particle == nullptr || !std::isfinite(particle->getX()) || !std::isfinite(particle->getY())) {
            continue;
        }
        // Relies on DensityMap matching keys by hexagon rather than by pointer, so that particles
        // in one hexagon share an entry. Each particle adds 1, whatever weight it may carry.
        const auto [it, added] = counts.try_emplace(particle->toHexCubePtr(*params), 0.0F);
        it->second += 1.0F;
    }
    if (counts.empty()) {
        return nullptr;
    }

    HexCalc::DensityList smoothed = HexCalc::filterByAverage(counts, 1, true);
    HexCalc::DensityList peaks = HexCalc::findPeaks(smoothed, kPeakMinNeighbours);
    float sum = HexCalc::sumValues(peaks);
    // Tested before dropWeakPeaks divides by the sum: 0 / 0 is NaN, which never compares below the
    // limit, so no peak would be dropped.
    if (sum == 0.0F) {
        return nullptr;
    }
    sum = dropWeakPeaks(peaks);
    if (peaks.empty() || !std::isfinite(sum)) {
        return nullptr;
    }
    // A reference into the peak list, so the list must not be changed from here on.
    const auto& top = peaks.front();
    // The smoothed list is moved away here and must not be read afterwards.
    const HexCalc::DensityMap region = getPeakRegion(std::move(smoothed), peaks, sum);
    HexCalc::DensityList core;
    // Distance 3 covers at most 1 + 6 + 12 + 18 = 37 hexagons; those cut from the region are left
    // out of the core.
    for (const auto& hex : top.first->getHexSpiralPtr(kCoreRadius)) {
        const auto it = region.find(hex);
        if (it != region.end()) {
            core.emplace_back(it->first, it->second);
        }
    }
    if (core.empty() || region.empty()) {
        return nullptr;
    }

    // Each core hexagon enters as its centre, weighted by its smoothed density, so the mean can
    // fall between centres instead of snapping to the peak's hexagon.
    Eigen::MatrixXd coreSamples(static_cast<Eigen::Index>(core.size()), 2);
    Eigen::VectorXd coreWeights(static_cast<Eigen::Index>(core.size()));
    for (size_t i = 0; i < core.size(); ++i) {
        const Mercator centre = core[i].first->toMercator(*params);
        coreSamples(static_cast<Eigen::Index>(i), 0) = centre.getX();
        coreSamples(static_cast<Eigen::Index>(i), 1) = centre.getY();
        coreWeights(static_cast<Eigen::Index>(i)) = core[i].second;
    }
    const Eigen::VectorXd mean = MathCalc::getWeightedMeanVector(coreSamples, coreWeights);

    Eigen::MatrixXd regionSamples(static_cast<Eigen::Index>(region.size()), 2);
    Eigen::VectorXd regionWeights(static_cast<Eigen::Index>(region.size()));
    Eigen::Index row = 0;
    // Samples and weights are filled in the same pass because row i of one must belong to entry i
    // of the other; the map's own order does not matter.
    for (const auto& [hex, value] : region) {
        const Mercator centre = hex->toMercator(*params);
        regionSamples(row, 0) = centre.getX();
        regionSamples(row, 1) = centre.getY();
        regionWeights(row) = value;
        ++row;
    }
    // Spread is measured about the core's mean, not the region's own, so a region lying to one
    // side of the peak gives a larger covariance.
    const Eigen::MatrixXd covariance =
        MathCalc::getWeightedCovarianceMatrix(regionSamples, regionWeights, mean);
    // The elements are read by index below, which is valid only for these sizes.
    if (mean.size() != 2 || covariance.rows() != 2 || covariance.cols() != 2) {
        debugLog.d("%s gaussianFit is null", kLogTag);
        return nullptr;
    }

    PositionWeight::Builder builder;
    // The ids are passed on as given, even when below 1; the defaults from resolveZone serve only
    // to choose the grid.
    builder.setPropertyId(propertyId)
        .setBuildingId(buildingId)
        .setFloorId(floorId)
        .setX(mean(0))
        .setY(mean(1))
        .setVarX(static_cast<float>(covariance(0, 0)))
        .setVarY(static_cast<float>(covariance(1, 1)))
        .setCovXY(static_cast<float>(covariance(0, 1)))
        .setTimestamp(TimeHelper::unixTime_ms())
        .setWeight(1.0F);
    const std::shared_ptr<PositionWeight> fit = builder.buildPtr();
    if (fit == nullptr) {
        debugLog.d("%s gaussianFit is null", kLogTag);
        return nullptr;
    }
    if (!std::isfinite(fit->getX()) || !std::isfinite(fit->getY())) {
        debugLog.d("%s gaussianFit x or y is invalid", kLogTag);
        return nullptr;
    }
    // Has to precede the accuracy clamp: a NaN accuracy would not compare below the minimum and
    // would slip through.
    if (!std::isfinite(fit->getVarX()) || !std::isfinite(fit->getVarY()) || !std::isfinite(fit->getCovXY())) {
        debugLog.d("%s gaussianFit varX, varY, or CovXY is invalid", kLogTag);
        return nullptr;
    }
    const float accuracy = fit->getAccuracy();
    // An accuracy of 1.3 is raised to 2.0, while 5.0 is left as it is.
    if (accuracy < kMinAccuracy_m) {
        debugLog.d("%s gaussianFit accuracy was %.2f -> set to 2.0", kLogTag, accuracy);
        fit->setAccuracy(kMinAccuracy_m);
    }
    return std::make_shared<FusedPositionEstimate>(std::vector<std::shared_ptr<PositionWeight>>{fit}, 0,
                                                   std::nullopt);
}

}  // namespace VelnoraCpp
