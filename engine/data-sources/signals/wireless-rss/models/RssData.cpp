#include "engine/data-sources/signals/wireless-rss/models/RssData.h"

#include <utility>

namespace VelnoraCpp {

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

}  // namespace VelnoraCpp
