#pragma once

#include <memory>
#include <string>

#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/assisted-positioning/OnAssistedPositioningStatusUpdate.h"
#include "engine/service/controllers/LocationStateFeasibility.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class CurrentLocationEvent;
class Entity;
class EntityZone;
class FusedPositionListener;
class IAssistedPositioningRequests;
class IBlueDotProvider;
class IDataProcessingConfigChangeListener;
class IDataProcessingListeners;
class IDataSourceListeners;
class IPointAccuracy;
class ZoneChangeConfirmationResponse;

// The positioning strategy that the service manager installs for the user's location status (roaming,
// on a property, in a building, or light wayfinding). A controller hands its processing configuration to
// the hub, owns the positioning machinery its status needs, delivers estimates to the blue dot, takes the
// user's assisted-positioning answers and judges location-status changes before they are acted on.
//
// Threads: the service manager calls every operation on its main queue; each controller moves its work to
// its own serial queue. The six collaborators are borrowed, may be null and outlive the controller.
//
// The answer interfaces are a private base; the being-destroyed face they share is also a public virtual
// base, so that every controller, as the most derived class, can reach it to build and destroy it.
class IPositioningController : public virtual IBeingDestroyed, private OnAssistedPositioningStatusUpdate {
  public:
    IPositioningController(IDataSourceListeners* dataSourceListeners,
                           IDataProcessingListeners* dataProcessingListeners,
                           IDataProcessingConfigChangeListener* configChangeListener,
                           FusedPositionListener* fusedPositionListener,
                           IAssistedPositioningRequests* assistedPositioningRequests,
                           IBlueDotProvider* blueDotProvider)
        : data_source_listeners_(dataSourceListeners),
          data_processing_listeners_(dataProcessingListeners),
          config_change_listener_(configChangeListener),
          fused_position_listener_(fusedPositionListener),
          assisted_positioning_requests_(assistedPositioningRequests),
          blue_dot_provider_(blueDotProvider) {}
    ~IPositioningController() override = default;

    IPositioningController(const IPositioningController&) = delete;
    IPositioningController& operator=(const IPositioningController&) = delete;

    bool isBeingDestroyed() const override = 0;
    // The user's answers; the defaults ignore them.
    void onZoneChangeConfirmation(
        std::shared_ptr<const ZoneChangeConfirmationResponse> /*response*/) override {}
    // Whether the change may go ahead from where the controller believes the user is; the default is
    // FEASIBLE without an initial location. Returns a finished answer (it may wait for the own queue).
    virtual LocationStateFeasibility checkLocationStatusChangeFeasibility(
        std::shared_ptr<const LocationStatus> /*status*/) {
        return LocationStateFeasibility(FEASIBILITY_FEASIBLE);
    }
    // The initial location of the status that created the controller; the default ignores it.
    virtual void onInitEvent(const LocationStatus::InitLoc& /*initLoc*/) {}
    void onAssistedFloorSelectionEvent(int32_t /*floorId*/) override {}
    void onSelectedNearbyEntity(std::shared_ptr<const EntityZone> /*entityZone*/) override {}
    void onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> /*event*/) override {}
    // A copy of the controller's log tag.
    virtual std::string getType() const = 0;

    // "AMBIGUOUS", "FEASIBLE" or "NOT_FEASIBLE" (every value other than 1 and 2 is "AMBIGUOUS").
    static std::string feasibilityLabel(Feasibility feasibility);
    // The initial position ellipse for a map entity the user says they are at: the Gaussian fit of the
    // calibrated clusters inside the entity, else the cluster nearest to its nodes; null for an entity of
    // the property or when no cluster qualifies.
    static std::shared_ptr<IPointAccuracy> findInitEllipseFromNearbyEntity(const Entity& entity);

  protected:
    IDataSourceListeners* const data_source_listeners_;
    IDataProcessingListeners* const data_processing_listeners_;
    IDataProcessingConfigChangeListener* const config_change_listener_;
    FusedPositionListener* const fused_position_listener_;
    IAssistedPositioningRequests* const assisted_positioning_requests_;
    IBlueDotProvider* const blue_dot_provider_;
};

}  // namespace VelnoraCpp
