#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/IndoorOutdoorRecorders.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::LocationStatusRecorder;
using TestSupport::StandardVenue;

constexpr int kP1 = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kB2 = StandardVenue::kBuilding2;

// (id, probability) pairs of one source's buffer, oldest first.
using BufferItems = std::vector<std::pair<int, float>>;

PropertyBuildingWeights weightsOf(int propertyId, float propertyWeight,
                                  std::vector<BuildingWeight> buildings) {
    PropertyBuildingWeights entry(propertyId);
    entry.propertyWeight = propertyWeight;
    entry.buildingWeights = std::move(buildings);
    return entry;
}

std::shared_ptr<Position> positionAt(int propertyId, int buildingId, int floorId, double x, double y,
                                     double time) {
    Position::Builder builder;
    builder.setPropertyId(propertyId)
        .setBuildingId(buildingId)
        .setFloorId(floorId)
        .setMercator(Mercator(x, y));
    builder.setAccuracy(4.0F).setTimestamp(time);
    return builder.buildPtr();
}

class BuildingDetectorFusionCoreTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
    void TearDown() override {
        detector_.reset();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    void makeDetector() {
        detector_ =
            std::make_unique<BuildingDetectorFusion>(&sources_, &processing_, nullptr, &statuses_, nullptr);
    }
    // The standard venue with building 1's user-position weight set to `indoorWeight`.
    void installVenue(float indoorWeight) {
        PositioningProto::BuildingParams params = venue_->buildingParams(kB1);
        params.mutable_buildingdetectparams()
            ->mutable_custombuildingdetectfusion()
            ->set_indoorweightfromuserposition(indoorWeight);
        ASSERT_TRUE(TestSupport::installVenueDetection(*venue_, kB1, &params));
        ASSERT_TRUE(TestSupport::installVenueDetection(*venue_, kB2));
    }

    // Runs `work` on the detector's queue and waits for it.
    void onQueue(const std::function<void()>& work) {
        ASSERT_TRUE(detector_->getExecutor()
                        ->enqueueAndWait("test",
                                         [&] {
                                             work();
                                             return true;
                                         })
                        .has_value());
    }
    void drain() {
        onQueue([] {});
    }
    void update(DataSources source, std::vector<PropertyBuildingWeights> weights,
                std::shared_ptr<const LocationStatus::InitLoc> initLoc = nullptr) {
        onQueue([&] { detector_->update(source, weights, TimeHelper::unixTime_ms(), initLoc); });
    }
    void nearStandardProperty() {
        const Mercator centre = MapDataManager::getInstance()->getPropertyInfo(kP1)->getCentroid();
        onQueue([&] { detector_->updateNearbyPropertyAndBuildings(centre); });
    }
    // The items of `source`'s building buffer.
    BufferItems bufferOf(DataSources source) {
        BufferItems items;
        onQueue([&] {
            const DataSourceBuffers& buffers = detector_->getBuildingBufferManager().getDataSourceBuffers();
            const auto it = buffers.find(source);
            if (it == buffers.end()) return;
            for (const IntTimeWeight& item : it->second) items.emplace_back(item.getId(), item.getWeight());
        });
        return items;
    }
    std::vector<std::shared_ptr<const LocationStatus>> reports() const { return statuses_.statuses.all(); }

    static void expectStatus(const std::shared_ptr<const LocationStatus>& status, int propertyId,
                             int buildingId, LocationState state, float prob) {
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->getPropertyId(), propertyId);
        EXPECT_EQ(status->getBuildingId(), buildingId);
        EXPECT_EQ(status->getLocationState(), state);
        EXPECT_NEAR(status->getBuildingProb(), prob, 1e-6);
    }
    static void expectItems(const BufferItems& items, const BufferItems& expected) {
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].first, expected[i].first);
            EXPECT_NEAR(items[i].second, expected[i].second, 1e-6);
        }
    }

    // Declared first, destroyed last.
    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    const std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
    TestSupport::HubFakeDataSources sources_;
    TestSupport::FakeProcessingListeners processing_;
    LocationStatusRecorder statuses_;
    std::unique_ptr<BuildingDetectorFusion> detector_;
};

// Construction reported UNDETERMINED (no current property or building); the evidence below is what
// follows it.
TEST_F(BuildingDetectorFusionCoreTest,
       NothingIsReportedBeforeTheFirstSatelliteFixWhichReportsEvenWithNothingNear) {
    installVenue(1.0F);
    makeDetector();
    ASSERT_EQ(reports().size(), 1u);
    nearStandardProperty();
    // A scan that no building knows: the property counts as outside its buildings.
    detector_->onRssSmoothWifi({}, TimeHelper::unixTime_ms());
    drain();
    // The scan's evidence went into the buffers, but nothing was reported.
    expectItems(bufferOf(WIFI_RSS_DATA), {{-1, 1.0F}});
    EXPECT_EQ(reports().size(), 1u);

    // A satellite fix far from every property: no property near, reported at probability 1.
    const MercatorTime fix(-20000.0, -20000.0, 0.0, 50.0F, 50.0F, 0.0F, TimeHelper::unixTime_ms());
    detector_->onProcessedGpsCellularEvent(GpsPosition(fix, std::nullopt));
    drain();
    ASSERT_EQ(reports().size(), 2u);
    expectStatus(reports()[1], -1, -1, OUTSIDE_PROPERTY, 1.0F);
    EXPECT_EQ(reports()[1]->init_loc, nullptr);
}

// A fix that finds no property near decides "outside every property" at once only for a user who is on no
// property. On a property it takes three such fixes in a row: a stray indoor fix does not end positioning
// inside, and a fix that weighs the property again starts the count anew.
TEST_F(BuildingDetectorFusionCoreTest, OnAPropertyOnlyThreeFixesInARowWithNoPropertyNearLeaveIt) {
    installVenue(1.0F);
    makeDetector();
    nearStandardProperty();
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
    ASSERT_EQ(reports().size(), 2u);
    expectStatus(reports()[1], kP1, kB1, INSIDE_BUILDING, 1.0F);

    update(GPS, {});
    update(GPS, {});
    update(WIFI_RSS_DATA, {});  // no satellite fix: neither counts nor breaks the run
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
    update(GPS, {});
    update(GPS, {});
    ASSERT_EQ(reports().size(), 3u);
    expectStatus(reports().back(), kP1, kB1, INSIDE_BUILDING, 1.0F);

    update(GPS, {});
    ASSERT_EQ(reports().size(), 4u);
    expectStatus(reports().back(), -1, -1, OUTSIDE_PROPERTY, 1.0F);
    // Off every property, the next such fix reports at once again.
    update(GPS, {});
    ASSERT_EQ(reports().size(), 5u);
    expectStatus(reports().back(), -1, -1, OUTSIDE_PROPERTY, 1.0F);
}

TEST_F(BuildingDetectorFusionCoreTest, SatelliteFixesWithoutAFinitePointAccuracyOrTimeAreIgnored) {
    makeDetector();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
    const double now = TimeHelper::unixTime_ms();
    const struct {
        const char* name;
        double x, y;
        float var;
        double time;
    } cases[] = {
        {"x not a number", kNaN, 0.0, 50.0F, now},
        {"y infinite", 0.0, std::numeric_limits<double>::infinity(), 50.0F, now},
        {"accuracy not a number", 0.0, 0.0, kNaNf, now},
        {"time not a number", 0.0, 0.0, 50.0F, kNaN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MercatorTime fix(c.x, c.y, 0.0, c.var, c.var, 0.0F, c.time);
        detector_->onProcessedGpsCellularEvent(GpsPosition(fix, std::nullopt));
        drain();
        EXPECT_EQ(reports().size(), 1u);
    }
    const MercatorTime fix(-20000.0, -20000.0, 0.0, 50.0F, 50.0F, 0.0F, now);
    detector_->onProcessedGpsCellularEvent(GpsPosition(fix, std::nullopt));
    drain();
    ASSERT_EQ(reports().size(), 2u);
    expectStatus(reports()[1], -1, -1, OUTSIDE_PROPERTY, 1.0F);
}

TEST_F(BuildingDetectorFusionCoreTest, APeerAttenuatedBy50IsCloseAndBy51Far) {
    installVenue(1.0F);
    AlgorithmParams::run_ble_adhoc_listener.store(true);
    const struct {
        int attenuation;
        DataSources used, unused;
    } cases[] = {{50, BLE_AD_HOC_CLOSE_RANGE, BLE_AD_HOC_FAR_RANGE},
                 {51, BLE_AD_HOC_FAR_RANGE, BLE_AD_HOC_CLOSE_RANGE}};
    const auto peerInAtrium = [] {
        return positionAt(kP1, kB1, StandardVenue::kB1Floor0, 30.0, 25.0, TimeHelper::unixTime_ms());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attenuation);
        makeDetector();
        nearStandardProperty();
        detector_->onBleAdHocLocationUpdate(peerInAtrium(), c.attenuation);
        drain();
        EXPECT_FALSE(bufferOf(c.used).empty());
        EXPECT_TRUE(bufferOf(c.unused).empty());
    }
    // Switched off, peers are not listened to.
    AlgorithmParams::run_ble_adhoc_listener.store(false);
    makeDetector();
    nearStandardProperty();
    detector_->onBleAdHocLocationUpdate(peerInAtrium(), 10);
    drain();
    EXPECT_TRUE(bufferOf(BLE_AD_HOC_CLOSE_RANGE).empty());
}

TEST_F(BuildingDetectorFusionCoreTest, OnlyTheBestPropertysOutsideWeightEntersTheEvent) {
    makeDetector();
    update(GPS, {weightsOf(kP1, 0.2F, {{kB1, 0.5F}}), weightsOf(7, 0.3F, {{70, 0.5F}})});
    expectItems(bufferOf(GPS), {{kB1, 0.5F / 1.3F}, {70, 0.5F / 1.3F}, {-1, 0.3F / 1.3F}});
}

TEST_F(BuildingDetectorFusionCoreTest, UnusableWeightsCountAsNothing) {
    makeDetector();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Weights that sum to nothing change nothing, not even from GPS.
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 0.0F}})});
    update(GPS, {weightsOf(kP1, kNaN, {{kB1, kNaN}, {kB2, -1.0F}})});
    EXPECT_TRUE(bufferOf(GPS).empty());
    EXPECT_EQ(reports().size(), 1u);
    // A NaN or infinite weight beside a usable one counts as 0.
    update(GPS, {weightsOf(kP1, kInf, {{kB1, kNaN}, {kB2, 0.5F}})});
    expectItems(bufferOf(GPS), {{kB2, 1.0F}, {kB1, 0.0F}, {-1, 0.0F}});
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_TRUE(std::isfinite(reports()[1]->getBuildingProb()));
}

// Peer positions and platform fixes come from outside; one without a finite time is refused by the
// buffers, and must not move the reported zone either (here from property 7 to the standard property).
TEST_F(BuildingDetectorFusionCoreTest, EvidenceWithoutAFiniteTimeChangesNothing) {
    installVenue(1.0F);
    AlgorithmParams::run_ble_adhoc_listener.store(true);
    const struct {
        const char* name;
        DataSources source;
        std::function<void(BuildingDetectorFusion&, std::shared_ptr<Position>)> deliver;
    } sources[] = {
        {"peer position", BLE_AD_HOC_CLOSE_RANGE,
         [](BuildingDetectorFusion& f, std::shared_ptr<Position> p) { f.onBleAdHocLocationUpdate(p, 10); }},
        {"platform fix", IMDF_WIFI_POSITION,
         [](BuildingDetectorFusion& f, std::shared_ptr<Position> p) { f.onCoreLocationEstimateIOS(p); }},
    };
    const double times[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (const auto& s : sources) {
        for (const double time : times) {
            SCOPED_TRACE(testing::Message() << s.name << " at " << time);
            makeDetector();
            nearStandardProperty();
            update(GPS, {weightsOf(7, 1.0F, {})});
            const size_t before = reports().size();
            ASSERT_EQ(reports().back()->getPropertyId(), 7);
            s.deliver(*detector_, positionAt(kP1, kB1, StandardVenue::kB1Floor0, 30.0, 25.0, time));
            drain();
            EXPECT_TRUE(bufferOf(s.source).empty());
            EXPECT_EQ(reports().size(), before);
            // The same evidence with a time is weighed and reported.
            s.deliver(*detector_,
                      positionAt(kP1, kB1, StandardVenue::kB1Floor0, 30.0, 25.0, TimeHelper::unixTime_ms()));
            drain();
            EXPECT_FALSE(bufferOf(s.source).empty());
            ASSERT_EQ(reports().size(), before + 1);
            EXPECT_EQ(reports().back()->getPropertyId(), kP1);
        }
    }
}

TEST_F(BuildingDetectorFusionCoreTest, ReportsTheBuffersDecisionWithItsStateAndProbability) {
    installVenue(1.0F);
    makeDetector();
    // One property near: the reported property is the event's best property, not looked up.
    nearStandardProperty();
    update(GPS, {weightsOf(5, 0.1F, {{kB1, 0.9F}})});
    ASSERT_EQ(reports().size(), 2u);
    expectStatus(reports()[1], 5, kB1, INSIDE_BUILDING, 0.9F);
    // An unchanged zone is reported again with every update.
    update(GPS, {weightsOf(5, 0.1F, {{kB1, 0.9F}})});
    ASSERT_EQ(reports().size(), 3u);
    expectStatus(reports()[2], 5, kB1, INSIDE_BUILDING, 0.9F);
}

// With two properties near, the property of a decided building is the building's own.
TEST_F(BuildingDetectorFusionCoreTest, WithTwoPropertiesNearTheDecidedBuildingsPropertyIsReported) {
    installVenue(1.0F);
    TestSupport::VenueBuilder neighbour(2);
    neighbour.name("Neighbour").boundary(TestSupport::rect(200.0, 0.0, 300.0, 60.0));
    neighbour.building(3).name("Shed").outline(TestSupport::rect(210.0, 10.0, 250.0, 40.0));
    ASSERT_NE(TestSupport::installVenueDescription(neighbour), nullptr);
    makeDetector();
    nearStandardProperty();
    update(GPS, {weightsOf(2, 0.1F, {{kB1, 0.9F}})});
    ASSERT_EQ(reports().size(), 2u);
    expectStatus(reports()[1], kP1, kB1, INSIDE_BUILDING, 0.9F);
}

TEST_F(BuildingDetectorFusionCoreTest, StateFollowsTheReportedIds) {
    makeDetector();
    const struct {
        int propertyId, buildingId;
        LocationState state;
    } cases[] = {{-1, -1, OUTSIDE_PROPERTY},
                 {0, 4, OUTSIDE_PROPERTY},
                 {kP1, -1, INSIDE_PROPERTY},
                 {kP1, 0, INSIDE_PROPERTY},
                 {kP1, kB2, INSIDE_BUILDING}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.propertyId << ", " << c.buildingId);
        const size_t before = reports().size();
        onQueue([&] {
            detector_->initializeIfNecessary(c.propertyId, c.buildingId, Prob(0.5), GPS,
                                             TimeHelper::unixTime_ms(), nullptr);
        });
        ASSERT_EQ(reports().size(), before + 1);
        expectStatus(reports().back(), c.propertyId, c.buildingId, c.state, 0.5F);
    }
}

// The own position in another zone becomes evidence of the zone change, weighted by the building's
// user-position weight.
TEST_F(BuildingDetectorFusionCoreTest, LeavingABuildingGivesIndoorToOutdoorEvidence) {
    installVenue(0.8F);
    makeDetector();
    nearStandardProperty();
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
    ASSERT_EQ(reports().size(), 2u);
    expectStatus(reports()[1], kP1, kB1, INSIDE_BUILDING, 1.0F);
    clock_.advance(std::chrono::milliseconds(15000));

    // In the current zone only the floor moves: nothing is inserted or reported.
    detector_->onPositionChange(
        positionAt(kP1, kB1, StandardVenue::kB1Floor1, 30.0, 25.0, TimeHelper::unixTime_ms()));
    drain();
    EXPECT_TRUE(bufferOf(INDOOR_TO_OUTDOOR).empty());
    EXPECT_EQ(reports().size(), 2u);

    detector_->onPositionChange(positionAt(kP1, -1, -1, 55.0, 50.0, TimeHelper::unixTime_ms()));
    drain();
    expectItems(bufferOf(INDOOR_TO_OUTDOOR), {{-1, 0.8F}, {kB1, 0.2F}});
    ASSERT_EQ(reports().size(), 3u);
    EXPECT_EQ(reports()[2]->getPropertyId(), kP1);
}

// A building whose access points send faintly (the nearest read at -74 to -78 dBm, the others at -86 and
// -88, as in a building with an access point every 30 m or more): its scans hear three of them, as many as
// positioning needs. They keep
// the user in the building for minutes however faint they are; and when the user's own position has taken
// them out of it, the same scans alone, with no fix, bring them back in.
TEST_F(BuildingDetectorFusionCoreTest, FaintScansOfABuildingsOwnAccessPointsKeepTheUserInItAndBringThemBack) {
    installVenue(1.0F);
    makeDetector();
    nearStandardProperty();
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
    ASSERT_EQ(reports().back()->getBuildingId(), kB1);
    int scan = 0;
    const auto faintScan = [&scan] {
        const float nearest = -74.0F - static_cast<float>(scan++ % 5);
        return std::vector<std::shared_ptr<RssData>>{
            std::make_shared<RssData>(Common::RSS_WIFI, "02:00:00:01:00:01", "VelnoraNet", nearest),
            std::make_shared<RssData>(Common::RSS_WIFI, "02:00:00:01:00:02", "VelnoraNet", -86.0F),
            std::make_shared<RssData>(Common::RSS_WIFI, "02:00:00:01:01:01", "VelnoraNet", -88.0F)};
    };
    // Only building 1 since `from`: one report per piece of evidence, so the last one is the current zone.
    const auto onlyBuildingOneSince = [this](size_t from) {
        const auto all = reports();
        for (size_t i = from; i < all.size(); ++i) {
            if (all[i]->getBuildingId() != kB1) return false;
        }
        return true;
    };
    const auto scanFor = [&](int seconds) {
        for (int s = 0; s < seconds; s += 3) {
            clock_.advance(std::chrono::milliseconds(3000));
            detector_->onRssSmoothWifi(faintScan(), TimeHelper::unixTime_ms());
            drain();
        }
    };

    const size_t inside = reports().size();
    scanFor(180);
    EXPECT_GT(reports().size(), inside + 50);
    EXPECT_TRUE(onlyBuildingOneSince(inside)) << "faint scans of the building's own access points took the "
                                                 "user out of it";

    // The user's own position leaves the building and stays outside for a minute while no scan comes.
    for (int s = 0; s < 60; ++s) {
        clock_.advance(std::chrono::milliseconds(1000));
        detector_->onPositionChange(positionAt(kP1, -1, -1, 55.0, 50.0, TimeHelper::unixTime_ms()));
        drain();
    }
    ASSERT_EQ(reports().back()->getBuildingId(), -1);

    const size_t outside = reports().size();
    scanFor(60);
    EXPECT_EQ(reports().back()->getBuildingId(), kB1)
        << "the building's scans alone did not bring the user back";
    EXPECT_GT(reports().size(), outside);
}

// The user-position weight comes from map data: one outside [0, 1] is held to it, one that is not a
// number is the default 1.
TEST_F(BuildingDetectorFusionCoreTest, UserPositionWeightsOutsideZeroToOneAreHeldToIt) {
    const struct {
        float indoorWeight, used;
    } cases[] = {{1.7F, 1.0F}, {-0.5F, 0.0F}, {std::numeric_limits<float>::quiet_NaN(), 1.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.indoorWeight);
        installVenue(c.indoorWeight);
        makeDetector();
        nearStandardProperty();
        update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
        clock_.advance(std::chrono::milliseconds(15000));
        detector_->onPositionChange(positionAt(kP1, -1, -1, 55.0, 50.0, TimeHelper::unixTime_ms()));
        drain();
        BufferItems items = bufferOf(INDOOR_TO_OUTDOOR);
        std::sort(items.begin(), items.end());
        expectItems(items, {{-1, c.used}, {kB1, 1.0F - c.used}});
        for (const auto& status : reports()) EXPECT_TRUE(std::isfinite(status->getBuildingProb()));
    }
}

// The outdoor dot of the very fix that decided a building reaches the detector after the decision: a
// position of the previous zone stamped no later than the change is not evidence of leaving the new zone.
TEST_F(BuildingDetectorFusionCoreTest, AnOwnPositionNoLaterThanTheZoneChangeIsNotEvidence) {
    installVenue(0.8F);
    makeDetector();
    nearStandardProperty();
    update(GPS, {weightsOf(kP1, 1.0F, {})});
    clock_.advance(std::chrono::milliseconds(15000));
    const double decided_ms = TimeHelper::unixTime_ms();
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
    ASSERT_EQ(reports().back()->getBuildingId(), kB1);
    const size_t reported = reports().size();

    for (const double at_ms : {decided_ms - 500.0, decided_ms}) {
        detector_->onPositionChange(positionAt(kP1, -1, -1, 55.0, 50.0, at_ms));
        drain();
    }
    EXPECT_TRUE(bufferOf(INDOOR_TO_OUTDOOR).empty());
    EXPECT_EQ(reports().size(), reported);

    detector_->onPositionChange(positionAt(kP1, -1, -1, 55.0, 50.0, decided_ms + 1.0));
    drain();
    expectItems(bufferOf(INDOOR_TO_OUTDOOR), {{-1, 0.8F}, {kB1, 0.2F}});
}

TEST_F(BuildingDetectorFusionCoreTest, EnteringABuildingCarriesTheOwnPositionAsInitLocation) {
    installVenue(0.8F);
    makeDetector();
    nearStandardProperty();
    update(GPS, {weightsOf(kP1, 1.0F, {})});
    expectStatus(reports().back(), kP1, -1, INSIDE_PROPERTY, 1.0F);
    clock_.advance(std::chrono::milliseconds(15000));

    const std::shared_ptr<Position> inside =
        positionAt(kP1, kB1, StandardVenue::kB1Floor0, 12.0, 25.0, TimeHelper::unixTime_ms());
    detector_->onPositionChange(inside);
    drain();
    expectItems(bufferOf(OUTDOOR_TO_INDOOR), {{kB1, 0.8F}, {-1, 0.2F}});
    const std::shared_ptr<const LocationStatus> status = reports().back();
    ASSERT_NE(status->init_loc, nullptr);
    EXPECT_EQ(status->init_loc->data_source, OUTDOOR_TO_INDOOR);
    EXPECT_EQ(status->init_loc->floor_id, StandardVenue::kB1Floor0);
    EXPECT_DOUBLE_EQ(status->init_loc->location.getX(), 12.0);
    EXPECT_FLOAT_EQ(status->init_loc->location.getVarX(), inside->getVarX());
}

TEST_F(BuildingDetectorFusionCoreTest, OwnPositionsAreIgnoredBeforeTheFirstReportAndDuringTheFirst15Seconds) {
    installVenue(0.8F);
    makeDetector();
    nearStandardProperty();
    const auto outside = [] { return positionAt(kP1, -1, -1, 55.0, 50.0, TimeHelper::unixTime_ms()); };
    // Not initialised yet, and later than 15 s.
    clock_.advance(std::chrono::milliseconds(16000));
    detector_->onPositionChange(outside());
    drain();
    EXPECT_TRUE(bufferOf(INDOOR_TO_OUTDOOR).empty());

    // Initialised, but within 15 s of creation.
    detector_.reset();
    makeDetector();
    nearStandardProperty();
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
    clock_.advance(std::chrono::milliseconds(14999));
    detector_->onPositionChange(outside());
    drain();
    EXPECT_TRUE(bufferOf(INDOOR_TO_OUTDOOR).empty());
    clock_.advance(std::chrono::milliseconds(1));
    detector_->onPositionChange(outside());
    drain();
    EXPECT_EQ(bufferOf(INDOOR_TO_OUTDOOR).size(), 2u);
}

TEST_F(BuildingDetectorFusionCoreTest, OwnPositionWithoutBuildingParametersIsIgnored) {
    // Detection data only of building 2; the user is in building 1.
    ASSERT_TRUE(TestSupport::installVenueDetection(*venue_, kB2));
    makeDetector();
    nearStandardProperty();
    update(GPS, {weightsOf(kP1, 0.0F, {{kB1, 1.0F}})});
    clock_.advance(std::chrono::milliseconds(15000));
    detector_->onPositionChange(positionAt(kP1, -1, -1, 55.0, 50.0, TimeHelper::unixTime_ms()));
    drain();
    EXPECT_TRUE(bufferOf(INDOOR_TO_OUTDOOR).empty());
}

// The handlers only post: destruction waits for the running task, drops the waiting ones (nothing more
// is reported) and unregisters.
TEST_F(BuildingDetectorFusionCoreTest, DestructionWaitsForTheRunningTaskAndDropsTheRest) {
    makeDetector();
    TestSupport::Gate started;
    TestSupport::Gate release;
    std::atomic<bool> finished{false};
    detector_->getExecutor()->enqueueWork(
        "block",
        [&] {
            started.open();
            release.wait();
            finished.store(true);
        },
        SerialExecutionQueue::CRITICAL);
    started.wait();
    for (int i = 0; i < 3; ++i) {
        const MercatorTime fix(-20000.0, -20000.0, 0.0, 50.0F, 50.0F, 0.0F, TimeHelper::unixTime_ms());
        detector_->onProcessedGpsCellularEvent(GpsPosition(fix, std::nullopt));
    }
    EXPECT_EQ(detector_->getExecutor()->size(), 3u);

    BuildingDetectorFusion* const detector = detector_.get();
    TestSupport::Background destroy([&] { detector_.reset(); });
    // The destructor has stopped the queue and dropped the waiting tasks; it now waits for the running one.
    while (detector->getExecutor()->isRunning() || detector->getExecutor()->size() != 0) {
        std::this_thread::yield();
    }
    release.open();
    ASSERT_TRUE(destroy.join());
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(reports().size(), 1u);  // the UNDETERMINED of construction only
    EXPECT_TRUE(sources_.listeners<IRawWifiConnectivity>().empty());
    EXPECT_TRUE(processing_.listeners<OnGpsCellularEventListener>().empty());
}

}  // namespace
}  // namespace VelnoraCpp
