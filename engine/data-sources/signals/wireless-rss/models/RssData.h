#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Common.h"

namespace VelnoraCpp {

// One received-signal-strength reading of a radio transmitter: a Wi-Fi access point seen in a scan or a
// BLE beacon seen in a ranging result, with its statistics (a single reading or the mean of several).
// A plain value; a sample is not changed after it is broadcast, so any thread may read a shared one.
class RssData {
  public:
    // Type none, empty identifiers, zero statistics.
    RssData();
    // A reading with the given statistics: mean in dBm, variance in dB², number of readings behind them.
    RssData(Common::RssType rssType, std::string bssid, std::string ssid, float rssMean, float rssVariance,
            int32_t numPts);
    // A single reading: mean = `rss` (dBm), variance 0, one point.
    RssData(Common::RssType rssType, std::string bssid, std::string ssid, float rss);
    RssData(const RssData&) = default;
    RssData& operator=(const RssData&) = default;
    virtual ~RssData() = default;

    // Whether this is a Wi-Fi reading in the 5 GHz band; a plain sample returns false.
    virtual bool is5GHz() const { return false; }

    // 1 Wi-Fi, 2 BLE, 0 none.
    Common::RssType getRssType() const { return rssType_; }
    void setRssType(Common::RssType rssType) { rssType_ = rssType; }
    // The transmitter's identifier: the access point's MAC address as text, or the beacon's identifier as
    // the map data's beacon list names it; may be empty.
    const std::string& getBssid() const { return bssid_; }
    void setBssid(const std::string& bssid) { bssid_ = bssid; }
    // The network name (Wi-Fi) or free text (BLE).
    const std::string& getSsid() const { return ssid_; }
    void setSsid(const std::string& ssid) { ssid_ = ssid; }
    // The reading or the mean of several, dBm.
    float getRssMean() const { return rssMean_; }
    void setRssMean(float rssMean) { rssMean_ = rssMean; }
    // The variance of the readings, dB²; 0 for a single reading.
    float getRssVariance() const { return rssVariance_; }
    void setRssVariance(float rssVariance) { rssVariance_ = rssVariance; }
    // The number of readings behind the statistics; 1 for a single reading.
    int32_t getNumPts() const { return numPts_; }
    void setNumPts(int32_t numPts) { numPts_ = numPts; }

  private:
    Common::RssType rssType_;
    std::string bssid_;
    std::string ssid_;
    float rssMean_;
    float rssVariance_;
    int32_t numPts_;
};

}  // namespace VelnoraCpp
