/*
 * Checks the two routing thresholds, the distance that triggers a new route and the distance at
 * which the destination counts as reached. A value is looked up in the zone's building first, then
 * in its property, then in fixed defaults, and is scaled to map metres on request. The fixture
 * installs one building far from the equator so that a missing or wrong scale shows in the
 * numbers. Scale and positioning mode also live in the static Current, which tests change and the
 * fixture resets.
 */
#include "engine/map-routing/RouteRecalculation.h"

#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Current.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::rect;

constexpr int kProperty = 7;
constexpr int kBuilding = 71;
constexpr int kFloor = 710;
constexpr int kUnknownProperty = 99;
constexpr int kUnknownBuilding = 98;
constexpr int kEquatorProperty = 5;
// About 52 degrees north: a map metre there is about 0.62 real metres.
constexpr double kNorth = 6.8e6;

// A one-building venue far from the equator, so that map and real metres differ. Its building parameters
// are the venue builder's (re-route beyond 10 m, destination reached within 2 m) unless `edit` changes them.
class RouteRecalculationTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        // Current is static and outlives a test, so each test starts from reset values, whatever
        // ran before.
        Current::resetForTesting();
        venue_.origin({0.0, kNorth}).boundary(rect(0.0, kNorth, 100.0, kNorth + 60.0));
        TestSupport::BuildingBuilder& b = venue_.building(kBuilding);
        b.outline(rect(10.0, kNorth + 10.0, 50.0, kNorth + 40.0)).origin({20.0, kNorth + 15.0});
        b.floor(0, kFloor).pathway(rect(10.0, kNorth + 22.0, 50.0, kNorth + 28.0),
                                   {{12.0, kNorth + 25.0}, {48.0, kNorth + 25.0}});
        building_ = TestSupport::installVenueBuilding(venue_, kBuilding);
        ASSERT_NE(building_, nullptr);
        // The parameters are installed separately from the building's map data, which lets a test
        // replace them later.
        installParams(venue_.buildingParams(kBuilding));
        const std::shared_ptr<PropertyData> property = manager().providePropertyData(kProperty);
        ASSERT_NE(property, nullptr);
        // The expected map values are computed from the property's own factor, so they do not
        // depend on Current.
        realToMap_ = property->getPropertyInfo()->getRealToMap();
        // Guards the fixture itself: with a factor near 1, real and map metres would look alike
        // and the scaling checks would prove nothing. Here 10 real metres become about 16 map
        // metres.
        ASSERT_GT(realToMap_, 1.5F);
    }
    void TearDown() override {
        // Clears the mode or scale a test has set before the next one runs.
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Replaces the whole parameter object of the building, so a test can call it again in mid-run.
    void installParams(const PositioningProto::BuildingParams& message) {
        building_->setBuildingParams(std::make_shared<BuildingParams>(message));
    }

    TestSupport::VenueBuilder venue_{kProperty};
    std::shared_ptr<TestSupport::TestBuildingDataUI> building_;
    float realToMap_ = 1.0F;
};

// Both expected values are in real metres; the map values follow from them by the property's
// factor.
struct ThresholdCase {
    const char* name;
    Zone zone;
    float recalculateReal;
    float reachedReal;
};

TEST_F(RouteRecalculationTest, ThresholdsComeFromTheBuildingThenThePropertyInRealAndMapMetres) {
    const RouteRecalculation recalculation(&manager());
    const std::vector<ThresholdCase> cases = {
        {"building parameters", Zone(kProperty, kBuilding, kFloor), 10.0F, 2.0F},
        {"outside buildings: the property's values", Zone(kProperty, -1, -1), 20.0F, 1.0F},
        {"building without data: the property's values", Zone(kProperty, kUnknownBuilding, 1), 20.0F, 1.0F},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteThReal(c.zone), c.recalculateReal);
        // With false the general getter must agree with the one that returns real metres.
        EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteTh(c.zone, false), c.recalculateReal);
        EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteTh(c.zone, true), c.recalculateReal * realToMap_);
        EXPECT_FLOAT_EQ(recalculation.getReachedDestinationThReal(c.zone), c.reachedReal);
        EXPECT_FLOAT_EQ(recalculation.getReachedDestinationTh(c.zone, false), c.reachedReal);
        EXPECT_FLOAT_EQ(recalculation.getReachedDestinationTh(c.zone, true), c.reachedReal * realToMap_);
    }
}

TEST_F(RouteRecalculationTest, MapThresholdsTakeTheScaleOfTheZonesOwnPropertyWhicheverIsCurrent) {
    // A second property on the equator, where a map metre is a real metre; the engine's own factors are
    // those of whichever property it is on.
    TestSupport::VenueBuilder equator{kEquatorProperty};
    equator.origin({0.0, 0.0}).boundary(rect(0.0, 0.0, 100.0, 60.0));
    const std::shared_ptr<PropertyData> equatorData = TestSupport::installVenueProperty(equator);
    ASSERT_NE(equatorData, nullptr);
    const float equatorRealToMap = equatorData->getPropertyInfo()->getRealToMap();
    // Keeps the two properties clearly apart: about 1.0 here against more than 1.5 in the north.
    ASSERT_NEAR(equatorRealToMap, 1.0F, 1e-3F);

    const RouteRecalculation recalculation(&manager());
    const Zone north(kProperty, kBuilding, kFloor);  // the building's parameters: 10 m and 2 m
    const Zone onEquator(kEquatorProperty, -1, -1);  // the property's defaults: 20 m and 1 m
    // Each zone is asked under both engine scales. Were the engine's factor used, the northern
    // threshold would come out near 10 instead of about 16 while the equator is current.
    for (const bool northIsCurrent : {false, true}) {
        SCOPED_TRACE(northIsCurrent ? "the northern property is current"
                                    : "the equator's property is current");
        const float current = northIsCurrent ? realToMap_ : equatorRealToMap;
        // The factors are written by hand to stand for a change of property, and are kept
        // reciprocal to each other.
        Current::real_to_map_scf = current;
        Current::map_to_real_scf = 1.0F / current;
        EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteTh(north, true), 10.0F * realToMap_);
        EXPECT_FLOAT_EQ(recalculation.getReachedDestinationTh(north, true), 2.0F * realToMap_);
        EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteTh(onEquator, true), 20.0F * equatorRealToMap);
        EXPECT_FLOAT_EQ(recalculation.getReachedDestinationTh(onEquator, true), 1.0F * equatorRealToMap);
        // In real metres the scale plays no part.
        EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteTh(north, false), 10.0F);
        EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteTh(onEquator, false), 20.0F);
    }
}

TEST_F(RouteRecalculationTest, WithoutPropertyDataTheDefaultsUseTheEngineScale) {
    // 1.25 differs both from 1 and from the northern factor, so the result tells which scale was
    // used: 20 m gives 25 and 1 m gives 1.25.
    Current::real_to_map_scf = 1.25F;
    const Zone zone(kUnknownProperty, kUnknownBuilding, 1);
    const RouteRecalculation withManager(&manager());
    const RouteRecalculation withoutProvider(nullptr);
    for (const RouteRecalculation* recalculation : {&withManager, &withoutProvider}) {
        SCOPED_TRACE(recalculation == &withManager ? "map-data manager" : "no provider");
        EXPECT_FLOAT_EQ(recalculation->getRecalculateRouteTh(zone, false), 20.0F);
        EXPECT_FLOAT_EQ(recalculation->getRecalculateRouteTh(zone, true), 25.0F);
        EXPECT_FLOAT_EQ(recalculation->getReachedDestinationTh(zone, false), 1.0F);
        EXPECT_FLOAT_EQ(recalculation->getReachedDestinationTh(zone, true), 1.25F);
    }
    // Without a provider even a known zone takes the engine's scale.
    EXPECT_FLOAT_EQ(withoutProvider.getRecalculateRouteTh(Zone(kProperty, kBuilding, kFloor), true), 25.0F);
}

TEST_F(RouteRecalculationTest, UnusableBuildingValuesFallBackToTheProperty) {
    const RouteRecalculation recalculation(&manager());
    const Zone zone(kProperty, kBuilding, kFloor);
    // NaN fails every ordered comparison and infinity passes a plain test for being positive, so
    // each kind of unusable number gets its own run.
    for (const float bad :
         {0.0F, -3.0F, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // Starts from a fresh copy each time, so only the two thresholds differ from the fixture's
        // message.
        PositioningProto::BuildingParams message = venue_.buildingParams(kBuilding);
        message.mutable_routingparams()->set_recalculateroutethmeters(bad);
        message.mutable_routingparams()->set_reachdestinationthmeters(bad);
        installParams(message);
        // 20 m and 1 m are the property's values; the building's own 10 m and 2 m must not
        // reappear.
        EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteThReal(zone), 20.0F);
        EXPECT_FLOAT_EQ(recalculation.getReachedDestinationThReal(zone), 1.0F);
    }
    // A building without parameters at all.
    building_->setBuildingParams(nullptr);
    EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteThReal(zone), 20.0F);
}

TEST_F(RouteRecalculationTest, WayfindingModeReachesTheDestinationWithinATenthOfAMetre) {
    const RouteRecalculation recalculation(&manager());
    const Zone zone(kProperty, kBuilding, kFloor);
    // The mode is set after the object is built, so the threshold has to follow the mode at the
    // time of the call.
    Current::setPositioningMode(MODE_WAYFINDING);
    // The mode overrides even a usable building value, which is 2 m here.
    EXPECT_FLOAT_EQ(recalculation.getReachedDestinationThReal(zone), 0.1F);
    EXPECT_FLOAT_EQ(recalculation.getReachedDestinationTh(zone, true), 0.1F * realToMap_);
    // The recalculation threshold does not depend on the mode.
    EXPECT_FLOAT_EQ(recalculation.getRecalculateRouteThReal(zone), 10.0F);
}

}  // namespace
}  // namespace VelnoraCpp
