/*
 * Lets code that holds only the base type hash, compare and rebuild samples. Hash, Compare and
 * from each find the concrete class by dynamic_cast and hand over to that class's own rule or
 * constructor, falling back to the BSSID or the base class. The stored RSS type plays no part in
 * that choice, so changing it with setRssType does not redirect a sample.
 */
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"

#include <functional>
#include <utility>

#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"

namespace VelnoraCpp {

size_t RssData::Hash::operator()(const RssData& sample) const {
    if (const auto* wifi = dynamic_cast<const WifiData*>(&sample)) return WifiData::Hash()(*wifi);
    if (const auto* ble = dynamic_cast<const BleData*>(&sample)) return BleData::Hash()(*ble);
    return std::hash<std::string>()(sample.getBssid());
}

bool RssData::Compare::operator()(const RssData& a, const RssData& b) const {
    const auto* wifiA = dynamic_cast<const WifiData*>(&a);
    const auto* wifiB = dynamic_cast<const WifiData*>(&b);
    // Both sides must be of the same class for its rule to apply; a null result from either cast
    // moves on to the next test.
    if (wifiA != nullptr && wifiB != nullptr) return WifiData::Compare()(*wifiA, *wifiB);
    const auto* bleA = dynamic_cast<const BleData*>(&a);
    const auto* bleB = dynamic_cast<const BleData*>(&b);
    if (bleA != nullptr && bleB != nullptr) return BleData::Compare()(*bleA, *bleB);
    return a.getBssid() == b.getBssid();
}

RssData::RssData() : rssType_(Common::RSS_UNKNOWN), rssMean_(0.0f), rssVariance_(0.0f), numPts_(0) {}

RssData::RssData(Common::RssType rssType, std::string bssid, std::string ssid, float rssMean,
                 float rssVariance, int32_t numPts)
    : rssType_(rssType),
      bssid_(std::move(bssid)),
      ssid_(std::move(ssid)),
      rssMean_(rssMean),
      rssVariance_(rssVariance),
      numPts_(numPts) {}

RssData::RssData(Common::RssType rssType, std::string bssid, std::string ssid, float rss)
    : RssData(rssType, std::move(bssid), std::move(ssid), rss, 0.0f, 1) {}

std::shared_ptr<RssData> RssData::from(const RssData& sample, float rssMean, float rssVariance,
                                       int32_t numPts) {
    // A subclass such as InitWifiData passes this cast too and comes back as a plain WifiData,
    // losing nothing because it adds no state.
    if (const auto* wifi = dynamic_cast<const WifiData*>(&sample)) {
        // A recorded sample with both centre frequencies set and width 40 comes back with width
        // 80, because this constructor works the width out again.
        return std::make_shared<WifiData>(wifi->getBssid(), wifi->getSsid(), rssMean, rssVariance, numPts,
                                          wifi->getFrequency(), wifi->getCenterFreq0(),
                                          wifi->getCenterFreq1(), wifi->getChannelWidth());
    }
    if (const auto* ble = dynamic_cast<const BleData*>(&sample)) {
        return std::make_shared<BleData>(ble->getBssid(), ble->getSsid(), rssMean, rssVariance, numPts,
                                         ble->getProximityUUID(), ble->getMajor(), ble->getMinor());
    }
    return std::make_shared<RssData>(sample.getRssType(), sample.getBssid(), sample.getSsid(), rssMean,
                                     rssVariance, numPts);
}

}  // namespace VelnoraCpp
