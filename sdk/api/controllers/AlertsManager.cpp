/*
 * Forwards alert operations to the orchestrator and keeps delegates in a holder of its own, so
 * adding or removing a listener never reaches the orchestrator.
 */
#include "sdk/api/controllers/AlertsManager.h"

#include <utility>

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedAlertsManager final : public AlertsManager {};

}  // namespace

// The pointer is fetched once and is const, so an existing instance keeps its orchestrator even
// after the shared one is replaced.
AlertsManager::AlertsManager() : positioningSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<AlertsManager> AlertsManager::shared() {
    return VLSharedInstance<SharedAlertsManager>::get();
}

// Must name the same type as `shared`, since the subclass selects which shared instance is
// cleared.
void AlertsManager::resetSharedForTesting() { VLSharedInstance<SharedAlertsManager>::reset(); }

void AlertsManager::add(const std::string& alertJson) { positioningSyncApi->addAlertToCpp(alertJson); }

void AlertsManager::remove(int64_t propertyId, const std::string& alertId) {
    positioningSyncApi->deleteAlertFromCpp(propertyId, alertId);
}

void AlertsManager::removeAll(int64_t propertyId) {
    positioningSyncApi->removeAllAlertsForProperty(propertyId);
}

void AlertsManager::addListener(std::shared_ptr<VelnoraAlertDelegate> delegate) {
    // The parameter is already this method's own copy, so moving it passes that reference on
    // without another count change.
    alertDelegatesManager.addDelegate(std::move(delegate));
}

void AlertsManager::removeListener(const std::shared_ptr<VelnoraAlertDelegate>& delegate) {
    alertDelegatesManager.removeDelegate(delegate);
}

void AlertsManager::sendFirebaseToken(const std::string& token, const std::string& appPackageName) {
    positioningSyncApi->postUserFirebaseToken(token, appPackageName);
}

}  // namespace Velnora
