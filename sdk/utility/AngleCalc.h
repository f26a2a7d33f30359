#pragma once

// Angle arithmetic in radians for the host application: reduction into one turn and the smallest
// differences between two angles. No state; safe on any thread. An infinite or NaN angle has no place
// on the circle: every operation answers NaN for it instead of a number.

namespace Velnora {

class AngleCalc {
  public:
    AngleCalc() = delete;

    // Degrees to radians and back, in single precision, from π in single precision.
    static constexpr float DEG_TO_RAD = 3.14159265358979323846F / 180.0F;
    static constexpr float RAD_TO_DEG = 180.0F / 3.14159265358979323846F;

    // `angle` moved by whole turns into [0, 2π), with 2π in double precision. The reduction is exact
    // and takes the same time for any number of turns.
    static double mod2pi(double angle);
    // The unsigned smallest difference between `a` and `b`, in [0, π], in single precision.
    static float angleDiff(float a, float b);
    // The signed difference from `a` to `b`, in [-π, π): positive when `b` lies ahead of `a` in the
    // direction of growing angles; exactly opposite angles give -π.
    static double angleDiffSigned(double a, double b);
};

}  // namespace Velnora
