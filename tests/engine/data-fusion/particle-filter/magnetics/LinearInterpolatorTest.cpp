#include "engine/data-fusion/positioning-indoor/particle-filter/LinearInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace VelnoraCpp {
namespace {

struct Case {
    std::string name;
    double x;
    std::vector<double> xs;
    std::vector<float> values;
    std::vector<float> sigmas;
    int startIndex;
    // Empty: no interpolation.
    std::optional<int> index;
    float value = 0.0F;
    float sigma = 0.0F;
};

TEST(LinearInterpolatorTest, InterpolatesInsideTheSegmentsFromTheHintOn) {
    const Case cases[] = {
        {"midpoint", 5.0, {0.0, 10.0}, {1.0F, 3.0F}, {1.0F, 1.0F}, 1, 1, 2.0F, std::sqrt(0.5F)},
        {"a quarter into the second segment",
         12.5,
         {0.0, 10.0, 20.0},
         {0.0F, 4.0F, 8.0F},
         {2.0F, 2.0F, 2.0F},
         0,
         2,
         5.0F,
         std::sqrt(0.75F * 0.75F * 4.0F + 0.25F * 0.25F * 4.0F)},
        // Equal times: the plain mean, and half the root sum of the squared sigmas.
        {"equal times", 5.0, {5.0, 5.0}, {2.0F, 4.0F}, {3.0F, 4.0F}, 1, 1, 3.0F, 2.5F},
        // A sample time inside the series ends the segment that holds it: t = 1.
        {"inner sample time",
         10.0,
         {0.0, 10.0, 20.0},
         {1.0F, 7.0F, 9.0F},
         {0.5F, 0.25F, 1.0F},
         1,
         1,
         7.0F,
         0.25F},
        {"negative hint starts at segment 1", 1.0, {0.0, 2.0}, {0.0F, 2.0F}, {0.0F, 0.0F}, -3, 1, 1.0F, 0.0F},
        {"first sample", 0.0, {0.0, 2.0}, {6.0F, 2.0F}, {1.0F, 3.0F}, 1, 1, 6.0F, 1.0F},
        {"one sample", 3.0, {3.0}, {1.0F}, {1.0F}, 1, std::nullopt},
        {"empty series", 3.0, {}, {}, {}, 1, std::nullopt},
        {"NaN query", NAN, {0.0, 10.0}, {1.0F, 3.0F}, {1.0F, 1.0F}, 1, std::nullopt},
        {"before the series", -0.1, {0.0, 10.0}, {1.0F, 3.0F}, {1.0F, 1.0F}, 1, std::nullopt},
        {"after the series", 10.1, {0.0, 10.0}, {1.0F, 3.0F}, {1.0F, 1.0F}, 1, std::nullopt},
        {"values of another length", 5.0, {0.0, 10.0}, {1.0F}, {1.0F, 1.0F}, 1, std::nullopt},
        {"sigmas of another length", 5.0, {0.0, 10.0}, {1.0F, 3.0F}, {1.0F, 1.0F, 1.0F}, 1, std::nullopt},
        {"hint past the segment",
         5.0,
         {0.0, 10.0, 20.0},
         {1.0F, 3.0F, 5.0F},
         {1.0F, 1.0F, 1.0F},
         2,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto output = LinearInterpolator::interpolate(c.x, c.xs, c.values, c.sigmas, c.startIndex);
        if (!c.index) {
            EXPECT_EQ(output, nullptr);
            continue;
        }
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->index, *c.index);
        ASSERT_TRUE(output->value && output->sigma);
        EXPECT_NEAR(*output->value, c.value, 1e-6F);
        EXPECT_NEAR(*output->sigma, c.sigma, 1e-6F);
    }
}

}  // namespace
}  // namespace VelnoraCpp
