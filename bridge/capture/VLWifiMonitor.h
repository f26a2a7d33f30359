#pragma once

// Reads the connected Wi-Fi access point every 4 s and reports it to the intake (VLWirelessIntake.h),
// the bridge's connectivity intake by default. There is no change detection: every tick reports every
// interface's current state, connected or not, and the engine decides what changed.
//
// - States: never started (no timer), listening (timer, `isListening` true) and paused (timer,
//   `isListening` false). The first start makes the one repeating timer, whose first reading comes one
//   interval later; a start from paused reads at once, and the timer keeps its beat. Stop only pauses:
//   the timer keeps ticking and its ticks report nothing.
// - Threads: start and stop may be called from any thread and run, in order, on the monitor's own serial
//   queue; ticks run on the timer's own thread (engine clock), so a start or stop never waits for a tick.
//   Each reading calls the intake from the thread it runs on.
// - The destructor runs the queued starts and stops, then stops the timer.

#include <atomic>
#include <cstdint>
#include <memory>

#include "bridge/capture/VLWirelessIntake.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "platform/DispatchQueue.h"
#include "platform/WifiNetworkInfo.h"

namespace Velnora {

class VLWifiMonitor {
  public:
    // Where the readings come from and go. A null source: the installed WifiNetworkInfo at each reading
    // (no interfaces when none is installed); a null intake: the bridge's. The intake must outlive this
    // object.
    struct Dependencies {
        std::shared_ptr<WifiNetworkInfo> source;
        VLWirelessIntake* intake = nullptr;
    };

    // The timer's period.
    static constexpr int32_t kInterval_ms = 4000;

    VLWifiMonitor();
    explicit VLWifiMonitor(Dependencies dependencies);
    ~VLWifiMonitor();

    VLWifiMonitor(const VLWifiMonitor&) = delete;
    VLWifiMonitor& operator=(const VLWifiMonitor&) = delete;

    // Queues the start: reports wanted, at once from paused, at the first tick otherwise.
    void startMonitorWifi();
    // Queues the stop: ticks report nothing until the next start.
    void stopMonitorWifi();
    // One reading: nothing unless listening; otherwise one report per supported interface, in order.
    void timerTriggered();

    // Whether reports are wanted once the starts and stops requested so far have run (waits for them).
    bool isListening() const;
    // True once the first start has made the timer.
    bool hasTimer() const { return hasTimer_.load(); }

  private:
    const std::shared_ptr<WifiNetworkInfo> source_;
    VLWirelessIntake& intake_;
    std::atomic<bool> isListening_{false};
    // Written only on `queue_`.
    std::atomic<bool> hasTimer_{false};
    VelnoraCpp::CallbackTimer timer_;
    // Last, so that it is destroyed first: its queued tasks use the timer.
    mutable DispatchQueue queue_;
};

}  // namespace Velnora
