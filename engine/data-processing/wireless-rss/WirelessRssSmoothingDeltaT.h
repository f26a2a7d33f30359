#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/wireless-rss/IWirelessRssSmoothing.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class IRssSmoothListener;
class RssAveraging;

// The time-window smoother of one signal type: every update interval it hands its listener one smoothed
// reading per transmitter heard within the time window, carrying that window's mean and variance (dB),
// with the mean time of the window's samples as the list's timestamp. One RssAveraging per transmitter
// keeps the samples; a transmitter whose window has emptied is forgotten at the next pass.
//
// When the passes run:
// - BLE: a repeating timer runs from construction to destruction; raw lists only feed the averages.
// - Wi-Fi: scans come rarely, so a scan that arrives more than 5 s after the previous one (the first one
//   included) is handed to the listener at once, unsmoothed and with its own timestamp, and stops the
//   timer; a scan within 5 s of its predecessor starts the timer if it is idle.
// A pass whose timestamp is not later than the last list handed out is skipped.
//
// Time: samples carry the scans' timestamps, Unix ms of the engine clock (the intake stamps a scan with
// TimeHelper::unixTime_ms() when it receives it); the window and the 5 s gap are measured against
// TimeHelper::unixTime_ms(), so a replay or a test that drives the engine clock moves both together.
//
// Threads: every operation posts a task on the smoother's own serial queue and returns at once; the
// timer only posts the pass. All state is touched only by those tasks, so nothing is locked. The listener
// is called on the queue's thread. The destructor stops and empties the queue (waiting for a running
// task) and then stops the timer, so no task or callback outlives the object.
class WirelessRssSmoothingDeltaT : public IWirelessRssSmoothing {
  public:
    static constexpr char kLogTag[] = "WirelessRssSmoothingDeltaT:";

    // A smoother of `type` reporting to `listener` (borrowed, may be null); intervals as in
    // IWirelessRssSmoothing. The averaging is linear when AlgorithmParams::use_wifi_linear_avg (Wi-Fi) or
    // use_ble_linear_avg (other types) is set now. A BLE smoother starts its timer at once.
    WirelessRssSmoothingDeltaT(Common::RssType type, IRssSmoothListener* listener,
                               std::optional<int32_t> updateInterval_ms = std::nullopt,
                               std::optional<int32_t> timeWindow_ms = std::nullopt);
    ~WirelessRssSmoothingDeltaT() override;

    // The log tag followed by "WIFI:" for Wi-Fi and "BLE:" for any other type; also the queue's name.
    std::string getLogTag() const;

    // Adds the readings (null ones and those without a BSSID are ignored) with `timestamp` as their time
    // (task "52").
    void addRssData(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    // Runs one smoothing pass (task "111"); the timer calls it.
    void processSmoothRss();
    // Forgets every transmitter (task "5421").
    void resetState() override;
    // Gives a running timer the current update interval; an idle timer takes it when it next starts.
    void restartSmoothing() override;

  private:
    using Averages = std::unordered_map<std::shared_ptr<RssData>, std::shared_ptr<RssAveraging>,
                                        RssData::Hash, RssData::Compare>;

    // Task bodies.
    void addRssDataTask(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp);
    void smoothRss();
    // Adds each usable reading's mean at `timestamp` to its transmitter's averaging (created on first
    // sight). One map look-up per reading.
    void updateMovingAverages(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp);
    // Records `timestamp` as the last one handed out and hands the list to the listener, if any.
    void notifyObservers(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp);
    void startTimer();
    // The verbose line that lists a pass's output.
    std::string describe(const std::vector<std::shared_ptr<RssData>>& rss) const;

    // A Wi-Fi scan later than this after its predecessor is passed through unsmoothed, ms.
    static constexpr double kMinRssTimeDiff_ms = 5000.0;

    SerialExecutionQueue executor_;
    // Average linear power instead of dB; passed to every RssAveraging.
    const bool useLinearAvg_;
    // The state below is touched only by tasks on `executor_`.
    // addRssData calls since the last pass that produced a list.
    int32_t newEventCount_ = 0;
    // Engine-clock Unix ms at which the previous Wi-Fi list was taken in; 0 before the first.
    double lastReceived_ms_ = 0.0;
    // Engine-clock Unix ms of the last pass that produced a list.
    double lastSmoothingTime_ms_ = 0.0;
    // Timestamp of the last list handed to the listener.
    double lastNotifiedTimestamp_ = 0.0;
    // One entry per transmitter identity, keyed by the reading that first brought it.
    Averages averages_;
    CallbackTimer timer_;
};

}  // namespace VelnoraCpp
