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

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getAngle() const { return angle_; }
    // Translations in map metres.
    double getTranslationX() const { return translationX_; }
    double getTranslationY() const { return translationY_; }

  private:
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float angle_ = 0.0f;
    double translationX_ = 0.0;
    double translationY_ = 0.0;
};

}  // namespace VelnoraCpp
