#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/HexBinIndex.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PPFPositionEstimator.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCalc.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

class BuildingDataPos;
class FusedPositionEstimate;
class IPointAccuracy;
class PositionWeight;

// The position estimator of the indoor particle filter. Each cycle it bins the particles into hexagons
// (at most 2·√N occupied ones), smooths the counts, and builds two candidates: a Gaussian fit around the
// strongest density peak and one around the hexagon where the particles of last cycle's selected cluster
// now stand. Each candidate's probability fuses its overlap with last cycle's clusters (particle ids,
// Jaccard index) and its share of the two centre hexagons' particles; the tracker keeps the predicted
// candidate unless the max-density one beats it by the jump resistance, or the predicted ellipse is wide
// and elongated while the max-density one is not. With inertial processing off it always takes the
// max-density candidate. While the cloud is compact, the selected candidate's point (the one shown) is
// pulled a little towards the cloud's plain centre.
//
// State: the tracking memory (the particle-id sets, the predicted-motion hexagon, the last two fused
// probabilities and the reset time) carries over between cycles; the maps, peaks and fits are rebuilt
// every cycle. Positions, hexagon sizes and variances are map units; accuracies compared with limits are
// real metres. Particles whose coordinates are not finite are left out of every cycle.
//
// Threads: not thread-safe. The owning filter calls it from its own queue, one call at a time; everything
// runs on the calling thread. Nothing is thrown.
class HexPositionTracker : public PPFPositionEstimator {
  public:
    // Particles binned per hexagon (compared by cube coordinates), in input order.
    using HexToParticleMap = std::unordered_map<HexCube, std::vector<std::shared_ptr<BaseParticle>>,
                                                HexCube::Hash, HexCube::Compare>;
    // A set of particle ids (BaseParticle::getParticleId), held as a sorted array without repeats: the
    // tracker builds each set once per cycle and compares sets by a merge, with no node allocations.
    class ParticleIdSet {
      public:
        ParticleIdSet() = default;
        // The set of the given ids (any order, repeats allowed).
        static ParticleIdSet fromIds(std::vector<uint32_t> ids);
        // Adds `id` (no change when present).
        void insert(uint32_t id);
        bool containsKey(uint32_t id) const;
        // The number of ids both sets hold.
        size_t countCommon(const ParticleIdSet& other) const;
        size_t size() const { return ids_.size(); }
        bool empty() const { return ids_.empty(); }
        void clear() { ids_.clear(); }
        std::vector<uint32_t>::const_iterator begin() const { return ids_.begin(); }
        std::vector<uint32_t>::const_iterator end() const { return ids_.end(); }

      private:
        std::vector<uint32_t> ids_;
    };

    // The log tag, "HexPositionTracker:".
    static constexpr char kLogTag[] = "HexPositionTracker:";

    // A tracker with the default parameters and an empty memory.
    HexPositionTracker();
    ~HexPositionTracker() override = default;
    HexPositionTracker(const HexPositionTracker&) = delete;
    HexPositionTracker& operator=(const HexPositionTracker&) = delete;

    // One estimation cycle over the particle set: the candidates [max-density, predicted-motion] with the
    // selected index, or the max-density fit alone (index 0) when the cycle cannot track. Null when no
    // estimate can be made (no particle with finite coordinates, no usable hexagon size, no peak).
    std::shared_ptr<FusedPositionEstimate> estimate(int propertyId, int buildingId, int floorId,
                                                    const BaseParticle::Particles& particles) override;

    // Forgets the tracked clusters, seeds the memory from the current max-density cluster and stamps the
    // reset time (engine clock).
    void resetTracker();

    // The largest and smallest binning hexagon: 1.5 and 0.25 real metres in map units.
    float getMaxBinSize() const;
    float getMinBinSize() const;
    // The binning hexagon size (map units) for the bulk of the cloud `box` and the particle count.
    float getHexSizeForBinning(const BoundingBox& box, int particleCount) const;
    // Sets up the binning grid (origin, size, angle 0) and the hexagon maps, re-binning with larger
    // hexagons until at most 2·√N hexagons are occupied. The other steps below work on the particles
    // binned here.
    void preProcessParticles(const BaseParticle::Particles& particles, float hexSize, const Mercator& origin);
    // Smooths the density, finds the peaks and fits the max-density cluster; null without a peak or fit.
    std::shared_ptr<PointAccuracy> peakCalcAndReturnFit();
    // The fit of the cluster around where last cycle's mode particles are now: its point moves by their
    // mean move since then (it is their mean when no earlier point is tracked), its centre hexagon is the
    // one holding the point. Null when none of them is present. `particles` is the list binned last.
    std::shared_ptr<PointAccuracy> getPredictedPosition(const BaseParticle::Particles& particles);
    // The fit of the 95% of the smoothed density nearest to the cloud's mean.
    std::shared_ptr<PointAccuracy> getRobustGaussianFit();
    // The fused probabilities of the max-density and the predicted-motion candidates, in this order.
    std::vector<Prob> getClusterProbs();
    // Selects the candidate (0 max-density, 1 predicted-motion) and updates the tracking memory; 0 and no
    // change for fewer than two candidates or probabilities, or a null candidate.
    int getFusedClusterIndex(const std::vector<std::shared_ptr<PositionWeight>>& candidates,
                             const std::vector<Prob>& probs, float jumpResistance);
    // p_max >= jumpResistance · p_mot.
    bool switchToMaxByJumpResistance(float jumpResistance, const Prob& maxProb, const Prob& predProb) const;
    // True when the predicted fit's ellipse is untrustworthy and the max-density fit's is trustworthy.
    bool switchToMaxByEllipseAnalysis(const IPointAccuracy& maxFit, const IPointAccuracy& predictedFit) const;
    // The ids of the non-null particles binned into `hex`; empty when it holds none.
    ParticleIdSet getParticleIds(const HexCube& hex) const;

    const HexCalc::DensityMap& getHexMap() const { return _hexDensityMap; }
    const HexCalc::DensityList& getPeaks() const { return _peaks; }
    const HexGridParams& getHexGridParams() const { return _hexGridParams; }
    // The particles of each hexagon of the last binning, built on the first call after it.
    const HexToParticleMap& getHexToParticles() const;

    // The box of the central share of the cloud (each axis sorted and trimmed by half `trimFraction` at
    // each end); null for an empty set or an extent within 1e-5 of zero.
    static std::shared_ptr<BoundingBox> getRelevantBoundingBox(const BaseParticle::Particles& particles,
                                                               float trimFraction);
    // Every non-null particle, in input order, appended to the list of the hexagon of `params` holding it.
    static HexToParticleMap populateHexToParticleMap(const BaseParticle::Particles& particles,
                                                     const HexGridParams& params);
    // The entries nearest `centre` (hexagon distance) that first reach (1 - fraction) of the total value.
    // Entries at equal distance are taken in cube order, so the result does not depend on the input order.
    static HexCalc::DensityList trimHexMap(const HexCalc::DensityList& entries, const HexCube& centre,
                                           float fraction);
    // The non-null particles whose id is in `ids`, in input order.
    static BaseParticle::Particles getParticlesFromIds(const BaseParticle::Particles& particles,
                                                       const ParticleIdSet& ids);
    // The Jaccard index |a ∩ b| / |a ∪ b|; 0 for two empty sets.
    static Prob getTransitionProbs(const ParticleIdSet& a, const ParticleIdSet& b);
    // A candidate record in the zone of the three ids with the fit's point and variances, time-stamped now.
    static std::shared_ptr<PositionWeight> getPositionWeight(int propertyId, int buildingId, int floorId,
                                                             float weight, const PointAccuracy& fit);
    // Multiplies the three variance values by scale²; a negative scale changes nothing.
    static void updateGaussAccuracy(PointAccuracy& fit, float scale);
    // Each variance value v becomes (1 - weight)·v + weight·v_other; a weight outside [0, 1] changes nothing.
    static void updateGaussAccuracy(PointAccuracy& fit, const PointAccuracy& other, float weight);
    // The weight with which each cluster fit takes on the other's variances, for candidates `distance`
    // real metres apart: 0.5 up to 1 m, falling exponentially to 0.1 at 7 m; 0 for a distance that is not
    // a number.
    static float getCandidateBlendWeight(float distance);
    // False when the fit's 68% ellipse is more than 3 times as wide as high and its accuracy is above
    // 8 real metres (or when there is no ellipse); logs the judgement at debug level.
    static bool isEllipseTrustworthy(const IPointAccuracy& fit, const std::string& label);
    // A fit's point is not a particle: the max-density fit stands at its mode hexagon's centre, the
    // predicted-motion fit where the tracked particles' mean move carries it. Along the building's edge
    // that point can lie off the floor while the particles it stands for are on it, and the point would
    // read as the user having left the building. When most of `near` (the particles the point stands
    // for) are on the floor, the point moves to the one of them nearest to it and the result is true;
    // otherwise (they left through an entrance) it stays.
    static bool keepOnTheFloor(PointAccuracy& fit, const BaseParticle::Particles& near,
                               const BuildingDataPos& building, int floorId);
    // `point` moved towards `centre` by `share` of their distance, by at most `maxMove` (the points'
    // units; infinity for no limit). `point` itself for a share outside (0, 1], a `maxMove` that is not a
    // positive number, or a distance that is zero or not finite.
    static Mercator pullTowards(const Mercator& point, const Mercator& centre, double share, double maxMove);

  private:
    // A particle id with the position it stood at.
    struct IdPosition {
        uint32_t id;
        double x;
        double y;
    };

    // Reads the non-null particles of `particles` into the cycle's columns (_xs, _ys, _ids, _source);
    // false when any of them has a coordinate that is not finite.
    bool gatherCloud(const BaseParticle::Particles& particles);
    // The box of getRelevantBoundingBox for coordinate columns, which it reorders.
    static std::shared_ptr<BoundingBox> relevantBox(std::vector<double>& xs, std::vector<double>& ys,
                                                    float trimFraction);
    // preProcessParticles on the gathered particles of `particles`; the map of the bins' counts only
    // with `countMap` (else it is left empty).
    void binCloud(const BaseParticle::Particles& particles, float hexSize, const Mercator& origin,
                  bool countMap);
    // The hexagon of every gathered particle on the current grid (_binOf), and the distinct ones (_bins);
    // the index is sized for about `expectedBins` of them.
    void binParticles(size_t expectedBins);
    // The members of each bin in input order, and with `countMap` the bins' counts in `_hexDensityMap`.
    void finishBins(const BaseParticle::Particles& particles, bool countMap);
    // The bin of `hex`; -1 when no particle is binned into it.
    int64_t binOf(const HexCube& hex) const { return binOf(hex.getXIdx(), hex.getYIdx(), hex.getZIdx()); }
    int64_t binOf(int32_t x, int32_t y, int32_t z) const;
    // The cell of hexagon (x, ., z) in _binCells.
    size_t cellOf(int32_t x, int32_t z) const {
        return static_cast<size_t>((int64_t{x} - _cellsMinX) * _cellsWidth + (int64_t{z} - _cellsMinZ));
    }
    // Sets the cells of the current bins back to "no bin".
    void clearBinCells();
    // Grows the grid's hexagons until the centres of the `occupied` hexagons fall into at most maxBins
    // hexagons; returns the passes made, at most `passLimit`.
    int reBin(std::vector<HexCube> occupied, float maxBins, int passLimit);
    // The particles binned into bin `bin`, in input order.
    BaseParticle::Particles binParticlesOf(int64_t bin) const;
    // The indices (into the gathered columns) of the particles whose id is in `ids`, in input order.
    void findIds(const ParticleIdSet& ids, std::vector<uint32_t>& found) const;
    // The ids of the particles of every hexagon of `entries`.
    ParticleIdSet collectParticleIds(const HexCalc::DensityList& entries);
    // getParticleIds(hex).size(), without building the set.
    size_t distinctIdCount(const HexCube& hex) const;
    // The ids in the first peak's hexagon; empty without one.
    ParticleIdSet firstPeakParticleIds() const;
    // The mean position of the gathered particles at `indices` (all of them when null); empty without one.
    std::optional<Mercator> meanPosition(const std::vector<uint32_t>* indices) const;
    // The number of particles binned into `hex`.
    size_t particleCount(const HexCube& hex) const;
    // The map-to-real factor of the property, or the engine's current one without it.
    static float mapToRealFor(int propertyId);
    // The selected candidate's point, the one the blue dot shows, stands at its mode hexagon's centre or
    // where the tracked particles' mean move carried it; the cloud's plain centre is the steadier point,
    // and the shown point is pulled towards it by a quarter of their distance. The point stays unless
    // both it and the pulled point stand on the floor of the building's outline (so it stays while the
    // building's floors are not known). The tracking memory keeps the candidate's own point.
    void pullTowardsCloudCentre(PositionWeight& shown, int propertyId, int buildingId, int floorId) const;
    // The candidate-distance blend weight for the two cluster fits.
    float blendWeight(int propertyId) const;
    // Scales both cluster fits to the spread of the whole cloud.
    void scaleClusterFits();
    // The cycle that cannot track: the max-density fit alone.
    std::shared_ptr<FusedPositionEstimate> untrackedEstimate(int propertyId, int buildingId, int floorId);
    // One cycle over particles with finite coordinates.
    std::shared_ptr<FusedPositionEstimate> estimateFinite(int propertyId, int buildingId, int floorId,
                                                          const BaseParticle::Particles& particles);

    float _defaultJumpResistance;
    float _raisedJumpResistance;
    float _raisedResistanceAccuracy;
    float _transitionWeight;
    ParticleIdSet _curMaxParticles;
    ParticleIdSet _predMotionParticles;
    std::shared_ptr<HexCube> _predMotionMode;
    ParticleIdSet _lastSelectedParticles;
    ParticleIdSet _lastMaxParticles;
    ParticleIdSet _lastModeParticles;
    // The predicted-motion candidate's point, and the particles within one hexagon size of it with their
    // positions now: the mode particles of the next cycle when that candidate is selected.
    std::optional<Mercator> _predMotionPoint;
    ParticleIdSet _predMotionFollowers;
    // Sorted by id; of repeated ids the first in input order comes first.
    std::vector<IdPosition> _followerPositions;
    // The particles the predicted-motion point stands for (its followers, or the tracked particles when
    // none is near it); rebuilt each cycle.
    BaseParticle::Particles _predMotionNear;
    // After a cycle that selected the predicted-motion candidate: its point and where each of the mode
    // particles stood then. Empty after a reset or a max-density selection.
    std::optional<Mercator> _trackedPoint;
    std::vector<IdPosition> _trackedPositions;
    float _resistanceSettleTime;
    double _lastResetTime;
    float _lastSelectedProb;
    float _lastMaxProb;
    // The cycle's non-null particles, as columns in input order: coordinates, id, index in the list.
    std::vector<double> _xs;
    std::vector<double> _ys;
    std::vector<uint32_t> _ids;
    std::vector<uint32_t> _source;
    // Whether _ids never falls along the input order (particle ids are handed out in order).
    bool _idsAscending = true;
    // The bins of the current grid: each gathered particle's bin, the distinct hexagons in order of first
    // appearance, and their numbers.
    std::vector<uint32_t> _binOf;
    // The cube indices of each gathered particle's hexagon on the current grid.
    std::vector<int32_t> _hexX;
    std::vector<int32_t> _hexY;
    std::vector<int32_t> _hexZ;
    // The bins' numbers: while _cellsActive, in _binCells over the box of hexagons with x in
    // [_cellsMinX, _cellsMinX + _cellsHeight) and z in [_cellsMinZ, _cellsMinZ + _cellsWidth), row by
    // row of x (every other cell reads "no bin"); otherwise in _binIndex.
    std::vector<uint32_t> _binCells;
    bool _cellsActive = false;
    int32_t _cellsMinX = 0;
    int32_t _cellsMinZ = 0;
    int64_t _cellsWidth = 0;
    int64_t _cellsHeight = 0;
    std::vector<HexCube> _bins;
    HexBinIndex _binIndex;
    HexBinIndex _mergeIndex;
    // Re-binning's scratch: the occupied hexagons' centres and their hexagons on the grown grid.
    std::vector<double> _centreXs;
    std::vector<double> _centreYs;
    std::vector<int32_t> _mergeX;
    std::vector<int32_t> _mergeY;
    std::vector<int32_t> _mergeZ;
    // After finishBins: bin b's particles are _binnedParticles[_binStart[b] .. _binStart[b + 1]), in input
    // order, with their ids alongside. They stay until the next binning.
    std::vector<uint32_t> _binStart;
    BaseParticle::Particles _binnedParticles;
    std::vector<uint32_t> _binnedIds;
    // A shared hexagon per bin, and the smoothed density in cube order.
    std::vector<std::shared_ptr<HexCube>> _binCubes;
    HexCalc::DensityList _smoothed;
    // Scratch of a cycle.
    std::vector<double> _boxXs;
    std::vector<double> _boxYs;
    std::vector<uint32_t> _modeIndices;
    std::vector<uint8_t> _selectedBins;
    mutable HexToParticleMap _hexToParticleMap;
    mutable bool _hexToParticleMapBuilt = false;
    HexCalc::DensityMap _hexDensityMap;
    HexCalc::DensityList _peaks;
    HexGridParams _hexGridParams;
    std::shared_ptr<PointAccuracy> _robustFit;
    std::shared_ptr<PointAccuracy> _maxFit;
    std::shared_ptr<PointAccuracy> _predMotionFit;
    int _maxCount;
    int _predictCount;
    int _peakMinNeighbours;
    float _clusterTrimFraction;
    float _peakMinShare;
    HexCalc::DensityMap _smoothingWindow;
    // The window's offsets and weights in its map's order, and its total weight.
    std::vector<std::pair<HexCube, float>> _windowOffsets;
    float _windowTotal;
};

}  // namespace VelnoraCpp
