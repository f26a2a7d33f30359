#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Common.h"

namespace VelnoraCpp {

// The shared-pointer forms of a sample hasher (`Hasher`, which hashes `const Sample&`): a pointer to
// `Sample` or to a class derived from it hashes as the sample it points to, without a copy of the
// pointer; a null pointer hashes to 0. A hasher derives from it and brings the operator in with `using`.
template <typename Hasher, typename Sample>
class SampleHashPointerForm {
  public:
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<Sample, T>>>
    size_t operator()(const std::shared_ptr<T>& sample) const {
        if (sample == nullptr) return 0;
        return static_cast<const Hasher&>(*this)(static_cast<const Sample&>(*sample));
    }
};

// The shared-pointer form of a sample key equality (`Equality`, which compares two `const Sample&`): two
// pointers compare as the samples they point to; a comparison in which either pointer is null is false.
template <typename Equality, typename Sample>
class SampleComparePointerForm {
  public:
    template <typename T, typename U,
              typename = std::enable_if_t<std::is_base_of_v<Sample, T> && std::is_base_of_v<Sample, U>>>
    bool operator()(const std::shared_ptr<T>& a, const std::shared_ptr<U>& b) const {
        if (a == nullptr || b == nullptr) return false;
        return static_cast<const Equality&>(*this)(static_cast<const Sample&>(*a),
                                                   static_cast<const Sample&>(*b));
    }
};

// One received-signal-strength reading of a radio transmitter: a Wi-Fi access point seen in a scan or a
// BLE beacon seen in a ranging result, with its statistics (a single reading or the mean of several).
// A plain value; a sample is not changed after it is broadcast, so any thread may read a shared one.
class RssData {
  public:
    // Hashes a sample by its class's rule: WifiData::Hash for a Wi-Fi sample, BleData::Hash for a BLE
    // sample, else the standard string hash of the BSSID. Also takes shared pointers (null hashes to 0).
    struct Hash : SampleHashPointerForm<Hash, RssData> {
        using SampleHashPointerForm<Hash, RssData>::operator();
        size_t operator()(const RssData& sample) const;
    };
    // Key equality that goes with Hash: two Wi-Fi samples by WifiData::Compare, two BLE samples by
    // BleData::Compare, any other pair by equal BSSIDs. Also takes shared pointers (a null one compares
    // unequal to everything).
    struct Compare : SampleComparePointerForm<Compare, RssData> {
        using SampleComparePointerForm<Compare, RssData>::operator();
        bool operator()(const RssData& a, const RssData& b) const;
    };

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

    // A new sample of the same concrete class as `sample` with the same identity and the given
    // statistics: a WifiData keeps BSSID, SSID and its four frequency fields (built through the full
    // constructor, so the channel-width rule applies again); a BleData keeps BSSID, SSID, proximity UUID,
    // major and minor; any other sample keeps its RSS type, BSSID and SSID.
    static std::shared_ptr<RssData> from(const RssData& sample, float rssMean, float rssVariance,
                                         int32_t numPts);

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
