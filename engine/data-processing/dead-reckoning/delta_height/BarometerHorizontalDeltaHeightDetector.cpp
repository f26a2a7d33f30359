/*
 * Turns a stream of pressure readings into reports of sustained height changes. Each usable
 * reading becomes a height, passes through a smoothing window and then a direction window, and the
 * direction read from the second window drives a three-state machine. The machine collects the
 * heights of a change, waits to see whether it goes on after a pause, then checks the collected
 * shape and hands a summary to the listener. Public calls only queue work, so the windows, buffers
 * and mode are touched by one task at a time and need no lock.
 */
#include "engine/data-processing/dead-reckoning/delta_height/BarometerHorizontalDeltaHeightDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightTracker.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kSetListenerTaskTag[] = "1";
constexpr char kResetTaskTag[] = "2";
constexpr char kSampleTaskTag[] = "4";

// A change whose first maximum and first minimum lie at least this share of its samples apart counts as
// monotonic enough to report.
constexpr float kMinSmoothIndexSpread = 0.6F;

}  // namespace

BarometerHorizontalDeltaHeightDetector::BarometerHorizontalDeltaHeightDetector(
    IDataSourceListeners* dataSourceListeners)
    : dataSourceListeners(dataSourceListeners),
      smoothingWindow(static_cast<uint64_t>(smoothingWindowSize)),
      directionWindow(static_cast<uint64_t>(directionWindowSize)),
      queue(kLogTag) {
    // Registering comes last because samples may arrive from another thread as soon as it is done,
    // and by then the windows and the queue exist.
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->registerSensorDataListener(
            SensorDataListeningState::Builder().setListener(this).setBarometer().build());
    }
}

BarometerHorizontalDeltaHeightDetector::~BarometerHorizontalDeltaHeightDetector() {
    debugLog.v("%s destructor", kLogTag);
    // The flag goes up before anything is torn down, so that whoever asks isBeingDestroyed()
    // already gets true. The queue has to stop before the members go away, because its tasks
    // capture this.
    beingDestroyed.store(true);
    queue.stopAndEmptyQueue(false);
    unRegisterSensorDataObserver();
}

void BarometerHorizontalDeltaHeightDetector::setOnPossibleDeltaHeightEventListener(
    OnPossibleDeltaHeightEventListener* listener) {
    queue.enqueueWork(
        kSetListenerTaskTag, [this, listener] { possibleDeltaHeightListener = listener; },
        SerialExecutionQueue::CRITICAL);
}

void BarometerHorizontalDeltaHeightDetector::reset() {
    // Only the smoothing flag is cleared. The mode, the direction window and the collected heights
    // stay, so a change in progress is not dropped.
    queue.enqueueWork(
        kResetTaskTag, [this] { filterInitialized = false; }, SerialExecutionQueue::CRITICAL);
}

void BarometerHorizontalDeltaHeightDetector::onRawSensorData(const SensorData& sample) {
    // The task runs after this call has returned, so it captures the type, time and values
    // themselves and not a reference to the sample.
    queue.enqueueBatched(
        kSampleTaskTag,
        [this, type = sample.getSensorType(), time = sample.getSystemTime_ms(), values = sample.getValues()] {
            if (type == Common::BAROMETER) processBarometer(time, values);
        });
}

void BarometerHorizontalDeltaHeightDetector::unRegisterSensorDataObserver() {
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->unRegisterSensorDataListener(this);
    }
}

void BarometerHorizontalDeltaHeightDetector::processBarometer(double time_ms,
                                                              const std::vector<float>& values) {
    if (values.empty()) return;
    const float pressure = values.front();
    // A pressure that is not positive and finite (or a time that is not finite) would stay in the running
    // means of both windows for good.
    if (!std::isfinite(pressure) || pressure <= 0.0F || !std::isfinite(time_ms)) return;
    const float height = BarometerDeltaHeightTracker::convertPressureToHeight(pressure);
    if (!std::isfinite(height)) return;

    // Warm-up: the first ten heights only fill the smoothing window. The tenth sets the flag but
    // still returns, so the eleventh sample is the first that can yield a smoothed height.
    if (!filterInitialized) {
        lastPressure = pressure;
        rawHeight = HeightTime(height, time_ms);
        smoothingWindow.add(rawHeight);
        if (smoothingWindow.size() == static_cast<uint64_t>(smoothingWindowSize)) filterInitialized = true;
        return;
    }
    // Repeated readings are skipped, so both windows and the pause countdown advance per changed
    // pressure and not per unit of time. While the pressure stays exactly the same, a pending
    // change is neither reported nor dropped.
    if (pressure == lastPressure) return;
    lastPressure = pressure;
    rawHeight = HeightTime(height, time_ms);
    smoothingWindow.add(rawHeight);
    smoothedHeight = smoothingWindow.getAverage();
    directionWindow.add(smoothedHeight);

    const int32_t windowDirection = getMeanBufferDirection();
    switch (mode) {
        case STABLE:
            if (windowDirection != 0) {
                direction = windowDirection;
                mode = DETECTING;
                // The change began before it could be recognised, so the whole direction window is
                // taken over as its start. That window already holds the current smoothed height,
                // which is why it is not pushed again.
                for (const HeightTime& sample : directionWindow.getBuffer()) {
                    detectingBuffer.push_back(std::make_shared<HeightTime>(sample));
                }
            }
            break;
        case DETECTING:
            if (windowDirection == direction) {
                detectingBuffer.push_back(std::make_shared<HeightTime>(smoothedHeight));
            } else {
                // A level and an opposite direction both lead here; the next sample tells them
                // apart.
                mode = POST_PROCESSING;
                postProcessingCountdown = postProcessingLength;
            }
            break;
        case POST_PROCESSING:
            // The countdown drops before it is tested: starting at 10, the tenth level sample
            // brings it to 0 and ends the change.
            --postProcessingCountdown;
            if (windowDirection == 0) {
                pauseBuffer.push_back(std::make_shared<HeightTime>(smoothedHeight));
                if (postProcessingCountdown <= 0) {
                    // Reporting must come before returnToStable(), which clears the heights that
                    // the report is computed from. The pause is left out, so the level tail does
                    // not lengthen the change.
                    if (isDetectingBufferSmooth()) notifyPossibleDeltaHeightEvent();
                    returnToStable();
                }
            } else if (windowDirection == direction) {
                // The change goes on after a pause: the pause belongs to it.
                postProcessingCountdown = postProcessingLength;
                // The pause goes in ahead of the current height to keep the buffer in time order;
                // the duration is later taken from its first and last entries.
                detectingBuffer.insert(detectingBuffer.end(), pauseBuffer.begin(), pauseBuffer.end());
                pauseBuffer.clear();
                detectingBuffer.push_back(std::make_shared<HeightTime>(smoothedHeight));
            } else {
                // A reversal drops the collected change unreported. The direction window is kept,
                // so the opposite movement can be picked up from the next sample.
                returnToStable();
            }
            break;
        default:
            returnToStable();
            break;
    }
}

// The direction and the countdown keep their old values, which is harmless because both are set
// again before they are next read.
void BarometerHorizontalDeltaHeightDetector::returnToStable() {
    mode = STABLE;
    detectingBuffer.clear();
    pauseBuffer.clear();
}

int32_t BarometerHorizontalDeltaHeightDetector::getMeanBufferDirection() {
    const CircularBuffer<HeightTime>& window = directionWindow.getBuffer();
    const uint64_t count = window.size();
    // With one height the divisor of the slope would be zero; from two heights on it is positive.
    if (count < 2) return 0;
    // Least-squares slope of the heights against their index 0 … n − 1.
    const auto n = static_cast<double>(count);
    double sumI = 0.0, sumH = 0.0, sumIH = 0.0, sumII = 0.0;
    for (uint64_t i = 0; i < count; ++i) {
        const auto index = static_cast<double>(i);
        const auto h = static_cast<double>(window[i].getHeight());
        sumI += index;
        sumH += h;
        sumIH += index * h;
        sumII += index * index;
    }
    const double slope = (n * sumIH - sumI * sumH) / (n * sumII - sumI * sumI);
    // The limit is 1/12 / 5, about 0.0167 m per sample, and the ends must also differ by more than
    // 0.6 m. Twenty heights rising 0.04 m each give a slope of 0.04 and a difference of 0.76 m, so
    // the result is 1; at 0.03 m each the difference is 0.57 m and the result is 0.
    const float slopeLimit = slopeThreshold / static_cast<float>(slopeThresholdDivisor);
    // The negated comparison also sends a NaN slope to 0.
    if (!(std::abs(slope) > static_cast<double>(slopeLimit))) return 0;
    const float dh = window.back().getHeight() - window.front().getHeight();
    if (dh > minHeightChange) return 1;
    if (dh < -minHeightChange) return -1;
    return 0;
}

bool BarometerHorizontalDeltaHeightDetector::isDetectingBufferSmooth() const {
    if (detectingBuffer.empty()) return false;
    size_t maxIndex = 0;
    size_t minIndex = 0;
    for (size_t i = 1; i < detectingBuffer.size(); ++i) {
        if (detectingBuffer[i]->getHeight() > detectingBuffer[maxIndex]->getHeight()) maxIndex = i;
        if (detectingBuffer[i]->getHeight() < detectingBuffer[minIndex]->getHeight()) minIndex = i;
    }
    // The indexes are unsigned, so the smaller is taken from the larger to avoid wrapping around.
    const auto spread = static_cast<float>(maxIndex > minIndex ? maxIndex - minIndex : minIndex - maxIndex);
    return spread / static_cast<float>(detectingBuffer.size()) >= kMinSmoothIndexSpread;
}

void BarometerHorizontalDeltaHeightDetector::notifyPossibleDeltaHeightEvent() {
    if (possibleDeltaHeightListener == nullptr || possibleDeltaHeightListener->isBeingDestroyed()) return;
    possibleDeltaHeightListener->OnPossibleDeltaHeightEvent(getBarometerChangeFromDetectingBuffer());
}

// Needs a non-empty buffer, which isDetectingBufferSmooth() has ensured by the time of the report.
// The height is a magnitude; the sign of the change lies in the direction alone.
std::shared_ptr<const BarometerChange>
BarometerHorizontalDeltaHeightDetector::getBarometerChangeFromDetectingBuffer() const {
    float highest = detectingBuffer.front()->getHeight();
    float lowest = highest;
    for (const std::shared_ptr<HeightTime>& sample : detectingBuffer) {
        highest = std::max(highest, sample->getHeight());
        lowest = std::min(lowest, sample->getHeight());
    }
    const double duration = detectingBuffer.back()->getTimestamp() - detectingBuffer.front()->getTimestamp();
    // This is the time of the middle entry by count, which may differ from half the duration
    // because samples are not evenly spaced in time.
    const double middle = detectingBuffer[detectingBuffer.size() / 2]->getTimestamp();
    return std::make_shared<const BarometerChange>(static_cast<BarometerChange::ChangeDirection>(direction),
                                                   static_cast<double>(highest - lowest), duration, middle);
}

}  // namespace VelnoraCpp
