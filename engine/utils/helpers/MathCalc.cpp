/*
 * Implements the numeric core: sums of log-probabilities, list statistics, sample means and
 * covariances, a sigmoid curve and quaternion rotations. The log sums subtract the maximum,
 * exponentiate in blocks and add in list order, one set at a time or several side by side. The
 * weighted statistics check sizes first, then fall back to their unweighted counterparts when the
 * weights sum to zero. The frame conversions and the heading share one rotation template for both
 * precisions. No state is kept between calls, and size mismatches are logged and answered with an
 * empty result.
 */
#include "engine/utils/helpers/MathCalc.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <Eigen/Eigenvalues>

#include "engine/utils/math/ExpBatch.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr const char* kWeightsMismatch =
    "weights.size() == M.rows() && \"Size mismatch between matrix and weights vector\"";

// Ascending order with NaN after every number: a strict weak order even for data holding NaN, which
// plain `<` is not (sorting with it is undefined behaviour).
bool lessNanLast(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

// `operation` only names the caller in the log line. Callers must return on false, since Eigen
// requires matching sizes in the products that follow.
bool weightsMatchRows(const char* operation, const Eigen::MatrixXd& samples, const Eigen::VectorXd& weights) {
    if (weights.size() == samples.rows()) return true;
    debugLog.e("%s %s: %s (%ld weights, %ld rows)", MathCalc::kLogTag, operation, kWeightsMismatch,
               static_cast<long>(weights.size()), static_cast<long>(samples.rows()));
    return false;
}

bool meanMatchesColumns(const char* operation, const Eigen::MatrixXd& samples, const Eigen::VectorXd& mean) {
    if (mean.size() == samples.cols()) return true;
    debugLog.e("%s %s: mean of size %ld for a matrix of %ld columns", MathCalc::kLogTag, operation,
               static_cast<long>(mean.size()), static_cast<long>(samples.cols()));
    return false;
}

// Σ w in index order, in double precision.
double sumInOrder(const Eigen::VectorXd& values) {
    double total = 0.0;
    for (Eigen::Index i = 0; i < values.size(); ++i) total += values[i];
    return total;
}

// The largest of `start` and the values; NaN values are skipped. Kept apart from the summing loop so that
// the running maximum stays in a register instead of a stack slot shared with the exp calls, and split
// over four independent maxima: the order of comparisons cannot change the result.
float largestOf(const std::vector<float>& values, float start) {
    float m0 = start;
    float m1 = start;
    float m2 = start;
    float m3 = start;
    const std::size_t count = values.size();
    std::size_t i = 0;
    // Ten values put eight into the four lanes and leave the last two to the loop below, which
    // uses m0. Every lane begins at `start`, so lists shorter than four and empty ones also work.
    for (; i + 4 <= count; i += 4) {
        if (values[i] > m0) m0 = values[i];
        if (values[i + 1] > m1) m1 = values[i + 1];
        if (values[i + 2] > m2) m2 = values[i + 2];
        if (values[i + 3] > m3) m3 = values[i + 3];
    }
    for (; i < count; ++i) {
        if (values[i] > m0) m0 = values[i];
    }
    if (m1 > m0) m0 = m1;
    if (m2 > m0) m0 = m2;
    if (m3 > m0) m0 = m3;
    return m0;
}

// The terms of a block and their sum in list order, as getLogProbSumFromLogProbs takes them, for `K` sets
// of `count` values each at once: the sums' chains of additions are independent, and run side by side.
template <std::size_t K>
std::array<float, K> sumsOfTerms(const std::vector<std::vector<float>>& sets,
                                 const std::array<float, K>& maxima, std::size_t count) {
    constexpr std::size_t kBlock = 64;
    // Left uninitialised on purpose of use: only the first `size` entries are written and then
    // read. For 150 values the blocks hold 64, 64 and 22.
    std::array<std::array<float, kBlock>, K> terms;
    std::array<float, K> totals{};
    for (std::size_t begin = 0; begin < count; begin += kBlock) {
        const std::size_t size = std::min(kBlock, count - begin);
        for (std::size_t k = 0; k < K; ++k) {
            const float* values = sets[k].data() + begin;
            for (std::size_t i = 0; i < size; ++i) terms[k][i] = values[i] - maxima[k];
            ExpBatch::inPlace(terms[k].data(), size);
        }
        // Each total takes its own terms in list order, as the single-set sum does. Swapping the
        // additions around within a set could change the rounding.
        for (std::size_t i = 0; i < size; ++i) {
            for (std::size_t k = 0; k < K; ++k) totals[k] += terms[k][i];
        }
    }
    return totals;
}

template <std::size_t K>
void logSumsSideBySide(const std::vector<std::vector<float>>& sets, std::vector<float>& sums) {
    // Needs exactly K sets of equal size and `sums` already sized to hold K results, because the
    // length is taken from the first set alone.
    std::array<float, K> maxima;
    for (std::size_t k = 0; k < K; ++k) maxima[k] = largestOf(sets[k], Constants::LOG_PROB_NEG_INF);
    const std::array<float, K> totals = sumsOfTerms<K>(sets, maxima, sets.front().size());
    for (std::size_t k = 0; k < K; ++k) sums[k] = maxima[k] + std::log(totals[k]);
}

// 0.5·(Sᵀ + S): exactly symmetric.
Eigen::MatrixXd symmetrised(const Eigen::MatrixXd& s) { return 0.5 * (s.transpose() + s); }

template <typename Q>
Q rotate(const Q& q, const Q& p) {
    // Keeps lengths only for a unit `q`; otherwise the result is scaled by the squared norm of
    // `q`.
    return q * p * q.conjugate();
}

template <typename T>
T headingOf(const Eigen::Quaternion<T>& q) {
    using Q = Eigen::Quaternion<T>;
    // Eigen's constructor takes w first, so this is the phone's +y axis as a pure quaternion, and
    // the next one is its -z axis. Only their horizontal x and y parts are used below.
    const Q topEdge = rotate(q, Q(T(0), T(0), T(1), T(0)));
    const Q back = rotate(q, Q(T(0), T(0), T(0), T(-1)));
    const Eigen::Matrix<T, 2, 1> v1(topEdge.x(), topEdge.y());
    const Eigen::Matrix<T, 2, 1> v2(back.x(), back.y());
    // Logistic blend: 1 for a phone lying flat, 0 for one held upright, 0.5 at a horizontal length of 0.5.
    const float length = static_cast<float>(v1.norm());
    // At length 1 the weight is about 0.9997 and at length 0 about 0.0003, so the heading passes
    // smoothly from one axis to the other instead of jumping at a threshold.
    const float a = 1.0F / (1.0F + std::exp(-16.0F * (length - 0.5F)));
    const T weight = static_cast<T>(a);
    const T rest = static_cast<T>(1.0F - a);
    const T y = std::fma(weight, v1.y(), rest * v2.y());
    const T x = std::fma(weight, v1.x(), rest * v2.x());
    // With x north and y east, atan2(y, x) counts clockwise from north. The blended vector needs
    // no normalising, as only its direction matters. For the identity quaternion the top edge
    // points along +y, and the result is pi/2.
    return std::atan2(y, x);
}

}  // namespace

// Subtracting the maximum keeps the largest term at exp(0) = 1, so very negative inputs do not all
// underflow. For {-1000, -1000} the terms are 1 and 1, and the result is -1000 + ln 2, about
// -999.31; exponentiating directly would give ln 0.
float MathCalc::getLogProbSumFromLogProbs(const std::vector<float>& logProbs, float maxLogProb) {
    float maximum = maxLogProb;
    if (maximum == Constants::LOG_PROB_NEG_INF) maximum = largestOf(logProbs, maximum);
    // The terms of a block first, then their sum in list order: the sum stays in a register instead of
    // going through memory around every exp call, and the calls do not wait on it.
    constexpr std::size_t kBlock = 64;
    std::array<float, kBlock> terms;
    float total = 0.0F;
    const std::size_t count = logProbs.size();
    for (std::size_t begin = 0; begin < count; begin += kBlock) {
        const std::size_t size = std::min(kBlock, count - begin);
        for (std::size_t i = 0; i < size; ++i) terms[i] = logProbs[begin + i] - maximum;
        ExpBatch::inPlace(terms.data(), size);
        for (std::size_t i = 0; i < size; ++i) total += terms[i];
    }
    return maximum + std::log(total);
}

std::vector<float> MathCalc::getLogProbSumsFromLogProbs(const std::vector<std::vector<float>>& sets) {
    std::vector<float> sums(sets.size());
    // With no sets the lambda is never called, so front() is not touched; the loop below then does
    // nothing and the result is empty.
    const bool oneSize = std::all_of(sets.begin(), sets.end(), [&sets](const std::vector<float>& set) {
        return set.size() == sets.front().size();
    });
    if (oneSize && sets.size() == 3) {
        logSumsSideBySide<3>(sets, sums);
    } else if (oneSize && sets.size() == 2) {
        logSumsSideBySide<2>(sets, sums);
    } else {
        for (std::size_t k = 0; k < sets.size(); ++k)
            sums[k] = getLogProbSumFromLogProbs(sets[k], Constants::LOG_PROB_NEG_INF);
    }
    return sums;
}

float MathCalc::min(const std::vector<float>& values) {
    float smallest = Constants::MAX_FLOAT;
    // A NaN element is passed over, because std::min replaces the running value only when the new
    // one compares less.
    for (const float value : values) smallest = std::min(smallest, value);
    return smallest;
}

float MathCalc::max(const std::vector<float>& values) {
    float largest = -Constants::MAX_FLOAT;
    for (const float value : values) largest = std::max(largest, value);
    return largest;
}

float MathCalc::dot(const std::vector<float>& a, const std::vector<float>& b) {
    const std::size_t count = std::min(a.size(), b.size());
    float total = 0.0F;
    for (std::size_t i = 0; i < count; ++i) total = std::fma(a[i], b[i], total);
    return total;
}

float MathCalc::norm(const std::vector<float>& v) {
    float total = 0.0F;
    for (const float value : v) total = std::fma(value, value, total);
    return std::sqrt(total);
}

float MathCalc::scalarProjection(const std::vector<float>& a, const std::vector<float>& b) {
    // A `b` of length zero makes this 0/0, which is NaN.
    return dot(b, a) / norm(b);
}

float MathCalc::restrictToRange(float value, float lower, float upper) {
    // NaN fails both comparisons and is returned unchanged.
    if (value < lower) return lower;
    if (value > upper) return upper;
    return value;
}

bool MathCalc::areClose(double a, double b, float tolerance) {
    // The comparison is strict, so a tolerance of 0 rejects even equal values; a NaN operand also
    // gives false.
    return std::abs(a - b) < static_cast<double>(tolerance);
}

HashSet<int32_t> MathCalc::setIntersection(const HashSet<int32_t>& a, const HashSet<int32_t>& b) {
    const bool walkFirst = a.size() <= b.size();
    const HashSet<int32_t>& walked = walkFirst ? a : b;
    const HashSet<int32_t>& other = walkFirst ? b : a;
    HashSet<int32_t> result;
    for (const int32_t value : walked) {
        if (other.containsKey(value)) result.insert(value);
    }
    return result;
}

void MathCalc::trimAndSortData(std::vector<double>& data, double fraction) {
    // Written as a negated range test so that NaN, which fails every comparison, is turned away as
    // well.
    if (!(fraction >= 0.0 && fraction < 0.5)) return;
    std::sort(data.begin(), data.end(), lessNanLast);
    const double count = static_cast<double>(data.size());
    // Both bounds lie in [0, size], so the conversions are exact and defined.
    const auto lo = static_cast<std::size_t>(std::floor(count * fraction));
    const auto hi = static_cast<std::size_t>(std::floor(count * (1.0 - fraction)));
    // Three values with fraction 0.4 give lo = floor(1.2) = 1 and hi = floor(1.8) = 1, so nothing
    // would remain and the element at index 1 is kept. Ten values with 0.2 give 2 and 8, which
    // keeps six.
    if (lo >= hi) {
        if (data.empty()) return;
        const double median = data[data.size() / 2];
        data.assign(1, median);
        return;
    }
    // The tail goes first: erasing the front would shift the elements and make `hi` point to the
    // wrong place.
    data.erase(data.begin() + static_cast<std::ptrdiff_t>(hi), data.end());
    data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(lo));
}

SigmoidParams MathCalc::getSigmoidParameters(float x1, float x2, float w1, float w2) {
    // A w1 of zero would make the ratio below infinite.
    if (static_cast<double>(w1) < 1e-6) w1 = 1e-6F;
    const float l1 = std::log(w2 / w1);
    const float l2 = std::log(w1 / w2);
    // Since l2 = -l1, this reduces to (x1 + x2) / 2. For x1 = 0, x2 = 10, w1 = 0.1 and w2 = 0.9,
    // l1 is ln 9, about 2.197, so the centre is 5 and the slope about 0.439; GetSigmoidWeight then
    // returns 0.1 at x = 0.
    const float centre = std::fma(x2, l2, -(x1 * l1)) / (l2 - l1);
    const float slope = l1 / (centre - x1);
    return SigmoidParams(centre, slope);
}

float MathCalc::GetSigmoidWeight(float x, const SigmoidParams& params) {
    return 1.0F / (1.0F + std::exp(-params.slope * (x - params.centre)));
}

Eigen::VectorXd MathCalc::getMeanVector(const Eigen::MatrixXd& samples) {
    return samples.colwise().sum().transpose() / static_cast<double>(samples.rows());
}

Eigen::VectorXd MathCalc::getWeightedMeanVector(const Eigen::MatrixXd& samples,
                                                const Eigen::VectorXd& weights) {
    if (!weightsMatchRows("getWeightedMeanVector", samples, weights)) return {};
    // The total is narrowed to single precision before the zero test, so a sum too small for a
    // float, such as 1e-50, also selects the plain mean. getWeightedCovarianceMatrix uses the same
    // test and thus switches for the same weights.
    const float total = static_cast<float>(sumInOrder(weights));
    if (total == 0.0F) return getMeanVector(samples);
    // Each sample becomes a column scaled by its weight, and adding across the columns gives one
    // sum per dimension. Values 2 and 6 with weights 1 and 3 give 20, and 20 / 4 = 5.
    const Eigen::VectorXd weightedSum = (samples.transpose() * weights.asDiagonal()).rowwise().sum();
    return weightedSum / static_cast<double>(total);
}

Eigen::MatrixXd MathCalc::getCovarianceMatrix(const Eigen::MatrixXd& samples, const Eigen::VectorXd& mean) {
    if (!meanMatchesColumns("getCovarianceMatrix", samples, mean)) return {};
    const Eigen::MatrixXd centred = samples.rowwise() - mean.transpose();
    Eigen::MatrixXd scatter = centred.transpose() * centred;
    // One row would divide by zero, so its scatter is left as it is; about the row's own mean that
    // is a zero matrix.
    if (samples.rows() > 1) scatter /= static_cast<double>(samples.rows() - 1);
    return symmetrised(scatter);
}

Eigen::MatrixXd MathCalc::getWeightedCovarianceMatrix(const Eigen::MatrixXd& samples,
                                                      const Eigen::VectorXd& weights,
                                                      const Eigen::VectorXd& mean) {
    if (!weightsMatchRows("getWeightedCovarianceMatrix", samples, weights)) return {};
    if (!meanMatchesColumns("getWeightedCovarianceMatrix", samples, mean)) return {};
    const float total = static_cast<float>(sumInOrder(weights));
    if (total == 0.0F) return getCovarianceMatrix(samples, mean);
    // The deviations are taken from the `mean` passed in, which is not recomputed here; the caller
    // chooses it to fit the weights.
    const Eigen::MatrixXd centred = samples.rowwise() - mean.transpose();
    const Eigen::MatrixXd scatter =
        (centred.transpose() * weights.asDiagonal() * centred) * GetCovarianceScaleFactor(weights);
    return symmetrised(scatter);
}

double MathCalc::GetCovarianceScaleFactor(const Eigen::VectorXd& weights) {
    const double total = sumInOrder(weights);
    if (total == 0.0) return 0.0;
    double squares = 0.0;
    for (Eigen::Index i = 0; i < weights.size(); ++i) {
        const float weight = static_cast<float>(weights[i]);
        squares += static_cast<double>(weight * weight);
    }
    const double totalSquared = total * total;
    // With one nonzero weight the two values agree up to rounding and the denominator would be
    // close to zero. Three weights of 1 give 3 / (9 - 3) = 0.5, the same as dividing by n - 1.
    if (areClose(totalSquared, squares, 1e-5F)) return 0.0;
    return total / (totalSquared - squares);
}

void MathCalc::removeColumn(Eigen::MatrixXd& matrix, unsigned int column) {
    const Eigen::Index columns = matrix.cols();
    if (static_cast<Eigen::Index>(column) >= columns) {
        debugLog.e("%s removeColumn: column %u of a matrix with %ld columns", kLogTag, column,
                   static_cast<long>(columns));
        return;
    }
    const Eigen::Index rows = matrix.rows();
    const Eigen::Index first = static_cast<Eigen::Index>(column);
    const Eigen::Index moved = columns - first - 1;
    // Source and destination overlap, so eval() copies the right-hand columns before they are
    // written. Removing column 1 of 4 moves columns 2 and 3 to 1 and 2.
    if (moved > 0) matrix.block(0, first, rows, moved) = matrix.rightCols(moved).eval();
    // Must follow the move: shrinking keeps the leading columns and drops the last, which by now
    // is only a leftover copy or the removed column itself.
    matrix.conservativeResize(rows, columns - 1);
}

std::vector<std::pair<float, Eigen::VectorXf>> MathCalc::getEigenValuesAndVectors(
    const Eigen::MatrixXf& matrix, bool ascending) {
    if (matrix.rows() != matrix.cols() || matrix.rows() == 0) return {};
    // This solver reads only the lower triangle, so symmetry is the caller's duty and is not
    // checked here.
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> solver(matrix, Eigen::ComputeEigenvectors);
    if (solver.info() != Eigen::Success) return {};
    std::vector<std::pair<float, Eigen::VectorXf>> pairs;
    pairs.reserve(static_cast<std::size_t>(matrix.rows()));
    for (Eigen::Index i = 0; i < matrix.rows(); ++i) {
        pairs.emplace_back(solver.eigenvalues()[i], solver.eigenvectors().col(i));
    }
    // Swapping the arguments reverses the order, so NaN eigenvalues come last when ascending but
    // first when descending. Equal eigenvalues keep the solver's order.
    std::stable_sort(pairs.begin(), pairs.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? lessNanLast(a.first, b.first) : lessNanLast(b.first, a.first);
    });
    return pairs;
}

Eigen::Quaternionf MathCalc::toGlobalFrame(const Eigen::Quaternionf& q, const Eigen::Quaternionf& p) {
    return rotate(q, p);
}

Eigen::Quaterniond MathCalc::toGlobalFrame(const Eigen::Quaterniond& q, const Eigen::Quaterniond& p) {
    return rotate(q, p);
}

Eigen::Vector3f MathCalc::toGlobalFrame(const Eigen::Quaternionf& q, const Eigen::Vector3f& v) {
    // The vector travels as a quaternion with w = 0, and vec() takes the rotated x, y and z back
    // out.
    return rotate(q, Eigen::Quaternionf(0.0F, v.x(), v.y(), v.z())).vec();
}

Eigen::Vector3f MathCalc::toPhoneFrame(const Eigen::Quaternionf& q, const Eigen::Vector3f& v) {
    // For a unit `q` the conjugate is the inverse rotation, so this undoes toGlobalFrame for the
    // same `q`.
    return rotate(q.conjugate(), Eigen::Quaternionf(0.0F, v.x(), v.y(), v.z())).vec();
}

Eigen::Quaternionf MathCalc::add(const Eigen::Quaternionf& a, const Eigen::Quaternionf& b) {
    return Eigen::Quaternionf(a.w() + b.w(), a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
}

float MathCalc::getHeading(const Eigen::Quaternionf& q) { return headingOf(q); }

double MathCalc::getHeading(const Eigen::Quaterniond& q) { return headingOf(q); }

float MathCalc::scalarProjection(const Eigen::Vector3f& a, const Eigen::Vector3f& b) {
    // The sign is kept: the result is negative when `a` points against `b`. A zero `b` gives NaN.
    return b.dot(a) / b.norm();
}

}  // namespace VelnoraCpp
