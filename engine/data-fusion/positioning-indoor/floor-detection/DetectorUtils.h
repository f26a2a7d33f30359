#pragma once

#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"

namespace VelnoraCpp {

// Helpers shared by the detectors and the particle filter service. Static operations only.
class DetectorUtils {
  public:
    DetectorUtils() = delete;

    // The display name of a data source: the enumerator's name, with "Building-to-Building",
    // "Indoor-to-Outdoor" and "Outdoor-to-Indoor" for the three transitions; "UNKNOWN" outside 0 to 16.
    static std::string debugDataSources(DataSources source);
};

}  // namespace VelnoraCpp
