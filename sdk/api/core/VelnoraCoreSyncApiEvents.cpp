#include <algorithm>
#include <iterator>
#include <utility>

#include "bridge/support/VLPositionCopyTransform.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/api/VLCoreNotificationManager.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/api/listeners/FusedUserHeadingChangeListenerManager.h"
#include "sdk/api/listeners/NearbyPropertiesListenersManager.h"
#include "sdk/api/listeners/PhoneHeadingAccuracyChangeListenerManager.h"
#include "sdk/api/listeners/PhoneHeadingChangeListenerManager.h"
#include "sdk/api/listeners/PositionAnimationListenersManager.h"
#include "sdk/api/listeners/PositionChangeListenersManager.h"
#include "sdk/api/listeners/PositionVisibilityListenersManager.h"
#include "sdk/api/listeners/PropertyCompletionListenerManager.h"
#include "sdk/api/listeners/SensorAccuracyObserversManager.h"
#include "sdk/api/listeners/UserHeadingChangeListenerManager.h"
#include "sdk/api/listeners/ValidBlueDotCallbackListenerManager.h"

// The engine's events as the orchestrator hands them to the host's listener managers, the current
// position read back from the bridge's kept copy, and the single forwards to the network client, the
// sensor-accuracy observers and the marketing delegate.

namespace Velnora {

void VelnoraCoreSyncApi::onPositionChangeInternal(std::shared_ptr<VLPosition> position) {
    PositionChangeListenersManager::shared().onPositionChange(position);
}

void VelnoraCoreSyncApi::onPositionAnimationInternal(std::shared_ptr<VLPosition> position,
                                                     bool animationBegins) {
    PositionAnimationListenersManager::shared().onPositionAnimation(position, animationBegins);
}

void VelnoraCoreSyncApi::setPositionVisibilityInternal(bool visible) {
    PositionVisibilityListenersManager::shared().setPositionVisibility(visible);
}

void VelnoraCoreSyncApi::onPhoneHeadingChangedInternal(double headingRad) {
    PhoneHeadingChangeListenerManager::shared().onPhoneHeadingChanged(headingRad);
}

void VelnoraCoreSyncApi::onPhoneHeadingAccuracyChangedInternal(VLConfidence accuracy) {
    PhoneHeadingAccuracyChangeListenerManager::shared().onPhoneHeadingAccuracyChanged(accuracy);
}

void VelnoraCoreSyncApi::onUserHeadingChangedInternal(double headingRad) {
    UserHeadingChangeListenerManager::shared().onUserHeadingChanged(headingRad);
}

void VelnoraCoreSyncApi::onFusedUserHeadingChangedInternal(double headingRad) {
    FusedUserHeadingChangeListenerManager::shared().onFusedUserHeadingChanged(headingRad);
}

void VelnoraCoreSyncApi::onValidBlueDotStateChangeInternal(EnumValidBlueDotError error) {
    ValidBlueDotCallbackListenerManager::shared().onValidBlueDotStateChange(error);
}

void VelnoraCoreSyncApi::addNearbyPropertiesInternal(const std::set<int64_t>& propertyIds) {
    {
        VelnoraCpp::MutexLock lock(mutex_);
        nearbyPropertyList_.insert(propertyIds.begin(), propertyIds.end());
    }
    NearbyPropertiesListenersManager::shared().addNearbyProperties(propertyIds);
    VLCoreNotificationManager::main()->postNotification(VLCoreNotificationType::nearBuilding);
}

void VelnoraCoreSyncApi::removeNearbyPropertiesInternal(const std::set<int64_t>& propertyIds) {
    {
        VelnoraCpp::MutexLock lock(mutex_);
        for (const int64_t id : propertyIds) nearbyPropertyList_.erase(id);
    }
    NearbyPropertiesListenersManager::shared().removeNearbyProperties(propertyIds);
    VLCoreNotificationManager::main()->postNotification(VLCoreNotificationType::nearBuilding);
}

std::set<int64_t> VelnoraCoreSyncApi::getNearbyProperties() {
    return NearbyPropertiesListenersManager::shared().getNearbyProperties();
}

std::set<int64_t> VelnoraCoreSyncApi::nearbyPropertyList() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return nearbyPropertyList_;
}

std::optional<std::string> VelnoraCoreSyncApi::onVelnoraMarketingEventInternal(int64_t propertyId) {
    return locMarketingDelegateManager_.onMarketingContentRequest(propertyId);
}

void VelnoraCoreSyncApi::addLocMarketingDelegate(std::shared_ptr<LocMarketingEventListener> delegate) {
    locMarketingDelegateManager_.addDelegate(std::move(delegate));
}

void VelnoraCoreSyncApi::removeLocMarketingDelegate(
    const std::shared_ptr<LocMarketingEventListener>& delegate) {
    locMarketingDelegateManager_.removeDelegate(delegate);
}

void VelnoraCoreSyncApi::reportLocationUpdateInternal(const std::vector<CLLocation>& /*locations*/) {}

void VelnoraCoreSyncApi::reportLocationUpdateInternal(const PlatformError& /*error*/) {}

void VelnoraCoreSyncApi::onPropertyCompletion(int64_t propertyId) {
    PropertyCompletionListenerManager::shared().onCompletion(propertyId);
}

std::shared_ptr<VLPosition> VelnoraCoreSyncApi::encryptedPosition() {
    return VLVelnoraLib::sharedInstance()->getEncryptedPosition();
}

std::shared_ptr<VLPosition> VelnoraCoreSyncApi::currentPosition() {
    const std::shared_ptr<VLPosition> kept = encryptedPosition();
    if (!kept) return nullptr;
    const std::shared_ptr<VLMercator>& loc = kept->loc();
    std::shared_ptr<VLMercator> point;
    if (loc) {
        point = VLMercator::initWithX_y_z(VLPositionCopyTransform::originalX(loc->x()),
                                          VLPositionCopyTransform::originalY(loc->y()), loc->z());
    }
    return VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
        kept->zone(), std::move(point), kept->accuracy(), kept->mercatorAccuracy(), kept->timestamp());
}

void VelnoraCoreSyncApi::onSensorAccuracyChangedInternal(int64_t type, int64_t newValue) {
    if (type < static_cast<int64_t>(EnumSensorType::accelerometer) ||
        type > static_cast<int64_t>(EnumSensorType::gravity)) {
        return;
    }
    SensorAccuracyObserversManager::shared().notifyValueChanged(static_cast<EnumSensorType>(type), newValue);
}

void VelnoraCoreSyncApi::onPostLiveLocationInternal(std::shared_ptr<VLPosition> position) {
    if (position) network->postLivePosition(*position);
}

void VelnoraCoreSyncApi::postUserFirebaseToken(const std::string& firebaseToken,
                                               const std::string& appPackageName) {
    network->postUserFirebaseToken(firebaseToken, appPackageName);
}

void VelnoraCoreSyncApi::onMarketing(std::shared_ptr<VLEvent> event) {
    marketingDelegateManager_.onMarketing(event);
}

void VelnoraCoreSyncApi::requestZoneChangeConfirmation(std::shared_ptr<VLZone> prevZone,
                                                       std::shared_ptr<VLZone> newZone) {
    _assistedPositioningManager.requestZoneChangeConfirmation(std::move(prevZone), std::move(newZone));
}

void VelnoraCoreSyncApi::requestSelectNearbyEntityList(std::vector<int64_t> entities) {
    _assistedPositioningManager.requestSelectNearbyEntityList(std::move(entities));
}

VLNetworkStatus& VelnoraCoreSyncApi::networkStatus() { return network->status(); }

VLAssistedPositioningManager& VelnoraCoreSyncApi::assistedPositioningManager() {
    return _assistedPositioningManager;
}

}  // namespace Velnora
