#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"

#include <utility>

namespace VelnoraCpp {

namespace {

// Accuracy of a location the user placed by hand, and of any other chosen location, metres.
constexpr float kPlacedByHandAccuracy = 3.0f;
constexpr float kOtherInputAccuracy = 10.0f;

}  // namespace

CurrentLocationEvent::CurrentLocationEvent(AssistPosInputType inputType,
                                           std::shared_ptr<IMercatorZone> location)
    : inputType_(inputType), location_(std::move(location)) {}

float CurrentLocationEvent::getAccuracy() const {
    return inputType_ == ASSIST_POS_INPUT_USER ? kPlacedByHandAccuracy : kOtherInputAccuracy;
}

}  // namespace VelnoraCpp
