#include "bridge/capture/VLWirelessCore.h"

namespace Velnora {

VLWirelessCore::VLWirelessCore() : VLWirelessCore(Dependencies{}) {}

VLWirelessCore::VLWirelessCore(const Dependencies& dependencies)
    : locationManager_(std::make_unique<VLUserLocationManager>(
          VLUserLocationManager::Dependencies{dependencies.locationSource, dependencies.intake})),
      wifiMonitor_(std::make_unique<VLWifiMonitor>(
          VLWifiMonitor::Dependencies{dependencies.wifiSource, dependencies.intake})) {}

void VLWirelessCore::enableBackgroundIndicator(bool flag) {
    locationManager_->showBackgroundLocationUpdates(flag);
}

void VLWirelessCore::startLocationManager() { locationManager_->start(); }

void VLWirelessCore::stopLocationManager() { locationManager_->stop(); }

void VLWirelessCore::startListeningBle(const std::vector<std::string>& uuids) {
    locationManager_->startListeningBle(uuids);
}

void VLWirelessCore::stopListeningBle() { locationManager_->stopListeningBle(); }

void VLWirelessCore::startListeningWifi() { wifiMonitor_->startMonitorWifi(); }

void VLWirelessCore::stopListeningWifi() { wifiMonitor_->stopMonitorWifi(); }

}  // namespace Velnora
