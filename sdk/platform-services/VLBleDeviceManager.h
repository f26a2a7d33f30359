#pragma once

// Whether the device's Bluetooth radio can be used and is switched on, as the SDK reports it to the host.
// Every change of either flag is announced as the core notification "bluetooth" (type 12); when the radio
// comes on, the bridge is first asked to resume peer-BLE capture.
//
// The radio's state comes from the platform's central manager as one of its state codes. This host has
// no Bluetooth stack, so the manager reads the state through a state reader given at construction (none:
// the state is never known and the flags keep their values); whoever knows the radio's state may also
// report it with `centralManagerDidUpdateState` or set the flags directly.
//
// `setup()` starts the recheck timer on the engine clock: it fires at once and then every interval
// (5 s), and while the radio is supported but off each tick asks the state reader again (when the setting
// `enableBluetoothAdHocScanning` is on). Once the radio is found unsupported, the next tick stops the
// timer for good.
//
// Threads: any thread; the flags are guarded by a mutex that is never held while the bridge is called or
// a notification posted. The timer's ticks run on the timer's own thread. Destruction stops the timer and
// waits for a running tick.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "engine/utils/tools/CallbackTimer.h"

namespace Velnora {

class VLBleDeviceManager {
  public:
    // The central manager's state codes.
    enum class CentralState : int64_t {
        unknown = 0,
        resetting = 1,
        unsupported = 2,
        unauthorized = 3,
        poweredOff = 4,
        poweredOn = 5,
    };
    // Gives the radio's current state code, or nothing when it cannot tell.
    using StateReader = std::function<std::optional<int64_t>()>;

    // The recheck timer's period.
    static constexpr std::chrono::milliseconds TIMER_CHECK_INTERVAL{5000};

    // Not enabled, supported, no timer.
    explicit VLBleDeviceManager(StateReader stateReader = {},
                                std::chrono::milliseconds recheckInterval = TIMER_CHECK_INTERVAL);
    virtual ~VLBleDeviceManager();
    VLBleDeviceManager(const VLBleDeviceManager&) = delete;
    VLBleDeviceManager& operator=(const VLBleDeviceManager&) = delete;

    // Starts the recheck timer; when it already runs, only logs "recheck timer already exists".
    void setup();
    // The timer's tick: stops the timer (after a warning) when the radio is unsupported, does nothing
    // while it is on, and otherwise asks for the radio's state again.
    void recheckTimerFired();
    // Asks the bridge to resume peer-BLE capture if it should run; called when the radio comes on, before
    // the notification of the change is posted. A subclass that overrides it and starts the timer stops
    // the timer in its own destructor (this one stops it only after the subclass is gone).
    virtual void resumeBleForCppLibrary();
    // Takes the radio's state code: powered on (5) enables, powered off (4) disables, 0 to 3 make the
    // radio unsupported and disabled; other codes change nothing.
    void centralManagerDidUpdateState(int64_t state);

    bool isEnabled() const;
    bool isSupported() const;
    // Set a flag; a change runs its observer as a state update does.
    void setIsEnabled(bool enabled);
    void setIsSupported(bool supported);
    // Whether the recheck timer runs.
    bool isRecheckTimerRunning() const;

  private:
    void startDeviceDetection();
    void stopRecheckTimer();

    const StateReader stateReader_;
    const std::chrono::milliseconds recheckInterval_;

    // Guards the members below it.
    mutable std::mutex mutex_;
    bool isEnabled_ = false;
    bool isSupported_ = true;
    bool timerStarted_ = false;

    // Declared last, so it is destroyed (and its thread joined) before the members its ticks use.
    VelnoraCpp::CallbackTimer recheckTimer_;
};

}  // namespace Velnora
