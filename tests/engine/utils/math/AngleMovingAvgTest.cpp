/*
 * Checks a moving average of angles over a fixed number of latest values. Each `add` puts an angle
 * into the window, drops the oldest once it is full and returns the new mean within [-π, π). The
 * same mean can be read again later, and is absent until something has been added.
 */
#include "engine/utils/helpers/AngleMovingAvg.h"

#include <gtest/gtest.h>

#include <string>

namespace VelnoraCpp {
namespace {

constexpr float kPi = 3.1415927F;

TEST(AngleMovingAvgTest, AveragesAcrossSouthAndSlides) {
    AngleMovingAvg average(2);
    EXPECT_TRUE(average.empty());
    EXPECT_FALSE(average.getCurAvg().has_value());
    // With one angle in a window of two, the mean covers just that angle.
    EXPECT_FLOAT_EQ(average.add(3.0F), 3.0F);
    // The mean of the sines is 0 and π reduces to -π.
    EXPECT_EQ(average.add(-3.0F), -kPi);
    EXPECT_EQ(*average.getCurAvg(), -kPi);
    // The window slides: -3.0 and -3.0.
    EXPECT_NEAR(average.add(-3.0F), -3.0F, 1e-6F);
    EXPECT_FALSE(average.empty());
}

TEST(AngleMovingAvgTest, ResultsLieInMinusPiToPi) {
    AngleMovingAvg average(3);
    for (const float angle : {6.0F, 6.2F, 0.1F, 12.0F}) {
        const float result = average.add(angle);
        EXPECT_GE(result, -kPi) << angle;
        EXPECT_LT(result, kPi) << angle;
    }
    // 6.0 is returned as about -0.283, so even a single angle is reduced.
    EXPECT_NEAR(AngleMovingAvg(1).add(6.0F), 6.0F - 2 * kPi, 1e-6F);
}

TEST(AngleMovingAvgTest, ClearRestoresTheInitialState) {
    AngleMovingAvg average(2);
    average.add(1.0F);
    average.add(2.0F);
    average.add(3.0F);
    average.clear();
    EXPECT_TRUE(average.empty());
    EXPECT_FALSE(average.getCurAvg().has_value());
    // Had 3.0 stayed in the window, this mean would be 1.75.
    EXPECT_NEAR(average.add(0.5F), 0.5F, 1e-6F);
    EXPECT_NEAR(average.add(1.5F), 1.0F, 1e-6F);
}

TEST(AngleMovingAvgTest, WindowBelowOneIsLoggedAndTakenAsOne) {
    // The capture has to start before the constructor, which writes the message.
    testing::internal::CaptureStdout();
    AngleMovingAvg average(0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("VELNORALib ERROR:    AngleMovingAvg: window length 0 is below 1"), std::string::npos)
        << log;
    EXPECT_NEAR(average.add(1.0F), 1.0F, 1e-6F);
    // A window of one keeps just the latest angle, so the 1.0 no longer counts.
    EXPECT_NEAR(average.add(2.0F), 2.0F, 1e-6F);
    EXPECT_NEAR(*average.getCurAvg(), 2.0F, 1e-6F);
}

}  // namespace
}  // namespace VelnoraCpp
