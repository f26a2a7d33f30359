/*
 * Drives the position animation on a hand-advanced clock and compares the frames and end-point
 * reports it sends. A slide is divided into slide time times frame rate steps, by default 1.25 s x
 * 30 = 37.5; the frame that would pass the target shows the target itself, and the firing after
 * that reports the end. The fixture registers one recorder for both callbacks, and most tests
 * first bring the animation to rest at the origin, because a slide after construction or cancel
 * shows no frame. Advancing the clock fires the timer, and then the recorder is read.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PositionAnimation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEndPointReachedListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;
using TestSupport::kManualStartUnix_ms;

// Keeps every frame and end-point report, with the thread they came on.
class AnimationRecorder : public OnPositionAnimationEventListener,
                          public OnPositionAnimationEndPointReachedListener {
  public:
    struct Frame {
        double x;
        double y;
        double timestamp;
        bool firstFrame;
    };

    void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) override {
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.push_back({position->getX(), position->getY(), position->getTimestamp(), isFirstFrame});
    }
    void onPositionAnimationEndPointReached(std::shared_ptr<const IPosition> target) override {
        std::lock_guard<std::mutex> lock(mutex_);
        endPoints_.push_back({target->getX(), target->getY(), target->getTimestamp(), false});
    }

    // Returns a copy taken under the lock, so a caller can index and iterate it while the timer's
    // callbacks go on adding frames; seeing later frames needs a new call.
    std::vector<Frame> frames() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    std::vector<Frame> endPoints() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return endPoints_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.clear();
        endPoints_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Frame> frames_;
    std::vector<Frame> endPoints_;
};

std::shared_ptr<const IPosition> at(double x, double y, double timestamp = kManualStartUnix_ms) {
    return std::make_shared<Position>(1, 10, 100, x, y, 0.0, 4.0F, timestamp);
}

class PositionAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        animation_.setOnPositionAnimationEventListener(&recorder_);
        animation_.setOnPositionAnimationEndPointReachedListener(&recorder_);
    }

    // Lets the timer fire `count` more times at the default period.
    void fire(int count) {
        // 1000 / 30 in integer arithmetic gives 33 ms, so one pass moves the clock by one default
        // period.
        for (int i = 0; i < count; ++i) clock_.advance(milliseconds(33));
    }

    // A first slide (after construction or cancel), which shows no frame and reports its end point.
    // The timer's immediate firing can find the lock still held by `slideTo` and skip, as every frame
    // that meets a busy animation does; the end point is then reported one period later, so the helper
    // waits for that report.
    void firstSlideTo(double x, double y) {
        animation_.slideTo(at(x, y));
        clock_.advance(milliseconds(0));
        if (recorder_.endPoints().empty()) fire(1);
    }

    // The first slide after construction: the animation rests at (0, 0).
    void restAtOrigin() {
        firstSlideTo(0.0, 0.0);
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on.
        ASSERT_EQ(recorder_.endPoints().size(), 1U);
        recorder_.clear();
    }

    // Declaration order matters: members are destroyed in reverse, so the animation goes first,
    // while the recorder it holds by raw pointer and the clock that drives it still exist.
    ManualClock clock_{kManualStartUnix_ms};
    AnimationRecorder recorder_;
    PositionAnimation animation_;
};

TEST_F(PositionAnimationTest, TheFirstSlideShowsNoFrameAndReportsTheTargetOnce) {
    animation_.slideTo(at(5.0, 7.0));
    clock_.advance(milliseconds(0));
    // Ten more periods give a repeated report time to appear, and also cover an immediate firing
    // that was skipped.
    fire(10);

    EXPECT_TRUE(recorder_.frames().empty());
    const auto endPoints = recorder_.endPoints();
    ASSERT_EQ(endPoints.size(), 1U);
    EXPECT_EQ(endPoints[0].x, 5.0);
    EXPECT_EQ(endPoints[0].y, 7.0);
}

TEST_F(PositionAnimationTest, ASlideShows38FramesTheLastOnTheTargetAndReportsTheEndOnThe39thFiring) {
    restAtOrigin();
    // 37.5 matches the number of steps, so a frame moves x by 37.5 / 37.5 = 1 and y by -75 / 37.5
    // = -2: frame index k lies at (k + 1, -2(k + 1)).
    animation_.slideTo(at(37.5, -75.0, kManualStartUnix_ms + 1250.0));

    fire(37);
    auto frames = recorder_.frames();
    ASSERT_EQ(frames.size(), 37U);
    for (size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frames[k].firstFrame, k == 0);
        EXPECT_NEAR(frames[k].x, static_cast<double>(k + 1), 1e-9);
        EXPECT_NEAR(frames[k].y, -2.0 * static_cast<double>(k + 1), 1e-9);
    }
    EXPECT_LT(frames.back().x, 37.5);

    // Step 38 would give 38 / 37.5, past the end, so the frame takes the target's own coordinates
    // and timestamp; hence the exact comparisons here instead of the tolerance above.
    fire(1);
    frames = recorder_.frames();
    ASSERT_EQ(frames.size(), 38U);
    EXPECT_EQ(frames.back().x, 37.5);
    EXPECT_EQ(frames.back().y, -75.0);
    EXPECT_EQ(frames.back().timestamp, kManualStartUnix_ms + 1250.0);
    EXPECT_TRUE(recorder_.endPoints().empty());

    fire(1);
    EXPECT_EQ(recorder_.frames().size(), 38U);
    ASSERT_EQ(recorder_.endPoints().size(), 1U);
    EXPECT_EQ(recorder_.endPoints()[0].x, 37.5);

    fire(20);
    EXPECT_EQ(recorder_.frames().size(), 38U);
    EXPECT_EQ(recorder_.endPoints().size(), 1U);
}

TEST_F(PositionAnimationTest, ASecondSlideAtHalfProgressStartsFromThePointReached) {
    restAtOrigin();
    animation_.slideTo(at(37.5, 0.0));
    fire(19);
    ASSERT_EQ(recorder_.frames().size(), 19U);
    const double reached = recorder_.frames().back().x;
    EXPECT_NEAR(reached, 19.0, 1e-9);

    // Keeps x and slides y from 0 to 37.5, so progress shows in y alone: one frame in, y is 1 if
    // the new slide began at the reached point with progress back at zero.
    animation_.slideTo(at(reached, 37.5));
    fire(1);
    auto frames = recorder_.frames();
    ASSERT_EQ(frames.size(), 20U);
    EXPECT_TRUE(frames.back().firstFrame);
    EXPECT_NEAR(frames.back().x, reached, 1e-9);
    EXPECT_NEAR(frames.back().y, 1.0, 1e-9);

    fire(37);
    frames = recorder_.frames();
    // 19 frames of the interrupted slide plus 38 of the new one. Index 19 is the new slide's first
    // frame, so the loop checks from 20. The replaced target gets no end-point report.
    ASSERT_EQ(frames.size(), 57U);
    for (size_t k = 20; k < frames.size(); ++k) EXPECT_FALSE(frames[k].firstFrame) << k;
    EXPECT_EQ(frames.back().y, 37.5);
    EXPECT_TRUE(recorder_.endPoints().empty());
    fire(1);
    EXPECT_EQ(recorder_.endPoints().size(), 1U);
}

// At rest the timer sleeps; each slide after a rest, however long, starts its frames one period later.
TEST_F(PositionAnimationTest, SlidesAfterLongRestsShowEveryFrameOnePeriodApart) {
    restAtOrigin();
    animation_.updateSlideTimeSec(0.125F);  // 3.75 frames at 30 per second: 4, the last on the target
    for (int slide = 1; slide <= 3; ++slide) {
        SCOPED_TRACE(slide);
        clock_.advance(std::chrono::seconds(10 * slide));
        EXPECT_TRUE(recorder_.frames().empty());
        EXPECT_TRUE(recorder_.endPoints().empty());

        // Targets at 3, 6 and 9 keep the distance at 3, so a step is 3 / 3.75 = 0.8: the frames
        // lie 0.8, 1.6 and 2.4 past the start, then on the target, as 3.2 would overshoot.
        animation_.slideTo(at(3.0 * slide, 0.0));
        // 32 ms and then 1 ms bracket the 33 ms period, so a first frame that comes early is
        // caught as well as one that comes late.
        clock_.advance(milliseconds(32));
        EXPECT_TRUE(recorder_.frames().empty());
        clock_.advance(milliseconds(1));
        fire(3);
        const auto frames = recorder_.frames();
        ASSERT_EQ(frames.size(), 4U);
        EXPECT_TRUE(frames[0].firstFrame);
        EXPECT_EQ(frames.back().x, 3.0 * slide);
        EXPECT_TRUE(recorder_.endPoints().empty());
        fire(1);
        EXPECT_EQ(recorder_.endPoints().size(), 1U);
        recorder_.clear();
    }
}

TEST_F(PositionAnimationTest, AZeroSlideTimeShowsTheTargetAtTheNextFrameAndReportsItAtTheFollowing) {
    restAtOrigin();
    // With no duration the first frame already counts as complete; it is still flagged as first,
    // and the end report still waits for the following firing.
    animation_.updateSlideTimeSec(0.0F);
    animation_.slideTo(at(3.0, 4.0));
    fire(1);
    ASSERT_EQ(recorder_.frames().size(), 1U);
    EXPECT_TRUE(recorder_.frames()[0].firstFrame);
    EXPECT_EQ(recorder_.frames()[0].x, 3.0);
    EXPECT_TRUE(recorder_.endPoints().empty());
    fire(1);
    EXPECT_EQ(recorder_.endPoints().size(), 1U);
}

TEST_F(PositionAnimationTest, NullAndNonFiniteTargetsChangeNothing) {
    restAtOrigin();
    animation_.slideTo(std::shared_ptr<const IPosition>());
    animation_.slideTo(at(std::numeric_limits<double>::quiet_NaN(), 1.0));
    animation_.slideTo(at(std::numeric_limits<double>::infinity(), 1.0));
    fire(5);
    EXPECT_TRUE(recorder_.frames().empty());
    EXPECT_TRUE(recorder_.endPoints().empty());
}

TEST_F(PositionAnimationTest, CancelForgetsTheListenersAndTheNextSlideIsAFirstSlide) {
    restAtOrigin();
    animation_.slideTo(at(37.5, 0.0));
    fire(3);
    animation_.cancel();
    fire(5);
    EXPECT_EQ(recorder_.frames().size(), 3U);

    animation_.slideTo(at(10.0, 10.0));
    clock_.advance(milliseconds(0));
    // 40 firings outlast a whole slide, 38 frames and the end report, so silence here shows that
    // the listeners are gone and not that the slide is unfinished. The count of 3 comes from
    // before the cancel.
    fire(40);
    EXPECT_EQ(recorder_.frames().size(), 3U);
    EXPECT_TRUE(recorder_.endPoints().empty());

    // With the listeners set again the slide after cancel behaves as the first one.
    animation_.cancel();
    animation_.setOnPositionAnimationEventListener(&recorder_);
    animation_.setOnPositionAnimationEndPointReachedListener(&recorder_);
    recorder_.clear();
    firstSlideTo(1.0, 1.0);
    EXPECT_TRUE(recorder_.frames().empty());
    EXPECT_EQ(recorder_.endPoints().size(), 1U);
}

TEST_F(PositionAnimationTest, AChangedFrameRateChangesTheRunningTimersPeriod) {
    restAtOrigin();
    // The timer last fired at the start; at 10 frames per second it fires next 100 ms after that, and
    // each frame goes 1/12.5 of the way.
    animation_.updateFramesPerSec(10);
    animation_.slideTo(at(12.5, 0.0));
    clock_.advance(milliseconds(99));
    EXPECT_TRUE(recorder_.frames().empty());
    clock_.advance(milliseconds(1));
    ASSERT_EQ(recorder_.frames().size(), 1U);
    EXPECT_NEAR(recorder_.frames().back().x, 1.0, 1e-9);
    // The second gap is a full 100 ms too, which shows that the new period lasts beyond the first
    // firing.
    clock_.advance(milliseconds(99));
    EXPECT_EQ(recorder_.frames().size(), 1U);
    clock_.advance(milliseconds(1));
    ASSERT_EQ(recorder_.frames().size(), 2U);
    EXPECT_NEAR(recorder_.frames().back().x, 2.0, 1e-9);
}

TEST_F(PositionAnimationTest, SlidingAtASpeedTakesTheDistanceOverTheSpeedAndSkipsTheSamePoint) {
    restAtOrigin();
    const MercatorZone zone(1, 10, 100, 3.0, 4.0);
    // Read before the slide while the manual clock stands still, so the target's time can be
    // compared exactly: start plus 5 / 4 s = 1250 ms.
    const double start = TimeHelper::unixTime_ms();
    animation_.slideTo(&zone, 4.0F);  // 5 m at 4 m/s: 1.25 s, so 38 frames at 30 per second
    fire(38);
    auto frames = recorder_.frames();
    ASSERT_EQ(frames.size(), 38U);
    EXPECT_EQ(frames.back().x, 3.0);
    EXPECT_EQ(frames.back().y, 4.0);
    EXPECT_EQ(frames.back().timestamp, start + 1250.0);
    fire(1);
    ASSERT_EQ(recorder_.endPoints().size(), 1U);

    testing::internal::CaptureStdout();
    animation_.slideTo(&zone, 4.0F);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "PositionAnimation: Warning... Skipped... dist:"), 1U) << log;
    // No new target: the slide restarts from the point reached, which is the target itself.
    fire(5);
    frames = recorder_.frames();
    // Without this check a run that added no frames would pass the loop below with nothing
    // compared.
    ASSERT_GT(frames.size(), 38U);
    for (size_t k = 38; k < frames.size(); ++k) {
        EXPECT_NEAR(frames[k].x, 3.0, 1e-9) << k;
        EXPECT_NEAR(frames[k].y, 4.0, 1e-9) << k;
    }
}

// 1000 / 7 = 142.86 is cut to 142, and 1000 / 2000 to 0. Zero and negative rates need a case of
// their own: 0 cannot be a divisor, and -5 would give -200 instead of 0.
TEST(PositionAnimationPeriodTest, ThePeriodIsTheIntegerQuotientOfASecondAndZeroForNoFrames) {
    const struct {
        int32_t framesPerSec;
        int32_t periodMs;
    } cases[] = {{30, 33}, {1, 1000}, {7, 142}, {1000, 1}, {2000, 0}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesPerSec);
        EXPECT_EQ(PositionAnimation::getPeriodMs(c.framesPerSec), c.periodMs);
    }
}

}  // namespace
}  // namespace VelnoraCpp
