/*
 * Turns barometer samples into a running relative height and into settled height changes with a
 * start, an end and a spread. Each sample becomes a queued task that smooths the pressure twice,
 * derives its variance and its change over a fixed interval, and advances a movement through
 * candidate start, confirmed start, end candidate and validation. The height change compares the
 * stable pressure before the movement with the one after it. A change the listener refuses is kept
 * in `previousEvent`, where it can be merged with the next movement or offered again once more
 * steps have arrived. Zero marks an unset time or pressure throughout, and `resetTransition`
 * returns the movement to that state.
 */
#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/RateLimitedCounter.h"

// Design
//
// The movement state (every member below `maximumSampleTimeMs` in the header except the step buffer,
// `lastSampleTime_`, `beingDestroyed` and `queueThread_`) is read and written only by tasks on `queue`:
// the per-sample task, and the tasks that `getTransitionStatus` and `onRealTimeStep` post and wait for.
// When one of those two is called on the queue's own thread (a listener asking back from inside a
// notification) it runs directly, since waiting there would never end.
//
// Time base: every "now" is the sample clock (latestSampleTime), the later of the newest barometer
// sample and the newest step, so live and replayed data take the same decisions.
//
// Window statistics (means and variances of the smoothing windows) are computed over the window's
// samples in double precision rather than taken from the windows' running averages: those are updated
// incrementally in single precision and never resynchronised, and their slowly accumulated error would
// enter the variance that decides whether the pressure is stable.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kSampleTaskTag[] = "5";

// The pressure a phone barometer can plausibly report, hPa. Values outside (0, kMaxPressure_hPa] and
// non-finite values are dropped before they reach the smoothing, where one of them would stay for a
// whole window and turn every height and spread derived from it into infinity or NaN.
constexpr float kMaxPressure_hPa = 2000.0F;
// Exponent of the barometric formula.
constexpr float kBarometricExponent = 0.19029495F;
// Weight of the new sample in the exponential smoothing (the previous value keeps 0.6).
constexpr float kNewSampleWeight = 0.4F;
// A running height change beyond this is announced as the start of a movement, metres.
constexpr float kStartAnnouncementHeight = 1.5F;
// Steps counted after a change look back at most this far before now, ms.
constexpr double kStepCountLookBack_ms = 5000.0;
// Height change of a false end announced after a second rejection.
constexpr float kFalseEndDeltaHeight = -10.0F;
// Largest height spread (m) inside the stable buffer for which its mean is taken as the stable pressure.
constexpr float kStableBufferMaxHeightSpread = 1.0F;
constexpr float kNominalBarometerRate_hz = 10.0F;
constexpr auto kBadSampleLogInterval = std::chrono::seconds(10);

// The nominal barometer rate that sizes the buffers, guarded against a parameter that is not positive.
float nominalBarometerRate() {
    // Read once into a local so that the test and the returned value use the same number even if
    // the parameter changes meanwhile.
    const float rate = AlgorithmParams::BAROMETER_SAMPLING_FREQ.load();
    return std::isfinite(rate) && rate > 0.0F ? rate : kNominalBarometerRate_hz;
}

// The factor 1.5 leaves room for samples that come faster than expected. With a rate of 15 and a
// window of 1000 ms the product is 22.5, which the cast truncates to 22 samples.
uint64_t samplesFor(uint64_t maxSamplingFreq, double window_ms) {
    // Single precision as the sizes are defined: 1.5 × rate × window × 0.001.
    return static_cast<uint64_t>(1.5F * static_cast<float>(maxSamplingFreq) * static_cast<float>(window_ms) *
                                 0.001F);
}

// Mean value and mean time of a window, in double precision; the window must not be empty.
ValTime windowMean(CenteredMovingAverage<ValTime>& window) {
    const CircularBuffer<ValTime>& samples = window.getBuffer();
    // Times are summed as offsets from the first sample, which keeps the sum small beside the
    // large Unix values and preserves its precision.
    const double origin = samples.front().getTimestamp();
    double valueSum = 0.0;
    double timeSum = 0.0;
    for (const ValTime& sample : samples) {
        valueSum += static_cast<double>(sample.getValue());
        timeSum += sample.getTimestamp() - origin;
    }
    const auto n = static_cast<double>(samples.size());
    // The mean carries the mean time, so an averaged sample is dated near the middle of its window
    // and not at its end: samples at 0, 100 and 200 ms give 100 ms.
    return ValTime(static_cast<float>(valueSum / n), origin + timeSum / n);
}

// Sample variance (divisor n − 1) of a window's values in double precision; 0 below two samples.
double windowVariance(CenteredMovingAverage<ValTime>& window) {
    const CircularBuffer<ValTime>& samples = window.getBuffer();
    if (samples.size() < 2) return 0.0;
    const double mean = static_cast<double>(windowMean(window).getValue());
    double sum = 0.0;
    for (const ValTime& sample : samples) {
        const double deviation = static_cast<double>(sample.getValue()) - mean;
        sum += deviation * deviation;
    }
    // Values of 1000.00, 1000.01 and 1000.02 hPa give about 0.0002 / 2 = 0.0001, above the
    // stability threshold of 0.006² = 0.000036, so such a window does not count as stable.
    return sum / static_cast<double>(samples.size() - 1);
}

// Newest minus oldest time of a window; 0 when empty.
double windowSpan(CenteredMovingAverage<ValTime>& window) {
    if (window.empty()) return 0.0;
    return window.getBuffer().back().getTimestamp() - window.getBuffer().front().getTimestamp();
}

// |deltaHeight| per millisecond of a change; 0 for a change without a positive duration.
float speedOf(const StableHeightChangeEvent& event) {
    const double duration = event.endTime - event.startTime;
    // Written as a negated comparison so that a NaN duration is caught as well. For a valid one, 3
    // m in 15000 ms gives 0.0002 m per ms.
    if (!(duration > 0.0)) return 0.0F;
    return static_cast<float>(std::abs(event.deltaHeight) / duration);
}

// A change of exactly 0 has neither the same nor the opposite sign as another, so it is neither
// merged with the previous change nor treated as its reversal.
bool sameSign(float a, float b) { return (a > 0.0F && b > 0.0F) || (a < 0.0F && b < 0.0F); }
bool oppositeSigns(float a, float b) { return (a > 0.0F && b < 0.0F) || (a < 0.0F && b > 0.0F); }

RateLimitedCounter& badSampleCounter() {
    // One counter serves the whole process, so several trackers share a single log interval.
    static RateLimitedCounter counter(kBadSampleLogInterval);
    return counter;
}

}  // namespace

// Follows from subtracting two heights of the barometric formula: the constant 1 cancels and 44330
// / p0^k factors out, leaving only the two powers to compute for each difference.
const float BarometerDeltaHeightTracker::heightScale =
    44330.0F / std::pow(seaLevelPressure, kBarometricExponent);

// Sizes the windows from the nominal rate raised by half, so 10 Hz gives a `maxSamplingFreq` of
// 15. The registrations come last, because samples and steps may arrive as soon as they are made
// and need the finished state.
BarometerDeltaHeightTracker::BarometerDeltaHeightTracker(
    IDataSourceListeners* dataSourceListeners, IRelativeHeightChangeListener* relativeHeightChangeListener,
    IDataProcessingListeners* dataProcessingListeners, IHeightChangeEventListener* heightChangeEventListener)
    : DeltaHeightTracker(dataSourceListeners, relativeHeightChangeListener),
      heightChangeEventListener(heightChangeEventListener),
      dataProcessingListeners(dataProcessingListeners),
      maxSamplingFreq(static_cast<uint64_t>(std::ceil(nominalBarometerRate() * 1.5F))),
      smoothingWindowSize(samplesFor(maxSamplingFreq, static_cast<double>(smoothingWindowMs))),
      varianceHistorySize(samplesFor(maxSamplingFreq, static_cast<double>(varianceHistoryMs))),
      stableHistorySize(samplesFor(maxSamplingFreq, static_cast<double>(stableHistoryMs))),
      pressureVarianceThreshold(static_cast<double>(0.006F) * static_cast<double>(0.006F)),
      expSmoothedPressure(smoothingWindowSize, static_cast<float>(smoothingWindowMs)),
      averagedPressure(smoothingWindowSize, static_cast<float>(smoothingWindowMs)),
      stablePressureBuffer(stableHistorySize, static_cast<float>(stableHistoryMs)),
      pressureVarianceHistory(varianceHistorySize, varianceHistoryMs),
      stepTimestamps(CircularBuffer<double>(static_cast<int32_t>(stepHistoryCapacity))),
      queue(kLogTag) {
    // The thread id must be known before a listener can call back. Otherwise `runOnQueue` would
    // not recognise the queue's own thread and would wait there for itself.
    queue
        .enqueueWork(
            "thread", [this] { queueThread_.store(std::this_thread::get_id()); },
            SerialExecutionQueue::CRITICAL)
        .waitUntilFinished();
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->registerSensorDataListener(
            SensorDataListeningState::Builder().setListener(this).setBarometer().build());
        dataSourceListeners->registerSensorDataSourceSamplingFreqListeners(this);
        // The rate may have been measured before this tracker registered, so it is asked for once
        // here; later changes come through `onSensorSamplingFreqChange`.
        const std::optional<float> frequency = dataSourceListeners->getSensorSamplingFreq(Common::BAROMETER);
        if (frequency) processSamplingFreq(*frequency);
    }
    if (dataProcessingListeners != nullptr && !dataProcessingListeners->isBeingDestroyed()) {
        dataProcessingListeners->registerStepListener(this);
    }
}

BarometerDeltaHeightTracker::~BarometerDeltaHeightTracker() {
    // Raised first so that `onRawSensorData` posts no further tasks while the listeners are being
    // removed.
    beingDestroyed.store(true);
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->unRegisterSensorDataListener(this);
        dataSourceListeners->unRegisterSensorDataSourceSamplingFreqListeners(this);
    }
    if (dataProcessingListeners != nullptr && !dataProcessingListeners->isBeingDestroyed()) {
        dataProcessingListeners->unRegisterStepListener(this);
    }
    // Comes after the unregistrations, so the sources are detached before the queue closes, and
    // while the members used by a running task still exist.
    queue.stopAndEmptyQueue(false);
}

template <typename Compute>
auto BarometerDeltaHeightTracker::runOnQueue(const std::string& name, Compute compute)
    -> std::optional<decltype(compute())> {
    // Comparing thread ids decides between a direct call and a queued one. The result is wrapped
    // in an optional either way, so callers handle both paths alike.
    if (std::this_thread::get_id() == queueThread_.load()) return compute();
    return queue.enqueueAndWait(name, std::move(compute));
}

// ---- Public face.

std::optional<StableHeightChangeEvent> BarometerDeltaHeightTracker::getTransitionStatus() {
    // The outer optional tells whether the task delivered a result, the inner one whether a
    // movement is confirmed. A mere candidate start is not reported.
    const auto status = runOnQueue("getTransitionStatus", [this]() -> std::optional<StableHeightChangeEvent> {
        if (transitionStartTime == 0.0) return std::nullopt;
        // More than a read: the call also refreshes `startDeltaHeight`, which
        // `validateDeltaHeightChange` later compares with the settled height. It therefore has to
        // run on the queue.
        return getStartTransitionParams();
    });
    return status ? *status : std::nullopt;
}

void BarometerDeltaHeightTracker::onRealTimeStep(std::shared_ptr<const Step> step) {
    // A step's time can become the "now" of every decision through `latestSampleTime`, so a
    // non-finite one must not enter the buffer.
    if (step == nullptr || !std::isfinite(step->unixTime_ms)) return;
    const double time = step->unixTime_ms;
    stepTimestamps.sync([&] {
        CircularBuffer<double>& steps = stepTimestamps.getMutable();
        steps.add(time);
        // Trims steps older than the history length relative to the newest one, but keeps at least
        // one so that `back()` stays valid.
        while (steps.size() > 1 && steps.back() - steps.front() > static_cast<double>(stepHistoryMs)) {
            steps.pop_front();
        }
    });
    // Reading the flag on the caller's thread spares most steps the wait for the queue.
    if (!waitingForSteps.load()) return;
    runOnQueue("checkPreviousStableTransitionEnd", [this] {
        // Tested again on the queue, since a task that ran in between may already have settled or
        // dropped the pending change.
        if (waitingForSteps.load()) checkPreviousStableTransitionEnd();
        // The value itself is unused; `runOnQueue` wraps the result in an optional, which cannot
        // hold void.
        return true;
    });
}

void BarometerDeltaHeightTracker::onSensorSamplingFreqChange(Common::SensorType type, float frequency) {
    if (type == Common::BAROMETER) processSamplingFreq(frequency);
}

void BarometerDeltaHeightTracker::processSamplingFreq(float frequency) {
    // A rate of 0 would make every gap acceptable (an infinite limit), a negative one (the intake's mark
    // of a barometer that delivers only zeros) every gap too long: keep the limit in force instead.
    if (!std::isfinite(frequency) || frequency <= 0.0F) {
        debugLog.d("%s ignoring barometer sampling frequency %.3f Hz", kLogTag,
                   static_cast<double>(frequency));
        return;
    }
    // Three sample periods are the longest gap accepted inside a stable stretch: 10 Hz gives 300
    // ms, 5 Hz gives 600 ms. Callers store the limit from their own thread while queue tasks load
    // it.
    maximumSampleTimeMs.store(1000.0F / frequency * 3.0F);
}

void BarometerDeltaHeightTracker::onRawSensorData(const SensorData& sample) {
    if (sample.getSensorType() != Common::BAROMETER || beingDestroyed.load()) return;
    if (sample.getValues().empty()) return;
    // Pressure and time are copied out because the task may run after this call has returned, when
    // the referenced sample may be gone.
    const float pressure = sample.getValues().front();
    const double time = sample.getSystemTime_ms();
    queue.enqueueBatched(kSampleTaskTag, [this, pressure, time] { processSample(pressure, time); });
}

// Counts steps with t0 <= time <= t1, both ends included. Steps at 1000, 1600 and 2200 ms give 2
// for the range 1000 to 2000, and a range with t0 after t1 gives 0.
int32_t BarometerDeltaHeightTracker::getNumSteps(double t0, double t1) const {
    int32_t count = 0;
    stepTimestamps.read([&](const CircularBuffer<double>& steps) {
        for (const double time : steps) {
            // Relies on the buffer being in time order, so the first step past the end finishes
            // the count.
            if (time > t1) break;
            if (time >= t0) ++count;
        }
    });
    return count;
}

float BarometerDeltaHeightTracker::convertPressureToHeight(float pressure) {
    return 44330.0F * (1.0F - std::pow(pressure / seaLevelPressure, kBarometricExponent));
}

// Positive when `p2` is the lower pressure, so passing the earlier pressure first makes a climb
// positive. Near sea level a fall of 0.36 hPa is about 3 m.
float BarometerDeltaHeightTracker::convertPressureDifferenceToHeightDifference(float p1, float p2) {
    return heightScale * (std::pow(p1, kBarometricExponent) - std::pow(p2, kBarometricExponent));
}

// ---- Helpers.

int32_t BarometerDeltaHeightTracker::getNumStepsAfterTransition(StableHeightChangeEvent event) const {
    const double now = latestSampleTime();
    // Starts five seconds back, but not before the movement began and not later than its end. For
    // a movement from 0 to 20000 ms, a "now" of 22000 counts from 17000, while a "now" of 40000
    // counts from 20000, so the steps since the end stay included.
    const double from = std::min(std::max(event.startTime, now - kStepCountLookBack_ms), event.endTime);
    return getNumSteps(from, now);
}

double BarometerDeltaHeightTracker::latestSampleTime() const {
    // Callable from other threads than the queue's: the sample time is loaded on its own and the
    // steps are read under their own guard. A step newer than the last sample moves "now" forward
    // even while pressure samples pause.
    double latest = lastSampleTime_.load();
    stepTimestamps.read([&](const CircularBuffer<double>& steps) {
        if (!steps.empty()) latest = std::max(latest, steps.back());
    });
    return latest;
}

Direction BarometerDeltaHeightTracker::transitionDirection(float deltaPressure) {
    // Air pressure falls with height, so a negative change means going up.
    if (deltaPressure < 0.0F) return DIRECTION_UP;
    if (deltaPressure > 0.0F) return DIRECTION_DOWN;
    return DIRECTION_HORIZONTAL;
}

float BarometerDeltaHeightTracker::getDeltaHeightStd(float pressureStd) const {
    // The factor is the height spread for each 0.01 hPa of pressure spread, so 0.02 hPa gives
    // twice the factor. The absolute value keeps the result non-negative.
    return static_cast<float>(
        std::abs(static_cast<double>(heightStdFactor) * static_cast<double>(pressureStd) / 0.01));
}

double BarometerDeltaHeightTracker::secondsSinceFirstSample(double time_ms) const {
    return (time_ms - firstSampleTime) * 0.001;
}

// ---- The sample task.

void BarometerDeltaHeightTracker::processSample(float pressure, double time_ms) {
    // A pressure of exactly 0 is skipped without being counted, unlike the other unusable values
    // below.
    if (pressure == 0.0F) return;
    if (!std::isfinite(pressure) || pressure < 0.0F || pressure > kMaxPressure_hPa ||
        !std::isfinite(time_ms)) {
        if (const std::optional<uint64_t> dropped = badSampleCounter().count()) {
            debugLog.i("%s dropped %llu barometer samples outside (0, %.0f] hPa or without a finite time",
                       kLogTag, static_cast<unsigned long long>(*dropped),
                       static_cast<double>(kMaxPressure_hPa));
        }
        return;
    }
    // The raw sample and its time are stored before the smoothing and the movement logic, because
    // a validation reached later in this same task already reads "now" from them.
    lastRawPressure = ValTime(pressure, time_ms);
    lastSampleTime_.store(time_ms);
    if (firstSampleTime == 0.0) firstSampleTime = time_ms;
    smoothBarometerData();
    checkIfInTransition();
    // Sent after the movement logic, so events caused by this sample reach their listener before
    // the new relative height does. It goes out on level ground too, once a reference exists.
    if (referenceHeight && std::isfinite(relativeHeight)) {
        notifyRelativeHeightChange(RelativeHeightChangeSource::BAROMETER, relativeHeight, time_ms);
    }
}

void BarometerDeltaHeightTracker::smoothBarometerData() {
    // The order matters, since the averaging reads the value that the exponential step has just
    // added.
    exponentialSmoothing();
    averageSmoothing();
}

void BarometerDeltaHeightTracker::exponentialSmoothing() {
    // The first sample seeds the filter. Starting from 0 instead would produce a long false
    // pressure rise.
    if (expSmoothedPressure.empty()) {
        expSmoothedPressure.add(lastRawPressure);
        return;
    }
    const float previous = expSmoothedPressure.back().getValue();
    // With a previous value of 1000.0 and a new one of 1000.5, the weights 0.6 and 0.4 give
    // 1000.2. The fused operation rounds once instead of twice.
    const float smoothed =
        std::fma(previous, expSmoothingFactor, lastRawPressure.getValue() * kNewSampleWeight);
    expSmoothedPressure.add(ValTime(smoothed, lastRawPressure.getTimestamp()));
}

void BarometerDeltaHeightTracker::averageSmoothing() {
    if (expSmoothedPressure.empty()) return;
    expSmoothedPressure.filterByTime(static_cast<float>(smoothingWindowMs),
                                     expSmoothedPressure.back().getTimestamp(), true);
    // Averages the exponentially smoothed values, so a pressure step appears in the result both
    // damped and delayed.
    const ValTime mean = windowMean(expSmoothedPressure);
    averagedPressure.add(mean);
    smoothedPressureVariance();
    const float height = convertPressureToHeight(mean.getValue());
    // The first averaged height becomes the zero point, so later relative heights count from where
    // the samples began and most of the error from an inexact sea-level pressure cancels out.
    if (!referenceHeight) {
        referenceHeight = height;
        relativeHeight = 0.0F;
    } else {
        relativeHeight = height - *referenceHeight;
    }
}

void BarometerDeltaHeightTracker::smoothedPressureVariance() {
    if (averagedPressure.empty()) return;
    const double newest = averagedPressure.back().getTimestamp();
    averagedPressure.filterByTime(static_cast<float>(smoothingWindowMs), newest, true);
    // Measures the spread of the averaged pressures, not of the raw ones, which is why so small a
    // threshold can tell rest from movement. It carries the newest averaged time, so that time
    // ranges can select it later.
    pressureVariance = ValTime(static_cast<float>(windowVariance(averagedPressure)), newest);
}

bool BarometerDeltaHeightTracker::deltaPressure() {
    if (averagedPressure.empty()) return false;
    const ValTime newest = averagedPressure.back();
    // With a shorter history the closest sample would be too recent and the change would be
    // understated. Until the window spans the interval, `checkIfInTransition` therefore does
    // nothing.
    if (windowSpan(averagedPressure) < static_cast<double>(deltaPressureIntervalMs)) return false;
    const std::optional<ValTime> before =
        averagedPressure.findClosest(newest.getTimestamp() - static_cast<double>(deltaPressureIntervalMs));
    if (!before) return false;
    // Newest minus earlier, so 999.90 after 1000.00 gives −0.10 hPa, a climb.
    lastDeltaPressure = newest.getValue() - before->getValue();
    return std::isfinite(lastDeltaPressure);
}

// Advances the movement by one averaged sample. With a current direction set, the sample continues
// or reverses the movement; without one, it either feeds the stable buffer or opens a candidate
// start.
void BarometerDeltaHeightTracker::checkIfInTransition() {
    if (!deltaPressure()) return;
    const Direction direction = transitionDirection(lastDeltaPressure);
    const ValTime averaged = averagedPressure.back();
    // Recorded for every evaluated sample, so that the spread of a movement can later be computed
    // over its own time range.
    pressureVarianceHistory.add(pressureVariance);

    // A start that was too small or was refused when confirmed is tried again with each sample,
    // until the running height passes 1.5 m and the listener accepts it.
    if (startNotificationPending && transitionStartTime > 0.0) {
        const StableHeightChangeEvent running = getStartTransitionParams();
        if (std::abs(running.deltaHeight) > kStartAnnouncementHeight &&
            notifyVerticalStateChange(currentDirection, running)) {
            startNotificationPending = false;
        }
    }

    if (currentDirection != DIRECTION_HORIZONTAL) {
        // Applies only to a candidate; a confirmed start time is left alone however long the
        // movement pauses.
        if (transitionStartTime == 0.0) restartCandidateAfterPause(averaged);
        // A pressure that did not change at all (a flat, quantised or exactly settled signal) is no turn:
        // taken as a turn to horizontal it would leave the movement open in a state that never closes it.
        if (direction == currentDirection || direction == DIRECTION_HORIZONTAL) {
            processSameDirectionDeltaPressure();
        } else {
            processChangedDirectionDeltaPressure(direction);
        }
    } else if (static_cast<double>(pressureVariance.getValue()) <= pressureVarianceThreshold &&
               std::abs(lastDeltaPressure) < deltaPressureThreshold) {
        // On level ground the buffer gathers the pressure that the next movement will be measured
        // from.
        addStablePressure(averaged);
    } else {
        // A possible start: the stable pressure before it is where the height change is measured from.
        resetTransition();
        // Assigned after the reset, which clears these fields. If the change is exactly 0 while
        // the variance is high, the direction stays horizontal and the next sample begins a new
        // candidate.
        currentDirection = direction;
        possibleStartTime = averaged.getTimestamp();
        candidateMovementTime = possibleStartTime;
        startDeltaPressure = lastDeltaPressure;
        // The reset has just emptied the history, so the current variance is added again as the
        // first value of this movement.
        pressureVarianceHistory.add(pressureVariance);
        // When the buffer spans too little time for an estimate, the current average has to serve
        // as the starting pressure.
        if (!estimateStablePressure() && !averagedPressure.empty()) stablePressure = averaged.getValue();
        startPressure = stablePressure;
    }
    recordInternalState(averaged);
}

void BarometerDeltaHeightTracker::recordInternalState(const ValTime& averaged) {
    // Checked first, so that no state is recorded or changed here while recording is switched off.
    if (!AlgorithmParams::record_cpp_internal_state.load()) return;
    // Spaced by the sample clock, like every other time decision here.
    if (lastInternalStateTime != 0.0 && averaged.getTimestamp() - lastInternalStateTime <= 1000.0) return;
    lastInternalStateTime = averaged.getTimestamp();
    CppInternalStateManager::getInstance()->addBarometerEvent(
        averaged.getTimestamp(), averaged.getValue(), lastDeltaPressure,
        std::sqrt(static_cast<double>(pressureVariance.getValue())));
}

// ---- Movement in the current direction, or a change of direction.

void BarometerDeltaHeightTracker::processSameDirectionDeltaPressure() {
    // The variance tells a pressure that has settled from one still in motion, even though the
    // direction of change is the same.
    if (static_cast<double>(pressureVariance.getValue()) <= pressureVarianceThreshold) {
        stableSameDirectionDeltaPressure();
    } else {
        unstableSameDirectionDeltaPressure();
    }
}

void BarometerDeltaHeightTracker::stableSameDirectionDeltaPressure() {
    const ValTime averaged = averagedPressure.back();
    const double t = averaged.getTimestamp();
    // An end candidate needs a confirmed start and the minimum duration, so a brief lull just
    // after the start does not end the movement.
    if (transitionEndTime == 0.0 && transitionStartTime > 0.0 &&
        t - transitionStartTime >= static_cast<double>(minTransitionDurationMs)) {
        transitionEndTime = t;
        // Emptied so that the pressure after the movement is estimated from samples taken since
        // the end candidate, not from those before it.
        stablePressureBuffer.clear();
    }
    addStablePressure(averaged);
    // Can be reached without a confirmed movement; `validateDeltaHeightChange` then returns at
    // once because its start or end time is 0.
    if (validateStableBufferTimeRange(t)) validateDeltaHeightChange();
}

void BarometerDeltaHeightTracker::unstableSameDirectionDeltaPressure() {
    const ValTime averaged = averagedPressure.back();
    const double t = averaged.getTimestamp();
    const auto minStable = static_cast<double>(minStableDurationMs);
    if (std::abs(lastDeltaPressure) >= deltaPressureThreshold) {
        // Still moving.
        if (transitionStartTime == 0.0) {
            setPossibleTransitionStartTime();
        } else if (transitionEndTime > 0.0) {
            // An end candidate that has not gathered a full stable stretch in time was only a
            // slowdown. It is withdrawn and the movement goes on with its original start.
            if (t - transitionEndTime > minStable && !validateStableBufferTimeRange(t)) {
                resetTransitionEnd();
            } else if (currentDirection != transitionDirection(startDeltaPressure)) {
                // The pressure now runs against the direction in which the movement began, so its
                // end is marked as false before the change is evaluated. The mark changes what
                // `resetTransition` reports.
                falseTransition = true;
                validateDeltaHeightChange();
            } else if (validateStableBufferTimeRange(t)) {
                validateDeltaHeightChange();
            }
        }
        return;
    }
    // Slowing down.
    if (transitionStartTime == 0.0) return;
    // A falling rate of change is enough to mark a possible end here, even though the variance is
    // still too high for a stable pressure.
    if (transitionEndTime == 0.0 && t - transitionStartTime >= static_cast<double>(minTransitionDurationMs)) {
        transitionEndTime = t;
        stablePressureBuffer.clear();
        addStablePressure(averaged);
        return;
    }
    addStablePressure(averaged);
    if (validateStableBufferTimeRange(t)) {
        validateDeltaHeightChange();
    } else if (t - transitionEndTime > minStable) {
        // Also reached when there is no end candidate, since its time of 0 makes the difference
        // huge; the reset then clears fields that are already 0.
        resetTransitionEnd();
    }
}

void BarometerDeltaHeightTracker::processChangedDirectionDeltaPressure(Direction direction) {
    const ValTime averaged = averagedPressure.back();
    const double t = averaged.getTimestamp();
    // Only the current direction follows the turn. `startDeltaPressure` keeps the original sign,
    // which lets later steps detect that the movement has reversed.
    currentDirection = direction;
    if (transitionStartTime > 0.0 && transitionEndTime == 0.0 &&
        t - transitionStartTime >= static_cast<double>(minTransitionDurationMs)) {
        // A turn after the minimum duration counts as a possible end, because noise around a
        // settled pressure flips the sign of the change.
        transitionEndTime = t;
        stablePressureBuffer.clear();
        addStablePressure(averaged);
    }
    if (static_cast<double>(pressureVariance.getValue()) <= pressureVarianceThreshold ||
        std::abs(lastDeltaPressure) < deltaPressureThreshold) {
        addStablePressure(averaged);
    }
    if (validateStableBufferTimeRange(t)) validateDeltaHeightChange();
}

void BarometerDeltaHeightTracker::restartCandidateAfterPause(const ValTime& averaged) {
    // Weak changes do not count as movement, so `candidateMovementTime` keeps the last time the
    // pressure really moved and the pause is measured from there.
    if (std::abs(lastDeltaPressure) < deltaPressureThreshold) return;
    // Movement that resumes after a long pause is a new one: kept, a candidate from minutes earlier (a
    // flicker of the pressure on a level walk) would be confirmed as the start of this climb, and the
    // change would carry that old start, where the user was not climbing. (The stable-buffer test that
    // restarts a candidate cannot see such a pause: the stable-pressure estimate empties the buffer first.)
    const double t = averaged.getTimestamp();
    if (candidateMovementTime > 0.0 && t - candidateMovementTime > candidatePauseMs)
        restartCandidate(averaged);
    candidateMovementTime = t;
}

void BarometerDeltaHeightTracker::restartCandidate(const ValTime& averaged) {
    // Time, sign and pressure move together, so the height change is measured from the same moment
    // as the start time. The current direction is left as it is.
    possibleStartTime = averaged.getTimestamp();
    startDeltaPressure = lastDeltaPressure;
    startPressure = averaged.getValue();
}

// Confirms a candidate once it has lasted twice the minimum stable duration without reversing or
// resting. If that minimum were 4 s, confirmation would take 8 s, and a stable stretch of more
// than 2 s since the candidate start would restart it.
void BarometerDeltaHeightTracker::setPossibleTransitionStartTime() {
    const ValTime averaged = averagedPressure.back();
    const double now = averaged.getTimestamp();
    // Refreshes `stablePressure` when the buffer spans enough time, and empties the buffer in that
    // case, so the test below sees only what remains.
    estimateStablePressure();
    stablePressureBuffer.filterByTime(static_cast<float>(now - possibleStartTime), now, false);
    const double halfStable = static_cast<double>(minStableDurationMs) / 2.0;
    const bool stableBeforeNow =
        !stablePressureBuffer.empty() && windowSpan(stablePressureBuffer) > halfStable;
    if (currentDirection != transitionDirection(startDeltaPressure) || stableBeforeNow) {
        restartCandidate(averaged);
        return;
    }
    if (now - possibleStartTime < 2.0 * static_cast<double>(minStableDurationMs)) return;
    // The start is dated back to the candidate's time, so the event covers the whole movement and
    // not just the part after confirmation.
    transitionStartTime = possibleStartTime;
    if (debugLogging) {
        debugLog.d("%s setTransitionStartTime at %.3f s", kLogTag,
                   secondsSinceFirstSample(transitionStartTime));
    }
    const StableHeightChangeEvent running = getStartTransitionParams();
    if (std::abs(running.deltaHeight) > kStartAnnouncementHeight) {
        // A refusal leaves the announcement pending. While it is pending, `resetTransition` sends
        // no end, so the listener is not told of the end of a movement it did not accept.
        if (!notifyVerticalStateChange(currentDirection, running)) startNotificationPending = true;
    } else {
        startNotificationPending = true;
    }
}

// ---- The stable buffer.

void BarometerDeltaHeightTracker::addStablePressure(const ValTime& value) {
    stablePressureBuffer.filterByTime(static_cast<float>(stableHistoryMs), value.getTimestamp(), false);
    // Must run before the add, since it compares the new time with the last stored entry.
    clearStableBufferIfNecessary(value.getTimestamp());
    stablePressureBuffer.add(value);
}

void BarometerDeltaHeightTracker::clearStableBufferIfNecessary(double time_ms) {
    if (stablePressureBuffer.empty()) return;
    // A hole in the samples breaks the stable stretch. Kept entries would let the time span
    // include a period in which nothing was measured; at 10 Hz a gap of 350 ms exceeds the 300 ms
    // limit and empties the buffer.
    if (time_ms - stablePressureBuffer.back().getTimestamp() >
        static_cast<double>(maximumSampleTimeMs.load())) {
        stablePressureBuffer.clear();
    }
}

bool BarometerDeltaHeightTracker::validateStableBufferTimeRange(double referenceTime_ms) {
    if (stablePressureBuffer.empty()) return false;
    const double t1 = stablePressureBuffer.front().getTimestamp();
    const double t2 = stablePressureBuffer.back().getTimestamp();
    const auto maximumSampleTime = static_cast<double>(maximumSampleTimeMs.load());
    if (debugLogging) {
        debugLog.d(
            "%s validateStableBufferTimeRange at %.3f s: t2_ms - t1_ms = %.3f, time_ref_ms - t2_ms = %.3f, "
            "maximum_sample_time_ms = %.3f",
            kLogTag, secondsSinceFirstSample(referenceTime_ms), t2 - t1, referenceTime_ms - t2,
            maximumSampleTime);
    }
    // The buffer must span the minimum stable time and its newest entry must be recent, so a long
    // stretch that ended a while ago does not pass.
    return t2 - t1 >= static_cast<double>(minStableDurationMs) && referenceTime_ms - t2 < maximumSampleTime;
}

// On success the estimate is stored in `stablePressure` and the buffer is emptied, so a second
// call directly afterwards returns false. On failure the stored pressure stays as it was.
bool BarometerDeltaHeightTracker::estimateStablePressure() {
    if (stablePressureBuffer.empty()) return false;
    stablePressureBuffer.filterByTime(static_cast<float>(stableHistoryMs),
                                      stablePressureBuffer.back().getTimestamp(), true);
    if (windowSpan(stablePressureBuffer) < static_cast<double>(minStableDurationMs)) return false;
    float estimate = windowMean(stablePressureBuffer).getValue();
    const float newest = stablePressureBuffer.back().getValue();
    const float oldest = stablePressureBuffer.front().getValue();
    // A buffer that still drifts by more than a metre is better described by its newest value.
    if (std::abs(convertPressureDifferenceToHeightDifference(newest, oldest)) >
        kStableBufferMaxHeightSpread) {
        // Near sea level, 1000.20 drifting to 1000.00 hPa is about 1.7 m, so 1000.00 is used and
        // not the mean of about 1000.10.
        estimate = newest;
    }
    stablePressure = estimate;
    stablePressureBuffer.clear();
    return true;
}

// ---- The end of a transition.

bool BarometerDeltaHeightTracker::validateDeltaHeightChange() {
    // Both ends must be known. Callers depend on this guard and do not test for it themselves.
    if (transitionStartTime == 0.0 || transitionEndTime == 0.0) return false;
    endDeltaHeight = estimateDeltaHeight();
    // The settled height is smaller than the last running height, so part of the movement was
    // undone: 3.0 m while moving and 2.4 m at rest marks the end as false.
    if (startDeltaHeight && std::abs(*endDeltaHeight) < std::abs(*startDeltaHeight)) falseTransition = true;
    StableHeightChangeEvent event(*endDeltaHeight, getDeltaHeightStd(transitionPressureStd()),
                                  transitionStartTime, transitionEndTime);
    event.numStepsAfterTransition = getNumStepsAfterTransition(event);
    if (debugLogging) {
        debugLog.d(
            "%s validateDeltaHeightChange at %.3f s, dH = %.3f m, start time = %.2f, end time = %.2f "
            "(dT = %.3f s)",
            kLogTag, secondsSinceFirstSample(latestSampleTime()), static_cast<double>(event.deltaHeight),
            event.startTime, event.endTime, (event.endTime - event.startTime) * 0.001);
    }
    // The previous change is considered first, and this one is offered alone only if that led to
    // no acceptance. Either acceptance clears `previousEvent`, so the same height is not merged in
    // again later.
    if (checkPreviousStableTransition(event) || hasFloorChanged(event)) {
        previousEvent.reset();
        falseTransition = false;
        return true;
    }
    falseTransition = false;
    return false;
}

float BarometerDeltaHeightTracker::estimateDeltaHeight() {
    // Both pressures are computed once per movement and kept until a reset, so evaluating again
    // does not shift the reference. The pressure at the start is preferred to the latest stable
    // one.
    if (preTransitionPressure == 0.0F) {
        preTransitionPressure = startPressure != 0.0F ? startPressure : stablePressure;
    }
    if (!stablePressureBuffer.empty() && !averagedPressure.empty()) {
        // The time since the end candidate limits the buffer to samples taken after the movement.
        const double settled = averagedPressure.back().getTimestamp() - transitionEndTime;
        stablePressureBuffer.filterByTime(static_cast<float>(settled),
                                          stablePressureBuffer.back().getTimestamp(), false);
    }
    if (postTransitionPressure == 0.0F) {
        // Without a long enough stable stretch the newest average stands in for the settled
        // pressure.
        if (estimateStablePressure()) {
            postTransitionPressure = stablePressure;
        } else if (!averagedPressure.empty()) {
            postTransitionPressure = averagedPressure.back().getValue();
        }
    }
    // A missing pressure yields no height change, since computing with 0 would give a height of
    // many kilometres.
    if (preTransitionPressure == 0.0F || postTransitionPressure == 0.0F) return 0.0F;
    return convertPressureDifferenceToHeightDifference(preTransitionPressure, postTransitionPressure);
}

float BarometerDeltaHeightTracker::startTransitionPressureStd(double t0, double t1) const {
    if (pressureVarianceHistory.empty()) return 0.0F;
    const std::vector<ValTime> samples = pressureVarianceHistory.getTimeRange(t0, t1);
    if (samples.empty()) return 0.0F;
    double sum = 0.0;
    for (const ValTime& sample : samples) sum += static_cast<double>(sample.getValue());
    // The variances are averaged before the root is taken, so 0.0001 and 0.0003 give √0.0002,
    // about 0.014 hPa. An empty range reports 0.
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float BarometerDeltaHeightTracker::transitionPressureStd() const {
    // The variances from the confirmed start up to the end candidate.
    return startTransitionPressureStd(transitionEndTime - (transitionEndTime - transitionStartTime),
                                      transitionEndTime);
}

// Describes the movement so far, from the confirmed start to the newest average, which serves as a
// provisional end.
StableHeightChangeEvent BarometerDeltaHeightTracker::getStartTransitionParams() {
    double t = transitionStartTime;
    float pressure = startPressure;
    if (!averagedPressure.empty()) {
        t = averagedPressure.back().getTimestamp();
        pressure = averagedPressure.back().getValue();
    }
    const float deltaHeight =
        startPressure != 0.0F ? convertPressureDifferenceToHeightDifference(startPressure, pressure) : 0.0F;
    const float heightStd = getDeltaHeightStd(startTransitionPressureStd(transitionStartTime, t));
    // Remembered so that the settled height can be checked against the last running one.
    startDeltaHeight = deltaHeight;
    return StableHeightChangeEvent(deltaHeight, heightStd, transitionStartTime, t);
}

// ---- Offering a change, merging with the previous one, and the retry after steps.

bool BarometerDeltaHeightTracker::hasFloorChanged(StableHeightChangeEvent event) {
    // Too small to be a floor change: the movement is closed without offering it to the listener.
    if (std::abs(event.deltaHeight) < minFloorChangeHeight) {
        resetTransition();
        return false;
    }
    const bool accepted = notifyStableHeightChange(event);
    if (accepted) {
        falseTransition = false;
    } else if (event.numStepsAfterTransition < minStepsAfterTransition) {
        // The refusal may be due to too few steps after the change, so `onRealTimeStep` is armed
        // to offer the stored change again.
        waitingForSteps.store(true);
    }
    // Closes the movement whatever the answer was. The event came in by value, so the reset and
    // the listener's callbacks cannot alter it.
    resetTransition();
    return accepted;
}

bool BarometerDeltaHeightTracker::checkPreviousStableTransition(const StableHeightChangeEvent& event) {
    if (previousEvent == nullptr) {
        // Stored even before it is first offered, so that a refused change is available for
        // merging or a retry; `validateDeltaHeightChange` discards it on acceptance.
        previousEvent = std::make_shared<StableHeightChangeEvent>(event);
        previousEventSpeed = speedOf(event);
        waitingForSteps.store(false);
        return false;
    }
    const StableHeightChangeEvent previous = *previousEvent;
    // A start before the previous end gives a negative gap and also counts as close.
    const bool close = event.startTime - previous.endTime <= static_cast<double>(maxMergeGapMs);
    const float speed = speedOf(event);
    const float fastest = std::max(previousEventSpeed, speed);
    // Slower speed over faster speed, from 0 to 1: 0.0002 and 0.0003 m per ms give 0.67. Two
    // speeds of 0 count as equal, which also avoids dividing by zero.
    const float ratio = fastest > 0.0F ? std::min(previousEventSpeed, speed) / fastest : 1.0F;
    if (debugLogging) {
        debugLog.d("%s dt between stable events %.3f", kLogTag, (event.startTime - previous.endTime) * 0.001);
    }
    StableHeightChangeEvent candidate = event;
    bool replace = true;
    if (close && oppositeSigns(event.deltaHeight, previous.deltaHeight)) {
        // A small movement back after a large change does not cancel it, so the large one is
        // offered again and stays stored if refused.
        if (std::abs(event.deltaHeight) < minFloorChangeHeight &&
            std::abs(previous.deltaHeight) > minFloorChangeHeight) {
            replace = false;
            if (hasFloorChanged(previous)) return true;
        }
    } else if (close && sameSign(event.deltaHeight, previous.deltaHeight)) {
        if (ratio > 0.4F) {
            // Two stretches at similar speed are joined into one change from the first start to
            // the second end, so 3 m and 3 m become 6 m. The step count is taken from the earlier
            // event.
            candidate = StableHeightChangeEvent(
                event.deltaHeight + previous.deltaHeight, (event.heightStd + previous.heightStd) / 2.0F,
                previous.startTime, event.endTime, previous.numStepsAfterTransition);
            if (debugLogging) {
                debugLog.d("%s notify again new height %.3f", kLogTag,
                           static_cast<double>(candidate.deltaHeight));
            }
            if (hasFloorChanged(candidate)) return true;
        } else if (previousEventSpeed > speed) {
            // The faster earlier change stays stored, so a slow drift in the same direction does
            // not displace it.
            replace = false;
        }
    }
    // A refused merged change is stored as a whole, which lets a third stretch join it. Unrelated
    // changes simply take the place of the old one.
    if (replace) {
        previousEvent = std::make_shared<StableHeightChangeEvent>(candidate);
        previousEventSpeed = speedOf(candidate);
    }
    resetTransition();
    return false;
}

void BarometerDeltaHeightTracker::checkPreviousStableTransitionEnd() {
    // Waiting ends when nothing worth offering is stored or when a new movement has been
    // confirmed, which will deal with the stored change in its own validation.
    if (previousEvent == nullptr || std::abs(previousEvent->deltaHeight) < minFloorChangeHeight ||
        transitionStartTime > 0.0) {
        waitingForSteps.store(false);
        return;
    }
    const double now = latestSampleTime();
    previousEvent->numStepsAfterTransition = getNumStepsAfterTransition(*previousEvent);
    // Keeps waiting while there are too few steps and time remains. Once the limit has passed, the
    // change is offered with whatever steps there are.
    if (previousEvent->numStepsAfterTransition < minStepsAfterTransition &&
        now - previousEvent->endTime < static_cast<double>(maxStepWaitMs)) {
        return;
    }
    const bool accepted = hasFloorChanged(*previousEvent);
    // Cleared after the offer, because `hasFloorChanged` may have set it again on refusal; the
    // stored change is thus retried once and not at every step.
    waitingForSteps.store(false);
    if (accepted) {
        previousEvent.reset();
    } else {
        // Tells the listener that the refused movement is over, using the height value that marks
        // a false end.
        notifyVerticalStateChange(DIRECTION_HORIZONTAL,
                                  StableHeightChangeEvent(kFalseEndDeltaHeight, now, now));
    }
}

// ---- Resets and notifications.

void BarometerDeltaHeightTracker::resetTransition() {
    // An end is announced only for a confirmed movement whose start the listener accepted.
    if (transitionStartTime > 0.0 && !startNotificationPending) {
        const double now = latestSampleTime();
        if (debugLogging) {
            debugLog.d("%s resetTransition : %.3f s", kLogTag, secondsSinceFirstSample(now));
            if (falseTransition) {
                debugLog.d("%s resetTransition : false transition end (start_time = %.3f, end_time = %.3f)",
                           kLogTag, secondsSinceFirstSample(transitionStartTime),
                           secondsSinceFirstSample(now));
            } else {
                debugLog.d("%s resetTransition : real transition end (start_time = %.3f, end_time = %.3f)",
                           kLogTag, secondsSinceFirstSample(transitionStartTime),
                           secondsSinceFirstSample(now));
            }
        }
        notifyVerticalStateChange(
            DIRECTION_HORIZONTAL,
            StableHeightChangeEvent(falseTransition ? kFalseEndDeltaHeight : 0.0F, transitionStartTime, now));
    }
    // Cleared after the notification, which still needs the start time and whose listener may ask
    // for the transition status. The stable buffer and `previousEvent` are kept on purpose, as the
    // next movement uses them.
    transitionStartTime = 0.0;
    transitionEndTime = 0.0;
    preTransitionPressure = 0.0F;
    postTransitionPressure = 0.0F;
    currentDirection = DIRECTION_HORIZONTAL;
    startDeltaPressure = 0.0F;
    possibleStartTime = 0.0;
    candidateMovementTime = 0.0;
    startPressure = 0.0F;
    startNotificationPending = false;
    pressureVarianceHistory.clear();
    startDeltaHeight.reset();
    endDeltaHeight.reset();
}

void BarometerDeltaHeightTracker::resetTransitionEnd() {
    if (debugLogging) {
        debugLog.d("%s resetTransitionEnd : %.3f s", kLogTag, secondsSinceFirstSample(latestSampleTime()));
    }
    // Withdraws only the end; the start, its pressure and the direction stay, so the movement can
    // still settle later.
    transitionEndTime = 0.0;
    postTransitionPressure = 0.0F;
}

bool BarometerDeltaHeightTracker::notifyVerticalStateChange(Direction direction,
                                                            const StableHeightChangeEvent& event) {
    if (debugLogging) {
        debugLog.d("%s notifyVerticalStateChange, direction: %s at %.2f", kLogTag,
                   Common::getDirectionName(direction).c_str(), secondsSinceFirstSample(latestSampleTime()));
    }
    // Without a usable listener the result is false, which callers treat like a refusal, so a
    // start announcement stays pending.
    if (heightChangeEventListener == nullptr || heightChangeEventListener->isBeingDestroyed()) return false;
    return heightChangeEventListener->onVerticalStateChange(direction, event);
}

bool BarometerDeltaHeightTracker::notifyStableHeightChange(const StableHeightChangeEvent& event) {
    if (debugLogging) {
        debugLog.d("%s notifyStableHeightChange, dH: %.1f m, t1: %.1f ms, t2: %.1f ms -> dT: %.1f s", kLogTag,
                   static_cast<double>(event.deltaHeight), event.startTime, event.endTime,
                   (event.endTime - event.startTime) * 0.001);
    }
    // False here also counts as a refusal, so the change can remain stored and be offered again
    // after further steps.
    if (heightChangeEventListener == nullptr || heightChangeEventListener->isBeingDestroyed()) return false;
    return heightChangeEventListener->onStableHeightChange(event);
}

}  // namespace VelnoraCpp
