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

    bool wifiSmooth() const { return wifiSmooth_; }
    bool bleSmooth() const { return bleSmooth_; }
    bool wifiClusterProbs() const { return wifiClusterProbs_; }
    bool bleClusterProbs() const { return bleClusterProbs_; }
    bool beaconProximity() const { return beaconProximity_; }
    bool wifiConnectivity() const { return wifiConnectivity_; }
    bool imdf() const { return imdf_; }
    // Height difference between floors, metres.
    float getFloorDeltaHeight() const { return floor_delta_height_; }
    // Distance within which a floor change snaps to a transition, metres.
    float getSnapToTransitionDistanceMeters() const { return snapToTransitionDistanceMeters_; }
    // Distance within which a transition is considered for a floor change, metres.
    float getConsiderTransitionForFloorChangeDistanceMeters() const {
        return considerTransitionForFloorChangeDistanceMeters_;
    }
    bool ignoreSmoothBleAggregateFloorProbsPenalty() const {
        return ignoreSmoothBleAggregateFloorProbsPenalty_;
    }
    // Weakest smoothed BLE signal strength taken into account, dBm.
    float getSmoothBleMinRssTh() const { return smoothBleMinRssTh_; }
    bool ignoreSmoothWifiAggregateFloorProbsPenalty() const {
        return ignoreSmoothWifiAggregateFloorProbsPenalty_;
    }
    // Weakest smoothed Wi-Fi signal strength taken into account, dBm.
    float getSmoothWifiMinRssTh() const { return smoothWifiMinRssTh_; }

  private:
    bool wifiSmooth_;
    bool bleSmooth_;
    bool wifiClusterProbs_;
    bool bleClusterProbs_;
    bool beaconProximity_;
    bool wifiConnectivity_;
    bool imdf_;
    float floor_delta_height_;
    float snapToTransitionDistanceMeters_;
    float considerTransitionForFloorChangeDistanceMeters_;
    bool ignoreSmoothBleAggregateFloorProbsPenalty_;
    float smoothBleMinRssTh_;
    bool ignoreSmoothWifiAggregateFloorProbsPenalty_;
    float smoothWifiMinRssTh_;
};

}  // namespace VelnoraCpp
