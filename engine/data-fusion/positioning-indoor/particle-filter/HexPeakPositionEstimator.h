#pragma once

#include <cstdint>
#include <memory>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFPositionEstimator.h"
#include "engine/hex-processing/HexCalc.h"

namespace VelnoraCpp {

class FusedPositionEstimate;
class LevelMixedHexGrid;

// The position estimator of the outdoor (property-level) particle filter: it bins the particles on the
// base grid of the floor's mixed hex grid, smooths the counts, takes the strongest density peak and fits
// a weighted mean (over the peak's core) and covariance (over the densest region, without the rival
// peaks) around it. One candidate per cycle, accuracy at least 2 real metres; no memory between cycles.
// Particles whose coordinates are not finite are left out.
//
// Stateless; called on the outdoor filter's thread. The smoothing may use a short-lived pool inside the
// call. The floor grid comes through getOrDownloadBuildingDataUi, which may block while it loads.
class HexPeakPositionEstimator : public PPFPositionEstimator {
  public:
    // The log tag, "HexPeakPositionEstimator:".
    static constexpr char kLogTag[] = "HexPeakPositionEstimator:";

    HexPeakPositionEstimator() = default;
    ~HexPeakPositionEstimator() override = default;

    // One estimate: a single candidate with index 0, or null when none can be made.
    std::shared_ptr<FusedPositionEstimate> estimate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                    const BaseParticle::Particles& particles) override;

    // The mixed hex grid of the floor; a building or floor id below 1 stands for the property's default
    // building and its default floor. Null when any link is missing.
    static std::shared_ptr<LevelMixedHexGrid> getLevelMixedHexGrid(int32_t propertyId, int32_t buildingId,
                                                                   int32_t floorId);

    // Steps of an estimate, public for tests.
    // Drops, walking from the front, every peak whose share of the (reduced) total is below 5%, each by a
    // swap with the last entry; returns the total of the peaks that remain.
    static float dropWeakPeaks(HexCalc::DensityList& peaks);
    // The densest hexagons of the smoothed list (as many as the strongest peak's share `sum` leaves, at
    // least 20%), without the hexagons of the peaks after the first.
    static HexCalc::DensityMap getPeakRegion(HexCalc::DensityList smoothed, const HexCalc::DensityList& peaks,
                                             float sum);
};

}  // namespace VelnoraCpp
