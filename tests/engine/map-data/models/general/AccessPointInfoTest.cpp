/*
 * Checks how access point messages turn into per-floor placements: a parent offset is added to the
 * local values, and out-of-range probabilities collapse to zero. Each test builds a protobuf
 * message through two helpers, constructs an AccessPointInfo or a lone AccessPointCovar from it,
 * and reads the result back through getters. The info object indexes its placements by floor id
 * and passes its own ids and BSSID on to them, so the tests look at both levels. Null parents,
 * repeated floors, copies and setters are covered as separate cases.
 */
#include "engine/map-data/models/general/AccessPointInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

constexpr int32_t kProperty = 2;
constexpr int32_t kBuilding = 8;

// An empty optional leaves the probability field unset, which differs from sending 0. The other
// numbers are exact in binary floating point, so later sums can be compared without a tolerance.
PositioningProto::AccessPointCovar covarMessage(std::optional<float> floorProbability) {
    PositioningProto::AccessPointCovar message;
    if (floorProbability.has_value()) message.set_floorprobability(*floorProbability);
    message.set_xlocal(1.5f);
    message.set_ylocal(-2.0f);
    message.set_varx(3.0f);
    message.set_vary(4.0f);
    message.set_covxy(0.5f);
    return message;
}

// Appends an entry without looking for an existing key, so calling it twice with one floor id puts
// two entries for that floor in the message. The repeated-floor test depends on this.
void addFloor(PositioningProto::AccessPointInfo* message, int32_t floorId, std::optional<float> probability) {
    auto* pair = message->add_floorcovarmap();
    pair->set_key(floorId);
    *pair->mutable_value() = covarMessage(probability);
}

TEST(AccessPointInfoTest, FloorProbabilityOutsideTheUnitIntervalOrMissingBecomesZero) {
    struct Case {
        std::optional<float> message;
        double expected;
    };
    // Both ends of the interval, 0 and 1, are kept, while values outside it fall to 0 instead of
    // being clamped: 1.5 gives 0, not 1. NaN needs its own row because ordered comparisons with it
    // are false, so a check written as "below 0 or above 1" would let it through.
    const Case cases[] = {
        {1.0f, 1.0},
        {0.0f, 0.0},
        {0.25f, 0.25},
        {1.5f, 0.0},
        {-0.1f, 0.0},
        {std::nullopt, 0.0},
        {std::numeric_limits<float>::quiet_NaN(), 0.0},
        {std::numeric_limits<float>::infinity(), 0.0},
    };
    for (const Case& c : cases) {
        const AccessPointCovar covar(covarMessage(c.message), nullptr, 1);
        // The -99 in the failure text marks the row whose probability is missing.
        EXPECT_DOUBLE_EQ(covar.getFloorProbability(), c.expected)
            << (c.message.has_value() ? *c.message : -99.0f);
    }
}

TEST(AccessPointInfoTest, PlacementsAreParentOffsetsPlusLocalValuesPerFloor) {
    // The parent carries -1 as its floor, so the floor id 3 expected further down has to come from
    // the map key.
    const ParentMercatorOffset building(kProperty, kBuilding, -1, 10.0, 20.0);
    PositioningProto::AccessPointInfo message;
    message.set_ssid("venue-wifi");
    addFloor(&message, 3, 0.75f);
    addFloor(&message, 5, 0.25f);
    const AccessPointInfo info(message, &building, "aa:bb:cc:dd:ee:ff");

    EXPECT_EQ(info.getBssid(), "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(info.getSsid(), "venue-wifi");
    EXPECT_EQ(info.getPropertyId(), kProperty);
    EXPECT_EQ(info.getBuildingId(), kBuilding);
    EXPECT_DOUBLE_EQ(info.getXOffset(), 10.0);
    EXPECT_DOUBLE_EQ(info.getYOffset(), 20.0);
    EXPECT_EQ(info.getFloorCovarMap().size(), 2u);
    // A floor without an entry gives a null pointer, not an empty placement, so callers must check
    // before dereferencing.
    EXPECT_EQ(info.getFloorAccessPointCovar(4), nullptr);

    const auto covar = info.getFloorAccessPointCovar(3);
    ASSERT_NE(covar, nullptr);
    // Parent offset plus local value: 10.0 + 1.5 = 11.5 for x and 20.0 + (-2.0) = 18.0 for y.
    EXPECT_DOUBLE_EQ(covar->getX(), 11.5);
    EXPECT_DOUBLE_EQ(covar->getY(), 18.0);
    EXPECT_DOUBLE_EQ(covar->getZ(), 0.0);
    EXPECT_EQ(covar->getFloorId(), 3);
    EXPECT_EQ(covar->getPropertyId(), kProperty);
    EXPECT_EQ(covar->getBuildingId(), kBuilding);
    EXPECT_EQ(covar->getBssid(), "aa:bb:cc:dd:ee:ff");
    EXPECT_DOUBLE_EQ(covar->getFloorProbability(), 0.75);
    EXPECT_FLOAT_EQ(covar->getVarX(), 3.0f);
    EXPECT_FLOAT_EQ(covar->getVarY(), 4.0f);
    EXPECT_FLOAT_EQ(covar->getCovXY(), 0.5f);
}

TEST(AccessPointInfoTest, ARepeatedFloorKeepsTheLaterPlacement) {
    PositioningProto::AccessPointInfo message;
    addFloor(&message, 3, 0.75f);
    addFloor(&message, 3, 0.5f);
    const AccessPointInfo info(message, nullptr, "x");
    ASSERT_NE(info.getFloorAccessPointCovar(3), nullptr);
    // The second entry replaces the first, so 0.5 is expected and neither 0.75 nor a sum of the
    // two.
    EXPECT_DOUBLE_EQ(info.getFloorAccessPointCovar(3)->getFloorProbability(), 0.5);
}

TEST(AccessPointInfoTest, WithoutParentsIdsAreMinusOneOffsetsZeroAndTheBssidEmpty) {
    PositioningProto::AccessPointInfo message;
    addFloor(&message, 3, 0.5f);
    const AccessPointInfo info(message, nullptr, "ap");
    EXPECT_EQ(info.getPropertyId(), -1);
    EXPECT_EQ(info.getBuildingId(), -1);
    EXPECT_DOUBLE_EQ(info.getXOffset(), 0.0);
    EXPECT_DOUBLE_EQ(info.getYOffset(), 0.0);
    ASSERT_NE(info.getFloorAccessPointCovar(3), nullptr);
    // With no parent the offset is zero, so the local values come through unchanged.
    EXPECT_DOUBLE_EQ(info.getFloorAccessPointCovar(3)->getX(), 1.5);
    EXPECT_DOUBLE_EQ(info.getFloorAccessPointCovar(3)->getY(), -2.0);

    // A placement gets its BSSID from the info that owns it. Built directly with a null owner it
    // has none, and the ids fall back to -1.
    const AccessPointCovar orphan(covarMessage(0.5f), nullptr, 3);
    EXPECT_EQ(orphan.getBssid(), "");
    EXPECT_EQ(orphan.getPropertyId(), -1);
    EXPECT_EQ(orphan.getBuildingId(), -1);
}

TEST(AccessPointInfoTest, CopiesShareThePlacements) {
    PositioningProto::AccessPointInfo message;
    addFloor(&message, 3, 0.5f);
    const AccessPointInfo info(message, nullptr, "ap");
    const AccessPointInfo copy(info);  // NOLINT(performance-unnecessary-copy-initialization)
    // Compares pointers, not contents: a copy that cloned its placements would fail here even with
    // equal values.
    EXPECT_EQ(copy.getFloorAccessPointCovar(3), info.getFloorAccessPointCovar(3));
}

TEST(AccessPointCovarTest, SettersStoreExceptZ) {
    AccessPointCovar covar(covarMessage(0.5f), nullptr, 3);
    covar.setX(7.0);
    covar.setY(8.0);
    // The 9.0 is discarded: z still reads 0.0 below, while the other five setters take effect.
    covar.setZ(9.0);
    covar.setVarX(1.0f);
    covar.setVarY(2.0f);
    covar.setCovXY(-0.25f);
    EXPECT_DOUBLE_EQ(covar.getX(), 7.0);
    EXPECT_DOUBLE_EQ(covar.getY(), 8.0);
    EXPECT_DOUBLE_EQ(covar.getZ(), 0.0);
    EXPECT_FLOAT_EQ(covar.getVarX(), 1.0f);
    EXPECT_FLOAT_EQ(covar.getVarY(), 2.0f);
    EXPECT_FLOAT_EQ(covar.getCovXY(), -0.25f);
}

}  // namespace
}  // namespace VelnoraCpp
