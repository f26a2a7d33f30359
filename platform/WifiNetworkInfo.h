#pragma once

// The platform's view of the Wi-Fi access point the device is connected to: the network interfaces
// that can report one, and for each its current network information, a dictionary that holds the
// access point's "BSSID" and the network's "SSID" while the interface is connected (either may be
// missing, and the whole dictionary is missing when the interface is not connected or the application
// may not read it).
//
// A phone build installs the platform's own source; on this machine none is installed, which reads as
// a device without Wi-Fi interfaces. Tests and replays install theirs. Process-wide; every operation may
// be called from any thread, and an installed source must allow that too.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velnora {

// Keys of the current network information.
inline constexpr char kWifiNetworkInfoBssidKey[] = "BSSID";
inline constexpr char kWifiNetworkInfoSsidKey[] = "SSID";

class WifiNetworkInfo {
  public:
    using Info = std::map<std::string, std::string>;

    virtual ~WifiNetworkInfo() = default;

    // The names of the interfaces that can report a connected access point, in the platform's order.
    virtual std::vector<std::string> supportedInterfaces() = 0;
    // The current network information of `interfaceName`, or nothing (see the header comment).
    virtual std::optional<Info> currentNetworkInfo(const std::string& interfaceName) = 0;

    // Installs `source` for the whole process (null uninstalls).
    static void install(std::shared_ptr<WifiNetworkInfo> source);
    // The installed source, or null.
    static std::shared_ptr<WifiNetworkInfo> installed();
};

}  // namespace Velnora
