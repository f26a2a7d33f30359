#pragma once

#include <cstdint>
#include <string>

namespace CalibrationProto {
class BleAdHocEventInfo;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// What the host's scanner reports with one received peer packet: the sender's identifier, the sender's
// advertised transmit power, the packet's received power and the time of reception. A plain value; the
// live intake sets the identifier and both powers and leaves the time at 0, recorded packets carry their
// recorded time.
class BleAdHocProp {
  public:
    // Empty identifier, both powers 0 dBm, time 0.
    BleAdHocProp() = default;
    // The identifier and powers of a recorded packet (`bssid`, `txpower`, `rxpower`; unset fields read as
    // empty or 0) and the time `timestamp_ms` (Unix milliseconds).
    BleAdHocProp(const CalibrationProto::BleAdHocEventInfo& info, double timestamp_ms);
    BleAdHocProp(const BleAdHocProp&) = default;
    BleAdHocProp& operator=(const BleAdHocProp&) = default;
    virtual ~BleAdHocProp() = default;

    // The sending device as the host's scanner names it; may be empty.
    const std::string& getBssid() const { return bssid_; }
    void setBssid(const std::string& bssid) { bssid_ = bssid; }
    // The sender's advertised transmit power, dBm.
    int32_t getTxPower() const { return txPower_; }
    void setTxPower(int32_t txPower) { txPower_ = txPower; }
    // The packet's received power at this device, dBm.
    int32_t getRxPower() const { return rxPower_; }
    void setRxPower(int32_t rxPower) { rxPower_ = rxPower; }
    // Time of reception, Unix milliseconds; 0 when the host did not stamp it.
    double getTimestamp_ms() const { return timestamp_ms_; }
    void setTimestamp_ms(double timestamp_ms) { timestamp_ms_ = timestamp_ms; }

  private:
    std::string bssid_;
    int32_t txPower_ = 0;
    int32_t rxPower_ = 0;
    double timestamp_ms_ = 0.0;
};

}  // namespace VelnoraCpp
