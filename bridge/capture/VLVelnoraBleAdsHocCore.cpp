/*
 * Scans for peer advertisements in cycles and passes their payloads on. A discovery stops the scan
 * and starts a timer; when it expires, a main-queue task scans again if the engine still wants it
 * and no later event has replaced the schedule. `mutex_` guards the central, the wanted flag and
 * the schedule number, while the resume flag is read and written outside that lock. A warned-about
 * state sets that flag, and a resume request that finds it set restarts a wanted scan.
 */
#include "bridge/capture/VLVelnoraBleAdsHocCore.h"

#include <utility>
#include <vector>

#include "bridge/support/VLBridgeServices.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/DispatchQueue.h"

namespace Velnora {

namespace {

using VelnoraCpp::MutexLock;

constexpr char kStateOperation[] = "-[VLVelnoraBleAdsHocCore centralManagerDidUpdateState:]";

// Sends each report to the bridge singleton's peer intake.
class BridgePeerIntake final : public VLVelnoraBleAdsHocCore::PeerIntake {
  public:
    void onBleAdHocDataReady(const std::string& sender, int64_t txPower, int64_t rxPower,
                             const VLData& data) override {
        VLVelnoraLib::sharedInstance()->onBleAdHocDataReady_txPower_rxPower_data(sender, txPower, rxPower,
                                                                                 data);
    }
};

// The warning of each state that is not powered on; null for powered on and for codes outside the table.
const char* stateWarning(BleCentralState state) {
    switch (state) {
        case BleCentralState::Unknown:
            return "bluetooth is unknown";
        case BleCentralState::Resetting:
            return "bluetooth is resetting";
        case BleCentralState::Unsupported:
            return "bluetooth is unsupported";
        case BleCentralState::Unauthorized:
            return "bluetooth is unauthorized";
        case BleCentralState::PoweredOff:
            return "bluetooth is powered off";
        case BleCentralState::PoweredOn:
            break;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<VLVelnoraBleAdsHocCore> VLVelnoraBleAdsHocCore::create(const BleCentral::Factory& makeCentral,
                                                                       std::shared_ptr<PeerIntake> intake) {
    std::shared_ptr<VLVelnoraBleAdsHocCore> core(new VLVelnoraBleAdsHocCore(std::move(intake)));
    // The central is made after the object because the factory takes the object's address; without
    // a factory the core has no central, and scan calls merely record the wish.
    if (makeCentral) core->setMyCentralManager(makeCentral(core.get()));
    return core;
}

VLVelnoraBleAdsHocCore::VLVelnoraBleAdsHocCore(std::shared_ptr<PeerIntake> intake)
    : intake_(intake ? std::move(intake) : std::make_shared<BridgePeerIntake>()) {}

VLVelnoraBleAdsHocCore::~VLVelnoraBleAdsHocCore() { rescanTimer_.stop(); }

std::shared_ptr<BleCentral> VLVelnoraBleAdsHocCore::myCentralManager() const {
    MutexLock lock(mutex_);
    return central_;
}

void VLVelnoraBleAdsHocCore::setMyCentralManager(std::shared_ptr<BleCentral> central) {
    // The old central is moved out under the lock but this reference is released after it, so that
    // a destructor it triggers does not run while `mutex_` is held.
    std::shared_ptr<BleCentral> old;
    {
        MutexLock lock(mutex_);
        old = std::exchange(central_, std::move(central));
    }
}

void VLVelnoraBleAdsHocCore::scan() {
    MutexLock lock(mutex_);
    scanLocked();
}

void VLVelnoraBleAdsHocCore::scanLocked() {
    wanted_ = true;
    if (central_) central_->scanForPeripherals({kPeerServiceUuid}, true);
}

void VLVelnoraBleAdsHocCore::stopScan() {
    {
        MutexLock lock(mutex_);
        wanted_ = false;
        // Stopping the timer cannot recall a rescan already queued on the main queue; the new
        // number does. If a discovery queued number 5, this makes it 6 and rescan(5) finds no
        // match.
        ++schedule_;
        rescanTimer_.stop();
        if (central_) central_->stopScan();
    }
    isResumeNeeded_ = false;
}

void VLVelnoraBleAdsHocCore::resumeListeningIfNeeded() {
    if (!isResumeNeeded_) return;
    MutexLock lock(mutex_);
    // A state report may set the flag while the engine does not want the scan (before its first start,
    // after a stop); a resume then must not start one.
    if (wanted_) scanLocked();
}

void VLVelnoraBleAdsHocCore::rescan(uint64_t schedule) {
    MutexLock lock(mutex_);
    if (wanted_ && schedule == schedule_) scanLocked();
}

void VLVelnoraBleAdsHocCore::centralDidUpdateState(BleCentral& central) {
    const BleCentralState state = central.state();
    if (state == BleCentralState::PoweredOn) {
        isResumeNeeded_ = false;
        return;
    }
    const char* const warning = stateWarning(state);
    if (warning == nullptr) return;
    VLBridgeServices::objcP(2, kStateOperation, "%s", warning);
    isResumeNeeded_ = true;
}

void VLVelnoraBleAdsHocCore::centralDidDiscoverPeripheral(BleCentral& central,
                                                          const std::string& peripheralId,
                                                          const BleAdvertisement* advertisement,
                                                          int64_t rssi) {
    {
        MutexLock lock(mutex_);
        central.stopScan();
        if (wanted_) {
            // Each discovery takes a new number, so of several reports in quick succession only
            // the latest can bring the scan back, one full delay after it.
            const uint64_t schedule = ++schedule_;
            // Starting the timer again cancels the rescan that an earlier report scheduled.
            rescanTimer_.startSingleTimer(kRescanDelay_ms, [weak = weak_from_this(), schedule] {
                // The weak pointer lets the queued task outlive the core: if the core is gone,
                // lock() yields null and nothing runs.
                DispatchQueue::main().async([weak, schedule] {
                    if (const auto self = weak.lock()) self->rescan(schedule);
                });
            });
        }
    }
    // The lock is released by now, so the intake may call scan or stopScan itself without blocking
    // on it. Only the first service-data entry is considered, and a payload whose length is
    // neither of the two accepted ones is dropped; a missing transmit power is passed as 0.
    if (advertisement == nullptr || !advertisement->serviceData || advertisement->serviceData->empty())
        return;
    const std::vector<uint8_t>& payload = advertisement->serviceData->front().second;
    if (payload.size() != kPayloadLengthV1 && payload.size() != kPayloadLengthV2) return;
    intake_->onBleAdHocDataReady(peripheralId, advertisement->txPowerLevel.value_or(0), rssi,
                                 std::make_shared<const std::vector<uint8_t>>(payload));
}

}  // namespace Velnora
