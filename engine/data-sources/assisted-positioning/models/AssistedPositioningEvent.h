#pragma once

#include <memory>
#include <utility>

#include "engine/core/models/EntityZone.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/FloorSelectionEvent.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"

namespace VelnoraCpp {

// One answer of the user to assisted positioning: a chosen current location, a chosen floor, a chosen
// nearby entity or a zone-change confirmation. Every member starts null; the facade sets exactly one,
// and the intake hands on every member that is set. The members are shared, constant values.
class AssistedPositioningEvent {
  public:
    // Every member null.
    AssistedPositioningEvent() = default;
    AssistedPositioningEvent(const AssistedPositioningEvent&) = default;
    AssistedPositioningEvent& operator=(const AssistedPositioningEvent&) = default;
    virtual ~AssistedPositioningEvent() = default;

    // The chosen current location.
    const std::shared_ptr<const CurrentLocationEvent>& getCurrentLocationEvent() const {
        return currentLocation_;
    }
    void setCurrentLocationEvent(std::shared_ptr<const CurrentLocationEvent> event) {
        currentLocation_ = std::move(event);
    }
    // The chosen floor.
    const std::shared_ptr<const FloorSelectionEvent>& getFloorSelectionEvent() const {
        return floorSelection_;
    }
    void setFloorSelectionEvent(std::shared_ptr<const FloorSelectionEvent> event) {
        floorSelection_ = std::move(event);
    }
    // The chosen nearby entity.
    const std::shared_ptr<const EntityZone>& getSelectedNearbyEntity() const { return selectedNearbyEntity_; }
    void setSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) {
        selectedNearbyEntity_ = std::move(entityZone);
    }
    // The answer to a zone-change question.
    const std::shared_ptr<const ZoneChangeConfirmationResponse>& getZoneChangeConfirmationResponse() const {
        return zoneChangeConfirmation_;
    }
    void setZoneChangeConfirmationResponse(std::shared_ptr<const ZoneChangeConfirmationResponse> response) {
        zoneChangeConfirmation_ = std::move(response);
    }

  private:
    std::shared_ptr<const CurrentLocationEvent> currentLocation_;
    std::shared_ptr<const FloorSelectionEvent> floorSelection_;
    std::shared_ptr<const EntityZone> selectedNearbyEntity_;
    std::shared_ptr<const ZoneChangeConfirmationResponse> zoneChangeConfirmation_;
};

}  // namespace VelnoraCpp
