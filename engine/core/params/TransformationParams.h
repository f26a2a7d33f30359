#pragma once

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The transformation of the platform's indoor (IMDF) fixes into the building's map: scale, rotation and
// translation. A value type.
class TransformationParams {
  public:
    // The identity: scales 1, angle 0, translations 0.
    TransformationParams() = default;
    // The message's values; a value the message does not carry keeps its identity value.
    explicit TransformationParams(const PositioningProto::TransformationParams& message);
    virtual ~TransformationParams() = default;

    float getScaleX() const { return scale_x_; }
    float getScaleY() const { return scale_y_; }
    float getAngle() const { return angle_; }
    // Translations in map metres.
    double getTranslationX() const { return translation_x_; }
    double getTranslationY() const { return translation_y_; }

  private:
    float scale_x_ = 1.0f;
    float scale_y_ = 1.0f;
    float angle_ = 0.0f;
    double translation_x_ = 0.0;
    double translation_y_ = 0.0;
};

}  // namespace VelnoraCpp
