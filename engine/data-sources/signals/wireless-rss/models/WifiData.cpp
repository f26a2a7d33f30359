/*
 * Builds Wi-Fi samples, settles their channel width and tells their frequency band. The shorter
 * constructors fill in defaults and delegate to one that sets the base and all four frequency
 * fields. Widths passed as arguments go through channelWidthOf there, while recorded ones are
 * stored as they are. Equality and hashing look only at the BSSID, so an access point seen on
 * another channel or with another SSID is still the same key.
 */
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"

#include <functional>
#include <utility>

#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {

namespace {

// Width of a channel given without centre frequencies, MHz.
constexpr int32_t kPlainChannelWidth = 20;
// Width stored for a bonded channel (both centre frequencies set), MHz.
constexpr int32_t kBondedChannelWidth = 80;

// Both centres must be at least 1 for the override: centres 5180 and 5210 with width 40 give 80,
// while 5180 and 0 with width 40 keep 40.
int32_t channelWidthOf(int32_t centerFreq0, int32_t centerFreq1, int32_t channelWidth) {
    return centerFreq0 >= 1 && centerFreq1 >= 1 ? kBondedChannelWidth : channelWidth;
}

}  // namespace

size_t WifiData::Hash::operator()(const WifiData& sample) const {
    return std::hash<std::string>()(sample.getBssid()) >> 1;
}

bool WifiData::Compare::operator()(const WifiData& a, const WifiData& b) const {
    return a.getBssid() == b.getBssid();
}

WifiData::WifiData() : WifiData(std::string(), std::string(), 0.0f, 0.0f, 0) {}

WifiData::WifiData(std::string bssid, std::string ssid, float rss)
    : WifiData(std::move(bssid), std::move(ssid), rss, 0.0f, 1) {}

WifiData::WifiData(std::string bssid, std::string ssid, float rssMean, float rssVariance, int32_t numPts)
    : RssData(Common::RSS_WIFI, std::move(bssid), std::move(ssid), rssMean, rssVariance, numPts),
      frequency_(0),
      centerFreq0_(0),
      centerFreq1_(0),
      channelWidth_(0) {}

WifiData::WifiData(std::string bssid, std::string ssid, float rss, int32_t frequency)
    : WifiData(std::move(bssid), std::move(ssid), rss, 0.0f, 1, frequency) {}

WifiData::WifiData(std::string bssid, std::string ssid, float rss, int32_t frequency, int32_t centerFreq0,
                   int32_t centerFreq1, int32_t channelWidth)
    : WifiData(std::move(bssid), std::move(ssid), rss, 0.0f, 1, frequency, centerFreq0, centerFreq1,
               channelWidth) {}

// The second centre of 0 keeps the plain width from being overridden: frequency 2437 yields
// centres 2437 and 0 and width 20.
WifiData::WifiData(std::string bssid, std::string ssid, float rssMean, float rssVariance, int32_t numPts,
                   int32_t frequency)
    : WifiData(std::move(bssid), std::move(ssid), rssMean, rssVariance, numPts, frequency, frequency, 0,
               kPlainChannelWidth) {}

WifiData::WifiData(std::string bssid, std::string ssid, float rssMean, float rssVariance, int32_t numPts,
                   int32_t frequency, int32_t centerFreq0, int32_t centerFreq1, int32_t channelWidth)
    : RssData(Common::RSS_WIFI, std::move(bssid), std::move(ssid), rssMean, rssVariance, numPts),
      frequency_(frequency),
      centerFreq0_(centerFreq0),
      centerFreq1_(centerFreq1),
      channelWidth_(channelWidthOf(centerFreq0, centerFreq1, channelWidth)) {}

// Fills the fields directly instead of delegating, so recorded centres 5180 and 5210 with width 40
// keep 40.
WifiData::WifiData(const CalibrationProto::WifiEventInfo& message)
    : RssData(Common::RSS_WIFI, message.bssid(), message.ssid(), static_cast<float>(message.rssvalue())),
      frequency_(message.frequency()),
      centerFreq0_(message.centerfreq0()),
      centerFreq1_(message.centerfreq1()),
      channelWidth_(message.channelwidth()) {}

// Both bounds are exclusive, so 4900 and 5900 fail while 5180 passes; a frequency left at 0 is in
// neither band.
bool WifiData::is5GHz() const { return frequency_ > 4900 && frequency_ < 5900; }

bool WifiData::is24GHz() const { return frequency_ >= 2400 && frequency_ < 2500; }

}  // namespace VelnoraCpp
