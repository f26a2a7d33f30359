/*
 * Checks the Gaussian helpers of the particle filter against closed-form values, against each
 * other and against the statistics of seeded draws. Most of the geometry rests on the inverse
 * Cholesky factor L, which maps an offset from the mean to isotropic coordinates; isolines are
 * circles there, and a covariance without a factor is marked by NaN. Fits, densities and penalties
 * are compared with values worked out by hand, the samplers with the mean and covariance they were
 * given. Tests that draw through the library fix the process-wide seed before they build a
 * sampler, and the fixture lifts it afterwards.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GenerateParticleParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MultiVarGaussianSampler.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/math/RandomSeed.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Eigen's comma initialiser fills row by row, so b is the upper right entry and c the lower left
// one. The order matters for the case that is not symmetric.
Eigen::Matrix2f matrix(float a, float b, float c, float d) {
    Eigen::Matrix2f m;
    m << a, b, c, d;
    return m;
}

Eigen::VectorXd vec(double x, double y) {
    Eigen::VectorXd v(2);
    v << x, y;
    return v;
}

// Runs after a test that stopped at a fatal assertion too, so a seed fixed in one test does not
// carry over into the next.
class GaussianToolboxTest : public ::testing::Test {
  protected:
    void TearDown() override { RandomSeed::fixForTesting(std::nullopt); }
};

TEST_F(GaussianToolboxTest, OnlyFiniteSymmetricPositiveDefiniteMatricesHaveAnInverseFactor) {
    struct Case {
        const char* name;
        Eigen::Matrix2f covariance;
        bool positiveDefinite;
    };
    // The rejected matrices fail for different reasons. The singular one has determinant 4 * 1 - 2
    // * 2 = 0, the indefinite one has a positive diagonal but eigenvalues 3 and -1, and the one
    // that is not symmetric has determinant 17 and a positive diagonal, so only a comparison of
    // its off-diagonal entries can reject it.
    const Case cases[] = {
        {"diagonal", matrix(4, 0, 0, 1), true},     {"correlated", matrix(4, 1.5F, 1.5F, 1), true},
        {"tiny", matrix(1e-6F, 0, 0, 1e-6F), true}, {"zero", matrix(0, 0, 0, 0), false},
        {"singular", matrix(4, 2, 2, 1), false},    {"negative eigenvalue", matrix(4, 0, 0, -1), false},
        {"indefinite", matrix(1, 2, 2, 1), false},  {"not symmetric", matrix(4, 1, -1, 4), false},
        {"NaN", matrix(kNaN, 0, 0, 1), false},      {"infinite", matrix(kInf, 0, 0, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GaussianCalc::isPositiveDefinite(c.covariance), c.positiveDefinite);
        // The factor is requested for the rejected matrices as well: it must come back as NaN
        // instead of throwing or holding half-computed numbers. Comparisons with NaN are false,
        // which fits the isoline test's answer that nothing is inside.
        const Eigen::Matrix2f L = GaussianCalc::toInvCholeskyLowerTriangular(c.covariance);
        if (c.positiveDefinite) {
            // L is lower triangular and whitens the covariance: L C L^T = I.
            EXPECT_EQ(L(0, 1), 0.0F);
            // For the diagonal case L is diag(0.5, 1), and 0.5 * 4 * 0.5 = 1. The tolerance is
            // relative and leaves room for float rounding.
            EXPECT_TRUE((L * c.covariance * L.transpose()).isApprox(Eigen::Matrix2f::Identity(), 1e-4F));
        } else {
            EXPECT_TRUE(L.array().isNaN().all());
            // Nothing lies within any isoline of it.
            EXPECT_FALSE(
                GaussianCalc::isWithinIsoline(Eigen::Vector2d(0, 0), L, Eigen::Vector2d(0, 0), 0.9F));
        }
    }
}

TEST_F(GaussianToolboxTest, TheIsolineFormsAgreeAndTheIsolineItselfCountsAsInside) {
    // The arguments are the mean's x and y, the variances of x and y, then their covariance. The
    // determinant 9 * 2 - 1.5 * 1.5 = 15.75 is positive, so a factor exists.
    const PointAccuracy gaussian(12.0, -7.0, 9.0F, 2.0F, 1.5F);
    const Eigen::Matrix2f L = GaussianCalc::toInvCholeskyLowerTriangular(gaussian);
    const Mercator mean(12.0, -7.0);
    // A local engine with a constant seed, independent of RandomSeed. Its spread of 4 is wide
    // enough against variances of 9 and 2 to put points on both sides of the isolines.
    std::mt19937 engine(5);
    std::normal_distribution<double> normal(0.0, 4.0);
    for (int i = 0; i < 500; ++i) {
        const Mercator point(12.0 + normal(engine), -7.0 + normal(engine));
        const Eigen::Vector2f z1 = GaussianCalc::toIsotropicGaussian(point.getVector(), L, mean.getVector());
        const Eigen::Vector2f z2 = GaussianCalc::toIsotropicGaussian(point, L, mean);
        const Eigen::Vector2f z3 = GaussianCalc::toIsotropicGaussian(point, gaussian);
        // Compared exactly, not within a tolerance: the overloads have to give the same floats, or
        // a point could be inside by one form and outside by another.
        EXPECT_EQ(z1, z2);
        EXPECT_EQ(z2, z3);
        for (float p : {0.5F, 0.68F, 0.95F}) {
            const bool inside = GaussianCalc::isWithinIsoline(point.getVector(), L, mean.getVector(), p);
            EXPECT_EQ(GaussianCalc::isWithinIsoline(point, L, mean, p), inside);
            // The accuracy form goes through the geometry layer's own isoline test.
            const float margin = std::abs(z1.norm() - GaussianCalc::isolineRadius(p));
            if (margin > 1e-4F) {
                EXPECT_EQ(GaussianCalc::isWithinIsoline(point, gaussian, p), inside);
            }
        }
    }
    // Points along a direction just inside and just outside the isoline.
    const Eigen::Matrix2f C = L.inverse();
    // C undoes L, so C * z is the map offset whose isotropic coordinates are z. The direction
    // (0.6, 0.8) has length 1, which makes the factor before it the isotropic radius. At level 0
    // the radius is 0 and the inside point is the mean itself; the added 1e-4 is what moves the
    // outside point off it.
    for (float p : {0.0F, 0.68F, 0.95F}) {
        SCOPED_TRACE(p);
        const float r = GaussianCalc::isolineRadius(p);
        const Eigen::Vector2f direction = Eigen::Vector2f(0.6F, 0.8F);
        const Eigen::Vector2d inside = mean.getVector() + (C * (direction * r * 0.999F)).cast<double>();
        const Eigen::Vector2d outside =
            mean.getVector() + (C * (direction * (r * 1.001F + 1e-4F))).cast<double>();
        EXPECT_TRUE(GaussianCalc::isWithinIsoline(inside, L, mean.getVector(), p));
        EXPECT_FALSE(GaussianCalc::isWithinIsoline(outside, L, mean.getVector(), p));
    }
    // Level 0 holds the mean alone; level 1 and beyond hold nothing.
    EXPECT_TRUE(GaussianCalc::isWithinIsoline(mean, L, mean, 0.0F));
    EXPECT_FALSE(GaussianCalc::isWithinIsoline(mean, L, mean, 1.0F));
    // The radius is sqrt(-2 ln(1 - p)). For 0.68 that is sqrt(2.2789) = 1.5096, for 0.95
    // sqrt(5.9915) = 2.4477. At level 1 the formula has no finite value.
    EXPECT_NEAR(GaussianCalc::isolineRadius(0.68F), 1.5096F, 1e-4F);
    EXPECT_NEAR(GaussianCalc::isolineRadius(0.95F), 2.4477F, 1e-4F);
}

TEST_F(GaussianToolboxTest, IsolineEllipsesOfTheLevelsAtTheEdges) {
    const Eigen::Matrix2f covariance = matrix(4, 0, 0, 1);
    const auto atZero = GaussianCalc::getGaussianIsoline(Eigen::Vector2d(1, 2), covariance, 0.0F);
    // A fatal check, because the lines after it dereference the pointer. Level 0 gives an ellipse
    // of size zero, unlike the levels below, which give none.
    ASSERT_NE(atZero, nullptr);
    EXPECT_EQ(atZero->getWidth(), 0.0F);
    EXPECT_EQ(atZero->getHeight(), 0.0F);
    EXPECT_EQ(GaussianCalc::getGaussianIsoline(Eigen::Vector2d(1, 2), covariance, 1.0F), nullptr);
    EXPECT_EQ(GaussianCalc::getGaussianIsoline(Eigen::Vector2d(1, 2), covariance, -0.1F), nullptr);
    const auto at68 = GaussianCalc::getGaussianIsoline(PointAccuracy(1, 2, 4, 1, 0), 0.68F);
    ASSERT_NE(at68, nullptr);
    // Width and height are full axes, not half axes: 2 * 1.5096 * sqrt(4) = 6.038 along x and 2 *
    // 1.5096 * sqrt(1) = 3.019 along y.
    EXPECT_NEAR(at68->getWidth(), 6.038F, 1e-3F);
    EXPECT_NEAR(at68->getHeight(), 3.019F, 1e-3F);
    EXPECT_NEAR(std::abs(std::sin(at68->getAngle())), 0.0F, 1e-5F);  // along x: 0 or pi
}

TEST_F(GaussianToolboxTest, TheLogDensityIsThatOfTheBivariateNormal) {
    const Eigen::MatrixXf covariance = matrix(9, 1.5F, 1.5F, 2);
    const Eigen::VectorXd mean = vec(3, -1);
    const double det = 9.0 * 2.0 - 1.5 * 1.5;
    for (const Eigen::VectorXd& x : {vec(3, -1), vec(5, 0), vec(-4, 2.5), vec(30, 30)}) {
        const double dx = x(0) - 3, dy = x(1) + 1;
        // The squared Mahalanobis distance with the 2x2 inverse written out: the variances swap
        // places and the covariance changes sign, which gives the cross term -2 * 1.5 = -3. For
        // (5, 0), dx = 2 and dy = 1, so q = (8 - 6 + 9) / 15.75 = 0.698.
        const double q = (2.0 * dx * dx - 3.0 * dx * dy + 9.0 * dy * dy) / det;
        const double expected = -0.5 * q - std::log(2.0 * M_PI) - 0.5 * std::log(det);
        // The tolerance is absolute near 0 and relative for large values. At (30, 30) the log
        // density is about -244, so the float covariance is allowed an error of about 0.24.
        EXPECT_NEAR(GaussianCalc::getLogProbDensity(x, mean, covariance), expected,
                    1e-3 * std::max(1.0, std::abs(expected)));
    }
}

TEST_F(GaussianToolboxTest, TheFlatPenaltyIsZeroInsideAndFallsOffContinuouslyOutside) {
    const Eigen::MatrixXf covariance = matrix(4, 1, 1, 2);
    const Eigen::Matrix2f L = GaussianCalc::toInvCholeskyLowerTriangular(Eigen::Matrix2f(covariance));
    const Eigen::Matrix2f C = L.inverse();
    const Eigen::VectorXd mean = vec(10, 20);
    const float p = 0.68F;
    const float r = GaussianCalc::isolineRadius(p);
    // Gives the map point at an isotropic radius from the mean. The direction is normalised first,
    // so its length has no effect and the radius alone decides between inside and outside.
    const auto at = [&](float radius, const Eigen::Vector2f& direction) {
        // The named type makes Eigen evaluate the product here; with auto it would stay a lazy
        // expression that refers to temporaries already gone.
        const Eigen::Vector2f offset = C * (direction.normalized() * radius);
        return vec(10 + offset(0), 20 + offset(1));
    };
    for (const Eigen::Vector2f& direction :
         {Eigen::Vector2f(1, 0), Eigen::Vector2f(-1, 2), Eigen::Vector2f(0.3F, -1)}) {
        EXPECT_EQ(GaussianCalc::getFlatLogPenalty(L, mean, mean, covariance, p), 0.0F);
        EXPECT_EQ(GaussianCalc::getFlatLogPenalty(L, at(0.99F * r, direction), mean, covariance, p), 0.0F);
        // Just outside: close to 0, so the penalty is continuous at the isoline.
        const float justOutside =
            GaussianCalc::getFlatLogPenalty(L, at(1.001F * r, direction), mean, covariance, p);
        // At 1.001 r the formula gives -(1.001 * 1.001 - 1) * 2.2789 / 2, about -0.0023. A penalty
        // that jumped to the full Gaussian log density at the isoline would fall below -0.01.
        EXPECT_LE(justOutside, 0.0F);
        EXPECT_GT(justOutside, -0.01F);
        // Further out: the Gaussian's fall-off, -(|z|^2 - r^2) / 2 in isotropic coordinates.
        float previous = justOutside;
        for (float radius : {2.0F * r, 3.0F * r, 5.0F * r}) {
            const float penalty =
                GaussianCalc::getFlatLogPenalty(L, at(radius, direction), mean, covariance, p);
            EXPECT_LT(penalty, previous);
            // At 2 r the expected value is -0.5 * 3 * 2.2789 = -3.42. The tolerance grows with the
            // squared radius, as the rounding error of the squared norm does.
            EXPECT_NEAR(penalty, -0.5F * (radius * radius - r * r), 1e-3F * radius * radius);
            previous = penalty;
        }
    }
    // A covariance without a factor leaves no information: the log floor, never NaN.
    const Eigen::MatrixXf bad = matrix(1, 2, 2, 1);
    const Eigen::Matrix2f badL = GaussianCalc::toInvCholeskyLowerTriangular(Eigen::Matrix2f(bad));
    EXPECT_EQ(GaussianCalc::getFlatLogPenalty(badL, vec(12, 20), mean, bad, p), Constants::LOG_PROB_NEG_INF);
}

TEST_F(GaussianToolboxTest, TheFitAboutAKnownMeanDividesByOneLessThanTheCount) {
    const Eigen::VectorXd origin = vec(0, 0);
    const BaseParticle::Particles three = {std::make_shared<ParticleMaxProb>(0.0, 0.0, 0.0F, 1.0F),
                                           std::make_shared<ParticleMaxProb>(2.0, 0.0, 0.0F, 1.0F),
                                           std::make_shared<ParticleMaxProb>(0.0, 2.0, 0.0F, 1.0F)};
    const auto fit = GaussianCalc::fitGaussianPointSamplesWithKnownMean(three, origin);
    ASSERT_NE(fit, nullptr);
    // The fit keeps the mean it was given; the average of the three samples would be (2/3, 2/3).
    EXPECT_EQ(fit->getX(), 0.0);
    EXPECT_EQ(fit->getY(), 0.0);
    // Only (2, 0) adds to the x variance: 4 / (3 - 1) = 2. The y variance follows from (0, 2) in
    // the same way, and the product x * y is 0 for all three samples, hence no covariance.
    EXPECT_FLOAT_EQ(fit->getVarX(), 2.0F);
    EXPECT_FLOAT_EQ(fit->getVarY(), 2.0F);
    EXPECT_FLOAT_EQ(fit->getCovXY(), 0.0F);

    // Null slots are left out and counted in the log.
    BaseParticle::Particles withGaps = three;
    // One gap lies between samples and one at the end, so the remaining samples must be packed
    // together. If the gaps counted as samples at the mean, the variance would be 4 / (5 - 1) = 1
    // instead of 2.
    withGaps.insert(withGaps.begin() + 1, nullptr);
    withGaps.push_back(nullptr);
    // The count is read from standard output. The capture has to be ended by GetCapturedStdout
    // before the next one starts, since GoogleTest allows one at a time.
    testing::internal::CaptureStdout();
    const auto gapFit = GaussianCalc::fitGaussianPointSamplesWithKnownMean(withGaps, origin);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(gapFit, nullptr);
    EXPECT_FLOAT_EQ(gapFit->getVarX(), 2.0F);
    EXPECT_EQ(TestSupport::countOf(log, "GaussianCalc: fitGaussianPointSamples: numcols_to_skip: 2"), 1u)
        << log;

    // About another mean, with a correlation.
    const auto shifted = GaussianCalc::fitGaussianPointSamplesWithKnownMean(three, vec(1, 1));
    // The offsets from (1, 1) are (-1, -1), (1, -1) and (-1, 1).
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(shifted->getX(), 1.0);
    EXPECT_FLOAT_EQ(shifted->getVarX(), 1.5F);    // (1 + 1 + 1) / 2
    EXPECT_FLOAT_EQ(shifted->getCovXY(), -0.5F);  // (1 - 1 - 1) / 2

    testing::internal::CaptureStdout();
    // A list of nothing but null slots yields no Gaussian, like an empty list, but the skipped
    // slots are still logged.
    EXPECT_EQ(
        GaussianCalc::fitGaussianPointSamplesWithKnownMean(BaseParticle::Particles{nullptr, nullptr}, origin),
        nullptr);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "numcols_to_skip: 2"), 1u);
    EXPECT_EQ(GaussianCalc::fitGaussianPointSamplesWithKnownMean(BaseParticle::Particles{}, origin), nullptr);
}

TEST_F(GaussianToolboxTest, TheOneDimensionalDensityAndTheDistributionFunction) {
    EXPECT_NEAR(GaussianCalc::getProbDensity(0.0F, 0.0F, 1.0F), 0.39894F, 1e-5F);
    // The third argument is the variance, not the deviation: 4 means a deviation of 2, which
    // halves the peak 1 / sqrt(2 pi) = 0.39894.
    EXPECT_NEAR(GaussianCalc::getProbDensity(1.0F, 1.0F, 4.0F), 0.39894F / 2.0F, 1e-5F);
    EXPECT_EQ(GaussianCalc::normalCDF(0.0).get(), 0.5);
    EXPECT_NEAR(GaussianCalc::normalCDF(1.96).get(), 0.975, 1e-4);
    EXPECT_NEAR(GaussianCalc::normalCDF(-40.0).get(), 0.0, 1e-12);
    // Exact, because the missing tail is far smaller than the spacing of doubles near 1. The lower
    // tail is checked with a tolerance, since a tiny positive value is as good as 0 there.
    EXPECT_EQ(GaussianCalc::normalCDF(40.0).get(), 1.0);
}

TEST_F(GaussianToolboxTest, ANegativeEigenvalueDrawsOnTheOtherAxisOnly) {
    RandomSeed::fixForTesting(42);
    MultiVarGaussianSampler<double, 2> sampler(Eigen::Vector2d(3.0, -5.0),
                                               Eigen::Vector2d(4.0, -1.0).asDiagonal());
    constexpr int kDraws = 10000;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const Eigen::Vector2d s = sampler.sample();
        // The axis with variance -1 must stay exactly at its mean, not become NaN. The fatal form
        // stops at the first bad draw instead of reporting thousands.
        ASSERT_EQ(s(1), -5.0);
        sum += s(0);
        squares += s(0) * s(0);
    }
    const double mean = sum / kDraws;
    // Four standard errors: the mean of 10000 draws with deviation 2 varies by 2 / 100 = 0.02, so
    // 0.08 is allowed. The deviation varies by 2 / sqrt(20000) = 0.014, so about 0.057 is allowed.
    EXPECT_NEAR(mean, 3.0, 4 * 2.0 / std::sqrt(double(kDraws)));
    EXPECT_NEAR(std::sqrt(squares / kDraws - mean * mean), 2.0, 4 * 2.0 / std::sqrt(2.0 * kDraws));
}

TEST_F(GaussianToolboxTest, TheMultivariateSamplerFollowsItsCovarianceAndRepeatsWithTheSeed) {
    const Eigen::Matrix2d covariance = (Eigen::Matrix2d() << 9.0, 3.0, 3.0, 4.0).finished();
    const auto draws = [&](uint64_t seed) {
        // Fixed before the sampler is built, so the seed holds for whatever the sampler draws from
        // it during construction.
        RandomSeed::fixForTesting(seed);
        MultiVarGaussianSampler<double, 2> sampler(Eigen::Vector2d(1.0, 2.0), covariance);
        std::vector<Eigen::Vector2d> out;
        for (int i = 0; i < 20000; ++i) out.push_back(sampler.sample());
        return out;
    };
    const std::vector<Eigen::Vector2d> first = draws(8);
    EXPECT_EQ(first, draws(8));
    EXPECT_NE(first, draws(9));
    Eigen::Matrix2d estimate = Eigen::Matrix2d::Zero();
    for (const auto& s : first)
        estimate += (s - Eigen::Vector2d(1.0, 2.0)) * (s - Eigen::Vector2d(1.0, 2.0)).transpose();
    // Divided by the full count, not one less, because the offsets are taken from the known mean
    // and not from an estimated one.
    estimate /= double(first.size());
    // The tolerance is relative to the norm of the whole matrix, sqrt(115) = 10.7, so the combined
    // error may reach about 0.54.
    EXPECT_TRUE(estimate.isApprox(covariance, 0.05)) << estimate;

    // A zero or non-finite covariance draws the mean; a new mean moves the draws.
    struct Case {
        const char* name;
        Eigen::Matrix2d covariance;
    };
    const Case constant[] = {{"zero", Eigen::Matrix2d::Zero()},
                             {"NaN", Eigen::Matrix2d::Constant(std::numeric_limits<double>::quiet_NaN())}};
    for (const Case& c : constant) {
        SCOPED_TRACE(c.name);
        MultiVarGaussianSampler<double, 2> sampler(Eigen::Vector2d(1.0, 2.0), c.covariance);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(sampler.sample(), Eigen::Vector2d(1.0, 2.0));
        // The same sampler is changed in place: the new mean must show although the covariance is
        // degenerate, and a valid covariance set afterwards must bring back the spread.
        sampler.setMean(Eigen::Vector2d(-4.0, 0.5));
        EXPECT_EQ(sampler.sample(), Eigen::Vector2d(-4.0, 0.5));
        sampler.setCovar(Eigen::Matrix2d::Identity());
        EXPECT_NE(sampler.sample(), Eigen::Vector2d(-4.0, 0.5));
    }
}

TEST_F(GaussianToolboxTest, GenerationParametersHoldTheGaussianTheirSamplerAndFactor) {
    RandomSeed::fixForTesting(3);
    const Eigen::Matrix2f covariance = matrix(4, 1, 1, 2);
    GenerateParticleParams params(Eigen::Vector2d(10, 20), covariance, 100, 0.95F);
    EXPECT_EQ(params.mean, Eigen::Vector2d(10, 20));
    EXPECT_EQ(params.covar, covariance);
    EXPECT_EQ(params.maxTries, 100);
    EXPECT_EQ(params.isolineLevel, std::optional<float>(0.95F));
    EXPECT_EQ(params.invCholL, GaussianCalc::toInvCholeskyLowerTriangular(covariance));
    // The sampler draws around the mean with the covariance.
    int inside = 0;
    // Counts draws inside the 68 % isoline, which ties the sampler, the factor and the mean
    // together: a factor of another covariance would shift the share. The standard error is
    // sqrt(0.68 * 0.32 / 2000) = 0.0104, so 0.04 is nearly four of them.
    for (int i = 0; i < 2000; ++i)
        if (GaussianCalc::isWithinIsoline(params.sampler.sample(), params.invCholL, params.mean, 0.68F))
            ++inside;
    EXPECT_NEAR(inside / 2000.0, 0.68, 0.04);

    // An indefinite covariance does not stop the construction. The NaN factor marks the parameters
    // as unusable, and a missing level stays empty instead of turning into a number.
    const GenerateParticleParams unusable(Eigen::Vector2d(10, 20), matrix(1, 2, 2, 1), 5, std::nullopt);
    EXPECT_TRUE(unusable.invCholL.array().isNaN().all());
    EXPECT_FALSE(unusable.isolineLevel.has_value());
}

}  // namespace
}  // namespace VelnoraCpp
