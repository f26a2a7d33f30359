#include "bridge/capture/VLWifiMonitor.h"

#include <optional>
#include <string>
#include <utility>

#include "bridge/support/VLBridgeServices.h"

namespace Velnora {

namespace {

std::optional<std::string> valueOf(const std::optional<WifiNetworkInfo::Info>& info, const char* key) {
    if (!info) return std::nullopt;
    const auto found = info->find(key);
    if (found == info->end()) return std::nullopt;
    return found->second;
}

}  // namespace

VLWifiMonitor::VLWifiMonitor() : VLWifiMonitor(Dependencies{}) {}

VLWifiMonitor::VLWifiMonitor(Dependencies dependencies)
    : source_(std::move(dependencies.source)),
      intake_(dependencies.intake != nullptr ? *dependencies.intake : VLWirelessIntake::bridge()),
      queue_("VLWifiMonitor") {}

VLWifiMonitor::~VLWifiMonitor() {
    // The queue's pending starts may still make the timer: let them run before the timer stops.
    queue_.waitIdle();
    timer_.stop();
}

void VLWifiMonitor::startMonitorWifi() {
    queue_.async([this] {
        if (hasTimer_.load()) {
            isListening_.store(true);
            timerTriggered();
            return;
        }
        // The timer's own thread serves the ticks, so this queue stays free for the next start or stop.
        isListening_.store(true);
        timer_.start(
            kInterval_ms, [this] { timerTriggered(); }, false);
        hasTimer_.store(true);
    });
}

void VLWifiMonitor::stopMonitorWifi() {
    queue_.async([this] { isListening_.store(false); });
}

bool VLWifiMonitor::isListening() const {
    bool listening = false;
    queue_.sync([&] { listening = isListening_.load(); });
    return listening;
}

void VLWifiMonitor::timerTriggered() {
    if (!isListening_.load()) return;
    const std::shared_ptr<WifiNetworkInfo> source = source_ ? source_ : WifiNetworkInfo::installed();
    if (!source) return;
    for (const std::string& name : source->supportedInterfaces()) {
        const std::optional<WifiNetworkInfo::Info> info = source->currentNetworkInfo(name);
        const std::optional<std::string> bssid = valueOf(info, kWifiNetworkInfoBssidKey);
        const std::optional<std::string> ssid = valueOf(info, kWifiNetworkInfoSsidKey);
        // Names the network and the access point: debug level, never written by default.
        VLBridgeServices::objcP(1, "-[VLWifiMonitor timerTriggered]", "wifi info: ssid: %s, bssid: %s",
                                ssid ? ssid->c_str() : "(null)", bssid ? bssid->c_str() : "(null)");
        intake_.onWifiConnectivityStateChange(bssid.has_value(), bssid, ssid);
    }
}

}  // namespace Velnora
