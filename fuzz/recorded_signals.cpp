// Recorded signal readings (data-capture and calibration packages) come from files the host hands in. The
// first byte picks a message kind, Wi-Fi reading, BLE reading or connectivity change; the rest is parsed
// as that message (what a failed parse leaves is used too) and turned into a sample through its builder.
// The samples must hold what the message says (after the connectivity normalisation, worked out here on
// its own), survive RssData::from, hash and compare consistently, and a BLE reading goes through the BLE
// intake's beacon filter. Nothing may crash; the sanitizers catch any fault on the way.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/data-sources/signals/wifi-connectivity/models/InitWifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/BleRssDataManager.h"
#include "engine/data-sources/signals/wireless-rss/models/InitBleData.h"
#include "engine/data-sources/signals/wireless-rss/models/InitWifiData.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;

void check(bool condition) {
    if (!condition) std::abort();
}

// A building's beacons to filter against: two of one UUID filed with dashes, one filed without them.
const BuildingBeaconInfos& beaconList() {
    static const BuildingBeaconInfos* const beacons = [] {
        PositioningProto::BuildingBeaconInfos message;
        message.set_propertyid(1);
        message.set_buildingid(1);
        const struct {
            const char* bssid;
            const char* uuid;
            int32_t major;
            int32_t minor;
        } defs[] = {{"c0:01", "6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e01", 1, 11},
                    {"c0:02", "6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e01", 1, 11},
                    {"c0:03", "6e4a1f207c3b4d599a1e2b8f0c6d5e02", 2, 0}};
        for (const auto& def : defs) {
            auto* pair = message.add_beaconmap();
            pair->set_key(def.bssid);
            pair->mutable_value()->set_proximityuuid(def.uuid);
            pair->mutable_value()->set_major(def.major);
            pair->mutable_value()->set_minor(def.minor);
        }
        return new BuildingBeaconInfos(message);
    }();
    return *beacons;
}

void wifiReading(fuzz::Bytes bytes) {
    CalibrationProto::WifiEventInfo message;
    fuzz::parseMessage(message, bytes);
    const std::shared_ptr<WifiData> sample = std::make_shared<InitWifiData>(message);
    check(sample->getRssType() == Common::RSS_WIFI && sample->getNumPts() == 1);
    check(sample->getBssid() == message.bssid() && sample->getSsid() == message.ssid());
    check(sample->getRssMean() == static_cast<float>(message.rssvalue()));
    check(sample->getChannelWidth() == message.channelwidth());
    const bool bonded = message.centerfreq0() >= 1 && message.centerfreq1() >= 1;
    const auto copy = std::static_pointer_cast<WifiData>(RssData::from(*sample, -50.0f, 1.0f, 2));
    check(copy->getChannelWidth() == (bonded ? 80 : message.channelwidth()));
    check(copy->getFrequency() == message.frequency() && copy->getBssid() == message.bssid());
    check(RssData::Compare()(sample, copy) && RssData::Hash()(sample) == RssData::Hash()(copy));
    check(sample->is5GHz() == (message.frequency() > 4900 && message.frequency() < 5900));
}

void bleReading(fuzz::Bytes bytes) {
    CalibrationProto::BleEventInfo message;
    fuzz::parseMessage(message, bytes);
    const std::shared_ptr<BleData> sample = std::make_shared<InitBleData>(message);
    check(sample->getRssType() == Common::RSS_BLE && sample->getNumPts() == 1);
    check(sample->getProximityUUID() == message.uuid() && sample->getMajor() == message.major() &&
          sample->getMinor() == message.minor());
    check(sample->getRssMean() == static_cast<float>(message.rssvalue()));
    const auto copy = std::static_pointer_cast<BleData>(RssData::from(*sample, -70.0f, 0.0f, 1));
    check(*sample == *copy && BleData::Hash()(sample) == BleData::Hash()(copy));

    const std::vector<std::shared_ptr<BleData>> scan = {sample, nullptr, copy};
    const auto kept = BleRssDataManager::filterByBeacons(beaconList(), scan);
    check(kept != nullptr && kept->size() <= scan.size());
    for (const std::shared_ptr<BleData>& reading : *kept) {
        check(reading != nullptr && reading->getRssMean() >= -110.0f && reading->getRssMean() < 0.0f);
        check(reading->getProximityUUID() == message.uuid());
    }
    check(sample->getBssid() == message.bssid());  // the filter changes no delivered sample
}

void connectivityChange(fuzz::Bytes bytes, double timestamp) {
    CalibrationProto::WifiConnectvityEventInfo message;
    fuzz::parseMessage(message, bytes);
    std::string bssid = message.bssid();
    std::string ssid = message.ssid();
    if (ssid.find(':') != std::string::npos && bssid.find(':') == std::string::npos) bssid.swap(ssid);
    if (ssid.size() >= 3 && ssid.front() == '"' && ssid.back() == '"') ssid = ssid.substr(1, ssid.size() - 2);

    const InitWifiConnectivityState state(message, timestamp);
    check(state.getBssid() == bssid && state.getSsid() == ssid);
    check(state.isConnected() == message.isconnected() && state.getRss() == message.rss() &&
          state.getFrequency() == message.frequency());
    const WifiConnectivityState restamped(state, timestamp + 1.0);
    check(restamped.getSsid() == ssid && restamped.getBssid() == bssid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    const uint8_t kind = in.selector(3);
    if (kind == 0) {
        wifiReading(in.rest());
    } else if (kind == 1) {
        bleReading(in.rest());
    } else {
        connectivityChange(in.rest(), static_cast<double>(size));
    }
    return 0;
}
