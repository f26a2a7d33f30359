#include "engine/utils/data-types/ButterworthFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace VelnoraCpp {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The steady-state amplitude of the filter's response to a unit sine at `frequency_Hz`, sampled at fs:
// the largest output over the last four seconds (whole periods of every tested frequency) of a
// twelve-second run.
float measuredGain(float frequency_Hz, float fs) {
    ButterworthFilter filter;
    filter.initialize(fs);
    const int samples = static_cast<int>(12.0F * fs);
    const int settled = static_cast<int>(8.0F * fs);
    float peak = 0.0F;
    for (int n = 0; n < samples; ++n) {
        const auto x = static_cast<float>(std::sin(2.0 * kPi * frequency_Hz * n / fs));
        filter.addSample({x});
        if (n >= settled) peak = std::max(peak, std::abs(filter.getFilteredOutput()[0]));
    }
    return peak;
}

TEST(ButterworthFilterTest, DesignAt100Hz) {
    ButterworthFilter filter;
    EXPECT_EQ(filter.getDenominator(), std::vector<float>(5, 0.0F));
    EXPECT_EQ(filter.getNumerator(), std::vector<float>(5, 0.0F));
    filter.initialize(100.0F);
    const std::vector<float> a = filter.getDenominator();
    const std::vector<float> b = filter.getNumerator();
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b, (std::vector<float>{1, 4, 6, 4, 1}));
    const float expectedA[] = {1.0F, -3.671729F, 5.067998F, -3.115967F, 0.719910F};
    const float expectedB[] = {1.3294e-5F, 5.3175e-5F, 7.9762e-5F, 5.3175e-5F, 1.3294e-5F};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(a[k] / a[0], expectedA[k], 2e-5F) << k;
        EXPECT_NEAR(b[k] / a[0], expectedB[k], 2e-9F) << k;
    }
    EXPECT_EQ(filter.getFilterOrder(), 5);
    EXPECT_TRUE(filter.isLowPass());
    EXPECT_EQ(filter.getLowPassCutoff_Hz(), 2.0F);
}

TEST(ButterworthFilterTest, GainMeasuredWithSinusoids) {
    struct Case {
        float frequency_Hz;
        float low, high;
    };
    const Case cases[] = {
        {0.5F, 0.995F, 1.005F},  // pass band
        {2.0F, 0.697F, 0.717F},  // the cut-off: 1/√2
        {20.0F, 0.0F, 1e-4F},    // stop band
    };
    for (const Case& c : cases) {
        const float gain = measuredGain(c.frequency_Hz, 100.0F);
        EXPECT_GE(gain, c.low) << c.frequency_Hz;
        EXPECT_LE(gain, c.high) << c.frequency_Hz;
    }
}

TEST(ButterworthFilterTest, StepRisesFromZeroAndSettlesAtOne) {
    ButterworthFilter filter;
    filter.initialize(100.0F);
    filter.addSample({1.0F});
    const float first = filter.getFilteredOutput()[0];
    EXPECT_GT(first, 0.0F);
    EXPECT_LT(first, 1e-3F);
    EXPECT_EQ(filter.getFilterInput(), std::vector<float>{1.0F});
    for (int n = 1; n < 500; ++n) filter.addSample({1.0F});
    // Unity gain at zero frequency, up to the single-precision design: the denominator coefficients
    // (about 1e5 in size) sum to 16 with a rounding error of a few hundredths.
    EXPECT_NEAR(filter.getFilteredOutput()[0], 1.0F, 3e-3F);
    for (int n = 0; n < 1500; ++n) {
        filter.addSample({1.0F});
        ASSERT_NEAR(filter.getFilteredOutput()[0], 1.0F, 3e-3F) << n;  // and stays there
    }
}

TEST(ButterworthFilterTest, ChannelsAreIndependentAndRestartOnACountChange) {
    const std::vector<std::vector<float>> steps = {
        {1.0F, 0.0F, -2.0F}, {1.0F, 0.0F, -2.0F}, {0.5F, 0.0F, 3.0F}};
    ButterworthFilter together;
    ButterworthFilter alone;
    together.initialize(50.0F);
    alone.initialize(50.0F);
    for (const auto& step : steps) {
        together.addSample(step);
        alone.addSample({step[2]});
        const std::vector<float> outputs = together.getFilteredOutput();
        ASSERT_EQ(outputs.size(), 3u);
        EXPECT_EQ(outputs[1], 0.0F);
        EXPECT_EQ(outputs[2], alone.getFilteredOutput()[0]);
        for (size_t channel = 0; channel < outputs.size(); ++channel) {
            EXPECT_EQ(together.getLatestOutput(channel), outputs[channel]);
        }
        EXPECT_EQ(together.getLatestOutput(3), 0.0F);
    }
    // Two values after three: both channels start again from zero history.
    together.addSample({1.0F, 1.0F});
    ButterworthFilter fresh;
    fresh.initialize(50.0F);
    fresh.addSample({1.0F, 1.0F});
    EXPECT_EQ(together.getFilteredOutput(), fresh.getFilteredOutput());
    EXPECT_EQ(together.getFilterInput(), (std::vector<float>{1.0F, 1.0F}));
}

// The one-channel entry is the list entry without the list: the same outputs to the bit, the same
// inputs kept, the same restart when the channel count changes and the same refusals.
TEST(ButterworthFilterTest, SingleSampleMatchesAOneValueList) {
    ButterworthFilter single;
    ButterworthFilter listed;
    EXPECT_EQ(single.addSingleSample(1.0F), 0.0F);  // refused before initialize
    EXPECT_TRUE(single.getFilteredOutput().empty());
    single.initialize(100.0F);
    listed.initialize(100.0F);
    single.addSample({1.0F, 2.0F});  // a second channel, dropped again by the next step
    for (int n = 0; n < 400; ++n) {
        const auto x = static_cast<float>(std::sin(0.07 * n) + 0.3 * std::cos(0.9 * n));
        listed.addSample({x});
        ASSERT_EQ(single.addSingleSample(x), listed.getFilteredOutput()[0]) << n;
        ASSERT_EQ(single.getFilteredOutput(), listed.getFilteredOutput()) << n;
        ASSERT_EQ(single.getFilterInput(), std::vector<float>{x}) << n;
    }
    const float last = single.getLatestOutput(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(single.addSingleSample(std::numeric_limits<float>::quiet_NaN()), last);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("non-finite sample"), std::string::npos) << log;
    listed.addSample({0.5F});
    EXPECT_EQ(single.addSingleSample(0.5F), listed.getFilteredOutput()[0]);
}

// A run of steps is the one-channel entry called on each input in turn: the same outputs to the bit,
// the same state afterwards, the same refusals (before initialize, a non-finite input in the middle of a
// run), whatever the run's length.
TEST(ButterworthFilterTest, RunOfStepsMatchesSingleSteps) {
    std::vector<float> inputs;
    for (int n = 0; n < 300; ++n)
        inputs.push_back(static_cast<float>(std::sin(0.07 * n) + 0.3 * std::cos(0.9 * n)));
    inputs[5] = std::numeric_limits<float>::quiet_NaN();
    inputs[150] = std::numeric_limits<float>::infinity();
    for (const size_t runLength : {size_t{1}, size_t{3}, size_t{64}, size_t{300}}) {
        SCOPED_TRACE(runLength);
        ButterworthFilter single;
        ButterworthFilter run;
        std::vector<float> outputs(inputs.size(), -1.0F);
        testing::internal::CaptureStdout();
        // Refused before initialize: the previous output, 0.
        run.addSingleSamples(inputs.data(), outputs.data(), 2);
        EXPECT_EQ(outputs[0], single.addSingleSample(inputs[0]));
        EXPECT_EQ(outputs[1], single.addSingleSample(inputs[1]));
        single.initialize(100.0F);
        run.initialize(100.0F);
        for (size_t from = 2; from < inputs.size(); from += runLength) {
            const size_t count = std::min(runLength, inputs.size() - from);
            run.addSingleSamples(inputs.data() + from, outputs.data() + from, count);
            for (size_t i = from; i < from + count; ++i)
                ASSERT_EQ(outputs[i], single.addSingleSample(inputs[i])) << i;
            ASSERT_EQ(run.getFilteredOutput(), single.getFilteredOutput()) << from;
            ASSERT_EQ(run.getFilterInput(), single.getFilterInput()) << from;
        }
        testing::internal::GetCapturedStdout();
        // The histories agree too: the next step gives the same output.
        EXPECT_EQ(run.addSingleSample(0.25F), single.addSingleSample(0.25F));
    }
}

TEST(ButterworthFilterTest, ReinitialisingKeepsTheHistory) {
    ButterworthFilter filter;
    filter.initialize(100.0F);
    for (int n = 0; n < 500; ++n) filter.addSample({1.0F});
    filter.initialize(50.0F);
    filter.addSample({1.0F});
    EXPECT_NEAR(filter.getFilteredOutput()[0], 1.0F, 5e-3F);  // no restart from zero
}

TEST(ButterworthFilterTest, UnusableInputIsLoggedAndLeavesTheFilterAlone) {
    ButterworthFilter filter;
    testing::internal::CaptureStdout();
    filter.addSample({1.0F});
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("VELNORALib ERROR:    ButterworthFilter: addSample before initialize"),
              std::string::npos)
        << log;
    EXPECT_TRUE(filter.getFilteredOutput().empty());

    filter.initialize(100.0F);
    const std::vector<float> designed = filter.getDenominator();
    for (const float rate : {0.0F, -100.0F, 4.0F, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()}) {
        testing::internal::CaptureStdout();
        filter.initialize(rate);
        log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("unusable sampling rate"), std::string::npos) << rate;
        EXPECT_EQ(filter.getDenominator(), designed) << rate;
    }

    // A non-finite sample would poison the recursive history for good; it is skipped instead.
    ButterworthFilter reference;
    reference.initialize(100.0F);
    filter.addSample({0.3F, 1.0F});
    reference.addSample({0.3F, 1.0F});
    testing::internal::CaptureStdout();
    filter.addSample({std::numeric_limits<float>::quiet_NaN(), 1.0F});
    filter.addSample({std::numeric_limits<float>::infinity(), 1.0F});
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("non-finite sample"), std::string::npos) << log;
    filter.addSample({0.3F, 1.0F});
    reference.addSample({0.3F, 1.0F});
    EXPECT_EQ(filter.getFilteredOutput(), reference.getFilteredOutput());
}

}  // namespace
}  // namespace VelnoraCpp
