#pragma once

#include <cstdint>
#include <string>

namespace CalibrationProto {
class WifiConnectvityEventInfo;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// The Wi-Fi access point the phone is connected to, as of one change: whether it is connected, the access
// point's BSSID (MAC address as text) and SSID, the RSS (dBm, 0 when unknown), the time of the change
// (Unix ms, 0 when unknown) and the channel frequency (MHz, 0 when unknown). A plain value, travelling as
// a shared pointer to a constant state and not changed once broadcast.
class WifiConnectivityState {
  public:
    static constexpr char kLogTag[] = "WifiConnectivityState:";

    // SSID empty, RSS 0, timestamp 0, frequency 0.
    WifiConnectivityState(bool connected, std::string bssid);
    // SSID empty, RSS 0, frequency 0.
    WifiConnectivityState(bool connected, std::string bssid, double timestamp);
    // SSID empty, RSS 0.
    WifiConnectivityState(bool connected, std::string bssid, double timestamp, int32_t frequency);
    // A copy of every field of `other` with the new timestamp.
    WifiConnectivityState(const WifiConnectivityState& other, double timestamp);
    // A recorded change: connected, BSSID, SSID, RSS and frequency of `message` with `timestamp`, then
    // normalised: when the SSID holds a ":" and the BSSID does not, the two are exchanged (recordings
    // that have them swapped); then an SSID of 3 or more characters that starts and ends with a double
    // quote loses those two quotes (logged at verbose level).
    WifiConnectivityState(const CalibrationProto::WifiConnectvityEventInfo& message, double timestamp);
    WifiConnectivityState(const WifiConnectivityState&) = default;
    WifiConnectivityState& operator=(const WifiConnectivityState&) = default;
    virtual ~WifiConnectivityState() = default;

    // The access point's MAC address as text.
    virtual const std::string& getBssid() const { return bssid_; }
    virtual void setBssid(const std::string& bssid) { bssid_ = bssid; }
    // The network name.
    virtual const std::string& getSsid() const { return ssid_; }
    virtual void setSsid(const std::string& ssid) { ssid_ = ssid; }

    // Whether the phone is associated with an access point.
    bool isConnected() const { return connected_; }
    void setConnected(bool connected) { connected_ = connected; }
    // RSS of the connection, dBm; 0 when unknown.
    int32_t getRss() const { return rss_; }
    void setRss(int32_t rss) { rss_ = rss; }
    // Time of the change, Unix ms; 0 when unknown.
    double getTimestamp() const { return timestamp_; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }
    // Channel frequency, MHz; 0 when unknown.
    int32_t getFrequency() const { return frequency_; }
    void setFrequency(int32_t frequency) { frequency_ = frequency; }

  private:
    bool connected_;
    std::string bssid_;
    std::string ssid_;
    int32_t rss_;
    double timestamp_;
    int32_t frequency_;
};

}  // namespace VelnoraCpp
