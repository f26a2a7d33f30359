#include "sdk/utility/AngleCalc.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Velnora {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

double AngleCalc::mod2pi(double angle) {
    if (!std::isfinite(angle)) return std::numeric_limits<double>::quiet_NaN();
    // fmod is exact, so any number of turns costs one step; adding a turn to a remainder just below 0
    // may round up to 2π itself, which belongs to 0.
    double reduced = std::fmod(angle, kTwoPi);
    if (reduced < 0.0) reduced += kTwoPi;
    return reduced >= kTwoPi ? 0.0 : reduced;
}

float AngleCalc::angleDiff(float a, float b) {
    const double d = std::abs(mod2pi(a) - mod2pi(b));
    return std::numbers::pi_v<float> - static_cast<float>(std::abs(d - std::numbers::pi));
}

double AngleCalc::angleDiffSigned(double a, double b) {
    const double t = (mod2pi(b) - mod2pi(a)) + std::numbers::pi;
    return t - std::floor(t / kTwoPi) * kTwoPi - std::numbers::pi;
}

}  // namespace Velnora
