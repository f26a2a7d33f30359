#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/models/PointAccuracy.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {
namespace {

constexpr float kPi = 3.14159265f;
// Isoline radii r(p) = sqrt(-2 ln(1 - p)).
constexpr float kR68 = 1.50959f;
constexpr float kR95 = 2.44775f;

// The distance of two directions of an axis (which has no sign), in [0, pi/2].
float axisAngleDistance(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), kPi);
    return std::min(d, kPi - d);
}

TEST(GaussianCalcTest, IsolineOfAxisAlignedGaussian) {
    Eigen::Matrix2f covariance;
    covariance << 4.0f, 0.0f, 0.0f, 1.0f;
    const auto ellipse = GaussianCalc::getGaussianIsoline(Eigen::Vector2d(10.0, -3.0), covariance, 0.68f);
    ASSERT_NE(ellipse, nullptr);
    // The larger variance lies along x: the width (major axis) points along x.
    EXPECT_NEAR(ellipse->getWidth(), 4.0f * kR68, 1e-3f);
    EXPECT_NEAR(ellipse->getHeight(), 2.0f * kR68, 1e-3f);
    EXPECT_TRUE(ellipse->isInStandardForm());
    EXPECT_NEAR(axisAngleDistance(ellipse->getAngle(), 0.0f), 0.0f, 1e-5f) << ellipse->getAngle();
    ASSERT_NE(ellipse->getCentroid(), nullptr);
    EXPECT_EQ(ellipse->getCentroid()->getX(), 10.0);
    EXPECT_EQ(ellipse->getCentroid()->getY(), -3.0);

    // Larger along y: the major axis points along y.
    covariance << 1.0f, 0.0f, 0.0f, 4.0f;
    const auto upright = GaussianCalc::getGaussianIsoline(Eigen::Vector2d(0.0, 0.0), covariance, 0.68f);
    ASSERT_NE(upright, nullptr);
    EXPECT_NEAR(upright->getWidth(), 4.0f * kR68, 1e-3f);
    EXPECT_NEAR(axisAngleDistance(upright->getAngle(), kPi / 2.0f), 0.0f, 1e-5f) << upright->getAngle();
}

TEST(GaussianCalcTest, IsolineOfRotatedGaussianFollowsItsMajorAxis) {
    const float theta = 0.5f;
    Eigen::Matrix2f rotation;
    rotation << std::cos(theta), -std::sin(theta), std::sin(theta), std::cos(theta);
    const Eigen::Matrix2f covariance =
        rotation * Eigen::Vector2f(9.0f, 1.0f).asDiagonal() * rotation.transpose();
    const auto ellipse = GaussianCalc::getGaussianIsoline(Eigen::Vector2d(0.0, 0.0), covariance, 0.95f);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_NEAR(ellipse->getWidth(), 6.0f * kR95, 1e-3f);
    EXPECT_NEAR(ellipse->getHeight(), 2.0f * kR95, 1e-3f);
    EXPECT_NEAR(axisAngleDistance(ellipse->getAngle(), theta), 0.0f, 1e-4f) << ellipse->getAngle();
}

TEST(GaussianCalcTest, PositionFormUsesPointAndCovariance) {
    const PointAccuracy position(3.0, 4.0, 4.0f, 1.0f, 0.5f);
    const auto fromPosition = GaussianCalc::getGaussianIsoline(position, 0.68f);
    const auto fromParts =
        GaussianCalc::getGaussianIsoline(position.getVector(), position.getCovar_f(), 0.68f);
    ASSERT_NE(fromPosition, nullptr);
    ASSERT_NE(fromParts, nullptr);
    EXPECT_EQ(fromPosition->getWidth(), fromParts->getWidth());
    EXPECT_EQ(fromPosition->getHeight(), fromParts->getHeight());
    EXPECT_EQ(fromPosition->getAngle(), fromParts->getAngle());
    EXPECT_EQ(fromPosition->getCentroid()->getX(), 3.0);
    EXPECT_EQ(fromPosition->getCentroid()->getY(), 4.0);
}

TEST(GaussianCalcTest, IsolineLevelsAndBadCovariances) {
    const Eigen::Matrix2f identity = Eigen::Matrix2f::Identity();
    const Eigen::Vector2d origin(0.0, 0.0);
    // Level 0 is the mean alone: an ellipse of zero size.
    const auto point = GaussianCalc::getGaussianIsoline(origin, identity, 0.0f);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getWidth(), 0.0f);
    EXPECT_EQ(point->getHeight(), 0.0f);
    // A circular Gaussian: equal axes.
    const auto circle = GaussianCalc::getGaussianIsoline(origin, 4.0f * identity, 0.95f);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->getWidth(), 4.0f * kR95, 1e-3f);
    EXPECT_NEAR(circle->getHeight(), 4.0f * kR95, 1e-3f);

    for (const float level : {1.0f, 1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(GaussianCalc::getGaussianIsoline(origin, identity, level), nullptr) << level;
    }
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Eigen::Matrix2f bad;
    bad << nan, 0.0f, 0.0f, 1.0f;
    EXPECT_EQ(GaussianCalc::getGaussianIsoline(origin, bad, 0.68f), nullptr);
    bad << inf, 0.0f, 0.0f, 1.0f;
    EXPECT_EQ(GaussianCalc::getGaussianIsoline(origin, bad, 0.68f), nullptr);
    bad << 1.0f, 0.0f, 0.0f, -1.0f;  // not a covariance
    EXPECT_EQ(GaussianCalc::getGaussianIsoline(origin, bad, 0.68f), nullptr);
    EXPECT_EQ(GaussianCalc::getGaussianIsoline(Eigen::Vector2d(std::nan(""), 0.0), identity, 0.68f), nullptr);
    // Huge but finite variances still give an ellipse.
    const auto huge = GaussianCalc::getGaussianIsoline(origin, 1e30f * identity, 0.95f);
    ASSERT_NE(huge, nullptr);
    EXPECT_TRUE(std::isfinite(huge->getWidth()));
}

TEST(GaussianCalcTest, ProbDensityTakesTheVariance) {
    static_assert(std::is_same_v<decltype(GaussianCalc::getProbDensity(0.0f, 0.0f, 1.0f)), float>);
    struct Case {
        float x;
        float mean;
        float variance;
        float density;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.398942f},  {1.0f, 0.0f, 1.0f, 0.241971f}, {-1.0f, 0.0f, 1.0f, 0.241971f},
        {5.0f, 3.0f, 4.0f, 0.120985f},  // one standard deviation (2) from the mean
        {0.0f, 0.0f, 0.25f, 0.797885f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GaussianCalc::getProbDensity(c.x, c.mean, c.variance), c.density, 1e-6f)
            << c.x << " " << c.mean << " " << c.variance;
    }
}

// The isoline test on a Gaussian of variances 4 (x) and 1 (y) around (10, 20): a point at Mahalanobis
// distance d lies inside the level p when d^2 <= -2 ln(1 - p), and a point on the isoline counts.
TEST(GaussianCalcTest, IsWithinIsolineComparesTheMahalanobisDistance) {
    const PointAccuracy gaussian(10.0, 20.0, 4.0f, 1.0f, 0.0f);
    struct Case {
        double x, y;
        float p;
        bool inside;
    };
    const Case cases[] = {
        {10.0, 20.0, 0.0f, true},                // the mean is inside every level, even 0
        {10.0 + 2.0 * 1.50, 20.0, 0.68f, true},  // 1.50 sigma along x, r(0.68) = 1.5096
        {10.0 + 2.0 * 1.52, 20.0, 0.68f, false},
        {10.0, 20.0 + 1.52, 0.68f, false},  // along y one sigma is 1 m
        {10.0, 20.0 + 2.44, 0.95f, true},   // r(0.95) = 2.4477
        {10.0, 20.0, 1.0f, false},          // no level of 1 or more
        {std::nan(""), 20.0, 0.5f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GaussianCalc::isWithinIsoline(Mercator(c.x, c.y), gaussian, c.p), c.inside)
            << c.x << ", " << c.y << " at " << c.p;
    }
    // A covariance that is not positive definite holds nothing.
    EXPECT_FALSE(GaussianCalc::isWithinIsoline(Mercator(10.0, 20.0),
                                               PointAccuracy(10.0, 20.0, 1.0f, 1.0f, 2.0f), 0.5f));
}

TEST(GaussianCalcTest, NormalCdf) {
    EXPECT_DOUBLE_EQ(GaussianCalc::normalCDF(0.0).get(), 0.5);
    EXPECT_NEAR(GaussianCalc::normalCDF(1.96).get(), 0.975, 1e-4);
    EXPECT_NEAR(GaussianCalc::normalCDF(-1.0).get() + GaussianCalc::normalCDF(1.0).get(), 1.0, 1e-12);
}

}  // namespace
}  // namespace VelnoraCpp
