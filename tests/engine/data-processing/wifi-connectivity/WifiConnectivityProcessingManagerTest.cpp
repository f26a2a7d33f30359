// The Wi-Fi connectivity manager: its lifecycle, which updates become records, when a roam gets a
// hand-off and from which reference, the hand-off model on small venues of its own, and its output. Updates
// are fed through the stand-in intake's registration, as the intake calls them.

#include "engine/data-processing/wifi-connectivity/WifiConnectivityProcessingManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wifi-connectivity/models/AccessPointHandOff.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/RssCluster.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/NormalDensity.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::HubFakeDataSources;
using TestSupport::rect;
using TestSupport::VenueBuilder;
using Items = HashMap<int32_t, ByteArray>;

// The roaming venue: property 1, building 1 with outline (0,0)-(40,20) and one floor (id 10) of eight
// 10 m clusters. Every access point is heard in every cluster (all lie within the fingerprints' 40 m).
constexpr int kBuilding = 1;
constexpr int kFloor = 10;
// Network "Corp": A at (5,5), B at (35,5), C at (35,15); "Guest": G at (5,15); hidden (no SSID): H at
// (20,10). The twin, when the venue has it, shares B's first 16 characters and stands next to B.
const std::string kA = "0a:00:00:00:00:01";
const std::string kB = "0b:00:00:00:00:01";
const std::string kC = "0c:00:00:00:00:01";
const std::string kG = "0d:00:00:00:00:01";
const std::string kH = "0e:00:00:00:00:01";
// A BSSID's text has 17 characters, so this one differs from kB in the last digit alone.
const std::string kTwin = "0b:00:00:00:00:02";
const std::string kCorp = "Corp";
const std::string kGuest = "Guest";

// Times of the updates: Unix ms of the tests' manual clock start, where a float holds the time only to
// about two minutes, so that a comparison of narrowed timestamps would go wrong.
constexpr double kT0 = TestSupport::kManualStartUnix_ms;

// The two options do not combine: with singleClusterSide set, roamingVenue() returns before it
// reaches the twin.
struct VenueOptions {
    bool twin = false;
    // A floor of one square cluster of this side (metres) at (5,2), heard by A and B, instead of the grid.
    std::optional<double> singleClusterSide;
};

// Both forms of the venue have A and B, so a roam from A to B can be tested on either. The other
// access points exist in the grid form only, which is why tests that look up C, G, H or the twin
// must not ask for a single cluster.
std::unique_ptr<VenueBuilder> roamingVenue(const VenueOptions& options = {}) {
    auto venue = std::make_unique<VenueBuilder>(1);
    venue->name("Roaming").boundary(rect(-10.0, -10.0, 60.0, 40.0));
    TestSupport::BuildingBuilder& building = venue->building(kBuilding);
    building.name("Offices").outline(rect(0.0, 0.0, 40.0, 30.0)).origin({0.0, 0.0});
    TestSupport::FloorBuilder& floor = building.floor(0, kFloor);
    floor.accessPoint(kA, kCorp, {5.0, 5.0}).accessPoint(kB, kCorp, {35.0, 5.0});
    if (options.singleClusterSide) {
        const double side = *options.singleClusterSide;
        floor.cluster(rect(5.0, 2.0, 5.0 + side, 2.0 + side));
        return venue;
    }
    floor.boundary(rect(0.0, 0.0, 40.0, 20.0))
        .accessPoint(kC, kCorp, {35.0, 15.0})
        .accessPoint(kG, kGuest, {5.0, 15.0})
        .accessPoint(kH, "", {20.0, 10.0});
    if (options.twin) floor.accessPoint(kTwin, kCorp, {35.0, 6.0});
    // 10 m squares over the 40 m by 20 m floor give 4 x 2 = 8 clusters.
    floor.clusterGrid(10.0);
    return venue;
}

// Rewrites the venue's RSS statistics (code 1900) or clusters (code 600) before they are installed.
using RssEdit = std::function<void(const std::string& bssid, PositioningProto::RssCluster& rss)>;
using ClusterEdit = std::function<void(PositioningProto::Cluster& cluster)>;

// Replaces the item stored under `code`. The edited message goes in as serialised bytes, so the
// engine parses it just as it parses the unedited items.
void putMessage(Items& items, int code, const google::protobuf::MessageLite& message) {
    auto bytes = std::make_shared<ByteArray>();
    bytes->serializeToByteArray(message);
    items.set(code, bytes);
}

// Whether `record` carries a hand-off with a position whose values are all finite.
bool hasFiniteHandOff(const ConnectedAccessPointInfo& record) {
    // False both when there is no hand-off and when its position is missing or not finite. A test
    // that accepts records without a hand-off has to check getApHandOff() first.
    const auto& handOff = record.getApHandOff();
    if (handOff == nullptr || handOff->handOffPosition == nullptr) return false;
    const IPointAccuracy& p = *handOff->handOffPosition;
    return std::isfinite(p.getX()) && std::isfinite(p.getY()) && std::isfinite(p.getVarX()) &&
           std::isfinite(p.getVarY()) && std::isfinite(p.getCovXY());
}

// Keeps every record the manager broadcasts.
class RecordRecorder : public OnWifiConnectivityUpdateListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    // Broadcasts arrive while the manager's queue runs, on another thread than the test's, hence
    // the lock in each method here.
    void onWifiConnectivityUpdate(std::shared_ptr<const ConnectedAccessPointInfo> info) override {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.push_back(std::move(info));
    }
    // Returns a copy of the list, so the caller can walk it while further records arrive. The copy
    // also shares ownership of the records, which matters to a test that expects them to be
    // released.
    std::vector<std::shared_ptr<const ConnectedAccessPointInfo>> records() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const ConnectedAccessPointInfo>> records_;
};

// The manager works on process-wide state: the map data, the current floor, the algorithm
// parameters and the developer switches. They are reset around each test so that none depends on
// the one before. The manager is given the addresses of sources_ and recorder_, so it is declared
// after them and thereby destroyed first.
class WifiConnectivityProcessingManagerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        TestSupport::resetDeveloperTools();
        // Hand-offs need a current floor with a positive id, so the tests start on one. Those
        // about a missing floor overwrite it.
        Current::floor_id = kFloor;
    }
    void TearDown() override {
        // The manager goes before the resets below, as its updates read the floor, the parameters
        // and the map data that these clear.
        manager_.reset();
        TestSupport::resetDeveloperTools();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Installs the venue's building in the map-data manager's memory, after the edits.
    void install(const VenueBuilder& venue, const RssEdit& rssEdit = nullptr,
                 const ClusterEdit& clusterEdit = nullptr, bool withAccessPointRecords = true) {
        TestSupport::installVenueProperty(venue);
        // Starts from the venue's complete set of items. Each edit then replaces just the item of
        // its own type, and what is not edited stays as the venue built it.
        Items items = venue.buildingItems(kBuilding);
        if (rssEdit) {
            PositioningProto::BuildingRssClusterMap message = venue.buildingRssClusterMap(kBuilding);
            for (auto& floor : *message.mutable_floorrssclustermap()) {
                for (auto& transmitter : *floor.mutable_value()->mutable_rssclustermap()) {
                    for (auto& rss : *transmitter.mutable_value()->mutable_rssclusters()) {
                        // Called once for each pair of access point and cluster on each floor. In
                        // the grid venue without the twin that makes 5 x 8 = 40 calls, and the
                        // BSSID lets an edit single out one access point.
                        rssEdit(transmitter.key(), *rss.mutable_value());
                    }
                }
            }
            putMessage(items, EnumsProto::BUILDING_DATA_TYPE_RSS_CLUSTER_MAP, message);
        }
        if (clusterEdit) {
            PositioningProto::BuildingClusters message = venue.buildingClusters(kBuilding);
            for (auto& floor : *message.mutable_floorclustersmap()) {
                for (auto& cluster : *floor.mutable_value()->mutable_clustermap()) {
                    clusterEdit(*cluster.mutable_value());
                }
            }
            putMessage(items, EnumsProto::BUILDING_DATA_TYPE_CLUSTERS, message);
        }
        if (!withAccessPointRecords) items.remove(EnumsProto::BUILDING_DATA_TYPE_ACCESS_POINT_INFOS);
        MapDataManager::getInstance()->putBuildingData(
            kBuilding, std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, items, 3, nullptr));
        // Confirms that the building was accepted, also after an edit with bad values. A fatal
        // assertion in a helper leaves the helper only, so the calling test would go on after a
        // failure here.
        ASSERT_NE(MapDataManager::getInstance()->getCachedBuildingDataPos(kBuilding), nullptr);
    }

    // The new manager is built before the assignment destroys the old one, so tests that start
    // several in a row reset manager_ first and never have two at once. The recorder is registered
    // ahead of start() so that it misses no record.
    void startManager(int building = kBuilding) {
        manager_ = std::make_unique<WifiConnectivityProcessingManager>(&sources_);
        manager_->registerObserver(&recorder_);
        ASSERT_TRUE(manager_->start(building));
    }

    // One update through the intake's registration, as the intake delivers it; `ssid` defaults to the
    // access point's network name in the roaming venue.
    void feed(const std::string& bssid, double t_ms, bool connected = true,
              std::optional<std::string> ssid = std::nullopt) {
        // Tests give times relative to kT0, so `t_ms` reads as milliseconds since the start of the
        // test.
        auto state = std::make_shared<WifiConnectivityState>(connected, bssid, kT0 + t_ms);
        // Only a missing value falls back to the network name. An empty string is passed on as it
        // is and stands for a hidden network.
        state->setSsid(ssid ? *ssid : networkOf(bssid));
        state->setRss(-55);
        // Reaches the listeners registered at this moment. Before a start and after a stop there
        // are none, and the call does nothing.
        for (IRawWifiConnectivity* listener : sources_.listeners<IRawWifiConnectivity>()) {
            listener->onRawWifiConnectivity(state);
        }
    }
    // Updates are handled on the manager's own queue, not in the call that delivers them. Without
    // this wait a test would look at the recorder too early.
    void drain() { manager_->getExecutor()->flush(); }

    static std::string networkOf(const std::string& bssid) {
        if (bssid == kG) return kGuest;
        if (bssid == kH) return "";
        return kCorp;
    }

    // The records broadcast so far, after every posted update has run.
    std::vector<std::shared_ptr<const ConnectedAccessPointInfo>> records() {
        drain();
        return recorder_.records();
    }

    std::shared_ptr<BuildingDataPos> data() const {
        return MapDataManager::getInstance()->getCachedBuildingDataPos(kBuilding);
    }
    // Makes a record without feeding an update, for calling the hand-off model directly. The
    // building must be installed and `bssid` must have a record in it, because the lookup result
    // is dereferenced. Pass "" as the SSID for a connection whose network name is unknown.
    std::shared_ptr<const ConnectedAccessPointInfo> connection(const std::string& bssid, double t_ms,
                                                               std::optional<std::string> ssid = {}) const {
        WifiConnectivityState state(true, bssid, kT0 + t_ms);
        state.setSsid(ssid ? *ssid : networkOf(bssid));
        const auto records = data()->getBuildingAccessPointInfos();
        return std::make_shared<const ConnectedAccessPointInfo>(
            state, *records->getAccessPointInfoMap().get(bssid), records);
    }

    HubFakeDataSources sources_;
    RecordRecorder recorder_;
    std::unique_ptr<WifiConnectivityProcessingManager> manager_;
};

// ---- Lifecycle.

TEST_F(WifiConnectivityProcessingManagerTest, StartRegistersWithTheIntakeAndStopUnregisters) {
    install(*roamingVenue());
    startManager();
    EXPECT_EQ(sources_.listeners<IRawWifiConnectivity>().size(), 1U);
    EXPECT_TRUE(manager_->stop());
    EXPECT_TRUE(sources_.listeners<IRawWifiConnectivity>().empty());
    EXPECT_EQ(manager_->getLogTag(), "WifiConnectivityProcessingManager:");
}

TEST_F(WifiConnectivityProcessingManagerTest, ApplyConfigStartsForTheBuildingAndNullStopsAndReturnsTrue) {
    install(*roamingVenue());
    manager_ = std::make_unique<WifiConnectivityProcessingManager>(&sources_);
    manager_->registerObserver(&recorder_);
    DataProcessingConfig config;
    config.setBuildingId(kBuilding);
    config.setProcessWifiConnectivity(true);
    ASSERT_TRUE(manager_->applyConfig(&config));
    EXPECT_EQ(sources_.listeners<IRawWifiConnectivity>().size(), 1U);
    feed(kA, 0.0);
    ASSERT_EQ(records().size(), 1U);

    EXPECT_TRUE(manager_->applyConfig(nullptr));
    EXPECT_TRUE(sources_.listeners<IRawWifiConnectivity>().empty());
    // Stopped: an update posted now is refused.
    manager_->onRawWifiConnectivity(std::make_shared<WifiConnectivityState>(true, kB, kT0 + 1000.0));
    // Still the one record of A. The update was handed to the manager itself because feed() finds
    // no registered listener after the stop.
    EXPECT_EQ(records().size(), 1U);

    // Stopping forgot the reference: after a restart, B within the window is a first connection.
    ASSERT_TRUE(manager_->applyConfig(&config));
    // Two seconds after A: had the reference survived the stop, this would be a roam with a
    // hand-off.
    feed(kB, 2000.0);
    const auto all = records();
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[1]->getApHandOff(), nullptr);

    // A configuration with the switch off has the same effect as null: the manager unregisters and
    // reports success.
    config.setProcessWifiConnectivity(false);
    EXPECT_TRUE(manager_->applyConfig(&config));
    EXPECT_TRUE(sources_.listeners<IRawWifiConnectivity>().empty());
}

TEST_F(WifiConnectivityProcessingManagerTest, StartFailsWithoutAUsableIntake) {
    testing::internal::CaptureStdout();
    WifiConnectivityProcessingManager withoutIntake(nullptr);
    EXPECT_FALSE(withoutIntake.start(kBuilding));
    // An intake that says it is being destroyed is treated like a missing one, down to the same
    // log line, which is why that line is counted twice below.
    sources_.beingDestroyed = true;
    WifiConnectivityProcessingManager intakeGoing(&sources_);
    EXPECT_FALSE(intakeGoing.start(kBuilding));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log,
                                   "VELNORALib DEBUG:    WifiConnectivityProcessingManager: VelnoraStatus "
                                   "start FAILED due to null data_sources_"),
              2U);
    EXPECT_TRUE(sources_.listeners<IRawWifiConnectivity>().empty());
}

// ---- Which updates become records.

TEST_F(WifiConnectivityProcessingManagerTest, FirstConnectionIsBroadcastWithoutHandOff) {
    install(*roamingVenue());
    startManager();
    feed(kA, 0.0);
    const auto all = records();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0]->getBssid(), kA);
    EXPECT_EQ(all[0]->getSsid(), kCorp);
    EXPECT_EQ(all[0]->getBuildingId(), kBuilding);
    EXPECT_DOUBLE_EQ(all[0]->getTimestamp(), kT0);
    EXPECT_EQ(all[0]->getApHandOff(), nullptr);
}

TEST_F(WifiConnectivityProcessingManagerTest, UnknownAccessPointsGiveNothingAndDisconnectionsAreNoReference) {
    install(*roamingVenue());
    startManager();
    feed(kA, 0.0);
    feed("0f:00:00:00:00:99", 1000.0);  // not in the building's records
    feed("", 1500.0);
    manager_->onRawWifiConnectivity(nullptr);
    feed(kB, 2000.0, /*connected=*/false);
    feed(kC, 3000.0);
    const auto all = records();
    // A, the disconnection of B, and C. The unknown BSSID, the empty one and the null state leave
    // no record, while a disconnection of a known access point does.
    ASSERT_EQ(all.size(), 3U);
    EXPECT_FALSE(all[1]->isConnected());
    EXPECT_EQ(all[1]->getApHandOff(), nullptr);
    // Neither the unknown access point nor the disconnection moved the reference away from A.
    ASSERT_NE(all[2]->getApHandOff(), nullptr);
    // C came 3 s after A, well inside the window.
    EXPECT_EQ(all[2]->getApHandOff()->prevAccessPoint->getBssid(), kA);
}

TEST_F(WifiConnectivityProcessingManagerTest, WithoutTheBuildingsDataOrRecordsNothingIsBroadcast) {
    {
        SCOPED_TRACE("the building is not in memory");
        // startManager() asserts success, so a building that is not in memory does not make the
        // start fail; it shows in the updates, which give no records.
        startManager(/*building=*/7);
        feed(kA, 0.0);
        EXPECT_TRUE(records().empty());
    }
    {
        SCOPED_TRACE("the building has no access-point records");
        manager_.reset();
        install(*roamingVenue(), nullptr, nullptr, /*withAccessPointRecords=*/false);
        startManager();
        feed(kA, 0.0);
        EXPECT_TRUE(records().empty());
    }
}

TEST_F(WifiConnectivityProcessingManagerTest, IsApInBuildingNeedsTheBuildingInMemoryWithTheRecord) {
    manager_ = std::make_unique<WifiConnectivityProcessingManager>(&sources_);
    EXPECT_FALSE(manager_->isApInBuilding(kBuilding, kA));
    // The building is in memory this time but has no access-point records. The next install puts
    // the complete building in its place.
    install(*roamingVenue(), nullptr, nullptr, /*withAccessPointRecords=*/false);
    EXPECT_FALSE(manager_->isApInBuilding(kBuilding, kA));
    install(*roamingVenue());
    struct Case {
        int building;
        std::string bssid;
        bool expected;
    };
    // A hidden access point such as H counts, since the lookup goes by BSSID and not by network
    // name. The twin does not, because the venue is built without it here.
    const Case cases[] = {
        {kBuilding, kA, true},  {kBuilding, kH, true},      {kBuilding, kTwin, false},
        {kBuilding, "", false}, {kBuilding + 1, kA, false}, {-1, kA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.building) + " " + c.bssid);
        EXPECT_EQ(manager_->isApInBuilding(c.building, c.bssid), c.expected);
    }
}

// ---- When a roam gets a hand-off, and from which reference.

TEST_F(WifiConnectivityProcessingManagerTest,
       ARoamWithinFifteenSecondsGetsAHandOffAndALaterOneResetsTheReference) {
    install(*roamingVenue());
    struct Case {
        // Time from A to B. At the size of kT0 neighbouring floats lie about 131 s apart, so 15000
        // and 15000.5 could not be told apart if the timestamps were narrowed; a double keeps the
        // half millisecond.
        double gap_ms;
        bool handOff;
    };
    // Exactly 15000 ms is still within the window.
    const Case cases[] = {
        {1.0, true}, {15000.0, true}, {15000.5, false}, {20000.0, false}, {600000.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap_ms);
        recorder_.clear();
        // A new manager per case has no reference yet, so A is a first connection again.
        manager_.reset();
        startManager();
        feed(kA, 0.0);
        feed(kB, c.gap_ms);
        // C one second after B: measured from B either way (B became the reference).
        feed(kC, c.gap_ms + 1000.0);
        const auto all = records();
        ASSERT_EQ(all.size(), 3U);
        EXPECT_EQ(all[1]->getApHandOff() != nullptr, c.handOff);
        if (c.handOff) {
            EXPECT_EQ(all[1]->getApHandOff()->prevAccessPoint->getBssid(), kA);
        }
        ASSERT_NE(all[2]->getApHandOff(), nullptr);
        EXPECT_EQ(all[2]->getApHandOff()->prevAccessPoint->getBssid(), kB);
    }
}

TEST_F(WifiConnectivityProcessingManagerTest, EachRoamIsMeasuredFromTheLatestConnectedAccessPoint) {
    install(*roamingVenue());
    startManager();
    feed(kA, 0.0);
    feed(kB, 5000.0);
    feed(kC, 9000.0);
    feed(kA, 16000.0);  // 16 s after A, 7 s after C
    const auto all = records();
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all[0]->getApHandOff(), nullptr);
    const struct {
        std::string prev, cur;
        double prevTime_ms;
    } expected[] = {{kA, kB, 0.0}, {kB, kC, 5000.0}, {kC, kA, 9000.0}};
    // expected[i] belongs to record i + 1, because the first connection is not a roam.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& handOff = all[i + 1]->getApHandOff();
        ASSERT_NE(handOff, nullptr);
        EXPECT_EQ(handOff->floorId, kFloor);
        EXPECT_EQ(handOff->prevAccessPoint->getBssid(), expected[i].prev);
        EXPECT_DOUBLE_EQ(handOff->prevAccessPoint->getTimestamp(), kT0 + expected[i].prevTime_ms);
        EXPECT_EQ(handOff->curAccessPoint->getBssid(), expected[i].cur);
        // The hand-off describes the new connection with a record of its own: same timestamp as
        // the broadcast one, but a different object, as the missing hand-off checked below shows.
        EXPECT_DOUBLE_EQ(handOff->curAccessPoint->getTimestamp(), all[i + 1]->getTimestamp());
        EXPECT_TRUE(hasFiniteHandOff(*all[i + 1]));
        // The hand-off's records carry no hand-off of their own: no chain of earlier records.
        EXPECT_EQ(handOff->prevAccessPoint->getApHandOff(), nullptr);
        EXPECT_EQ(handOff->curAccessPoint->getApHandOff(), nullptr);
    }
}

TEST_F(WifiConnectivityProcessingManagerTest, AnUpdateOfTheSameAccessPointRenewsTheReference) {
    install(*roamingVenue());
    startManager();
    feed(kA, 0.0);
    feed(kA, 10000.0);
    feed(kB, 20000.0);  // 20 s after the first update of A, 10 s after the second
    const auto all = records();
    ASSERT_EQ(all.size(), 3U);
    // A second update of the same BSSID is broadcast but is not a roam.
    EXPECT_EQ(all[1]->getApHandOff(), nullptr);
    // 20 s after the first update B would be outside the 15 s window; it gets a hand-off because
    // the second update moved the reference to 10 s.
    ASSERT_NE(all[2]->getApHandOff(), nullptr);
    EXPECT_DOUBLE_EQ(all[2]->getApHandOff()->prevAccessPoint->getTimestamp(), kT0 + 10000.0);
}

TEST_F(WifiConnectivityProcessingManagerTest, NoHandOffWhileThereIsNoCurrentFloor) {
    install(*roamingVenue());
    // Ids of zero and below both mean that there is no floor.
    for (const int floor : {0, -1}) {
        SCOPED_TRACE(floor);
        recorder_.clear();
        manager_.reset();
        startManager();
        Current::floor_id = floor;
        feed(kA, 0.0);
        feed(kB, 1000.0);
        feed(kC, 2000.0);
        // records() waits for the queue, so the three roams have been handled without a floor
        // before one is set below. Setting it earlier could give C a hand-off.
        auto all = records();
        ASSERT_EQ(all.size(), 3U);
        EXPECT_EQ(all[1]->getApHandOff(), nullptr);
        EXPECT_EQ(all[2]->getApHandOff(), nullptr);
        // The roams still moved the reference: with a floor again, the next roam is measured from C.
        Current::floor_id = kFloor;
        feed(kA, 3000.0);
        all = records();
        ASSERT_EQ(all.size(), 4U);
        ASSERT_NE(all[3]->getApHandOff(), nullptr);
        EXPECT_EQ(all[3]->getApHandOff()->prevAccessPoint->getBssid(), kC);
    }
}

TEST_F(WifiConnectivityProcessingManagerTest, RecordsAreReleasedOnceNoListenerHoldsThem) {
    install(*roamingVenue());
    startManager();
    feed(kA, 0.0);
    feed(kB, 1000.0);
    // Weak pointers watch the objects without keeping them alive, so they expire only when the
    // last owner is gone.
    std::weak_ptr<const ConnectedAccessPointInfo> roamed;
    std::weak_ptr<AccessPointHandOff> handOff;
    {
        // The copy of the list owns the records too, so it is confined to this block.
        const auto all = records();
        ASSERT_EQ(all.size(), 2U);
        ASSERT_NE(all[1]->getApHandOff(), nullptr);
        roamed = all[1];
        handOff = all[1]->getApHandOff();
    }
    recorder_.clear();
    // The latest connection is kept as the reference for the next roam, and stopping drops it.
    // With the recorder cleared as well nobody should own the records; one that still lives would
    // point to records and hand-offs that own each other.
    manager_->stop();
    EXPECT_TRUE(roamed.expired());
    EXPECT_TRUE(handOff.expired());
}

// ---- The hand-off model.

TEST_F(WifiConnectivityProcessingManagerTest, TheSsidRuleChoosesTheAccessPointsARoamIsBetween) {
    install(*roamingVenue());
    // Not started: choosing the access points works on the maps passed in and needs no
    // registration.
    manager_ = std::make_unique<WifiConnectivityProcessingManager>(&sources_);
    const auto floorMap = data()->getFloorRssClusterMap(kFloor);
    const auto records = data()->getBuildingAccessPointInfos();
    ASSERT_NE(floorMap, nullptr);
    struct Case {
        const char* name;
        std::string prevBssid, curBssid, prevSsid, curSsid;
        std::set<std::string> expected;
    };
    // Known network names decide, not the two BSSIDs. In the third row H is left out although the
    // roam goes to it, as its record has no name to match "Corp", and in the last row even A and B
    // drop out because no record is called "Elsewhere". The two BSSIDs themselves count only when
    // both names are empty.
    const Case cases[] = {
        {"one network", kA, kB, kCorp, kCorp, {kA, kB, kC}},
        {"two networks", kA, kG, kCorp, kGuest, {kA, kB, kC, kG}},
        {"only the previous network known", kA, kH, kCorp, "", {kA, kB, kC}},
        {"only the current network known", kH, kG, "", kGuest, {kG}},
        {"no network known", kH, kG, "", "", {kH, kG}},
        {"an SSID that no record has", kA, kB, "Elsewhere", "Elsewhere", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected set is the same for each cluster because every access point is heard in all
        // eight.
        for (const auto& [clusterId, cluster] : data()->getFloorClusters(kFloor)->getClusterMap()) {
            const std::vector<std::string> list = manager_->getHandOffIncludedBssidList(
                clusterId, c.prevBssid, c.curBssid, c.prevSsid, c.curSsid, *records, *floorMap);
            EXPECT_EQ(std::set<std::string>(list.begin(), list.end()), c.expected) << clusterId;
            // The set above would hide a BSSID that is listed twice; comparing the sizes brings it
            // out.
            EXPECT_EQ(list.size(), c.expected.size());
        }
    }
}

TEST_F(WifiConnectivityProcessingManagerTest, BssidsSharingTheirFirstSixteenCharactersCountOnce) {
    install(*roamingVenue({.twin = true, .singleClusterSide = std::nullopt}));
    startManager();
    const auto floorMap = data()->getFloorRssClusterMap(kFloor);
    const auto records = data()->getBuildingAccessPointInfos();
    // The one of the two that the floor map lists first is kept.
    std::string first;
    // The order of this map is not something the test can know, so it reads the order from the
    // same map that it hands to the manager.
    for (const auto& [bssid, entry] : floorMap->getRssClusterMap()) {
        if (bssid == kB || bssid == kTwin) {
            first = bssid;
            break;
        }
    }
    const std::string dropped = first == kB ? kTwin : kB;
    for (const auto& [clusterId, cluster] : data()->getFloorClusters(kFloor)->getClusterMap()) {
        SCOPED_TRACE(clusterId);
        const std::vector<std::string> list =
            manager_->getHandOffIncludedBssidList(clusterId, kA, kC, kCorp, kCorp, *records, *floorMap);
        // B and the twin carry the same network name as A and C, so the SSID rule alone would give
        // four access points.
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()), (std::set<std::string>{kA, kC, first}));
    }
    // Roaming to the one that is dropped: it has no probability anywhere, so there is no hand-off.
    EXPECT_TRUE(
        manager_->getClusterHandOffProb(kFloor, connection(kA, 0.0), connection(dropped, 1.0)).empty());
    // No probability in any cluster means no position, and the hand-off is null instead of an
    // object without a position.
    EXPECT_EQ(manager_->getAccessPointHandOff(kFloor, connection(kA, 0.0), connection(dropped, 1.0)),
              nullptr);
    // The same roam to the one that is kept does get probabilities, so it is the shared prefix
    // that made the difference.
    EXPECT_FALSE(
        manager_->getClusterHandOffProb(kFloor, connection(kA, 0.0), connection(first, 1.0)).empty());
}

TEST_F(WifiConnectivityProcessingManagerTest, TheProbabilityIsTheShareOfTheNewAccessPointBeingTheStrongest) {
    install(*roamingVenue());
    startManager();
    // Without network names only the two access points of the roam are compared, so at each cluster the
    // share is Phi((mean_B - mean_A) / sqrt(var_A + var_B)).
    const auto prev = connection(kA, 0.0, "");
    const auto cur = connection(kB, 1.0, "");
    const auto probs = manager_->getClusterHandOffProb(kFloor, prev, cur);
    const auto floorMap = data()->getFloorRssClusterMap(kFloor);
    const auto& a = floorMap->getRssClusterMap()[kA].getRssClusters();
    const auto& b = floorMap->getRssClusterMap()[kB].getRssClusters();
    // One probability per cluster in which B is heard, which here is each of the eight.
    ASSERT_EQ(probs.size(), b.size());
    for (const auto& [clusterId, prob] : probs) {
        SCOPED_TRACE(clusterId);
        // The RSS of both is taken as normally distributed, so B minus A is normal with the
        // difference of the means and the sum of the variances, and the share is the chance that
        // it is above zero. Equal means give z = 0 and a share of 0.5.
        const double z = (b[clusterId].getRssMean() - a[clusterId].getRssMean()) /
                         std::sqrt(a[clusterId].getRssVar() + b[clusterId].getRssVar());
        EXPECT_NEAR(prob, normalCdf(z), 1e-6);
    }
    // Among the three "Corp" access points the probabilities stay shares, and B is likelier near B.
    const auto shares = manager_->getClusterHandOffProb(kFloor, connection(kA, 0.0), connection(kB, 1.0));
    const int nearB = 100000 + 4;  // (30,0)-(40,10)
    const int nearA = 100000 + 1;  // (0,0)-(10,10)
    // Checked first because at() throws for a cluster that has no entry.
    ASSERT_TRUE(shares.count(nearB) && shares.count(nearA));
    for (const auto& [clusterId, prob] : shares) EXPECT_TRUE(prob >= 0.0F && prob <= 1.0F) << clusterId;
    // B stands in the middle of this cluster, at (35,5), with C 10 m away and A 30 m away, so it
    // should be the strongest more often than the other two together.
    EXPECT_GT(shares.at(nearB), 0.5F);
    EXPECT_LT(shares.at(nearA), 0.05F);
    // The estimate leans to B's side of the floor.
    const auto handOff = manager_->getAccessPointHandOff(kFloor, connection(kA, 0.0), connection(kB, 1.0));
    ASSERT_NE(handOff, nullptr);
    // The floor runs from x = 0 to 40, so 20 is its middle.
    EXPECT_GT(handOff->handOffPosition->getX(), 20.0);
}

TEST_F(WifiConnectivityProcessingManagerTest, AFitSmallerThanSevenAndAHalfMetresIsWidened) {
    struct Case {
        double accuracy_m;
        double expected_m;
    };
    // The accuracy is the root of the two variances' sum. For 3.0 the side is about 7.35 m, each
    // variance 54 / 12 = 4.5 and the root of 9 is 3, which is raised to 7.5. For 9.0 each variance
    // is 486 / 12 = 40.5 and the root of 81 is 9, which is kept.
    const Case cases[] = {{3.0, 7.5}, {7.0, 7.5}, {9.0, 9.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy_m);
        // The manager that used the previous case's building goes before the map data is cleared.
        manager_.reset();
        TestSupport::resetMapData();
        // One square cluster of side s has variances s^2 / 12, so an accuracy of s / sqrt(6).
        const double side = c.accuracy_m * std::sqrt(6.0);
        install(*roamingVenue({.twin = false, .singleClusterSide = side}));
        startManager();
        const auto handOff =
            manager_->getAccessPointHandOff(kFloor, connection(kA, 0.0), connection(kB, 1.0));
        ASSERT_NE(handOff, nullptr);
        const IPointAccuracy& p = *handOff->handOffPosition;
        EXPECT_NEAR(p.getAccuracy(), c.expected_m, 1e-3);
        // With one cluster its probability does not matter: the estimate is the middle of the
        // square, and widening must not move it. For a side of 7.35 m starting at x = 5 that is
        // about 8.67.
        EXPECT_NEAR(p.getX(), 5.0 + side / 2.0, 1e-3);
        EXPECT_NEAR(p.getY(), 2.0 + side / 2.0, 1e-3);
        if (c.expected_m > c.accuracy_m) {
            // The widened area is a circle: 7.5 squared is 56.25, split evenly into 28.125 for
            // each axis, with no covariance.
            EXPECT_NEAR(p.getVarX(), c.expected_m * c.expected_m / 2.0, 1e-3);
            EXPECT_NEAR(p.getVarY(), c.expected_m * c.expected_m / 2.0, 1e-3);
            EXPECT_FLOAT_EQ(p.getCovXY(), 0.0F);
        } else {
            // A fit that is wide enough keeps the cluster's own variance.
            EXPECT_NEAR(p.getVarX(), side * side / 12.0, 1e-3);
        }
    }
}

TEST_F(WifiConnectivityProcessingManagerTest, BadMapValuesNeverGiveAHandOffThatIsNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        RssEdit rss;
        ClusterEdit cluster;
        // True: the roam must still get a hand-off, with finite values. False: the record must be
        // broadcast without one. In neither case may a NaN or an infinity get out.
        bool handOff;
    };
    // Bad RSS statistics are tolerated and still lead to a finite hand-off, whereas a cluster with
    // an unusable centroid or variance costs the roam its hand-off. The first row has valid
    // numbers and fails for another reason: there is no cluster where B could win.
    const Case cases[] = {
        {"no probability mass: B is never the strongest",
         [](const std::string& bssid, PositioningProto::RssCluster& r) {
             // B lies 180 below all the others with hardly any spread, so its share of being the
             // strongest is nil in each cluster and there is nothing to weight the clusters with.
             r.set_rssmean(bssid == kB ? -200.0F : -20.0F);
             r.set_rssvar(1e-4F);
         },
         nullptr, false},
        {"variances that are not numbers",
         [](const std::string&, PositioningProto::RssCluster& r) { r.set_rssvar(std::nanf("")); }, nullptr,
         true},
        {"means that are not numbers",
         [](const std::string& bssid, PositioningProto::RssCluster& r) {
             // Only the access point the roam goes to is affected; the other means stay usable.
             if (bssid == kB) r.set_rssmean(std::nanf(""));
         },
         nullptr, true},
        {"infinite means",
         [inf](const std::string&, PositioningProto::RssCluster& r) { r.set_rssmean(-inf); }, nullptr, true},
        {"negative and zero variances",
         [](const std::string& bssid, PositioningProto::RssCluster& r) {
             // Covers both sides of the lower bound: A's variance is negative and the others' are
             // zero.
             r.set_rssvar(bssid == kA ? -50.0F : 0.0F);
         },
         nullptr, true},
        {"cluster centroids that are not numbers", nullptr,
         [nan](PositioningProto::Cluster& c) { c.mutable_centroidlocal()->set_x(static_cast<float>(nan)); },
         false},
        {"negative cluster variances", nullptr, [](PositioningProto::Cluster& c) { c.set_varx(-1e6F); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager_.reset();
        recorder_.clear();
        // Clears the building of the previous case, whose values were edited differently.
        TestSupport::resetMapData();
        install(*roamingVenue(), c.rss, c.cluster);
        startManager();
        feed(kA, 0.0);
        feed(kB, 1000.0);
        const auto all = records();
        // Bad values may cost the hand-off but never the record itself.
        ASSERT_EQ(all.size(), 2U);
        if (c.handOff) {
            EXPECT_TRUE(hasFiniteHandOff(*all[1]));
        } else {
            EXPECT_EQ(all[1]->getApHandOff(), nullptr);
        }
        for (const auto& [clusterId, prob] :
             manager_->getClusterHandOffProb(kFloor, connection(kA, 0.0), connection(kB, 1.0))) {
            // A NaN fails both comparisons, so this catches it along with values out of range.
            // Cases without any probabilities pass with no iteration.
            EXPECT_TRUE(prob >= 0.0F && prob <= 1.0F) << clusterId << " " << prob;
        }
    }
}

// ---- Output.

TEST_F(WifiConnectivityProcessingManagerTest, ThePlotSwitchSendsTheRecordsJson) {
    install(*roamingVenue());
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    // Set before the updates are fed, since a record is only sent to the sink while the switch is
    // on.
    DeveloperParams::plot_wifi_connectivity = true;
    startManager();
    feed(kA, 0.0);
    feed(kB, 1000.0);
    feed(kC, 2000.0, /*connected=*/false);
    // The order of the two waits matters: the manager's queue has to finish first, because its
    // updates are what hands the texts to the developer manager, whose own queue is then flushed.
    drain();
    DeveloperManager::getInstance()->flush();
    const auto updates = sink.updates();
    // The disconnection is sent as well, just without a current access point.
    ASSERT_EQ(updates.size(), 3U);
    for (const auto& [key, text] : updates) {
        EXPECT_EQ(key, "apEstimate");
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    }
    const nlohmann::json first = nlohmann::json::parse(updates[0].second);
    EXPECT_EQ(first.at("floorId"), kFloor);
    EXPECT_NEAR(first.at("curAp").at("x").get<double>(), 5.0, 1e-4);
    EXPECT_FALSE(first.contains("handOff"));
    const nlohmann::json roam = nlohmann::json::parse(updates[1].second);
    // The roam from A to B carries both ends, A at x = 5 as the previous and B at x = 35 as the
    // current access point.
    EXPECT_NEAR(roam.at("curAp").at("x").get<double>(), 35.0, 1e-4);
    EXPECT_NEAR(roam.at("prevAp").at("x").get<double>(), 5.0, 1e-4);
    EXPECT_EQ(roam.at("curAp").at("bId"), kBuilding);
    EXPECT_TRUE(roam.at("handOff").at("x").is_number());
    // A disconnection has no current access point.
    EXPECT_FALSE(nlohmann::json::parse(updates[2].second).contains("curAp"));
    // The sink is local to this test, so the singleton has to let go of its address before the
    // sink is destroyed.
    DeveloperManager::getInstance()->setTestingModuleCallback(nullptr);
}

TEST_F(WifiConnectivityProcessingManagerTest, TheDebugLineCarriesOverTheAirTextAsAnArgument) {
    install(*roamingVenue());
    startManager();
    // If this SSID were used as a format string, its conversions would be replaced or would read
    // arguments that do not exist. Passed as an argument it appears in the log character by
    // character.
    const std::string hostile = "%s%n%x \"lobby\"";
    // Capturing begins after the start, so the log holds only what the two updates write.
    testing::internal::CaptureStdout();
    feed(kA, 0.0, true, hostile);
    feed(kB, 1000.0, /*connected=*/false, hostile);
    // The lines are written on the manager's queue, so it has to run empty before the captured
    // text is taken.
    drain();
    const std::string log = testing::internal::GetCapturedStdout();
    // The -55 comes from feed(), and the single floor line from the venue's one floor. The
    // probability is 0.8 held in a float, which shows as 0.80000001 when printed with eight
    // decimals.
    const std::string line =
        "VELNORALib DEBUG:    WifiConnectivityProcessingManager: WifiConnectivity, bssid: " + kA +
        ", ssid: " + hostile + ", rss: -55, bId: 1\n    fId: 10 -> p: 0.80000001\n";
    EXPECT_EQ(TestSupport::countOf(log, line), 1U) << log;
    // Disconnected records are not logged at debug level, and no other level carries the SSID but verbose.
    EXPECT_EQ(TestSupport::countOf(log, "WifiConnectivity, bssid: " + kB), 0U);
    EXPECT_EQ(TestSupport::countOf(log, "VELNORALib ERROR:"), 0U);
    EXPECT_EQ(TestSupport::countOf(log, "VELNORALib INFO:"), 0U);
}

// ---- Threads.

TEST_F(WifiConnectivityProcessingManagerTest, StopNeverRacesARunningUpdate) {
    install(*roamingVenue());
    startManager();
    std::atomic<bool> done{false};
    // Plays the intake's part by calling the manager directly instead of through feed(), which
    // would walk the list of listeners while the main thread changes it with each stop and start.
    std::thread intake([&] {
        const std::string cycle[] = {kA, kB, kC};
        for (int i = 0; !done.load(); ++i) {
            // Three access points in turn, 100 ms apart: consecutive updates are always a roam
            // inside the window, so hand-offs are being worked out while the other thread stops
            // the manager.
            auto state = std::make_shared<WifiConnectivityState>(true, cycle[i % 3], kT0 + 100.0 * i);
            manager_->onRawWifiConnectivity(state);
        }
    });
    // Each stop and each start must succeed although updates keep coming in.
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(manager_->stop());
        EXPECT_TRUE(manager_->start(kBuilding));
    }
    // The intake thread loops until it sees this flag, so it has to be set before the join.
    done = true;
    intake.join();
    EXPECT_TRUE(manager_->stop());
    // Read without draining: the intake thread has ended and the manager is stopped, so no more
    // records are on their way.
    for (const auto& record : recorder_.records()) {
        // Records without a hand-off are legitimate here, since each restart begins with a first
        // connection. Those that have one must have been worked out completely.
        if (record->getApHandOff() != nullptr) {
            EXPECT_TRUE(hasFiniteHandOff(*record));
        }
    }
    // The stop forgot the reference: the first update after a restart has no hand-off.
    recorder_.clear();
    ASSERT_TRUE(manager_->start(kBuilding));
    feed(kB, 1.0e9);
    const auto all = records();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0]->getApHandOff(), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
