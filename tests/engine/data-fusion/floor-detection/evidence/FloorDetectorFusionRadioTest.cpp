#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/engine/data-fusion/floor-detection/evidence/EvidenceFixture.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

std::shared_ptr<RssData> wifi(const std::string& bssid, float rss) {
    return std::make_shared<RssData>(Common::RSS_WIFI, bssid, "VelnoraNet", rss);
}

class FloorDetectorFusionRadioTest : public TestSupport::EvidenceFixture {
  protected:
    // One access point heard mostly on L1 (0.9, L2 0.1), the floors' aggregate even.
    static void oneAccessPointForL1(PositioningProto::BuildingAccessPointInfos& infos) {
        TestSupport::clearAccessPoints(infos);
        TestSupport::addAccessPoint(infos, "ap:1", {{kL1, 0.9f}, {kL2, 0.1f}});
        TestSupport::setAggregate(infos, {{kL1, 0.5f}, {kL2, 0.5f}});
    }
    // Fingerprint positions: one floor result per (floor id, probability), all at (30, 25) with 8 m.
    std::shared_ptr<RssPositions> positions(std::initializer_list<std::pair<int, double>> floors,
                                            double time) {
        auto result = std::make_shared<RssPositions>(time);
        for (const auto& [floorId, prob] : floors) {
            result->set(floorId, std::make_shared<RssFloorPosition>(
                                     positionOn(floorId, 30.0, 25.0, 8.0f, time), Prob(prob)));
        }
        return result;
    }
};

// The smoothed-scan handler feeds the maximum-likelihood density to the buffers and never starts the
// filter; an empty scan is not even queued.
TEST_F(FloorDetectorFusionRadioTest, SmoothedScansVoteWithTheirDensityAndNeverInitialise) {
    makeDetector([](PositioningProto::BuildingAccessPointInfos& infos) {
        TestSupport::clearAccessPoints(infos);
        TestSupport::addAccessPoint(infos, "ap:1", {{kG, 0.9f}, {kL1, 0.1f}});
        TestSupport::setAggregate(infos, {{kG, 0.5f}, {kL1, 0.5f}});
    });
    ::testing::internal::CaptureStdout();
    detector_->onRssSmoothWifi({}, createdAt_);
    detector_->onRssSmoothWifi({wifi("ap:1", -60.0f)}, createdAt_);
    settle();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "onRssSmoothWifi:"), 1u) << log;
    EXPECT_NE(log.find("onRssSmoothWifi: (APCount = 1) floorId: G => (G -> 0.9), (L1 -> 0.1), "),
              std::string::npos)
        << log;
    EXPECT_TRUE(initListener_.events().empty());
}

// Positions with a floor of probability 0 give it no estimate; the decided floor's position is offered
// as WIFI_RSS_POSITIONS (the first evidence initialises). An empty floor map is not queued.
TEST_F(FloorDetectorFusionRadioTest, FingerprintPositionsOfferTheDecidedFloorsPosition) {
    makeDetector();
    ::testing::internal::CaptureStdout();
    detector_->onRssWifiPositions(std::make_shared<RssPositions>(createdAt_));
    detector_->onRssWifiPositions(positions({{kL1, 0.8}, {kL2, 0.0}}, createdAt_));
    settle();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "onRssWifiPositions: floorId:"), 1u) << log;
    EXPECT_NE(log.find("onRssWifiPositions: floorId: L1 => (L1 -> 0.8), "), std::string::npos) << log;
    const auto events = initListener_.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].zone.getFloorId(), kL1);
    EXPECT_EQ(events[0].source, WIFI_RSS_POSITIONS);
}

// With the Wi-Fi cluster probabilities off, positions add no evidence: the floor the buffers have
// decided is offered with its position from the positions, as WIFI_RSS_POSITIONS; positions without that
// floor offer nothing.
TEST_F(FloorDetectorFusionRadioTest, WithClusterProbabilitiesOffPositionsOnlyOfferTheDecidedFloor) {
    makeDetector(nullptr, [](PositioningProto::BuildingParams& params) {
        params.mutable_floordetectparams()->set_runfloordetectwificlusterprobs(
            PositioningProto::OS_PROCESSING_TYPE_NONE);
    });
    AlgorithmParams::run_ble_adhoc_listener.store(true);
    detector_->onBleAdHocLocationUpdate(positionOn(kL1, 30.0, 25.0, 5.0f, createdAt_), 10);
    settle();
    ASSERT_EQ(initListener_.events().size(), 1u);

    ::testing::internal::CaptureStdout();
    detector_->onRssWifiPositions(positions({{kL2, 1.0}}, createdAt_ + 1000.0));
    settle();
    EXPECT_EQ(initListener_.events().size(), 1u);
    detector_->onRssWifiPositions(positions({{kL1, 0.2}, {kL2, 0.8}}, createdAt_ + 2000.0));
    settle();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("onRssWifiPositions: floorId:"), std::string::npos) << log;
    const auto events = initListener_.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].source, WIFI_RSS_POSITIONS);
    EXPECT_EQ(events[1].zone.getFloorId(), kL1);
}

// A floor that three fingerprint scans in a row contradict (none gives it 0.03) and agree against is
// given up for the floor they name, while the buffers are unlocked: here the smoothed scans keep voting
// for L1, so the buffers alone would hold it (after the third scan L2 has 0.56 of the fused share, less
// than 1.5 times L1's 0.44). A locked floor, here the user's, keeps the lock's rules.
TEST_F(FloorDetectorFusionRadioTest, AFloorThreeFingerprintScansInARowContradictIsGivenUpUnlessLocked) {
    const struct {
        const char* name;
        bool userChoseL1;
        std::vector<int> initFloors;  // the floors initialised on, in order
    } cases[] = {{"unlocked", false, {kL1, kL2}}, {"locked by the user", true, {kL1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeDetector(oneAccessPointForL1);
        const size_t before = initListener_.events().size();
        const auto at = [this](int step) { return createdAt_ + 1000.0 * step; };
        if (c.userChoseL1) {
            detector_->processUserInput(kL1, true, positionOn(kL1, 30.0, 25.0, 8.0f, at(0)));
        } else {
            detector_->onRssSmoothWifi({wifi("ap:1", -60.0f)}, at(0));
            detector_->onRssWifiPositions(positions({{kL1, 1.0}}, at(0)));
        }
        std::vector<size_t> initsAfterScan;
        for (int scan = 1; scan <= 3; ++scan) {
            detector_->onRssSmoothWifi({wifi("ap:1", -60.0f)}, at(2 * scan - 1));
            detector_->onRssWifiPositions(positions({{kL2, 1.0}}, at(2 * scan)));
            settle();
            initsAfterScan.push_back(initListener_.events().size() - before);
        }
        std::vector<int> floors;
        const auto events = initListener_.events();
        for (size_t i = before; i < events.size(); ++i) floors.push_back(events[i].zone.getFloorId());
        EXPECT_EQ(floors, c.initFloors);
        // Nothing moves before the third contradicting scan.
        EXPECT_EQ(initsAfterScan[0], initsAfterScan[1]);
        detector_.reset();
    }
}

// Without a barometer nothing would confirm a change of floor: the same three contradicting scans keep
// L1, and the next fingerprint scan that favours L1 re-places the running filter on L1 at its position
// (a reset the filter's service accepts from the same source), once; a scan that still names L2 waits.
// Two contradicting scans re-place nothing.
TEST_F(FloorDetectorFusionRadioTest, WithoutABarometerContradictingScansKeepTheFloorAndReplaceTheFilter) {
    const struct {
        const char* name;
        int contradictingScans;
        size_t replacements;
    } cases[] = {{"three contradicting scans", 3, 1}, {"two contradicting scans", 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlgorithmParams::resetForTesting();
        AlgorithmParams::run_barometer.store(false);
        makeDetector(oneAccessPointForL1);
        const size_t before = initListener_.events().size();
        const auto at = [this](int step) { return createdAt_ + 1000.0 * step; };
        detector_->onRssSmoothWifi({wifi("ap:1", -60.0f)}, at(0));
        detector_->onRssWifiPositions(positions({{kL1, 1.0}}, at(0)));
        settle();
        ASSERT_EQ(initListener_.events().size(), before + 1);
        Current::algorithm_service_init.store(true);  // the filter started and runs
        int step = 0;
        for (int scan = 1; scan <= c.contradictingScans; ++scan) {
            detector_->onRssSmoothWifi({wifi("ap:1", -60.0f)}, at(++step));
            detector_->onRssWifiPositions(positions({{kL2, 1.0}}, at(++step)));
        }
        detector_->onRssWifiPositions(positions({{kL2, 0.95}, {kL1, 0.05}}, at(++step)));
        settle();
        EXPECT_EQ(initListener_.events().size(), before + 1);  // the floor stays, and a scan for L2 waits
        detector_->onRssWifiPositions(positions({{kL1, 0.9}, {kL2, 0.1}}, at(++step)));
        detector_->onRssWifiPositions(positions({{kL1, 0.9}, {kL2, 0.1}}, at(++step)));
        settle();
        const auto all = initListener_.events();
        const std::vector<AlgorithmInitializationEvent> events(all.begin() + static_cast<std::ptrdiff_t>(before),
                                                               all.end());
        ASSERT_EQ(events.size(), 1u + c.replacements);
        for (const AlgorithmInitializationEvent& event : events) EXPECT_EQ(event.zone.getFloorId(), kL1);
        if (c.replacements > 0) {
            const AlgorithmInitializationEvent& replacement = events.back();
            EXPECT_TRUE(replacement.isReset);
            EXPECT_TRUE(replacement.replacement);
            EXPECT_EQ(replacement.source, WIFI_RSS_POSITIONS);
            EXPECT_EQ(replacement.time, at(step - 1));
        }
        EXPECT_FALSE(events.front().replacement);
        detector_.reset();
    }
}

// Beacon first counts 6 and 2 with positions for both floors: 0.75 and 0.25; without a position for the
// second floor it counts in the total but gets no estimate.
TEST_F(FloorDetectorFusionRadioTest, BeaconHitsGiveEachFloorItsShareOfTheFirstCounts) {
    makeDetector();
    const auto at = [this](int floorId) {
        return std::shared_ptr<IMercatorTime>(positionOn(floorId, 45.0, 25.0, 6.0f, createdAt_));
    };
    const struct {
        const char* name;
        bool secondHasPosition;
        const char* trace;
    } cases[] = {{"both placed", true, "onBeaconProximity: floorId: G => (G -> 0.75), (L1 -> 0.25), "},
                 {"second unplaced", false, "onBeaconProximity: floorId: G => (G -> 0.75), "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BeaconPosition::PositionMap placed = {{kG, at(kG)}};
        if (c.secondHasPosition) placed.emplace(kL1, at(kL1));
        const auto beacons = std::make_shared<BeaconPosition>(
            BeaconPosition::ClusterHitMap{{kG, {{101, 6}, {102, 1}}}, {kL1, {{111, 2}}}, {kL2, {}}}, placed,
            StandardVenue::kBuilding1);
        ::testing::internal::CaptureStdout();
        detector_->onBeaconProximity(beacons);
        settle();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.trace), std::string::npos) << log;
    }
    const auto events = initListener_.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].zone.getFloorId(), kG);
    EXPECT_EQ(events[0].source, BEACON_PROXIMITY);
}

// A peer at range 50 is close-range evidence and initialises; at 51 it is far range, which weighs 0 and
// so decides nothing. Peers on floor -1, in another building, on a floor the building does not have, or
// with coordinates that are not finite are refused.
TEST_F(FloorDetectorFusionRadioTest, PeerPositionsAreCloseRangeUpToFiftyAndImplausibleOnesAreRefused) {
    AlgorithmParams::run_ble_adhoc_listener.store(true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        int buildingId;
        int floorId;
        double x;
        int32_t range;
        bool initialises;
    } cases[] = {
        {"close", StandardVenue::kBuilding1, kL1, 30.0, 50, true},
        {"far", StandardVenue::kBuilding1, kL1, 30.0, 51, false},
        {"below ground", StandardVenue::kBuilding1, -1, 30.0, 10, false},
        {"other building", StandardVenue::kBuilding2, StandardVenue::kB2Floor0, 70.0, 10, false},
        {"unknown floor", StandardVenue::kBuilding1, 99, 30.0, 10, false},
        {"not a number", StandardVenue::kBuilding1, kL1, nan, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeDetector();
        const size_t before = initListener_.events().size();
        detector_->onBleAdHocLocationUpdate(
            std::make_shared<Position>(StandardVenue::kPropertyId, c.buildingId, c.floorId, c.x, 25.0, 5.0f,
                                       createdAt_),
            c.range);
        settle();
        const auto events = initListener_.events();
        if (c.initialises) {
            ASSERT_EQ(events.size(), before + 1);
            EXPECT_EQ(events.back().source, BLE_AD_HOC_CLOSE_RANGE);
            EXPECT_EQ(events.back().zone.getFloorId(), kL1);
        } else {
            EXPECT_EQ(events.size(), before);
        }
        detector_.reset();
    }
}

// The connected access point of another building is ignored; one of this building gives its floor
// probabilities and offers its placement on the decided floor.
TEST_F(FloorDetectorFusionRadioTest, TheConnectedAccessPointOfThisBuildingOffersItsPlacement) {
    makeDetector();
    const std::shared_ptr<BuildingAccessPointInfos> infos =
        MapDataManager::getInstance()
            ->getCachedBuildingDataPos(StandardVenue::kBuilding1)
            ->getBuildingAccessPointInfos();
    ASSERT_NE(infos, nullptr);
    const std::string bssid = "02:00:00:01:01:01";
    const std::shared_ptr<AccessPointInfo> info = infos->getAccessPointInfoMap().get(bssid);
    ASSERT_NE(info, nullptr);
    const WifiConnectivityState connected(true, bssid, createdAt_);
    detector_->onWifiConnectivityUpdate(std::make_shared<ConnectedAccessPointInfo>(
        WifiConnectivityState(false, bssid, createdAt_), *info, infos));
    settle();
    EXPECT_TRUE(initListener_.events().empty());

    detector_->onWifiConnectivityUpdate(std::make_shared<ConnectedAccessPointInfo>(connected, *info, infos));
    settle();
    const auto events = initListener_.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, WIFI_CONNECTIVITY);
    EXPECT_EQ(events[0].zone.getFloorId(), kL1);
    EXPECT_NEAR(events[0].accuracy.getX(), 15.0, 1e-3);
    EXPECT_NEAR(events[0].accuracy.getY(), 16.0, 1e-3);
}

// Bad input from every radio source (NaN and infinite RSS, duplicate and empty BSSIDs, unknown floors,
// NaN probabilities and coordinates, times that are not numbers) never crashes, never initialises on a
// floor the building does not have, and leaves the published floor one of the building's or none.
TEST_F(FloorDetectorFusionRadioTest, BadRadioInputNeverDecidesAFloorTheBuildingDoesNotHave) {
    AlgorithmParams::run_ble_adhoc_listener.store(true);
    makeDetector();
    const float nanf = std::numeric_limits<float>::quiet_NaN();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 3; ++round) {
        const double t = createdAt_ + 1000.0 * round;
        detector_->onRssSmoothWifi({wifi("02:00:00:01:00:01", nanf), wifi("02:00:00:01:00:01", -60.0f),
                                    wifi("02:00:00:01:00:01", -61.0f), wifi("", -40.0f), nullptr,
                                    wifi("02:00:00:01:02:02", std::numeric_limits<float>::infinity())},
                                   round == 1 ? nan : t);
        detector_->onRssWifiPositions(positions({{99, 0.9}, {kL2, 0.1}}, round == 2 ? nan : t));
        auto stray = std::make_shared<RssPositions>(t);
        stray->set(kL1, std::make_shared<RssFloorPosition>(positionOn(kL1, nan, inf, 5.0f, t), Prob(nan)));
        detector_->onRssBlePositions(stray);
        detector_->onBeaconProximity(std::make_shared<BeaconPosition>(
            BeaconPosition::ClusterHitMap{{77, {{1, 9}}}, {kG, {{2, -5}}}, {kL1, {{3, 0}}}},
            BeaconPosition::PositionMap{{77, positionOn(77, 1.0, 1.0, 3.0f, t)}, {kG, nullptr}},
            StandardVenue::kBuilding1));
        detector_->onBleAdHocLocationUpdate(positionOn(kL2, 30.0, nan, 5.0f, t), 1);
        detector_->onBleAdHocLocationUpdate(positionOn(kL2, 30.0, 25.0, nanf, t), 1);
        detector_->onBleAdHocLocationUpdate(nullptr, 1);
    }
    settle();
    EXPECT_TRUE(allInitsOnBuildingFloors());
    const int published = Current::floor_id.load();
    EXPECT_TRUE(published == -1 || published == kG || published == kL1 || published == kL2) << published;
}

}  // namespace
}  // namespace VelnoraCpp
