#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Holds the latest Wi-Fi fingerprint position of the filter's floor and says when a BLE fingerprint of that
// floor contradicts it. Where beacon identities repeat across a venue (the same UUID, major and minor on
// several transmitters), a beacon fingerprint can name a place tens of metres away with a few metres'
// accuracy; taken as evidence it pulls or injects the cloud there. On real walks a BLE fingerprint far
// from the Wi-Fi fingerprint of the same moment is wrong about twice as often as the Wi-Fi one, so such a
// BLE fingerprint is passed over and the Wi-Fi evidence stands.
//
// A BLE fingerprint contradicts when it lies more than kMaxApart_m plus kWalkingSpeed_mps for each second
// since the Wi-Fi scan from that Wi-Fi position, the scan being at most kMaxAge_ms old and of the same
// floor. Without such a scan nothing contradicts it.
//
// Not thread-safe: the filter calls it from its own queue.
class BeaconFingerprintCheck {
  public:
    static constexpr double kMaxApart_m = 40.0;
    static constexpr double kWalkingSpeed_mps = 1.5;
    static constexpr double kMaxAge_ms = 10000.0;

    // A Wi-Fi fingerprint of `floorId` at `time_ms`, in map coordinates.
    void observeWifi(int32_t floorId, double x, double y, double time_ms);
    // True when a BLE fingerprint of `floorId` at `time_ms` lies too far from the held Wi-Fi one;
    // `mapToMetres` turns map distances into metres.
    bool contradicts(int32_t floorId, double x, double y, double time_ms, double mapToMetres) const;

  private:
    bool held_ = false;
    int32_t floorId_ = -1;
    double x_ = 0.0;
    double y_ = 0.0;
    double time_ms_ = 0.0;
};

}  // namespace VelnoraCpp
