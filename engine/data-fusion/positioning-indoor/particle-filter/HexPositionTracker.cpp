#include "engine/data-fusion/positioning-indoor/particle-filter/HexPositionTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <numeric>
#include <tuple>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/geometry/models/core-models/Ellipse.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: the tracker runs on its filter's queue only and takes no lock. Between cycles only the tracking
// memory matters (the five id sets, _predMotionMode, the tracked point with its particles' positions, the
// two last probabilities, _lastResetTime); every other member is rebuilt by the cycle that uses it.
// Particle sets are compared through their 32-bit ids in sorted arrays, never by position.
//
// Each cycle reads the particles once into columns (coordinates, ids) and works on those: the binning
// numbers the hexagons in a flat index and keeps each particle's bin, so that re-binning, smoothing and
// the id sets of hexagons need no per-hexagon container. The smoothing and the sums take the same values
// in the same order as the map-based steps they stand for.

namespace VelnoraCpp {

namespace {

// a + b saturated to the 32-bit signed range, as HexCube's sum gives it.
int32_t saturatedSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

constexpr float kZeroTolerance = 1e-5F;
constexpr float kMaxBinRealMetres = 1.5F;
constexpr float kMinBinRealMetres = 0.25F;
// More entries than this make the hexagon size follow the spread of the cloud.
constexpr size_t kMinParticlesForAdaptiveSize = 10;
constexpr float kBulkTrimFraction = 0.25F;
constexpr float kRobustTrimFraction = 0.05F;
// Candidate distance (real metres) up to which the fits are blended half and half, and the distance at
// which the blend weight has fallen to kBlendWeightAtFar.
constexpr float kBlendNearMetres = 1.0F;
constexpr float kBlendFarMetres = 7.0F;
constexpr float kBlendWeightAtFar = 0.2F;
constexpr float kMaxBlendWeight = 0.5F;
constexpr float kRobustIsoline = 0.95F;
constexpr float kEllipseIsoline = 0.68F;
constexpr float kMaxTrustworthyRatio = 3.0F;
constexpr float kMaxTrustworthyAccuracy = 8.0F;
// The shown point is pulled towards the cloud's plain centre by this share of their distance, however
// far apart they are and however spread the cloud: the centre is the steadier point, the candidate's the
// more current one.
constexpr double kCentrePullShare = 0.25;
// Re-binning grows the hexagon by at least 10% a pass; past this many passes the grid stays as it is
// (only clouds spread beyond any venue get here).
constexpr int kMaxReBinPasses = 64;
// The binning numbers hexagons through an array over the box of the occupied ones while that box has at
// most this many cells, or this many a particle when that is more.
constexpr int64_t kMinDenseBinCells = 4096;
constexpr int64_t kDenseBinCellsPerParticle = 8;
constexpr uint32_t kNoBin = std::numeric_limits<uint32_t>::max();

bool isFinitePoint(const BaseParticle& particle) {
    return std::isfinite(particle.getX()) && std::isfinite(particle.getY());
}

bool isFiniteFit(const PointAccuracy& fit) {
    return std::isfinite(fit.getX()) && std::isfinite(fit.getY()) && std::isfinite(fit.getVarX()) &&
           std::isfinite(fit.getVarY()) && std::isfinite(fit.getCovXY());
}

// A fixed order of hexagons: by x, then by y.
bool cubeLess(const HexCube& a, const HexCube& b) {
    return a.getXIdx() != b.getXIdx() ? a.getXIdx() < b.getXIdx() : a.getYIdx() < b.getYIdx();
}

HexCalc::DensityMap makeSmoothingWindow() {
    // The centre, then the first ring, then the two kinds of hexagons of the second ring.
    static constexpr std::tuple<int32_t, int32_t, int32_t, float> kWindow[] = {
        {0, 0, 0, 7.0F},  {1, 0, -1, 4.0F},  {0, 1, -1, 4.0F}, {-1, 1, 0, 4.0F},  {-1, 0, 1, 4.0F},
        {0, -1, 1, 4.0F}, {1, -1, 0, 4.0F},  {1, 1, -2, 2.0F}, {2, -1, -1, 2.0F}, {-1, 2, -1, 2.0F},
        {-2, 1, 1, 2.0F}, {-1, -1, 2, 2.0F}, {1, -2, 1, 2.0F}, {2, 0, -2, 1.0F},  {0, 2, -2, 1.0F},
        {-2, 2, 0, 1.0F}, {-2, 0, 2, 1.0F},  {0, -2, 2, 1.0F}, {2, -2, 0, 1.0F},
    };
    HexCalc::DensityMap window;
    for (const auto& [x, y, z, weight] : kWindow) {
        window.emplace(std::make_shared<HexCube>(x, y, z), weight);
    }
    return window;
}

}  // namespace

HexPositionTracker::ParticleIdSet HexPositionTracker::ParticleIdSet::fromIds(std::vector<uint32_t> ids) {
    // Ids gathered in input order are usually ascending already, without repeats: one pass tells.
    if (std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<>()) != ids.end()) {
        if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    ParticleIdSet set;
    set.ids_ = std::move(ids);
    return set;
}

void HexPositionTracker::ParticleIdSet::insert(uint32_t id) {
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at == ids_.end() || *at != id) {
        ids_.insert(at, id);
    }
}

bool HexPositionTracker::ParticleIdSet::containsKey(uint32_t id) const {
    return std::binary_search(ids_.begin(), ids_.end(), id);
}

size_t HexPositionTracker::ParticleIdSet::countCommon(const ParticleIdSet& other) const {
    size_t common = 0;
    auto a = ids_.begin();
    auto b = other.ids_.begin();
    while (a != ids_.end() && b != other.ids_.end()) {
        if (*a < *b) {
            ++a;
        } else if (*b < *a) {
            ++b;
        } else {
            ++common;
            ++a;
            ++b;
        }
    }
    return common;
}

HexPositionTracker::HexPositionTracker()
    : _defaultJumpResistance(2.0F),
      _raisedJumpResistance(4.0F),
      _raisedResistanceAccuracy(5.0F),
      _transitionWeight(0.6F),
      _resistanceSettleTime(10000.0F),
      _lastResetTime(0.0),
      _lastSelectedProb(0.5F),
      _lastMaxProb(0.5F),
      _maxCount(0),
      _predictCount(0),
      _peakMinNeighbours(2),
      _clusterTrimFraction(0.2F),
      _peakMinShare(0.05F),
      _smoothingWindow(makeSmoothingWindow()),
      _windowTotal(HexCalc::sumValues(_smoothingWindow)) {
    // The offsets in the order HexCalc::filterByWindow takes them, so that each sum adds the same terms
    // in the same order.
    for (const auto& [offset, weight] : _smoothingWindow) {
        if (offset != nullptr) _windowOffsets.emplace_back(*offset, weight);
    }
}

std::shared_ptr<FusedPositionEstimate> HexPositionTracker::estimate(
    int propertyId, int buildingId, int floorId, const BaseParticle::Particles& particles) {
    // Non-finite coordinates have no hexagon: such particles are left out before binning. The common case
    // (all finite) uses the caller's list as it is.
    if (gatherCloud(particles)) {
        return estimateFinite(propertyId, buildingId, floorId, particles);
    }
    BaseParticle::Particles finite;
    finite.reserve(particles.size());
    for (const auto& particle : particles) {
        if (particle != nullptr && isFinitePoint(*particle)) {
            finite.push_back(particle);
        }
    }
    debugLog.v("%s dropped %d particles with non-finite coordinates", kLogTag,
               static_cast<int>(particles.size() - finite.size()));
    gatherCloud(finite);
    return estimateFinite(propertyId, buildingId, floorId, finite);
}

std::shared_ptr<FusedPositionEstimate> HexPositionTracker::estimateFinite(
    int propertyId, int buildingId, int floorId, const BaseParticle::Particles& particles) {
    if (_xs.empty()) {
        debugLog.v("%s Unable to estimate position due to null or empty particle set", kLogTag);
        resetTracker();
        return nullptr;
    }

    float hexSize = getMaxBinSize();
    if (particles.size() > kMinParticlesForAdaptiveSize) {
        _boxXs = _xs;
        _boxYs = _ys;
        const std::shared_ptr<BoundingBox> box = relevantBox(_boxXs, _boxYs, kBulkTrimFraction);
        if (box != nullptr) {
            hexSize = getHexSizeForBinning(*box, static_cast<int>(particles.size()));
        }
    }
    if (!(hexSize > 0.0F) || !std::isfinite(hexSize)) {
        // No grid can be built (the engine's scale factor is not a positive number).
        debugLog.v("%s Unable to estimate position due to hexagon size %f", kLogTag, hexSize);
        resetTracker();
        return nullptr;
    }

    Mercator origin(0.0, 0.0);
    MapDataManager* maps = MapDataManager::getInstance();
    if (const std::shared_ptr<BuildingInfo> building = maps->getBuildingInfo(buildingId);
        building != nullptr) {
        origin = building->getCentroid();
    } else if (const std::shared_ptr<PropertyInfo> property = maps->getPropertyInfo(propertyId);
               property != nullptr) {
        origin = property->getCentroid();
    }

    // The density map is built from the smoothed counts right after.
    binCloud(particles, hexSize, origin, false);

    _maxFit = peakCalcAndReturnFit();
    if (_maxFit == nullptr || !isFiniteFit(*_maxFit)) {
        _maxFit = nullptr;
        resetTracker();
        return nullptr;
    }

    _predMotionFit = getPredictedPosition(particles);
    _robustFit = getRobustGaussianFit();
    if (const std::shared_ptr<BuildingDataPos> building = maps->getCachedBuildingDataPos(buildingId);
        building != nullptr) {
        if (const int64_t top = binOf(*_peaks.front().first); top >= 0)
            keepOnTheFloor(*_maxFit, binParticlesOf(top), *building, floorId);
        if (_predMotionFit != nullptr && keepOnTheFloor(*_predMotionFit, _predMotionNear, *building, floorId))
            _predMotionPoint = Mercator(_predMotionFit->getX(), _predMotionFit->getY());
    }
    if (_predMotionFit == nullptr || _robustFit == nullptr || !isFiniteFit(*_predMotionFit) ||
        !isFiniteFit(*_robustFit)) {
        return untrackedEstimate(propertyId, buildingId, floorId);
    }

    const std::vector<Prob> probs = getClusterProbs();
    const float blend = blendWeight(propertyId);
    scaleClusterFits();
    updateGaussAccuracy(*_maxFit, *_predMotionFit, blend);
    updateGaussAccuracy(*_predMotionFit, *_maxFit, blend);

    const std::vector<std::shared_ptr<PositionWeight>> candidates = {
        getPositionWeight(propertyId, buildingId, floorId, narrowToFloat(probs[0].get()), *_maxFit),
        getPositionWeight(propertyId, buildingId, floorId, narrowToFloat(probs[1].get()), *_predMotionFit)};

    const double sinceReset = TimeHelper::unixTime_ms() - _lastResetTime;
    const bool raised = _robustFit->getAccuracy() > _raisedResistanceAccuracy &&
                        sinceReset > static_cast<double>(_resistanceSettleTime);
    const float resistance = raised ? _raisedJumpResistance : _defaultJumpResistance;

    const int index = getFusedClusterIndex(candidates, probs, resistance);
    const PointAccuracy& selected = index == 0 ? *_maxFit : *_predMotionFit;
    pullTowardsCloudCentre(*candidates[static_cast<size_t>(index)], propertyId, buildingId, floorId);
    debugLog.v(
        "%s FusedPos => VarX = %.1F, VarY = %.1F, CovXY = %.1F, MercatorAcc = %.1F, Acc = %.1F m, "
        "JumpResistance = %.2F ",
        kLogTag, selected.getVarX(), selected.getVarY(), selected.getCovXY(), selected.getMercatorAccuracy(),
        selected.getAccuracy(), resistance);
    debugLog.d("%s EOP ------------------", kLogTag);
    return std::make_shared<FusedPositionEstimate>(candidates, static_cast<uint64_t>(index), std::nullopt);
}

bool HexPositionTracker::keepOnTheFloor(PointAccuracy& fit, const BaseParticle::Particles& near,
                                        const BuildingDataPos& building, int floorId) {
    if (!std::isfinite(fit.getX()) || !std::isfinite(fit.getY())) return false;
    const Mercator centre(fit.getX(), fit.getY());
    if (building.isPointInFloorBoundary(floorId, centre)) return false;
    const BaseParticle* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    size_t inside = 0;
    for (const auto& particle : near) {
        if (particle == nullptr || !building.isPointInFloorBoundary(floorId, *particle)) continue;
        ++inside;
        const double d = std::hypot(particle->getX() - centre.getX(), particle->getY() - centre.getY());
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = particle.get();
        }
    }
    // Particles that left through an entrance: the point stays with them.
    if (nearest == nullptr || 2 * inside <= near.size()) return false;
    debugLog.v("%s fit point (%.2f, %.2f) is off the floor; moved %.2f to its nearest particle on it",
               kLogTag, centre.getX(), centre.getY(), nearestDistance);
    fit.setX(nearest->getX());
    fit.setY(nearest->getY());
    return true;
}

std::shared_ptr<FusedPositionEstimate> HexPositionTracker::untrackedEstimate(int propertyId, int buildingId,
                                                                             int floorId) {
    std::vector<std::shared_ptr<PositionWeight>> candidates = {
        getPositionWeight(propertyId, buildingId, floorId, 1.0F, *_maxFit)};
    pullTowardsCloudCentre(*candidates.front(), propertyId, buildingId, floorId);
    debugLog.v(
        "%s FusedPos => VarX = %.1F, VarY = %.1F, CovXY = %.1F, MercatorAcc = %.1F, Acc = %.1F m => "
        "COULD NOT TRACK",
        kLogTag, _maxFit->getVarX(), _maxFit->getVarY(), _maxFit->getCovXY(), _maxFit->getMercatorAccuracy(),
        _maxFit->getAccuracy());
    resetTracker();
    ++_maxCount;
    debugLog.d("%s EOP ------------------", kLogTag);
    return std::make_shared<FusedPositionEstimate>(std::move(candidates), 0, std::nullopt);
}

float HexPositionTracker::mapToRealFor(int propertyId) {
    // Without the property's own factor the engine's current one converts distances.
    if (const std::shared_ptr<PropertyInfo> property =
            MapDataManager::getInstance()->getPropertyInfo(propertyId);
        property != nullptr) {
        return property->getMapToReal();
    }
    return Current::map_to_real_scf.load();
}

Mercator HexPositionTracker::pullTowards(const Mercator& point, const Mercator& centre, double share,
                                         double maxMove) {
    const double dx = centre.getX() - point.getX();
    const double dy = centre.getY() - point.getY();
    const double distance = std::hypot(dx, dy);
    if (!(share > 0.0 && share <= 1.0) || !(maxMove > 0.0) || !(distance > 0.0) || !std::isfinite(distance)) {
        return point;
    }
    const double f = std::min(share * distance, maxMove) / distance;
    return Mercator(point.getX() + f * dx, point.getY() + f * dy);
}

void HexPositionTracker::pullTowardsCloudCentre(PositionWeight& shown, int propertyId, int buildingId,
                                                int floorId) const {
    const std::optional<Mercator> centre = meanPosition(nullptr);
    if (!centre) return;
    // A point pulled across the floor's outline would move the dot into or out of the building: near an
    // entrance the point stays where its candidate put it.
    const std::shared_ptr<BuildingDataPos> building =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    if (building == nullptr) return;
    const Mercator point(shown.getX(), shown.getY());
    const Mercator pulled =
        pullTowards(point, *centre, kCentrePullShare, std::numeric_limits<double>::infinity());
    if (!building->isPointInFloorBoundary(floorId, point) ||
        !building->isPointInFloorBoundary(floorId, pulled))
        return;
    debugLog.v(
        "%s shown point pulled %.2f m towards the cloud's centre", kLogTag,
        std::hypot(pulled.getX() - point.getX(), pulled.getY() - point.getY()) * mapToRealFor(propertyId));
    shown.setX(pulled.getX());
    shown.setY(pulled.getY());
}

float HexPositionTracker::blendWeight(int propertyId) const {
    const float d = _predMotionFit->distance(*_maxFit) * mapToRealFor(propertyId);
    const float w = getCandidateBlendWeight(d);
    debugLog.v("%s dist = %.2F m, other_wt = %.2F", kLogTag, d, w);
    return w;
}

float HexPositionTracker::getCandidateBlendWeight(float distance) {
    const float tau = -(kBlendFarMetres - kBlendNearMetres) / std::log(kBlendWeightAtFar);
    const float w = MathCalc::clip(kMaxBlendWeight * std::exp(-(distance - kBlendNearMetres) / tau), 0.0F,
                                   kMaxBlendWeight);
    return std::isfinite(w) ? w : 0.0F;
}

void HexPositionTracker::scaleClusterFits() {
    // Both radii in map units: the circle of the whole cloud's 95% ellipse against the larger of the two
    // cluster accuracies. Without an ellipse or a positive accuracy the fits stay unscaled.
    const std::shared_ptr<Ellipse> ellipse = GaussianCalc::getGaussianIsoline(*_robustFit, kRobustIsoline);
    if (ellipse == nullptr) {
        return;
    }
    const float r = std::sqrt(ellipse->getArea() / std::numbers::pi_v<float>);
    const float m = std::max(_maxFit->getMercatorAccuracy(), _predMotionFit->getMercatorAccuracy());
    if (!(m > 0.0F) || !std::isfinite(r) || !std::isfinite(m)) {
        return;
    }
    const float k = r / m;
    updateGaussAccuracy(*_maxFit, k);
    updateGaussAccuracy(*_predMotionFit, k);
}

void HexPositionTracker::resetTracker() {
    debugLog.d("%s RESET Position Tracker", kLogTag);
    _lastSelectedParticles = _curMaxParticles;
    _lastMaxParticles = _curMaxParticles;
    _lastModeParticles = firstPeakParticleIds();
    _curMaxParticles.clear();
    _predMotionParticles.clear();
    _predMotionMode = nullptr;
    _predMotionFollowers.clear();
    _trackedPositions.clear();
    _trackedPoint.reset();
    _lastSelectedProb = 0.5F;
    _lastMaxProb = 0.5F;
    _lastResetTime = TimeHelper::unixTime_ms();
}

float HexPositionTracker::getMaxBinSize() const {
    return kMaxBinRealMetres * Current::real_to_map_scf.load();
}

float HexPositionTracker::getMinBinSize() const {
    return kMinBinRealMetres * Current::real_to_map_scf.load();
}

float HexPositionTracker::getHexSizeForBinning(const BoundingBox& box, int particleCount) const {
    const float k = std::ceil(std::sqrt(static_cast<float>(std::max(particleCount, 1))));
    const float w = narrowToFloat(box.getMaxX() - box.getMinX());
    const float h = narrowToFloat(box.getMaxY() - box.getMinY());
    if (MathCalc::areClose(w, 0.0, kZeroTolerance) && MathCalc::areClose(h, 0.0, kZeroTolerance)) {
        return getMinBinSize();
    }
    const float a = w / (w + h);
    return MathCalc::clip((a * w + (1.0F - a) * h) / k, getMinBinSize(), getMaxBinSize());
}

bool HexPositionTracker::gatherCloud(const BaseParticle::Particles& particles) {
    const size_t total = particles.size();
    _xs.resize(total);
    _ys.resize(total);
    _ids.resize(total);
    _source.resize(total);
    bool allFinite = true;
    size_t count = 0;
    for (size_t i = 0; i < total; ++i) {
        const BaseParticle* particle = particles[i].get();
        if (particle == nullptr) continue;
        const double x = particle->getX();
        const double y = particle->getY();
        allFinite = allFinite && std::isfinite(x) && std::isfinite(y);
        _xs[count] = x;
        _ys[count] = y;
        _ids[count] = particle->getParticleId();
        _source[count] = static_cast<uint32_t>(i);
        ++count;
    }
    _xs.resize(count);
    _ys.resize(count);
    _ids.resize(count);
    _source.resize(count);
    _idsAscending = std::is_sorted(_ids.begin(), _ids.end());
    return allFinite;
}

void HexPositionTracker::preProcessParticles(const BaseParticle::Particles& particles, float hexSize,
                                             const Mercator& origin) {
    gatherCloud(particles);
    binCloud(particles, hexSize, origin, true);
}

void HexPositionTracker::binCloud(const BaseParticle::Particles& particles, float hexSize,
                                  const Mercator& origin, bool countMap) {
    _hexGridParams = HexGridParams(origin, hexSize, 0.0F);
    const float maxBins = 2.0F * std::sqrt(static_cast<float>(particles.size()));
    // The occupied hexagons are counted before any particle list is built: when there are too many, the
    // lists are built once, for the final grid.
    // Twice the bins the grid may keep: the first grid usually holds a few more than that.
    const auto expectedBins = static_cast<size_t>(2.0F * maxBins) + 16;
    binParticles(expectedBins);
    if (maxBins >= static_cast<float>(_bins.size())) {
        finishBins(particles, countMap);
        return;
    }
    const auto started = EngineClock::now();
    int passes = reBin(_bins, maxBins, kMaxReBinPasses);
    binParticles(expectedBins);
    // The particles are not the centres that were merged, so the bins may still be a few too many; the
    // merging then goes on from the real bins.
    while (static_cast<float>(_bins.size()) > maxBins && passes < kMaxReBinPasses) {
        passes += reBin(_bins, maxBins, kMaxReBinPasses - passes);
        binParticles(expectedBins);
    }
    finishBins(particles, countMap);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(EngineClock::now() - started);
    debugLog.v(
        "%s max_bin_count = %d, bin_count (after re-binning) = %d, re-binning iterations = %d, dT (ms) = %d",
        kLogTag, static_cast<int>(maxBins), static_cast<int>(_bins.size()), passes,
        static_cast<int>(elapsed.count()));
}

void HexPositionTracker::binParticles(size_t expectedBins) {
    const size_t count = _xs.size();
    _hexX.resize(count);
    _hexY.resize(count);
    _hexZ.resize(count);
    HexCubeExtensions::toHexCubeIndices(_xs.data(), _ys.data(), count, _hexGridParams, _hexX.data(),
                                        _hexY.data(), _hexZ.data());
    clearBinCells();
    _bins.clear();
    _binOf.resize(count);
    if (count == 0) {
        _binIndex.reset(0);
        return;
    }
    // A rounded hexagon's indices sum to 0, so x and z name it. Over the box of the cloud's x and z the
    // bins are numbered through a plain array, one cell a hexagon: no hashing, no probing. A cloud
    // spread too thin for that (a few strays far off) is numbered through the hash index.
    const int32_t* hexX = _hexX.data();
    const int32_t* hexZ = _hexZ.data();
    int32_t minX = hexX[0];
    int32_t maxX = minX;
    int32_t minZ = hexZ[0];
    int32_t maxZ = minZ;
    for (size_t i = 1; i < count; ++i) {
        minX = std::min(minX, hexX[i]);
        maxX = std::max(maxX, hexX[i]);
        minZ = std::min(minZ, hexZ[i]);
        maxZ = std::max(maxZ, hexZ[i]);
    }
    const int64_t width = int64_t{maxZ} - minZ + 1;
    const int64_t height = int64_t{maxX} - minX + 1;
    const int64_t cellLimit = std::max<int64_t>(kMinDenseBinCells, kDenseBinCellsPerParticle * count);
    if (height <= cellLimit / width) {
        _cellsMinX = minX;
        _cellsMinZ = minZ;
        _cellsWidth = width;
        _cellsHeight = height;
        const auto cells = static_cast<size_t>(width * height);
        if (_binCells.size() < cells) _binCells.resize(cells, kNoBin);
        // The cells and columns through plain pointers, so that the loop keeps them in registers.
        uint32_t* cellAt = _binCells.data();
        uint32_t* binOf = _binOf.data();
        for (size_t i = 0; i < count; ++i) {
            uint32_t& cell =
                cellAt[static_cast<size_t>((int64_t{hexX[i]} - minX) * width + (int64_t{hexZ[i]} - minZ))];
            if (cell == kNoBin) {
                cell = static_cast<uint32_t>(_bins.size());
                _bins.emplace_back(hexX[i], _hexY[i], hexZ[i]);
            }
            binOf[i] = cell;
        }
        _cellsActive = true;
        return;
    }
    // A table sized for the bins rather than the particles stays in the first-level cache; it grows
    // when a grid has more.
    _binIndex.reset(std::min(count, expectedBins));
    for (size_t i = 0; i < count; ++i) {
        const auto [bin, added] = _binIndex.insert(_hexX[i], _hexY[i], _hexZ[i]);
        if (added) _bins.emplace_back(_hexX[i], _hexY[i], _hexZ[i]);
        _binOf[i] = bin;
    }
}

void HexPositionTracker::clearBinCells() {
    if (!_cellsActive) return;
    for (const HexCube& bin : _bins) _binCells[cellOf(bin.getXIdx(), bin.getZIdx())] = kNoBin;
    _cellsActive = false;
}

int64_t HexPositionTracker::binOf(int32_t x, int32_t y, int32_t z) const {
    if (!_cellsActive) return _binIndex.find(HexCube(x, y, z));
    // Only hexagons whose indices sum to 0 are ever binned.
    if (int64_t{x} + y + z != 0) return -1;
    const int64_t row = int64_t{x} - _cellsMinX;
    const int64_t column = int64_t{z} - _cellsMinZ;
    if (row < 0 || row >= _cellsHeight || column < 0 || column >= _cellsWidth) return -1;
    const uint32_t bin = _binCells[static_cast<size_t>(row * _cellsWidth + column)];
    return bin == kNoBin ? -1 : int64_t{bin};
}

void HexPositionTracker::finishBins(const BaseParticle::Particles& particles, bool countMap) {
    const size_t binCount = _bins.size();
    _binStart.assign(binCount + 1, 0);
    for (const uint32_t bin : _binOf) ++_binStart[bin + 1];
    std::partial_sum(_binStart.begin(), _binStart.end(), _binStart.begin());
    std::vector<uint32_t> next(_binStart.begin(), _binStart.end() - 1);
    _binnedParticles.resize(_binOf.size());
    _binnedIds.resize(_binOf.size());
    for (size_t i = 0; i < _binOf.size(); ++i) {
        const uint32_t at = next[_binOf[i]]++;
        _binnedParticles[at] = particles[_source[i]];
        _binnedIds[at] = _ids[i];
    }
    _hexToParticleMapBuilt = false;
    _hexDensityMap.clear();
    if (countMap) _hexDensityMap.reserve(binCount);
    _binCubes.clear();
    for (size_t bin = 0; bin < binCount; ++bin) {
        auto cube = std::make_shared<HexCube>(_bins[bin]);
        if (countMap) _hexDensityMap.emplace(cube, static_cast<float>(_binStart[bin + 1] - _binStart[bin]));
        _binCubes.push_back(std::move(cube));
    }
}

const HexPositionTracker::HexToParticleMap& HexPositionTracker::getHexToParticles() const {
    if (!_hexToParticleMapBuilt) {
        _hexToParticleMap.clear();
        for (size_t bin = 0; bin < _binCubes.size(); ++bin) {
            _hexToParticleMap.emplace(*_binCubes[bin], binParticlesOf(static_cast<int64_t>(bin)));
        }
        _hexToParticleMapBuilt = true;
    }
    return _hexToParticleMap;
}

BaseParticle::Particles HexPositionTracker::binParticlesOf(int64_t bin) const {
    const auto b = static_cast<size_t>(bin);
    return BaseParticle::Particles(_binnedParticles.begin() + _binStart[b],
                                   _binnedParticles.begin() + _binStart[b + 1]);
}

int HexPositionTracker::reBin(std::vector<HexCube> occupied, float maxBins, int passLimit) {
    int passes = 0;
    float size = _hexGridParams.getSize();
    std::vector<HexCube> merged;
    while (static_cast<float>(occupied.size()) > maxBins && passes < passLimit) {
        const HexGridParams previous = _hexGridParams;
        size *= 1.1F * std::sqrt(static_cast<float>(occupied.size()) / maxBins);
        _hexGridParams.setSize(size);
        // Each occupied hexagon's centre on the old grid, rounded onto the new one.
        const size_t count = occupied.size();
        _centreXs.resize(count);
        _centreYs.resize(count);
        for (size_t j = 0; j < count; ++j) {
            const Mercator centre = occupied[j].toMercator(previous);
            _centreXs[j] = centre.getX();
            _centreYs[j] = centre.getY();
        }
        _mergeX.resize(count);
        _mergeY.resize(count);
        _mergeZ.resize(count);
        HexCubeExtensions::toHexCubeIndices(_centreXs.data(), _centreYs.data(), count, _hexGridParams,
                                            _mergeX.data(), _mergeY.data(), _mergeZ.data());
        _mergeIndex.reset(count);
        merged.clear();
        for (size_t j = 0; j < count; ++j) {
            if (_mergeIndex.insert(_mergeX[j], _mergeY[j], _mergeZ[j]).second)
                merged.emplace_back(_mergeX[j], _mergeY[j], _mergeZ[j]);
        }
        occupied.swap(merged);
        ++passes;
    }
    return passes;
}

std::shared_ptr<PointAccuracy> HexPositionTracker::peakCalcAndReturnFit() {
    // Each bin's count smoothed by the window (absent hexagons count as 0), the bins in cube order: the
    // map rebuilt from that list (and with it the peak search's choice among equal values) does not
    // depend on the order the particles came in.
    std::vector<uint32_t> order(_bins.size());
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(),
              [this](uint32_t a, uint32_t b) { return cubeLess(_bins[a], _bins[b]); });
    HexCalc::DensityList& smoothed = _smoothed;
    smoothed.clear();
    smoothed.reserve(order.size());
    for (const uint32_t bin : order) {
        float sum = 0.0F;
        for (const auto& [offset, weight] : _windowOffsets) {
            const HexCube& hex = _bins[bin];
            // Added as HexCube's sum adds: saturated to the 32-bit range, so a hexagon at the edge of the
            // index range looks up the same neighbour as the cube sum would.
            const int64_t other = binOf(saturatedSum(hex.getXIdx(), offset.getXIdx()),
                                        saturatedSum(hex.getYIdx(), offset.getYIdx()),
                                        saturatedSum(hex.getZIdx(), offset.getZIdx()));
            if (other >= 0) {
                const auto at = static_cast<size_t>(other);
                sum = std::fma(static_cast<float>(_binStart[at + 1] - _binStart[at]), weight, sum);
            }
        }
        smoothed.emplace_back(_binCubes[bin], sum / _windowTotal);
    }
    _hexDensityMap = HexCalc::DensityMap(smoothed.begin(), smoothed.end());
    _peaks = HexCalc::findPeaksInDensityMap(_hexDensityMap, _peakMinNeighbours, _peakMinShare);
    if (_peaks.empty() || _peaks.front().first == nullptr) {
        debugLog.v("%s WARNING => peak not detected, returning nullptr", kLogTag);
        return nullptr;
    }
    const HexCube& top = *_peaks.front().first;
    const HexCalc::DensityList trimmed = trimHexMap(smoothed, top, _clusterTrimFraction);
    debugLog.v("%s _hexDensityMap.size() = %d, _peaks.size() = %d, trimmed_map.size() = %d", kLogTag,
               static_cast<int>(_hexDensityMap.size()), static_cast<int>(_peaks.size()),
               static_cast<int>(trimmed.size()));
    std::shared_ptr<PointAccuracy> fit =
        HexCalc::gaussianFitKnownModeInDensityMap(trimmed, top, _hexGridParams);
    _curMaxParticles = collectParticleIds(trimmed);
    return fit;
}

std::shared_ptr<PointAccuracy> HexPositionTracker::getPredictedPosition(
    const BaseParticle::Particles& particles) {
    _predMotionMode = nullptr;
    _predMotionPoint.reset();
    _predMotionFollowers.clear();
    _followerPositions.clear();
    _predMotionNear.clear();
    findIds(_lastModeParticles, _modeIndices);
    std::optional<Mercator> point = meanPosition(&_modeIndices);
    if (!point) {
        return nullptr;
    }
    // The tracked particles move by a step (about half a metre) per cycle while a hexagon spans two to
    // three metres: the hexagon that holds most of them stays the same, and refilled with the particles
    // standing in it, it would hold the estimate still while the whole cloud walks on. So the candidate
    // is a point that moves by the tracked particles' mean move since the last cycle (their mean
    // position where no move is known, after a reset or a max-density cycle), and the next cycle tracks
    // the particles around it. The mean move, not the mean position, carries the point: re-centred on
    // its neighbourhood each cycle it would slide towards the densest (slowest) particles.
    if (_trackedPoint) {
        double dx = 0.0;
        double dy = 0.0;
        size_t moved = 0;
        for (const uint32_t i : _modeIndices) {
            const auto then = std::lower_bound(_trackedPositions.begin(), _trackedPositions.end(), _ids[i],
                                               [](const IdPosition& a, uint32_t id) { return a.id < id; });
            if (then == _trackedPositions.end() || then->id != _ids[i]) continue;
            dx += _xs[i] - then->x;
            dy += _ys[i] - then->y;
            ++moved;
        }
        if (moved > 0) {
            point = Mercator(_trackedPoint->getX() + dx / static_cast<double>(moved),
                             _trackedPoint->getY() + dy / static_cast<double>(moved));
        }
    }
    _predMotionPoint = point;
    _predMotionMode = std::make_shared<HexCube>(point->toHexCube(_hexGridParams));
    const double radius = _hexGridParams.getSize();
    const double radiusSquared = radius * radius;
    std::vector<uint32_t> followers;
    const double px = point->getX();
    const double py = point->getY();
    for (size_t i = 0; i < _xs.size(); ++i) {
        const double dx = _xs[i] - px;
        const double dy = _ys[i] - py;
        if (dx * dx + dy * dy <= radiusSquared) {
            followers.push_back(_ids[i]);
            _followerPositions.push_back({_ids[i], _xs[i], _ys[i]});
            _predMotionNear.push_back(particles[_source[i]]);
        }
    }
    // Looked up by id; of a repeated id the first position in input order is found.
    if (!_idsAscending) {
        std::stable_sort(_followerPositions.begin(), _followerPositions.end(),
                         [](const IdPosition& a, const IdPosition& b) { return a.id < b.id; });
    }
    // A point carried past a wall can have no particle within a hexagon of it: the tracked particles
    // themselves then stand for it.
    if (_predMotionNear.empty()) {
        for (const uint32_t i : _modeIndices) _predMotionNear.push_back(particles[_source[i]]);
    }
    _predMotionFollowers = ParticleIdSet::fromIds(std::move(followers));
    const HexCalc::DensityList trimmed = trimHexMap(_smoothed, *_predMotionMode, _clusterTrimFraction);
    _predMotionParticles = collectParticleIds(trimmed);
    debugLog.v("%s pred_motion_particles.size() = %d,  pred_motion_mode_particles.size() = %d", kLogTag,
               static_cast<int>(_predMotionParticles.size()), static_cast<int>(_modeIndices.size()));
    const size_t topCount =
        _peaks.empty() || _peaks.front().first == nullptr ? 0 : particleCount(*_peaks.front().first);
    debugLog.v("%s cur_max_particles.size()     = %d,  cur_max_mode_particles.size()     = %d", kLogTag,
               static_cast<int>(_curMaxParticles.size()), static_cast<int>(topCount));
    std::shared_ptr<PointAccuracy> fit =
        HexCalc::gaussianFitKnownModeInDensityMap(trimmed, *_predMotionMode, _hexGridParams);
    if (fit != nullptr) {
        fit->setX(point->getX());
        fit->setY(point->getY());
    }
    return fit;
}

std::shared_ptr<PointAccuracy> HexPositionTracker::getRobustGaussianFit() {
    const std::optional<Mercator> mean = meanPosition(nullptr);
    if (!mean) {
        return nullptr;
    }
    const HexCube centre = mean->toHexCube(_hexGridParams);
    const HexCalc::DensityList trimmed = trimHexMap(_smoothed, centre, kRobustTrimFraction);
    return HexCalc::gaussianFitKnownModeInDensityMap(trimmed, centre, _hexGridParams);
}

std::vector<Prob> HexPositionTracker::getClusterProbs() {
    const auto jaccard = [](const ParticleIdSet& a, const ParticleIdSet& b) {
        return narrowToFloat(getTransitionProbs(a, b).get());
    };
    // Each pair normalised to sum 1 (both 0 for a zero sum).
    const auto normalise = [](float& a, float& b) {
        const float sum = a + b;
        if (MathCalc::areClose(sum, 0.0, kZeroTolerance)) {
            a = 0.0F;
            b = 0.0F;
        } else {
            a /= sum;
            b /= sum;
        }
    };
    float aMax = jaccard(_lastMaxParticles, _curMaxParticles);
    float aMot = jaccard(_lastMaxParticles, _predMotionParticles);
    float bMax = jaccard(_lastSelectedParticles, _curMaxParticles);
    float bMot = jaccard(_lastSelectedParticles, _predMotionParticles);
    normalise(aMax, aMot);
    normalise(bMax, bMot);

    float tMax = 0.0F;
    float tMot = 0.0F;
    const float w = _lastMaxProb + _lastSelectedProb;
    if (!MathCalc::areClose(w, 0.0, kZeroTolerance)) {
        tMax = MathCalc::clip((aMax * _lastMaxProb + bMax * _lastSelectedProb) / w, 0.0F, 1.0F);
        tMot = MathCalc::clip((aMot * _lastMaxProb + bMot * _lastSelectedProb) / w, 0.0F, 1.0F);
    }

    const float nMax = _peaks.empty() || _peaks.front().first == nullptr
                           ? 0.0F
                           : static_cast<float>(distinctIdCount(*_peaks.front().first));
    const float nMot =
        _predMotionMode == nullptr ? 0.0F : static_cast<float>(distinctIdCount(*_predMotionMode));
    float cMax = 0.0F;
    float cMot = 0.0F;
    if (!MathCalc::areClose(nMax + nMot, 0.0, kZeroTolerance)) {
        cMax = MathCalc::clip(nMax / (nMax + nMot), 0.0F, 1.0F);
        cMot = MathCalc::clip(nMot / (nMax + nMot), 0.0F, 1.0F);
    }

    const float pMax =
        MathCalc::clip(_transitionWeight * tMax + (1.0F - _transitionWeight) * cMax, 0.0F, 1.0F);
    const float pMot =
        MathCalc::clip(_transitionWeight * tMot + (1.0F - _transitionWeight) * cMot, 0.0F, 1.0F);
    debugLog.v("%s p_fused_max = %.2F, p_fused_motion = %.2F ", kLogTag, pMax, pMot);
    return {Prob(pMax), Prob(pMot)};
}

int HexPositionTracker::getFusedClusterIndex(const std::vector<std::shared_ptr<PositionWeight>>& candidates,
                                             const std::vector<Prob>& probs, float jumpResistance) {
    if (candidates.size() < 2 || probs.size() < 2 || candidates[0] == nullptr || candidates[1] == nullptr) {
        return 0;
    }
    const Prob& pMax = probs[0];
    const Prob& pMot = probs[1];
    bool selectMax = true;
    if (AlgorithmParams::runInertials()) {
        selectMax = switchToMaxByJumpResistance(jumpResistance, pMax, pMot);
        if (!selectMax) {
            selectMax = switchToMaxByEllipseAnalysis(*candidates[0], *candidates[1]);
        }
    }
    int result = 0;
    if (selectMax) {
        _lastSelectedParticles = _curMaxParticles;
        _lastModeParticles = firstPeakParticleIds();
        _trackedPositions.clear();
        _trackedPoint.reset();
        _lastSelectedProb = narrowToFloat(pMax.get());
        ++_maxCount;
        debugLog.d("%s MAX_SELECTED => Max_Count = %d, Predict_Count = %d", kLogTag, _maxCount,
                   _predictCount);
    } else {
        _lastSelectedParticles = _predMotionParticles;
        _lastModeParticles = _predMotionFollowers;
        // This cycle's follower positions are rebuilt by the next cycle's prediction before any use; the
        // swap keeps both buffers.
        _trackedPositions.swap(_followerPositions);
        _trackedPoint = _predMotionPoint;
        _lastSelectedProb = narrowToFloat(pMot.get());
        ++_predictCount;
        debugLog.d("%s PREDICTED_MOTION_SELECTED => Max_Count = %d, Predict_Count = %d", kLogTag, _maxCount,
                   _predictCount);
        result = 1;
    }
    _lastMaxProb = narrowToFloat(pMax.get());
    _lastMaxParticles = _curMaxParticles;
    return result;
}

bool HexPositionTracker::switchToMaxByJumpResistance(float jumpResistance, const Prob& maxProb,
                                                     const Prob& predProb) const {
    return narrowToFloat(maxProb.get()) >= jumpResistance * narrowToFloat(predProb.get());
}

bool HexPositionTracker::switchToMaxByEllipseAnalysis(const IPointAccuracy& maxFit,
                                                      const IPointAccuracy& predictedFit) const {
    return !isEllipseTrustworthy(predictedFit, "cur_peak") && isEllipseTrustworthy(maxFit, "max_peak");
}

HexPositionTracker::ParticleIdSet HexPositionTracker::getParticleIds(const HexCube& hex) const {
    const int64_t bin = binOf(hex);
    if (bin < 0) {
        return {};
    }
    const auto b = static_cast<size_t>(bin);
    return ParticleIdSet::fromIds(
        std::vector<uint32_t>(_binnedIds.begin() + _binStart[b], _binnedIds.begin() + _binStart[b + 1]));
}

size_t HexPositionTracker::particleCount(const HexCube& hex) const {
    const int64_t bin = binOf(hex);
    return bin < 0 ? 0 : _binStart[static_cast<size_t>(bin) + 1] - _binStart[static_cast<size_t>(bin)];
}

size_t HexPositionTracker::distinctIdCount(const HexCube& hex) const {
    if (!_idsAscending) return getParticleIds(hex).size();
    const int64_t bin = binOf(hex);
    if (bin < 0) return 0;
    // A bin's ids are in input order, here ascending: repeats stand side by side.
    const auto b = static_cast<size_t>(bin);
    size_t count = 0;
    for (uint32_t at = _binStart[b]; at < _binStart[b + 1]; ++at) {
        if (at == _binStart[b] || _binnedIds[at] != _binnedIds[at - 1]) ++count;
    }
    return count;
}

HexPositionTracker::ParticleIdSet HexPositionTracker::collectParticleIds(
    const HexCalc::DensityList& entries) {
    _selectedBins.assign(_bins.size(), 0);
    size_t members = 0;
    for (const auto& entry : entries) {
        if (entry.first == nullptr) continue;
        if (const int64_t bin = binOf(*entry.first);
            bin >= 0 && _selectedBins[static_cast<size_t>(bin)] == 0) {
            _selectedBins[static_cast<size_t>(bin)] = 1;
            members += _binStart[static_cast<size_t>(bin) + 1] - _binStart[static_cast<size_t>(bin)];
        }
    }
    std::vector<uint32_t> ids;
    ids.reserve(members);
    for (size_t i = 0; i < _binOf.size(); ++i) {
        if (_selectedBins[_binOf[i]] != 0) ids.push_back(_ids[i]);
    }
    return ParticleIdSet::fromIds(std::move(ids));
}

HexPositionTracker::ParticleIdSet HexPositionTracker::firstPeakParticleIds() const {
    if (_peaks.empty() || _peaks.front().first == nullptr) {
        return {};
    }
    return getParticleIds(*_peaks.front().first);
}

void HexPositionTracker::findIds(const ParticleIdSet& ids, std::vector<uint32_t>& found) const {
    found.clear();
    if (ids.empty()) {
        return;
    }
    if (_idsAscending) {
        // Both ascending: one merge.
        auto at = ids.begin();
        for (size_t i = 0; i < _ids.size() && at != ids.end(); ++i) {
            while (at != ids.end() && *at < _ids[i]) ++at;
            if (at != ids.end() && *at == _ids[i]) found.push_back(static_cast<uint32_t>(i));
        }
        return;
    }
    for (size_t i = 0; i < _ids.size(); ++i) {
        if (ids.containsKey(_ids[i])) found.push_back(static_cast<uint32_t>(i));
    }
}

std::optional<Mercator> HexPositionTracker::meanPosition(const std::vector<uint32_t>* indices) const {
    double sumX = 0.0;
    double sumY = 0.0;
    const size_t count = indices == nullptr ? _xs.size() : indices->size();
    for (size_t k = 0; k < count; ++k) {
        const size_t i = indices == nullptr ? k : (*indices)[k];
        sumX += _xs[i];
        sumY += _ys[i];
    }
    if (count == 0) {
        return std::nullopt;
    }
    return Mercator(sumX / static_cast<double>(count), sumY / static_cast<double>(count));
}

std::shared_ptr<BoundingBox> HexPositionTracker::getRelevantBoundingBox(
    const BaseParticle::Particles& particles, float trimFraction) {
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(particles.size());
    ys.reserve(particles.size());
    for (const auto& particle : particles) {
        if (particle != nullptr) {
            xs.push_back(particle->getX());
            ys.push_back(particle->getY());
        }
    }
    return relevantBox(xs, ys, trimFraction);
}

std::shared_ptr<BoundingBox> HexPositionTracker::relevantBox(std::vector<double>& xs, std::vector<double>& ys,
                                                             float trimFraction) {
    if (xs.empty()) {
        return nullptr;
    }
    const double half = static_cast<double>(trimFraction) / 2.0;
    const auto n = static_cast<double>(xs.size());
    const auto lo = static_cast<size_t>(std::floor(n * half));
    const auto hi = half >= 0.0 && half < 0.5 ? static_cast<size_t>(std::floor(n * (1.0 - half))) : 0;
    if (lo < hi && hi <= xs.size()) {
        // The ends of the kept middle of each sorted list, found without sorting the lists.
        for (std::vector<double>* values : {&xs, &ys}) {
            std::vector<double>& v = *values;
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(lo), v.end());
            const double first = v[lo];
            std::nth_element(v.begin() + static_cast<std::ptrdiff_t>(lo),
                             v.begin() + static_cast<std::ptrdiff_t>(hi - 1), v.end());
            const double last = v[hi - 1];
            v.assign({first, last});
        }
    } else {
        MathCalc::trimAndSortData(xs, half);
        MathCalc::trimAndSortData(ys, half);
    }
    if (xs.empty() || ys.empty()) {
        return nullptr;
    }
    const float minX = narrowToFloat(xs.front());
    const float maxX = narrowToFloat(xs.back());
    const float minY = narrowToFloat(ys.front());
    const float maxY = narrowToFloat(ys.back());
    if (MathCalc::areClose(maxX - minX, 0.0, kZeroTolerance) ||
        MathCalc::areClose(maxY - minY, 0.0, kZeroTolerance)) {
        return nullptr;
    }
    return std::make_shared<BoundingBox>(minX, maxX, minY, maxY);
}

HexPositionTracker::HexToParticleMap HexPositionTracker::populateHexToParticleMap(
    const BaseParticle::Particles& particles, const HexGridParams& params) {
    HexToParticleMap map;
    map.reserve(particles.size());
    for (const auto& particle : particles) {
        if (particle != nullptr) {
            map[particle->toHexCube(params)].push_back(particle);
        }
    }
    return map;
}

HexCalc::DensityList HexPositionTracker::trimHexMap(const HexCalc::DensityList& entries,
                                                    const HexCube& centre, float fraction) {
    // Distance first; ties in cube order, so that the cut and the sums do not depend on the input order.
    // The entries are reached through their indices; only the kept ones are copied.
    std::vector<std::pair<int32_t, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first != nullptr) keys.emplace_back(entries[i].first->distanceFrom(centre), i);
    }
    if (keys.empty()) {
        return {};
    }
    std::sort(keys.begin(), keys.end(), [&entries](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        return cubeLess(*entries[a.second].first, *entries[b.second].first);
    });
    float total = 0.0F;
    for (const auto& key : keys) total += entries[key.second].second;
    const float target = (1.0F - fraction) * total;
    float running = 0.0F;
    size_t kept = keys.size();
    for (size_t i = 0; i < keys.size(); ++i) {
        running += entries[keys[i].second].second;
        if (running >= target) {
            kept = i + 1;
            break;
        }
    }
    HexCalc::DensityList ordered;
    ordered.reserve(kept);
    for (size_t i = 0; i < kept; ++i) ordered.push_back(entries[keys[i].second]);
    return ordered;
}

BaseParticle::Particles HexPositionTracker::getParticlesFromIds(const BaseParticle::Particles& particles,
                                                                const ParticleIdSet& ids) {
    BaseParticle::Particles found;
    if (ids.empty()) {
        return found;
    }
    for (const auto& particle : particles) {
        if (particle != nullptr && ids.containsKey(particle->getParticleId())) {
            found.push_back(particle);
        }
    }
    return found;
}

Prob HexPositionTracker::getTransitionProbs(const ParticleIdSet& a, const ParticleIdSet& b) {
    const size_t common = a.countCommon(b);
    const size_t united = a.size() + b.size() - common;
    if (united == 0) {
        return Prob(0.0);
    }
    return Prob(static_cast<double>(common) / static_cast<double>(united));
}

std::shared_ptr<PositionWeight> HexPositionTracker::getPositionWeight(int propertyId, int buildingId,
                                                                      int floorId, float weight,
                                                                      const PointAccuracy& fit) {
    PositionWeight::Builder builder;
    builder.setPropertyId(propertyId)
        .setBuildingId(buildingId)
        .setFloorId(floorId)
        .setX(fit.getX())
        .setY(fit.getY())
        .setVarX(fit.getVarX())
        .setVarY(fit.getVarY())
        .setCovXY(fit.getCovXY())
        .setTimestamp(TimeHelper::unixTime_ms())
        .setWeight(weight);
    return builder.buildPtr();
}

void HexPositionTracker::updateGaussAccuracy(PointAccuracy& fit, float scale) {
    if (scale < 0.0F) {
        return;
    }
    const float factor = scale * scale;
    fit.setVarX(fit.getVarX() * factor);
    fit.setVarY(fit.getVarY() * factor);
    fit.setCovXY(fit.getCovXY() * factor);
}

void HexPositionTracker::updateGaussAccuracy(PointAccuracy& fit, const PointAccuracy& other, float weight) {
    if (!(weight >= 0.0F && weight <= 1.0F)) {
        return;
    }
    const auto mix = [weight](float own, float theirs) { return (1.0F - weight) * own + weight * theirs; };
    fit.setVarX(mix(fit.getVarX(), other.getVarX()));
    fit.setVarY(mix(fit.getVarY(), other.getVarY()));
    fit.setCovXY(mix(fit.getCovXY(), other.getCovXY()));
}

bool HexPositionTracker::isEllipseTrustworthy(const IPointAccuracy& fit, const std::string& label) {
    const std::shared_ptr<Ellipse> ellipse = GaussianCalc::getGaussianIsoline(fit, kEllipseIsoline);
    if (ellipse == nullptr) {
        return false;
    }
    ellipse->mapToStandardForm();
    const float ratio = ellipse->getWidth() / ellipse->getHeight();
    const float accuracy = fit.getAccuracy();
    const bool untrustworthy = ratio > kMaxTrustworthyRatio && accuracy > kMaxTrustworthyAccuracy;
    debugLog.d(
        "%s %s: Ellipse %s Trustworthy due to w_to_h_ratio: %.3g > (TH: %.3g) and accuracy: %.3g > (TH: "
        "%.3g)",
        kLogTag, label.c_str(), untrustworthy ? "NOT" : "", ratio, kMaxTrustworthyRatio, accuracy,
        kMaxTrustworthyAccuracy);
    return !untrustworthy;
}

}  // namespace VelnoraCpp
