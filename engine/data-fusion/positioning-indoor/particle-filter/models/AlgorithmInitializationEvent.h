#pragma once

#include <optional>

#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Zone.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"

namespace VelnoraCpp {

// The request to start or restart the particle filter on a floor from a position. Floor detection and the
// indoor positioning controller create it; the controller hands it to a new filter service. A producer
// that has a heading sets it right after construction; nothing else changes after hand-over.
class AlgorithmInitializationEvent {
  public:
    // The accuracy is a copy of `accuracy`, its radius (real metres) clamped into [minAccuracy,
    // maxAccuracy] for every source except the barometer, the three transitions and the two user inputs;
    // both comparisons use the radius before clamping. Heading empty.
    AlgorithmInitializationEvent(int32_t propertyId, int32_t buildingId, int32_t floorId, DataSources source,
                                 const IPointAccuracy& accuracy, double time, bool isReset, float minAccuracy,
                                 float maxAccuracy);
    AlgorithmInitializationEvent(const AlgorithmInitializationEvent&) = default;
    AlgorithmInitializationEvent& operator=(const AlgorithmInitializationEvent&) = default;
    virtual ~AlgorithmInitializationEvent() = default;

    // Whether the accuracy of an event from `source` is clamped.
    static bool isAccuracyClamped(DataSources source);

    Zone zone;
    DataSources source;
    PointAccuracy accuracy;
    // Unix milliseconds.
    double time;
    // Whether the producer restarts a filter that runs on the same floor (not read by the filter).
    bool isReset;
    // Whether floor detection asks for a filter that runs on this floor to be placed anew here, though
    // its source ranks no higher than the last initialisation's: the fingerprints kept contradicting the
    // floor while it was held (a phone without a barometer). Implies `isReset`.
    bool replacement = false;
    std::optional<HeadingData> heading;
};

}  // namespace VelnoraCpp
