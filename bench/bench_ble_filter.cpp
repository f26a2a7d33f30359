// The BLE intake's beacon filter: one scan of 200 readings against a building with 2,000 beacons.
//
// Ours: BleRssDataManager::filterByBeacons (the filter the manager's queue runs per scan, outside the
// queue) on the engine's BuildingBeaconInfos.
// RefUnorderedMap: the same filter written directly on plain std::unordered_map look-ups of the same
// keys (the BSSID, then the proximity UUID, major and minor), building the same output: a new list with
// the kept readings and a new sample for each rewritten one. The ratio shows what the engine's
// containers and the UUID's dash fallback add to the look-ups a filter cannot do without.
//
// The scan is an even mix of what phones deliver: readings with a known BSSID, readings without one that
// match exactly one beacon (rewritten), readings out of range and readings of a UUID the building does
// not know.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data-sources/signals/wireless-rss/BleRssDataManager.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/proto/PositioningProto.pb.h"

namespace {

using VelnoraCpp::BleData;
using Scan = std::vector<std::shared_ptr<BleData>>;

constexpr int kUuids = 4;
constexpr int kMajors = 10;
constexpr int kMinors = 50;  // 4 x 10 x 50 = 2,000 beacons
constexpr int kReadings = 200;
constexpr float kMinRss = -110.0f;

std::string uuidOf(int u) {
    char text[40];
    std::snprintf(text, sizeof(text), "6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e%02d", u);
    return text;
}

std::string bssidOf(int u, int major, int minor) {
    char text[24];
    std::snprintf(text, sizeof(text), "c0:00:%02x:%02x:%02x:01", u, major, minor);
    return text;
}

PositioningProto::BuildingBeaconInfos beaconMessage() {
    PositioningProto::BuildingBeaconInfos message;
    message.set_propertyid(1);
    message.set_buildingid(1);
    for (int u = 0; u < kUuids; ++u) {
        for (int major = 1; major <= kMajors; ++major) {
            for (int minor = 1; minor <= kMinors; ++minor) {
                auto* pair = message.add_beaconmap();
                pair->set_key(bssidOf(u, major, minor));
                pair->mutable_value()->set_ssid("beacon-" + std::to_string(major) + "-" +
                                                std::to_string(minor));
                pair->mutable_value()->set_proximityuuid(uuidOf(u));
                pair->mutable_value()->set_major(major);
                pair->mutable_value()->set_minor(minor);
            }
        }
    }
    return message;
}

// 200 readings spread over the building's beacons, in four equal kinds.
Scan makeScan() {
    Scan scan;
    for (int i = 0; i < kReadings; ++i) {
        const int u = i % kUuids;
        const int major = 1 + (i * 7) % kMajors;
        const int minor = 1 + (i * 13) % kMinors;
        const float rss = -60.0f - static_cast<float>(i % 40);
        switch (i % 4) {
            case 0:
                scan.push_back(
                    std::make_shared<BleData>(bssidOf(u, major, minor), "", rss, uuidOf(u), major, minor));
                break;
            case 1:
                scan.push_back(std::make_shared<BleData>("", "", rss, uuidOf(u), major, minor));
                break;
            case 2:
                scan.push_back(std::make_shared<BleData>("", "", -120.0f, uuidOf(u), major, minor));
                break;
            default:
                scan.push_back(std::make_shared<BleData>("", "", rss, uuidOf(90 + u), major, minor));
                break;
        }
    }
    return scan;
}

// The reference's beacon store: plain maps keyed by the BSSID and by the UUID, then major and minor.
struct RefBeacon {
    std::string bssid;
    std::string ssid;
};

struct RefBeacons {
    std::unordered_map<std::string, RefBeacon> byBssid;
    std::unordered_map<
        std::string, std::unordered_map<int32_t, std::unordered_map<int32_t, std::vector<const RefBeacon*>>>>
        byIdentity;

    explicit RefBeacons(const PositioningProto::BuildingBeaconInfos& message) {
        for (const auto& pair : message.beaconmap()) {
            byBssid[pair.key()] = RefBeacon{pair.key(), pair.value().ssid()};
        }
        for (const auto& pair : message.beaconmap()) {
            const auto& v = pair.value();
            byIdentity[v.proximityuuid()][v.major()][v.minor()].push_back(&byBssid[pair.key()]);
        }
    }

    std::shared_ptr<const Scan> filter(const Scan& scan) const {
        auto kept = std::make_shared<Scan>();
        kept->reserve(scan.size());
        for (const std::shared_ptr<BleData>& reading : scan) {
            if (reading == nullptr || reading->getProximityUUID().empty()) continue;
            const float rss = reading->getRssMean();
            if (!(rss >= kMinRss && rss < 0.0f)) continue;
            if (!reading->getBssid().empty() && byBssid.count(reading->getBssid()) > 0) {
                kept->push_back(reading);
                continue;
            }
            const auto uuid = byIdentity.find(reading->getProximityUUID());
            if (uuid == byIdentity.end()) continue;
            const std::vector<const RefBeacon*>* matches = nullptr;
            const auto major = uuid->second.find(reading->getMajor());
            if (major != uuid->second.end()) {
                const auto minor = major->second.find(reading->getMinor());
                if (minor != major->second.end()) matches = &minor->second;
            }
            if (matches == nullptr || matches->size() != 1) {
                kept->push_back(reading);
                continue;
            }
            const RefBeacon& beacon = *matches->front();
            kept->push_back(std::make_shared<BleData>(
                beacon.bssid, beacon.ssid, rss, reading->getRssVariance(), reading->getNumPts(),
                reading->getProximityUUID(), reading->getMajor(), reading->getMinor()));
        }
        return kept;
    }
};

void BM_BleFilterOurs(benchmark::State& state) {
    const VelnoraCpp::BuildingBeaconInfos beacons(beaconMessage());
    const Scan scan = makeScan();
    size_t kept = 0;
    for (auto _ : state) {
        const auto filtered = VelnoraCpp::BleRssDataManager::filterByBeacons(beacons, scan);
        kept = filtered->size();
        benchmark::DoNotOptimize(filtered.get());
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * kReadings);
}

void BM_BleFilterRef(benchmark::State& state) {
    const RefBeacons beacons(beaconMessage());
    const Scan scan = makeScan();
    size_t kept = 0;
    for (auto _ : state) {
        const auto filtered = beacons.filter(scan);
        kept = filtered->size();
        benchmark::DoNotOptimize(filtered.get());
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * kReadings);
}

}  // namespace

BENCHMARK(BM_BleFilterOurs)->Name("BleFilter200x2000_Ours")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BleFilterRef)->Name("BleFilter200x2000_RefUnorderedMap")->Unit(benchmark::kNanosecond);
