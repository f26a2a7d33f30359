#pragma once

#include "engine/data-processing/wireless-rss/RssSmoothingConfig.h"

namespace VelnoraCpp {

// The switches of the signal-strength location stage in a processing configuration (with the smoothing
// switches it builds on): whether Wi-Fi and BLE fingerprint positions are computed. A plain value.
class RssLocationConfig : public RssSmoothingConfig {
  public:
    // Both off.
    RssLocationConfig() = default;
    RssLocationConfig(const RssLocationConfig&) = default;
    RssLocationConfig& operator=(const RssLocationConfig&) = default;
    ~RssLocationConfig() override = default;

    bool isProcessWifiRssLocation() const { return processWifiRssLocation_; }
    void setProcessWifiRssLocation(bool process) { processWifiRssLocation_ = process; }
    bool isProcessBleRssLocation() const { return processBleRssLocation_; }
    void setProcessBleRssLocation(bool process) { processBleRssLocation_ = process; }

  private:
    bool processWifiRssLocation_ = false;
    bool processBleRssLocation_ = false;
};

}  // namespace VelnoraCpp
