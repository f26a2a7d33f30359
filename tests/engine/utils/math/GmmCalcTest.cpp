/*
 * Checks the mean and covariance of a weighted Gaussian mixture, first on a two-component example
 * worked by hand and then on inputs whose sizes do not match. A mismatch gives an empty vector or
 * matrix and a line on stdout, so callers have to look at the size of the result before using it.
 */
#include "engine/utils/math/GmmCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace VelnoraCpp {
namespace {

TEST(GmmCalcTest, MeanAndCovarianceOfAMixture) {
    const std::vector<Eigen::VectorXd> means = {Eigen::Vector2d(0, 0), Eigen::Vector2d(4, 0)};
    const std::vector<Eigen::MatrixXf> covariances = {Eigen::Matrix2f::Identity(),
                                                      Eigen::Matrix2f::Identity() * 3};
    const std::vector<float> weights = {3.0F, 1.0F};
    // A total of 0 means "sum the weights".
    for (const float total : {0.0F, 4.0F}) {
        // The weighted mean in x is (3·0 + 1·4) / 4 = 1, which the covariance below measures its
        // offsets from.
        EXPECT_TRUE(GmmCalc::getGmmMeanVector(weights, means, total).isApprox(Eigen::Vector2d(1, 0)))
            << total;
        // Each component adds its own covariance and the squared offset of its mean from the
        // mixture mean: offsets of 1 and 3 in x, none in y.
        const Eigen::MatrixXf c = GmmCalc::getGmmCovarianceMatrix(weights, means, covariances, total);
        // x: (3·(1 + 1) + 1·(9 + 3)) / 4 = 4.5; y: (3·1 + 1·3) / 4 = 1.5.
        EXPECT_TRUE(c.isApprox((Eigen::Matrix2f() << 4.5F, 0, 0, 1.5F).finished())) << c;
    }
    // Fewer weights than components: only the weighted ones count.
    EXPECT_TRUE(GmmCalc::getGmmMeanVector({2.0F}, means, 0.0F).isApprox(Eigen::Vector2d(0, 0)));
    // All-zero weights: the mean sum stays undivided (zero), the covariance is 0/0.
    EXPECT_EQ(GmmCalc::getGmmMeanVector({0.0F, 0.0F}, means, 0.0F), Eigen::Vector2d(0, 0));
    const Eigen::MatrixXf nan = GmmCalc::getGmmCovarianceMatrix({0.0F, 0.0F}, means, covariances, 0.0F);
    EXPECT_TRUE(std::isnan(nan(0, 0)));
}

TEST(GmmCalcTest, MismatchedInputsAreLoggedAndEmpty) {
    // The second mean has three dimensions and the first has two, so component 1 is the one
    // reported.
    const std::vector<Eigen::VectorXd> means = {Eigen::Vector2d(0, 0), Eigen::Vector3d(1, 1, 1)};
    const std::vector<Eigen::MatrixXf> covariances = {Eigen::Matrix2f::Identity(),
                                                      Eigen::Matrix2f::Identity()};
    // One capture spans all five calls, and the text is searched after the last of them.
    testing::internal::CaptureStdout();
    EXPECT_EQ(GmmCalc::getGmmMeanVector({1.0F, 1.0F}, means, 2.0F).size(), 0);
    EXPECT_EQ(GmmCalc::getGmmMeanVector({1.0F, 1.0F, 1.0F}, {Eigen::Vector2d(0, 0)}, 2.0F).size(), 0);
    EXPECT_EQ(GmmCalc::getGmmMeanVector({}, {}, 0.0F).size(), 0);
    // This overload takes the mixture mean from the caller, so the bad component is met in the
    // covariance code itself and not in a mean computed beforehand.
    EXPECT_EQ(
        GmmCalc::getGmmCovarianceMatrix({1.0F, 1.0F}, means, covariances, Eigen::Vector2d(0, 0), 2.0F).size(),
        0);
    EXPECT_EQ(
        GmmCalc::getGmmCovarianceMatrix({1.0F}, {Eigen::Vector2d(0, 0)}, {}, Eigen::Vector2d(0, 0), 1.0F)
            .size(),
        0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("getGmmMeanVector: component 1 has 3 dimensions, not 2"), std::string::npos) << log;
    EXPECT_NE(log.find("getGmmMeanVector: 3 weights for 1 components"), std::string::npos) << log;
    EXPECT_NE(log.find("getGmmCovarianceMatrix: component 1 does not fit"), std::string::npos) << log;
}

}  // namespace
}  // namespace VelnoraCpp
