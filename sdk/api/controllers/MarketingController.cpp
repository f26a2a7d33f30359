/*
 * Hands the host's marketing listeners straight to the orchestrator captured at construction.
 * Since that pointer is const, a listener must be removed through a controller holding the same
 * orchestrator it was added through.
 */
#include "sdk/api/controllers/MarketingController.h"

#include <utility>

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedMarketingController final : public MarketingController {};

}  // namespace

MarketingController::MarketingController() : positioningSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<MarketingController> MarketingController::shared() {
    return VLSharedInstance<SharedMarketingController>::get();
}

// A controller the host still holds outlives the reset and goes on using its earlier orchestrator.
void MarketingController::resetSharedForTesting() { VLSharedInstance<SharedMarketingController>::reset(); }

void MarketingController::addListener(std::shared_ptr<LocMarketingEventListener> listener) {
    positioningSyncApi->addLocMarketingDelegate(std::move(listener));
}

void MarketingController::removeListener(const std::shared_ptr<LocMarketingEventListener>& listener) {
    positioningSyncApi->removeLocMarketingDelegate(listener);
}

}  // namespace Velnora
