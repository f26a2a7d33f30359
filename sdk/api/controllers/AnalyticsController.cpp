/*
 * Passes each analytics call on in the caller's thread, with arguments unchanged and unchecked.
 * Screen, search, marketing and map events go to the analytics entry point, while the e-mail takes
 * a separate route through the orchestrator.
 */
#include "sdk/api/controllers/AnalyticsController.h"

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedAnalyticsController final : public AnalyticsController {};

}  // namespace

// The entry point is bound by reference and the orchestrator is held by shared pointer, so this
// controller keeps its orchestrator alive. Neither can be rebound later, which is why tests need a
// new controller after replacing the orchestrator.
AnalyticsController::AnalyticsController()
    : analyticsApi(VelnoraAnalyticsApi::shared()), coreSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<AnalyticsController> AnalyticsController::shared() {
    return VLSharedInstance<SharedAnalyticsController>::get();
}

void AnalyticsController::resetSharedForTesting() { VLSharedInstance<SharedAnalyticsController>::reset(); }

// Uses the entry point's own one-argument overload instead of passing a null bundle to the other
// one.
void AnalyticsController::updateScreen(const std::string& currentSreen) {
    analyticsApi.updateScreen(currentSreen);
}

void AnalyticsController::updateScreen(const std::string& currentScreen,
                                       const std::shared_ptr<VLAnalyticsBundle>& bundleContent) {
    analyticsApi.updateScreen(currentScreen, bundleContent);
}

void AnalyticsController::addSearchEvent(const std::string& searchBarId, const std::string& searchString,
                                         const std::string& selectedString,
                                         const std::shared_ptr<VLAnalyticsBundle>& bundleContent) {
    analyticsApi.addSearchEvent(searchBarId, searchString, selectedString, bundleContent);
}

void AnalyticsController::addMarketingEvent(VelnoraMarketingEventType eventType,
                                            const std::string& campaignId,
                                            VelnoraMarketingInteractionType interactionType) {
    analyticsApi.addMarketingAnalyticsEvent(eventType, campaignId, interactionType);
}

void AnalyticsController::addMapEvent(VelnoraMapAnalyticsActionType eventType,
                                      const std::shared_ptr<Searchable>& wayPoint) {
    analyticsApi.addMapAnalyticsEvent(eventType, wayPoint);
}

// The only operation here that goes through `coreSyncApi`.
void AnalyticsController::setAnalyticsEmail(const std::string& email) {
    coreSyncApi->setAnalyticsEmail(email);
}

}  // namespace Velnora
