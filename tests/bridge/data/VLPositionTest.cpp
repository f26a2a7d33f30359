/*
 * Checks how positions, the current location and GPS fixes are built and copied. A position is
 * copied and then compared with a source that has since changed. The fix tests share a fixture
 * that holds the clock at one instant, because a fix takes its two time stamps from the clock
 * while it is being built, so the clock must be set first. Expected map coordinates come from
 * VLMercator's own projection.
 */
#include "bridge/data/VLPosition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLCurrent.h"
#include "bridge/data/VLGPSLoc.h"
#include "engine/utils/tools/TimeHelper.h"

namespace Velnora {
namespace {

TEST(VLPositionTest, CopyIsDeepAndDropsTheVariances) {
    const auto source = VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
        VLZone::initWithPropertyId_buildingId_floorId(1, 2, 3), VLMercator::initWithX_y_z(4.0, 5.0, 6.0), 2.5,
        3.5, 1700000000000.0);
    source->setVarX(1.0F);
    source->setVarY(2.0F);
    source->setCovXY(0.5F);

    // The copy is made before the building id changes to 99, so reading 2 from it afterwards
    // proves that it owns its own zone.
    const auto copy = VLPosition::initWithPosition(*source);
    source->zone()->setBuildingId(99);
    EXPECT_NE(copy->zone(), source->zone());
    EXPECT_NE(copy->loc(), source->loc());
    EXPECT_EQ(copy->zone()->buildingId(), 2);
    EXPECT_EQ(copy->loc()->y(), 5.0);
    EXPECT_EQ(copy->accuracy(), 2.5);
    EXPECT_EQ(copy->mercatorAccuracy(), 3.5);
    EXPECT_EQ(copy->timestamp(), 1700000000000.0);
    // Accuracies and time are copied, but the variances set above are not: 1.0, 2.0 and 0.5 come
    // back as 0.
    EXPECT_EQ(copy->varX(), 0.0F);
    EXPECT_EQ(copy->varY(), 0.0F);
    EXPECT_EQ(copy->covXY(), 0.0F);

    const auto bare = VLPosition::initWithZone_loc(VLZone::initWithPropertyId_buildingId_floorId(1, 2, 3),
                                                   VLMercator::initWithX_y_z(0.0, 0.0, 0.0));
    EXPECT_EQ(bare->accuracy(), 0.0);
    EXPECT_EQ(bare->timestamp(), 0.0);
    // A position without zone or point copies as one without them.
    const auto empty = VLPosition::initWithPosition(VLPosition());
    EXPECT_EQ(empty->zone(), nullptr);
    EXPECT_EQ(empty->loc(), nullptr);
}

TEST(VLPositionTest, CurrentIsIndoorOnlyWithAPositiveBuilding) {
    const auto current = VLCurrent::init();
    EXPECT_EQ(current->encrypted(), nullptr);
    EXPECT_FALSE(current->isIndoor());
    // Building 0 counts as no building here, although VLZone::type() treats an id of 0 as set.
    const std::pair<int64_t, bool> cases[] = {{0, false}, {-1, false}, {12, true}};
    for (const auto& [buildingId, indoor] : cases) {
        current->setEncrypted(
            VLPosition::initWithZone_loc(VLZone::initWithPropertyId_buildingId_floorId(1, buildingId, 3),
                                         VLMercator::initWithX_y_z(0, 0, 0)));
        EXPECT_EQ(current->isIndoor(), indoor) << buildingId;
    }
}

class VLGPSLocTest : public ::testing::Test {
  protected:
    // 2024-05-17 09:03:41.750 UTC.
    static constexpr double kNow_ms = 1715936621750.0;
    void SetUp() override {
        VelnoraCpp::TimeHelper::setClock([] { return kNow_ms; });
    }
    // Replaces the fixed clock, so it does not outlast this test.
    void TearDown() override { VelnoraCpp::TimeHelper::setClock({}); }
};

TEST_F(VLGPSLocTest, FixesAreStampedInBothReferenceTimes) {
    const auto fix = VLGPSLoc::initWithLatLng_lng_acc(45.0, 90.0, 7.0);
    // Milliseconds times 1e6 give nanoseconds. Doubles of this size lie 256 apart, so the exact
    // comparison needs a result rounded once, as the literal is.
    EXPECT_EQ(fix->eventTimeStamp, 1715936621750000000.0);
    // Counted in seconds from an epoch 978307200 s after the Unix one: 1715936621.75 becomes
    // 737629421.75.
    EXPECT_DOUBLE_EQ(fix->createdAt, 1715936621.75 - 978307200.0);
    EXPECT_EQ(fix->latitude, 45.0);
    EXPECT_EQ(fix->longitude, 90.0);
    EXPECT_EQ(fix->accuracy, 7.0);
    EXPECT_FALSE(fix->level.has_value());
    const auto projected = VLMercator::initWithLat_lng(45.0, 90.0);
    EXPECT_EQ(fix->mercatorX, projected->x());
    EXPECT_EQ(fix->mercatorY, projected->y());
}

TEST_F(VLGPSLocTest, LocationFixKeepsItsFloorLevel) {
    const auto withFloor = VLGPSLoc::initWithLocation(CLLocation{{43.5, -79.25}, 12.0, 2});
    EXPECT_EQ(withFloor->latitude, 43.5);
    EXPECT_EQ(withFloor->longitude, -79.25);
    EXPECT_EQ(withFloor->accuracy, 12.0);
    EXPECT_EQ(withFloor->level, 2);
    EXPECT_EQ(withFloor->mercatorY, VLMercator::initWithLat_lng(43.5, -79.25)->y());
    EXPECT_FALSE(VLGPSLoc::initWithLocation(CLLocation{{43.5, -79.25}, 12.0, std::nullopt})->level);
}

TEST_F(VLGPSLocTest, MapPointFixHasFixedAccuracyAndNoLevel) {
    const auto point = VLMercator::initWithLat_lng(-33.75, 151.25);
    // Latitude and longitude are computed back from the map point, hence the tolerance below,
    // while x is kept exactly as given.
    const auto fix = VLGPSLoc::initWithMercator_y(point->x(), point->y());
    EXPECT_EQ(fix->accuracy, 16.0);
    EXPECT_FALSE(fix->level.has_value());
    EXPECT_EQ(fix->mercatorX, point->x());
    EXPECT_NEAR(fix->latitude, -33.75, 1e-9);
    EXPECT_NEAR(fix->longitude, 151.25, 1e-9);
    EXPECT_EQ(fix->eventTimeStamp, 1715936621750000000.0);
}

}  // namespace
}  // namespace Velnora
