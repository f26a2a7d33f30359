#pragma once

#include <cstdint>
#include <memory>

#include "engine/data-sources/assisted-positioning/IAssistedFloorSelection.h"
#include "engine/data-sources/assisted-positioning/IAssistedPositioningDataSourceRequestEvents.h"
#include "engine/data-sources/assisted-positioning/IAssistedSelectedCurrentLocation.h"
#include "engine/data-sources/assisted-positioning/IAssistedSelectedNearbyEntity.h"
#include "engine/data-sources/assisted-positioning/IAssistedZoneChangeConfirmation.h"
#include "engine/utils/tools/Observable.h"

namespace VelnoraCpp {

class AssistedPositioningEvent;
class CurrentLocationEvent;
class EntityZone;
class IAssistedPositioningDataSourceSwigBridge;
class SelectNearbyEntityList;
class ZoneChangeConfirmationRequest;
class ZoneChangeConfirmationResponse;

// Where the engine's questions to the user and the user's answers cross the intake. A question is told
// to the request listeners (analytics) and then passed to the host through the bridge; an answer is
// broadcast, member by member, to the listeners of its kind. Questions and answers are passed on
// unchanged and nothing of them is kept.
//
// Threads: no queue and no state besides the five listener sets (each guarded by its observable) and the
// bridge pointer, fixed at construction. Every operation runs on the caller's thread: questions on the
// asking component's queue, answers on the host's thread; the bridge is called after every request
// listener has returned.
// Lifecycle: owned by the data-source manager, which registers and unregisters the listeners through
// `registerObserver` / `unRegisterObserver` (overloaded on the listener type). The bridge (the facade)
// outlives the manager.
class AssistedPositioningDataManager : public Observable<IAssistedZoneChangeConfirmation>,
                                       public Observable<IAssistedFloorSelection>,
                                       public Observable<IAssistedSelectedNearbyEntity>,
                                       public Observable<IAssistedSelectedCurrentLocation>,
                                       public Observable<IAssistedPositioningDataSourceRequestEvents> {
  public:
    static constexpr char kLogTag[] = "AssistedPositioningDataManager:";

    // `bridge` (not owned, may be null) receives the questions.
    explicit AssistedPositioningDataManager(IAssistedPositioningDataSourceSwigBridge* bridge);
    ~AssistedPositioningDataManager() override = default;

    using Observable<IAssistedZoneChangeConfirmation>::registerObserver;
    using Observable<IAssistedZoneChangeConfirmation>::unRegisterObserver;
    using Observable<IAssistedFloorSelection>::registerObserver;
    using Observable<IAssistedFloorSelection>::unRegisterObserver;
    using Observable<IAssistedSelectedNearbyEntity>::registerObserver;
    using Observable<IAssistedSelectedNearbyEntity>::unRegisterObserver;
    using Observable<IAssistedSelectedCurrentLocation>::registerObserver;
    using Observable<IAssistedSelectedCurrentLocation>::unRegisterObserver;
    using Observable<IAssistedPositioningDataSourceRequestEvents>::registerObserver;
    using Observable<IAssistedPositioningDataSourceRequestEvents>::unRegisterObserver;

    // Tells the request listeners, then asks the host through the bridge (when set and not being
    // destroyed).
    void onRequestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request);
    void onRequestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list);
    // Broadcasts every member of `event` that is set, in this order: floor selection, zone-change
    // confirmation, selected nearby entity, current location.
    void onAssistedPositioningEvent(const AssistedPositioningEvent& event);

    // The broadcasts, each to the listeners of its kind.
    void notifyObservers_zone_change_confirm_request(
        const std::shared_ptr<ZoneChangeConfirmationRequest>& request);
    void notifyObservers_selected_nearby_entity_request(const std::shared_ptr<SelectNearbyEntityList>& list);
    void notifyObservers_floor_selection(int32_t floorId);
    void notifyObservers_zone_change_confirm(
        const std::shared_ptr<const ZoneChangeConfirmationResponse>& response);
    void notifyObservers_selected_nearby_entity(const std::shared_ptr<const EntityZone>& entityZone);
    void notifyObservers_selected_cur_location(const std::shared_ptr<const CurrentLocationEvent>& event);

  private:
    // The bridge when it may be called: set and not being destroyed; else null.
    IAssistedPositioningDataSourceSwigBridge* usableBridge() const;

    IAssistedPositioningDataSourceSwigBridge* const bridge_;
};

}  // namespace VelnoraCpp
