#include "engine/data-sources/assisted-positioning/AssistedPositioningDataManager.h"

#include <utility>

#include "engine/data-sources/assisted-positioning/models/AssistedPositioningEvent.h"
#include "engine/data-sources/interfaces/IDataSourceSwigBridge.h"

namespace VelnoraCpp {

AssistedPositioningDataManager::AssistedPositioningDataManager(
    IAssistedPositioningDataSourceSwigBridge* bridge)
    : bridge_(bridge) {}

IAssistedPositioningDataSourceSwigBridge* AssistedPositioningDataManager::usableBridge() const {
    return bridge_ != nullptr && !bridge_->isBeingDestroyed() ? bridge_ : nullptr;
}

void AssistedPositioningDataManager::onRequestZoneChangeConfirmation(
    std::shared_ptr<ZoneChangeConfirmationRequest> request) {
    notifyObservers_zone_change_confirm_request(request);
    if (IAssistedPositioningDataSourceSwigBridge* bridge = usableBridge()) {
        bridge->requestZoneChangeConfirmation(std::move(request));
    }
}

void AssistedPositioningDataManager::onRequestSelectNearbyEntityList(
    std::shared_ptr<SelectNearbyEntityList> list) {
    notifyObservers_selected_nearby_entity_request(list);
    if (IAssistedPositioningDataSourceSwigBridge* bridge = usableBridge()) {
        bridge->requestSelectNearbyEntityList(std::move(list));
    }
}

void AssistedPositioningDataManager::onAssistedPositioningEvent(const AssistedPositioningEvent& event) {
    if (event.getFloorSelectionEvent() != nullptr) {
        notifyObservers_floor_selection(event.getFloorSelectionEvent()->getFloorId());
    }
    if (event.getZoneChangeConfirmationResponse() != nullptr) {
        notifyObservers_zone_change_confirm(event.getZoneChangeConfirmationResponse());
    }
    if (event.getSelectedNearbyEntity() != nullptr) {
        notifyObservers_selected_nearby_entity(event.getSelectedNearbyEntity());
    }
    if (event.getCurrentLocationEvent() != nullptr) {
        notifyObservers_selected_cur_location(event.getCurrentLocationEvent());
    }
}

void AssistedPositioningDataManager::notifyObservers_zone_change_confirm_request(
    const std::shared_ptr<ZoneChangeConfirmationRequest>& request) {
    Observable<IAssistedPositioningDataSourceRequestEvents>::broadcast(
        [&request](IAssistedPositioningDataSourceRequestEvents& listener) {
            listener.onRequestZoneChangeConfirmation(request);
        });
}

void AssistedPositioningDataManager::notifyObservers_selected_nearby_entity_request(
    const std::shared_ptr<SelectNearbyEntityList>& list) {
    Observable<IAssistedPositioningDataSourceRequestEvents>::broadcast(
        [&list](IAssistedPositioningDataSourceRequestEvents& listener) {
            listener.onRequestSelectNearbyEntityList(list);
        });
}

void AssistedPositioningDataManager::notifyObservers_floor_selection(int32_t floorId) {
    Observable<IAssistedFloorSelection>::broadcast(
        [floorId](IAssistedFloorSelection& listener) { listener.onAssistedFloorSelectionEvent(floorId); });
}

void AssistedPositioningDataManager::notifyObservers_zone_change_confirm(
    const std::shared_ptr<const ZoneChangeConfirmationResponse>& response) {
    Observable<IAssistedZoneChangeConfirmation>::broadcast(
        [&response](IAssistedZoneChangeConfirmation& listener) {
            listener.onZoneChangeConfirmation(response);
        });
}

void AssistedPositioningDataManager::notifyObservers_selected_nearby_entity(
    const std::shared_ptr<const EntityZone>& entityZone) {
    Observable<IAssistedSelectedNearbyEntity>::broadcast(
        [&entityZone](IAssistedSelectedNearbyEntity& listener) {
            listener.onSelectedNearbyEntity(entityZone);
        });
}

void AssistedPositioningDataManager::notifyObservers_selected_cur_location(
    const std::shared_ptr<const CurrentLocationEvent>& event) {
    Observable<IAssistedSelectedCurrentLocation>::broadcast(
        [&event](IAssistedSelectedCurrentLocation& listener) { listener.onSelectedCurrentLocation(event); });
}

}  // namespace VelnoraCpp
