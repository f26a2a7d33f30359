#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/math/MeanStd.h"
#include "engine/utils/math/SigmoidParams.h"

namespace VelnoraCpp {

// A routing node of the map data; argMin only carries pointers to it.
class Node;

// Types taken by the plane-geometry members of MathCalc.
class IPoint;
class Mercator;
class LineSegment;
class IPosition;
class Position;
class IMercatorZone;

namespace math_calc_detail {

// The element type of a container walked with begin/end.
template <typename Container>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const Container&>()))>;

template <typename Container>
concept NumberContainer = std::is_arithmetic_v<ElementOf<Container>>;

template <typename Container, typename Element>
concept ContainerOf = std::is_same_v<ElementOf<Container>, Element>;

}  // namespace math_calc_detail

// Static numeric and geometric operations used by every engine module: the log-domain sum, statistics
// over containers and sample matrices, clamping and closeness, the sigmoid weighting curve, quaternion
// and frame operations, and plane geometry on map points. No state; every operation may run on any
// thread on inputs that no other thread changes meanwhile. Operations change nothing but the container
// they name as their output.
class MathCalc {
  public:
    MathCalc() = delete;

    // Tag of MathCalc's log lines.
    static constexpr char kLogTag[] = "MathCalc:";

    // ---- Log domain ----

    // ln(Σ exp(lᵢ)) of single-precision log-probabilities, summed in list order after subtracting the
    // maximum. Pass Constants::LOG_PROB_NEG_INF as `maxLogProb` to have the maximum found; any other value
    // is taken as the maximum. An empty list gives minus infinity.
    static float getLogProbSumFromLogProbs(const std::vector<float>& logProbs, float maxLogProb);
    // getLogProbSumFromLogProbs(set, Constants::LOG_PROB_NEG_INF) of each of `sets`, the same values. Two
    // or three sets of one size are summed side by side, so that their chains of additions overlap.
    static std::vector<float> getLogProbSumsFromLogProbs(const std::vector<std::vector<float>>& sets);

    // ---- Families over containers of numbers (lists and ring buffers) ----

    // Sum from 0 in container order, in the element type.
    template <math_calc_detail::NumberContainer Container>
    static auto sum(const Container& values) {
        math_calc_detail::ElementOf<Container> total = 0;
        for (const auto& value : values) total += value;
        return total;
    }

    // sum / element count in the element type; an empty container of floating point gives NaN (0/0).
    template <math_calc_detail::NumberContainer Container>
    requires std::is_floating_point_v<math_calc_detail::ElementOf<Container>>
    static auto average(const Container& values) {
        using T = math_calc_detail::ElementOf<Container>;
        return sum(values) / static_cast<T>(std::size(values));
    }

    // The mean of timed values: Σ values / n (summed in double, stored in single precision) with the mean
    // timestamp Σ timestamps / n. An empty container gives NaN for both.
    template <math_calc_detail::ContainerOf<ValTime> Container>
    static ValTime average(const Container& values) {
        double valueSum = 0.0;
        double timestampSum = 0.0;
        for (const ValTime& value : values) {
            valueSum += static_cast<double>(value.getValue());
            timestampSum += value.getTimestamp();
        }
        const auto count = static_cast<double>(std::size(values));
        return ValTime(static_cast<float>(valueSum / count), timestampSum / count);
    }

    // The mean and the sample standard deviation (divided by n - 1) of single-precision values (the engine
    // passes a ring buffer); empty for an empty container, standard deviation 0 for one element.
    template <math_calc_detail::ContainerOf<float> Container>
    static std::optional<MeanStd<float>> getMeanStd(const Container& values) {
        const auto count = std::size(values);
        if (count == 0) return std::nullopt;
        if (count == 1) return MeanStd<float>(*std::begin(values), 0.0F);
        const float mean = average(values);
        float squares = 0.0F;
        for (const float value : values) {
            const float d = value - mean;
            squares = std::fma(d, d, squares);
        }
        const float variance = squares / (static_cast<float>(count) - 1.0F);
        return MeanStd<float>(mean, std::sqrt(variance));
    }

    // The first largest element of 32-bit integers (the engine passes a ring buffer); empty when there is
    // none.
    template <math_calc_detail::ContainerOf<int32_t> Container>
    static std::optional<int32_t> max(const Container& values) {
        std::optional<int32_t> largest;
        for (const int32_t value : values) {
            if (!largest || value > *largest) largest = value;
        }
        return largest;
    }

    // Smallest element; Constants::MAX_FLOAT for an empty list.
    static float min(const std::vector<float>& values);
    // Largest element; -Constants::MAX_FLOAT for an empty list.
    static float max(const std::vector<float>& values);

    // Σ aᵢ·bᵢ with fused multiply-adds, over the first list's length. A shorter second list stops the
    // sum at its end (the missing products count as 0).
    static float dot(const std::vector<float>& a, const std::vector<float>& b);
    // Euclidean length sqrt(Σ vᵢ²), with fused multiply-adds.
    static float norm(const std::vector<float>& v);
    // The length of `a` along `b`: dot(b, a) / norm(b).
    static float scalarProjection(const std::vector<float>& a, const std::vector<float>& b);

    // ---- Scalar operations ----

    // max(lower, min(value, upper)).
    template <typename T>
    requires std::is_floating_point_v<T>
    static T clip(T value, T lower, T upper) { return std::max(lower, std::min(value, upper)); }

    // lower when value < lower, else upper when value > upper, else value.
    static float restrictToRange(float value, float lower, float upper);

    // |a - b| < tolerance, in double precision (strict).
    static bool areClose(double a, double b, float tolerance);

    // ((-0.5·(x - mean))·(x - mean)) / variance in single precision: the log of a Gaussian scaled to 1 at
    // its peak, never above 0 for a positive variance. Inline: the fingerprint calculators call it for
    // every recorded transmitter of every candidate cluster.
    static float log_GaussianFcnNormalizedToOne(float x, float mean, float variance) {
        return ((-0.5F * (x - mean)) * (x - mean)) / variance;
    }

    // Index of the first pair with the smallest cost. The search starts from Constants::MAX_FLOAT at index
    // 0, so when no cost is below MAX_FLOAT the result is 0. An empty list gives -1, which no caller may
    // use as an index.
    template <typename NodeType>
    static int32_t argMin(const std::vector<std::pair<std::shared_ptr<NodeType>, float>>& costs) {
        if (costs.empty()) return -1;
        float best = Constants::MAX_FLOAT;
        int32_t bestIndex = 0;
        for (std::size_t i = 0; i < costs.size(); ++i) {
            if (costs[i].second < best) {
                best = costs[i].second;
                bestIndex = static_cast<int32_t>(i);
            }
        }
        return bestIndex;
    }

    // A new set of the values present in both sets (the smaller one is walked).
    static HashSet<int32_t> setIntersection(const HashSet<int32_t>& a, const HashSet<int32_t>& b);

    // Sorts `data` ascending and keeps its middle: indices floor(n·f) up to floor(n·(1-f)), or only the
    // median when that range is empty. A fraction outside [0, 0.5) (or NaN) leaves the list unchanged.
    // NaN values sort after every number.
    static void trimAndSortData(std::vector<double>& data, double fraction);

    // The sigmoid through weight w1 at x1 and w2 at x2 (w1 raised to at least 1e-6): centre at the
    // midpoint, slope 2·ln(w2/w1)/(x2 - x1).
    static SigmoidParams getSigmoidParameters(float x1, float x2, float w1, float w2);
    // 1 / (1 + exp(-slope·(x - centre))), single precision.
    static float GetSigmoidWeight(float x, const SigmoidParams& params);

    // ---- Sample statistics (one row per sample, one column per dimension) ----

    // Per-column mean.
    static Eigen::VectorXd getMeanVector(const Eigen::MatrixXd& samples);
    // Per-column mean weighted by one weight per row; the plain mean when the weights sum to 0. A weight
    // count that differs from the row count is logged and gives an empty vector.
    static Eigen::VectorXd getWeightedMeanVector(const Eigen::MatrixXd& samples,
                                                 const Eigen::VectorXd& weights);
    // Sample covariance about `mean` (divided by rows - 1 when there is more than one row), exactly
    // symmetric. A mean whose size differs from the column count is logged and gives an empty matrix.
    static Eigen::MatrixXd getCovarianceMatrix(const Eigen::MatrixXd& samples, const Eigen::VectorXd& mean);
    // Weighted sample covariance about `mean`, scaled by GetCovarianceScaleFactor, exactly symmetric; the
    // unweighted one when the weights sum to 0. Size mismatches are logged and give an empty matrix.
    static Eigen::MatrixXd getWeightedCovarianceMatrix(const Eigen::MatrixXd& samples,
                                                       const Eigen::VectorXd& weights,
                                                       const Eigen::VectorXd& mean);
    // s / (s² - Σwᵢ²) with s = Σw: the factor that makes a weighted scatter unbiased; 0 when s is 0 or
    // s² and Σwᵢ² are within 1e-5 (a single effective weight).
    static double GetCovarianceScaleFactor(const Eigen::VectorXd& weights);
    // Removes column `column` of `matrix` in place, keeping the others in order. A column index that is
    // not below the column count is logged and leaves the matrix unchanged.
    static void removeColumn(Eigen::MatrixXd& matrix, unsigned int column);
    // Eigenvalues paired with their eigenvectors of a square symmetric matrix, sorted by eigenvalue
    // (ascending or descending). Empty when the matrix is not square or the decomposition fails.
    static std::vector<std::pair<float, Eigen::VectorXf>> getEigenValuesAndVectors(
        const Eigen::MatrixXf& matrix, bool ascending);

    // ---- Quaternion and frame operations (q turns phone-frame vectors into global-frame vectors) ----

    // q·p·conj(q).
    static Eigen::Quaternionf toGlobalFrame(const Eigen::Quaternionf& q, const Eigen::Quaternionf& p);
    // q·p·conj(q).
    static Eigen::Quaterniond toGlobalFrame(const Eigen::Quaterniond& q, const Eigen::Quaterniond& p);
    // v rotated by q into the global frame: the vector part of q·(0, v)·conj(q).
    static Eigen::Vector3f toGlobalFrame(const Eigen::Quaternionf& q, const Eigen::Vector3f& v);
    // v rotated by conj(q) into the phone frame: the vector part of conj(q)·(0, v)·q.
    static Eigen::Vector3f toPhoneFrame(const Eigen::Quaternionf& q, const Eigen::Vector3f& v);
    // Component-wise sum of two quaternions, not normalised.
    static Eigen::Quaternionf add(const Eigen::Quaternionf& a, const Eigen::Quaternionf& b);
    // The phone's compass heading (radians, clockwise from north in the north-east-down global frame),
    // blending where the top edge points (phone flat) and where the back points (phone upright).
    static float getHeading(const Eigen::Quaternionf& q);
    // As above; the blending weight in single precision, the rest in double precision.
    static double getHeading(const Eigen::Quaterniond& q);
    // (b·a) / |b|: the length of a along b.
    static float scalarProjection(const Eigen::Vector3f& a, const Eigen::Vector3f& b);

    // Plane geometry on map coordinates, defined in the geometry library (engine/geometry/), so that a
    // caller links velnora_geometry; projPointOntoLineSegments is defined with the core's positions and
    // distanceWithFloorPenalty with the map data.
    // x and y only (z is ignored), map metres. A polygon is a list of vertices closed by repeating the
    // first one; the operations never add the closing edge themselves. A path is a list of points whose
    // consecutive pairs are its segments. Only distanceWithFloorPenalty logs.

    // Plane distance, computed in double precision (one fused multiply-add), returned in single precision.
    static float distance(const IPoint& a, const IPoint& b);
    // Squared plane distance, computed in double precision, returned in single precision.
    static float distanceSquared(const IPoint& a, const IPoint& b);
    // distance(a, b) < tolerance.
    static bool areClose(const IPoint& a, const IPoint& b, float tolerance);
    // Direction from a to b in single-precision radians in [-pi, pi]: 0 along +y, pi/2 along +x; 0 for
    // points less than 1e-6 apart on both axes; a direction almost along an axis (a difference below
    // 1e-6) is taken just on the positive side of it.
    static float heading(const IPoint& a, const IPoint& b);
    // The turn at b from the heading a->b to the heading b->c (see the single form).
    static float headingChange(const IPoint& a, const IPoint& b, const IPoint& c, bool isSigned);
    // Turn from h1 to h2: signed in [-pi, pi) (AngleCalc::angleDiffSigned) or unsigned in [0, pi]
    // (AngleCalc::angleDiff).
    static float headingChange(float h1, float h2, bool isSigned);
    // Even-odd crossing test on a closed polygon; only crossings strictly left of the point count, so of
    // the unit square the right and top edges are inside, the left and bottom edges outside. An empty
    // list gives false.
    static bool pointInPolygon(const IPoint& point, const std::vector<Mercator>& polygon);
    // Area of a closed polygon (shoelace sum), square map metres, single precision; 0 when empty.
    static float polygonArea(const std::vector<Mercator>& polygon);
    // True when the closed polygon runs clockwise (x east, y north); false when empty.
    static bool isPolygonClockwise(const std::vector<Mercator>& polygon);
    // 0 when p, q, r are collinear (no tolerance), 1 when p->q->r turns clockwise, 2 counter-clockwise.
    static int32_t orientation(const IPoint& p, const IPoint& q, const IPoint& r);
    // True when q lies in the axis-aligned box spanned by p and r (meaningful for collinear points).
    static bool onSegment(const IPoint& p, const IPoint& q, const IPoint& r);
    // True when the segments p1-q1 and p2-q2 meet, touching included.
    static bool doIntersect(const IPoint& p1, const IPoint& q1, const IPoint& p2, const IPoint& q2);
    // 1 when p lies left of the line a->b, -1 right of it, 0 when the cross product is below 1e-5 (a
    // fixed tolerance that does not scale with the segment's length).
    static int32_t pointRelatively2Line(const IPoint& p, const IPoint& a, const IPoint& b);
    // True when p lies on the segment a-b: within 0.1 m of an end point; for an (almost) vertical
    // segment within `tolerance` of its x and inside its y range; otherwise on the line and in its box.
    static bool isPointOnLineSegment(const IPoint& p, const IPoint& a, const IPoint& b, float tolerance);
    // Distance from p to the nearest point of the segment a-b, single precision.
    static float distFromPointToLineSegment(const IPoint& p, const IPoint& a, const IPoint& b);
    // Smallest distFromPointToLineSegment over consecutive pairs of the list (so a closed ring includes
    // its closing edge); Constants::MAX_FLOAT for fewer than two points.
    static float distFromPointToPolygon(const IPoint& p, const std::vector<Mercator>& polygon);
    // A new map point: the nearest point of the path to the position (the earlier segment on ties); the
    // position itself (z 0) for a path of fewer than two points.
    static std::shared_ptr<Mercator> projPointOntoLineSegments(const IPosition& position,
                                                               const std::vector<Mercator>& path);
    static std::shared_ptr<Mercator> projPointOntoLineSegments(const Position& position,
                                                               const std::vector<Mercator>& path);
    // Appends each segment of the path that the list lacks in either direction (x and y compared exactly,
    // segments added earlier in the same call included).
    static void addDistinctLineSegmentsToList(std::vector<LineSegment>& segments,
                                              const std::vector<Mercator>& path);
    // distance(a, b) plus penaltyPerFloor (real metres) per floor between the two places' floor numbers,
    // converted to map metres by the property's real-to-map factor (1 without property information).
    // Places on the same floor ignore the building. Uses only the building data already in memory;
    // Constants::MAX_FLOAT when the building data, its building information or a floor is missing (the
    // first and the last are logged). Reads the map-data manager, which guards itself.
    static float distanceWithFloorPenalty(int32_t buildingId, const IMercatorZone& a, const IMercatorZone& b,
                                          float penaltyPerFloor);
    // (end of plane geometry)
};

}  // namespace VelnoraCpp
