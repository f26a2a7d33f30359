/*
 * Feeds small, hand-computable windows to CenteredMovingAverage and checks its statistics, time
 * filters and searches. A window slides by sample count and, for a type with a timestamp such as
 * ValTime, also by age; plain float samples have the count limit alone. The expected average comes
 * from a running update and the variance is computed on reading, so several tests compare these
 * with values worked out from the window. The later tests fix the boundary rules of the filters
 * and searches, such as ties, inclusive ends and empty results, and the last one the handling of
 * misuse.
 */
#include "engine/utils/data-types/CenteredMovingAverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/utils/data-types/ValTime.h"

namespace VelnoraCpp {
namespace {

// The expected variances divide by n - 1, and a single sample has variance 0. After 2 and 4 the
// mean is 3 and the squared deviations sum to 2, over 1 gives 2; after 6 the sum is 8, over 2
// gives 4. The fourth sample, 8, pushes out 2, so the window is 4, 6, 8 with mean 6 and again
// variance 4.
TEST(CenteredMovingAverageTest, FloatWindowAverageAndVariance) {
    CenteredMovingAverage<float> average(3);
    struct Step {
        float sample, average, variance;
    };
    const Step steps[] = {{2, 2, 0}, {4, 3, 2}, {6, 4, 4}, {8, 6, 4}};
    for (const Step& step : steps) {
        average.add(step.sample);
        EXPECT_FLOAT_EQ(average.getAverage(), step.average) << step.sample;
        EXPECT_FLOAT_EQ(average.getVariance(), step.variance) << step.sample;
    }
    EXPECT_EQ(average.size(), 3u);
    EXPECT_EQ(average.front(), 4.0F);
    EXPECT_EQ(average.back(), 8.0F);
    // Energy is the mean of the squared samples, divided by n and not by n - 1 as the variance is.
    // It covers the current window only, so the dropped 2 adds nothing.
    EXPECT_FLOAT_EQ(average.getEnergy(), (16.0F + 36.0F + 64.0F) / 3.0F);
}

// An empty window has two different states: before the first sample its statistics are 0, while
// after a clear the last average stays readable although empty() is true. The first sample after
// the clear starts a new average and is not blended with the kept one.
TEST(CenteredMovingAverageTest, BeforeAndAfterClear) {
    CenteredMovingAverage<float> average(2);
    EXPECT_EQ(average.getAverage(), 0.0F);
    EXPECT_EQ(average.getVariance(), 0.0F);
    EXPECT_EQ(average.getEnergy(), 0.0F);
    EXPECT_TRUE(average.empty());
    average.add(1.0F);
    average.add(3.0F);
    average.add(5.0F);  // slides: the mean of 3 and 5
    EXPECT_EQ(average.getAverage(), 4.0F);
    average.clear();
    EXPECT_TRUE(average.empty());
    EXPECT_EQ(average.getAverage(), 4.0F);  // kept until the next sample
    average.add(10.0F);
    EXPECT_EQ(average.getAverage(), 10.0F);
    average.add(20.0F);  // the window grew again: the record of the earlier drop must not be used
    // The mean of 10 and 20. The 3 dropped earlier from the full window was already accounted for,
    // and subtracting it again here would give a wrong average.
    EXPECT_EQ(average.getAverage(), 15.0F);
}

// The variance is computed when it is read, and it is always the one of the window and average after the
// last change: read after every change or only now and then, the values are the same bits; a clear or a
// change made through the buffer keeps the variance of before, as they keep the average.
TEST(CenteredMovingAverageTest, TheVarianceReadIsTheOneOfTheLastChangeHoweverSeldomItIsRead) {
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> values(-10.0F, 10.0F);
    // Both objects get the same samples and filters and differ only in how often the variance is
    // read. Samples are about 10 apart, so the age limit of 300 usually cuts the window before the
    // count limit of 40 does.
    CenteredMovingAverage<ValTime> everyChange(40, 300.0F);
    CenteredMovingAverage<ValTime> seldom(40, 300.0F);
    for (int i = 0; i < 400; ++i) {
        // Every seventh sample is stamped 25 late, so timestamps are not sorted: sample 7 has 95
        // and sample 8 has 80.
        const ValTime sample(values(generator), 10.0 * i + (i % 7 == 0 ? 25.0 : 0.0));
        everyChange.add(sample);
        seldom.add(sample);
        everyChange.getVariance();  // read between the add and the filter
        if (i % 5 == 0) {
            // The reference time is the newest sample's own timestamp, and the tighter limit of
            // 120 removes samples that the window's limit of 300 had kept. The window therefore
            // changes a second time after the add, which a variance cached at the add would miss.
            everyChange.filterByTime(120.0F, sample.getTimestamp(), true);
            seldom.filterByTime(120.0F, sample.getTimestamp(), true);
        }
        if (i % 13 == 0) {
            // Exact equality is intended: a variance that depended on earlier reads, for instance
            // by accumulating rounding, would differ in the last bits.
            ASSERT_EQ(seldom.getVariance().getValue(), everyChange.getVariance().getValue()) << i;
            ASSERT_EQ(seldom.getVariance().getTimestamp(), everyChange.getVariance().getTimestamp()) << i;
        }
    }

    CenteredMovingAverage<float> cleared(3);
    cleared.add(1.0F);
    cleared.add(3.0F);
    cleared.clear();
    EXPECT_FLOAT_EQ(cleared.getVariance(), 2.0F);  // not read before the clear, and kept through it

    CenteredMovingAverage<float> changedThroughTheBuffer(3);
    for (const float value : {2.0F, 4.0F, 9.0F}) changedThroughTheBuffer.add(value);
    // Removing 9 directly leaves 2 and 4 in the buffer, whose variance would be 2 and average 3.
    // The expected 13 is (9 + 1 + 16) / 2 around the mean 5 of the three added samples, so the
    // variance has to remember the window of the last add even though it had not been read yet.
    changedThroughTheBuffer.getBuffer().pop_back();
    EXPECT_FLOAT_EQ(changedThroughTheBuffer.getVariance(), 13.0F);  // of 2, 4 and 9, as the average
    EXPECT_FLOAT_EQ(changedThroughTheBuffer.getAverage(), 5.0F);
}

// The running update, downdated by each dropped sample, agrees with the mean of the window recomputed.
TEST(CenteredMovingAverageTest, RunningAverageMatchesTheWindowMean) {
    // A fixed seed repeats the same samples on each run, so a failure can be reproduced.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> values(-10.0F, 10.0F);
    CenteredMovingAverage<ValTime> average(5);
    for (int i = 0; i < 200; ++i) {
        // With a window of 5, all but the first five of the 200 adds drop a sample, which gives
        // rounding errors of the running update time to build up.
        average.add(ValTime(values(generator), 1000.0 * i));
        double valueSum = 0.0;
        double timeSum = 0.0;
        for (const ValTime& sample : average.getBuffer()) {
            valueSum += sample.getValue();
            timeSum += sample.getTimestamp();
        }
        const double n = static_cast<double>(average.size());
        // The value is held in single precision and the timestamp in double, hence the looser
        // tolerance for the value, even though the timestamps reach 199000.
        ASSERT_NEAR(average.getAverage().getValue(), valueSum / n, 1e-3) << i;
        ASSERT_NEAR(average.getAverage().getTimestamp(), timeSum / n, 1e-6) << i;
    }
}

TEST(CenteredMovingAverageTest, TimeWindowDropsOldSamples) {
    CenteredMovingAverage<ValTime> average(10, 500.0F);
    average.add(ValTime(1.0F, 0.0));
    average.add(ValTime(3.0F, 200.0));
    EXPECT_EQ(average.size(), 2u);
    EXPECT_FLOAT_EQ(average.getVariance().getValue(), 2.0F);
    // Against the new time 800 the older samples have ages 800 and 600, both above 500, so one add
    // drops two samples. The average must then be exactly that of the remaining one, and both
    // variance components return to 0.
    average.add(ValTime(5.0F, 800.0));
    ASSERT_EQ(average.size(), 1u);
    EXPECT_FLOAT_EQ(average.getAverage().getValue(), 5.0F);
    EXPECT_NEAR(average.getAverage().getTimestamp(), 800.0, 1e-9);
    EXPECT_EQ(average.getVariance().getValue(), 0.0F);
    EXPECT_EQ(average.getVariance().getTimestamp(), 0.0);
    // A sample exactly as old as the maximum age stays.
    average.add(ValTime(7.0F, 1300.0));
    EXPECT_EQ(average.size(), 2u);
    EXPECT_FLOAT_EQ(average.getAverage().getValue(), 6.0F);
}

// Each block starts from a fresh window with the values 1 to 5 at times 100 to 500. The last
// argument tells a filter whether it must leave one sample when none qualifies.
TEST(CenteredMovingAverageTest, ExplicitTimeFilters) {
    const auto filled = [] {
        CenteredMovingAverage<ValTime> average(10);
        for (int i = 1; i <= 5; ++i) average.add(ValTime(static_cast<float>(i), 100.0 * i));
        return average;
    };
    {
        auto average = filled();
        // All samples are far too old for this reference, and the one kept is the newest, value 5.
        average.filterByTime(1.0F, 1e9, true);  // keep-one never empties the window
        ASSERT_EQ(average.size(), 1u);
        EXPECT_FLOAT_EQ(average.getAverage().getValue(), 5.0F);
        EXPECT_EQ(average.getVariance().getValue(), 0.0F);
    }
    {
        auto average = filled();
        average.filterByTime(1.0F, 1e9, false);
        EXPECT_TRUE(average.empty());
        // Emptied windows have the zero average, not a division by zero.
        EXPECT_EQ(average.getAverage().getValue(), 0.0F);
        EXPECT_EQ(average.getAverage().getTimestamp(), 0.0);
    }
    {
        auto average = filled();
        // The range runs from the reference minus the age, 300 - 150 = 150, up to the reference
        // itself, so samples are removed at both ends: 100 as too old, 400 and 500 as too new. The
        // remaining values 2 and 3 have mean 2.5 and variance (0.25 + 0.25) / 1 = 0.5.
        average.filterByTimeRange(150.0F, 300.0, false);  // keeps 200 and 300
        ASSERT_EQ(average.size(), 2u);
        EXPECT_EQ(average.front().getTimestamp(), 200.0);
        EXPECT_EQ(average.back().getTimestamp(), 300.0);
        EXPECT_FLOAT_EQ(average.getAverage().getValue(), 2.5F);
        EXPECT_NEAR(average.getAverage().getTimestamp(), 250.0, 1e-9);
        EXPECT_FLOAT_EQ(average.getVariance().getValue(), 0.5F);
    }
    {
        auto average = filled();
        // When all samples are too new, the one kept is the oldest, the nearest to the reference;
        // filterByTime above kept the newest.
        average.filterByTimeRange(1e6F, 0.0, true);  // every sample is newer than the reference
        ASSERT_EQ(average.size(), 1u);
        EXPECT_EQ(average.front().getTimestamp(), 100.0);
        EXPECT_FLOAT_EQ(average.getAverage().getValue(), 1.0F);
    }
}

TEST(CenteredMovingAverageTest, NearestInTime) {
    CenteredMovingAverage<ValTime> average(10);
    EXPECT_FALSE(average.findClosest(0.0).has_value());
    average.add(ValTime(1.0F, 100.0));
    average.add(ValTime(2.0F, 200.0));
    struct Case {
        double time;
        std::optional<double> found;
    };
    // At 150 both samples are 50 away and the earlier one wins. The two sides are not symmetric: a
    // time before the oldest sample finds that sample, while a time after the newest finds
    // nothing.
    const Case cases[] = {{150.0, 100.0}, {160.0, 200.0}, {140.0, 100.0}, {250.0, std::nullopt},
                          {50.0, 100.0},  {200.0, 200.0}, {100.0, 100.0}};
    for (const Case& c : cases) {
        const auto found = average.findClosest(c.time);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.time;
        if (found) {
            EXPECT_EQ(found->getTimestamp(), *c.found) << c.time;
        }
    }
}

TEST(CenteredMovingAverageTest, NearestInValueWithinATimeRange) {
    CenteredMovingAverage<ValTime> average(10);
    EXPECT_FALSE(average.findClosest(0.0, 1000.0, 1.0F).has_value());
    average.add(ValTime(1.0F, 100.0));
    average.add(ValTime(5.0F, 200.0));
    average.add(ValTime(3.0F, 300.0));
    struct Case {
        double start, end;
        float target;
        std::optional<double> found;
    };
    // The range limits which samples compete, and the target then picks the nearest value among
    // them. For 4.1 the distances are 0.9 to the value 5 and 1.1 to 3, so time 200 wins. With the
    // range 250 to 300 only the sample at 300 takes part, although 5 exists at 200. A reversed
    // range and one starting after the newest sample find nothing.
    const Case cases[] = {
        {0.0, 400.0, 4.1F, 200.0},
        {0.0, 400.0, 4.0F, 200.0},  // tie between 5 and 3: the first found wins
        {0.0, 400.0, -7.0F, 100.0},
        {250.0, 300.0, 5.0F, 300.0},
        {0.0, 250.0, 5.0F, std::nullopt},  // ends before the newest sample
        {400.0, 300.0, 5.0F, std::nullopt},
        {350.0, 400.0, 5.0F, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = average.findClosest(c.start, c.end, c.target);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.start << " " << c.end << " " << c.target;
        if (found) {
            EXPECT_EQ(found->getTimestamp(), *c.found) << c.start << " " << c.end << " " << c.target;
        }
    }
}

TEST(CenteredMovingAverageTest, TimeRangeCopies) {
    CenteredMovingAverage<ValTime> average(10);
    EXPECT_TRUE(average.getTimeRange(0.0, 1000.0).empty());
    for (int i = 1; i <= 3; ++i) average.add(ValTime(static_cast<float>(i), 100.0 * i));
    struct Case {
        double start, end;
        std::vector<double> times;
    };
    // Both ends are inclusive, so the range 100 to 100 returns one sample. Unlike the search by
    // value, an end beyond the newest sample or before it is accepted, and a reversed range gives
    // an empty copy.
    const Case cases[] = {
        {150.0, 300.0, {200.0, 300.0}},
        {0.0, 1000.0, {100.0, 200.0, 300.0}},
        {100.0, 100.0, {100.0}},
        {0.0, 50.0, {}},
        {300.0, 200.0, {}},
        {400.0, 500.0, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> times;
        for (const ValTime& sample : average.getTimeRange(c.start, c.end))
            times.push_back(sample.getTimestamp());
        EXPECT_EQ(times, c.times) << c.start << " " << c.end;
    }
}

TEST(CenteredMovingAverageTest, PreconditionBreachesAreLoggedAndHarmless) {
    // The calls are made while stdout is captured and their results checked after the capture has
    // ended, because a failure message of the test framework printed during it would land in the
    // log.
    testing::internal::CaptureStdout();
    CenteredMovingAverage<float> zeroWindow(0);
    CenteredMovingAverage<float> noTimeWindow(4, 100.0F);
    const float front = zeroWindow.front();
    const float back = zeroWindow.back();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(front, 0.0F);
    EXPECT_EQ(back, 0.0F);
    EXPECT_NE(log.find("VELNORALib ERROR:    CenteredMovingAverage: window size 0 is below 1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("CenteredMovingAverage: Must inherit from ITimestamp to use time threshold"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("front of an empty window"), std::string::npos) << log;
    // The zero size is taken as 1: the window keeps the newest sample.
    zeroWindow.add(1.0F);
    zeroWindow.add(2.0F);
    EXPECT_EQ(zeroWindow.size(), 1u);
    EXPECT_EQ(zeroWindow.getAverage(), 2.0F);
    // The ignored age leaves a plain count window.
    for (const float sample : {1.0F, 2.0F, 3.0F}) noTimeWindow.add(sample);
    // All three samples count, (1 + 2 + 3) / 3 = 2, since the window of 4 is not full and no age
    // limit applies.
    EXPECT_EQ(noTimeWindow.getAverage(), 2.0F);
}

}  // namespace
}  // namespace VelnoraCpp
