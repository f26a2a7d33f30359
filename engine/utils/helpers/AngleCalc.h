#pragma once

#include <cmath>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace VelnoraCpp {

namespace angle_calc_detail {

template <typename Container>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const Container&>()))>;

template <typename Container>
concept AngleContainer = std::is_floating_point_v<ElementOf<Container>>;

}  // namespace angle_calc_detail

// Static operations on angles in radians (the engine uses single precision): reduction into a standard
// range by whole turns, the smallest difference between two angles, and the circular mean, variance and
// standard deviation of a list or ring buffer of angles. Headings grow clockwise from north. No state;
// safe on any thread.
class AngleCalc {
  public:
    AngleCalc() = delete;

    // 2π and π as the engine's single-precision constants.
    static constexpr float TWO_PI = 6.2831855F;
    static constexpr float PI = 3.1415927F;
    // A cosine sum of exactly 0 is replaced by this, so that angles cancelling out along x still give a
    // defined mean.
    static constexpr float MIN_COS_SUM = 1e-12F;

    // The angle moved by whole turns into [0, 2π). Angles further than a few dozen turns out, for which
    // stepping would never reach the range, are first reduced with fmod; infinite input gives NaN and NaN
    // passes through.
    template <typename T>
    requires std::is_floating_point_v<T>
    static T mod2pi(T angle) {
        const T twoPi = static_cast<T>(TWO_PI);
        angle = preReduce(angle);
        while (angle < T(0)) angle += twoPi;
        while (angle >= twoPi) angle -= twoPi;
        return angle;
    }

    // The angle moved by whole turns into [-π, π); far-out, infinite and NaN input as for mod2pi.
    template <typename T>
    requires std::is_floating_point_v<T>
    static T modNegPi2Pi(T angle) {
        const T twoPi = static_cast<T>(TWO_PI);
        const T pi = static_cast<T>(PI);
        angle = preReduce(angle);
        while (angle < -pi) angle += twoPi;
        while (angle >= pi) angle -= twoPi;
        return angle;
    }

    // The unsigned smallest difference between a and b, in [0, π].
    template <typename T>
    requires std::is_floating_point_v<T>
    static T angleDiff(T a, T b) {
        const T pi = static_cast<T>(PI);
        return pi - std::abs(std::abs(mod2pi(a) - mod2pi(b)) - pi);
    }

    // The signed difference from a to b, in [-π, π): positive when b lies clockwise of a (a right turn).
    template <typename T>
    requires std::is_floating_point_v<T>
    static T angleDiffSigned(T a, T b) {
        const T twoPi = static_cast<T>(TWO_PI);
        const T pi = static_cast<T>(PI);
        const T d = mod2pi(b) - mod2pi(a) + pi;
        return std::fma(-std::floor(d / twoPi), twoPi, d) - pi;
    }

    // The circular mean in [0, 2π) of a list or ring buffer of angles; empty for an empty container. One
    // angle is reduced into [0, 2π) like every other result.
    template <angle_calc_detail::AngleContainer Container>
    static std::optional<angle_calc_detail::ElementOf<Container>> getAverageHeading(const Container& angles) {
        using T = angle_calc_detail::ElementOf<Container>;
        if (angles.size() == 0) return std::nullopt;
        if (angles.size() == 1) return mod2pi(static_cast<T>(*std::begin(angles)));
        T cosSum = 0;
        T sinSum = 0;
        for (const T angle : angles) {
            cosSum += std::cos(angle);
            sinSum += std::sin(angle);
        }
        if (cosSum == T(0)) cosSum = static_cast<T>(MIN_COS_SUM);
        return mod2pi(std::atan2(sinSum, cosSum));
    }

    // The list form, so that a braced list of angles can be passed directly.
    static std::optional<float> getAverageHeading(const std::vector<float>& angles) {
        return getAverageHeading<std::vector<float>>(angles);
    }

    // Σ angleDiff(angle, mean)² / (n - 1): the circular variance about `mean` (normally the container's
    // getAverageHeading). Empty for an empty container, 0 for one angle.
    template <angle_calc_detail::AngleContainer Container>
    static std::optional<angle_calc_detail::ElementOf<Container>> getHeadingVar(
        const Container& angles, angle_calc_detail::ElementOf<Container> mean) {
        using T = angle_calc_detail::ElementOf<Container>;
        const auto count = angles.size();
        if (count == 0) return std::nullopt;
        if (count == 1) return T(0);
        T total = 0;
        for (const T angle : angles) {
            const T d = angleDiff(angle, mean);
            total = std::fma(d, d, total);
        }
        return total / static_cast<T>(count - 1);
    }

    // The square root of getHeadingVar; empty when it is.
    template <angle_calc_detail::AngleContainer Container>
    static std::optional<angle_calc_detail::ElementOf<Container>> getHeadingStd(
        const Container& angles, angle_calc_detail::ElementOf<Container> mean) {
        const auto variance = getHeadingVar(angles, mean);
        if (!variance) return std::nullopt;
        return std::sqrt(*variance);
    }

  private:
    // Beyond this many radians (64 turns) stepping by whole turns is replaced by fmod: in single precision a
    // step of 2π stops changing an angle near 1e8, so stepping alone would never end.
    static constexpr float STEP_LIMIT = 64.0F * TWO_PI;

    template <typename T>
    static T preReduce(T angle) {
        // Also true for NaN and infinities; fmod of an infinity is NaN, and NaN stays NaN.
        if (!(std::abs(angle) <= static_cast<T>(STEP_LIMIT))) return std::fmod(angle, static_cast<T>(TWO_PI));
        return angle;
    }
};

}  // namespace VelnoraCpp
