#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "tests/engine/data-fusion/floor-detection/fusion/FloorFusionTestSupport.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FloorFusionFixture;
using TestSupport::rect;

class FloorDetectorFusionHeightsTest : public FloorFusionFixture {};

// A three-floor building whose storeys are joined by stairs drawn from the upper floor down (delta
// height -4.5, reversible) between floors 0 and 1, and by an escalator that only goes down from floor 2
// to floor 1; its parameters give a default storey height of 6 m.
constexpr int kTower = 3;
std::unique_ptr<TestSupport::VenueBuilder> towerVenue() {
    auto venue = std::make_unique<TestSupport::VenueBuilder>(1);
    venue->name("Heights").boundary(rect(0.0, 0.0, 100.0, 60.0));
    TestSupport::BuildingBuilder& tower = venue->building(kTower);
    tower.name("Tower").outline(rect(10.0, 10.0, 50.0, 40.0)).origin({20.0, 15.0});
    for (int n = 0; n <= 2; ++n)
        tower.floor(n).pathway(rect(10.0, 22.0, 50.0, 28.0), {{12.0, 25.0}, {48.0, 25.0}});
    tower.stairs(1, 0, rect(34.0, 10.0, 40.0, 16.0), {37.0, 13.0});
    tower.escalator(2, 1, rect(40.0, 17.0, 44.0, 21.0), {42.0, 19.0});
    return venue;
}

TEST_F(FloorDetectorFusionHeightsTest, StoreyHeightsComeFromTheTransitionsElseTheBuildingDefault) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = towerVenue();
    TestSupport::installVenueBuildingPos(*venue, kTower, [](PositioningProto::BuildingParams& params) {
        params.mutable_floordetectparams()->set_floordeltaheight(6.0f);
    });
    FloorDetectorFusion fusion(1, kTower, &init_, &zone_, &sources_, &processing_, &requests_);
    FloorDetectorFusionTestPeer peer(fusion);
    EXPECT_EQ(peer.floorIdToFloorNumber(), (std::unordered_map<int32_t, int32_t>{{30, 0}, {31, 1}, {32, 2}}));
    EXPECT_FLOAT_EQ(peer.defaultFloorHeight(), 6.0f);
    // The reversible stairs give 4.5 m both ways; the one-way escalator only downwards, so the way up
    // from floor 1 falls back to the default.
    EXPECT_EQ(peer.floorHeightUp(), (std::unordered_map<int32_t, float>{{30, 4.5f}, {31, 6.0f}}));
    EXPECT_EQ(peer.floorHeightDown(), (std::unordered_map<int32_t, float>{{31, 4.5f}, {32, 4.5f}}));
}

// On the standard building (4.5 m storeys), heights add up storey by storey from the current floor in
// either direction, end at the last floor there is, and are 0 for the current floor itself.
TEST_F(FloorDetectorFusionHeightsTest, TransitionHeightsAddUpTheStoreysWalked) {
    installBuilding();
    peer().initializeIfNecessary(kFloor0, USER_INPUT, at(30.0, 25.0, 5.0f), now());
    ASSERT_EQ(peer().curFloorId(), kFloor0);
    EXPECT_FLOAT_EQ(peer().transitionHeight(0, 1), 4.5f);
    EXPECT_FLOAT_EQ(peer().transitionHeight(0, 2), 9.0f);
    EXPECT_FLOAT_EQ(peer().transitionHeight(0, 5), 9.0f);
    EXPECT_FLOAT_EQ(peer().transitionHeight(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(peer().transitionHeight(0, -1), 0.0f);
    peer().initializeIfNecessary(kFloor2, USER_INPUT, at(30.0, 25.0, 5.0f), now());
    EXPECT_FLOAT_EQ(peer().transitionHeight(2, 0), 9.0f);
    EXPECT_FLOAT_EQ(peer().transitionHeight(2, 1), 4.5f);
}

// A height change counts as a move from the current floor to another when it goes the same way and
// covers at least half the height between them; it is then rewritten to the full height, its end moved
// on by the time the whole height takes at the pace so far (started 1000, now 5000, ratio 0.8: 10000).
TEST_F(FloorDetectorFusionHeightsTest, AMatchingHeightChangeIsRewrittenToTheFullHeight) {
    installBuilding();
    peer().initializeIfNecessary(kFloor0, USER_INPUT, at(30.0, 25.0, 5.0f), now());
    std::optional<StableHeightChangeEvent> rewritten;
    ASSERT_TRUE(peer().isValidTransition(kFloor1, StableHeightChangeEvent(3.6f, 1000.0, 5000.0), &rewritten));
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_FLOAT_EQ(rewritten->deltaHeight, 4.5f);
    EXPECT_DOUBLE_EQ(rewritten->startTime, 1000.0);
    EXPECT_NEAR(rewritten->endTime, 10000.0, 1e-3);
    EXPECT_TRUE(peer().barometerDirectionMatches());
    EXPECT_FLOAT_EQ(peer().barometerHeightRatio(), 0.8f);

    EXPECT_FALSE(
        peer().isValidTransition(kFloor0, StableHeightChangeEvent(4.5f, 1000.0, 5000.0), &rewritten));
    EXPECT_FLOAT_EQ(rewritten->deltaHeight, 4.5f);
    EXPECT_FALSE(peer().isValidTransition(kFloor1, std::nullopt));
    EXPECT_FALSE(peer().isValidTransition(99, StableHeightChangeEvent(4.5f, 1000.0, 5000.0)));
}

// Two storeys of 9 m between the current floor and the floor two up, Wi-Fi positions for that floor: a
// rise of 5 m in progress (ratio 0.56) is that very change, so the position is refused until it ends; a
// fall of 5 m is the wrong direction by more than half, also refused; a rise of 4 m (0.44) says nothing,
// and the initialisation goes ahead. The barometer itself, and platform positions during a matching
// change, are never refused.
TEST_F(FloorDetectorFusionHeightsTest, NewFloorsAreCheckedAgainstTheHeightChangeInProgress) {
    installBuilding();
    struct Case {
        const char* name;
        float dh;
        DataSources source;
        bool accepted;
        bool directionMatches;
    };
    const Case cases[] = {
        {"rise of 5 m", 5.0f, WIFI_RSS_POSITIONS, false, true},
        {"fall of 5 m", -5.0f, WIFI_RSS_POSITIONS, false, false},
        {"rise of 4 m", 4.0f, WIFI_RSS_POSITIONS, true, true},
        {"platform position, rise of 5 m", 5.0f, IMDF_WIFI_POSITION, true, true},
        {"barometer, rise of 5 m", 5.0f, BAROMETER, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        processing_.setCurTransitionStatus(std::nullopt);
        const double t0 = now();
        peer().initializeIfNecessary(kFloor0, USER_INPUT, at(30.0, 25.0, 5.0f), t0);
        ASSERT_EQ(init_.count(), 1u);
        processing_.setCurTransitionStatus(StableHeightChangeEvent(c.dh, t0 + 1000.0, t0 + 6000.0));
        testing::internal::CaptureStdout();
        peer().initializeIfNecessary(kFloor2, c.source, at(30.0, 25.0, 10.0f), t0 + 6000.0);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(init_.count(), c.accepted ? 2u : 1u);
        EXPECT_EQ(peer().curFloorId(), c.accepted ? kFloor2 : kFloor0);
        EXPECT_EQ(TestSupport::countOf(log, "cur_tr_status: wrong direction"), c.dh < 0.0f ? 1u : 0u);
        if (c.source != BAROMETER) {
            EXPECT_EQ(peer().barometerDirectionMatches(), c.directionMatches);
            EXPECT_NEAR(peer().barometerHeightRatio(), std::abs(c.dh) / 9.0f, 1e-5f);
        }
    }
}

// The direction and ratio of a check that measured a change describe that change only: once no height
// change is in progress, a fall measured earlier no longer refuses new floors.
TEST_F(FloorDetectorFusionHeightsTest, AnEarlierWrongDirectionNoLongerRefusesOnceTheChangeIsOver) {
    installBuilding();
    const double t0 = now();
    peer().initializeIfNecessary(kFloor0, USER_INPUT, at(30.0, 25.0, 5.0f), t0);
    processing_.setCurTransitionStatus(StableHeightChangeEvent(-5.0f, t0 + 1000.0, t0 + 6000.0));
    peer().initializeIfNecessary(kFloor2, WIFI_RSS_POSITIONS, at(30.0, 25.0, 10.0f), t0 + 6000.0);
    ASSERT_EQ(init_.count(), 1u);
    ASSERT_FALSE(peer().barometerDirectionMatches());
    processing_.setCurTransitionStatus(std::nullopt);
    peer().initializeIfNecessary(kFloor2, WIFI_RSS_POSITIONS, at(30.0, 25.0, 10.0f), t0 + 9000.0);
    EXPECT_EQ(init_.count(), 2u);
    EXPECT_EQ(peer().curFloorId(), kFloor2);
}

}  // namespace
}  // namespace VelnoraCpp
