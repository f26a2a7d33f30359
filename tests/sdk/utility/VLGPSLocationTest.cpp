/*
 * Checks that a location copies the platform fix and takes its creation time from the engine
 * clock.
 */
#include "sdk/utility/VLGPSLocation.h"

#include <gtest/gtest.h>

#include "engine/utils/tools/TimeHelper.h"

namespace Velnora {
namespace {

TEST(VLGPSLocationTest, KeepsTheFixAndStampsItsOwnCreationInAbsoluteTime) {
    // 2024-05-17 09:03:41.750 UTC; the platform's absolute time counts from 2001-01-01.
    VelnoraCpp::TimeHelper::setClock([] { return 1715936621750.0; });
    PlatformLocation fix;
    fix.coordinate = {48.8584, 2.2945};
    fix.horizontalAccuracy = 12.5;
    fix.floorLevel = 3;
    const VLGPSLocation location(fix);
    // The time is stamped in the constructor, so the clock can go back before the checks.
    VelnoraCpp::TimeHelper::setClock(nullptr);

    EXPECT_EQ(location.latitude, 48.8584);
    EXPECT_EQ(location.longitude, 2.2945);
    EXPECT_EQ(location.accuracy, 12.5);
    // Milliseconds become seconds, less the seconds from 1970 to 2001: 737629421.75.
    EXPECT_DOUBLE_EQ(location.createdAt, 1715936621.75 - 978307200.0);
    EXPECT_EQ(location.maxTimeDelta, 120.0);
    EXPECT_EQ(location.maxAccuracyTH, 50.0);
}

}  // namespace
}  // namespace Velnora
