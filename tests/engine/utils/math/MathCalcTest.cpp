/*
 * Exercises the general numeric helpers, from sums over lists and ring buffers to vector products,
 * trimming, sigmoids, sample statistics and eigenvectors. Most expected values are small enough to
 * work out by hand. Much of the checking concerns odd input, which different helpers answer
 * differently: NaN, an empty optional, an extreme float, -1, unchanged data, or an empty matrix
 * with a line on stdout. A caller has to know which of these its helper uses, so changing one is a
 * change of contract.
 */
#include "engine/utils/helpers/MathCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(MathCalcTest, SumAndAverageOverLists) {
    EXPECT_EQ(MathCalc::sum(std::vector<float>{1.5F, 2.5F, -1.0F}), 3.0F);
    // 0.1 + 0.2 in double is not exactly 0.3, and the exact comparison fails if the running sum is
    // kept in float.
    EXPECT_EQ(MathCalc::sum(std::vector<double>{0.1, 0.2}), 0.1 + 0.2);
    EXPECT_EQ(MathCalc::sum(std::vector<float>{}), 0.0F);
    EXPECT_EQ(MathCalc::average(std::vector<float>{2.0F, 4.0F, 9.0F}), 5.0F);
    EXPECT_EQ(MathCalc::average(std::vector<double>{1.0, 2.0}), 1.5);
    // An empty list sums to 0 but averages to NaN, so callers that may pass one have to test the
    // result.
    EXPECT_TRUE(std::isnan(MathCalc::average(std::vector<float>{})));
}

TEST(MathCalcTest, RingBufferInstances) {
    CircularBuffer<float> floats(3);
    EXPECT_FALSE(MathCalc::getMeanStd(floats).has_value());
    floats.add(5.0F);
    // A single value has deviation 0; dividing by n - 1 would give 0/0 here.
    const auto single = MathCalc::getMeanStd(floats);
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->mean, 5.0F);
    EXPECT_EQ(single->std, 0.0F);
    // The buffer holds three values, so the fourth add drops the 5 and leaves 2, 4, 6. The
    // deviation is sqrt((4 + 0 + 4) / 2) = 2, dividing by n - 1; dividing by n would give about
    // 1.63.
    for (const float v : {2.0F, 4.0F, 6.0F}) floats.add(v);
    const auto meanStd = MathCalc::getMeanStd(floats);
    ASSERT_TRUE(meanStd.has_value());
    EXPECT_EQ(meanStd->mean, 4.0F);
    EXPECT_EQ(meanStd->std, 2.0F);
    EXPECT_EQ(MathCalc::sum(floats), 12.0F);
    EXPECT_EQ(MathCalc::average(floats), 4.0F);

    CircularBuffer<double> doubles(2);
    doubles.add(1.0);
    doubles.add(2.0);
    EXPECT_EQ(MathCalc::average(doubles), 1.5);

    CircularBuffer<int32_t> ints(3);
    // Here an empty buffer gives no value, unlike the float list version, which returns the lowest
    // float.
    EXPECT_FALSE(MathCalc::max(ints).has_value());
    for (const int32_t v : {-5, 7, 3}) ints.add(v);
    EXPECT_EQ(MathCalc::max(ints), 7);
    // Three more adds push out the 7 and leave negative numbers alone, so a maximum that started
    // from 0 would be caught.
    ints.add(-1);
    ints.add(-2);
    ints.add(-9);
    EXPECT_EQ(MathCalc::max(ints), -1);

    // With room for two entries the first is dropped, so the averages are (2 + 4) / 2 = 3 and (200
    // + 400) / 2 = 300.
    CircularBuffer<ValTime> timed(2);
    timed.add(ValTime(1.0F, 100.0));
    timed.add(ValTime(2.0F, 200.0));
    timed.add(ValTime(4.0F, 400.0));
    const ValTime mean = MathCalc::average(timed);
    EXPECT_EQ(mean.getValue(), 3.0F);
    EXPECT_EQ(mean.getTimestamp(), 300.0);
}

TEST(MathCalcTest, AverageOfTimedValuesAveragesBothComponents) {
    const ValTime mean =
        MathCalc::average(std::vector<ValTime>{{1.0F, 1000.0}, {2.0F, 2000.0}, {4.5F, 4500.0}});
    // (1 + 2 + 4.5) / 3 = 2.5, and the timestamps give 7500 / 3 = 2500.
    EXPECT_EQ(mean.getValue(), 2.5F);
    EXPECT_EQ(mean.getTimestamp(), 2500.0);
    const ValTime none = MathCalc::average(std::vector<ValTime>{});
    EXPECT_TRUE(std::isnan(none.getValue()));
    EXPECT_TRUE(std::isnan(none.getTimestamp()));
}

TEST(MathCalcTest, MinAndMaxStartFromTheLargestFloat) {
    // An empty list returns the starting value of the search, not an error, so the result looks
    // like a real, very large or very small number.
    EXPECT_EQ(MathCalc::min({}), 3.4028235e38F);
    EXPECT_EQ(MathCalc::max({}), -3.4028235e38F);
    EXPECT_EQ(MathCalc::min({3.0F, -1.0F, 2.0F}), -1.0F);
    EXPECT_EQ(MathCalc::max({3.0F, -1.0F, 2.0F}), 3.0F);
}

TEST(MathCalcTest, SetIntersection) {
    HashSet<int32_t> a;
    HashSet<int32_t> b;
    for (const int32_t v : {1, 2, 3}) a.insert(v);
    for (const int32_t v : {2, 3, 4, 5}) b.insert(v);
    // The sets differ in size, so both argument orders are tried: the result must not depend on
    // which one is walked.
    for (const auto& result : {MathCalc::setIntersection(a, b), MathCalc::setIntersection(b, a)}) {
        EXPECT_EQ(result.size(), 2u);
        EXPECT_TRUE(result.containsKey(2));
        EXPECT_TRUE(result.containsKey(3));
    }
    EXPECT_TRUE(MathCalc::setIntersection(a, HashSet<int32_t>()).empty());
    EXPECT_EQ(a.size(), 3u);  // the inputs are left alone
}

TEST(MathCalcTest, VectorProducts) {
    EXPECT_EQ(MathCalc::dot({1.0F, 2.0F, 3.0F}, {4.0F, 5.0F, 6.0F}), 32.0F);
    // A shorter second list ends the sum instead of reading past its end.
    EXPECT_EQ(MathCalc::dot({1.0F, 2.0F, 3.0F}, {4.0F}), 4.0F);
    EXPECT_EQ(MathCalc::dot({1.0F}, {4.0F, 5.0F}), 4.0F);
    EXPECT_EQ(MathCalc::norm({3.0F, 4.0F}), 5.0F);
    // The second vector gives the direction and its length is divided out: (3·2 + 4·0) / 2 = 3.
    // The arguments cannot be swapped.
    EXPECT_EQ(MathCalc::scalarProjection(std::vector<float>{3.0F, 4.0F}, std::vector<float>{2.0F, 0.0F}),
              3.0F);
    // The sign is kept when the vectors point apart: (3·0 + 4·(-1)) / 1 = -4.
    EXPECT_EQ(MathCalc::scalarProjection(std::vector<float>{3.0F, 4.0F}, std::vector<float>{0.0F, -1.0F}),
              -4.0F);
}

TEST(MathCalcTest, ClampingAndCloseness) {
    struct Case {
        float value, lower, upper, expected;
    };
    // Both bounds belong to the range, so 0 and 5 come back unchanged.
    const Case cases[] = {{7, 0, 5, 5}, {-1, 0, 5, 0}, {3, 0, 5, 3}, {0, 0, 5, 0}, {5, 0, 5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(MathCalc::clip(c.value, c.lower, c.upper), c.expected) << c.value;
        EXPECT_EQ(MathCalc::clip<double>(c.value, c.lower, c.upper), c.expected) << c.value;
        EXPECT_EQ(MathCalc::restrictToRange(c.value, c.lower, c.upper), c.expected) << c.value;
    }
    // The tolerance is a float, and 1e-5F is slightly less than the double 1e-5, so this
    // difference is already too large while 9e-6 passes.
    EXPECT_FALSE(MathCalc::areClose(1.0, 1.0 + 1e-5, 1e-5F));
    EXPECT_TRUE(MathCalc::areClose(1.0, 1.0 + 9e-6, 1e-5F));
    // Comparisons with NaN are false, so a NaN is close to nothing.
    EXPECT_FALSE(MathCalc::areClose(1.0, kNan, 1e-5F));
}

TEST(MathCalcTest, GaussianLogLikelihoodPeaksAtZero) {
    const float atPeak = MathCalc::log_GaussianFcnNormalizedToOne(2.5F, 2.5F, 3.0F);
    EXPECT_EQ(atPeak, 0.0F);
    // The peak value is -0.0, which the equality above cannot tell from 0.0; the sign is pinned
    // separately.
    EXPECT_TRUE(std::signbit(atPeak));
    // The third argument is the variance: -(2²) / (2·4) = -0.5. Read as a deviation of 4 it would
    // give -0.125.
    EXPECT_EQ(MathCalc::log_GaussianFcnNormalizedToOne(2.0F, 0.0F, 4.0F), -0.5F);
    EXPECT_EQ(MathCalc::log_GaussianFcnNormalizedToOne(-2.0F, 0.0F, 4.0F), -0.5F);
}

TEST(MathCalcTest, ArgMinFindsTheFirstSmallestCost) {
    using Costs = std::vector<std::pair<std::shared_ptr<Node>, float>>;
    struct Case {
        std::vector<float> costs;
        int32_t expected;
    };
    // Ties go to the lower index, so 5, 2, 2 gives 1. Costs that all equal MAX_FLOAT must still
    // give index 0, which a search starting from MAX_FLOAT with a strict comparison would miss.
    const Case cases[] = {
        {{5.0F, 2.0F, 2.0F}, 1},
        {{1.0F}, 0},
        {{4.0F, 3.0F, -1.0F}, 2},
        {{Constants::MAX_FLOAT, Constants::MAX_FLOAT}, 0},
        // An empty list has no index at all; callers can tell it from a real index.
        {{}, -1},
    };
    for (const Case& c : cases) {
        Costs costs;
        // The nodes are null, so the index has to come from the costs alone.
        for (const float cost : c.costs) costs.emplace_back(nullptr, cost);
        EXPECT_EQ(MathCalc::argMin(costs), c.expected) << costs.size();
    }
}

TEST(MathCalcTest, TrimAndSortData) {
    struct Case {
        const char* name;
        std::vector<double> data;
        double fraction;
        std::vector<double> expected;
    };
    // The fraction applies to each end: 5 · 0.2 = 1 value goes from both sides, leaving 2, 3, 4. A
    // fraction of 0.5, a negative one or NaN leaves the data untouched and unsorted, so callers
    // cannot count on sorted output for those.
    const Case cases[] = {
        {"trims a fifth of each tail", {5, 1, 4, 2, 3}, 0.2, {2, 3, 4}},
        {"no trimming still sorts", {3, 1, 2}, 0.0, {1, 2, 3}},
        {"empty range keeps the median", {3, 1, 2}, 0.45, {2}},
        {"one element", {7}, 0.3, {7}},
        {"even length", {4, 3, 2, 1}, 0.25, {2, 3}},
        {"empty list", {}, 0.2, {}},
        {"fraction 0.5 leaves the list unsorted", {5, 1, 4, 2, 3}, 0.5, {5, 1, 4, 2, 3}},
        {"negative fraction", {5, 1, 4}, -0.1, {5, 1, 4}},
        {"NaN fraction", {5, 1, 4}, kNan, {5, 1, 4}},
    };
    for (const Case& c : cases) {
        // Trimming changes the vector in place, so it works on a copy of the case.
        std::vector<double> data = c.data;
        MathCalc::trimAndSortData(data, c.fraction);
        EXPECT_EQ(data, c.expected) << c.name;
    }
    // NaN values sort after every number instead of breaking the sort.
    std::vector<double> withNan = {kNan, 3, 1, kNan, 2};
    MathCalc::trimAndSortData(withNan, 0.0);
    ASSERT_EQ(withNan.size(), 5u);
    // NaN never equals itself, so the numbers are compared as a list and the two NaNs are tested
    // on their own.
    EXPECT_EQ(std::vector<double>(withNan.begin(), withNan.begin() + 3), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(std::isnan(withNan[3]) && std::isnan(withNan[4]));
}

TEST(MathCalcTest, SigmoidThroughTwoWeights) {
    // Weights 0.1 and 0.9 are symmetric, so the centre is the midpoint 5. The slope is 2 · ln(0.9
    // / 0.1) / (10 - 0), about 0.44.
    const SigmoidParams params = MathCalc::getSigmoidParameters(0.0F, 10.0F, 0.1F, 0.9F);
    EXPECT_NEAR(params.centre, 5.0F, 1e-6F);
    EXPECT_NEAR(params.slope, 2.0F * std::log(9.0F) / 10.0F, 1e-6F);
    EXPECT_NEAR(MathCalc::GetSigmoidWeight(0.0F, params), 0.1F, 1e-6F);
    EXPECT_NEAR(MathCalc::GetSigmoidWeight(5.0F, params), 0.5F, 1e-6F);
    EXPECT_NEAR(MathCalc::GetSigmoidWeight(10.0F, params), 0.9F, 1e-6F);
    // Weights that do not add up to 1 give w1/(w1+w2) and w2/(w1+w2); w1 is raised to at least 1e-6.
    const SigmoidParams unnormalised = MathCalc::getSigmoidParameters(2.0F, 4.0F, 1.0F, 3.0F);
    EXPECT_NEAR(MathCalc::GetSigmoidWeight(2.0F, unnormalised), 0.25F, 1e-6F);
    EXPECT_NEAR(MathCalc::GetSigmoidWeight(4.0F, unnormalised), 0.75F, 1e-6F);
    // With w1 raised to 1e-6 the ratio is 1e6 and the slope about 27.6; a weight of exactly 0
    // would make the logarithm infinite.
    const SigmoidParams floored = MathCalc::getSigmoidParameters(0.0F, 1.0F, 0.0F, 1.0F);
    EXPECT_NEAR(floored.slope, 2.0F * std::log(1e6F), 1e-3F);
}

TEST(MathCalcTest, MeanAndCovarianceOfSamples) {
    // Rows are samples and columns are dimensions. The offsets from the mean (3, 4) are (-2, -2),
    // (0, 2) and (2, 0), so the covariance has 8 / 2 = 4 on the diagonal and 4 / 2 = 2 beside it.
    Eigen::MatrixXd samples(3, 2);
    samples << 1, 2, 3, 6, 5, 4;
    const Eigen::VectorXd mean = MathCalc::getMeanVector(samples);
    EXPECT_EQ(mean, Eigen::Vector2d(3, 4));
    const Eigen::MatrixXd covariance = MathCalc::getCovarianceMatrix(samples, mean);
    Eigen::Matrix2d expected;
    expected << 4, 2, 2, 4;
    EXPECT_TRUE(covariance.isApprox(expected)) << covariance;
    EXPECT_EQ(covariance, covariance.transpose());

    // Zero weights fall back to the plain statistics.
    const Eigen::VectorXd zeros = Eigen::VectorXd::Zero(3);
    EXPECT_EQ(MathCalc::getWeightedMeanVector(samples, zeros), mean);
    EXPECT_EQ(MathCalc::getWeightedCovarianceMatrix(samples, zeros, mean), covariance);

    // Equal weights that sum to 1 give the unbiased (n - 1) estimate as well.
    const Eigen::VectorXd equal = Eigen::VectorXd::Constant(3, 1.0 / 3.0);
    EXPECT_TRUE(MathCalc::getWeightedMeanVector(samples, equal).isApprox(mean));
    // Weights of 1/3 make the factor 1 / (1 - 1/3) = 1.5, and 1.5 · 8/3 = 4 equals the unweighted
    // result.
    EXPECT_TRUE(MathCalc::getWeightedCovarianceMatrix(samples, equal, mean).isApprox(expected, 1e-6));

    Eigen::VectorXd skewed(3);
    skewed << 1, 0, 3;
    // The weights need not add up to 1: the sum 4 is divided out, giving (1 + 15) / 4 = 4 and (2 +
    // 12) / 4 = 3.5.
    EXPECT_TRUE(MathCalc::getWeightedMeanVector(samples, skewed).isApprox(Eigen::Vector2d(4, 3.5)));

    // One sample: no division by rows - 1.
    Eigen::MatrixXd single(1, 2);
    single << 1, 2;
    // The mean is taken as given, not recomputed, so the offset is (1, 2) and the result its plain
    // outer product.
    EXPECT_EQ(MathCalc::getCovarianceMatrix(single, Eigen::Vector2d(0, 0)),
              (Eigen::Matrix2d() << 1, 2, 2, 4).finished());
}

TEST(MathCalcTest, SizeMismatchesAreLoggedAndGiveEmptyResults) {
    Eigen::MatrixXd samples(3, 2);
    samples << 1, 2, 3, 6, 5, 4;
    // Two weights for three rows; further down, a mean of three entries meets samples with two
    // columns.
    const Eigen::VectorXd twoWeights = Eigen::VectorXd::Ones(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(MathCalc::getWeightedMeanVector(samples, twoWeights).size(), 0);
    EXPECT_EQ(MathCalc::getWeightedCovarianceMatrix(samples, twoWeights, Eigen::Vector2d(3, 4)).size(), 0);
    EXPECT_EQ(MathCalc::getCovarianceMatrix(samples, Eigen::Vector3d(1, 2, 3)).size(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("VELNORALib ERROR:    MathCalc: getWeightedMeanVector: weights.size() == M.rows() && "
                       "\"Size mismatch between matrix and weights vector\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("getWeightedCovarianceMatrix: weights.size() == M.rows()"), std::string::npos) << log;
    EXPECT_NE(log.find("getCovarianceMatrix: mean of size 3"), std::string::npos) << log;
}

TEST(MathCalcTest, CovarianceScaleFactor) {
    struct Case {
        std::vector<double> weights;
        double expected;
    };
    // For weights 1 and 0 the denominator s² - Σw² is 1 - 1 = 0, and the factor is 0 instead of a
    // division by zero. Four quarters give 1 / (1 - 1/4) = 4/3.
    const Case cases[] = {
        {{0.5, 0.5}, 2.0}, {{1.0, 0.0}, 0.0}, {{0.0, 0.0}, 0.0}, {{0.25, 0.25, 0.25, 0.25}, 4.0 / 3.0},
        {{2.0, 2.0}, 0.5},  // s / (s² - Σw²) = 4 / 8
    };
    for (const Case& c : cases) {
        const Eigen::VectorXd weights = Eigen::Map<const Eigen::VectorXd>(c.weights.data(), c.weights.size());
        EXPECT_DOUBLE_EQ(MathCalc::GetCovarianceScaleFactor(weights), c.expected) << weights.transpose();
    }
}

TEST(MathCalcTest, RemoveColumn) {
    Eigen::MatrixXd m(3, 3);
    m << 1, 2, 3, 4, 5, 6, 7, 8, 9;
    // removeColumn shrinks its argument, so each case takes a fresh copy and m stays as the
    // reference.
    Eigen::MatrixXd middle = m;
    MathCalc::removeColumn(middle, 1);
    EXPECT_EQ(middle, (Eigen::MatrixXd(3, 2) << 1, 3, 4, 6, 7, 9).finished());
    Eigen::MatrixXd last = m;
    MathCalc::removeColumn(last, 2);
    EXPECT_EQ(last, m.leftCols(2));
    Eigen::MatrixXd first = m;
    MathCalc::removeColumn(first, 0);
    EXPECT_EQ(first, m.rightCols(2));

    Eigen::MatrixXd outside = m;
    testing::internal::CaptureStdout();
    // Valid columns are 0 to 2; an index past the end is logged and leaves the matrix as it was.
    MathCalc::removeColumn(outside, 3);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("removeColumn: column 3"), std::string::npos);
    EXPECT_EQ(outside, m);
    Eigen::MatrixXd empty;
    testing::internal::CaptureStdout();
    // With no columns even index 0 is out of range. The output is captured to keep it out of the
    // test log, and its text is not checked.
    MathCalc::removeColumn(empty, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(empty.size(), 0);
}

TEST(MathCalcTest, EigenValuesAndVectorsSortedBothWays) {
    Eigen::MatrixXf m(2, 2);
    m << 2, 1, 1, 2;  // eigenvalues 1 along (1, -1) and 3 along (1, 1)
    const auto ascending = MathCalc::getEigenValuesAndVectors(m, true);
    ASSERT_EQ(ascending.size(), 2u);
    EXPECT_NEAR(ascending[0].first, 1.0F, 1e-5F);
    EXPECT_NEAR(ascending[1].first, 3.0F, 1e-5F);
    for (const auto& [value, vector] : ascending) {
        // The defining equation holds for an eigenvector of either sign, so no sign has to be
        // assumed.
        EXPECT_TRUE((m * vector).isApprox(value * vector, 1e-5F));
        EXPECT_NEAR(vector.norm(), 1.0F, 1e-5F);
    }
    // A solver may return (1, 1) or (-1, -1), hence the absolute value of the projection.
    EXPECT_NEAR(std::abs(ascending[1].second.dot(Eigen::Vector2f(1, 1).normalized())), 1.0F, 1e-5F);
    const auto descending = MathCalc::getEigenValuesAndVectors(m, false);
    ASSERT_EQ(descending.size(), 2u);
    EXPECT_NEAR(descending[0].first, 3.0F, 1e-5F);
    EXPECT_NEAR(descending[1].first, 1.0F, 1e-5F);
    // A matrix that is not square, or is empty, gives an empty list. The 2 by 3 one is left
    // unfilled, since its shape decides the outcome.
    EXPECT_TRUE(MathCalc::getEigenValuesAndVectors(Eigen::MatrixXf(2, 3), true).empty());
    EXPECT_TRUE(MathCalc::getEigenValuesAndVectors(Eigen::MatrixXf(), true).empty());
}

}  // namespace
}  // namespace VelnoraCpp
