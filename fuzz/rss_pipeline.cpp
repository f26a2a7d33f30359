// Wi-Fi and BLE scans carry whatever the phone reported, and the fingerprints they are scored against
// come from downloaded map data. Arbitrary bytes become a mutation of the standard test venue's building
// 1 (cluster areas and variances, RSS means and variances, prior weights, the paradigm and thresholds of
// its RSS parameters) and a series of raw scans (empty, long, duplicated and unknown transmitter ids,
// null entries, NaN and infinite RSS means and variances, 5 GHz flags), handed to the smoothing stage's
// raw entry points; its smoothed lists go to a Wi-Fi and a BLE fingerprint processor. The engine runs on
// a manual clock, advanced by one smoothing interval after each scan. Nothing may crash, and every
// published result carries finite positions, floor probabilities in [0, 1] and penalties that are
// numbers.
//
// Input: one flags byte (bit 0 mutate the fingerprints, 1 the cluster geometry, 2 the priors, 3 the RSS
// parameters, 4 a Bayesian paradigm with the particle filter running), four floats of mutation values,
// one byte choosing the entries mutated (every n-th), then lists: a one-byte length (entries, up to 63
// plus a type bit 0x40 for BLE), each entry one id selector byte, one flags byte (bit 0 5 GHz, bit 7 a
// null entry) and two floats (RSS and, for the processors' direct path, variance); a list whose header
// has bit 0x80 set skips the smoothing stage and goes to the processor as a smoothed list.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wireless-rss/IRssPositionListener.h"
#include "engine/data-processing/wireless-rss/WirelessRssProcessing.h"
#include "engine/data-processing/wireless-rss/WirelessRssSmoothingManager.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::StandardVenue;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "rss_pipeline: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// Checks every result the processors publish.
class ResultChecker : public IRssPositionListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRssWifiPositions(std::shared_ptr<const RssPositions> positions) override {
        checkResult(positions);
    }
    void onRssBlePositions(std::shared_ptr<const RssPositions> positions) override { checkResult(positions); }

  private:
    static void checkResult(const std::shared_ptr<const RssPositions>& positions) {
        check(positions != nullptr && !positions->empty());
        for (const auto& [floorId, floor] : positions->getRssPositionMap()) {
            check(floor != nullptr && floor->rssPosition != nullptr);
            const IPosition& p = *floor->rssPosition;
            check(p.getFloorId() == floorId);
            check(std::isfinite(p.getX()) && std::isfinite(p.getY()));
            check(std::isfinite(p.getVarX()) && std::isfinite(p.getVarY()) && std::isfinite(p.getCovXY()));
            const double prob = floor->floorProb.get();
            check(std::isfinite(prob) && prob >= 0.0 && prob <= 1.0);
            for (const auto& [clusterId, penalty] : floor->clusterLogPenalties) {
                check(!std::isnan(penalty.get()) && penalty.get() <= 0.0f);
            }
        }
    }
};

// The scans are scored against the fingerprints alone; the building's walkable grid only has to be
// there for the building to load. Keeping the first column of hexagons of each layer spares every input
// the parse of the grid's thousands of hexagons, which took most of its time.
void trimHexGrid(HashMap<int, ByteArray>& items) {
    const std::shared_ptr<ByteArray> found = items.get(EnumsProto::BUILDING_DATA_TYPE_MIXED_HEX_GRID);
    PositioningProto::BuildingMixedHexGrid grid;
    if (found == nullptr || !ByteArray(*found).parseToProtobuf(grid)) return;
    for (auto& floor : *grid.mutable_floormixedhexgridmap()) {
        for (auto& layer : *floor.mutable_value()->mutable_serializedlayersets()) {
            auto* columns = layer.mutable_xindexmap();
            if (columns->size() > 1) columns->DeleteSubrange(1, columns->size() - 1);
        }
    }
    auto bytes = std::make_shared<ByteArray>();
    if (bytes->serializeToByteArray(grid)) items.set(EnumsProto::BUILDING_DATA_TYPE_MIXED_HEX_GRID, bytes);
}

// The venue, its building-1 messages and the two processors, made once.
struct Pipeline {
    Pipeline() : clock(kStartUnix_ms), venue(TestSupport::standardVenue()) {
        AlgorithmParams::resetForTesting();
        Current::real_to_map_scf = 1.0f;
        Current::map_to_real_scf = 1.0f;
        Current::building_id = StandardVenue::kBuilding1;
        TestSupport::installVenueProperty(*venue);
        items = venue->buildingItems(StandardVenue::kBuilding1);
        trimHexGrid(items);
        clusters = venue->buildingClusters(StandardVenue::kBuilding1);
        rssMap = venue->buildingRssClusterMap(StandardVenue::kBuilding1);
        params = venue->buildingParams(StandardVenue::kBuilding1);
        for (const auto& floor : rssMap.floorrssclustermap()) {
            for (const auto& entry : floor.value().rssclustermap()) bssids.push_back(entry.key());
        }
        wifi = std::make_unique<WirelessRssProcessing>(Common::RSS_WIFI, nullptr, &checker);
        ble = std::make_unique<WirelessRssProcessing>(Common::RSS_BLE, nullptr, &checker);
        smoothing.Observable<IRssSmoothWifiListener>::registerObserver(wifi.get());
        smoothing.Observable<IRssSmoothBleListener>::registerObserver(ble.get());
        smoothing.startWifi(kIntervalMs);
        smoothing.startBle(kIntervalMs);
    }

    static constexpr double kStartUnix_ms = 1796083200000.0;
    static constexpr int kIntervalMs = 3000;

    // First: every timer and queue below runs on it.
    ManualClock clock;
    std::unique_ptr<TestSupport::VenueBuilder> venue;
    HashMap<int, ByteArray> items;
    PositioningProto::BuildingClusters clusters;
    PositioningProto::BuildingRssClusterMap rssMap;
    PositioningProto::BuildingParams params;
    std::vector<std::string> bssids;
    ResultChecker checker;
    std::unique_ptr<WirelessRssProcessing> wifi;
    std::unique_ptr<WirelessRssProcessing> ble;
    // Without data sources: the scans are handed to it directly.
    WirelessRssSmoothingManager smoothing{nullptr};
};

Pipeline& pipeline() {
    static Pipeline* const instance = new Pipeline();
    return *instance;
}

template <typename Message>
void putItem(HashMap<int, ByteArray>& items, int code, const Message& message) {
    auto bytes = std::make_shared<ByteArray>();
    bytes->serializeToByteArray(message);
    items.set(code, bytes);
}

// The building-1 data with the mutations the input asks for, cached in the map-data manager.
void installMutatedBuilding(fuzz::FuzzInput& input) {
    Pipeline& p = pipeline();
    const auto flags = input.next<uint8_t>();
    const float values[4] = {input.next<float>(), input.next<float>(), input.next<float>(),
                             input.next<float>()};
    const int every = 1 + input.next<uint8_t>() % 8;
    HashMap<int, ByteArray> items = p.items;
    int n = 0;
    const auto pick = [&n, every]() { return ++n % every == 0; };

    if (flags & 0x01) {
        PositioningProto::BuildingRssClusterMap rssMap = p.rssMap;
        for (auto& floor : *rssMap.mutable_floorrssclustermap()) {
            for (auto& entry : *floor.mutable_value()->mutable_rssclustermap()) {
                for (auto& cluster : *entry.mutable_value()->mutable_rssclusters()) {
                    if (!pick()) continue;
                    cluster.mutable_value()->set_rssvar(values[0]);
                    cluster.mutable_value()->set_rssmean(values[1]);
                }
            }
        }
        if (flags & 0x04) {
            for (auto& floor : *rssMap.mutable_floorrssclustermap()) {
                for (auto* prior : {floor.mutable_value()->mutable_wifirsspriormap(),
                                    floor.mutable_value()->mutable_blersspriormap()}) {
                    prior->set_minrelativepriorprob_th(values[3]);
                    for (auto& entry : *prior->mutable_rsspriormap()) {
                        for (auto& weight : *entry.mutable_value()->mutable_relativepriors()) {
                            if (pick()) weight.set_value(values[2]);
                        }
                    }
                }
            }
        }
        putItem(items, EnumsProto::BUILDING_DATA_TYPE_RSS_CLUSTER_MAP, rssMap);
    }
    if (flags & 0x02) {
        PositioningProto::BuildingClusters clusters = p.clusters;
        for (auto& floor : *clusters.mutable_floorclustersmap()) {
            for (auto& pair : *floor.mutable_value()->mutable_clustermap()) {
                if (!pick()) continue;
                pair.mutable_value()->set_areaf(values[2]);
                pair.mutable_value()->set_varx(values[3]);
                pair.mutable_value()->set_vary(values[0]);
            }
        }
        putItem(items, EnumsProto::BUILDING_DATA_TYPE_CLUSTERS, clusters);
    }
    Current::algorithm_service_init = (flags & 0x10) != 0;
    if (flags & 0x18) {
        PositioningProto::BuildingParams params = p.params;
        for (auto* calc : {params.mutable_rssparamsoptimized()->mutable_wifi(),
                           params.mutable_rssparamsoptimized()->mutable_ble()}) {
            calc->mutable_manual()->set_relativeprobth(values[0]);
            calc->mutable_manual()->set_processingtype((flags & 0x20)
                                                           ? PositioningProto::RSS_PROCESSING_TYPE_20
                                                           : PositioningProto::RSS_PROCESSING_TYPE_10);
            calc->mutable_manual()->set_use5ghz_manual((flags & 0x40) != 0);
            if (flags & 0x10) {
                calc->set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_2);
                for (const int floorId :
                     {StandardVenue::kB1Floor0, StandardVenue::kB1Floor1, StandardVenue::kB1Floor2}) {
                    auto* pair = calc->add_bayesian();
                    pair->set_key(floorId);
                    pair->mutable_value()->set_relativeprobth(values[1]);
                    pair->mutable_value()->set_priorrelativeprobth(values[2]);
                    pair->mutable_value()->set_fusedrelativeprobth(values[3]);
                }
            }
        }
        putItem(items, EnumsProto::BUILDING_DATA_TYPE_PARAMS, params);
    }
    MapDataManager::getInstance()->putBuildingData(
        StandardVenue::kBuilding1,
        std::make_shared<InitBuildingDataUiDetectPos>(StandardVenue::kBuilding1, items, 3, nullptr));
}

// One transmitter id: a known one, an empty, long or unknown one.
std::string nextBssid(fuzz::FuzzInput& input) {
    const auto selector = input.next<uint8_t>();
    const std::vector<std::string>& known = pipeline().bssids;
    if (selector < 200 && !known.empty()) return known[selector % known.size()];
    switch (selector % 4) {
        case 0:
            return std::string();
        case 1:
            return std::string(4096, static_cast<char>('a' + selector % 26));
        case 2:
            return known.empty() ? std::string("%s%n") : known.front().substr(0, 16);
        default:
            return std::string("%s%n%x:") + std::to_string(selector);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    Pipeline& p = pipeline();
    installMutatedBuilding(input);
    p.wifi->initializeBuilding(StandardVenue::kBuilding1);
    p.ble->initializeBuilding(StandardVenue::kBuilding1);
    for (int list = 0; list < 16 && input.remaining() > 0; ++list) {
        const auto header = input.next<uint8_t>();
        const bool ble = (header & 0x40) != 0;
        const bool direct = (header & 0x80) != 0;
        const int count = header & 0x3F;
        std::vector<std::shared_ptr<WifiData>> wifiScan;
        std::vector<std::shared_ptr<BleData>> bleScan;
        std::vector<std::shared_ptr<RssData>> smoothed;
        for (int i = 0; i < count; ++i) {
            const std::string bssid = nextBssid(input);
            const auto entryFlags = input.next<uint8_t>();
            const float mean = input.next<float>();
            const float variance = input.next<float>();
            std::shared_ptr<WifiData> wifi;
            std::shared_ptr<BleData> beacon;
            if (!(entryFlags & 0x80)) {
                if (ble) {
                    beacon = std::make_shared<BleData>(bssid, "beacon", mean, variance, 3,
                                                       StandardVenue::kBeaconUuid, 1, 1);
                } else {
                    // 5180 MHz puts the reading in the 5 GHz band.
                    const int frequency = (entryFlags & 0x01) ? 5180 : 2412;
                    wifi = std::make_shared<WifiData>(bssid, "VelnoraNet", mean, variance, 3, frequency);
                }
            }
            if (ble) {
                bleScan.push_back(beacon);
                smoothed.push_back(beacon);
            } else {
                wifiScan.push_back(wifi);
                smoothed.push_back(wifi);
            }
        }
        const double now = TimeHelper::unixTime_ms();
        if (direct) {
            if (ble) {
                p.ble->onRssSmoothBle(smoothed, now);
            } else {
                p.wifi->onRssSmoothWifi(smoothed, now);
            }
        } else if (ble) {
            p.smoothing.onRssRawBle(std::make_shared<const std::vector<std::shared_ptr<BleData>>>(bleScan),
                                    now);
        } else {
            p.smoothing.onRssRawWifi(std::make_shared<const std::vector<std::shared_ptr<WifiData>>>(wifiScan),
                                     now);
        }
        p.clock.advance(std::chrono::milliseconds(Pipeline::kIntervalMs));
    }
    p.wifi->flush();
    p.ble->flush();
    return 0;
}
