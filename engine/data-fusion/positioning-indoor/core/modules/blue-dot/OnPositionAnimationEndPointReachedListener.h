#pragma once

#include <memory>

namespace VelnoraCpp {

class IPosition;

// Told once per slide, on the animation's timer thread, that the animation reached the slide's target.
class OnPositionAnimationEndPointReachedListener {
  public:
    OnPositionAnimationEndPointReachedListener() = default;
    virtual ~OnPositionAnimationEndPointReachedListener() = default;

    // `target` is the end point of the slide that just finished.
    virtual void onPositionAnimationEndPointReached(std::shared_ptr<const IPosition> target) = 0;
};

}  // namespace VelnoraCpp
