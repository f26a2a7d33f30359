/*
 * Checks the merging of weighted Gaussian components into a single one. The mean is the weighted
 * average of the component means, and the covariance is the spread of those means plus the
 * weighted average of the component covariances. The weights vector is both input and output,
 * since entries belonging to null components are removed from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/utils/math/GmmCalc.h"

namespace VelnoraCpp {
namespace {

std::shared_ptr<IPointAccuracy> component(double x, double y, float varX, float varY, float covXY) {
    return std::make_shared<PointAccuracy>(x, y, varX, varY, covXY);
}

TEST(GmmCalcTest, GaussianFitOfTwoComponents) {
    std::vector<float> weights = {1.0F, 1.0F};
    // Means at x = 0 and 2 average to 1 and spread by (1 + 1) / 2 = 1; adding the component
    // variance 1 gives 2. On y there is no spread, so the variance stays 1.
    const auto fit = GmmCalc::getGaussianFit(weights, {component(0, 0, 1, 1, 0), component(2, 0, 1, 1, 0)});
    ASSERT_NE(fit, nullptr);
    EXPECT_DOUBLE_EQ(fit->getX(), 1.0);
    EXPECT_DOUBLE_EQ(fit->getY(), 0.0);
    EXPECT_FLOAT_EQ(fit->getVarX(), 2.0F);
    EXPECT_FLOAT_EQ(fit->getVarY(), 1.0F);
    EXPECT_FLOAT_EQ(fit->getCovXY(), 0.0F);
}

TEST(GmmCalcTest, MissingComponentsDropTheirWeights) {
    std::vector<float> weights = {1.0F, 5.0F, 3.0F};
    const auto fit =
        GmmCalc::getGaussianFit(weights, {component(0, 0, 1, 1, 0), nullptr, component(4, 4, 1, 2, 0.5F)});
    // Weight 5 leaves with its null component, so the mean is (1 * 0 + 3 * 4) / 4 = 3.
    EXPECT_EQ(weights, (std::vector<float>{1.0F, 3.0F}));
    ASSERT_NE(fit, nullptr);
    EXPECT_DOUBLE_EQ(fit->getX(), 3.0);
    EXPECT_DOUBLE_EQ(fit->getY(), 3.0);
    // Means spread: (1·9 + 3·1) / 4 = 3 on both axes and as covariance; plus the mean component covariance.
    EXPECT_FLOAT_EQ(fit->getVarX(), 3.0F + 1.0F);
    EXPECT_FLOAT_EQ(fit->getVarY(), 3.0F + (1.0F + 3.0F * 2.0F) / 4.0F);
    EXPECT_FLOAT_EQ(fit->getCovXY(), 3.0F + 3.0F * 0.5F / 4.0F);

    // With equal weights the remaining values look the same, so the shorter vector is what shows
    // the removal.
    std::vector<float> unchanged = {1.0F, 1.0F, 1.0F};
    ASSERT_NE(
        GmmCalc::getGaussianFit(unchanged, {component(0, 0, 1, 1, 0), nullptr, component(2, 0, 1, 1, 0)}),
        nullptr);
    EXPECT_EQ(unchanged, (std::vector<float>{1.0F, 1.0F}));
}

TEST(GmmCalcTest, NothingToFitIsLoggedAndNull) {
    testing::internal::CaptureStdout();
    std::vector<float> none;
    EXPECT_EQ(GmmCalc::getGaussianFit(none, {}), nullptr);
    // The weight is removed even though the call then has nothing left to fit and returns null.
    std::vector<float> onlyMissing = {1.0F};
    EXPECT_EQ(GmmCalc::getGaussianFit(onlyMissing, {nullptr}), nullptr);
    EXPECT_TRUE(onlyMissing.empty());
    std::vector<float> tooFew = {1.0F};
    EXPECT_EQ(GmmCalc::getGaussianFit(tooFew, {component(0, 0, 1, 1, 0), component(1, 0, 1, 1, 0)}), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("VELNORALib ERROR:    GmmCalc: getGaussianFit: no component to fit"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("getGaussianFit: 1 weights for 2 components"), std::string::npos) << log;
}

}  // namespace
}  // namespace VelnoraCpp
