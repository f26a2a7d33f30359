#include "engine/core/params/TransformationParams.h"

namespace VelnoraCpp {

TransformationParams::TransformationParams(const PositioningProto::TransformationParams& message) {
    // A scale the message leaves out must stay 1: the field's own default of 0 would collapse every fix.
    if (message.has_scalex()) scaleX_ = message.scalex();
    if (message.has_scaley()) scaleY_ = message.scaley();
    if (message.has_angle()) angle_ = message.angle();
    if (message.has_translationx()) translationX_ = message.translationx();
    if (message.has_translationy()) translationY_ = message.translationy();
}

}  // namespace VelnoraCpp
