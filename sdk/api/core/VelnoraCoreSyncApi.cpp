#include "sdk/api/core/VelnoraCoreSyncApi.h"

#include <cinttypes>
#include <exception>
#include <utility>

#include "bridge/utils/VLIdentifierRange.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

// The orchestrator's state, its shared instance and the bounded work of the estimates and the
// nearby-entity lists. Its other operations live beside it, one source per group: ...Routing.cpp,
// ...Estimates.cpp, ...Nearby.cpp and ...Geofences.cpp.
//
// `mutex_` guards the stored callbacks and flags; it is never held across a bridge call or a host
// callback. The two counting semaphores are taken only on work-queue threads, never under `mutex_`.

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedVelnoraCoreSyncApi final : public VelnoraCoreSyncApi {};

}  // namespace

VelnoraCoreSyncApi::VelnoraCoreSyncApi()
    : network(VLNetworkManager::shared()), bleDeviceManager_(std::make_unique<VLBleDeviceManager>()) {
    dataCapturePackageSource_ = [network = network](int64_t dataCaptureId,
                                                    DataCapturePackageCompletion completion) {
        network->fetchDataForDataCapture(dataCaptureId, std::move(completion));
    };
}

std::shared_ptr<VelnoraCoreSyncApi> VelnoraCoreSyncApi::shared() {
    return VLSharedInstance<SharedVelnoraCoreSyncApi>::get();
}

void VelnoraCoreSyncApi::resetSharedForTesting() {
    VLSharedInstance<SharedVelnoraCoreSyncApi>::reset();
    VLCurrentOperationMode::set(OperationMode::Positioning);
}

void VelnoraCoreSyncApi::setWorkQueueForTesting(std::shared_ptr<DispatchQueue> queue) {
    VelnoraCpp::MutexLock lock(mutex_);
    workQueueForTesting_ = std::move(queue);
}

OperationMode VelnoraCoreSyncApi::getCurrentMode() { return VLCurrentOperationMode::get(); }

void VelnoraCoreSyncApi::setCurrentMode(OperationMode mode) { VLCurrentOperationMode::set(mode); }

bool VelnoraCoreSyncApi::hasInit() {
    VelnoraCpp::MutexLock lock(mutex_);
    return isInitialized;
}

bool VelnoraCoreSyncApi::isCalibration() {
    VelnoraCpp::MutexLock lock(mutex_);
    return isCalibrationMode;
}

EnumSdkMode VelnoraCoreSyncApi::getSdkMode() {
    return static_cast<EnumSdkMode>(VLVelnoraLib::sharedInstance()->getSdkMode());
}

std::shared_ptr<VLGPSLoc> VelnoraCoreSyncApi::gpsPosition() {
    return VLVelnoraLib::sharedInstance()->getGpsLocation();
}

void VelnoraCoreSyncApi::enableSnapBlueDotToRoute(bool enable) {
    VLVelnoraLib::sharedInstance()->enableSnapBlueDotToRoute(enable);
}

bool VelnoraCoreSyncApi::isSnapBlueDotToRouteEnabled() {
    return VLVelnoraLib::sharedInstance()->isSnapBlueDotToRouteEnabled();
}

std::optional<int32_t> VelnoraCoreSyncApi::engineId(const char* function, const char* what, int64_t id) {
    const std::optional<int32_t> narrowed = VLIdentifierRange::narrow(id);
    if (!narrowed) {
        VLPrint::p(VLPrint::Level::error, __FILE__, function, __LINE__,
                   "%s %" PRId64 " is outside the engine's identifier range; the call is refused", what, id);
    }
    return narrowed;
}

void VelnoraCoreSyncApi::runBounded(VelnoraCpp::CountingSemaphore& slots, std::function<void()> bridgeCall,
                                    std::function<void()> complete) {
    std::shared_ptr<DispatchQueue> replacement;
    {
        VelnoraCpp::MutexLock lock(mutex_);
        replacement = workQueueForTesting_;
    }
    DispatchQueue& queue = replacement ? *replacement : DispatchQueue::global(DispatchQos::UserInitiated);
    // The task keeps this object (and with it `slots`) alive until it has run.
    queue.async([self = shared_from_this(), &slots, bridgeCall = std::move(bridgeCall),
                 complete = std::move(complete)]() mutable {
        slots.acquire();
        try {
            bridgeCall();
        } catch (const std::exception& e) {
            VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "The bridge call failed: %s",
                       e.what());
        } catch (...) {
            VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "%s", "The bridge call failed");
        }
        slots.release();
        DispatchQueue::main().async(std::move(complete));
    });
}

}  // namespace Velnora
