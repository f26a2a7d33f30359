#pragma once

// The location controller: every operation but getNearbyEntities forwards on the caller's thread to the
// orchestrator (VelnoraCoreSyncApi), to one of the shared listener managers or to the settings; it checks
// nothing and keeps nothing beyond those references. hasInit and getCurrentZone go through getPosition,
// and getNearbyEntities through getCurrentZone, as overridable operations.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "bridge/data/VLSearchEntity.h"
#include "sdk/api/controllers/LocationControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class LocationController : public LocationControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<LocationController> shared();
    // Tests only: the next `shared` makes a new instance holding the orchestrator's shared instance of
    // then (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    // Attaches to each entry the first of `searchEntities` whose identifier is the entry's entity
    // identifier; an entry without a match keeps none. Entries without a zone are left alone.
    static void attachSearchEntities(const std::vector<std::shared_ptr<EntityZoneDistance>>& entries,
                                     const std::vector<std::shared_ptr<VLSearchEntity>>& searchEntities);

    ~LocationController() override = default;

    bool hasInit() override;
    // Does nothing.
    virtual void getQuickRoughEstimate();
    std::shared_ptr<VLZone> getCurrentZone() override;
    void getNearbyEntities(NearbyEntitiesCompletion completion) override;
    std::set<int64_t> getNearbyProperties() override;
    void addNearbyPropertiesListener(std::shared_ptr<NearbyPropertiesListener> listener) override;
    void removeNearbyPropertiesListener(const std::shared_ptr<NearbyPropertiesListener>& listener) override;
    void enableSnapBlueDotToRoute(bool enable) override;
    bool isSnapBlueDotToRouteEnabled() override;
    std::optional<float> getLastKnownPhoneHeading() override;
    void addPhoneHeadingChangeListener(std::shared_ptr<PhoneHeadingChangeListener> listener) override;
    void removePhoneHeadingChangeListener(
        const std::shared_ptr<PhoneHeadingChangeListener>& listener) override;
    void addPhoneHeadingAccuracyChangeListener(
        std::shared_ptr<PhoneHeadingAccuracyChangeListener> listener) override;
    void removePhoneHeadingAccuracyChangeListener(
        const std::shared_ptr<PhoneHeadingAccuracyChangeListener>& listener) override;
    VLConfidence getLastKnownPhoneHeadingAccuracy() override;
    std::optional<float> getLastKnownUserHeading() override;
    void addUserHeadingChangeListener(std::shared_ptr<UserHeadingChangeListener> listener) override;
    void removeUserHeadingChangeListener(const std::shared_ptr<UserHeadingChangeListener>& listener) override;
    std::optional<float> getLastKnownFusedUserHeading() override;
    void addFusedUserHeadingChangeListener(std::shared_ptr<FusedUserHeadingChangeListener> listener) override;
    void removeFusedUserHeadingChangeListener(
        const std::shared_ptr<FusedUserHeadingChangeListener>& listener) override;
    EnumValidBlueDotError getValidBlueDotStatus() override;
    EnumValidBlueDotError getValidBlueDotErrorType() override;
    void addValidBlueDotStatusChangeListener(std::shared_ptr<ValidBlueDotCallbackListener> listener) override;
    void removeValidBlueDotStatusChangeListener(
        const std::shared_ptr<ValidBlueDotCallbackListener>& listener) override;
    // The orchestrator's currentPosition (not the position manager's kept value).
    std::shared_ptr<VLPosition> getPosition() override;
    void addPositionChangeListener(std::shared_ptr<PositionChangeListener> listener) override;
    void removePositionChangeListener(const std::shared_ptr<PositionChangeListener>& listener) override;
    void addPositionAnimationListener(std::shared_ptr<PositionAnimationListener> listener) override;
    void removePositionAnimationListener(const std::shared_ptr<PositionAnimationListener>& listener) override;
    // The last visibility the engine reported; nothing before the first.
    virtual std::optional<bool> getPositionVisibility();
    void addPositionVisibilityListener(std::shared_ptr<PositionVisibilityListener> listener) override;
    void removePositionVisibilityListener(
        const std::shared_ptr<PositionVisibilityListener>& listener) override;
    // Whether the user's live position is posted to the server; kept in the settings across restarts.
    virtual void reportToServer(bool setTo);

  protected:
    // Holds the orchestrator's and the listener managers' shared instances.
    LocationController();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
    ValidBlueDotCallbackListenerManager& validBlueDotObserversManager;
    PhoneHeadingChangeListenerManager& phoneHeadingObserversManager;
    PhoneHeadingAccuracyChangeListenerManager& phoneHeadingAccuracyObserversManager;
    UserHeadingChangeListenerManager& userHeadingObserversManager;
    FusedUserHeadingChangeListenerManager& fusedUserHeadingObserversManager;
    NearbyPropertiesListenersManager& nearbyPropertiesListenersManager;
    PositionChangeListenersManager& positionListenersManager;
    PositionAnimationListenersManager& positionAnimationListenersManager;
    PositionVisibilityListenersManager& positionVisibilityListenersManager;
};

}  // namespace Velnora
