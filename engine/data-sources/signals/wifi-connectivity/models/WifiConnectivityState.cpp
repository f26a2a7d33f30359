/*
 * Builds connection states from plain values, another state or a recorded message. The shorter
 * value constructors delegate to the four-argument one, and only the message constructor rewrites
 * the text it receives.
 */
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"

#include <utility>

#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

WifiConnectivityState::WifiConnectivityState(bool connected, std::string bssid)
    : WifiConnectivityState(connected, std::move(bssid), 0.0, 0) {}

WifiConnectivityState::WifiConnectivityState(bool connected, std::string bssid, double timestamp)
    : WifiConnectivityState(connected, std::move(bssid), timestamp, 0) {}

WifiConnectivityState::WifiConnectivityState(bool connected, std::string bssid, double timestamp,
                                             int32_t frequency)
    : connected_(connected),
      bssid_(std::move(bssid)),
      rss_(0),
      timestamp_(timestamp),
      frequency_(frequency) {}

WifiConnectivityState::WifiConnectivityState(const WifiConnectivityState& other, double timestamp)
    : WifiConnectivityState(other) {
    timestamp_ = timestamp;
}

WifiConnectivityState::WifiConnectivityState(const CalibrationProto::WifiConnectvityEventInfo& message,
                                             double timestamp)
    : connected_(message.isconnected()),
      bssid_(message.bssid()),
      ssid_(message.ssid()),
      rss_(message.rss()),
      timestamp_(timestamp),
      frequency_(message.frequency()) {
    // Must run before the quotes are stripped: with BSSID "Cafe" in quotes and SSID
    // aa:bb:cc:dd:ee:ff, the quoted name reaches ssid_ only here. If both hold a colon, nothing
    // moves.
    if (ssid_.find(':') != std::string::npos && bssid_.find(':') == std::string::npos) {
        // Both values are reread from the message, so overwriting bssid_ first loses nothing.
        bssid_ = message.ssid();
        ssid_ = message.bssid();
    }
    // The minimum of 3 leaves a bare pair of quotes as it is; a quoted single letter gives
    // substr(1, 1), the letter.
    if (ssid_.size() >= 3 && ssid_.front() == '"' && ssid_.back() == '"') {
        const std::string quoted = ssid_;
        ssid_ = quoted.substr(1, quoted.size() - 2);
        debugLog.v("%s updated. old_ssid: %s, new_ssid: %s", kLogTag, quoted.c_str(), ssid_.c_str());
    }
}

}  // namespace VelnoraCpp
