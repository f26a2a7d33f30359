#pragma once

#include "engine/data-processing/wireless-rss/RssConstants.h"

namespace VelnoraCpp {

// The switches of the signal-smoothing stage in a processing configuration: whether Wi-Fi and BLE
// readings are smoothed, and how often each smoothed stream is updated. A plain value.
class RssSmoothingConfig {
  public:
    // Smoothing off for both types; update intervals from the built-in parameter sets.
    RssSmoothingConfig() = default;
    RssSmoothingConfig(const RssSmoothingConfig&) = default;
    RssSmoothingConfig& operator=(const RssSmoothingConfig&) = default;
    virtual ~RssSmoothingConfig() = default;

    bool isSmoothWifiRss() const { return smoothWifiRss_; }
    void setSmoothWifiRss(bool smooth) { smoothWifiRss_ = smooth; }
    bool isSmoothBleRss() const { return smoothBleRss_; }
    void setSmoothBleRss(bool smooth) { smoothBleRss_ = smooth; }
    // Update interval of the smoothed BLE stream, ms.
    int getBleRssUpdateIntervalMs() const { return bleRssUpdateIntervalMs_; }
    void setBleRssUpdateIntervalMs(int interval_ms) { bleRssUpdateIntervalMs_ = interval_ms; }
    // Update interval of the smoothed Wi-Fi stream, ms.
    int getWifiRssUpdateIntervalMs() const { return wifiRssUpdateIntervalMs_; }
    void setWifiRssUpdateIntervalMs(int interval_ms) { wifiRssUpdateIntervalMs_ = interval_ms; }

  private:
    bool smoothWifiRss_ = false;
    bool smoothBleRss_ = false;
    int bleRssUpdateIntervalMs_ = RssConstants::BLE.update_interval_ms;
    int wifiRssUpdateIntervalMs_ = RssConstants::WIFI.update_interval_ms;
};

}  // namespace VelnoraCpp
