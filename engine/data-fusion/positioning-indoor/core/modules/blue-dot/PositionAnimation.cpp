#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PositionAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEndPointReachedListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: one lock (`mutex_`, a reader-writer lock used exclusively) guards the slide: start point,
// target, end-point flag, listeners, slide time and frame rate. Every operation that changes them holds
// it for the whole change; a frame takes it with a try and skips itself when it is held, so that
// `cancel` and the destructor, which wait for the timer thread, never wait for a frame that waits for
// them. `progress_` is atomic because a frame reads it before deciding what to do; it is written only
// with the lock held.
//
// Invariant: `target_` and `startPt_` are both null (at rest, timer stopped) or both set (timer
// running, or paused once the end point has been reported: `timerPaused_`, until the next slide).

namespace VelnoraCpp {

namespace {

constexpr int32_t kDefaultFramesPerSec = 30;
constexpr float kDefaultSlideTimeSec = 1.25F;
constexpr float kMinSlideTimeSec = 1e-5F;
constexpr float kMinDistanceM = 1e-5F;
constexpr float kMinSpeed = 1e-5F;

double mix(double from, double to, double fraction) { return from * (1.0 - fraction) + to * fraction; }

bool isFinitePosition(const IPosition& position) {
    return std::isfinite(position.getX()) && std::isfinite(position.getY()) &&
           std::isfinite(position.getZ()) && std::isfinite(position.getTimestamp());
}

}  // namespace

PositionAnimation::PositionAnimation() : PositionAnimation(kDefaultFramesPerSec, kDefaultSlideTimeSec) {}

PositionAnimation::PositionAnimation(const std::string& name)
    : name_("PositionAnimation: " + name),
      framesPerSec_(kDefaultFramesPerSec),
      slideTimeSec_(kDefaultSlideTimeSec),
      periodMs_(getPeriodMs(kDefaultFramesPerSec)) {}

PositionAnimation::PositionAnimation(int32_t framesPerSec)
    : PositionAnimation(framesPerSec, kDefaultSlideTimeSec) {}

PositionAnimation::PositionAnimation(int32_t framesPerSec, float slideTimeSec)
    : name_("PositionAnimation:"),
      framesPerSec_(framesPerSec),
      slideTimeSec_(slideTimeSec),
      periodMs_(getPeriodMs(framesPerSec)) {}

PositionAnimation::~PositionAnimation() { timer_.stop(); }

void PositionAnimation::setOnPositionAnimationEventListener(OnPositionAnimationEventListener* listener) {
    MutexLock lock(mutex_);
    eventListener_ = listener;
}

void PositionAnimation::setOnPositionAnimationEndPointReachedListener(
    OnPositionAnimationEndPointReachedListener* listener) {
    MutexLock lock(mutex_);
    endPointListener_ = listener;
}

int32_t PositionAnimation::getPeriodMs(int32_t framesPerSec) {
    return framesPerSec > 0 ? 1000 / framesPerSec : 0;
}

void PositionAnimation::slideTo(std::shared_ptr<const IPosition> position) {
    if (!position) return;
    MutexLock lock(mutex_);
    slideToLocked(*position);
}

void PositionAnimation::slideToLocked(const IPosition& position) {
    if (!isFinitePosition(position)) {
        debugLog.e("%s slideTo: skipped a target with a coordinate or time that is not finite",
                   name_.c_str());
        return;
    }
    if (target_) {
        updatePrevPt();
        target_ = Position::clonePtr(position);
        return;
    }
    progress_.store(1.0);
    target_ = Position::clonePtr(position);
    startPt_ = Position::clonePtr(position);
    endPointReached_ = false;
    timerPaused_ = false;
    // A period of 0 would make the timer spin without pause; the shortest period it gets is 1 ms.
    timer_.start(
        std::max(periodMs_, 1), [this] { onFrame(); }, true);
}

void PositionAnimation::slideTo(const IMercatorZone* zone, float speed) {
    if (zone == nullptr) return;
    const double now = TimeHelper::unixTime_ms();
    MutexLock lock(mutex_);
    if (!startPt_) {
        slideToLocked(Position(*zone, 1.0F, now));
        return;
    }
    updatePrevPt();
    const float distance = MathCalc::distance(*startPt_, *zone) * Current::map_to_real_scf.load();
    if (!(distance >= kMinDistanceM)) {
        debugLog.v("%s Warning... Skipped... dist: %f", name_.c_str(), static_cast<double>(distance));
        return;
    }
    if (speed > kMinSpeed) {
        const float dt = distance / speed;
        debugLog.v("%s slideTo dis: %.2f, speed: %.2f, dt: %.2f", name_.c_str(),
                   static_cast<double>(distance), static_cast<double>(speed), static_cast<double>(dt));
        const Position target(*zone, 1.0F, now + static_cast<double>(dt) * 1000.0);
        slideTimeSec_ = dt;
        slideToLocked(target);
        return;
    }
    const Position target(*zone, 1.0F, static_cast<double>(Constants::MAX_FLOAT));
    slideTimeSec_ = Constants::MAX_FLOAT;
    slideToLocked(target);
}

void PositionAnimation::updatePrevPt() {
    if (!startPt_ || !target_) return;
    double a = std::min(progress_.load(), 1.0);
    // A progress that is not a number (a slide time that is not one) counts as a finished slide.
    if (!(a >= 0.0)) a = std::isnan(a) ? 1.0 : 0.0;
    startPt_->setX(mix(startPt_->getX(), target_->getX(), a));
    startPt_->setY(mix(startPt_->getY(), target_->getY(), a));
    startPt_->setZ(mix(startPt_->getZ(), target_->getZ(), a));
    startPt_->setTimestamp(mix(startPt_->getTimestamp(), target_->getTimestamp(), a));
    progress_.store(0.0);
    endPointReached_ = false;
    // A new slide: a timer paused at rest runs again, its next frame one period from now.
    if (timerPaused_) {
        timerPaused_ = false;
        timer_.resyncInterval(false);
    }
}

void PositionAnimation::updateSlideTimeSec(float seconds) {
    MutexLock lock(mutex_);
    slideTimeSec_ = seconds;
}

void PositionAnimation::updateFramesPerSec(int32_t framesPerSec) {
    MutexLock lock(mutex_);
    framesPerSec_ = framesPerSec;
    periodMs_ = getPeriodMs(framesPerSec);
    if (timer_.isRunning()) timer_.changeInterval(std::max(periodMs_, 1));
    // The change ends a pause; a frame at rest pauses the timer again.
    timerPaused_ = false;
}

void PositionAnimation::cancel() {
    MutexLock lock(mutex_);
    eventListener_ = nullptr;
    endPointListener_ = nullptr;
    // Frames only try the lock, so stopping here never waits for a frame that waits for this call.
    timer_.stop();
    startPt_ = nullptr;
    target_ = nullptr;
    progress_.store(1.0);
    endPointReached_ = false;
    timerPaused_ = false;
}

void PositionAnimation::onFrame() {
    if (!mutex_.tryLock()) return;
    try {
        frameLocked();
    } catch (...) {
        mutex_.unlock();
        throw;
    }
    mutex_.unlock();
}

void PositionAnimation::frameLocked() {
    if (!target_ || !startPt_) return;
    const double p = progress_.load();
    if (p < 1.0) {
        const bool firstFrame = p == 0.0;
        const double frames = static_cast<double>(framesPerSec_) *
                              static_cast<double>(std::max(slideTimeSec_, kMinSlideTimeSec));
        // Without a positive frame count (frame rate 0 or less) the slide ends at its next frame.
        const double next = frames > 0.0 ? p + 1.0 / frames : 1.0;
        progress_.store(next);
        const double f = std::min(next, 1.0);
        auto frame = std::make_shared<Position>(
            *target_, mix(startPt_->getX(), target_->getX(), f), mix(startPt_->getY(), target_->getY(), f),
            mix(startPt_->getZ(), target_->getZ(), f), target_->getAccuracy(),
            mix(startPt_->getTimestamp(), target_->getTimestamp(), f));
        if (eventListener_ != nullptr) eventListener_->onPositionAnimationEvent(frame, firstFrame);
        return;
    }
    if (!endPointReached_) {
        debugLog.v("%s endPointReached", name_.c_str());
        endPointReached_ = true;
        if (endPointListener_ != nullptr) endPointListener_->onPositionAnimationEndPointReached(target_);
    }
    // At rest until the next slide: the timer sleeps with no deadline instead of waking at every period
    // for nothing (a user standing still would cost a wake-up per frame all day).
    timer_.pauseUntilResync();
    timerPaused_ = true;
}

}  // namespace VelnoraCpp
