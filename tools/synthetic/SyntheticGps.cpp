/*
 * Derives location fixes from a finished walk: one function places a single fix before the first
 * radio scan, the other steps along the walk, looks up the true position and adds noise scaled by
 * the accuracy. Both only read the walk, which must hold its truth samples before the second is
 * called.
 */
#include "tools/synthetic/SyntheticGps.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "tools/synthetic/VenueGeometry.h"

namespace VelnoraCpp::Synthetic {

GpsFix coarseFixBeforeFirstScan(const SyntheticWalk& walk, XY at, float accuracy_m) {
    double firstScan_ms = walk.endTime_ms;
    if (!walk.wifiScans.empty()) firstScan_ms = std::min(firstScan_ms, walk.wifiScans.front().time_ms);
    if (!walk.bleScans.empty()) firstScan_ms = std::min(firstScan_ms, walk.bleScans.front().time_ms);
    return GpsFix{firstScan_ms - 500.0, at.x, at.y, accuracy_m};
}

std::vector<GpsFix> syntheticGpsFixes(const SyntheticWalk& walk, const GpsStreamOptions& options,
                                      std::uint64_t seed) {
    // The negated comparison also rejects NaN; an interval of 0 would keep the loop below from
    // ever advancing.
    if (!(options.interval_s > 0.0)) throw std::invalid_argument("GPS interval must be positive");
    std::mt19937_64 random(seed);
    std::normal_distribution<double> unit(0.0, 1.0);
    std::vector<GpsFix> fixes;
    const double step_ms = options.interval_s * 1000.0;
    // A 10 s walk at an interval of 3 s gets fixes at 3, 6 and 9 s.
    for (double t = walk.startTime_ms + step_ms; t <= walk.endTime_ms; t += step_ms) {
        const TruthSample& truth = walk.truthAt(t);
        bool indoors = false;
        for (const Ring& outline : options.buildingOutlines) {
            if (VenueGeometry::contains(outline, {truth.x, truth.y})) indoors = true;
        }
        const double accuracy = indoors ? options.indoorAccuracy_m : options.outdoorAccuracy_m;
        // Both draws are made for every fix, so that the noise of one fix does not depend on the others.
        const double dx = unit(random) * accuracy * 0.5;
        const double dy = unit(random) * accuracy * 0.5;
        if (accuracy <= 0.0) continue;
        fixes.push_back({t, truth.x + dx, truth.y + dy, static_cast<float>(accuracy)});
    }
    return fixes;
}

}  // namespace VelnoraCpp::Synthetic
