/*
 * Feeds timestamped signal readings into RssAveraging and checks the mean, variance, timestamp and
 * size it reports. Two settings shape the results: whether averaging is done in dB or in linear
 * power, and whether the window is adaptive or configured. Samples leave in three ways, tested
 * separately: trimming while adding, an explicit removeOldVals, and a full buffer. Sample times
 * are passed in by hand, but some calls read the engine clock, so tests that rely on those create
 * a ManualClock first.
 */
#include "engine/data-processing/wireless-rss/RssAveraging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/data-types/TimeMeanVar.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

// Sample times are millisecond offsets from this base, which is also where the manual clocks
// start, so both share one time scale.
constexpr double kT0 = TestSupport::kManualStartUnix_ms;

// The defaults give a 6 s window and room for 200 samples, so a test names just the settings it
// depends on.
RssAveraging makeAveraging(bool linear, RssAveraging::Mode mode = RssAveraging::CONFIGURED_WINDOW,
                           float window_ms = 6000.0F, int32_t capacity = 200) {
    return RssAveraging(Common::RSS_WIFI, "aa:bb:cc:dd:ee:ff", "net", linear, mode, window_ms, capacity);
}

TEST(RssAveragingTest, MeanAndVarianceInDbOfDbAndLinearAveraging) {
    struct Case {
        const char* name;
        bool linear;
        std::vector<float> samples;
        float mean;
        float variance;
    };
    // Linear: 10 log10((1e-6 + 1e-8) / 2) = -62.967; the variance is that of the dB values about that mean.
    const float linearMean = 10.0F * std::log10((1e-6F + 1e-8F) / 2.0F);
    // The sum of squares needs no division because the divisor is n - 1, which is 1 for two
    // samples: about 8.8 + 290.1 = 298.9. The three-sample case shows the divisor: (4 + 0 + 4) / 2
    // = 4.
    const float linearVariance = std::pow(-60.0F - linearMean, 2.0F) + std::pow(-80.0F - linearMean, 2.0F);
    const Case cases[] = {
        {"dB, two samples", false, {-60.0F, -80.0F}, -70.0F, 200.0F},
        {"linear, two samples", true, {-60.0F, -80.0F}, linearMean, linearVariance},
        {"dB, one sample", false, {-71.0F}, -71.0F, 0.0F},
        {"linear, one sample", true, {-71.0F}, -71.0F, 0.0F},
        {"dB, three samples", false, {-60.0F, -62.0F, -64.0F}, -62.0F, 4.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps samples from one case out of the next.
        RssAveraging averaging = makeAveraging(c.linear);
        double time = kT0;
        for (const float sample : c.samples) {
            averaging.addValTime(ValTime(sample, time), false);
            // Steps of 1 s keep even three samples within 2 s, well inside the 6 s window, so none
            // is trimmed.
            time += 1000.0;
        }
        const std::shared_ptr<TimeMeanVar> stats = averaging.getCurTimeMeanVar();
        ASSERT_NE(stats, nullptr);
        EXPECT_NEAR(stats->getMean(), c.mean, 1e-3);
        EXPECT_NEAR(stats->getVariance(), c.variance, 1e-2);
        // getVarianceDb measures spread about the mean it is given, so passing the reported mean
        // must reproduce the reported variance.
        EXPECT_NEAR(averaging.getVarianceDb(stats->getMean()), c.variance, 1e-2);
        // The mean of the samples' times.
        EXPECT_DOUBLE_EQ(stats->getTimestamp(), kT0 + 500.0 * static_cast<double>(c.samples.size() - 1));
        EXPECT_EQ(averaging.size(), c.samples.size());
    }
    // Pins the computed expectation to a literal, as the linear case above is compared with that
    // same formula.
    EXPECT_NEAR(linearMean, -62.97F, 5e-3);
}

TEST(RssAveragingTest, BeforeTheFirstSampleThereAreNoStatistics) {
    // Needed for the last check: with no samples to average, the linear timestamp comes from the
    // engine clock, held here at kT0.
    ManualClock clock(kT0);
    RssAveraging db = makeAveraging(false);
    EXPECT_EQ(db.getCurTimeMeanVar(), nullptr);
    EXPECT_EQ(db.getVarianceDb(-70.0F), 0.0F);

    // The linear form converts a mean of 0: negative infinity, at the present time.
    RssAveraging linear = makeAveraging(true);
    const std::shared_ptr<TimeMeanVar> stats = linear.getCurTimeMeanVar();
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(std::isinf(stats->getMean()) && stats->getMean() < 0.0F);
    EXPECT_EQ(stats->getVariance(), 0.0F);
    EXPECT_DOUBLE_EQ(stats->getTimestamp(), kT0);
}

TEST(RssAveragingTest, WindowsOfTheTwoModes) {
    struct Case {
        const char* name;
        RssAveraging::Mode mode;
        bool longWindow;
        float window_ms;
    };
    const Case cases[] = {
        {"adaptive, short", RssAveraging::ADAPTIVE_WINDOW, false, 5000.0F},
        {"adaptive, long", RssAveraging::ADAPTIVE_WINDOW, true, 20000.0F},
        {"configured", RssAveraging::CONFIGURED_WINDOW, false, 8000.0F},
        {"configured, long asked", RssAveraging::CONFIGURED_WINDOW, true, 8000.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 8 s passed in shows up in configured mode alone; adaptive mode answers with 5 s or
        // 20 s regardless.
        EXPECT_EQ(makeAveraging(false, c.mode, 8000.0F).getCurMaxBufferTime_ms(c.longWindow), c.window_ms);
    }
}

TEST(RssAveragingTest, AdaptiveShortWindowTrimsOnAddButRemoveOldValsUsesTheConstructionWindow) {
    ManualClock clock(kT0);
    RssAveraging averaging = makeAveraging(false, RssAveraging::ADAPTIVE_WINDOW, 10000.0F);
    // Samples 0, 2, 4 and 6 s: adding the one at 6 s drops the one at 0 s (more than 5 s older).
    for (int i = 0; i <= 3; ++i) averaging.addValTime(ValTime(-60.0F - i, kT0 + 2000.0 * i), false);
    EXPECT_EQ(averaging.size(), 3u);
    // The samples left are -61, -62 and -63, from 2, 4 and 6 s.
    EXPECT_NEAR(averaging.getCurTimeMeanVar()->getMean(), -62.0F, 1e-4);

    // At 15 s the construction window of 10 s keeps the samples at 6 s only (the 5 s window would drop
    // all of them).
    TestSupport::advanceTo(clock, kT0 + 15000.0);
    // Without an argument the cutoff comes from the engine clock, so the clock must be advanced
    // first. The cutoff is 15 - 10 = 5 s, which drops the samples at 2 and 4 s.
    averaging.removeOldVals();
    ASSERT_EQ(averaging.size(), 1u);
    EXPECT_FLOAT_EQ(averaging.getCurTimeMeanVar()->getMean(), -63.0F);
    EXPECT_EQ(averaging.getCurTimeMeanVar()->getVariance(), 0.0F);
}

TEST(RssAveragingTest, RemoveOldValsKeepsASampleExactlyOneWindowOldAndEmptiesOnceAllAreOlder) {
    RssAveraging averaging = makeAveraging(true);
    averaging.addValTime(ValTime(-60.0F, kT0), false);
    averaging.addValTime(ValTime(-80.0F, kT0 + 3000.0), false);

    // The first sample is exactly 6000 ms old here; a sample is dropped when its age exceeds the
    // window, not when it equals it.
    averaging.removeOldVals(kT0 + 6000.0);
    EXPECT_EQ(averaging.size(), 2u);
    EXPECT_NEAR(averaging.getCurTimeMeanVar()->getMean(), -62.97F, 5e-3);

    averaging.removeOldVals(kT0 + 6000.5);
    ASSERT_EQ(averaging.size(), 1u);
    EXPECT_NEAR(averaging.getCurTimeMeanVar()->getMean(), -80.0F, 1e-3);
    // Mean, variance and timestamp must all describe the survivor alone, with nothing left over
    // from the dropped sample.
    EXPECT_EQ(averaging.getCurTimeMeanVar()->getVariance(), 0.0F);
    EXPECT_DOUBLE_EQ(averaging.getCurTimeMeanVar()->getTimestamp(), kT0 + 3000.0);

    // The remaining sample is now 6001 ms old, just past the window.
    averaging.removeOldVals(kT0 + 9001.0);
    EXPECT_EQ(averaging.size(), 0u);
}

TEST(RssAveragingTest, AFullBufferDropsItsOldestSample) {
    RssAveraging averaging = makeAveraging(false);
    // 200 samples of -90 dBm, then a 201st of -70 dBm, all within the window.
    for (int i = 0; i < 200; ++i) averaging.addValTime(ValTime(-90.0F, kT0 + i), false);
    EXPECT_EQ(averaging.size(), 200u);
    averaging.addValTime(ValTime(-70.0F, kT0 + 200.0), false);
    EXPECT_EQ(averaging.size(), 200u);
    // One of the 200 values is 20 dB higher, which lifts the mean by 20 / 200 = 0.1 to -89.9.
    EXPECT_NEAR(averaging.getCurTimeMeanVar()->getMean(), -90.0F + 20.0F / 200.0F, 1e-3);
    // The samples now span 1..200 ms.
    EXPECT_NEAR(averaging.getCurTimeMeanVar()->getTimestamp(), kT0 + 100.5, 1.0);
}

TEST(RssAveragingTest, ConversionsAndIdentity) {
    EXPECT_NEAR(RssAveraging::convertToLinear(-60.0F), 1e-6F, 1e-12F);
    EXPECT_NEAR(RssAveraging::convertToDb(1e-8F), -80.0F, 1e-4F);
    // Capacity is left to the constructor's own default, and the empty SSID must come back as
    // given.
    const RssAveraging averaging(Common::RSS_BLE, "beacon-1", "", true, RssAveraging::ADAPTIVE_WINDOW,
                                 6000.0F);
    EXPECT_EQ(averaging.getRssType(), Common::RSS_BLE);
    EXPECT_EQ(averaging.getBssid(), "beacon-1");
    EXPECT_EQ(averaging.getSsid(), "");
}

}  // namespace
}  // namespace VelnoraCpp
