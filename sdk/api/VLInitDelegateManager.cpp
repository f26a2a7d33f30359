/*
 * Passes start-up events on to the host's delegate. Each event goes through tell, which either
 * logs a warning when no delegate is alive or, for some events, marks the property list updated
 * and then runs the event's own call.
 */
#include "sdk/api/VLInitDelegateManager.h"

#include <cinttypes>

#include "sdk/api/VLCoreNotificationManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

constexpr char kNoDelegateFailed[] =
    "Init failed. Please register initialization delegate to catch this event.";

}  // namespace

template <typename Call>
void VLInitDelegateManager::tell(const char* function, const char* noDelegateWarning,
                                 bool markPropertyInfosUpdated, Call&& call) {
    // The strong reference keeps the delegate alive until the call returns, even if the host lets
    // go of it meanwhile.
    const std::shared_ptr<VLInitDelegate> delegate = delegate_.get();
    if (!delegate) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, function, __LINE__, "%s", noDelegateWarning);
        return;
    }
    // Done before the call, so the delegate runs with the property list already marked; without a
    // delegate the mark is not set.
    if (markPropertyInfosUpdated) VLCoreDataController::shared().setPropertyInfosUpdated(true);
    call(*delegate);
}

void VLInitDelegateManager::initSuccess(const std::shared_ptr<VLBuildingData>& buildingData) {
    // Queued before the delegate is looked up, so it goes out without one too. Delivery waits for
    // the main queue: if this runs on the main thread, the delegate is told first.
    VLCoreNotificationManager::main()->postNotification(VLCoreNotificationType::nearBuilding);
    tell(__func__, "Init success. Please register initialization delegate to catch this event.", true,
         [&](VLInitDelegate& delegate) {
             // A null building is logged as 0 and still passed to the delegate.
             VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__,
                        "InitSuccess. Building: %" PRId64,
                        buildingData ? buildingData->buildingId() : int64_t{0});
             delegate.initSuccess(buildingData);
         });
}

void VLInitDelegateManager::initFailed() {
    tell(__func__, kNoDelegateFailed, true, [](VLInitDelegate& delegate) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "%s", "InitFailed.");
        delegate.initFailed();
    });
}

void VLInitDelegateManager::initCurrentPosition() {
    tell(__func__, kNoDelegateFailed, false, [](VLInitDelegate& delegate) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "%s", "Init current position");
        delegate.initCurrentPosition();
    });
}

void VLInitDelegateManager::initFloorChange() {
    tell(__func__, kNoDelegateFailed, false, [](VLInitDelegate& delegate) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "%s", "Init floor change");
        delegate.initFloorChange();
    });
}

}  // namespace Velnora
