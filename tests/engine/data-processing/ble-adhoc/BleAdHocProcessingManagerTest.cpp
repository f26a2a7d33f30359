// Peer positioning: the estimates made from the packets of nearby phones, their rate limit, the checks
// that keep untrusted packets out, the bounded and ageing peer table, and the lifecycle, driven through a
// stand-in intake on the standard venue and a manual engine clock.

#include "engine/data-processing/ble-adhoc/BleAdHocProcessingManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/InternalStateRecord.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;
using TestSupport::HubFakeDataSources;
using TestSupport::kManualStartUnix_ms;
using TestSupport::StandardVenue;
using Peers = BleAdHocLocalizationAlgorithms::PeerTable;

// One broadcast estimate.
struct Broadcast {
    Position position;
    int32_t attenuation;
};

class BroadcastRecorder : public BleAdHocLocationListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t attenuation) override {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back({Position::clone(*position), attenuation});
    }
    std::vector<Broadcast> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Broadcast> received_;
};

// What one peer says: where it is and how it was heard, and the building and property ids the packet
// names (by default those of the floor in the venue).
struct Peer {
    Peer(std::string sender, int32_t x = 20, int32_t y = 25, int32_t floor = StandardVenue::kB1Floor0,
         int32_t attenuation = 60, std::optional<int32_t> building = std::nullopt,
         std::optional<int32_t> property = std::nullopt)
        : sender(std::move(sender)),
          x(x),
          y(y),
          floor(floor),
          attenuation(attenuation),
          building(building),
          property(property) {}

    std::string sender;
    int32_t x;
    int32_t y;
    int32_t floor;
    int32_t attenuation;
    std::optional<int32_t> building;
    std::optional<int32_t> property;
};

// The building of a floor of the standard venue.
int32_t buildingOf(int32_t floor) {
    return floor >= 20 ? StandardVenue::kBuilding2 : StandardVenue::kBuilding1;
}

std::shared_ptr<const BleAdHoc> packetOf(const Peer& peer) {
    auto packet = std::make_shared<BleAdHoc>();
    packet->setBssid(peer.sender);
    packet->setTxPower(-10);
    packet->setRxPower(-10 - peer.attenuation);
    LocationInteger location(peer.x, peer.y, peer.floor);
    location.setBuildingId(peer.building.value_or(buildingOf(peer.floor)));
    location.setPropertyId(peer.property.value_or(StandardVenue::kPropertyId));
    packet->setLocationInteger(location);
    return packet;
}

BleAdHoc tableEntry(int32_t x, int32_t y, int32_t floor, int32_t txPower, int32_t rxPower) {
    BleAdHoc packet;
    packet.setTxPower(txPower);
    packet.setRxPower(rxPower);
    packet.setLocationInteger(LocationInteger(x, y, floor));
    return packet;
}

class BleAdHocProcessingManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        TestSupport::resetDeveloperTools();
        CppInternalStateManager::getInstance()->resetForTesting();
        TestSupport::resetMapData();
        venue_ = TestSupport::standardVenue();
        ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
        Current::property_id = StandardVenue::kPropertyId;
        remake();
    }
    void TearDown() override {
        manager_.reset();
        CppInternalStateManager::getInstance()->resetForTesting();
        TestSupport::resetDeveloperTools();
        TestSupport::resetMapData();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // A new started manager with a new recorder, so a case starts without any broadcast behind it; the
    // times given to `hear` count from now.
    void remake() {
        manager_.reset();
        origin_ms_ = TimeHelper::unixTime_ms();
        recorder_ = std::make_unique<BroadcastRecorder>();
        manager_ = std::make_unique<BleAdHocProcessingManager>(&intake_);
        manager_->registerObserver(recorder_.get());
        ASSERT_TRUE(manager_->start());
    }
    // Moves the engine clock to `at_ms` after the last `remake`, then delivers the peer's packet as the
    // intake does and waits until it has been handled.
    void hear(const Peer& peer, double at_ms) {
        TestSupport::advanceTo(clock_, origin_ms_ + at_ms);
        for (IRawBleAdHocEventListener* listener : intake_.listeners<IRawBleAdHocEventListener>())
            listener->onRawBleAdHocEvent(packetOf(peer), nullptr);
        EngineClock::waitUntilIdle();
    }
    void rescan() {
        for (IRawBleAdHocEventListener* listener : intake_.listeners<IRawBleAdHocEventListener>())
            listener->onBleAdHocReScan();
        EngineClock::waitUntilIdle();
    }
    std::vector<Broadcast> broadcasts() const { return recorder_->received(); }

    ManualClock clock_{kManualStartUnix_ms};
    double origin_ms_ = kManualStartUnix_ms;
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    HubFakeDataSources intake_;
    std::unique_ptr<BroadcastRecorder> recorder_;
    std::unique_ptr<BleAdHocProcessingManager> manager_;
};

// ---- Estimates and the rate limit.

// A is broadcast at once; B, 400 ms later, moves the estimate without a broadcast; C, 1000 ms after A, is
// broadcast with the centroid of all three, on the floor of the closest peer, at the time it was made.
TEST_F(BleAdHocProcessingManagerTest, BroadcastsAtMostOnceASecondWithTheCentroidOfThePeers) {
    hear({"A", 20, 25, StandardVenue::kB1Floor0, 60}, 0.0);
    hear({"B", 30, 35, StandardVenue::kB1Floor1, 45}, 400.0);
    hear({"C", 40, 15, StandardVenue::kB1Floor0, 70}, 1000.0);

    const std::vector<Broadcast> out = broadcasts();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[0].position.getX(), 20.0);
    EXPECT_DOUBLE_EQ(out[0].position.getY(), 25.0);
    EXPECT_EQ(out[0].position.getFloorId(), StandardVenue::kB1Floor0);
    EXPECT_EQ(out[0].attenuation, 60);
    EXPECT_DOUBLE_EQ(out[0].position.getTimestamp(), kManualStartUnix_ms);

    EXPECT_DOUBLE_EQ(out[1].position.getX(), 30.0);
    EXPECT_DOUBLE_EQ(out[1].position.getY(), 25.0);
    EXPECT_EQ(out[1].position.getFloorId(), StandardVenue::kB1Floor1);
    EXPECT_EQ(out[1].attenuation, 45);
    EXPECT_DOUBLE_EQ(out[1].position.getTimestamp(), kManualStartUnix_ms + 1000.0);
    EXPECT_EQ(out[1].position.getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(out[1].position.getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_NEAR(out[1].position.getAccuracy(), 5.0F, 1e-5);
}

// The closest peer chooses the floor and the attenuation; the record marks 50 dB or less as close range.
TEST_F(BleAdHocProcessingManagerTest, TheClosestPeerGivesFloorAndAttenuation) {
    AlgorithmParams::record_cpp_internal_state = true;
    struct Case {
        int32_t closestAttenuation;
        bool closeRange;
    };
    for (const Case& c : std::vector<Case>{{40, true}, {50, true}, {51, false}}) {
        SCOPED_TRACE("closest attenuation " + std::to_string(c.closestAttenuation));
        remake();
        CppInternalStateManager::getInstance()->resetForTesting();
        hear({"A", 20, 25, StandardVenue::kB1Floor2, c.closestAttenuation}, 0.0);
        hear({"B", 40, 35, StandardVenue::kB1Floor1, 70}, 1000.0);

        const std::vector<Broadcast> out = broadcasts();
        ASSERT_EQ(out.size(), 2u);
        EXPECT_DOUBLE_EQ(out[1].position.getX(), 30.0);
        EXPECT_DOUBLE_EQ(out[1].position.getY(), 30.0);
        EXPECT_EQ(out[1].position.getFloorId(), StandardVenue::kB1Floor2);
        EXPECT_EQ(out[1].attenuation, c.closestAttenuation);

        const auto record = TestSupport::takeInternalStateRecord();
        ASSERT_TRUE(record);
        ASSERT_EQ(record->bleadhocpositionevents_size(), 2);
        EXPECT_EQ(record->bleadhocpositionevents(0).trusted(), c.closeRange);
        EXPECT_EQ(record->bleadhocpositionevents(1).trusted(), c.closeRange);
        // The record holds the packet that caused the broadcast, at the broadcast's time.
        EXPECT_DOUBLE_EQ(record->bleadhocpositionevents(1).position().x(), 40.0);
        EXPECT_DOUBLE_EQ(record->bleadhocpositionevents(1).unixtime_ms(), origin_ms_ + 1000.0);
    }
}

TEST_F(BleAdHocProcessingManagerTest, AfterARescanTheNextPacketIsTheWholeCentroid) {
    hear({"A", 20, 25}, 0.0);
    rescan();
    hear({"B", 40, 35}, 1000.0);
    const std::vector<Broadcast> out = broadcasts();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[1].position.getX(), 40.0);
    EXPECT_DOUBLE_EQ(out[1].position.getY(), 35.0);
}

// ---- Untrusted packets.

// While the user's position is known, a peer more than 100 real metres from it is dropped and changes
// nothing; without a known position, or at a scale that makes it near enough, the same packet is used.
TEST_F(BleAdHocProcessingManagerTest, APeerFarFromTheKnownUserPositionIsDropped) {
    struct Case {
        const char* what;
        std::optional<Position> user;
        float realToMap;
        bool farPeerUsed;
    };
    // The far peer lies at (90, 30): 150 m from (-60, 30), exactly 100 m from (-10, 30).
    const std::vector<Case> cases = {
        {"150 m away", Position(1, -1, -1, -60.0, 30.0, 5.0F, 0.0), 1.0F, false},
        {"no user position", std::nullopt, 1.0F, true},
        {"exactly 100 m away", Position(1, -1, -1, -10.0, 30.0, 5.0F, 0.0), 1.0F, true},
        {"150 map metres at 2 map metres per metre", Position(1, -1, -1, -60.0, 30.0, 5.0F, 0.0), 2.0F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remake();
        // A reset rather than assigning an empty position, which one optimiser misreads.
        Current::resetForTesting();
        Current::property_id = StandardVenue::kPropertyId;
        if (c.user) Current::user_position = *c.user;
        Current::real_to_map_scf = c.realToMap;
        testing::internal::CaptureStdout();
        hear({"A", 20, 30}, 0.0);
        hear({"far", 90, 30}, 1000.0);
        hear({"A", 20, 30}, 2000.0);
        const std::string log = testing::internal::GetCapturedStdout();

        const std::vector<Broadcast> out = broadcasts();
        if (c.farPeerUsed) {
            ASSERT_EQ(out.size(), 3u);
            EXPECT_DOUBLE_EQ(out[1].position.getX(), 55.0);
            EXPECT_DOUBLE_EQ(out[2].position.getX(), 55.0);
            EXPECT_EQ(TestSupport::countOf(log, "error in decrypting bleAdHoc packet"), 0u);
        } else {
            ASSERT_EQ(out.size(), 2u);
            EXPECT_DOUBLE_EQ(out[1].position.getX(), 20.0);
            EXPECT_EQ(
                TestSupport::countOf(log, "error in decrypting bleAdHoc packet, X: 90, Y: 30, floorId: 10"),
                1u);
        }
    }
}

// A packet is used only on a floor the map data holds, of a building of the current property, naming
// that building and property, and within the property's boundary; the sender id reaches the log only as
// text, however it reads.
TEST_F(BleAdHocProcessingManagerTest, PacketsOutsideTheMapDataOfTheCurrentPropertyAreIgnored) {
    const std::string sender = "%s%n%d";
    struct Case {
        const char* what;
        Peer peer;
        int32_t currentProperty;
        bool used;
    };
    const std::vector<Case> cases = {
        {"a floor of building 1",
         {sender, 20, 25, StandardVenue::kB1Floor0},
         StandardVenue::kPropertyId,
         true},
        {"no current property", {sender, 20, 25, StandardVenue::kB1Floor0}, -1, true},
        {"unknown floor",
         {sender, 20, 25, 99, 60, StandardVenue::kBuilding1},
         StandardVenue::kPropertyId,
         false},
        {"another current property", {sender, 20, 25, StandardVenue::kB1Floor0}, 7, false},
        {"foreign property named",
         {sender, 20, 25, StandardVenue::kB1Floor0, 60, std::nullopt, 2},
         StandardVenue::kPropertyId,
         false},
        {"another building named",
         {sender, 20, 25, StandardVenue::kB1Floor0, 60, StandardVenue::kBuilding2},
         StandardVenue::kPropertyId,
         false},
        {"east of the property",
         {sender, 150, 25, StandardVenue::kB1Floor0},
         StandardVenue::kPropertyId,
         false},
        {"south of the property",
         {sender, 20, -1, StandardVenue::kB1Floor0},
         StandardVenue::kPropertyId,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remake();
        Current::property_id = c.currentProperty;
        testing::internal::CaptureStdout();
        hear(c.peer, 0.0);
        const std::string log = testing::internal::GetCapturedStdout();
        const std::vector<Broadcast> out = broadcasts();
        if (c.used) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].position.getBuildingId(), StandardVenue::kBuilding1);
            EXPECT_EQ(out[0].position.getPropertyId(), StandardVenue::kPropertyId);
            EXPECT_EQ(TestSupport::countOf(log, "bssid: " + sender + ", txP: -10, rxP: -70"), 1u);
        } else {
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(TestSupport::countOf(log, "Dropped peer packet of " + sender + ":"), 1u);
        }
    }
    Current::property_id = StandardVenue::kPropertyId;
}

// The estimate's building is the map data's for the closest peer's floor.
TEST_F(BleAdHocProcessingManagerTest, TheEstimateTakesItsBuildingFromTheMapData) {
    hear({"A", 80, 20, StandardVenue::kB2Floor1, 40}, 0.0);
    const std::vector<Broadcast> out = broadcasts();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].position.getFloorId(), StandardVenue::kB2Floor1);
    EXPECT_EQ(out[0].position.getBuildingId(), StandardVenue::kBuilding2);
    EXPECT_EQ(out[0].position.getPropertyId(), StandardVenue::kPropertyId);
}

// ---- The peer table.

// A stream of distinct senders keeps the newest kMaxPeers: the last broadcast is their centroid.
TEST_F(BleAdHocProcessingManagerTest, TheTableStaysBoundedUnderAStreamOfDistinctSenders) {
    constexpr int kSenders = 201;
    const auto xOf = [](int i) { return 10 + i % 80; };
    const auto yOf = [](int i) { return 20 + i % 30; };
    for (int i = 0; i < kSenders; ++i) hear({"sender " + std::to_string(i), xOf(i), yOf(i)}, 5.0 * i);

    const std::vector<Broadcast> out = broadcasts();
    ASSERT_EQ(out.size(), 2u);
    double sumX = 0.0;
    double sumY = 0.0;
    const int kept = static_cast<int>(BleAdHocProcessingManager::kMaxPeers);
    for (int i = kSenders - kept; i < kSenders; ++i) {
        sumX += xOf(i);
        sumY += yOf(i);
    }
    EXPECT_DOUBLE_EQ(out[1].position.getX(), sumX / kept);
    EXPECT_DOUBLE_EQ(out[1].position.getY(), sumY / kept);
}

// A peer not heard for more than 10 s of engine time no longer pulls the centroid.
TEST_F(BleAdHocProcessingManagerTest, APeerNotHeardForTenSecondsNoLongerCounts) {
    struct Case {
        double gap_ms;
        double x;
    };
    for (const Case& c : std::vector<Case>{{10000.0, 30.0}, {10001.0, 40.0}, {60000.0, 40.0}}) {
        SCOPED_TRACE("gap " + std::to_string(c.gap_ms));
        remake();
        hear({"A", 20, 25}, 0.0);
        hear({"B", 40, 25}, c.gap_ms);
        const std::vector<Broadcast> out = broadcasts();
        ASSERT_EQ(out.size(), 2u);
        EXPECT_DOUBLE_EQ(out[1].position.getX(), c.x);
    }
}

// A sender heard again replaces its packet and its age: it is one peer, however often it is heard.
TEST_F(BleAdHocProcessingManagerTest, ASenderHeardAgainReplacesItsPacket) {
    hear({"A", 20, 25}, 0.0);
    hear({"B", 40, 25}, 100.0);
    hear({"A", 30, 25}, 9000.0);
    hear({"B", 40, 25}, 12000.0);
    const std::vector<Broadcast> out = broadcasts();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_DOUBLE_EQ(out[1].position.getX(), 35.0);
    EXPECT_DOUBLE_EQ(out[2].position.getX(), 35.0);
}

// ---- Lifecycle.

TEST_F(BleAdHocProcessingManagerTest, StopEmptiesTheTableAndKeepsTheRateLimit) {
    hear({"A", 20, 25}, 0.0);
    ASSERT_TRUE(manager_->stop());
    EXPECT_TRUE(intake_.listeners<IRawBleAdHocEventListener>().empty());
    const DataProcessingConfig off;
    EXPECT_TRUE(manager_->applyConfig(&off));
    EXPECT_TRUE(manager_->applyConfig(nullptr));
    DataProcessingConfig on;
    on.setProcessBleAdHoc(true);
    ASSERT_TRUE(manager_->applyConfig(&on));
    EXPECT_EQ(intake_.listeners<IRawBleAdHocEventListener>().size(), 1u);

    hear({"B", 40, 35}, 500.0);
    EXPECT_EQ(broadcasts().size(), 1u);
    hear({"B", 40, 35}, 1000.0);
    const std::vector<Broadcast> out = broadcasts();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[1].position.getX(), 40.0);
}

TEST_F(BleAdHocProcessingManagerTest, StartFailsWithoutAUsableIntake) {
    BleAdHocProcessingManager orphan(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(orphan.start());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "VelnoraStatus start FAILED due to null data_sources_"), 1u);

    manager_->stop();
    intake_.beingDestroyed = true;
    EXPECT_FALSE(manager_->start());
    EXPECT_TRUE(intake_.listeners<IRawBleAdHocEventListener>().empty());
    intake_.beingDestroyed = false;
}

TEST_F(BleAdHocProcessingManagerTest, ANullPacketIsIgnored) {
    manager_->onRawBleAdHocEvent(nullptr, nullptr);
    EngineClock::waitUntilIdle();
    EXPECT_TRUE(broadcasts().empty());
}

// ---- Developer output.

TEST_F(BleAdHocProcessingManagerTest, DeveloperSwitchesPlotAndToastEachBroadcast) {
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    DeveloperParams::enable_toasts = true;
    hear({"A", 20, 25}, 0.0);
    DeveloperParams::plot_ble_adhoc = true;
    DeveloperParams::plot_ble_adhocPower = true;
    hear({"B", 40, 35, StandardVenue::kB1Floor1}, 1000.0);
    DeveloperManager::getInstance()->flush();

    const auto updates = sink.updates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, "ble_ad_hoc_ellipse");
    rapidjson::Document json;
    ASSERT_TRUE(JSONBase::initDocument(updates[0].second, json));
    EXPECT_DOUBLE_EQ(json["x"].GetDouble(), 30.0);
    EXPECT_DOUBLE_EQ(json["y"].GetDouble(), 30.0);
    EXPECT_NEAR(json["varX"].GetDouble(), 12.5, 1e-6);
    EXPECT_NEAR(json["varY"].GetDouble(), 12.5, 1e-6);
    EXPECT_EQ(json["covXY"].GetDouble(), 0.0);
    EXPECT_EQ(sink.toasts(), std::vector<std::string>{
                                 "Velnora BLE Adhoc:\nbssid: B\ntxP: -10\nrxP: -70\nfId: 11\nx: 40, y: 35"});
}

// ---- Threads.

// Packets and rescans keep arriving from another thread while the manager is stopped and started: the
// table is emptied only between tasks, and nothing is broadcast once a stop has returned.
TEST(BleAdHocProcessingManagerThreadsTest, StopAndStartWhilePacketsArrive) {
    AlgorithmParams::resetForTesting();
    Current::resetForTesting();
    TestSupport::ScopedMapData mapData;
    const auto venue = TestSupport::standardVenue();
    ASSERT_NE(TestSupport::installVenueDescription(*venue), nullptr);
    HubFakeDataSources intake;
    BroadcastRecorder recorder;
    {
        BleAdHocProcessingManager manager(&intake);
        manager.registerObserver(&recorder);
        ASSERT_TRUE(manager.start());
        std::atomic<bool> running{true};
        std::thread sender([&] {
            int i = 0;
            while (running.load()) {
                manager.onRawBleAdHocEvent(packetOf({"peer " + std::to_string(i % 100), 10 + i % 80, 25}),
                                           nullptr);
                if (i % 7 == 0) manager.onBleAdHocReScan();
                ++i;
                EngineClock::sleepFor(std::chrono::microseconds(100));
            }
        });
        for (int round = 0; round < 50; ++round) {
            EngineClock::sleepFor(milliseconds(1));
            ASSERT_TRUE(manager.stop());
            ASSERT_TRUE(manager.start());
        }
        ASSERT_TRUE(manager.stop());
        const size_t afterStop = recorder.received().size();
        EngineClock::sleepFor(milliseconds(20));
        EXPECT_EQ(recorder.received().size(), afterStop);
        running.store(false);
        sender.join();
        manager.unRegisterObserver(&recorder);
    }
    Current::resetForTesting();
}

// ---- The estimators.

TEST(BleAdHocLocalizationAlgorithmsTest, AnEmptyTableGivesEmptyResults) {
    const Peers empty;
    EXPECT_FALSE(BleAdHocLocalizationAlgorithms::localizationCentroid(empty).has_value());
    EXPECT_FALSE(BleAdHocLocalizationAlgorithms::localizationWeightedCentroid(empty, true).has_value());
    EXPECT_FALSE(BleAdHocLocalizationAlgorithms::localizationWeightedCentroid(empty, false).has_value());
    EXPECT_FALSE(BleAdHocLocalizationAlgorithms::localizationMaxRss(empty).has_value());
    EXPECT_FALSE(BleAdHocLocalizationAlgorithms::floorEstMinAttenuation(empty).has_value());
    EXPECT_EQ(BleAdHocLocalizationAlgorithms::floorEstMajorityVote(empty), -1);
}

TEST(BleAdHocLocalizationAlgorithmsTest, EstimatorsOfATable) {
    const Peers peers = {{"a", tableEntry(0, 0, 11, -10, -50)},
                         {"b", tableEntry(30, 0, 11, -10, -70)},
                         {"c", tableEntry(30, 60, 12, -20, -100)}};
    const auto centroid = BleAdHocLocalizationAlgorithms::localizationCentroid(peers);
    ASSERT_TRUE(centroid);
    EXPECT_DOUBLE_EQ(centroid->first.getX(), 20.0);
    EXPECT_DOUBLE_EQ(centroid->first.getY(), 20.0);
    EXPECT_EQ(centroid->first.getFloorId(), 11);
    EXPECT_EQ(centroid->second, 40);

    // Path-loss weights 10^(-40/20), 10^(-60/20), 10^(-80/20).
    const auto pathLoss = BleAdHocLocalizationAlgorithms::localizationWeightedCentroid(peers, true);
    ASSERT_TRUE(pathLoss);
    const double wa = 1e-2, wb = 1e-3, wc = 1e-4;
    EXPECT_NEAR(pathLoss->getX(), (30.0 * wb + 30.0 * wc) / (wa + wb + wc), 1e-9);
    EXPECT_NEAR(pathLoss->getY(), 60.0 * wc / (wa + wb + wc), 1e-9);
    EXPECT_EQ(pathLoss->getFloorId(), 11);
    // Received-power weights 1/50, 1/70, 1/100.
    const auto byPower = BleAdHocLocalizationAlgorithms::localizationWeightedCentroid(peers, false);
    ASSERT_TRUE(byPower);
    EXPECT_NEAR(byPower->getX(), (30.0 / 70 + 30.0 / 100) / (1.0 / 50 + 1.0 / 70 + 1.0 / 100), 1e-9);

    const auto strongest = BleAdHocLocalizationAlgorithms::localizationMaxRss(peers);
    ASSERT_TRUE(strongest);
    EXPECT_DOUBLE_EQ(strongest->getX(), 0.0);
    EXPECT_EQ(BleAdHocLocalizationAlgorithms::floorEstMajorityVote(peers), 11);
}

// Values from a sender that no weight or difference can take: no overflow, no division by zero.
TEST(BleAdHocLocalizationAlgorithmsTest, ExtremePowersGiveNoUndefinedResult) {
    BleAdHoc extreme = tableEntry(10, 10, 11, INT32_MAX, INT32_MIN);
    EXPECT_EQ(BleAdHocLocalizationAlgorithms::attenuationOf(extreme), INT32_MAX);
    extreme.setTxPower(INT32_MIN);
    extreme.setRxPower(INT32_MAX);
    EXPECT_EQ(BleAdHocLocalizationAlgorithms::attenuationOf(extreme), INT32_MIN);

    // A received power of 0 or above has no received-power weight: no peer is left, hence no position.
    const Peers noPowerWeight = {{"zero", tableEntry(10, 10, 11, -10, 0)},
                                 {"positive", tableEntry(30, 10, 11, -10, 5)}};
    EXPECT_FALSE(
        BleAdHocLocalizationAlgorithms::localizationWeightedCentroid(noPowerWeight, false).has_value());
    // A path loss too great for a double leaves its peer out.
    const Peers pathLossUnderflow = {{"zero", tableEntry(10, 10, 11, -10, 0)},
                                     {"far", tableEntry(20, 10, 11, INT32_MAX, INT32_MIN)}};
    const auto pathLoss =
        BleAdHocLocalizationAlgorithms::localizationWeightedCentroid(pathLossUnderflow, true);
    ASSERT_TRUE(pathLoss);
    EXPECT_DOUBLE_EQ(pathLoss->getX(), 10.0);
}

}  // namespace
}  // namespace VelnoraCpp
