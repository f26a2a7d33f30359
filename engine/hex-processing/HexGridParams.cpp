#include "engine/hex-processing/HexGridParams.h"

#include <cmath>
#include <limits>

#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

namespace {

template <typename Message>
HexGridParams fromMessage(const Message& message) {
    return HexGridParams(Mercator(message.origin().x(), message.origin().y()), narrowToFloat(message.size()),
                         narrowToFloat(message.angle()));
}

}  // namespace

HexGridParams::HexGridParams() : origin_(), size_(0.0F), angle_(0.0F) {}

HexGridParams::HexGridParams(const Mercator& origin, float size, float angle)
    : origin_(origin), size_(size), angle_(angle) {}

HexGridParams::HexGridParams(const PositioningProto::HexGridParams& message)
    : HexGridParams(fromMessage(message)) {}

HexGridParams::HexGridParams(const CalibrationProto::HexGridParams& message)
    : HexGridParams(fromMessage(message)) {}

bool HexGridParams::operator==(const HexGridParams& other) const {
    return origin_.getX() == other.origin_.getX() && origin_.getY() == other.origin_.getY() &&
           size_ == other.size_ && angle_ == other.angle_;
}

bool HexGridParams::operator!=(const HexGridParams& other) const { return !(*this == other); }

float HexGridParams::getHexArea() const { return 3.0F * std::sqrt(3.0F) * size_ * size_ / 2.0F; }

}  // namespace VelnoraCpp
