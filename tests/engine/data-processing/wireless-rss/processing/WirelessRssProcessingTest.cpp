#include "engine/data-processing/wireless-rss/WirelessRssProcessing.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wireless-rss/IRssPositionListener.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/helpers/JSONBase.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using RssList = std::vector<std::shared_ptr<RssData>>;

constexpr double kListTime_ms = 1796083200000.0;

// Keeps every result a processor reports.
class RecordingPositionListener : public IRssPositionListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRssWifiPositions(std::shared_ptr<const RssPositions> positions) override {
        std::lock_guard<std::mutex> lock(mutex_);
        wifi_.push_back(std::move(positions));
    }
    void onRssBlePositions(std::shared_ptr<const RssPositions> positions) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ble_.push_back(std::move(positions));
    }
    std::vector<std::shared_ptr<const RssPositions>> wifi() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return wifi_;
    }
    std::vector<std::shared_ptr<const RssPositions>> ble() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ble_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const RssPositions>> wifi_;
    std::vector<std::shared_ptr<const RssPositions>> ble_;
};

// The standard venue's building 1 with every positioning part cached in the map-data manager, and a
// Wi-Fi processor initialised for it.
class WirelessRssProcessingTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::real_to_map_scf = 1.0f;
        Current::map_to_real_scf = 1.0f;
        Current::building_id = StandardVenue::kBuilding1;
        Current::floor_id = -1;
        venue_ = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*venue_);
    }
    void TearDown() override {
        processor_.reset();
        TestSupport::resetDeveloperTools();
        Current::building_id = -1;
        Current::floor_id = -1;
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Caches building 1 from `items` (the venue's own by default) and starts a Wi-Fi processor for it.
    void start(HashMap<int, ByteArray> items) {
        auto data =
            std::make_shared<InitBuildingDataUiDetectPos>(StandardVenue::kBuilding1, items, 3, nullptr);
        manager().putBuildingData(StandardVenue::kBuilding1, data);
        ASSERT_NE(manager().getCachedBuildingDataPos(StandardVenue::kBuilding1), nullptr);
        processor_ = std::make_unique<WirelessRssProcessing>(Common::RSS_WIFI, &hub_, &positions_);
        processor_->initializeBuilding(StandardVenue::kBuilding1);
        processor_->flush();
    }
    void start() { start(venue_->buildingItems(StandardVenue::kBuilding1)); }

    // Building 1's items with the building parameters rewritten by `edit`.
    HashMap<int, ByteArray> itemsWithParams(
        const std::function<void(PositioningProto::BuildingParams&)>& edit) {
        HashMap<int, ByteArray> items = venue_->buildingItems(StandardVenue::kBuilding1);
        PositioningProto::BuildingParams params = venue_->buildingParams(StandardVenue::kBuilding1);
        edit(params);
        auto bytes = std::make_shared<ByteArray>();
        bytes->serializeToByteArray(params);
        items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, bytes);
        return items;
    }

    // The smoothed list a phone standing in `clusterId` of `floorId` would report: every Wi-Fi access
    // point that the floor's fingerprints record in that cluster, at the recorded mean.
    RssList listOfCluster(int floorId, int clusterId) const {
        RssList list;
        const auto floorMap = venue_->findFloorRssClusterMap(floorId);
        if (!floorMap) return list;
        for (const auto& entry : floorMap->rssclustermap()) {
            if (entry.value().rsstype() != PositioningProto::RSS_TYPE_WIFI) continue;
            for (const auto& cluster : entry.value().rssclusters()) {
                if (cluster.key() != clusterId) continue;
                list.push_back(std::make_shared<WifiData>(entry.key(), "VelnoraNet",
                                                          cluster.value().rssmean(), 4.0f, 5));
            }
        }
        return list;
    }

    // The ids and absolute centroids of the floor's clusters.
    struct ClusterCase {
        int id;
        double x;
        double y;
        bool calibrated;
    };
    std::vector<ClusterCase> clustersOf(int floorId) const {
        std::vector<ClusterCase> cases;
        const auto clusters =
            manager().getCachedBuildingDataPos(StandardVenue::kBuilding1)->getFloorClusters(floorId);
        for (const auto& [id, cluster] : clusters->getClusterMap()) {
            cases.push_back({id, cluster->getX(), cluster->getY(), cluster->isCalibrated()});
        }
        std::sort(cases.begin(), cases.end(),
                  [](const ClusterCase& a, const ClusterCase& b) { return a.id < b.id; });
        return cases;
    }

    std::vector<double> locateEveryCluster();
    // The distances from the positions of a seeded walk's Wi-Fi lists along the corridor of floor 11 to
    // where the walker was at each list's time.
    std::vector<double> corridorWalkErrors();

    // Hands `list` to the processor and waits for the computation.
    void feed(const RssList& list, double time_ms = kListTime_ms) {
        processor_->onRssSmoothWifi(list, time_ms);
        processor_->flush();
    }

    static double floorProbSum(const RssPositions& positions) {
        double sum = 0.0;
        for (const auto& [floorId, floor] : positions.getRssPositionMap()) sum += floor->floorProb.get();
        return sum;
    }
    static int bestFloor(const RssPositions& positions) {
        int best = -1;
        double bestProb = -1.0;
        for (const auto& [floorId, floor] : positions.getRssPositionMap()) {
            if (floor->floorProb.get() > bestProb) {
                bestProb = floor->floorProb.get();
                best = floorId;
            }
        }
        return best;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    TestSupport::FakeProcessingListeners hub_;
    RecordingPositionListener positions_;
    std::unique_ptr<WirelessRssProcessing> processor_;
};

TEST_F(WirelessRssProcessingTest, RegistersForItsOwnTypeOnlyAndUnregistersWhenDestroyed) {
    start();
    EXPECT_EQ(hub_.listeners<IRssSmoothWifiListener>().size(), 1u);
    EXPECT_TRUE(hub_.listeners<IRssSmoothBleListener>().empty());
    EXPECT_EQ(processor_->getBuildingId(), StandardVenue::kBuilding1);
    processor_.reset();
    EXPECT_TRUE(hub_.listeners<IRssSmoothWifiListener>().empty());
}

TEST_F(WirelessRssProcessingTest, AListWithTwoActiveAccessPointsGivesNothingAndOneSkipLine) {
    start();
    const RssList full = listOfCluster(StandardVenue::kB1Floor1, 101001);
    ASSERT_GE(full.size(), 3u);
    // Two known access points, one unknown one however strong, one known at exactly the minimum.
    RssList list{full[0], full[1],
                 std::make_shared<WifiData>("02:00:00:09:09:09", "Elsewhere", -30.0f, 4.0f, 5),
                 std::make_shared<WifiData>(full[2]->getBssid(), "VelnoraNet", -100.0f, 4.0f, 5)};
    testing::internal::CaptureStdout();
    feed(list);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "processing skipped. activeRss has size: 2 < 3 (MIN)"), 1u) << log;
    EXPECT_TRUE(positions_.wifi().empty());
}

TEST_F(WirelessRssProcessingTest, ListsAreDroppedBeforeTheFirstBuildingAndForTheOtherType) {
    auto data = std::make_shared<InitBuildingDataUiDetectPos>(
        StandardVenue::kBuilding1, venue_->buildingItems(StandardVenue::kBuilding1), 3, nullptr);
    manager().putBuildingData(StandardVenue::kBuilding1, data);
    processor_ = std::make_unique<WirelessRssProcessing>(Common::RSS_WIFI, &hub_, &positions_);
    feed(listOfCluster(StandardVenue::kB1Floor1, 101001));
    EXPECT_TRUE(positions_.wifi().empty());
    processor_->initializeBuilding(StandardVenue::kBuilding1);
    processor_->onRssSmoothBle(listOfCluster(StandardVenue::kB1Floor1, 101001), kListTime_ms);
    processor_->flush();
    EXPECT_TRUE(positions_.wifi().empty());
    EXPECT_TRUE(positions_.ble().empty());
    feed(listOfCluster(StandardVenue::kB1Floor1, 101001));
    EXPECT_EQ(positions_.wifi().size(), 1u);
}

TEST_F(WirelessRssProcessingTest, FiveGigahertzTransmittersLeaveOnlyTheFloorsThatExcludeThem) {
    // Floor 11 has maximum-likelihood parameters that exclude 5 GHz; the other floors keep the manual
    // parameters, which include it.
    start(itemsWithParams([](PositioningProto::BuildingParams& params) {
        auto* wifi = params.mutable_rssparamsoptimized()->mutable_wifi();
        wifi->set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_1);
        auto* floor = wifi->add_maximumlikelihood();
        floor->set_key(StandardVenue::kB1Floor1);
        floor->mutable_value()->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_20);
        floor->mutable_value()->set_relativeprobth(0.6f);
        floor->mutable_value()->set_use5ghz(false);
    }));
    RssList list;
    int high = 0;
    for (const auto& r : listOfCluster(StandardVenue::kB1Floor1, 101001)) {
        // The access points of floor 11 report on 5 GHz.
        const bool fiveGhz = r->getBssid().rfind("02:00:00:01:01:", 0) == 0;
        high += fiveGhz ? 1 : 0;
        list.push_back(std::make_shared<WifiData>(r->getBssid(), "VelnoraNet", r->getRssMean(), 4.0f, 5,
                                                  fiveGhz ? 5180 : 2412));
    }
    ASSERT_EQ(high, 2);
    const int total = static_cast<int>(list.size());
    testing::internal::CaptureStdout();
    feed(list);
    const std::string log = testing::internal::GetCapturedStdout();
    const auto line = [&](int floorId, const char* mode, int size, int low, int five) {
        return "FloorId: " + std::to_string(floorId) + " => activeRss (after 5GHz (" + mode +
               ") filtering) (Wifi) => size: " + std::to_string(size) +
               " => [2.4GHz: " + std::to_string(low) + ", 5 GHz: " + std::to_string(five) + "]";
    };
    EXPECT_EQ(
        TestSupport::countOf(log, line(StandardVenue::kB1Floor1, "SKIP", total - high, total - high, 0)), 1u)
        << log;
    for (const int floorId : {StandardVenue::kB1Floor0, StandardVenue::kB1Floor2}) {
        EXPECT_EQ(TestSupport::countOf(log, line(floorId, "INCLUDE", total, total - high, high)), 1u) << log;
    }
}

TEST_F(WirelessRssProcessingTest, HeatMapIsDrawnOnlyWhileTheCurrentFloorIsPositive) {
    start();
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    DeveloperParams::plot_wifi_rss_heatmap = true;
    for (const int floorId : {0, StandardVenue::kB1Floor1}) {
        Current::floor_id = floorId;
        feed(listOfCluster(StandardVenue::kB1Floor1, 101001));
    }
    ASSERT_EQ(positions_.wifi().size(), 2u);
    const size_t penalties = positions_.wifi()
                                 .back()
                                 ->getRssPositionMap()
                                 .get(StandardVenue::kB1Floor1)
                                 ->clusterLogPenalties.size();
    processor_.reset();  // waits for the plot task
    DeveloperManager::getInstance()->flush();
    const auto updates = sink.updates();
    TestSupport::resetDeveloperTools();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, "wifi_cluster_heatmap");
    rapidjson::Document plot;
    ASSERT_TRUE(JSONBase::initDocument(updates[0].second, plot));
    EXPECT_EQ(plot["fId"].GetInt(), StandardVenue::kB1Floor1);
    ASSERT_TRUE(plot["items"].IsArray());
    EXPECT_EQ(plot["items"].Size(), penalties);
    EXPECT_GE(plot["items"][0]["boundary"].Size(), 4u);
}

// On this venue the floor's best cluster does not carry its position alone: every other calibrated
// cluster of a floor of building 1 is a linked or a not-linked neighbour of it within 30 m, so the
// horizontal pass adds them all and boosting raises them to half the best cluster's probability. The
// position is then the mean of the six calibrated centroids weighted 1 : 0.5 : ... : 0.5, 8.6 m to
// 12.1 m from the best cluster's centroid: the published position is a neighbourhood average by design,
// and the fine placement is the particle filter's, through the cluster penalties checked here.

// Every cluster of floor 11, in a table: the list recorded in a calibrated cluster locates on floor 11
// with that cluster as the floor's best (penalty 0 at its centroid), its calibrated neighbours boosted
// to at least half of it, and floor probabilities summing to 1. Returns the distances from each
// calibrated cluster's centroid to the published position.
std::vector<double> WirelessRssProcessingTest::locateEveryCluster() {
    const std::vector<ClusterCase> cases = clustersOf(StandardVenue::kB1Floor1);
    EXPECT_EQ(cases.size(), 12u);
    std::vector<double> distances;
    for (const ClusterCase& c : cases) {
        SCOPED_TRACE("cluster " + std::to_string(c.id));
        const size_t before = positions_.wifi().size();
        feed(listOfCluster(StandardVenue::kB1Floor1, c.id));
        // An uncalibrated cluster is never scored, so its list cannot locate in it.
        if (!c.calibrated) continue;
        const auto results = positions_.wifi();
        EXPECT_EQ(results.size(), before + 1);
        if (results.size() != before + 1) continue;
        const RssPositions& result = *results.back();
        EXPECT_EQ(bestFloor(result), StandardVenue::kB1Floor1);
        EXPECT_NEAR(floorProbSum(result), 1.0, 1e-5);
        const auto floor = result.getRssPositionMap().get(StandardVenue::kB1Floor1);
        if (floor == nullptr) {
            ADD_FAILURE() << "no position on floor 11";
            continue;
        }
        EXPECT_FLOAT_EQ(floor->getLogPenalty(Mercator(c.x, c.y)).get(), 0.0f);
        for (const ClusterCase& other : cases) {
            if (!other.calibrated || other.id == c.id) continue;
            if (std::hypot(other.x - c.x, other.y - c.y) > 30.0) continue;
            EXPECT_GE(floor->getLogPenalty(Mercator(other.x, other.y)).get(),
                      RssConstants::MIN_RSS_NBHD_LOG_PROB.get() - 1e-6f)
                << "neighbour " << other.id;
        }
        EXPECT_DOUBLE_EQ(result.getTimestamp(), kListTime_ms);
        const auto position = floor->rssPosition;
        distances.push_back(std::hypot(position->getX() - c.x, position->getY() - c.y));
    }
    EXPECT_EQ(distances.size(), 6u);
    return distances;
}

TEST_F(WirelessRssProcessingTest, EveryClusterOfAFloorLocatesOnItsFloorAsTheFloorsBestCluster) {
    start();
    locateEveryCluster();
}

TEST_F(WirelessRssProcessingTest, LogPenaltyIsZeroAtTheBestClusterAndTheFloorElsewhere) {
    start();
    feed(listOfCluster(StandardVenue::kB1Floor1, 101001));
    const auto results = positions_.wifi();
    ASSERT_EQ(results.size(), 1u);
    const auto floor = results.back()->getRssPositionMap().get(StandardVenue::kB1Floor1);
    ASSERT_NE(floor, nullptr);
    EXPECT_FLOAT_EQ(floor->getLogPenalty(Mercator(15.0, 15.0)).get(), 0.0f);
    // Cluster 101012 ((40,30)-(50,40)) is uncalibrated and so never relevant.
    EXPECT_FLOAT_EQ(floor->getLogPenalty(Mercator(45.0, 35.0)).get(), -11.512925f);
}

// A list recorded in cluster 101001 with a manual threshold that keeps that cluster alone: its
// not-linked neighbour moved to exactly 30 m joins the floor's relevant clusters, the one moved to
// 30.5 m does not.
TEST_F(WirelessRssProcessingTest, NotLinkedNeighbourAtExactlyThirtyMetresIsIncluded) {
    HashMap<int, ByteArray> items = itemsWithParams([](PositioningProto::BuildingParams& params) {
        auto* manual = params.mutable_rssparamsoptimized()->mutable_wifi()->mutable_manual();
        manual->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_20);
        manual->set_relativeprobth(0.99f);
    });
    PositioningProto::BuildingClusters clusters = venue_->buildingClusters(StandardVenue::kBuilding1);
    const double xOffset = clusters.xoffset();
    const double yOffset = clusters.yoffset();
    for (auto& floor : *clusters.mutable_floorclustersmap()) {
        if (floor.key() != StandardVenue::kB1Floor1) continue;
        for (auto& pair : *floor.mutable_value()->mutable_clustermap()) {
            auto* centroid = pair.mutable_value()->mutable_centroidlocal();
            if (pair.key() == 101003) centroid->set_x(static_cast<float>(45.0 - xOffset));  // 30 m east
            if (pair.key() == 101009) centroid->set_y(static_cast<float>(45.5 - yOffset));  // 30.5 m north
        }
    }
    auto bytes = std::make_shared<ByteArray>();
    bytes->serializeToByteArray(clusters);
    items.set(EnumsProto::BUILDING_DATA_TYPE_CLUSTERS, bytes);
    start(items);

    feed(listOfCluster(StandardVenue::kB1Floor1, 101001));
    const auto results = positions_.wifi();
    ASSERT_EQ(results.size(), 1u);
    const auto floor = results.back()->getRssPositionMap().get(StandardVenue::kB1Floor1);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->clusterLogPenalties.count(101001), 1u);
    EXPECT_EQ(floor->clusterLogPenalties.count(101003), 1u);
    EXPECT_EQ(floor->clusterLogPenalties.count(101009), 0u);
}

std::vector<double> WirelessRssProcessingTest::corridorWalkErrors() {
    TestSupport::Route route;
    route.waypoints = {{12.0, 25.0, StandardVenue::kB1Floor1},
                       {48.0, 25.0, StandardVenue::kB1Floor1, 2.0},
                       {12.0, 25.0, StandardVenue::kB1Floor1}};
    TestSupport::WalkOptions options;
    options.barometerRate_hz = 0.0;
    options.bleScanInterval_s = 0.0;
    const auto walk = TestSupport::SyntheticWalk::generate(*venue_, route, 7, options);
    EXPECT_GE(walk.wifiScans.size(), 10u);
    std::vector<double> errors;
    for (const TestSupport::WifiScan& scan : walk.wifiScans) {
        RssList list;
        for (const TestSupport::WifiReading& reading : scan.readings) {
            list.push_back(std::make_shared<WifiData>(reading.bssid, reading.ssid, reading.rss_dBm, 4.0f, 1));
        }
        const size_t before = positions_.wifi().size();
        feed(list, scan.time_ms);
        const auto results = positions_.wifi();
        if (results.size() == before) continue;
        const RssPositions& result = *results.back();
        EXPECT_EQ(bestFloor(result), StandardVenue::kB1Floor1);
        const auto position = result.getRssPosition(StandardVenue::kB1Floor1);
        if (position == nullptr) continue;
        // The list's own time: each result is compared with the truth when its scan was made.
        EXPECT_DOUBLE_EQ(result.getTimestamp(), scan.time_ms);
        const TestSupport::TruthSample& truth = walk.truthAt(result.getTimestamp());
        errors.push_back(std::hypot(position->getX() - truth.x, position->getY() - truth.y));
    }
    EXPECT_GE(errors.size(), walk.wifiScans.size() / 2);
    return errors;
}

// Every list of a seeded corridor walk on floor 11 is placed on floor 11 and inside the building.
TEST_F(WirelessRssProcessingTest, CorridorWalkListsLocateOnTheWalkersFloor) {
    start();
    const std::vector<double> errors = corridorWalkErrors();
    ASSERT_FALSE(errors.empty());
    // The building is 40 m by 30 m: no position may leave it.
    EXPECT_LT(*std::max_element(errors.begin(), errors.end()), 50.0);
}

}  // namespace
}  // namespace VelnoraCpp
