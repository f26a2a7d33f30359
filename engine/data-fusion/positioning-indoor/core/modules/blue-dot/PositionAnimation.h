#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class OnPositionAnimationEventListener;
class OnPositionAnimationEndPointReachedListener;

// Moves a displayed position smoothly to a new target: a timer thread of its own produces interpolated
// positions at a fixed frame rate over a slide time, reports each to the event listener and reports the
// target once to the end-point listener when it is reached. At rest (the end point reported) the timer
// sleeps until the next slide.
//
// - Threads: `slideTo`, the setters, `updateSlideTimeSec`, `updateFramesPerSec` and `cancel` may be
//   called from any thread; frames run on the timer thread. Listeners are called on the timer thread
//   while the frame holds the animation's lock, so they must not call back into the same animation.
// - Time: frames are timed by the engine clock (a test's ManualClock drives them).
// - Ownership: listeners are borrowed; they must outlive the animation or be cleared by `cancel`.
class PositionAnimation {
  public:
    // 30 frames per second, 1.25 s slides, name "PositionAnimation:".
    PositionAnimation();
    // The defaults, with log lines prefixed "PositionAnimation: " followed by `name`.
    explicit PositionAnimation(const std::string& name);
    // `framesPerSec` frames per second, 1.25 s slides.
    explicit PositionAnimation(int32_t framesPerSec);
    PositionAnimation(int32_t framesPerSec, float slideTimeSec);
    // Stops the timer (waiting for a running frame) before anything else is released.
    virtual ~PositionAnimation();

    PositionAnimation(const PositionAnimation&) = delete;
    PositionAnimation& operator=(const PositionAnimation&) = delete;

    // Sets the listener of animated frames (borrowed; null clears it).
    void setOnPositionAnimationEventListener(OnPositionAnimationEventListener* listener);
    // Sets the listener of reached targets (borrowed; null clears it).
    void setOnPositionAnimationEndPointReachedListener(OnPositionAnimationEndPointReachedListener* listener);

    // Slides from the point shown so far to a copy of `position` over one slide time. The first slide
    // after construction or `cancel` starts the timer, shows no frame and reports the target at once.
    // A null position is ignored.
    void slideTo(std::shared_ptr<const IPosition> position);
    // Slides to the zone's point at a walking speed (real metres per second): the slide time becomes the
    // real distance divided by the speed. A target closer than 1e-5 m to the point shown is skipped.
    void slideTo(const IMercatorZone* zone, float speed);

    // Sets the slide time (seconds) of the following frames.
    void updateSlideTimeSec(float seconds);
    // Sets the frame rate and its period; a running timer changes its interval too.
    void updateFramesPerSec(int32_t framesPerSec);
    // Forgets both listeners, stops the timer and goes back to rest (no start point, no target).
    void cancel();

    // 1000 / `framesPerSec` milliseconds (integer division); 0 for a frame rate of 0 or less.
    static int32_t getPeriodMs(int32_t framesPerSec);

  private:
    // Slide to a copy of `position` (not null) with the lock held.
    void slideToLocked(const IPosition& position) VL_REQUIRES(mutex_);
    // Moves the start point to the point shown so far and starts a new slide (progress 0).
    void updatePrevPt() VL_REQUIRES(mutex_);
    // One timer firing: a frame, the end-point report, or nothing.
    void onFrame();
    // The frame itself, with the lock taken by `onFrame`.
    void frameLocked() VL_REQUIRES(mutex_);

    // `mutex_` guards every member below it except `progress_`, which a frame reads before it
    // decides whether to take the lock, and `timer_`, which is thread-safe itself.
    const std::string name_;
    SharedMutex mutex_;
    int32_t framesPerSec_ VL_GUARDED_BY(mutex_);
    float slideTimeSec_ VL_GUARDED_BY(mutex_);
    bool endPointReached_ VL_GUARDED_BY(mutex_) = false;
    // True while the timer is paused: set by a frame at rest, which pauses it, and cleared by whatever
    // ends the pause (a new slide resumes it; a frame-rate change, cancel and start end it too).
    bool timerPaused_ VL_GUARDED_BY(mutex_) = false;
    OnPositionAnimationEventListener* eventListener_ VL_GUARDED_BY(mutex_) = nullptr;
    OnPositionAnimationEndPointReachedListener* endPointListener_ VL_GUARDED_BY(mutex_) = nullptr;
    // Fraction of the current slide already shown; 1 at rest. Written only with `mutex_` held.
    std::atomic<double> progress_{1.0};
    int32_t periodMs_ VL_GUARDED_BY(mutex_);
    std::shared_ptr<Position> startPt_ VL_GUARDED_BY(mutex_);
    std::shared_ptr<Position> target_ VL_GUARDED_BY(mutex_);
    // Declared last so that it is destroyed first; the destructor also stops it explicitly.
    CallbackTimer timer_;
};

}  // namespace VelnoraCpp
