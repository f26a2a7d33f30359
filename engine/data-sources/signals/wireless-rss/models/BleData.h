#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/data-sources/signals/wireless-rss/models/RssData.h"

namespace CalibrationProto {
class BleEventInfo;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// One beacon seen in a BLE ranging result: an RssData of type BLE with the beacon's iBeacon identity
// (proximity UUID as text, major, minor). A plain value, not changed once broadcast.
//
// Identity: a sample with a BSSID is the beacon of that BSSID; one without a BSSID (the platform gave
// none) is the beacon of its UUID, major and minor. operator==, Hash and Compare follow that rule.
class BleData : public RssData {
  public:
    // A sample with a BSSID hashes by the standard string hash of the BSSID; one without by the hashes of
    // the proximity UUID, major and minor combined with XOR, shifted right by one bit. Also takes shared
    // pointers (null hashes to 0).
    struct Hash : SampleHashPointerForm<Hash, BleData> {
        using SampleHashPointerForm<Hash, BleData>::operator();
        size_t operator()(const BleData& sample) const;
    };
    // Key equality that goes with Hash: operator==. Also takes shared pointers (a null one compares
    // unequal to everything).
    struct Compare : SampleComparePointerForm<Compare, BleData> {
        using SampleComparePointerForm<Compare, BleData>::operator();
        bool operator()(const BleData& a, const BleData& b) const { return a == b; }
    };

    // Empty identifiers and UUID, zero statistics, major and minor -1.
    BleData();
    // A single reading of `rss` dBm from the beacon with that identity.
    BleData(std::string bssid, std::string ssid, float rss, std::string proximityUuid, int32_t major,
            int32_t minor);
    // The given statistics from the beacon with that identity.
    BleData(std::string bssid, std::string ssid, float rssMean, float rssVariance, int32_t numPts,
            std::string proximityUuid, int32_t major, int32_t minor);
    // A recorded reading: BSSID, SSID, the RSS as a single reading, UUID, major and minor as recorded.
    explicit BleData(const CalibrationProto::BleEventInfo& message);
    BleData(const BleData&) = default;
    BleData& operator=(const BleData&) = default;
    ~BleData() override = default;

    // When this sample's BSSID is empty: the proximity UUIDs, majors and minors are equal. Otherwise: the
    // BSSIDs are equal. Only the left-hand sample's BSSID chooses the rule, so the operator is not
    // symmetric between a sample with a BSSID and one without.
    bool operator==(const BleData& other) const;
    bool operator!=(const BleData& other) const { return !(*this == other); }

    // The iBeacon proximity UUID as text.
    const std::string& getProximityUUID() const { return proximityUuid_; }
    void setProximityUUID(const std::string& proximityUuid) { proximityUuid_ = proximityUuid; }
    // The iBeacon major and minor numbers; -1 when not given.
    int32_t getMajor() const { return major_; }
    void setMajor(int32_t major) { major_ = major; }
    int32_t getMinor() const { return minor_; }
    void setMinor(int32_t minor) { minor_ = minor; }

  private:
    std::string proximityUuid_;
    int32_t major_;
    int32_t minor_;
};

}  // namespace VelnoraCpp
