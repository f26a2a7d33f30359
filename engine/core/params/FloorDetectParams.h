#pragma once

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// Which evidence the floor detector uses on this device, with its height, distance and signal-strength
// thresholds. A value type, read-only once built.
class FloorDetectParams {
  public:
    // Switches through BuildingParams::doesOsProcessingTypeMatch. Smoothed Wi-Fi, Wi-Fi connectivity and the
    // three distances are read as the message holds them (0 or off when absent); the other values only when
    // present, else: Wi-Fi cluster probabilities and IMDF on, the other switches off, the two minimum
    // signal strengths -140 dBm.
    explicit FloorDetectParams(const PositioningProto::FloorDetectParams& message);
    virtual ~FloorDetectParams() = default;

    bool wifiSmooth() const { return wifi_smooth_; }
    bool bleSmooth() const { return ble_smooth_; }
    bool wifiClusterProbs() const { return wifi_cluster_probs_; }
    bool bleClusterProbs() const { return ble_cluster_probs_; }
    bool beaconProximity() const { return beacon_proximity_; }
    bool wifiConnectivity() const { return wifi_connectivity_; }
    bool imdf() const { return imdf_; }
    // Height difference between floors, metres.
    float getFloorDeltaHeight() const { return floor_delta_height_; }
    // Distance within which a floor change snaps to a transition, metres.
    float getSnapToTransitionDistanceMeters() const { return snap_to_transition_distance_meters_; }
    // Distance within which a transition is considered for a floor change, metres.
    float getConsiderTransitionForFloorChangeDistanceMeters() const {
        return consider_transition_for_floor_change_distance_meters_;
    }
    bool ignoreSmoothBleAggregateFloorProbsPenalty() const {
        return ignore_smooth_ble_aggregate_floor_probs_penalty_;
    }
    // Weakest smoothed BLE signal strength taken into account, dBm.
    float getSmoothBleMinRssTh() const { return smooth_ble_min_rss_th_; }
    bool ignoreSmoothWifiAggregateFloorProbsPenalty() const {
        return ignore_smooth_wifi_aggregate_floor_probs_penalty_;
    }
    // Weakest smoothed Wi-Fi signal strength taken into account, dBm.
    float getSmoothWifiMinRssTh() const { return smooth_wifi_min_rss_th_; }

  private:
    bool wifi_smooth_;
    bool ble_smooth_;
    bool wifi_cluster_probs_;
    bool ble_cluster_probs_;
    bool beacon_proximity_;
    bool wifi_connectivity_;
    bool imdf_;
    float floor_delta_height_;
    float snap_to_transition_distance_meters_;
    float consider_transition_for_floor_change_distance_meters_;
    bool ignore_smooth_ble_aggregate_floor_probs_penalty_;
    float smooth_ble_min_rss_th_;
    bool ignore_smooth_wifi_aggregate_floor_probs_penalty_;
    float smooth_wifi_min_rss_th_;
};

}  // namespace VelnoraCpp
