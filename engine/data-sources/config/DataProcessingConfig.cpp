#include "engine/data-sources/config/DataProcessingConfig.h"

#include <utility>

namespace VelnoraCpp {

void DataProcessingConfig::setPropertyId(int32_t propertyId) {
    static_cast<Zone&>(*this) = Zone(propertyId, getBuildingId(), getFloorId());
}

void DataProcessingConfig::setBuildingId(int32_t buildingId) {
    static_cast<Zone&>(*this) = Zone(getPropertyId(), buildingId, getFloorId());
}

void DataProcessingConfig::setFloorId(int32_t floorId) {
    static_cast<Zone&>(*this) = Zone(getPropertyId(), getBuildingId(), floorId);
}

DataProcessingConfig::Builder::Builder() : config_(std::make_unique<DataProcessingConfig>()) {}

template <typename Change>
DataProcessingConfig::Builder& DataProcessingConfig::Builder::edit(Change change) {
    if (config_) change(*config_);
    return *this;
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setPropertyId(int32_t propertyId) {
    return edit([&](DataProcessingConfig& c) { c.setPropertyId(propertyId); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setBuildingId(int32_t buildingId) {
    return edit([&](DataProcessingConfig& c) { c.setBuildingId(buildingId); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setFloorId(int32_t floorId) {
    return edit([&](DataProcessingConfig& c) { c.setFloorId(floorId); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSourceGpsCellular(bool source) {
    return edit([&](DataProcessingConfig& c) { c.sourceGpsCellular = source; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSourceGpsCellularInterval(
    int32_t interval_ms) {
    return edit([&](DataProcessingConfig& c) { c.sourceGpsCellularInterval = interval_ms; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSourceWifiConnectivity(bool source) {
    return edit([&](DataProcessingConfig& c) { c.sourceWifiConnectivity = source; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSourceWifiRss(bool source) {
    return edit([&](DataProcessingConfig& c) { c.sourceWifiRss = source; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSourceBleRss(bool source) {
    return edit([&](DataProcessingConfig& c) { c.sourceBleRss = source; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setBleProximityUUIDs(
    const std::vector<std::string>& uuids) {
    return edit([&](DataProcessingConfig& c) { c.bleProximityUUIDs = uuids; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSourceSensors(bool source) {
    return edit([&](DataProcessingConfig& c) { c.sourceSensors = source; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSourceAdvertiseBleAdHoc(bool source) {
    return edit([&](DataProcessingConfig& c) { c.sourceAdvertiseBleAdHoc = source; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSourceListenBleAdHoc(bool source) {
    return edit([&](DataProcessingConfig& c) { c.sourceListenBleAdHoc = source; });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSmoothWifiRss(bool smooth) {
    return edit([&](DataProcessingConfig& c) { c.setSmoothWifiRss(smooth); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setSmoothBleRss(bool smooth) {
    return edit([&](DataProcessingConfig& c) { c.setSmoothBleRss(smooth); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessWifiRssLocation(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessWifiRssLocation(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessBleRssLocation(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessBleRssLocation(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessGpsCellular(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessGpsCellular(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessBeaconProximity(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessBeaconProximity(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessBleAdHoc(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessBleAdHoc(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessWifiConnectivity(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessWifiConnectivity(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessIndoorOutdoor(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessIndoorOutdoor(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessBarometerLandmark(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessBarometerLandmark(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessDeadReckoning(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessDeadReckoning(process); });
}

DataProcessingConfig::Builder& DataProcessingConfig::Builder::setProcessMagFingerprinting(bool process) {
    return edit([&](DataProcessingConfig& c) { c.setProcessMagFingerprinting(process); });
}

std::unique_ptr<DataProcessingConfig> DataProcessingConfig::Builder::build() { return std::move(config_); }

}  // namespace VelnoraCpp
