#include "engine/data-processing/beacon-proximity/BeaconProximityProcessingManager.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::rect;
using TestSupport::StandardVenue;
using TestSupport::VenueBuilder;
using Readings = std::vector<std::shared_ptr<RssData>>;
using Items = HashMap<int32_t, ByteArray>;

// The small fixture building: 40 m x 20 m, floors 0 and 1 (ids 50 and 51), 10 m clusters with ids
// 500000 + 1000 n + k. Floor 0 holds the single beacon kSingle and the twins kTwinA and kTwinB, which
// advertise one identity; floor 1 holds kUpper.
constexpr int kBuilding = 5;
constexpr int kFloor0 = 50;
constexpr int kFloor1 = 51;
constexpr const char* kUuid = "3f1c2b7a-0d4e-4a61-8c35-7e9b1a2d4f60";
constexpr const char* kSingle = "b0:00:00:05:00:01";
constexpr const char* kTwinA = "b0:00:00:05:00:02";
constexpr const char* kTwinB = "b0:00:00:05:00:03";
constexpr const char* kUpper = "b0:00:00:05:01:01";
constexpr int kSingleMinor = 1;
constexpr int kTwinMinor = 2;
constexpr int kUpperMinor = 11;
constexpr double kBatchTime_ms = 1.7e12 + 0.25;

constexpr int clusterId(int floorNumber, int k) { return 500000 + 1000 * floorNumber + k; }

std::shared_ptr<RssData> beacon(const std::string& bssid, float rss, int minor,
                                const std::string& uuid = kUuid) {
    return std::make_shared<BleData>(bssid, "", rss, uuid, kBuilding, minor);
}

// Cluster id -> fingerprint mean (dBm) of one transmitter on one floor.
using Fingerprint = std::vector<std::pair<int, float>>;

// Replaces the fingerprint of `bssid` on `floorId`; an empty one removes the transmitter from the floor.
void setFingerprint(PositioningProto::BuildingRssClusterMap& map, int floorId, const std::string& bssid,
                    const Fingerprint& means) {
    for (auto& floor : *map.mutable_floorrssclustermap()) {
        if (floor.key() != floorId) continue;
        auto* transmitters = floor.mutable_value()->mutable_rssclustermap();
        for (int i = transmitters->size() - 1; i >= 0; --i) {
            if (transmitters->Get(i).key() == bssid) transmitters->DeleteSubrange(i, 1);
        }
        if (means.empty()) return;
        auto* entry = transmitters->Add();
        entry->set_key(bssid);
        for (const auto& [id, mean] : means) {
            auto* cluster = entry->mutable_value()->add_rssclusters();
            cluster->set_key(id);
            cluster->mutable_value()->set_rsstype(PositioningProto::RSS_TYPE_BLE);
            cluster->mutable_value()->set_rssmean(mean);
            cluster->mutable_value()->set_rssvar(10.0F);
        }
    }
}

class EventRecorder : public OnBeaconProximityListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(position));
    }
    std::vector<std::shared_ptr<const BeaconPosition>> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const BeaconPosition>> events_;
};

// The hits of one cluster on one floor of an event; 0 when absent.
int hitsOf(const BeaconPosition& event, int floorId, int cluster) {
    const auto hits = event.getClusterHitsByFloor(floorId);
    if (!hits.has_value()) return 0;
    for (const auto& [id, count] : *hits) {
        if (id == cluster) return count;
    }
    return 0;
}

std::map<int, int> asMap(const BeaconPosition::ClusterHits& hits) { return {hits.begin(), hits.end()}; }

class BeaconProximityTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        AlgorithmParams::run_beacon_proximity = true;
        Current::resetForTesting();
        TestSupport::resetDeveloperTools();
        manager_.registerObserver(&recorder_);
    }
    void TearDown() override {
        manager_.stop();
        manager_.unRegisterObserver(&recorder_);
        TestSupport::resetDeveloperTools();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // The fixture building; `single` replaces kSingle's fingerprint on floor 0 (and removes it from floor
    // 1) when given.
    static std::unique_ptr<VenueBuilder> smallVenue() {
        auto venue = std::make_unique<VenueBuilder>(StandardVenue::kPropertyId);
        venue->boundary(rect(-10, -10, 50, 30));
        auto& building = venue->building(kBuilding).name("Fixture").outline(rect(0, 0, 40, 20));
        building.floor(0)
            .clusterGrid(10)
            .beacon(kSingle, kUuid, kBuilding, kSingleMinor, {5, 5})
            .beacon(kTwinA, kUuid, kBuilding, kTwinMinor, {15, 15})
            .beacon(kTwinB, kUuid, kBuilding, kTwinMinor, {35, 15});
        building.floor(1).clusterGrid(10).beacon(kUpper, kUuid, kBuilding, kUpperMinor, {25, 5});
        return venue;
    }

    // Installs the building `buildingId` of `venue`, after `editRss` and `editClusters` (when given) have
    // rewritten its fingerprints and clusters, and returns its cached positioning data.
    std::shared_ptr<BuildingDataPos> install(
        const VenueBuilder& venue, int buildingId,
        const std::function<void(PositioningProto::BuildingRssClusterMap&)>& editRss = nullptr,
        const std::function<void(PositioningProto::BuildingClusters&)>& editClusters = nullptr) {
        TestSupport::installVenueProperty(venue);
        Items items = venue.buildingItems(buildingId);
        if (editRss) {
            PositioningProto::BuildingRssClusterMap map = venue.buildingRssClusterMap(buildingId);
            editRss(map);
            items.set(EnumsProto::BUILDING_DATA_TYPE_RSS_CLUSTER_MAP, VenueBuilder::toByteArray(map));
        }
        if (editClusters) {
            PositioningProto::BuildingClusters clusters = venue.buildingClusters(buildingId);
            editClusters(clusters);
            items.set(EnumsProto::BUILDING_DATA_TYPE_CLUSTERS, VenueBuilder::toByteArray(clusters));
        }
        MapDataManager::getInstance()->putBuildingData(
            buildingId, std::make_shared<InitBuildingDataUiDetectPos>(buildingId, items, 3, nullptr));
        return MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    }

    // The fixture building with kSingle fingerprinted only at `means` on floor 0.
    std::shared_ptr<BuildingDataPos> installSingle(const Fingerprint& means) {
        return install(*smallVenue(), kBuilding, [&means](PositioningProto::BuildingRssClusterMap& map) {
            setFingerprint(map, kFloor0, kSingle, means);
            setFingerprint(map, kFloor1, kSingle, {});
        });
    }

    // Starts for `buildingId`, hands the batch over as the smoothing stage does and returns the one event
    // it gave (null when none).
    std::shared_ptr<const BeaconPosition> process(const Readings& readings, int buildingId = kBuilding) {
        const size_t before = recorder_.events().size();
        EXPECT_TRUE(manager_.start(buildingId));
        manager_.onRssSmoothBle(readings, kBatchTime_ms);
        manager_.getExecutor()->flush();
        const auto events = recorder_.events();
        if (events.size() == before) return nullptr;
        EXPECT_EQ(events.size(), before + 1);
        return events.back();
    }

    // Declared before the manager, which borrows them.
    TestSupport::FakeProcessingListeners listeners_;
    EventRecorder recorder_;
    BeaconProximityProcessingManager manager_{&listeners_};
};

// ---- Scoring

// With a single candidate every fingerprinted cluster above the noise floor gets one hit plus a bonus:
// base = |(trunc(m) + 110) / 10| + 1 (4 for -75.5 dBm), tripled within 5 dB of the fingerprint mean,
// doubled within 10 dB. A fingerprint mean of exactly -110 dBm never scores.
TEST_F(BeaconProximityTest, ASingleCandidateScoresOnePlusABonusByTheDistanceToTheFingerprint) {
    installSingle({{clusterId(0, 1), -73.0F},
                   {clusterId(0, 2), -80.5F},
                   {clusterId(0, 3), -85.5F},
                   {clusterId(0, 4), -90.0F},
                   {clusterId(0, 5), -110.0F}});
    const auto event = process({beacon(kSingle, -75.5F, kSingleMinor)});
    ASSERT_NE(event, nullptr);

    const auto hits = event->getClusterHitsByFloor(kFloor0);
    ASSERT_TRUE(hits.has_value());
    const BeaconPosition::ClusterHits expected{
        {clusterId(0, 1), 13},  // d = 2.5: 1 + 3 x 4
        {clusterId(0, 2), 13},  // d = 5: still 1 + 3 x 4
        {clusterId(0, 3), 9},   // d = 10: 1 + 2 x 4
        {clusterId(0, 4), 5},   // d = 14.5: 1 + 4
    };
    EXPECT_EQ(*hits, expected);
    EXPECT_EQ(event->getMaxNumClusterHits(), 13);
    EXPECT_EQ(event->getBuildingId(), kBuilding);
}

// The usable readings are [-110, 0) dBm and finite; anything else is skipped, as are readings that are
// not beacon readings.
TEST_F(BeaconProximityTest, OnlyFiniteReadingsFromTheNoiseFloorUpToBelowZeroCount) {
    installSingle({{clusterId(0, 1), -73.0F}});
    struct Case {
        const char* name;
        float rss;
        int hits;
    };
    const Case cases[] = {
        {"the noise floor itself", -110.0F, 2},  // base 1, d = 37: 1 + 1
        {"just below the noise floor", -110.1F, 0},
        {"zero", 0.0F, 0},
        {"negative zero", -0.0F, 0},
        {"just below zero", -0.5F, 13},  // base |(0 + 110) / 10| + 1 = 12, d = 72.5: 1 + 12
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
        {"plus infinity", std::numeric_limits<float>::infinity(), 0},
        {"minus infinity", -std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = process({beacon(kSingle, c.rss, kSingleMinor)});
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(hitsOf(*event, kFloor0, clusterId(0, 1)), c.hits);
        EXPECT_EQ(event->getPositionByFloor(kFloor0) != nullptr, c.hits > 0);
    }

    SCOPED_TRACE("a plain reading of the beacon's BSSID");
    const auto event = process({std::make_shared<RssData>(Common::RSS_BLE, kSingle, "", -75.5F), nullptr});
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getMaxNumClusterHits(), 0);
}

// Two beacon infos advertising the reading's identity: each of their clusters gets one hit and no bonus,
// unless the reading's BSSID names one of them, which then is the single candidate.
TEST_F(BeaconProximityTest, TwoMatchingInfosGiveOneHitEachUnlessTheBssidPicksOne) {
    const auto data = install(*smallVenue(), kBuilding, [](PositioningProto::BuildingRssClusterMap& map) {
        for (const int floorId : {kFloor0, kFloor1}) {
            setFingerprint(map, floorId, kTwinA, {});
            setFingerprint(map, floorId, kTwinB, {});
        }
        setFingerprint(map, kFloor0, kTwinA, {{clusterId(0, 1), -70.0F}, {clusterId(0, 2), -71.0F}});
        setFingerprint(map, kFloor0, kTwinB, {{clusterId(0, 2), -72.0F}, {clusterId(0, 3), -73.0F}});
    });
    ASSERT_NE(data, nullptr);
    struct Case {
        const char* name;
        std::string bssid;
        std::map<int, int> hits;
    };
    // -70 dBm: base 5, each match within 5 dB triples it.
    const Case cases[] = {
        {"no BSSID", "", {{clusterId(0, 1), 1}, {clusterId(0, 2), 2}, {clusterId(0, 3), 1}}},
        {"a BSSID the building does not know",
         "b0:00:00:09:09:09",
         {{clusterId(0, 1), 1}, {clusterId(0, 2), 2}, {clusterId(0, 3), 1}}},
        {"the first twin's BSSID", kTwinA, {{clusterId(0, 1), 16}, {clusterId(0, 2), 16}}},
        {"the second twin's BSSID", kTwinB, {{clusterId(0, 2), 16}, {clusterId(0, 3), 16}}},
        {"a known BSSID of another identity", kSingle, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = process({beacon(c.bssid, -70.0F, kTwinMinor)});
        ASSERT_NE(event, nullptr);
        const auto hits = event->getClusterHitsByFloor(kFloor0);
        ASSERT_TRUE(hits.has_value());
        EXPECT_EQ(asMap(*hits), c.hits);
    }
}

// A batch in which the building knows no beacon still gives an event: an empty vector for every floor,
// no position, timestamp 0.
TEST_F(BeaconProximityTest, ABatchOfUnknownBeaconsGivesAnEventWithEmptyFloors) {
    install(*smallVenue(), kBuilding);
    const auto event = process({beacon(kSingle, -60.0F, 99), beacon("", -60.0F, kSingleMinor, "not-a-uuid"),
                                beacon("ff:ff:ff:ff:ff:ff", -60.0F, 7)});
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getClusterHits().size(), 2u);
    for (const int floorId : {kFloor0, kFloor1}) {
        SCOPED_TRACE(floorId);
        const auto hits = event->getClusterHitsByFloor(floorId);
        ASSERT_TRUE(hits.has_value());
        EXPECT_TRUE(hits->empty());
        EXPECT_EQ(event->getPositionByFloor(floorId), nullptr);
    }
    EXPECT_TRUE(event->getPositionsByFloor().empty());
    EXPECT_EQ(event->getTimestamp_ms(), 0.0);
    EXPECT_EQ(event->getMaxNumClusterHits(), 0);
    EXPECT_FALSE(event->getClusterHitsByFloor(StandardVenue::kB1Floor0).has_value());
}

// Without cached positioning data for the building there is no event at all.
TEST_F(BeaconProximityTest, ABuildingWithoutCachedDataGivesNoEvent) {
    install(*smallVenue(), kBuilding);
    EXPECT_EQ(process({beacon(kSingle, -60.0F, kSingleMinor)}, kBuilding + 1), nullptr);
}

// ---- Positions

// The position of a floor is the hit-weighted centroid of its known clusters; its covariance is the
// weighted spread of the centroids plus the clusters' own spread. Fingerprints at cluster ids the floor
// does not hold count in the hit vector but not in the position.
TEST_F(BeaconProximityTest, PositionsAreHitWeightedCentroidsWithTheClustersSpread) {
    const int unknownCluster = clusterId(0, 99);
    const auto data =
        installSingle({{clusterId(0, 1), -73.0F}, {clusterId(0, 4), -90.0F}, {unknownCluster, -73.0F}});
    ASSERT_NE(data, nullptr);
    const auto event = process({beacon(kSingle, -75.5F, kSingleMinor)});
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(hitsOf(*event, kFloor0, unknownCluster), 13);

    const auto a = data->getCluster(kFloor0, clusterId(0, 1));
    const auto b = data->getCluster(kFloor0, clusterId(0, 4));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const double wa = 13.0;
    const double wb = 5.0;
    const double x = (wa * a->getX() + wb * b->getX()) / (wa + wb);
    const double y = (wa * a->getY() + wb * b->getY()) / (wa + wb);
    auto spread = [&](double da, double db, float ca, float cb) {
        return (wa * (da + ca) + wb * (db + cb)) / (wa + wb);
    };
    const double varX =
        spread(std::pow(a->getX() - x, 2), std::pow(b->getX() - x, 2), a->getVarX(), b->getVarX());
    const double varY =
        spread(std::pow(a->getY() - y, 2), std::pow(b->getY() - y, 2), a->getVarY(), b->getVarY());
    const double covXY = spread((a->getX() - x) * (a->getY() - y), (b->getX() - x) * (b->getY() - y),
                                a->getCovXY(), b->getCovXY());

    const auto position = std::dynamic_pointer_cast<IPosition>(event->getPositionByFloor(kFloor0));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(position->getBuildingId(), kBuilding);
    EXPECT_EQ(position->getFloorId(), kFloor0);
    EXPECT_NEAR(position->getX(), x, 1e-9);
    EXPECT_NEAR(position->getY(), y, 1e-9);
    EXPECT_EQ(position->getZ(), 0.0);
    // The spreads are summed in single precision.
    EXPECT_NEAR(position->getVarX(), varX, 1e-5 * varX);
    EXPECT_NEAR(position->getVarY(), varY, 1e-5 * varY);
    EXPECT_NEAR(position->getCovXY(), covXY, 1e-5 * (varX + varY));
    EXPECT_EQ(position->getTimestamp(), kBatchTime_ms);
    EXPECT_EQ(event->getTimestamp_ms(), kBatchTime_ms);
    EXPECT_EQ(event->getPositionByFloor(kFloor1), nullptr);
}

// Hits only on cluster ids the floor does not hold, and clusters whose map values are not finite, give
// no position, never a NaN one.
TEST_F(BeaconProximityTest, UnknownOrNonFiniteClustersGiveNoPosition) {
    struct Case {
        const char* name;
        Fingerprint fingerprint;
        bool spoilCluster1;
        bool position;
    };
    const Case cases[] = {
        {"only unknown cluster ids", {{clusterId(0, 98), -70.0F}, {clusterId(0, 99), -80.0F}}, false, false},
        {"a cluster with a NaN spread", {{clusterId(0, 1), -70.0F}}, true, false},
        {"a NaN cluster beside a sound one",
         {{clusterId(0, 1), -70.0F}, {clusterId(0, 2), -80.0F}},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::resetMapData();
        const auto data = install(
            *smallVenue(), kBuilding,
            [&c](PositioningProto::BuildingRssClusterMap& map) {
                setFingerprint(map, kFloor0, kSingle, c.fingerprint);
                setFingerprint(map, kFloor1, kSingle, {});
            },
            [&c](PositioningProto::BuildingClusters& clusters) {
                if (!c.spoilCluster1) return;
                for (auto& floor : *clusters.mutable_floorclustersmap()) {
                    for (auto& pair : *floor.mutable_value()->mutable_clustermap()) {
                        if (pair.key() == clusterId(0, 1))
                            pair.mutable_value()->set_varx(std::numeric_limits<float>::quiet_NaN());
                    }
                }
            });
        ASSERT_NE(data, nullptr);
        const auto event = process({beacon(kSingle, -70.0F, kSingleMinor)});
        ASSERT_NE(event, nullptr);
        const auto hits = event->getClusterHitsByFloor(kFloor0);
        ASSERT_TRUE(hits.has_value());
        EXPECT_EQ(hits->size(), c.fingerprint.size());
        const auto position = event->getPositionByFloor(kFloor0);
        ASSERT_EQ(position != nullptr, c.position);
        if (position == nullptr) continue;
        const auto sound = data->getCluster(kFloor0, clusterId(0, 2));
        ASSERT_NE(sound, nullptr);
        EXPECT_NEAR(position->getX(), sound->getX(), 1e-9);
        EXPECT_NEAR(position->getY(), sound->getY(), 1e-9);
        EXPECT_TRUE(std::isfinite(position->getVarX()) && std::isfinite(position->getVarY()) &&
                    std::isfinite(position->getCovXY()));
    }
}

// On the standard venue, beacons of building 1 heard from the middle of floor 1 at their modelled
// strengths: every floor has a hit vector, sorted by hits, and every floor with hits on known clusters has
// the hit-weighted centroid of those clusters as its position.
TEST_F(BeaconProximityTest, OnTheStandardVenueEveryFloorHasSortedHitsAndTheirCentroid) {
    const auto venue = TestSupport::standardVenue();
    const auto data = install(*venue, StandardVenue::kBuilding1);
    ASSERT_NE(data, nullptr);
    const TestSupport::XY user{30.0, 25.0};
    struct Heard {
        const char* bssid;
        TestSupport::XY at;
        int minor;
        int floorGap;
    };
    const Heard heard[] = {
        {"c0:00:00:01:01:01", {45, 25}, 11, 0},
        {"c0:00:00:01:01:02", {15, 34}, 12, 0},
        {"c0:00:00:01:00:01", {45, 25}, 1, 1},
        {"c0:00:00:01:02:02", {15, 34}, 22, 1},
    };
    Readings readings;
    for (const Heard& h : heard) {
        const double d = std::hypot(h.at.x - user.x, h.at.y - user.y);
        readings.push_back(std::make_shared<BleData>(h.bssid, "",
                                                     TestSupport::modelRss(-59.0F, d, h.floorGap),
                                                     StandardVenue::kBeaconUuid, 1, h.minor));
    }
    const auto event = process(readings, StandardVenue::kBuilding1);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getClusterHits().size(), 3u);

    for (const int floorId : {StandardVenue::kB1Floor0, StandardVenue::kB1Floor1, StandardVenue::kB1Floor2}) {
        SCOPED_TRACE(floorId);
        const auto hits = event->getClusterHitsByFloor(floorId);
        ASSERT_TRUE(hits.has_value());
        ASSERT_FALSE(hits->empty());
        EXPECT_TRUE(std::is_sorted(hits->begin(), hits->end(),
                                   [](const auto& a, const auto& b) { return a.second > b.second; }));
        double n = 0.0;
        double x = 0.0;
        double y = 0.0;
        for (const auto& [id, count] : *hits) {
            const auto cluster = data->getCluster(floorId, id);
            ASSERT_NE(cluster, nullptr);
            n += count;
            x += count * cluster->getX();
            y += count * cluster->getY();
        }
        const auto position = event->getPositionByFloor(floorId);
        ASSERT_NE(position, nullptr);
        EXPECT_NEAR(position->getX(), x / n, 1e-6);
        EXPECT_NEAR(position->getY(), y / n, 1e-6);
        EXPECT_GT(position->getVarX(), 0.0F);
        EXPECT_GT(position->getVarY(), 0.0F);
    }
    // The floor the user is on is heard best.
    EXPECT_GT(event->getClusterHitsByFloor(StandardVenue::kB1Floor1)->front().second,
              event->getClusterHitsByFloor(StandardVenue::kB1Floor0)->front().second);
}

// ---- Lifecycle

TEST_F(BeaconProximityTest, ConfigurationsStartAndStopTheSmoothedBleRegistration) {
    install(*smallVenue(), kBuilding);
    DataProcessingConfig config;
    config.setBuildingId(kBuilding);
    config.setProcessBeaconProximity(true);
    EXPECT_TRUE(manager_.applyConfig(&config));
    EXPECT_EQ(listeners_.listeners<IRssSmoothBleListener>(), std::vector<IRssSmoothBleListener*>{&manager_});

    // The registered listener is the entry point: a batch through it gives an event.
    listeners_.listeners<IRssSmoothBleListener>().front()->onRssSmoothBle(
        {beacon(kSingle, -60.0F, kSingleMinor)}, kBatchTime_ms);
    manager_.getExecutor()->flush();
    EXPECT_EQ(recorder_.events().size(), 1u);

    config.setProcessBeaconProximity(false);
    EXPECT_TRUE(manager_.applyConfig(&config));
    EXPECT_TRUE(listeners_.listeners<IRssSmoothBleListener>().empty());
    config.setProcessBeaconProximity(true);
    EXPECT_TRUE(manager_.applyConfig(&config));
    EXPECT_TRUE(manager_.applyConfig(nullptr));
    EXPECT_TRUE(listeners_.listeners<IRssSmoothBleListener>().empty());

    // Stopped: batches are ignored.
    manager_.onRssSmoothBle({beacon(kSingle, -60.0F, kSingleMinor)}, kBatchTime_ms);
    manager_.getExecutor()->flush();
    EXPECT_EQ(recorder_.events().size(), 1u);
}

TEST_F(BeaconProximityTest, StartFailsWithoutAUsableProcessingBundle) {
    BeaconProximityProcessingManager orphan(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(orphan.start(kBuilding));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log,
                                   "BeaconProximityProcessingManager: VelnoraStatus start FAILED due to "
                                   "null dataProcessing"),
              1u);
    EXPECT_TRUE(orphan.stop());

    TestSupport::FakeProcessingListeners dying;
    dying.beingDestroyed = true;
    BeaconProximityProcessingManager late(&dying);
    EXPECT_FALSE(late.start(kBuilding));
    EXPECT_TRUE(dying.listeners<IRssSmoothBleListener>().empty());
}

// Batches are dropped before any task when beacon proximity is off or the batch is empty; a start with
// another building switches the map data the next batch uses.
TEST_F(BeaconProximityTest, BatchesAreIgnoredWhenSwitchedOffAndFollowTheStartedBuilding) {
    install(*smallVenue(), kBuilding);
    AlgorithmParams::run_beacon_proximity = false;
    EXPECT_EQ(process({beacon(kSingle, -60.0F, kSingleMinor)}), nullptr);
    AlgorithmParams::run_beacon_proximity = true;
    EXPECT_EQ(process({}), nullptr);

    const auto venue = TestSupport::standardVenue();
    install(*venue, StandardVenue::kBuilding1);
    const auto other = process({beacon(kSingle, -60.0F, kSingleMinor)}, StandardVenue::kBuilding1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(other->getClusterHits().size(), 3u);
    const auto back = process({beacon(kSingle, -60.0F, kSingleMinor)});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getBuildingId(), kBuilding);
    EXPECT_GT(back->getMaxNumClusterHits(), 0);
}

// A stop while batches are being posted from another thread: no batch runs after stop has returned.
TEST_F(BeaconProximityTest, NoEventArrivesAfterStopReturnsWhileBatchesKeepComing) {
    install(*smallVenue(), kBuilding);
    ASSERT_TRUE(manager_.start(kBuilding));
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    std::thread smoother([this, &done, &calls] {
        while (!done.load()) {
            manager_.onRssSmoothBle({beacon(kSingle, -60.0F, kSingleMinor)}, kBatchTime_ms);
            calls.fetch_add(1);
        }
    });
    while (recorder_.events().empty()) EngineClock::sleepFor(std::chrono::milliseconds(1));
    manager_.stop();
    const size_t atStop = recorder_.events().size();
    // Batches keep coming after the stop.
    const int callsAtStop = calls.load();
    while (calls.load() < callsAtStop + 200) std::this_thread::yield();
    done.store(true);
    smoother.join();
    EXPECT_EQ(recorder_.events().size(), atStop);
}

// ---- Developer plots

class BeaconProximityPlotTest : public BeaconProximityTest {
  protected:
    void SetUp() override {
        BeaconProximityTest::SetUp();
        DeveloperManager::getInstance()->setTestingModuleCallback(&plots_);
        Current::property_id = StandardVenue::kPropertyId;
        Current::building_id = kBuilding;
        Current::floor_id = kFloor0;
    }
    void TearDown() override {
        DeveloperManager::getInstance()->resetForTesting();
        BeaconProximityTest::TearDown();
    }

    // The plot updates of one batch, after the plot queue and the developer manager have run dry.
    std::vector<std::pair<std::string, std::string>> plotsOf(const Readings& readings) {
        const size_t before = plots_.updates().size();
        EXPECT_NE(process(readings), nullptr);
        EngineClock::waitUntilIdle();
        DeveloperManager::getInstance()->flush();
        const auto all = plots_.updates();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    TestSupport::ToastSink plots_;
};

TEST_F(BeaconProximityPlotTest, PlotsAreSentOnlyWhileTheirSwitchesAreOn) {
    installSingle({{clusterId(0, 1), -73.0F}, {clusterId(0, 2), -90.0F}});
    const Readings batch{beacon(kSingle, -75.5F, kSingleMinor)};
    struct Case {
        const char* name;
        bool heatMap;
        bool ellipse;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"both off", false, false, {}},
        {"heat map", true, false, {"beacon_prox_heatmap"}},
        {"ellipse", false, true, {"beacon_prox_ellipse"}},
        {"both", true, true, {"beacon_prox_heatmap", "beacon_prox_ellipse"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeveloperParams::plot_beacon_proximity_heatmap = c.heatMap;
        DeveloperParams::plot_beacon_proximity_ellipse = c.ellipse;
        std::vector<std::string> keys;
        for (const auto& [key, json] : plotsOf(batch)) keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
    }
}

// The heat map colours the current floor's hit clusters by hits relative to the best one; the ellipse
// is the current floor's position with its covariance.
TEST_F(BeaconProximityPlotTest, PlotsDrawTheCurrentFloorsClustersAndPosition) {
    const auto data = installSingle({{clusterId(0, 1), -73.0F}, {clusterId(0, 2), -90.0F}});
    ASSERT_NE(data, nullptr);
    DeveloperParams::plot_beacon_proximity_heatmap = true;
    DeveloperParams::plot_beacon_proximity_ellipse = true;
    const auto updates = plotsOf({beacon(kSingle, -75.5F, kSingleMinor)});
    ASSERT_EQ(updates.size(), 2u);
    const auto event = recorder_.events().back();

    rapidjson::Document heatMap;
    ASSERT_FALSE(heatMap.Parse(updates[0].second.c_str()).HasParseError());
    EXPECT_EQ(heatMap["fId"].GetInt(), kFloor0);
    const auto& items = heatMap["items"].GetArray();
    ASSERT_EQ(items.Size(), 2u);
    // Sorted by hits: the best cluster first, at the top of the palette, with alpha 0.5.
    EXPECT_EQ(items[0]["boundary"].GetArray().Size(),
              data->getCluster(kFloor0, clusterId(0, 1))->getBoundary().size());
    EXPECT_EQ(items[0]["colour"]["a"].GetInt(), 127);
    EXPECT_NE(items[0]["colour"]["r"].GetInt() * 65536 + items[0]["colour"]["g"].GetInt() * 256 +
                  items[0]["colour"]["b"].GetInt(),
              items[1]["colour"]["r"].GetInt() * 65536 + items[1]["colour"]["g"].GetInt() * 256 +
                  items[1]["colour"]["b"].GetInt());

    rapidjson::Document ellipse;
    ASSERT_FALSE(ellipse.Parse(updates[1].second.c_str()).HasParseError());
    const auto position = event->getPositionByFloor(kFloor0);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(ellipse["pId"].GetInt(), StandardVenue::kPropertyId);
    EXPECT_EQ(ellipse["bId"].GetInt(), kBuilding);
    EXPECT_EQ(ellipse["fId"].GetInt(), kFloor0);
    EXPECT_DOUBLE_EQ(ellipse["x"].GetDouble(), position->getX());
    EXPECT_DOUBLE_EQ(ellipse["y"].GetDouble(), position->getY());
    EXPECT_FLOAT_EQ(static_cast<float>(ellipse["varX"].GetDouble()), position->getVarX());
    EXPECT_FLOAT_EQ(static_cast<float>(ellipse["varY"].GetDouble()), position->getVarY());
    EXPECT_FLOAT_EQ(static_cast<float>(ellipse["covXY"].GetDouble()), position->getCovXY());
    EXPECT_DOUBLE_EQ(ellipse["timestamp"].GetDouble(), kBatchTime_ms);

    // On a floor without hits nothing is drawn.
    Current::floor_id = kFloor1;
    EXPECT_TRUE(plotsOf({beacon(kSingle, -75.5F, kSingleMinor)}).empty());
}

}  // namespace
}  // namespace VelnoraCpp
