#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/data-sources/signals/wireless-rss/models/RssData.h"

namespace CalibrationProto {
class WifiEventInfo;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// One access point seen in a Wi-Fi scan: an RssData of type Wi-Fi with the channel's frequency, centre
// frequencies and width (all MHz). A plain value, not changed once broadcast.
//
// Channel-width rule: the constructors that take a channel width store 80 whenever both centre
// frequencies are 1 or more (a bonded channel), whatever width was passed; otherwise the width passed.
class WifiData : public RssData {
  public:
    // Hashes a sample by the standard string hash of its BSSID, shifted right by one bit. Also takes
    // shared pointers (null hashes to 0).
    struct Hash : SampleHashPointerForm<Hash, WifiData> {
        using SampleHashPointerForm<Hash, WifiData>::operator();
        size_t operator()(const WifiData& sample) const;
    };
    // Key equality that goes with Hash: equal BSSIDs. Also takes shared pointers (a null one compares
    // unequal to everything).
    struct Compare : SampleComparePointerForm<Compare, WifiData> {
        using SampleComparePointerForm<Compare, WifiData>::operator();
        bool operator()(const WifiData& a, const WifiData& b) const;
    };

    // Empty identifiers, zero statistics and frequency fields.
    WifiData();
    // A single reading of `rss` dBm; frequency fields 0.
    WifiData(std::string bssid, std::string ssid, float rss);
    // The given statistics; frequency fields 0.
    WifiData(std::string bssid, std::string ssid, float rssMean, float rssVariance, int32_t numPts);
    // A single reading on a 20 MHz channel at `frequency`: centre frequency 0 = frequency, centre
    // frequency 1 = 0.
    WifiData(std::string bssid, std::string ssid, float rss, int32_t frequency);
    // A single reading with the given frequency fields (channel-width rule).
    WifiData(std::string bssid, std::string ssid, float rss, int32_t frequency, int32_t centerFreq0,
             int32_t centerFreq1, int32_t channelWidth);
    // The given statistics on a 20 MHz channel at `frequency`, as the single-reading form.
    WifiData(std::string bssid, std::string ssid, float rssMean, float rssVariance, int32_t numPts,
             int32_t frequency);
    // The given statistics and frequency fields (channel-width rule).
    WifiData(std::string bssid, std::string ssid, float rssMean, float rssVariance, int32_t numPts,
             int32_t frequency, int32_t centerFreq0, int32_t centerFreq1, int32_t channelWidth);
    // A recorded reading: BSSID, SSID, the RSS as a single reading, and the four frequency fields taken
    // as recorded (no channel-width rule).
    explicit WifiData(const CalibrationProto::WifiEventInfo& message);
    WifiData(const WifiData&) = default;
    WifiData& operator=(const WifiData&) = default;
    ~WifiData() override = default;

    // Frequency above 4900 and below 5900 MHz.
    bool is5GHz() const override;
    // Frequency from 2400 up to, not including, 2500 MHz.
    bool is24GHz() const;

    // The channel's frequency, MHz.
    int32_t getFrequency() const { return frequency_; }
    void setFrequency(int32_t frequency) { frequency_ = frequency; }
    // The first centre frequency, MHz.
    int32_t getCenterFreq0() const { return centerFreq0_; }
    void setCenterFreq0(int32_t centerFreq0) { centerFreq0_ = centerFreq0; }
    // The second centre frequency (bonded channels), MHz; 0 when unused.
    int32_t getCenterFreq1() const { return centerFreq1_; }
    void setCenterFreq1(int32_t centerFreq1) { centerFreq1_ = centerFreq1; }
    // The channel width, MHz.
    int32_t getChannelWidth() const { return channelWidth_; }
    void setChannelWidth(int32_t channelWidth) { channelWidth_ = channelWidth; }

  private:
    int32_t frequency_;
    int32_t centerFreq0_;
    int32_t centerFreq1_;
    int32_t channelWidth_;
};

}  // namespace VelnoraCpp
