#pragma once

#include <memory>

#include "engine/core/params/BuildingDetectFusion.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// Which evidence the building detector uses on this device, its optional custom fusion and its aggressive
// locking to a building. Read-only once built. It owns its custom fusion alone, so it moves and is not
// copied.
class BuildingDetectParams {
  public:
    // Each value from the message when present (switches through BuildingParams::doesOsProcessingTypeMatch),
    // else its default: smoothed Wi-Fi, IMDF and detected user position on, everything else off, no custom
    // fusion, no locking, a 1500 m locking distance.
    explicit BuildingDetectParams(const PositioningProto::BuildingDetectParams& message);
    BuildingDetectParams(BuildingDetectParams&&) noexcept = default;
    BuildingDetectParams& operator=(BuildingDetectParams&&) noexcept = default;
    virtual ~BuildingDetectParams() = default;

    bool runSmoothWifi() const { return run_smooth_wifi_; }
    bool runWifiConnectivity() const { return run_wifi_connectivity_; }
    bool runSmoothBle() const { return run_smooth_ble_; }
    bool runBeaconProximity() const { return run_beacon_proximity_; }
    bool runImdf() const { return run_imdf_; }
    bool runDetectedUserPosition() const { return run_detected_user_position_; }
    // The building's own fusion weights; null when the message has none. Owned by this object.
    const BuildingDetectFusion* getCustomFusion() const { return customFusion_.get(); }
    bool aggressivelyLockToBuilding() const { return aggressively_lock_to_building_; }
    // Distance within which the detector locks to the building, metres.
    float getAggressivelyLockToBuildingDistThMeters() const {
        return aggressively_lock_to_building_dist_m_th_;
    }

  private:
    bool run_smooth_wifi_;
    bool run_wifi_connectivity_;
    bool run_smooth_ble_;
    bool run_beacon_proximity_;
    bool run_imdf_;
    bool run_detected_user_position_;
    std::unique_ptr<const BuildingDetectFusion> customFusion_;
    bool aggressively_lock_to_building_;
    float aggressively_lock_to_building_dist_m_th_;
};

}  // namespace VelnoraCpp
