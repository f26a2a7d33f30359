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

    bool hasDeployedBeacons() const { return has_deployed_beacons_; }
    bool processBeaconProximity() const { return process_beacon_proximity_; }
    bool processBleRss() const { return process_ble_rss_; }

  private:
    bool has_deployed_beacons_;
    bool process_beacon_proximity_;
    bool process_ble_rss_;
};

}  // namespace VelnoraCpp
