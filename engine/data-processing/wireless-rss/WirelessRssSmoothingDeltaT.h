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

// The time-window smoother of one signal type: it hands its listener lists of smoothed readings, one per
// transmitter, each carrying the mean and variance (dB) of the transmitter's readings within the time
// window. One RssAveraging per transmitter keeps the samples; a transmitter whose window has emptied is
// forgotten at the next pass (BLE) or scan (Wi-Fi).
//
// When the lists go out:
// - BLE: a repeating timer runs from construction to destruction; raw lists only feed the averages, and
//   each pass hands out every beacon of the window, with the mean time of the window's samples as the
//   list's timestamp.
// - Wi-Fi: scans come rarely (every 2 to 4 s), so every scan is handed to the listener at once, with its
//   own timestamp, holding the access points it heard, each at the mean and variance of its readings
//   within the window (a scan after a gap longer than the window goes out as it came). An access point
//   heard by earlier scans of the window but not by this one is left out: a stale reading in the list says
//   the user is where the walker was seconds ago, and makes the place of an access point that is no
//   longer heard look heard. No timer runs for Wi-Fi.
// A list whose timestamp is not later than the last list handed out is skipped.
//
// Time: samples carry the scans' timestamps, Unix ms of the engine clock (the intake stamps a scan with
// TimeHelper::unixTime_ms() when it receives it); the window is measured against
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
    const std::string& getLogTag() const { return logTag_; }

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
    // Benchmarks time a pass's computation (`collectSmoothedList`) without the queue and the log lines.
    friend class WirelessRssSmoothingDeltaTPeer;

    // What one pass computes.
    struct SmoothedList {
        // One new reading per transmitter still in its window.
        std::vector<std::shared_ptr<RssData>> readings;
        // The mean of the readings' window times (Unix ms); 0 when there are none.
        double timestamp = 0.0;
        // The most samples in one window, and the longest window (ms), for the log.
        uint64_t largestCount = 0;
        float largestBufferTime_ms = 0.0F;
    };

    using Averages = std::unordered_map<std::shared_ptr<RssData>, std::shared_ptr<RssAveraging>,
                                        RssData::Hash, RssData::Compare>;

    // Task bodies.
    void addRssDataTask(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp);
    void smoothRss();
    // Trims every transmitter's window at `now_ms`, forgets those whose window has emptied, and returns
    // the smoothed readings of the others. One walk over the map; no look-up by key.
    SmoothedList collectSmoothedList(double now_ms);
    // Trims every transmitter's window at `now_ms` and forgets those whose window has emptied, then returns
    // the smoothed readings of the transmitters of `rss` (each once), in the scan's order; the timestamp
    // is left at 0. One walk over the map and one look-up per reading.
    SmoothedList collectScanList(const std::vector<std::shared_ptr<RssData>>& rss, double now_ms);
    // Adds each usable reading's mean at `timestamp` to its transmitter's averaging (created on first
    // sight). One map look-up per reading.
    void updateMovingAverages(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp);
    // Records `timestamp` as the last one handed out and hands the list to the listener, if any.
    void notifyObservers(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp);
    void startTimer();
    // The verbose line that lists a pass's output.
    std::string describe(const std::vector<std::shared_ptr<RssData>>& rss) const;

    const std::string logTag_;
    SerialExecutionQueue executor_;
    // Average linear power instead of dB; passed to every RssAveraging.
    const bool useLinearAvg_;
    // The state below is touched only by tasks on `executor_`.
    // addRssData calls since the last pass that produced a list.
    int32_t newEventCount_ = 0;
    // Engine-clock Unix ms of the last pass that produced a list (for Wi-Fi, of the last scan).
    double lastSmoothingTime_ms_ = 0.0;
    // Timestamp of the last list handed to the listener.
    double lastNotifiedTimestamp_ = 0.0;
    // One entry per transmitter identity, keyed by the reading that first brought it.
    Averages averages_;
    CallbackTimer timer_;
};

}  // namespace VelnoraCpp
