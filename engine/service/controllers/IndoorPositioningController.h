#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmResetListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmZoneChecker.h"
#include "engine/service/controllers/IPositioningController.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class AlgorithmInitializationEvent;
class DataProcessingConfig;
class FloorDetector;
class FusedPositionEstimate;
class IAlgorithmService;
class IZone;

// The positioning controller of a building that offers full positioning. It owns the building's floor
// detector for its whole life and a particle-filter service for one floor, which it replaces every time
// it accepts an initialisation; it hands the hub the building's processing configuration for the current
// floor, relays the service's estimates to the blue dot and its initialisations and resets to the service
// manager, turns the user's answers into floor-detector input or direct initialisations, and judges
// location-status changes that take the user out of the building.
//
// Threads: every initialisation, reset and estimate is copied into a task on the controller's own serial
// queue "IndoorPositioningController:" (priority 0), where the service is replaced and the relays run in
// order. The floor detector calls `onAlgorithmInitialization` and `getAlgorithmZone` on its queue; the
// service calls `onAlgorithmReset` and `onFusedPositionEstimate` on its threads; the service manager calls
// the controller operations on its main queue. `onInitEvent` and the four answers run on the caller's
// thread. `checkLocationStatusChangeFeasibility` blocks its caller until its task has run. The collaborators
// are borrowed and must outlive the controller; the destructor must not run on the controller's queue.
class IndoorPositioningController : public IPositioningController,
                                    private OnAlgorithmInitializationListener,
                                    private OnAlgorithmZoneChecker,
                                    private OnAlgorithmResetListener,
                                    private FusedPositionListener {
  public:
    static constexpr char kLogTag[] = "IndoorPositioningController:";

    // Creates the building's floor detector and the own queue, and hands the hub the building's
    // configuration without a floor. Any pointer may be null.
    IndoorPositioningController(int propertyId, int buildingId, IDataSourceListeners* dataSourceListeners,
                                IDataProcessingListeners* dataProcessingListeners,
                                IDataProcessingConfigChangeListener* configChangeListener,
                                FusedPositionListener* fusedPositionListener,
                                IAssistedPositioningRequests* assistedPositioningRequests,
                                IBlueDotProvider* blueDotProvider);
    // Drops the queued tasks (a running one finishes), then destroys the floor detector and the service.
    ~IndoorPositioningController() override;

    // The service manager, told of every initialisation the hub's configuration accepted, and of every
    // reset of the service (not owned, may be null). Set right after construction.
    void setAlgorithmInitializationListener(OnAlgorithmInitializationListener* listener);
    void setAlgorithmResetListener(OnAlgorithmResetListener* listener);

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getType() const override { return kLogTag; }

    // The user's zone-change answer and floor selection: user input for the floor detector, with the
    // blue dot's position (accuracy 20 m) when there is one.
    void onZoneChangeConfirmation(std::shared_ptr<const ZoneChangeConfirmationResponse> response) override;
    void onAssistedFloorSelectionEvent(int32_t floorId) override;
    // A nearby entity or current location the user chose: an initialisation with source 11 on the current
    // floor, reliable user input for the floor detector on another floor of the building.
    void onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) override;
    void onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> event) override;
    // The initial location of a building change (accuracy capped at 10 m): a building entrance for the
    // floor detector before the first initialisation, an initialisation afterwards. Ignored for a floor of
    // another building.
    void onInitEvent(const LocationStatus::InitLoc& initLoc) override;
    // FEASIBLE with an entrance of the new building (source 7) when it can be reached, AMBIGUOUS without a
    // blue dot or an entrance, NOT_FEASIBLE for a negative id or missing property data (see the .cpp).
    LocationStateFeasibility checkLocationStatusChangeFeasibility(
        std::shared_ptr<const LocationStatus> status) override;

    // Starts or restarts the particle filter on the event's floor when the acceptance rules let it
    // (task "71"). Copies the event and returns at once.
    void onAlgorithmInitialization(const AlgorithmInitializationEvent& event) override;
    // The zone of the running service, null without one. May block while the service is replaced.
    std::shared_ptr<const IZone> getAlgorithmZone() const override;
    // Relay the service's reset (task "542") and estimate (task "431") in order; both return at once.
    void onAlgorithmReset(const AlgorithmInitializationEvent& event) override;
    void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) override;

    // The building's processing configuration for a floor (-1 for none). Applies the building's cached
    // parameters engine-wide first. Reads cached map data only; any thread.
    static std::unique_ptr<DataProcessingConfig> getDataProcessingConfig(int propertyId, int buildingId,
                                                                         int floorId);
    // The building's floor detector, built from the seven arguments (all borrowed). May block while the
    // building's positioning data is downloaded.
    static std::unique_ptr<FloorDetector> loadFloorDetector(int propertyId, int buildingId,
                                                            OnAlgorithmInitializationListener* initListener,
                                                            OnAlgorithmZoneChecker* zoneChecker,
                                                            IDataSourceListeners* dataSourceListeners,
                                                            IDataProcessingListeners* dataProcessingListeners,
                                                            IAssistedPositioningRequests* requests);
    // A particle-filter service for the floor, initialised from `event`; null unless the three ids are all
    // greater than 0. Every pointer is borrowed.
    static std::unique_ptr<IAlgorithmService> loadAlgorithmService(
        int propertyId, int buildingId, int floorId, IDataSourceListeners* dataSourceListeners,
        IDataProcessingListeners* dataProcessingListeners, FusedPositionListener* fusedPositionListener,
        OnAlgorithmResetListener* resetListener, const AlgorithmInitializationEvent& event);

  private:
    // Task "71".
    void processAlgorithmInitialization(const AlgorithmInitializationEvent& event);
    // Task "23421": the verdict for `status` into the three results.
    void processFeasibility(const LocationStatus& status, Feasibility& feasibility,
                            std::shared_ptr<MercatorZone>& zone, DataSources& source) const;
    // Posts `task` under `name` with priority 0; the wait token is dropped.
    void post(const char* name, std::function<void()> task);
    // The blue dot's position as the initial point of user input (accuracy `accuracy_m`), null without one.
    static std::shared_ptr<const IPointAccuracy> userPositionPoint(float accuracy_m);

    const int propertyId_;
    const int buildingId_;
    // Floor of the latest initialisation that replaced the service; -1 before the first. Written on the
    // queue, read by the answer operations on the callers' threads.
    std::atomic<int32_t> floorId_{-1};

    // Made before the floor detector, which may call in as soon as it is registered; stopped first by the
    // destructor.
    SerialExecutionQueue queue_{kLogTag};

    // `serviceMutex_` guards the running service: task "71" holds it for the whole replacement, the floor
    // detector's queue takes it to read the zone, so a reader never reaches a service being destroyed.
    mutable Mutex serviceMutex_;
    std::unique_ptr<IAlgorithmService> algorithmService_ VL_GUARDED_BY(serviceMutex_);

    // Set by the constructor, destroyed by the destructor after the queue has stopped; read by the
    // answer operations on the callers' threads.
    std::unique_ptr<FloorDetector> floorDetector_;

    // Touched by the constructor, the destructor and the queue's tasks only.
    std::unique_ptr<DataProcessingConfig> dataProcessingConfig_;
    DataSources lastInitSource_ = NONE;
    // Whether the hub refused the configuration of the running service: the next initialisation on the
    // same floor is then accepted, whatever the service has since reported about itself.
    bool configRefused_ = false;

    std::atomic<OnAlgorithmInitializationListener*> algorithmInitializationListener_{nullptr};
    std::atomic<OnAlgorithmResetListener*> algorithmResetListener_{nullptr};
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
