/*
 * Turns smoothed accelerometer and gravity samples into height changes by recognising the two
 * opposite acceleration peaks of a vertical movement. Samples are handed to the queue, where
 * acceleration is projected on gravity, averaged twice and watched through a three-sample window
 * for reversals of its slope. At a reversal the checks lead the movement through first peak,
 * plateau, second peak and end, using flags and times kept in members. On the plateau the running
 * height grows at constant speed; at the end the whole movement is integrated afresh, freed of
 * drift and added to the total. Gravity must arrive before acceleration has an effect.
 */
#include "engine/data-processing/dead-reckoning/delta_height/AccelerometerDeltaHeightTracker.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

// Design: every member below the configuration is state of the sample task and is touched only on
// `queue` (the constructor and destructor run before and after any task), so no lock is needed.
// `beingDestroyed` is the only member read from other threads.
//
// Gradient segments: a segment is a run of samples with one gradient sign; `segmentStart` is the middle
// time at which the current run began and `prevSegmentStart` that of the run before. A sign change
// after a run of at least `minPeakSegmentMs` is an extremum of the smoothed acceleration, at which the
// movement checks run.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kSampleTaskTag[] = "5";

// The nominal accelerometer rate, or 100 Hz when the parameter holds no usable rate.
float nominalAccelerometerRate() {
    const float rate = AlgorithmParams::ACC_SAMPLING_FREQ.load();
    return std::isfinite(rate) && rate > 0.0F ? rate : 100.0F;
}

// Number of samples a window must hold. The factor 1.5 comes on top of the one already in
// maxSamplingFreq: a nominal 100 Hz gives a maxSamplingFreq of 150, and a window of 1000 ms then
// gets 1.5 * 150 * 1 = 225 places.
uint64_t windowSize(uint64_t maxSamplingFreq, uint64_t window_ms) {
    return static_cast<uint64_t>(1.5F * static_cast<float>(maxSamplingFreq) * static_cast<float>(window_ms) *
                                 0.001F);
}

// Sign of the slope as -1, 0 or 1. These numbers are also what is cast to Direction when a
// vertical state change is reported.
int32_t peakDirection(float gradient) {
    if (gradient < 0.0F) return -1;
    if (gradient > 0.0F) return 1;
    return 0;
}

// Swaps -1 and 1; 0 stays 0.
int32_t changeDirection(int32_t value) {
    if (value == 1) return -1;
    if (value == -1) return 1;
    return 0;
}

bool finite(const std::array<float, 3>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

// The window sizes are computed from maxSamplingFreq, and members are initialised in the order the
// class declares them, so maxSamplingFreq must stay declared ahead of them. Registration waits for
// the constructor body because samples may arrive as soon as it is done, and by then the buffers
// and the queue exist.
AccelerometerDeltaHeightTracker::AccelerometerDeltaHeightTracker(
    IDataSourceListeners* dataSourceListeners, IRelativeHeightChangeListener* relativeHeightChangeListener,
    IHeightChangeEventListener* heightChangeEventListener)
    : DeltaHeightTracker(dataSourceListeners, relativeHeightChangeListener),
      heightChangeEventListener(heightChangeEventListener),
      maxSamplingFreq(static_cast<uint64_t>(std::ceil(nominalAccelerometerRate() * 1.5F))),
      accelerationWindowSize(windowSize(maxSamplingFreq, accelerationWindowMs)),
      smoothingWindowSize(windowSize(maxSamplingFreq, smoothingWindowMs)),
      historySize(static_cast<uint64_t>(static_cast<float>(maxSamplingFreq) * static_cast<float>(historyMs) *
                                        0.001F)),
      verticalAcceleration(accelerationWindowSize, static_cast<float>(accelerationWindowMs + 100)),
      smoothedAcceleration(smoothingWindowSize, static_cast<float>(smoothingWindowMs + 100)),
      accelerationHistory(static_cast<int32_t>(historySize)),
      queue(kLogTag) {
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->registerSensorDataListener(SensorDataListeningState::Builder()
                                                            .setListener(this)
                                                            .setSmoothAccelerometer()
                                                            .setSmoothGravity()
                                                            .build());
    }
}

// Unregistering comes before the queue is stopped, so that the source no longer feeds a queue that
// is being emptied. The queued tasks hold a plain `this`, which is why the queue has to be stopped
// before the members go.
AccelerometerDeltaHeightTracker::~AccelerometerDeltaHeightTracker() {
    beingDestroyed = true;
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->unRegisterSensorDataListener(this);
    }
    queue.stopAndEmptyQueue(false);
}

std::optional<StableHeightChangeEvent> AccelerometerDeltaHeightTracker::getTransitionStatus() {
    return std::nullopt;
}

// Runs on the sender's thread and touches no tracking state. The three values are copied into the
// task, since the sample is only a reference that need not outlive this call.
void AccelerometerDeltaHeightTracker::onRawSensorData(const SensorData& sample) {
    const Common::SensorType type = sample.getSensorType();
    if (type != Common::SMOOTH_ACCELEROMETER && type != Common::SMOOTH_GRAVITY) return;
    const std::vector<float>& values = sample.getValues();
    if (values.size() < 3) return;
    const std::array<float, 3> copy{values[0], values[1], values[2]};
    const double time_ms = sample.getSystemTime_ms();
    queue.enqueueBatched(kSampleTaskTag,
                         [this, type, time_ms, copy] { processSample(type, time_ms, copy); });
}

// Runs on the queue. Gravity samples only refresh the stored gravity; acceleration samples drive
// everything else. The height estimate waits for windowFull, so the first two smoothed values
// merely fill the window and the third is the first to be evaluated.
void AccelerometerDeltaHeightTracker::processSample(Common::SensorType type, double time_ms,
                                                    const std::array<float, 3>& values) {
    if (!std::isfinite(time_ms) || !finite(values)) return;
    if (type == Common::SMOOTH_GRAVITY) {
        updatePrevGravity(time_ms, values);
        return;
    }
    const std::array<ValTime, 3> acc{ValTime(values[0], time_ms), ValTime(values[1], time_ms),
                                     ValTime(values[2], time_ms)};
    const std::optional<ValTime> vertical = getCurrAcceleration(acc);
    if (!vertical) return;
    updateSmoothedVerticalAcceleration(*vertical);
    if (windowFull) updateDeltaHeightEstimate(*vertical);
}

void AccelerometerDeltaHeightTracker::updatePrevGravity(double time_ms, const std::array<float, 3>& values) {
    // A zero gravity has no direction to project on.
    if (values[0] == 0.0F && values[1] == 0.0F && values[2] == 0.0F) return;
    prevGravity = std::array<ValTime, 3>{ValTime(values[0], time_ms), ValTime(values[1], time_ms),
                                         ValTime(values[2], time_ms)};
}

// Projects one acceleration sample on the latest gravity and passes it through two moving
// averages. The result is empty while gravity is unknown, for a sample that is out of order, and
// until both windows span their full time, so callers never see a mean over a half-filled window.
std::optional<ValTime> AccelerometerDeltaHeightTracker::getCurrAcceleration(
    const std::array<ValTime, 3>& acc) {
    if (!prevGravity) return std::nullopt;
    const double time_ms = acc[0].getTimestamp();
    if (!verticalAcceleration.empty()) {
        const double newest_ms = verticalAcceleration.back().getTimestamp();
        // A time that does not move forward would integrate over a non-positive interval.
        if (time_ms <= newest_ms) return std::nullopt;
        // After more than a second without samples the old windows say nothing about the present,
        // so tracking starts over. Gravity survives only if it is at most 100 ms older than this
        // sample: with samples at 5000 and 6200 ms, gravity from 6150 is kept and gravity from
        // 5000 is dropped, which leaves nothing to project on until the next gravity sample.
        if (time_ms - newest_ms > 1000.0) {
            resetAfterGap();
            if (time_ms - (*prevGravity)[0].getTimestamp() > 100.0) {
                prevGravity.reset();
                return std::nullopt;
            }
        }
    }
    const std::array<ValTime, 3>& g = *prevGravity;
    const Eigen::Vector3f gravity(g[0].getValue(), g[1].getValue(), g[2].getValue());
    // Taking gravity away first leaves the motion alone, and projecting that on gravity gives one
    // vertical value however the phone is held.
    const Eigen::Vector3f linear =
        Eigen::Vector3f(acc[0].getValue(), acc[1].getValue(), acc[2].getValue()) - gravity;
    const float v = MathCalc::scalarProjection(linear, gravity);
    if (!std::isfinite(v)) return std::nullopt;
    verticalAcceleration.add(ValTime(v, time_ms));
    // 0.0 stands for "not set"; resetAfterGap restores it so that the warm-up below runs again.
    if (firstVerticalTime == 0.0) firstVerticalTime = time_ms;

    const double span_ms =
        verticalAcceleration.back().getTimestamp() - verticalAcceleration.front().getTimestamp();
    // Two conditions guard the first mean: the buffer must span the window, and 1.5 windows must
    // have passed since the first vertical sample. With a window of 200 ms, for instance, no mean
    // would appear before 300 ms.
    if (span_ms < static_cast<double>(accelerationWindowMs) ||
        time_ms - firstVerticalTime < 1.5 * static_cast<double>(accelerationWindowMs)) {
        return std::nullopt;
    }
    verticalAcceleration.filterByTime(static_cast<float>(accelerationWindowMs), time_ms, true);
    const ValTime mean = verticalAcceleration.getAverage();
    smoothedAcceleration.add(mean);
    const double smoothedSpan_ms =
        smoothedAcceleration.back().getTimestamp() - smoothedAcceleration.front().getTimestamp();
    if (smoothedSpan_ms < static_cast<double>(smoothingWindowMs)) return std::nullopt;
    smoothedAcceleration.filterByTime(static_cast<float>(smoothingWindowMs), mean.getTimestamp(), true);
    return smoothedAcceleration.getAverage();
}

// Forgets all that depends on an unbroken run of samples. totalHeight is left alone, so the
// reported relative height carries on from the movements already completed, and prevGravity is
// left for the caller to judge by its age.
void AccelerometerDeltaHeightTracker::resetAfterGap() {
    verticalAcceleration.clear();
    smoothedAcceleration.clear();
    accelerationHistory.clear();
    oldestAcc = middleAcc = newestAcc = ValTime(-1.0F, -1.0);
    prevGradientDirection = gradientDirection = firstPeakDirection = 0;
    segmentStart = prevSegmentStart = 0.0;
    firstVerticalTime = 0.0;
    windowFull = false;
    resetHeightChangeDetection();
}

// A negative timestamp marks an empty slot. The slots fill from oldest to newest, after which each
// new value pushes the oldest one out.
void AccelerometerDeltaHeightTracker::updateSmoothedVerticalAcceleration(const ValTime& value) {
    if (oldestAcc.getTimestamp() < 0.0) {
        oldestAcc = value;
    } else if (middleAcc.getTimestamp() < 0.0) {
        middleAcc = value;
    } else if (!windowFull) {
        newestAcc = value;
        windowFull = true;
    } else {
        oldestAcc = middleAcc;
        middleAcc = newestAcc;
        newestAcc = value;
    }
}

// The gradient step goes first because its checks may change the speed, the running height or
// `integrating`, and this sample's height has to follow from the new state. When no movement is
// under way the speed is 0, so the reported height stays at totalHeight while lastVelocityTime
// keeps up with the samples.
void AccelerometerDeltaHeightTracker::updateDeltaHeightEstimate(const ValTime& value) {
    gradientEstimation();
    if (!integrating) return;
    const double time_ms = value.getTimestamp();
    // Milliseconds become seconds here: 20 ms at a speed of 0.8 add 0.016 to the height.
    heightEstimate += static_cast<float>((time_ms - lastVelocityTime) * 0.001) * velocity_;
    lastVelocityTime = time_ms;
    const float relative = heightEstimate + totalHeight;
    if (std::isfinite(relative)) {
        notifyRelativeHeightChange(RelativeHeightChangeSource::ACCELEROMETER, relative, time_ms);
    }
}

// Takes the slope across the whole window, from oldest to newest, and dates a reversal by the
// middle sample. A direction of 0 on either side of the comparison does not count as a reversal.
void AccelerometerDeltaHeightTracker::gradientEstimation() {
    const double tOld = oldestAcc.getTimestamp();
    const double tMid = middleAcc.getTimestamp();
    const double tNew = newestAcc.getTimestamp();
    const double span_s = (tNew - tMid) / 1000.0 + (tMid - tOld) / 1000.0;
    const float gradient =
        span_s > 0.0 ? (newestAcc.getValue() - oldestAcc.getValue()) / static_cast<float>(span_s) : 0.0F;
    gradientDirection = std::isfinite(gradient) ? peakDirection(gradient) : 0;
    if (segmentStart == 0.0) segmentStart = tMid;

    if (prevGradientDirection != 0 && gradientDirection != 0) {
        // Say a rise began at 1000 ms, a fall at 1500 and a new rise at 1560. The fall lasted only
        // 60 ms, so segmentStart returns to 1000 and the rise counts as uninterrupted. Equalising
        // the directions makes the next test skip, and zeroing prevSegmentStart rules out another
        // fold until a real reversal has been recorded.
        if (prevGradientDirection != gradientDirection && tMid - segmentStart <= 100.0 &&
            prevSegmentStart > 0.0) {
            // A reversal too short to be a segment of its own is folded back into the one before.
            segmentStart = prevSegmentStart;
            prevGradientDirection = gradientDirection;
            prevSegmentStart = 0.0;
        }
        if (prevGradientDirection != gradientDirection) {
            // The checks must run before the segment times move on: they read segmentStart as the
            // beginning of the run that has just ended, and prevGradientDirection as its
            // direction.
            if (tMid - segmentStart >= static_cast<double>(minPeakSegmentMs)) examineExtremum(newestAcc);
            prevSegmentStart = segmentStart;
            segmentStart = tMid;
        }
    }
    prevGradientDirection = gradientDirection;
    // The newest sample joins the history only after the checks. While they run, the last history
    // entry is therefore the middle sample of the window, the one at which the slope turned.
    accelerationHistory.add(newestAcc);
    accelerationHistory.filterOutOldValuesByTime(static_cast<double>(historyMs), newestAcc.getTimestamp());
}

// For a movement whose first peak points up, the extrema arrive like this: the turn at the top
// sets the first peak, the next turn upwards ends it and starts the plateau, a later turn upwards
// marks the bottom of the second peak, and the turn downwards after that closes the movement.
// Comparing gradientDirection with firstPeakDirection tells these turns apart, and it works the
// same for a movement that starts downwards.
void AccelerometerDeltaHeightTracker::examineExtremum(const ValTime& n) {
    // The checks run one after the other, each on the state the previous ones left.
    if (!possibleHeightChange) onPossibleHeightChangeDetected(n);
    if (possibleHeightChange && !stableAccelerationDetected && gradientDirection == firstPeakDirection) {
        onStableAccelerationDetected(n);
        // The first peak was rejected, but the swing that disproved it may itself be large enough
        // to be a new first peak.
        if (!possibleHeightChange) onPossibleHeightChangeDetected(n);
    }
    if (possibleHeightChange && stableAccelerationDetected && !secondPeakDetected &&
        gradientDirection == firstPeakDirection) {
        onPeakAccelerationDetected(n);
    }
    if (possibleHeightChange && stableAccelerationDetected && !secondPeakDetected &&
        gradientDirection != firstPeakDirection) {
        // A swing back larger than the first peak is no plateau: it starts a new first peak.
        const std::optional<ValTime> start = historyClosestInTime(segmentStart);
        if (start && std::abs(start->getValue() - n.getValue()) > std::abs(firstPeakAmplitude)) {
            resetHeightChangeDetection();
            onPossibleHeightChangeDetected(n);
        }
    }
    if (possibleHeightChange && secondPeakDetected && !transitionEnded &&
        gradientDirection != firstPeakDirection) {
        onPossibleTransitionEnd(n);
        // All three flags can still be set here only if the first peak was replaced by the second
        // and the same swing already counted as another second peak. Detection then starts afresh
        // from this extremum.
        if (possibleHeightChange && stableAccelerationDetected && secondPeakDetected) {
            resetHeightChangeDetection();
            onPossibleHeightChangeDetected(n);
        }
    }
    if (transitionEnded) {
        if (segmentStart - changeEndTime > 1000.0) {
            segmentStart = changeEndTime;
            onPossibleHeightChangeDetected(n);
        }
        transitionEnded = false;
    }
}

// Looks for a first peak in the run that has just ended. Older history is discarded, which puts
// the start of the run at the front, and the value there becomes the baseline. A swing below
// peakThreshold changes no movement state.
void AccelerometerDeltaHeightTracker::onPossibleHeightChangeDetected(const ValTime& n) {
    while (!accelerationHistory.empty() && accelerationHistory.front().getTimestamp() < segmentStart) {
        accelerationHistory.pop_front();
    }
    if (accelerationHistory.empty()) return;
    baseline = accelerationHistory.front().getValue();
    if (std::abs(n.getValue() - baseline) < peakThreshold) return;
    possibleHeightChange = true;
    // prevGradientDirection is the direction of the run that led up to the peak; gradientDirection
    // already points the other way.
    direction = firstPeakDirection = prevGradientDirection;
    changeStartTime = segmentStart;
    firstPeakTime = accelerationHistory.back().getTimestamp();
    firstPeakAmplitude = n.getValue() - baseline;
    // The running height pauses until the peak is confirmed or rejected, as its speed is not known
    // yet.
    integrating = false;
    notifyVerticalStateChange(direction, StableHeightChangeEvent(0.0F, firstPeakTime, 0.0));
}

// Decides whether the swing back from the first peak is of matching size, in which case the
// acceleration is over and constant speed begins. With baseline 0, a peak of 0.6 and `n` at 0.1,
// the sizes are 0.6 and 0.5, a ratio of 1.2, and the peak is accepted. With `n` at -1.0 the swing
// is 1.6, a ratio of about 2.7, and detection is reset.
void AccelerometerDeltaHeightTracker::onStableAccelerationDetected(const ValTime& n) {
    const double t = n.getTimestamp();
    if (t - changeStartTime > maxPeakSpanMs) {
        // Too long since the first peak began: measure the first peak again from the last segment.
        const std::optional<ValTime> c1 = historyClosestInTime(prevSegmentStart);
        const std::optional<ValTime> c2 = historyClosestInTime(segmentStart);
        // The last two segment starts can serve as a new first peak only if they lie after the old
        // start, are far enough apart in time and differ by at least peakThreshold. Otherwise the
        // movement is abandoned.
        if (changeStartTime < prevSegmentStart &&
            segmentStart - prevSegmentStart >= static_cast<double>(minPeakSegmentMs) && c1 && c2 &&
            std::abs(c2->getValue() - c1->getValue()) >= peakThreshold) {
            baseline = c1->getValue();
            firstPeakAmplitude = c2->getValue() - c1->getValue();
            changeStartTime = c1->getTimestamp();
            firstPeakTime = c2->getTimestamp();
            integrating = false;
            debugLog.v(
                "%s onStableAccelerationDetected - new first peak: change_start_time_ms_ %.3f, "
                "first_peak_time_ms %.3f, curr_time %.3f, first_peak_height %.3f",
                kLogTag, (changeStartTime - firstVerticalTime) / 1000.0,
                (firstPeakTime - firstVerticalTime) / 1000.0, (t - firstVerticalTime) / 1000.0,
                static_cast<double>(firstPeakAmplitude));
            notifyVerticalStateChange(direction, StableHeightChangeEvent(0.0F, t, 0.0));
        } else {
            resetHeightChangeDetection();
            return;
        }
    }
    firstPeakEndTime = t;
    const float peak = baseline + firstPeakAmplitude;
    const float r1 = std::abs(firstPeakAmplitude);
    const float r2 = std::abs(n.getValue() - peak);
    // With a peak of 0.6 above a baseline of 0 and `n` at -0.4, the swing is 1.0, or 1.67 times
    // the peak. No separate plateau was seen, so the sample nearest the midpoint between the peak
    // and now stands in for it, ending the first peak and starting the second.
    if (r1 > 0.0F && r2 / r1 >= 1.5F) {
        // The acceleration has swung well past the peak already: the second peak is under way.
        const std::optional<ValTime> c = historyClosestInTime((firstPeakTime + t) / 2.0);
        if (!c) return;
        firstPeakEndTime = c->getTimestamp();
        secondBaseline = c->getValue();
        if (std::abs(c->getValue() - n.getValue()) >= peakThreshold) {
            secondPeakDetected = true;
            secondPeakStart = firstPeakEndTime;
            secondPeakTime = t;
            secondPeakAmplitude = n.getValue() - secondBaseline;
        }
    }
    if (r1 > r2 && std::abs(peak - n.getValue()) >= peakThreshold) {
        const std::optional<ValTime> c = historyClosestInValue(changeStartTime, firstPeakTime, n.getValue());
        if (c) {
            baseline = c->getValue();
            changeEndTime = c->getTimestamp();
        }
    } else if (r1 < r2) {
        // The swing went past the baseline, so the first peak ends where the curve came nearest to
        // the baseline again, not at the far end of the swing.
        const std::optional<ValTime> c = historyClosestInValue(firstPeakTime, firstPeakEndTime, baseline);
        if (c) firstPeakEndTime = c->getTimestamp();
    }
    const float larger = std::max(r1, r2);
    const float smaller = std::min(r1, r2);
    if (smaller > 0.0F && larger / smaller <= 2.5F) {
        stableAccelerationDetected = true;
        // Constant speed is assumed only on the plateau. If the second peak has already begun, the
        // running height stays paused.
        integrating = !secondPeakDetected;
    } else {
        // No speed is taken from a rejected peak: the reset's zero speed stays, so the running height
        // does not drift while no movement is under way.
        resetHeightChangeDetection();
        return;
    }
    transitionVelocity(historyBetween(changeStartTime, firstPeakEndTime));
}

// Looks for the second peak, which ends the plateau. A movement that waits too long for it is
// given up, and its running height is dropped with it.
void AccelerometerDeltaHeightTracker::onPeakAccelerationDetected(const ValTime& n) {
    if (n.getTimestamp() - changeStartTime >= static_cast<double>(maxSecondPeakDelayMs)) {
        resetHeightChangeDetection();
        return;
    }
    // The segment that ended the first peak (and so began before its end) is the first peak's own way
    // back, not a second peak: the second one starts after the plateau.
    if (segmentStart < firstPeakEndTime) return;
    const std::optional<ValTime> c = historyClosestInTime(segmentStart);
    if (!c) return;
    secondBaseline = c->getValue();
    if (std::abs(n.getValue() - c->getValue()) >= peakThreshold) {
        secondPeakStart = segmentStart;
        secondPeakDetected = true;
        secondPeakTime = n.getTimestamp();
        secondPeakAmplitude = n.getValue() - c->getValue();
        integrating = false;
    }
}

// Checks whether the swing back from the second peak completes the movement, and if so measures
// its height. A second peak that lasts too long, or a movement that is too short overall, resets
// the detection.
void AccelerometerDeltaHeightTracker::onPossibleTransitionEnd(const ValTime& n) {
    const double t = n.getTimestamp();
    if (t - secondPeakStart > maxPeakSpanMs) {
        resetHeightChangeDetection();
        return;
    }
    changeEndTime = t;
    if (t - changeStartTime <= static_cast<double>(minChangeDurationMs)) {
        resetHeightChangeDetection();
        return;
    }
    const float expected = secondBaseline + secondPeakAmplitude;
    const float a2 = std::abs(secondPeakAmplitude);
    const float d = std::abs(n.getValue() - expected);
    // The swing back stopped short of where the second peak began, so that start moves to the
    // sample on the way to the peak that is nearest in value to `n`. With a baseline of 0, a peak
    // of -0.6 and `n` at -0.1, the second peak now starts near -0.1.
    if (d < a2 && std::abs(expected - n.getValue()) >= peakThreshold) {
        const std::optional<ValTime> c = historyClosestInValue(secondPeakStart, secondPeakTime, n.getValue());
        if (c) {
            secondPeakStart = c->getTimestamp();
            secondBaseline = c->getValue();
        }
    } else if (a2 < d) {
        const std::optional<ValTime> c = historyClosestInValue(secondPeakTime, changeEndTime, secondBaseline);
        if (c) changeEndTime = c->getTimestamp();
    }
    if (std::min(a2, d) <= 0.0F || std::max(a2, d) / std::min(a2, d) > 2.5F) {
        // The swing back does not match the second peak: the movement goes on at constant speed.
        secondPeakDetected = false;
        // lastVelocityTime stood still during the pause, so the next height step covers the whole
        // of it at the plateau speed. A pause of 600 ms at a speed of 0.5 adds 0.3 at once.
        integrating = true;
        return;
    }
    // The two peaks of one movement have opposite signs, so their sizes are compared: a second peak far
    // stronger or weaker than the first starts a movement of its own.
    const float first = std::abs(firstPeakAmplitude);
    const float second = std::abs(secondPeakAmplitude);
    if (std::min(first, second) > 0.0F && std::max(first, second) / std::min(first, second) > 2.5F) {
        replaceFirstPeakWithSecond(n);
        return;
    }
    transitionAcceleration = historyBetween(changeStartTime, changeEndTime);
    const std::vector<ValTime> velocities = velocity(transitionAcceleration);
    if (velocities.empty()) {
        resetHeightChangeDetection();
        return;
    }
    const double span_s = (velocities.back().getTimestamp() - velocities.front().getTimestamp()) * 0.001;
    // The movement is taken to begin and end at rest, so speed left over at the end is treated as
    // an error that grew evenly with time. A remainder of 0.12 after 6 s gives a drift of 0.02 per
    // second.
    const float drift = span_s > 0.0 ? (velocities.back().getValue() - velocities.front().getValue()) /
                                           static_cast<float>(span_s)
                                     : 0.0F;
    const std::optional<float> dh = heightDifference(driftCompensation(velocities, drift));
    if (!dh || !std::isfinite(*dh)) {
        resetHeightChangeDetection();
        return;
    }
    changeEndTime = t;
    transitionEnded = true;
    heightEstimate = *dh;
    // The measured height moves into the total before the reset clears the running estimate. From
    // a total of 3.0, a movement of 2.8 leaves later reports at 5.8.
    totalHeight += *dh;
    segmentStart = t;
    notifyStableHeightChange(StableHeightChangeEvent(*dh, changeStartTime, t));
    resetHeightChangeDetection();
}

// Restarts the movement with the second peak in the role of the first. Both directions are flipped
// because the second peak has the opposite sign; gradientDirection then equals firstPeakDirection,
// as onStableAccelerationDetected expects, and `n` is judged as the swing back from the new first
// peak.
void AccelerometerDeltaHeightTracker::replaceFirstPeakWithSecond(const ValTime& n) {
    secondPeakDetected = false;
    velocity_ = 0.0F;
    heightEstimate = 0.0F;
    transitionVelocity(historyBetween(secondPeakStart, changeEndTime));
    changeStartTime = secondPeakStart;
    firstPeakTime = secondPeakTime;
    firstPeakEndTime = changeEndTime;
    firstPeakAmplitude = secondPeakAmplitude;
    baseline = secondBaseline;
    direction = changeDirection(direction);
    firstPeakDirection = changeDirection(firstPeakDirection);
    secondPeakDetected = false;
    stableAccelerationDetected = false;
    notifyVerticalStateChange(direction, StableHeightChangeEvent(0.0F, n.getTimestamp(), 0.0));
    onStableAccelerationDetected(n);
}

// Integrates the accelerations once for the speed and a second time for the height. The height is
// added to heightEstimate, not assigned, and an empty slice leaves speed and height as they were.
void AccelerometerDeltaHeightTracker::transitionVelocity(const std::vector<ValTime>& slice) {
    const std::vector<ValTime> velocities = velocity(slice);
    if (velocities.empty()) return;
    velocity_ = velocities.back().getValue();
    lastVelocityTime = velocities.back().getTimestamp();
    heightEstimate += heightDifference(velocities).value_or(0.0F);
}

// Ends the current movement without touching totalHeight. Integration is switched on with zero
// speed, so height reports continue at the last total. transitionEnded is left alone because
// examineExtremum still reads it after a completed movement has been reset.
void AccelerometerDeltaHeightTracker::resetHeightChangeDetection() {
    possibleHeightChange = false;
    secondPeakDetected = false;
    stableAccelerationDetected = false;
    velocity_ = 0.0F;
    heightEstimate = 0.0F;
    integrating = true;
}

void AccelerometerDeltaHeightTracker::notifyVerticalStateChange(int32_t movementDirection,
                                                                const StableHeightChangeEvent& event) {
    if (heightChangeEventListener == nullptr) return;
    heightChangeEventListener->onVerticalStateChange(static_cast<Direction>(movementDirection), event);
}

void AccelerometerDeltaHeightTracker::notifyStableHeightChange(const StableHeightChangeEvent& event) {
    if (heightChangeEventListener == nullptr) return;
    heightChangeEventListener->onStableHeightChange(event);
}

// Trapezoidal integration that starts from 0 at the first sample's time. A step multiplies the
// mean of two neighbours by the seconds between them: within a longer slice, 0.2 and 0.4 taken 10
// ms apart add 0.3 * 0.01 = 0.003. Empty input gives an empty result.
std::vector<ValTime> AccelerometerDeltaHeightTracker::velocity(const std::vector<ValTime>& samples) {
    std::vector<ValTime> velocities;
    if (samples.empty()) return velocities;
    velocities.reserve(samples.size());
    float v = 0.0F;
    velocities.emplace_back(v, samples.front().getTimestamp());
    for (size_t i = 1; i + 1 < samples.size(); ++i) {
        const float mean = 0.5F * (samples[i - 1].getValue() + samples[i].getValue());
        const auto dt_s =
            static_cast<float>((samples[i].getTimestamp() - samples[i - 1].getTimestamp()) * 0.001);
        v = std::fma(mean, dt_s, v);
        velocities.emplace_back(v, samples[i].getTimestamp());
    }
    return velocities;
}

// Applies the same integration to speeds, which makes the last value a height.
std::optional<float> AccelerometerDeltaHeightTracker::heightDifference(const std::vector<ValTime>& samples) {
    const std::vector<ValTime> integral = velocity(samples);
    if (integral.empty()) return std::nullopt;
    return integral.back().getValue();
}

// Subtracts a share of the drift that grows with the time since the first sample. At a drift of
// 0.02 per second, a speed 3 s into the movement loses 0.06, while the first one is unchanged.
std::vector<ValTime> AccelerometerDeltaHeightTracker::driftCompensation(
    const std::vector<ValTime>& velocities, float drift) {
    std::vector<ValTime> compensated;
    if (velocities.empty()) return compensated;
    compensated.reserve(velocities.size());
    const double t0 = velocities.front().getTimestamp();
    for (const ValTime& v : velocities) {
        const auto elapsed_s = static_cast<float>((v.getTimestamp() - t0) * 0.001);
        compensated.emplace_back(v.getValue() - drift * elapsed_s, v.getTimestamp());
    }
    return compensated;
}

// Both ends are inclusive. Stopping at the first later sample relies on the history being in time
// order, and a reversed range gives an empty result.
std::vector<ValTime> AccelerometerDeltaHeightTracker::historyBetween(double start_ms, double end_ms) const {
    std::vector<ValTime> samples;
    if (start_ms > end_ms) return samples;
    for (const ValTime& sample : accelerationHistory) {
        const double time = sample.getTimestamp();
        if (time > end_ms) break;
        if (time >= start_ms) samples.push_back(sample);
    }
    return samples;
}

std::optional<ValTime> AccelerometerDeltaHeightTracker::historyClosestInTime(double time_ms) const {
    return CenteredMovingAverage<ValTime>::findClosestInTime(accelerationHistory, time_ms);
}

// Among the samples with start_ms <= time <= end_ms, the one whose value is nearest to `target` (the first
// on a tie). Unlike the averaging window's value search, a range that ends before the newest sample is
// searched too: the movement checks look back at the peaks of the history.
std::optional<ValTime> AccelerometerDeltaHeightTracker::historyClosestInValue(double start_ms, double end_ms,
                                                                              float target) const {
    std::optional<ValTime> best;
    float bestDistance = 0.0F;
    if (start_ms > end_ms) return best;
    for (const ValTime& sample : accelerationHistory) {
        const double time = sample.getTimestamp();
        if (time < start_ms) continue;
        if (time > end_ms) break;
        const float distance = std::abs(target - sample.getValue());
        // bestDistance starts at 0, so it is the `!best` test that admits the first sample in
        // range.
        if (!best || distance < bestDistance) {
            best = sample;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace VelnoraCpp
