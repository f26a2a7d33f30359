#pragma once

#include <memory>

namespace VelnoraCpp {

class Position;

// The host's receiver of the blue dot. Implemented by the host; the facade keeps a plain pointer and never
// deletes it. Called on the engine thread that produced the event (the blue-dot manager's queue or the
// position animation's timer); the host receives its own copy of every position.
class PositioningCallback {
  public:
    virtual ~PositioningCallback() = default;

    // A new shown position.
    virtual void onPositionChange(std::shared_ptr<Position> position) = 0;
    // One frame of the slide towards the shown position; `animationBegins` marks a slide's first frame.
    virtual void onPositionAnimationEvent(std::shared_ptr<Position> position, bool animationBegins) = 0;
    // Whether the blue dot is to be shown at all.
    virtual void setPositionVisibility(bool visible) = 0;
};

}  // namespace VelnoraCpp
