#pragma once

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// A building's own weights and limits for the building-detection fusion. A value type, read-only once
// built.
class BuildingDetectFusion {
  public:
    // The message's values where present (the GPS equivalent only when it is 1 or more), else the defaults:
    // GPS equivalent 1, indoor weight 1, indoor Wi-Fi signal strengths -90 to -50 dBm.
    explicit BuildingDetectFusion(const PositioningProto::BuildingDetectFusion& message);
    virtual ~BuildingDetectFusion() = default;

    // The GPS accuracy that counts as one metre; at least 1.
    float getGpsOneMeterEquivalent() const { return gps_one_meter_equiv_; }
    // Weight of the user position as indoor evidence.
    float getIndoorWeightFromUserPosition() const { return indoor_weight_from_user_position_; }
    // Bounds of the Wi-Fi signal strength used as indoor evidence, dBm.
    float getIndoorMinWifiRss() const { return indoorMinWifiRss_; }
    float getIndoorMaxWifiRss() const { return indoorMaxWifiRss_; }

  private:
    float gps_one_meter_equiv_;
    float indoor_weight_from_user_position_;
    float indoorMinWifiRss_;
    float indoorMaxWifiRss_;
};

}  // namespace VelnoraCpp
