/*
 * Builds grid placements from plain values or from either message type, and keeps the derived axis
 * values in step with the angle. Both message constructors go through one template and then the
 * main constructor, so they narrow and derive alike.
 */
#include "engine/hex-processing/HexGridParams.h"

#include <cmath>
#include <limits>

#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

namespace {

// Single-precision forms of pi/6, 5pi/6 and -pi/2: the cube axes of a hex grid.
constexpr float kPiOver6 = 0.5235988F;
constexpr float kFivePiOver6 = 2.617994F;
constexpr float kMinusPiOver2 = -1.5707964F;

template <typename Message>
HexGridParams fromMessage(const Message& message) {
    return HexGridParams(Mercator(message.origin().x(), message.origin().y()), narrowToFloat(message.size()),
                         narrowToFloat(message.angle()));
}

}  // namespace

// updateAxes is needed even at angle 0, where the first cosine is about 0.866 and not the 0 it is
// initialised with.
HexGridParams::HexGridParams() : origin_(), size_(0.0F), angle_(0.0F), step_(0.0F) { updateAxes(); }

HexGridParams::HexGridParams(const Mercator& origin, float size, float angle)
    : origin_(origin), size_(size), angle_(angle), step_(size * 3.0F / 2.0F) {
    updateAxes();
}

HexGridParams::HexGridParams(const PositioningProto::HexGridParams& message)
    : HexGridParams(fromMessage(message)) {}

HexGridParams::HexGridParams(const CalibrationProto::HexGridParams& message)
    : HexGridParams(fromMessage(message)) {}

void HexGridParams::setAngle(float angle) {
    // The angle is stored first because updateAxes reads angle_.
    angle_ = angle;
    updateAxes();
}

void HexGridParams::updateAxes() {
    cos1_ = std::cos(angle_ + kPiOver6);
    sin1_ = std::sin(angle_ + kPiOver6);
    cos2_ = std::cos(angle_ + kFivePiOver6);
    sin2_ = std::sin(angle_ + kFivePiOver6);
    cos3_ = std::cos(angle_ + kMinusPiOver2);
    sin3_ = std::sin(angle_ + kMinusPiOver2);
    // This equals the sine of the angle between the two axes, -2pi/3, so it stays near -0.866 at
    // every finite rotation and never comes close to 0.
    det_ = cos1_ * sin3_ - sin1_ * cos3_;
}

bool HexGridParams::operator==(const HexGridParams& other) const {
    // The step and the axis values follow from size and angle, so they need no comparison.
    return origin_.getX() == other.origin_.getX() && origin_.getY() == other.origin_.getY() &&
           size_ == other.size_ && angle_ == other.angle_;
}

bool HexGridParams::operator!=(const HexGridParams& other) const { return !(*this == other); }

float HexGridParams::getHexArea() const { return 3.0F * std::sqrt(3.0F) * size_ * size_ / 2.0F; }

}  // namespace VelnoraCpp
