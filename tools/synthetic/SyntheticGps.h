#pragma once

// Satellite fixes for a generated walk (SyntheticWalk.h): what the platform's location service gives a
// phone carried along the walk. Outdoors a fix comes at every interval, near the walker's true position
// with Gaussian noise and the outdoor accuracy; inside a building outline the sky is hidden and a fix
// comes only when an indoor accuracy is set, then with that accuracy and the matching noise. Positions
// are map metres (the standard venue lies near map (0, 0)); the test converts them to latitude and
// longitude for the intake.
//
// Determinism: the noise comes from one std::mt19937_64 seeded with the caller's seed, drawn in a fixed
// order; nothing reads a clock.

#include <cstdint>
#include <vector>

#include "tools/synthetic/SyntheticWalk.h"
#include "tools/synthetic/VenueBuilder.h"

namespace VelnoraCpp::Synthetic {

struct GpsStreamOptions {
    // Time between fixes, seconds (positive).
    double interval_s = 1.0;
    // Accuracy radius reported outdoors, metres; the noise's standard deviation per axis is half of it.
    double outdoorAccuracy_m = 6.0;
    // Accuracy radius reported inside a building outline; 0: no fix there.
    double indoorAccuracy_m = 0.0;
    // The outlines that hide the sky (normally the buildings' outlines).
    std::vector<Ring> buildingOutlines;
};

struct GpsFix {
    double time_ms = 0.0;
    // Map metres.
    double x = 0.0;
    double y = 0.0;
    float accuracy_m = 0.0F;
};

// One coarse fix at `at` with `accuracy_m`, half a second before the walk's first radio scan (or before its
// end when it has none): what a phone indoors has at least, the only fix of such a walk.
GpsFix coarseFixBeforeFirstScan(const SyntheticWalk& walk, XY at, float accuracy_m);

// The fixes along `walk`, in time order, the first one interval after the walk's start.
std::vector<GpsFix> syntheticGpsFixes(const SyntheticWalk& walk, const GpsStreamOptions& options,
                                      std::uint64_t seed);

}  // namespace VelnoraCpp::Synthetic
