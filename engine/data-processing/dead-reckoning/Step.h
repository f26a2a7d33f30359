#pragma once

#include <memory>
#include <optional>

#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/utils/math/Quaternion.h"

namespace VelnoraCpp {

class MagneticData;

// One walked step, the event that carries a step through the engine. The dead-reckoning hub creates it
// with the defaults below, the enriching parts fill their fields in one task on the hub's queue, and
// from then on it is shared as a pointer to a constant object and never changed. A field whose filling
// part is absent keeps its default.
class Step : public std::enable_shared_from_this<Step> {
  public:
    Step() = default;
    virtual ~Step() = default;

    // Metres: the hub's 0.6 × (peak − valley)^0.25 of the raw step.
    float stepLength = 0.0F;
    // Radians: change of the gyro heading since the previous step (heading tracking).
    float deltaGyro = 0.0F;
    // Unix milliseconds of the raw step's peak sample.
    double unixTime_ms = 0.0;
    bool isStepVerified = false;
    // Radians: smoothed gyro heading (heading tracking).
    float gyroHeading = 0.0F;
    // The device heading from the attitude filter, with its standard deviation (heading tracking).
    std::shared_ptr<const HeadingData> eskfHeading;
    // Magnetic heading over the step, with its standard deviation (magnetic-field controller).
    std::shared_ptr<const HeadingData> magneticHeading;
    // The attitude filter's phone quaternion when the step was built (hub).
    std::shared_ptr<const Quaternion<float>> phoneQuaternion;
    // The step's magnetic features (magnetic-field controller).
    std::shared_ptr<const MagneticData> magneticData;
    // True when a pose change was handled less than 500 ms before the step (placement controller).
    std::optional<bool> poseChangeDetected;
    // Radians: pose-change gyro rotation accumulated since the previous step (placement controller).
    std::optional<double> poseChangeDeltaGyro;
};

}  // namespace VelnoraCpp
