#pragma once

#include <memory>

namespace VelnoraCpp {

class IPosition;

// Receives the animated positions of the blue dot, one per frame, on the animation's timer thread.
class OnPositionAnimationEventListener {
  public:
    OnPositionAnimationEventListener() = default;
    virtual ~OnPositionAnimationEventListener() = default;

    // `position` is one frame of a slide; `isFirstFrame` is true for the first frame of a new slide.
    virtual void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) = 0;
};

}  // namespace VelnoraCpp
