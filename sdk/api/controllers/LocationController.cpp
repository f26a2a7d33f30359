#include "sdk/api/controllers/LocationController.h"

#include <utility>

#include "sdk/api/CoreApi.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/api/controllers/BuildingControllerInterface.h"
#include "sdk/search/VLSearchEntitiesExtension.h"
#include "sdk/utility/VLSettingUtils.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedLocationController final : public LocationController {};

}  // namespace

LocationController::LocationController()
    : positioningSyncApi(VelnoraCoreSyncApi::shared()),
      validBlueDotObserversManager(ValidBlueDotCallbackListenerManager::shared()),
      phoneHeadingObserversManager(PhoneHeadingChangeListenerManager::shared()),
      phoneHeadingAccuracyObserversManager(PhoneHeadingAccuracyChangeListenerManager::shared()),
      userHeadingObserversManager(UserHeadingChangeListenerManager::shared()),
      fusedUserHeadingObserversManager(FusedUserHeadingChangeListenerManager::shared()),
      nearbyPropertiesListenersManager(NearbyPropertiesListenersManager::shared()),
      positionListenersManager(PositionChangeListenersManager::shared()),
      positionAnimationListenersManager(PositionAnimationListenersManager::shared()),
      positionVisibilityListenersManager(PositionVisibilityListenersManager::shared()) {}

std::shared_ptr<LocationController> LocationController::shared() {
    return VLSharedInstance<SharedLocationController>::get();
}

void LocationController::resetSharedForTesting() { VLSharedInstance<SharedLocationController>::reset(); }

bool LocationController::hasInit() { return getPosition() != nullptr; }

void LocationController::getQuickRoughEstimate() {}

std::shared_ptr<VLZone> LocationController::getCurrentZone() {
    const std::shared_ptr<VLPosition> position = getPosition();
    return position ? position->zone() : nullptr;
}

void LocationController::attachSearchEntities(
    const std::vector<std::shared_ptr<EntityZoneDistance>>& entries,
    const std::vector<std::shared_ptr<VLSearchEntity>>& searchEntities) {
    for (const std::shared_ptr<EntityZoneDistance>& entry : entries) {
        if (!entry || !entry->getZone()) continue;
        const int64_t entityId = entry->getZone()->entityId();
        for (const std::shared_ptr<VLSearchEntity>& searchEntity : searchEntities) {
            if (searchEntity && searchEntity->identifier() == entityId) {
                entry->setEntity(searchEntity);
                break;
            }
        }
    }
}

void LocationController::getNearbyEntities(NearbyEntitiesCompletion completion) {
    const std::shared_ptr<VLZone> zone = getCurrentZone();
    if (!zone) {
        completion({});
        return;
    }
    const int64_t buildingId = zone->buildingId();
    VelnoraCoreApi::shared()->getSelectNearbyEntityZoneDistances(
        buildingId, [buildingId, completion = std::move(completion)](
                        std::vector<std::shared_ptr<EntityZoneDistance>> entries) {
            if (entries.empty()) {
                completion({});
                return;
            }
            const auto buildings = CoreApi::BuildingManager();
            const std::shared_ptr<VLBuildingData> building =
                buildings ? buildings->getCached(buildingId) : nullptr;
            if (!building) {
                completion({});
                return;
            }
            const std::shared_ptr<VLBuildingSearchEntities> list = building->searchEntities();
            if (list) attachSearchEntities(entries, VLSearchEntitiesExtension::searchEntities(*list));
            completion(std::move(entries));
        });
}

std::set<int64_t> LocationController::getNearbyProperties() {
    return positioningSyncApi->getNearbyProperties();
}

void LocationController::addNearbyPropertiesListener(std::shared_ptr<NearbyPropertiesListener> listener) {
    nearbyPropertiesListenersManager.addDelegate(std::move(listener));
}

void LocationController::removeNearbyPropertiesListener(
    const std::shared_ptr<NearbyPropertiesListener>& listener) {
    nearbyPropertiesListenersManager.removeDelegate(listener);
}

void LocationController::enableSnapBlueDotToRoute(bool enable) {
    positioningSyncApi->enableSnapBlueDotToRoute(enable);
}

bool LocationController::isSnapBlueDotToRouteEnabled() {
    return positioningSyncApi->isSnapBlueDotToRouteEnabled();
}

std::optional<float> LocationController::getLastKnownPhoneHeading() {
    return phoneHeadingObserversManager.getPhoneHeading();
}

void LocationController::addPhoneHeadingChangeListener(std::shared_ptr<PhoneHeadingChangeListener> listener) {
    phoneHeadingObserversManager.addDelegate(std::move(listener));
}

void LocationController::removePhoneHeadingChangeListener(
    const std::shared_ptr<PhoneHeadingChangeListener>& listener) {
    phoneHeadingObserversManager.removeDelegate(listener);
}

void LocationController::addPhoneHeadingAccuracyChangeListener(
    std::shared_ptr<PhoneHeadingAccuracyChangeListener> listener) {
    phoneHeadingAccuracyObserversManager.addDelegate(std::move(listener));
}

void LocationController::removePhoneHeadingAccuracyChangeListener(
    const std::shared_ptr<PhoneHeadingAccuracyChangeListener>& listener) {
    phoneHeadingAccuracyObserversManager.removeDelegate(listener);
}

VLConfidence LocationController::getLastKnownPhoneHeadingAccuracy() {
    return phoneHeadingAccuracyObserversManager.getLastKnownPhoneHeadingAccuracy();
}

std::optional<float> LocationController::getLastKnownUserHeading() {
    return userHeadingObserversManager.getUserHeading();
}

void LocationController::addUserHeadingChangeListener(std::shared_ptr<UserHeadingChangeListener> listener) {
    userHeadingObserversManager.addDelegate(std::move(listener));
}

void LocationController::removeUserHeadingChangeListener(
    const std::shared_ptr<UserHeadingChangeListener>& listener) {
    userHeadingObserversManager.removeDelegate(listener);
}

std::optional<float> LocationController::getLastKnownFusedUserHeading() {
    return fusedUserHeadingObserversManager.getFusedUserHeading();
}

void LocationController::addFusedUserHeadingChangeListener(
    std::shared_ptr<FusedUserHeadingChangeListener> listener) {
    fusedUserHeadingObserversManager.addDelegate(std::move(listener));
}

void LocationController::removeFusedUserHeadingChangeListener(
    const std::shared_ptr<FusedUserHeadingChangeListener>& listener) {
    fusedUserHeadingObserversManager.removeDelegate(listener);
}

EnumValidBlueDotError LocationController::getValidBlueDotStatus() {
    return validBlueDotObserversManager.getValidBlueDotStatus();
}

EnumValidBlueDotError LocationController::getValidBlueDotErrorType() {
    return validBlueDotObserversManager.getValidBlueDotErrorType();
}

void LocationController::addValidBlueDotStatusChangeListener(
    std::shared_ptr<ValidBlueDotCallbackListener> listener) {
    validBlueDotObserversManager.addDelegate(std::move(listener));
}

void LocationController::removeValidBlueDotStatusChangeListener(
    const std::shared_ptr<ValidBlueDotCallbackListener>& listener) {
    validBlueDotObserversManager.removeDelegate(listener);
}

std::shared_ptr<VLPosition> LocationController::getPosition() {
    return positioningSyncApi->currentPosition();
}

void LocationController::addPositionChangeListener(std::shared_ptr<PositionChangeListener> listener) {
    positionListenersManager.addDelegate(std::move(listener));
}

void LocationController::removePositionChangeListener(
    const std::shared_ptr<PositionChangeListener>& listener) {
    positionListenersManager.removeDelegate(listener);
}

void LocationController::addPositionAnimationListener(std::shared_ptr<PositionAnimationListener> listener) {
    positionAnimationListenersManager.addDelegate(std::move(listener));
}

void LocationController::removePositionAnimationListener(
    const std::shared_ptr<PositionAnimationListener>& listener) {
    positionAnimationListenersManager.removeDelegate(listener);
}

std::optional<bool> LocationController::getPositionVisibility() {
    return positionVisibilityListenersManager.getPositionVisiblity();
}

void LocationController::addPositionVisibilityListener(std::shared_ptr<PositionVisibilityListener> listener) {
    positionVisibilityListenersManager.addDelegate(std::move(listener));
}

void LocationController::removePositionVisibilityListener(
    const std::shared_ptr<PositionVisibilityListener>& listener) {
    positionVisibilityListenersManager.removeDelegate(listener);
}

void LocationController::reportToServer(bool setTo) {
    VLSettingUtils::shared()->setPostLiveLocationEnabled(setTo);
}

}  // namespace Velnora
