#pragma once

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// Whether a building has beacons and whether beacon proximity and BLE signal strength are processed on
// the running device. A value type.
class BeaconParams {
  public:
    // The two processing switches through BuildingParams::doesOsProcessingTypeMatch.
    explicit BeaconParams(const PositioningProto::BeaconParams& message);
    virtual ~BeaconParams() = default;

    bool hasDeployedBeacons() const { return hasDeployedBeacons_; }
    bool processBeaconProximity() const { return processBeaconProximity_; }
    bool processBleRss() const { return processBleRss_; }

  private:
    bool hasDeployedBeacons_;
    bool processBeaconProximity_;
    bool processBleRss_;
};

}  // namespace VelnoraCpp
