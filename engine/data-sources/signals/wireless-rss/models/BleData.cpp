/*
 * Builds BLE samples, each constructor here ending in the full one that fixes the type to RSS_BLE,
 * and decides which samples mean the same beacon by testing for an empty BSSID in both hash and
 * equality.
 */
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"

#include <functional>
#include <utility>

#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {

size_t BleData::Hash::operator()(const BleData& sample) const {
    if (!sample.getBssid().empty()) return std::hash<std::string>()(sample.getBssid());
    // XOR ignores order, so under one UUID major 1, minor 2 gets the same hash as major 2, minor
    // 1, and equal major and minor cancel out; operator== then tells such beacons apart.
    const size_t identity = std::hash<std::string>()(sample.getProximityUUID()) ^
                            std::hash<int32_t>()(sample.getMajor()) ^ std::hash<int32_t>()(sample.getMinor());
    return identity >> 1;
}

BleData::BleData() : BleData(std::string(), std::string(), 0.0f, 0.0f, 0, std::string(), -1, -1) {}

BleData::BleData(std::string bssid, std::string ssid, float rss, std::string proximityUuid, int32_t major,
                 int32_t minor)
    : BleData(std::move(bssid), std::move(ssid), rss, 0.0f, 1, std::move(proximityUuid), major, minor) {}

BleData::BleData(std::string bssid, std::string ssid, float rssMean, float rssVariance, int32_t numPts,
                 std::string proximityUuid, int32_t major, int32_t minor)
    : RssData(Common::RSS_BLE, std::move(bssid), std::move(ssid), rssMean, rssVariance, numPts),
      proximityUuid_(std::move(proximityUuid)),
      major_(major),
      minor_(minor) {}

// Goes through the single-reading constructor, so the variance is 0 and the point count 1.
BleData::BleData(const CalibrationProto::BleEventInfo& message)
    : BleData(message.bssid(), message.ssid(), static_cast<float>(message.rssvalue()), message.uuid(),
              message.major(), message.minor()) {}

bool BleData::operator==(const BleData& other) const {
    if (getBssid().empty()) {
        return proximityUuid_ == other.proximityUuid_ && major_ == other.major_ && minor_ == other.minor_;
    }
    return getBssid() == other.getBssid();
}

}  // namespace VelnoraCpp
