#pragma once

// A distance in metres and a walking time in minutes. Immutable once made.

#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLRouteDistanceTime : public PlatformObject {
  public:
    VLRouteDistanceTime(double distanceInMeters, double timeInMinutes)
        : distanceInMeters_(distanceInMeters), timeInMinutes_(timeInMinutes) {}
    ~VLRouteDistanceTime() override = default;

    // A new value of `distance` metres and `time` minutes.
    static std::shared_ptr<VLRouteDistanceTime> initWithDistance_time(double distance, double time) {
        return std::make_shared<VLRouteDistanceTime>(distance, time);
    }

    double distanceInMeters() const { return distanceInMeters_; }
    double timeInMinutes() const { return timeInMinutes_; }

  private:
    double distanceInMeters_ = 0.0;
    double timeInMinutes_ = 0.0;
};

}  // namespace Velnora
