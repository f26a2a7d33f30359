/*
 * Checks when a kiosk's fixed position may be handed out in place of the user's own estimate. Each
 * test sets a kiosk position, switches verification on or off and reads the result of
 * getPosition(). With verification on, that result depends on two values shared through Current:
 * the user estimate and the map-to-real scale. The estimate must lie in the same property,
 * building and floor and within 15 real metres. With verification off, a stored position is
 * returned regardless. Because Current is shared, the fixture resets it around each test.
 */
#include "engine/core/KioskManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"

namespace VelnoraCpp {
namespace {

constexpr int32_t kProperty = 1;
constexpr int32_t kBuilding = 1;
constexpr int32_t kFloor = 10;

// The kiosk stands at (20, 30) on floor 10 of building 1, with its own accuracy and time.
Position kioskSpot(int32_t buildingId = kBuilding, int32_t floorId = kFloor) {
    // The values 2, 3 and 0.5 are the X variance, Y variance and covariance, followed by the
    // timestamp. They differ from those in userAt(), so a result mixed with the estimate would
    // show up.
    return Position(kProperty, buildingId, floorId, 20.0, 30.0, 0.0, 2.0f, 3.0f, 0.5f, 1796083200000.0);
}

Position userAt(double x, double y, int32_t floorId = kFloor, int32_t buildingId = kBuilding,
                int32_t propertyId = kProperty) {
    return Position(propertyId, buildingId, floorId, x, y, 0.0, 9.0f, 9.0f, 0.0f, 1796083299000.0);
}

class KioskManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }
};

TEST_F(KioskManagerTest, StartsEmptyWithVerificationOn) {
    const KioskManager kiosk;
    EXPECT_TRUE(kiosk.isVerifyPosition());
    // The estimate is placed exactly on the kiosk spot used elsewhere, so the null result can only
    // come from the kiosk position not having been set.
    Current::user_position.set(userAt(20.0, 30.0));
    EXPECT_EQ(kiosk.getPosition(), nullptr);
}

// A table of kiosk, estimate and scale combinations. Ids of -1 never verify, even when kiosk and
// estimate agree on them, but they do not block the hand-out once verification is off.
TEST_F(KioskManagerTest, KioskPositionIsHandedOutOnlyWhenTheUserEstimateConfirmsIt) {
    // Ordered comparisons with NaN are false, so a check that refuses only when the distance
    // exceeds the limit would let this estimate through. The position has to be accepted on a
    // distance within the limit instead.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Position kiosk;
        bool verify;
        std::optional<Position> user;
        // Real metres per map metre. An offset of (4.5, 6) is 7.5 map metres, which at 2 makes 15
        // and passes; (4.8, 6.4) is 8, which makes 16 and fails.
        float mapToReal;
        bool handedOut;
    } cases[] = {
        {"verification on, no estimate yet", kioskSpot(), true, std::nullopt, 1.0f, false},
        {"verification off, no estimate yet", kioskSpot(), false, std::nullopt, 1.0f, true},
        {"same spot", kioskSpot(), true, userAt(20.0, 30.0), 1.0f, true},
        {"another floor of the same building", kioskSpot(), true, userAt(20.0, 30.0, 11), 1.0f, false},
        {"another building", kioskSpot(), true, userAt(20.0, 30.0, kFloor, 2), 1.0f, false},
        {"another property", kioskSpot(), true, userAt(20.0, 30.0, kFloor, kBuilding, 2), 1.0f, false},
        {"outdoor kiosk, building -1", kioskSpot(-1, kFloor), true, userAt(20.0, 30.0, kFloor, -1), 1.0f,
         false},
        {"kiosk without floor", kioskSpot(kBuilding, -1), true, userAt(20.0, 30.0, -1), 1.0f, false},
        {"outdoor kiosk, verification off", kioskSpot(-1, -1), false, std::nullopt, 1.0f, true},
        // (29, 42) is 15 m from (20, 30): 9, 12, 15.
        {"exactly 15 m", kioskSpot(), true, userAt(29.0, 42.0), 1.0f, true},
        {"just above 15 m", kioskSpot(), true, userAt(29.0, 42.01), 1.0f, false},
        {"7.5 map metres at 2 real metres each", kioskSpot(), true, userAt(24.5, 36.0), 2.0f, true},
        {"8 map metres at 2 real metres each", kioskSpot(), true, userAt(24.8, 36.4), 2.0f, false},
        {"estimate not a number", kioskSpot(), true, userAt(kNaN, 30.0), 1.0f, false},
        {"far, verification off", kioskSpot(), false, userAt(500.0, 500.0, 11), 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case without an estimate stores an empty optional, which also clears the estimate left
        // by the case before.
        Current::user_position.set(c.user);
        Current::map_to_real_scf.store(c.mapToReal);
        KioskManager kiosk;
        kiosk.setPosition(c.kiosk);
        kiosk.setVerifyPosition(c.verify);
        EXPECT_EQ(kiosk.isVerifyPosition(), c.verify);
        const std::shared_ptr<IPosition> position = kiosk.getPosition();
        ASSERT_EQ(position != nullptr, c.handedOut);
        if (!position) continue;
        // Always the kiosk's own values, never the estimate's.
        EXPECT_EQ(position->getPropertyId(), c.kiosk.getPropertyId());
        EXPECT_EQ(position->getBuildingId(), c.kiosk.getBuildingId());
        EXPECT_EQ(position->getFloorId(), c.kiosk.getFloorId());
        // Exact comparison is intended: the values are copied and never computed, so no rounding
        // can creep in.
        EXPECT_EQ(position->getX(), 20.0);
        EXPECT_EQ(position->getY(), 30.0);
        EXPECT_EQ(position->getVarX(), 2.0f);
        EXPECT_EQ(position->getVarY(), 3.0f);
        EXPECT_EQ(position->getCovXY(), 0.5f);
        EXPECT_EQ(position->getTimestamp(), 1796083200000.0);
    }
}

// Callers own what they receive: a copy handed out earlier must not change when the kiosk is
// moved.
TEST_F(KioskManagerTest, EachCallReturnsANewCopyAndALaterPositionReplacesTheEarlier) {
    KioskManager kiosk;
    kiosk.setVerifyPosition(false);
    kiosk.startKioskMode();
    kiosk.setPosition(kioskSpot());
    const std::shared_ptr<IPosition> first = kiosk.getPosition();
    ASSERT_NE(first, nullptr);
    // `first` is still held here, so its address cannot be reused and differing pointers do prove
    // a separate object.
    EXPECT_NE(kiosk.getPosition(), first);

    kiosk.setPosition(Position(kProperty, kBuilding, 11, 5.0, 6.0, 0.0, 1.0f, 1.0f, 0.0f, 7.0));
    const std::shared_ptr<IPosition> second = kiosk.getPosition();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getFloorId(), 11);
    EXPECT_EQ(second->getX(), 5.0);
    // The earlier copy keeps floor 10 although the kiosk now stands on floor 11.
    EXPECT_EQ(first->getFloorId(), kFloor);
    kiosk.stopKioskMode();
    // Leaving kiosk mode does not clear the stored position.
    EXPECT_NE(kiosk.getPosition(), nullptr);
}

TEST_F(KioskManagerTest, EveryRequestIsLogged) {
    const KioskManager kiosk;
    testing::internal::CaptureStdout();
    kiosk.getPosition();
    // The whole output is compared, so the request must log exactly this one line, even though no
    // position is set and the call returns null.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "VELNORALib DEBUG:    KioskManager -> Get Position Requested\n");
}

}  // namespace
}  // namespace VelnoraCpp
