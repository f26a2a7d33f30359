// The building detector fusion's weights per nearby property and building: from satellite fixes (the
// distance of a fix to the outlines given its accuracy, the outside weight, the aggressive lock), from
// smoothed Wi-Fi and BLE scans, the connected access point, peer positions and platform indoor fixes.
// Seeded with the standard venue (and the bridged venue where buildings lead into each other); every call
// runs on the fusion's queue.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferState.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/BridgedVenue.h"
#include "tests/support/BuildingFusionDriver.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/IndoorOutdoorRecorders.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::BridgedVenue;
using TestSupport::BuildingFusionDriver;
using TestSupport::BuildingParamsEdit;
using TestSupport::StandardVenue;
using Weights = std::vector<PropertyBuildingWeights>;

constexpr float kTolerance = 1e-4F;
// 1 + ln 0.5: the share of sigma within which a large-sigma fix counts as inside.
const float kOffsetFactor = 1.0F + std::log(0.5F);

// The weight of `buildingId` in `entry`; empty when the building has no weight there.
std::optional<float> weightOf(const PropertyBuildingWeights& entry, int32_t buildingId) {
    for (const BuildingWeight& w : entry.buildingWeights) {
        if (w.buildingId == buildingId) return w.weight;
    }
    return std::nullopt;
}

// The entry of `propertyId`; null when absent.
const PropertyBuildingWeights* entryOf(const Weights& weights, int32_t propertyId) {
    for (const PropertyBuildingWeights& entry : weights) {
        if (entry.propertyId == propertyId) return &entry;
    }
    return nullptr;
}

std::shared_ptr<RssData> wifi(const std::string& bssid, float rss) {
    return std::make_shared<RssData>(Common::RSS_WIFI, bssid, "VelnoraNet", rss);
}

std::shared_ptr<RssData> ble(const std::string& bssid, float rss) {
    return std::make_shared<RssData>(Common::RSS_BLE, bssid, "", rss);
}

// Building parameter edits.
BuildingParamsEdit lockToBuilding(float distance_m) {
    return [distance_m](PositioningProto::BuildingParams& params) {
        auto* detect = params.mutable_buildingdetectparams();
        detect->set_aggressivelylocktobuilding(PositioningProto::OS_PROCESSING_TYPE_ALL);
        detect->set_aggressivelylocktobuildingdistth(distance_m);
    };
}

BuildingParamsEdit indoorWifiBounds(float minRss, float maxRss) {
    return [minRss, maxRss](PositioningProto::BuildingParams& params) {
        auto* fusion = params.mutable_buildingdetectparams()->mutable_custombuildingdetectfusion();
        fusion->set_indoorminwifirss(minRss);
        fusion->set_indoormaxwifirss(maxRss);
    };
}

BuildingParamsEdit switchOn(std::function<void(PositioningProto::BuildingDetectParams&)> set) {
    return [set](PositioningProto::BuildingParams& params) { set(*params.mutable_buildingdetectparams()); };
}

// A property of one building, 500 m east of the standard venue: property 5 "Kiosk Yard", boundary
// (500,0)-(540,40), building 51 "Kiosk" (510,10)-(530,30) with floor 0 (id 510).
std::unique_ptr<TestSupport::VenueBuilder> kioskVenue() {
    auto venue = std::make_unique<TestSupport::VenueBuilder>(5);
    venue->name("Kiosk Yard").origin({520.0, 20.0}).boundary(TestSupport::rect(500.0, 0.0, 540.0, 40.0));
    TestSupport::BuildingBuilder& kiosk = venue->building(51);
    kiosk.name("Kiosk").outline(TestSupport::rect(510.0, 10.0, 530.0, 30.0)).origin({520.0, 20.0});
    kiosk.floor(0).pathway(TestSupport::rect(510.0, 18.0, 530.0, 22.0), {{512.0, 20.0}, {528.0, 20.0}});
    return venue;
}

class BuildingWeightsTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        Current::device_type = 2;
    }
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Seeds the standard venue's property and both buildings, each building's parameters passed through
    // its edit.
    void seedStandardVenue(const BuildingParamsEdit& building1 = nullptr,
                           const BuildingParamsEdit& building2 = nullptr) {
        venue_ = TestSupport::standardVenue();
        ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding1, building1),
                  nullptr);
        ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding2, building2),
                  nullptr);
    }

    Weights gpsWeights(BuildingFusionDriver& driver, double x, double y, float accuracy_m) {
        return driver.onQueue([x, y, accuracy_m](BuildingDetectorFusion& f) {
            return f.getWeightsByGps(MercatorTime(x, y, accuracy_m, TimeHelper::unixTime_ms()));
        });
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    ManualClock clock_{TestSupport::kManualStartUnix_ms};
};

// ---- Satellite fixes

TEST_F(BuildingWeightsTest, GpsWeighsTheBuildingsByTheFixDistanceAndAccuracy) {
    seedStandardVenue();
    struct Case {
        const char* name;
        double x, y;
        float accuracy;
        int32_t currentBuilding;  // -1: the user comes from outside
        float building1;          // the weight of building 1
        float outside;            // the property's outside weight
    };
    // Building 1 spans (10,10)-(50,40), building 2 (60,10)-(90,30), the property (0,0)-(100,60).
    const float sigma30 = 30.0F - 9.0F;  // accuracy 30 without a custom-fusion block
    const Case cases[] = {
        // Accuracy 8 counts as 1 m (sigma 1): inside 15 m from the nearest wall.
        {"inside with accuracy 8", 30.0, 25.0, 8.0F, -1, 1.0F, std::exp(-(15.0F + kOffsetFactor))},
        // 5 m outside with sigma 21: within the inside offset of about 6.4 m, so counted inside, and the
        // outside weight follows the overlap rule (1 - the inside weight when no entrance is near).
        {"5 m outside with accuracy 30", 5.0, 25.0, 30.0F, -1, 1.0F,
         1.0F - std::exp(-(5.0F + sigma30 * (kOffsetFactor + 1.0F - 20.0F / sigma30)) / sigma30)},
        // 40 m north of building 1, coming from building 2: no offset, no overlap; 20 m beyond the
        // property boundary, so the outside weight is the boundary weight.
        {"40 m outside coming from another building", 30.0, 80.0, 30.0F, StandardVenue::kBuilding2,
         std::exp(-40.0F / sigma30), std::exp(-20.0F / 30.0F)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingFusionDriver driver;
        driver.nearTo(50.0, 30.0);
        if (c.currentBuilding > 0) driver.reportZone(StandardVenue::kPropertyId, c.currentBuilding);
        const Weights weights = gpsWeights(driver, c.x, c.y, c.accuracy);
        ASSERT_EQ(weights.size(), 1U);
        EXPECT_EQ(weights[0].propertyId, StandardVenue::kPropertyId);
        ASSERT_TRUE(weightOf(weights[0], StandardVenue::kBuilding1).has_value());
        EXPECT_NEAR(*weightOf(weights[0], StandardVenue::kBuilding1), c.building1, kTolerance);
        EXPECT_NEAR(weights[0].propertyWeight, c.outside, kTolerance);
    }
}

TEST_F(BuildingWeightsTest, GpsFixInsideABuildingKeepsOnlyItsProperty) {
    seedStandardVenue();
    const auto bridged = TestSupport::bridgedVenue(false);
    ASSERT_NE(TestSupport::installVenueBuildingPos(*bridged, BridgedVenue::kWestHall), nullptr);
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);

    // Both properties near; a fix between them weighs both.
    const Weights between = gpsWeights(driver, 200.0, 20.0, 150.0F);
    EXPECT_NE(entryOf(between, StandardVenue::kPropertyId), nullptr);
    EXPECT_NE(entryOf(between, BridgedVenue::kPropertyId), nullptr);

    // Inside the West Hall, with an accuracy that reaches the standard venue too: only the bridged
    // venue's property remains, whatever the container order.
    const Weights inside = gpsWeights(driver, 310.0, 20.0, 250.0F);
    ASSERT_EQ(inside.size(), 1U);
    EXPECT_EQ(inside[0].propertyId, BridgedVenue::kPropertyId);
    EXPECT_FLOAT_EQ(weightOf(inside[0], BridgedVenue::kWestHall).value_or(0.0F), 1.0F);
}

TEST_F(BuildingWeightsTest, GpsFixOutsideThePropertyBeyondItsAccuracyGivesNoEntry) {
    seedStandardVenue();
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    // 15 m north of the property boundary with accuracy 10.
    EXPECT_TRUE(gpsWeights(driver, 50.0, 75.0, 10.0F).empty());
    // Within the accuracy of the boundary: e^(-d / accuracy).
    const Weights near = gpsWeights(driver, 50.0, 65.0, 10.0F);
    ASSERT_EQ(near.size(), 1U);
    EXPECT_NEAR(near[0].propertyWeight, std::exp(-5.0F / 10.0F), kTolerance);
}

TEST_F(BuildingWeightsTest, GpsFixesWithoutFiniteValuesWeighNothing) {
    seedStandardVenue();
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        double x, y;
        float accuracy;
    };
    const Case cases[] = {
        {"NaN x", nan, 25.0, 10.0F},
        {"infinite y", 30.0, -inf, 10.0F},
        {"NaN accuracy", 30.0, 25.0, nan},
        {"infinite accuracy", 30.0, 25.0, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(gpsWeights(driver, c.x, c.y, c.accuracy).empty());
        driver.onQueue([&c](BuildingDetectorFusion& f) {
            f.checkAndProcessNearbyBuildingEntrances(MercatorTime(c.x, c.y, c.accuracy, 0.0));
        });
    }
    // The fusion still weighs a good fix afterwards.
    EXPECT_EQ(gpsWeights(driver, 30.0, 25.0, 8.0F).size(), 1U);
}

TEST_F(BuildingWeightsTest, DegenerateOutlinesWeighNothing) {
    struct Case {
        const char* name;
        TestSupport::Ring outline;
    };
    const Case cases[] = {
        {"one corner", {{520.0, 20.0}}},
        {"two corners", {{515.0, 20.0}, {525.0, 20.0}}},
        {"corners on one line", {{515.0, 20.0}, {520.0, 20.0}, {525.0, 20.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::resetMapData();
        auto venue = kioskVenue();
        venue->building(51).outline(c.outline);
        venue->building(51).floor(0).boundary(c.outline);
        TestSupport::installVenueBuildingPos(*venue, 51);
        BuildingFusionDriver driver;
        driver.nearTo(520.0, 20.0);
        const Weights weights = gpsWeights(driver, 520.0, 20.0, 5.0F);
        // The fix is on the property: its entry holds the boundary weight and no building weight.
        ASSERT_EQ(weights.size(), 1U);
        EXPECT_TRUE(weights[0].buildingWeights.empty());
        EXPECT_FLOAT_EQ(weights[0].propertyWeight, 1.0F);
    }
}

TEST_F(BuildingWeightsTest, AggressiveLockOfASingleBuildingTakesTheWholeProperty) {
    struct Case {
        const char* name;
        float lockDistance_m;
        bool locked;
    };
    // The fix is 200 m west of the kiosk's centre and 180 m outside the property, with accuracy 100.
    const Case cases[] = {
        {"within the lock distance", 1500.0F, true},
        {"beyond the lock distance", 150.0F, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::resetMapData();
        const auto venue = kioskVenue();
        TestSupport::installVenueBuildingPos(*venue, 51, lockToBuilding(c.lockDistance_m));
        BuildingFusionDriver driver;
        driver.nearTo(520.0, 20.0);
        const Weights weights = gpsWeights(driver, 320.0, 20.0, 100.0F);
        if (!c.locked) {
            EXPECT_TRUE(weights.empty());
            continue;
        }
        ASSERT_EQ(weights.size(), 1U);
        ASSERT_EQ(weights[0].buildingWeights.size(), 1U);
        EXPECT_EQ(weights[0].buildingWeights[0].buildingId, 51);
        EXPECT_FLOAT_EQ(weights[0].buildingWeights[0].weight, 1.0F);
        EXPECT_FLOAT_EQ(weights[0].propertyWeight, 0.0F);
    }
}

TEST_F(BuildingWeightsTest, AggressiveLockOfSeveralBuildingsKeepsTheUsersBuildingAndWhereItsDoorsLead) {
    seedStandardVenue(lockToBuilding(1500.0F));
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    // Deep inside building 1, no entrance within 20 m: no way out, so outside weighs 0 and only the
    // user's building is left.
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                          StandardVenue::kB1Floor0, 45.0, 35.0);
    driver.onQueue([](BuildingDetectorFusion& f) {
        f.checkAndProcessNearbyBuildingEntrances(MercatorTime(45.0, 35.0, 5.0F, 0.0));
    });
    const Weights deep = gpsWeights(driver, 45.0, 35.0, 5.0F);
    ASSERT_EQ(deep.size(), 1U);
    ASSERT_EQ(deep[0].buildingWeights.size(), 1U);
    EXPECT_EQ(deep[0].buildingWeights[0].buildingId, StandardVenue::kBuilding1);
    EXPECT_FLOAT_EQ(deep[0].propertyWeight, 0.0F);

    // A user whose building does not lock leaves the weights as they are.
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, StandardVenue::kBuilding2,
                                          StandardVenue::kB2Floor0, 75.0, 20.0);
    const Weights other = gpsWeights(driver, 45.0, 35.0, 5.0F);
    ASSERT_EQ(other.size(), 1U);
    EXPECT_EQ(other[0].buildingWeights.size(), 2U);
}

// The outside rules read the transition zones that the entrances around the user lead to; each case
// makes them from the map as a satellite fix would, then asks every rule with the same weights.
TEST_F(BuildingWeightsTest, OutsideWeightRulesFollowTheTransitionZonesAroundTheUser) {
    struct Case {
        const char* name;
        bool bridged;  // the bridged venue, else the standard one
        std::optional<Position> user;
        int32_t currentProperty, currentBuilding;
        int32_t first, second;  // the two buildings weighed 0.2 and 0.7
        float noOverlap, overlap;
    };
    const float far = 0.9F, current = 0.4F, inside = 0.3F, maxWeight = 0.7F;
    const Zone b1Floor0(StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0);
    const Zone westFloor0(BridgedVenue::kPropertyId, BridgedVenue::kWestHall, BridgedVenue::kWestFloor0);
    const Case cases[] = {
        // No entrance known: the far weight, or its complement when the fix overlaps a building.
        {"no zones", false, std::nullopt, 1, 1, 1, 2, far, 1.0F - far},
        // Near the west door of building 1, which leads only outside: 1 - the current building's weight,
        // or 1 - the current-building weight when overlapping.
        {"only outside reachable", false, Position(b1Floor0, Mercator(12.0, 25.0), 5.0F, 0.0), 1, 1, 1, 2,
         1.0F - 0.2F, 1.0F - current},
        // At the bridge of the West Hall, which leads into the East Hall only: 1 - the best reachable
        // building's weight.
        {"only the next building reachable", true, Position(westFloor0, Mercator(318.0, 14.0), 5.0F, 0.0), 3,
         31, 31, 32, 1.0F - 0.7F, 1.0F - 0.7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::resetMapData();
        Current::user_position.set(std::nullopt);
        venue_ = c.bridged ? TestSupport::bridgedVenue(false) : TestSupport::standardVenue();
        for (const auto& [buildingId, building] : venue_->buildings()) {
            ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, buildingId), nullptr);
        }
        BuildingFusionDriver driver;
        driver.reportZone(c.currentProperty, c.currentBuilding);
        if (c.user.has_value()) {
            Current::user_position.set(c.user);
            driver.onQueue([](BuildingDetectorFusion& f) {
                f.checkAndProcessNearbyBuildingEntrances(MercatorTime(0.0, 0.0, 5.0F, 0.0));
            });
        }
        const std::vector<BuildingWeight> weights{BuildingWeight(c.first, 0.2F),
                                                  BuildingWeight(c.second, 0.7F)};
        const auto [noOverlap, overlap] = driver.onQueue([&](BuildingDetectorFusion& f) {
            return std::make_pair(f.getPropertyWeightByGps_NoBuildingOverlap(c.currentBuilding, far, current,
                                                                             maxWeight, weights),
                                  f.getPropertyWeightByGps_BuildingOverlap(c.currentBuilding, current, inside,
                                                                           far, maxWeight, weights));
        });
        EXPECT_NEAR(noOverlap, c.noOverlap, kTolerance);
        EXPECT_NEAR(overlap, c.overlap, kTolerance);
    }
}

TEST_F(BuildingWeightsTest, OutsideWeightRulesComingFromOutside) {
    seedStandardVenue();
    BuildingFusionDriver driver;
    const auto rules = [&driver](float maxWeight) {
        return driver.onQueue([maxWeight](BuildingDetectorFusion& f) {
            return std::make_pair(
                f.getPropertyWeightByGps_NoBuildingOverlap(-1, 0.9F, 0.4F, maxWeight, {}),
                f.getPropertyWeightByGps_BuildingOverlap(-1, 0.4F, 0.3F, 0.9F, maxWeight, {}));
        });
    };
    // No zones: the far weight, or 1 - the inside weight when overlapping.
    EXPECT_EQ(rules(0.7F), std::make_pair(0.9F, 1.0F - 0.3F));
    // Outside the west door of building 1: zones known.
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, -1, -1, 7.0, 25.0);
    driver.onQueue([](BuildingDetectorFusion& f) {
        f.checkAndProcessNearbyBuildingEntrances(MercatorTime(7.0, 25.0, 10.0F, 0.0));
    });
    EXPECT_EQ(rules(0.7F), std::make_pair(1.0F - 0.7F, 1.0F - 0.7F));
    EXPECT_EQ(rules(1.0F), std::make_pair(0.9F, 0.9F));
}

TEST_F(BuildingWeightsTest, TransitionZonesKeepTheirContentWithoutAUserPosition) {
    seedStandardVenue();
    BuildingFusionDriver driver;
    const auto fromOutside = [&driver] {
        return driver.onQueue([](BuildingDetectorFusion& f) {
            return f.getPropertyWeightByGps_NoBuildingOverlap_ComingFromOutside(0.9F, 0.7F);
        });
    };
    const auto rebuild = [&driver] {
        driver.onQueue([](BuildingDetectorFusion& f) {
            f.checkAndProcessNearbyBuildingEntrances(MercatorTime(7.0, 25.0, 10.0F, 0.0));
        });
    };
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, -1, -1, 7.0, 25.0);
    rebuild();
    EXPECT_NEAR(fromOutside(), 1.0F - 0.7F, kTolerance);  // zones known
    Current::user_position.set(std::nullopt);
    rebuild();
    EXPECT_NEAR(fromOutside(), 1.0F - 0.7F, kTolerance);  // kept
    // Far from every entrance: rebuilt empty.
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, -1, -1, 50.0, 55.0);
    rebuild();
    EXPECT_NEAR(fromOutside(), 0.9F, kTolerance);
}

// ---- Radio, peers and platform fixes

TEST_F(BuildingWeightsTest, WifiWeighsEachBuildingByItsKnownAccessPoints) {
    seedStandardVenue();
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<RssData>> scan;
        std::optional<float> building1;
        float outside;
    };
    const Case cases[] = {
        // With the default pair -90/-50 dBm, -70 dBm is half-way: s = 0.5, w = 0.25 / 1.5.
        {"one access point at -70 dBm",
         {wifi("02:00:00:01:00:01", -70.0F)},
         0.25F / 1.5F,
         1.0F - 0.25F / 1.5F},
        {"null and NaN readings skipped",
         {nullptr, wifi("02:00:00:01:00:02", nan), wifi("02:00:00:01:00:01", -70.0F)},
         0.25F / 1.5F,
         1.0F - 0.25F / 1.5F},
        {"unknown access points", {wifi("0a:0b:0c:0d:0e:0f", -60.0F), wifi("", -60.0F)}, std::nullopt, 1.0F},
        {"empty scan", {}, std::nullopt, 1.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Weights weights =
            driver.onQueue([&c](BuildingDetectorFusion& f) { return f.getWeightsByWifi(c.scan); });
        ASSERT_EQ(weights.size(), 1U);
        EXPECT_EQ(weightOf(weights[0], StandardVenue::kBuilding2), std::nullopt);
        ASSERT_EQ(weightOf(weights[0], StandardVenue::kBuilding1).has_value(), c.building1.has_value());
        if (c.building1) {
            EXPECT_NEAR(*weightOf(weights[0], StandardVenue::kBuilding1), *c.building1, kTolerance);
        }
        EXPECT_NEAR(weights[0].propertyWeight, c.outside, kTolerance);
    }
}

TEST_F(BuildingWeightsTest, WifiAggressiveLockNeedsExactlyOneLockingBuildingWithEvidence) {
    seedStandardVenue(lockToBuilding(1500.0F), lockToBuilding(1500.0F));
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const auto weigh = [&driver](std::vector<std::shared_ptr<RssData>> scan) {
        return driver.onQueue([scan](BuildingDetectorFusion& f) { return f.getWeightsByWifi(scan); });
    };
    const Weights both = weigh({wifi("02:00:00:01:00:01", -70.0F), wifi("02:00:00:02:00:01", -60.0F)});
    ASSERT_EQ(both.size(), 1U);
    EXPECT_EQ(both[0].buildingWeights.size(), 2U);
    EXPECT_GT(both[0].propertyWeight, 0.0F);

    const Weights one = weigh({wifi("02:00:00:02:00:01", -85.0F)});
    ASSERT_EQ(one.size(), 1U);
    ASSERT_EQ(one[0].buildingWeights.size(), 1U);
    EXPECT_EQ(one[0].buildingWeights[0].buildingId, StandardVenue::kBuilding2);
    EXPECT_FLOAT_EQ(one[0].buildingWeights[0].weight, 1.0F);
    EXPECT_FLOAT_EQ(one[0].propertyWeight, 0.0F);
}

TEST_F(BuildingWeightsTest, WifiBuildingWithoutItsOwnBoundsUsesTheDefaultsAfterOneWithThem) {
    // Building 1 has its own bounds -100/-60 dBm (half-way at -80); building 2 has none.
    seedStandardVenue(indoorWifiBounds(-100.0F, -60.0F));
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const auto weigh = [&driver](std::vector<std::shared_ptr<RssData>> scan) {
        return driver.onQueue([scan](BuildingDetectorFusion& f) { return f.getWeightsByWifi(scan); });
    };
    const float halfWay = 0.25F / 1.5F;
    const Weights first = weigh({wifi("02:00:00:01:00:01", -80.0F)});
    ASSERT_EQ(first.size(), 1U);
    EXPECT_NEAR(weightOf(first[0], StandardVenue::kBuilding1).value_or(-1.0F), halfWay, kTolerance);
    // Building 2 is weighed with -90/-50 dBm, not with building 1's bounds.
    const Weights second = weigh({wifi("02:00:00:02:00:01", -70.0F)});
    ASSERT_EQ(second.size(), 1U);
    EXPECT_NEAR(weightOf(second[0], StandardVenue::kBuilding2).value_or(-1.0F), halfWay, kTolerance);
}

TEST_F(BuildingWeightsTest, WifiUnusableOwnBoundsFallBackToTheDefaults) {
    seedStandardVenue(indoorWifiBounds(-70.0F, -70.0F));
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const Weights weights = driver.onQueue(
        [](BuildingDetectorFusion& f) { return f.getWeightsByWifi({wifi("02:00:00:01:00:01", -70.0F)}); });
    ASSERT_EQ(weights.size(), 1U);
    EXPECT_NEAR(weightOf(weights[0], StandardVenue::kBuilding1).value_or(-1.0F), 0.25F / 1.5F, kTolerance);
}

// A faint scan of building 1 as a building with an access point every 30 m or more gives it: the nearest
// access point at `strongest`, two others at -86 and -88 dBm (two on floor 0, one on floor 1); the first
// `count` of them.
std::vector<std::shared_ptr<RssData>> buildingOneScan(float strongest, size_t count = 3) {
    std::vector<std::shared_ptr<RssData>> scan = {wifi("02:00:00:01:00:01", strongest),
                                                  wifi("02:00:00:01:00:02", -86.0F),
                                                  wifi("02:00:00:01:01:01", -88.0F)};
    scan.resize(count);
    return scan;
}

// A scan that hears as many of a building's own access points as positioning needs (three) is no evidence
// of having left it, however faint: the outside weighs no more than the building. Fewer weigh as before.
TEST_F(BuildingWeightsTest, WifiScanHearingEnoughOfABuildingsAccessPointsNeverWeighsTheOutsideAboveIt) {
    seedStandardVenue();
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const auto weigh = [&driver](std::vector<std::shared_ptr<RssData>> scan) {
        return driver.onQueue([scan](BuildingDetectorFusion& f) { return f.getWeightsByWifi(scan); });
    };
    const Weights three = weigh(buildingOneScan(-76.0F));
    ASSERT_EQ(three.size(), 1U);
    const float faint = weightOf(three[0], StandardVenue::kBuilding1).value_or(-1.0F);
    EXPECT_GT(faint, 0.0F);
    EXPECT_LT(faint, 0.1F);
    EXPECT_NEAR(three[0].propertyWeight, faint, kTolerance);

    const Weights two = weigh(buildingOneScan(-76.0F, 2));
    ASSERT_EQ(two.size(), 1U);
    const float fainter = weightOf(two[0], StandardVenue::kBuilding1).value_or(-1.0F);
    EXPECT_NEAR(two[0].propertyWeight, 1.0F - fainter, kTolerance);
}

// While building 1 is the reported zone, its scans are remembered; from the fifth on, a scan weighs its
// strength against theirs: as strong as the usual ones is 1, weaker ones their ratio. Scans made while the
// user is elsewhere teach nothing, and what was learnt still holds after the user has left.
TEST_F(BuildingWeightsTest, WifiScansAreMeasuredAgainstTheBuildingsOwnScansWhileTheUserIsInIt) {
    seedStandardVenue();
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const auto buildingOne = [&driver](float rss) {
        const Weights weights = driver.onQueue(
            [rss](BuildingDetectorFusion& f) { return f.getWeightsByWifi(buildingOneScan(rss)); });
        return weights.size() == 1 ? weightOf(weights[0], StandardVenue::kBuilding1).value_or(-1.0F) : -1.0F;
    };
    driver.reportZone(StandardVenue::kPropertyId, -1);
    const float usual = buildingOne(-76.0F);
    const float weaker = buildingOne(-79.0F);
    ASSERT_LT(weaker, usual);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(buildingOne(-76.0F), usual, kTolerance) << "outside, scan " << i;

    driver.reportZone(StandardVenue::kPropertyId, StandardVenue::kBuilding1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(buildingOne(-76.0F), usual, kTolerance) << "inside, scan " << i;
    EXPECT_NEAR(buildingOne(-76.0F), 1.0F, kTolerance);
    // The sixth scan joins the remembered ones; their median is still that of the usual scans.
    EXPECT_NEAR(buildingOne(-79.0F), weaker / usual, kTolerance);

    driver.reportZone(StandardVenue::kPropertyId, -1);
    EXPECT_NEAR(buildingOne(-76.0F), 1.0F, kTolerance);
}

TEST_F(BuildingWeightsTest, BleWeighsBuildingsWithBeaconsWhereSwitchedOn) {
    const auto smoothBle = switchOn([](PositioningProto::BuildingDetectParams& detect) {
        detect.set_runbuildingdetectsmoothble(PositioningProto::OS_PROCESSING_TYPE_ALL);
    });
    seedStandardVenue(smoothBle, nullptr);
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    // -95 dBm is half-way between -110 and -80: s = 0.5. Building 2's beacon is ignored (BLE off there).
    const Weights weights = driver.onQueue([](BuildingDetectorFusion& f) {
        return f.getWeightsByBle({ble("c0:00:00:01:00:01", -95.0F), ble("c0:00:00:02:00:01", -60.0F)});
    });
    ASSERT_EQ(weights.size(), 1U);
    EXPECT_NEAR(weightOf(weights[0], StandardVenue::kBuilding1).value_or(-1.0F), 0.25F / 1.5F, kTolerance);
    EXPECT_EQ(weightOf(weights[0], StandardVenue::kBuilding2), std::nullopt);
    EXPECT_NEAR(weights[0].propertyWeight, 1.0F - 0.25F / 1.5F, kTolerance);
}

TEST_F(BuildingWeightsTest, ConnectedAccessPointWeighsTheBuildingsThatKnowIt) {
    const auto connectivity = switchOn([](PositioningProto::BuildingDetectParams& detect) {
        detect.set_runbuildingdetectwificonnectivity(PositioningProto::OS_PROCESSING_TYPE_ALL);
    });
    venue_ = TestSupport::standardVenue();
    // The same access point is also placed in building 2.
    const std::string shared = "02:00:00:01:00:01";
    venue_->building(StandardVenue::kBuilding2).floor(0).accessPoint(shared, "VelnoraNet", {70.0, 25.0});
    ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding1, connectivity),
              nullptr);
    ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding2, connectivity),
              nullptr);
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const auto weigh = [&driver](const WifiConnectivityState& state) {
        return driver.onQueue(
            [state](BuildingDetectorFusion& f) { return f.getWeightsByWifiConnect(state); });
    };

    // Device type 2: both buildings 0.6, outside 0.4.
    const Weights both = weigh(WifiConnectivityState(true, shared, 1.0));
    ASSERT_EQ(both.size(), 1U);
    EXPECT_FLOAT_EQ(weightOf(both[0], StandardVenue::kBuilding1).value_or(-1.0F), 0.6F);
    EXPECT_FLOAT_EQ(weightOf(both[0], StandardVenue::kBuilding2).value_or(-1.0F), 0.6F);
    EXPECT_NEAR(both[0].propertyWeight, 0.4F, kTolerance);

    // Known to building 1 only: building 2 gets 0.
    const Weights one = weigh(WifiConnectivityState(true, "02:00:00:01:00:02", 1.0));
    ASSERT_EQ(one.size(), 1U);
    EXPECT_FLOAT_EQ(weightOf(one[0], StandardVenue::kBuilding1).value_or(-1.0F), 0.6F);
    EXPECT_FLOAT_EQ(weightOf(one[0], StandardVenue::kBuilding2).value_or(-1.0F), 0.0F);

    EXPECT_TRUE(weigh(WifiConnectivityState(false, shared, 1.0)).empty());
    EXPECT_TRUE(weigh(WifiConnectivityState(true, "0a:0b:0c:0d:0e:0f", 1.0)).empty());

    // Device type 1 weighs the connection's signal; a weak one shared by two buildings says nothing.
    Current::device_type = 1;
    WifiConnectivityState strong(true, shared, 1.0);
    strong.setRss(-70);
    const Weights weighed = weigh(strong);
    ASSERT_EQ(weighed.size(), 1U);
    EXPECT_NEAR(weightOf(weighed[0], StandardVenue::kBuilding1).value_or(-1.0F), 0.5F, kTolerance);
    WifiConnectivityState weak(true, shared, 1.0);
    weak.setRss(-85);
    EXPECT_TRUE(weigh(weak).empty());
}

TEST_F(BuildingWeightsTest, PeerPositionWeighsItsBuildingByRange) {
    seedStandardVenue();
    const auto bridged = TestSupport::bridgedVenue(false);
    ASSERT_NE(TestSupport::installVenueBuildingPos(*bridged, BridgedVenue::kWestHall), nullptr);
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    struct Case {
        const char* name;
        int32_t peerBuilding;
        bool closeRange;
        float building1, outside1;
    };
    const Case cases[] = {
        {"close range in building 1", StandardVenue::kBuilding1, true, 1.0F, 0.0F},
        {"far range in building 1", StandardVenue::kBuilding1, false, 0.8F, 0.2F},
        {"outside every building", -1, true, 0.0F, 1.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Position peer(Zone(StandardVenue::kPropertyId, c.peerBuilding, -1), Mercator(30.0, 25.0), 5.0F,
                            1.0);
        const Weights weights = driver.onQueue(
            [&peer, &c](BuildingDetectorFusion& f) { return f.getWeightsByBleAdHoc(peer, c.closeRange); });
        ASSERT_EQ(weights.size(), 2U);
        const PropertyBuildingWeights* standard = entryOf(weights, StandardVenue::kPropertyId);
        const PropertyBuildingWeights* other = entryOf(weights, BridgedVenue::kPropertyId);
        ASSERT_NE(standard, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_FLOAT_EQ(weightOf(*standard, StandardVenue::kBuilding1).value_or(-1.0F), c.building1);
        EXPECT_FLOAT_EQ(weightOf(*standard, StandardVenue::kBuilding2).value_or(-1.0F), 0.0F);
        EXPECT_NEAR(standard->propertyWeight, c.outside1, kTolerance);
        EXPECT_FLOAT_EQ(other->propertyWeight, 1.0F);
        EXPECT_EQ(other->buildingWeights.size(), 2U);
    }
}

TEST_F(BuildingWeightsTest, PlatformFixWeighsItsBuildingOrItsProperty) {
    seedStandardVenue();
    const auto kiosk = kioskVenue();
    ASSERT_NE(TestSupport::installVenueBuildingPos(*kiosk, 51), nullptr);
    BuildingFusionDriver driver;
    driver.nearTo(300.0, 20.0);
    const auto weigh = [&driver](int32_t propertyId, int32_t buildingId, double x, double y) {
        const Position fix(Zone(propertyId, buildingId, -1), Mercator(x, y), 5.0F, 1.0);
        return driver.onQueue([fix](BuildingDetectorFusion& f) { return f.getWeightByImdfPosition(fix); });
    };
    struct Case {
        const char* name;
        int32_t propertyId, buildingId;
        double x, y;
        int32_t expectedBuilding;  // -1: no building weight
        float outside;
    };
    const Case cases[] = {
        {"in a building", StandardVenue::kPropertyId, StandardVenue::kBuilding2, 75.0, 20.0,
         StandardVenue::kBuilding2, 0.0F},
        {"on a property of two buildings", StandardVenue::kPropertyId, -1, 55.0, 5.0, -1, 1.0F},
        // A one-building property within the lock distance: its building at 1.
        {"on a property of one building", 5, -1, 505.0, 5.0, 51, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Weights weights = weigh(c.propertyId, c.buildingId, c.x, c.y);
        ASSERT_EQ(weights.size(), 1U);
        EXPECT_EQ(weights[0].propertyId, c.propertyId);
        EXPECT_FLOAT_EQ(weights[0].propertyWeight, c.outside);
        if (c.expectedBuilding < 0) {
            EXPECT_TRUE(weights[0].buildingWeights.empty());
        } else {
            ASSERT_EQ(weights[0].buildingWeights.size(), 1U);
            EXPECT_EQ(weights[0].buildingWeights[0].buildingId, c.expectedBuilding);
            EXPECT_FLOAT_EQ(weights[0].buildingWeights[0].weight, 1.0F);
        }
    }
    EXPECT_TRUE(weigh(StandardVenue::kPropertyId, 1, std::numeric_limits<double>::quiet_NaN(), 20.0).empty());
}

TEST_F(BuildingWeightsTest, PlatformFixIsIgnoredWhenNoNearbyBuildingRunsThePlatformSource) {
    const auto noImdf = switchOn([](PositioningProto::BuildingDetectParams& detect) {
        detect.set_runbuildingdetectimdfifavailable(PositioningProto::OS_PROCESSING_TYPE_NONE);
    });
    seedStandardVenue(noImdf, noImdf);
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    const Position fix(Zone(StandardVenue::kPropertyId, StandardVenue::kBuilding1, -1), Mercator(30.0, 25.0),
                       5.0F, 1.0);
    EXPECT_TRUE(
        driver.onQueue([fix](BuildingDetectorFusion& f) { return f.getWeightByImdfPosition(fix); }).empty());
}

// ---- Into the building buffers

TEST_F(BuildingWeightsTest, TwoPropertiesGiveTheBestOutsideWeightAndEveryBuilding) {
    seedStandardVenue();
    const auto bridged = TestSupport::bridgedVenue(false);
    ASSERT_NE(TestSupport::installVenueBuildingPos(*bridged, BridgedVenue::kWestHall), nullptr);
    TestSupport::LocationStatusRecorder statuses;
    BuildingFusionDriver driver(&statuses);
    driver.nearTo(200.0, 20.0);
    PropertyBuildingWeights standard(StandardVenue::kPropertyId);
    standard.propertyWeight = 0.2F;
    standard.buildingWeights.emplace_back(StandardVenue::kBuilding1, 0.5F);
    PropertyBuildingWeights twin(BridgedVenue::kPropertyId);
    twin.propertyWeight = 0.3F;
    twin.buildingWeights.emplace_back(BridgedVenue::kWestHall, 0.5F);
    const auto probabilities = driver.onQueue([&](BuildingDetectorFusion& f) {
        f.update(DataSources::GPS, {standard, twin}, TimeHelper::unixTime_ms(), nullptr);
        return f.getBuildingBufferManager().getProbMap();
    });
    // Only the larger outside weight (0.3) enters; the sum is 0.5 + 0.5 + 0.3.
    ASSERT_EQ(probabilities.size(), 3U);
    EXPECT_NEAR(probabilities.at(StandardVenue::kBuilding1).get(), 0.5 / 1.3, kTolerance);
    EXPECT_NEAR(probabilities.at(BridgedVenue::kWestHall).get(), 0.5 / 1.3, kTolerance);
    EXPECT_NEAR(probabilities.at(-1).get(), 0.3 / 1.3, kTolerance);
    // The decided building is reported with the largest building weight's share.
    const auto reported = statuses.statuses.all();
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back()->getBuildingProb(), 0.5F / 1.3F, kTolerance);
}

TEST_F(BuildingWeightsTest, AnEntranceNearTheUserUnlocksTheBuildingBuffers) {
    seedStandardVenue();
    BuildingFusionDriver driver;
    driver.nearTo(50.0, 30.0);
    PropertyBuildingWeights inside(StandardVenue::kPropertyId);
    inside.buildingWeights.emplace_back(StandardVenue::kBuilding1, 1.0F);
    const double start = TimeHelper::unixTime_ms();
    const auto stateAfter = [&driver](const std::function<void(BuildingDetectorFusion&)>& step) {
        return driver.onQueue([step](BuildingDetectorFusion& f) {
            step(f);
            return f.getBuildingBufferManager().getBufferState();
        });
    };
    // Certain evidence over 16 s locks the buffers.
    stateAfter([&](BuildingDetectorFusion& f) { f.update(DataSources::GPS, {inside}, start, nullptr); });
    EXPECT_EQ(stateAfter([&](BuildingDetectorFusion& f) {
                  f.update(DataSources::GPS, {inside}, start + 16000.0, nullptr);
              }),
              DetectorBufferState::LOCKED);
    // Deep inside, no entrance near: still locked.
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                          StandardVenue::kB1Floor0, 45.0, 35.0);
    EXPECT_EQ(stateAfter([](BuildingDetectorFusion& f) {
                  f.checkAndProcessNearbyBuildingEntrances(MercatorTime(45.0, 35.0, 5.0F, 0.0));
              }),
              DetectorBufferState::LOCKED);
    // At the west door: unlocked.
    BuildingFusionDriver::setUserPosition(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                          StandardVenue::kB1Floor0, 12.0, 25.0);
    EXPECT_EQ(stateAfter([](BuildingDetectorFusion& f) {
                  f.checkAndProcessNearbyBuildingEntrances(MercatorTime(12.0, 25.0, 5.0F, 0.0));
              }),
              DetectorBufferState::UNLOCKED);
}

}  // namespace
}  // namespace VelnoraCpp
