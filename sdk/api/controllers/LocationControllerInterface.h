#pragma once

// The host's door to where the user is: the position and zone, the four heading values, the blue dot's
// validity and visibility, the properties and entities near the user and the snapping of the blue dot to
// the active route. Every operation runs synchronously on the caller's thread; only the answer of
// getNearbyEntities may come later, on the main thread. Listeners registered here are held by the shared
// listener managers that the engine's events notify, so they hear every event from the next one on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/EntityZoneDistance.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "sdk/api/listeners/FusedUserHeadingChangeListenerManager.h"
#include "sdk/api/listeners/NearbyPropertiesListenersManager.h"
#include "sdk/api/listeners/PhoneHeadingAccuracyChangeListenerManager.h"
#include "sdk/api/listeners/PhoneHeadingChangeListenerManager.h"
#include "sdk/api/listeners/PositionAnimationListenersManager.h"
#include "sdk/api/listeners/PositionChangeListenersManager.h"
#include "sdk/api/listeners/PositionVisibilityListenersManager.h"
#include "sdk/api/listeners/UserHeadingChangeListenerManager.h"
#include "sdk/api/listeners/ValidBlueDotCallbackListenerManager.h"

namespace Velnora {

class LocationControllerInterface {
  public:
    // Called once with the entities near the user, nearest first.
    using NearbyEntitiesCompletion = std::function<void(std::vector<std::shared_ptr<EntityZoneDistance>>)>;

    virtual ~LocationControllerInterface() = default;

    // Whether the engine has given a position yet.
    virtual bool hasInit() = 0;
    // The zone of the latest position; null before the first.
    virtual std::shared_ptr<VLZone> getCurrentZone() = 0;
    // The engine's latest position; null before the first.
    virtual std::shared_ptr<VLPosition> getPosition() = 0;
    // The entities near the user in the building of the current zone, each with its distance and, when
    // the building's search entities hold one of the same entity identifier, the first such one attached.
    // Without a zone the completion runs at once with an empty list; otherwise later, on the main thread,
    // with an empty list when the engine offers none or the building's map data is not loaded.
    virtual void getNearbyEntities(NearbyEntitiesCompletion completion) = 0;
    // The properties near the user.
    virtual std::set<int64_t> getNearbyProperties() = 0;
    virtual void addNearbyPropertiesListener(std::shared_ptr<NearbyPropertiesListener> listener) = 0;
    virtual void removeNearbyPropertiesListener(
        const std::shared_ptr<NearbyPropertiesListener>& listener) = 0;
    // The last validity state the engine reported.
    virtual EnumValidBlueDotError getValidBlueDotStatus() = 0;
    virtual void addValidBlueDotStatusChangeListener(
        std::shared_ptr<ValidBlueDotCallbackListener> listener) = 0;
    virtual void removeValidBlueDotStatusChangeListener(
        const std::shared_ptr<ValidBlueDotCallbackListener>& listener) = 0;
    // The engine's validity state now, asked at the call.
    virtual EnumValidBlueDotError getValidBlueDotErrorType() = 0;
    virtual void addPositionVisibilityListener(std::shared_ptr<PositionVisibilityListener> listener) = 0;
    virtual void removePositionVisibilityListener(
        const std::shared_ptr<PositionVisibilityListener>& listener) = 0;
    virtual void addPositionChangeListener(std::shared_ptr<PositionChangeListener> listener) = 0;
    virtual void removePositionChangeListener(const std::shared_ptr<PositionChangeListener>& listener) = 0;
    virtual void addPositionAnimationListener(std::shared_ptr<PositionAnimationListener> listener) = 0;
    virtual void removePositionAnimationListener(
        const std::shared_ptr<PositionAnimationListener>& listener) = 0;
    // Whether the engine draws the blue dot on the active route.
    virtual void enableSnapBlueDotToRoute(bool enable) = 0;
    virtual bool isSnapBlueDotToRouteEnabled() = 0;
    // The last phone heading, in radians; nothing before the first.
    virtual std::optional<float> getLastKnownPhoneHeading() = 0;
    virtual void addPhoneHeadingChangeListener(std::shared_ptr<PhoneHeadingChangeListener> listener) = 0;
    virtual void removePhoneHeadingChangeListener(
        const std::shared_ptr<PhoneHeadingChangeListener>& listener) = 0;
    virtual void addPhoneHeadingAccuracyChangeListener(
        std::shared_ptr<PhoneHeadingAccuracyChangeListener> listener) = 0;
    virtual void removePhoneHeadingAccuracyChangeListener(
        const std::shared_ptr<PhoneHeadingAccuracyChangeListener>& listener) = 0;
    virtual VLConfidence getLastKnownPhoneHeadingAccuracy() = 0;
    // The last user heading, in radians; nothing before the first.
    virtual std::optional<float> getLastKnownUserHeading() = 0;
    virtual void addUserHeadingChangeListener(std::shared_ptr<UserHeadingChangeListener> listener) = 0;
    virtual void removeUserHeadingChangeListener(
        const std::shared_ptr<UserHeadingChangeListener>& listener) = 0;
    // The last fused user heading, in radians; nothing before the first.
    virtual std::optional<float> getLastKnownFusedUserHeading() = 0;
    virtual void addFusedUserHeadingChangeListener(
        std::shared_ptr<FusedUserHeadingChangeListener> listener) = 0;
    virtual void removeFusedUserHeadingChangeListener(
        const std::shared_ptr<FusedUserHeadingChangeListener>& listener) = 0;
};

}  // namespace Velnora
