/*
 * Checks the Kalman filter's update and prediction steps against results that can be derived by
 * hand or computed directly with Eigen. The typed tests run once with run-time sizes and once with
 * 3x3 compile-time sizes. The filter functions overwrite the state and covariance passed to them,
 * so each test saves or computes what it needs from the old values before the call. The last test
 * compares the shortened top-rows prediction with the full one on a six-element state.
 */
#include "engine/data-processing/dead-reckoning/attitude/KalmanFilter.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <cstdlib>

namespace VelnoraCpp {
namespace {

// The same cases on dynamically sized and on fixed-size matrices: both must give the same numbers.
template <typename Sizes>
class KalmanFilterTest : public ::testing::Test {};

// Carries the state size N and the measurement size M as compile-time constants, so one test body
// can build its matrices for either kind.
template <int N, int M>
struct Sizes {
    static constexpr int kN = N;
    static constexpr int kM = M;
};
using Dynamic = Sizes<Eigen::Dynamic, Eigen::Dynamic>;
using Fixed = Sizes<3, 3>;
using SizeKinds = ::testing::Types<Dynamic, Fixed>;
TYPED_TEST_SUITE(KalmanFilterTest, SizeKinds);

template <typename S>
using StateVector = Eigen::Matrix<float, S::kN, 1>;
template <typename S>
using StateMatrix = Eigen::Matrix<float, S::kN, S::kN>;

// A symmetric positive-definite covariance with correlations, so the gain is not diagonal.
template <typename S>
StateMatrix<S> covariance() {
    // The explicit size is what allocates the dynamic variant; the comma initializer then fills it
    // row by row and cannot resize it.
    StateMatrix<S> P(3, 3);
    P << 2.0F, 0.3F, 0.1F, 0.3F, 1.0F, -0.2F, 0.1F, -0.2F, 0.5F;
    return P;
}

TYPED_TEST(KalmanFilterTest, FromAZeroStateAnUpdateMovesTheStateByTheGainTimesTheMeasurement) {
    using S = TypeParam;
    KalmanFilter filter;
    StateVector<S> x = StateVector<S>::Zero(3);
    StateMatrix<S> P = covariance<S>();
    Eigen::Matrix<float, S::kM, S::kN> H(3, 3);
    // The off-diagonal 0.5 mixes two states into one measurement: a state of (1, 1, 1) would be
    // measured as (1.5, 2, 1).
    H << 1.0F, 0.0F, 0.5F, 0.0F, 2.0F, 0.0F, 0.0F, 0.0F, 1.0F;
    const Eigen::Matrix<float, S::kM, S::kM> R = 0.1F * Eigen::Matrix<float, S::kM, S::kM>::Identity(3, 3);
    Eigen::Matrix<float, S::kM, 1> z(3);
    z << 0.4F, -1.0F, 0.25F;

    // The gain has to be taken before the update, which replaces the P it depends on. With x at
    // zero the residual is z itself, so the new state must equal K * z.
    const Eigen::Matrix<float, S::kN, S::kM> K = filter.getKalmanGain(H, R, P);
    const StateMatrix<S> before = P;
    filter.update(z, H, R, x, P);

    EXPECT_TRUE(x.isApprox(K * z, 1e-6F));
    EXPECT_TRUE(P.isApprox(P.transpose(), 1e-6F));
    // The measurement shrinks the uncertainty: the trace falls.
    EXPECT_LT(P.trace(), before.trace());
    // The residual of a non-zero state subtracts H x.
    EXPECT_TRUE(filter.getResidual(z, H, x).isApprox(z - H * x, 1e-6F));
}

TYPED_TEST(KalmanFilterTest, AnExactMeasurementOfTheWholeStateTakesTheStateAndRemovesTheUncertainty) {
    using S = TypeParam;
    KalmanFilter filter;
    StateVector<S> x = StateVector<S>::Zero(3);
    StateMatrix<S> P = covariance<S>();
    const Eigen::Matrix<float, S::kM, S::kN> H = Eigen::Matrix<float, S::kM, S::kN>::Identity(3, 3);
    // With zero noise and an identity H, the gain is P times its own inverse, the identity. This
    // works only because P is invertible.
    const Eigen::Matrix<float, S::kM, S::kM> R = Eigen::Matrix<float, S::kM, S::kM>::Zero(3, 3);
    Eigen::Matrix<float, S::kM, 1> z(3);
    z << 1.5F, -2.0F, 0.75F;

    filter.update(z, H, R, x, P);

    EXPECT_TRUE(x.isApprox(z, 1e-5F));
    // An absolute bound is used because isApprox is relative to the operands' norms and is useless
    // against a zero matrix.
    EXPECT_LT(P.cwiseAbs().maxCoeff(), 1e-5F);
}

TYPED_TEST(KalmanFilterTest, TheIdentityTransitionKeepsTheStateAndAddsTheProcessNoise) {
    using S = TypeParam;
    StateVector<S> x(3);
    x << 1.0F, -2.0F, 3.0F;
    const StateVector<S> original = x;
    const StateMatrix<S> F = StateMatrix<S>::Identity(3, 3);
    StateMatrix<S> P = covariance<S>();
    const StateMatrix<S> Q = 0.01F * StateMatrix<S>::Identity(3, 3);

    KalmanFilter::predict<float>(F, x);
    KalmanFilter::predictCovar<float>(F, Q, P);

    // Exact equality holds, since multiplying by one and adding zeros does not round these values.
    EXPECT_EQ(x, original);
    EXPECT_TRUE(P.isApprox(covariance<S>() + Q, 1e-6F));
}

TYPED_TEST(KalmanFilterTest, APredictionAppliesTheTransitionToStateAndCovariance) {
    using S = TypeParam;
    StateVector<S> x(3);
    x << 1.0F, 0.5F, -1.0F;
    StateMatrix<S> F(3, 3);
    F << 1.0F, 0.1F, 0.0F, 0.0F, 1.0F, 0.1F, 0.0F, 0.0F, 1.0F;
    StateMatrix<S> P = covariance<S>();
    const StateMatrix<S> Q = StateMatrix<S>::Zero(3, 3);
    // Evaluated into its own vector before x is overwritten; here it is (1.05, 0.4, -1).
    const StateVector<S> expectedX = F * x;
    const StateMatrix<S> expectedP = F * P * F.transpose();

    KalmanFilter::predict<float>(F, x);
    KalmanFilter::predictCovar<float>(F, Q, P);

    EXPECT_TRUE(x.isApprox(expectedX, 1e-6F));
    EXPECT_TRUE(P.isApprox(expectedP, 1e-6F));
}

TEST(KalmanFilterTopRowsTest, ATransitionThatIsTheIdentityBelowItsFirstRowsPredictsAsTheFullOne) {
    // Random first rows, the identity below them, and a random symmetric covariance.
    std::srand(7);
    // Eigen's Random draws from std::rand, so the seed above must come first to make the inputs
    // repeatable.
    const Eigen::Matrix<float, 3, 6> top = Eigen::Matrix<float, 3, 6>::Random();
    Eigen::Matrix<float, 6, 6> F = Eigen::Matrix<float, 6, 6>::Identity();
    F.topRows<3>() = top;
    const Eigen::Matrix<float, 6, 6> root = Eigen::Matrix<float, 6, 6>::Random();
    // A matrix times its own transpose is symmetric with no negative eigenvalues, as a covariance
    // must be.
    const Eigen::Matrix<float, 6, 6> P0 = root * root.transpose();
    const Eigen::Matrix<float, 6, 6> Q = 0.01F * Eigen::Matrix<float, 6, 6>::Identity();
    const Eigen::Matrix<float, 6, 1> x0 = Eigen::Matrix<float, 6, 1>::Random();

    Eigen::Matrix<float, 6, 1> xFull = x0, xTop = x0;
    Eigen::Matrix<float, 6, 6> PFull = P0, PTop = P0;
    KalmanFilter::predict<float>(F, xFull);
    KalmanFilter::predictCovar<float>(F, Q, PFull);
    KalmanFilter::predictTopRows<float>(top, xTop);
    KalmanFilter::predictCovarTopRows<float>(top, Q, PTop);

    EXPECT_TRUE(xTop.isApprox(xFull, 1e-6F));
    // Looser than the state's tolerance, as the covariance goes through two matrix products whose
    // rounding may differ between the two paths.
    EXPECT_TRUE(PTop.isApprox(PFull, 1e-5F));
    // The rows and columns past the first three keep P's values plus the noise.
    const Eigen::Matrix3f untouched = PTop.bottomRightCorner<3, 3>();
    // Only this corner is free of the top rows; the blocks beside and above it are still
    // multiplied by them. The comparison is exact, so the noise must be added here exactly once.
    const Eigen::Matrix3f expected = (P0 + Q).bottomRightCorner<3, 3>();
    EXPECT_EQ(untouched, expected);
}

}  // namespace
}  // namespace VelnoraCpp
