#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data-processing/dead-reckoning/delta_height/OnPossibleDeltaHeightEventListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/BarometerChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/HeightTime.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/utils/data-types/CenteredMovingAverage.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class IDataSourceListeners;
class SensorData;

// Watches the barometer on its own and reports every sustained rise or fall of the barometric height as a
// BarometerChange, whether or not the user changed floor. It smooths the heights over 10 samples, reads a
// direction from the slope and the height difference over the last 20 smoothed heights, collects the
// samples of a change while that direction holds, waits out pauses of up to 10 samples, and reports the
// change at the end of its pause when the collected heights rise or fall monotonically enough.
//
// Threads: samples, the listener and resets arrive on any thread and are handled in order as tasks on
// the detector's queue; the listener is called on that queue. All state below lives on the queue.
// The data-source bundle and the listener are borrowed and must outlive the detector.
class BarometerHorizontalDeltaHeightDetector : public IRawSensorListener {
  public:
    static constexpr char kLogTag[] = "BarometerHorizontalDeltaHeightDetector:";

    // Registers for barometer samples when the bundle is given and not being destroyed.
    explicit BarometerHorizontalDeltaHeightDetector(IDataSourceListeners* dataSourceListeners);
    // Stops the queue, discarding pending tasks and waiting for a running one, then unregisters.
    ~BarometerHorizontalDeltaHeightDetector() override;

    BarometerHorizontalDeltaHeightDetector(const BarometerHorizontalDeltaHeightDetector&) = delete;
    BarometerHorizontalDeltaHeightDetector& operator=(const BarometerHorizontalDeltaHeightDetector&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    // Copies a barometer sample into a task; other sensor types are ignored there.
    void onRawSensorData(const SensorData& sample) override;
    std::string getLogTag() const override { return kLogTag; }

    // Sets the receiver of changes (borrowed; null stops reporting), in order with the samples.
    void setOnPossibleDeltaHeightEventListener(OnPossibleDeltaHeightEventListener* listener);
    // The next sample starts the smoothing again; the smoothing window keeps its samples, so that one
    // sample completes it.
    void reset();
    // Unregisters the barometer subscription, on the caller's thread.
    void unRegisterSensorDataObserver();

  private:
    enum Mode : int32_t { STABLE = 1, DETECTING = 2, POST_PROCESSING = 3 };

    void processBarometer(double time_ms, const std::vector<float>& values);
    // 1 rising, −1 falling, 0 neither, from the direction window.
    int32_t getMeanBufferDirection();
    bool isDetectingBufferSmooth() const;
    void notifyPossibleDeltaHeightEvent();
    std::shared_ptr<const BarometerChange> getBarometerChangeFromDetectingBuffer() const;
    void returnToStable();

    IDataSourceListeners* const dataSourceListeners;
    OnPossibleDeltaHeightEventListener* possibleDeltaHeightListener = nullptr;
    int32_t mode = STABLE;
    // Heights come from the barometric formula of the height tracker (sea-level pressure 1013.25 hPa).
    const int32_t smoothingWindowSize = 10;
    const int32_t directionWindowSize = 20;
    const float slopeThreshold = 1.0F / 12.0F;
    const float minHeightChange = 0.6F;
    const int32_t postProcessingLength = 10;
    const int32_t slopeThresholdDivisor = 5;
    int32_t postProcessingCountdown = 0;
    int32_t direction = 0;
    HeightTime rawHeight;
    HeightTime smoothedHeight;
    float lastPressure = 0.0F;
    bool filterInitialized = false;
    CenteredMovingAverage<HeightTime> smoothingWindow;
    CenteredMovingAverage<HeightTime> directionWindow;
    std::vector<std::shared_ptr<HeightTime>> detectingBuffer;
    std::vector<std::shared_ptr<HeightTime>> pauseBuffer;
    std::atomic<bool> beingDestroyed{false};
    // Last, so that it is built after the state its tasks use.
    SerialExecutionQueue queue;
};

}  // namespace VelnoraCpp
