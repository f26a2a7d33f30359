/*
 * Turns radio state codes into the enabled and supported flags and posts when one of them changes.
 * While the radio is supported but off, a timer tick asks the state reader, whose code goes
 * through `centralManagerDidUpdateState` to the two setters, the same path a reported state takes.
 * The setters compare and assign under the mutex and act after releasing it.
 */
#include "sdk/platform-services/VLBleDeviceManager.h"

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

VLBleDeviceManager::VLBleDeviceManager(StateReader stateReader, std::chrono::milliseconds recheckInterval)
    : stateReader_(std::move(stateReader)), recheckInterval_(recheckInterval) {}

VLBleDeviceManager::~VLBleDeviceManager() { recheckTimer_.stop(); }

void VLBleDeviceManager::setup() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (timerStarted_) {
            VLPrint::p(VLPrint::Level::verbose, __FILE__, "startRecheckTimer()", __LINE__,
                       "recheck timer already exists");
            return;
        }
        // Set under the same lock as the check, so of two simultaneous callers only one starts the
        // timer.
        timerStarted_ = true;
    }
    recheckTimer_.start(
        static_cast<int32_t>(recheckInterval_.count()), [this] { recheckTimerFired(); }, true);
}

void VLBleDeviceManager::recheckTimerFired() {
    bool supported = false;
    bool enabled = false;
    {
        // Takes both flags in one locked step and then releases the mutex, which the calls below
        // lock again.
        std::lock_guard<std::mutex> lock(mutex_);
        supported = isSupported_;
        enabled = isEnabled_;
    }
    // Tested before `enabled` because an unsupported radio is also disabled; in the other order
    // the ticks would go on asking for its state.
    if (!supported) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "recheckTimerFired()", __LINE__,
                   "check ble status, but ble status is unsupported");
        stopRecheckTimer();
    } else if (!enabled) {
        startDeviceDetection();
    }
}

void VLBleDeviceManager::startDeviceDetection() {
    if (!VLSettingUtils::shared()->enableBluetoothAdHocScanning()) return;
    if (!stateReader_) return;
    // An empty result leaves both flags as they are until a later tick or report.
    if (const std::optional<int64_t> state = stateReader_()) centralManagerDidUpdateState(*state);
}

void VLBleDeviceManager::stopRecheckTimer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!timerStarted_) {
            VLPrint::p(VLPrint::Level::error, __FILE__, "stopRecheckTimer()", __LINE__,
                       "stop recheck timer, but timer not exists");
            return;
        }
        // With the flag cleared, a later `setup()` can start the timer again.
        timerStarted_ = false;
    }
    recheckTimer_.stop();
}

void VLBleDeviceManager::resumeBleForCppLibrary() { VLVelnoraLib::sharedInstance()->resumeBleIfNeeded(); }

void VLBleDeviceManager::centralManagerDidUpdateState(int64_t state) {
    // The enum has a fixed underlying type, so the cast is valid for any code; an unlisted one
    // such as 9 reaches `default`.
    switch (static_cast<CentralState>(state)) {
        case CentralState::poweredOn:
            // Each setter posts for itself: on a new manager code 5 changes only the enabled flag
            // and posts once, but after code 2 it changes both and posts twice, the first time
            // with the radio still marked unsupported.
            setIsEnabled(true);
            setIsSupported(true);
            break;
        case CentralState::poweredOff:
            setIsEnabled(false);
            setIsSupported(true);
            break;
        case CentralState::unknown:
        case CentralState::resetting:
        case CentralState::unsupported:
        case CentralState::unauthorized:
            setIsEnabled(false);
            setIsSupported(false);
            break;
        default:
            break;
    }
}

bool VLBleDeviceManager::isEnabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isEnabled_;
}

bool VLBleDeviceManager::isSupported() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isSupported_;
}

void VLBleDeviceManager::setIsEnabled(bool enabled) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An unchanged value ends here, so repeated ticks that find the radio still off post
        // nothing.
        if (isEnabled_ == enabled) return;
        isEnabled_ = enabled;
    }
    // Only switching on calls the bridge; switching off just posts.
    if (enabled) resumeBleForCppLibrary();
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::bluetooth);
}

void VLBleDeviceManager::setIsSupported(bool supported) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (isSupported_ == supported) return;
        isSupported_ = supported;
    }
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::bluetooth);
}

// Asks the timer itself, not `timerStarted_`, which `setup()` sets shortly before the timer
// starts.
bool VLBleDeviceManager::isRecheckTimerRunning() const { return recheckTimer_.isRunning(); }

}  // namespace Velnora
