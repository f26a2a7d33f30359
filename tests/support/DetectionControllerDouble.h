#pragma once

// A stand-in for the indoor positioning controller of one building, as floor detection and the particle
// filter see it: it creates the building's real floor detector (FloorDetectorFusion) with itself as the
// initialisation listener and zone checker, and on every initialisation it accepts it builds a new real
// PFAlgorithmService, destroying the previous one, exactly as the controller does (same acceptance rules,
// same own serial queue). It also stands in for the blue dot: every fused position it receives becomes
// Current::user_position and is handed to the position sink (the fused-position listeners of the
// pipeline). It records every initialisation it is asked for, whether it accepted it, every fused
// position and every filter reset, for the tests to read.
//
// Threads: the floor detector calls `onAlgorithmInitialization` and `getAlgorithmZone` on its own queue;
// the service calls `onFusedPositionEstimate` and `onAlgorithmReset` on its queue. Initialisations are
// handled on the double's own queue "DetectionControllerDouble:", one at a time. The record readers may
// be called from any thread. Construction and destruction run on the owner's thread, never on one of
// these queues.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmResetListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmZoneChecker.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {
class IAlgorithmService;
class IAssistedPositioningRequests;
class IDataProcessingListeners;
class IDataSourceListeners;
}  // namespace VelnoraCpp

namespace VelnoraCpp::TestSupport {

class DetectionControllerDouble : public OnAlgorithmInitializationListener,
                                  public OnAlgorithmZoneChecker,
                                  public OnAlgorithmResetListener,
                                  public FusedPositionListener {
  public:
    // Builds the building's floor detector from the controller's seven arguments, as the controller's
    // loadFloorDetector does; `loadFloorDetector` below builds the real one.
    using FloorDetectorLoader = std::function<std::unique_ptr<FloorDetector>(
        int32_t propertyId, int32_t buildingId, OnAlgorithmInitializationListener* initListener,
        OnAlgorithmZoneChecker* zoneChecker, IDataSourceListeners* dataSources,
        IDataProcessingListeners* processing, IAssistedPositioningRequests* requests)>;

    // The building's real floor detector, a FloorDetectorFusion built from the seven arguments, as the
    // controller's loadFloorDetector builds it.
    static std::unique_ptr<FloorDetector> loadFloorDetector(int32_t propertyId, int32_t buildingId,
                                                            OnAlgorithmInitializationListener* initListener,
                                                            OnAlgorithmZoneChecker* zoneChecker,
                                                            IDataSourceListeners* dataSources,
                                                            IDataProcessingListeners* processing,
                                                            IAssistedPositioningRequests* requests);

    // Receives every fused position, on the filter service's queue, after Current::user_position has
    // been set to it.
    using PositionSink = std::function<void(std::shared_ptr<const Position>)>;

    // One initialisation request, as it reached the double.
    struct Initialization {
        AlgorithmInitializationEvent event;
        // The engine clock's Unix time when the double handled it.
        double handledAt_ms;
        // Whether it passed the controller's acceptance rules and a new service was built from it.
        bool accepted;
    };

    // One fused position.
    struct FusedSample {
        double receivedAt_ms;
        int32_t floorId;
        double x;
        double y;
        float accuracy_m;
    };

    // Creates the building's floor detector through `loader` with the bundles (borrowed, any may be
    // null), the assisted-positioning sink (borrowed, may be null) and itself as initialisation listener
    // and zone checker. No filter service runs until an initialisation is accepted.
    DetectionControllerDouble(int32_t propertyId, int32_t buildingId, IDataSourceListeners* dataSources,
                              IDataProcessingListeners* processing, IAssistedPositioningRequests* requests,
                              const FloorDetectorLoader& loader, PositionSink positionSink = nullptr);
    // Stops (see `stop`).
    ~DetectionControllerDouble() override;

    // Stops the own queue (dropping what waits), then destroys the floor detector and the service; the
    // records stay readable. Idempotent; owner's thread only.
    void stop();

    DetectionControllerDouble(const DetectionControllerDouble&) = delete;
    DetectionControllerDouble& operator=(const DetectionControllerDouble&) = delete;

    bool isBeingDestroyed() const override;

    // Copies the event into the own queue, where the controller's acceptance rules decide whether a new
    // service replaces the running one.
    void onAlgorithmInitialization(const AlgorithmInitializationEvent& event) override;
    // The running service's zone; null without one.
    std::shared_ptr<const IZone> getAlgorithmZone() const override;
    void onAlgorithmReset(const AlgorithmInitializationEvent& event) override;
    void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) override;

    // The initial location of a building change (the location status's init location): to the floor
    // detector as a building entrance while no initialisation has been accepted, otherwise straight to
    // an initialisation, with the accuracy capped at 10 m, as the controller does.
    void onInitEvent(const LocationStatus::InitLoc& initLoc);

    int32_t propertyId() const { return propertyId_; }
    int32_t buildingId() const { return buildingId_; }
    // The floor detector; null after `stop`.
    FloorDetector* floorDetector() { return floorDetector_.get(); }

    std::vector<Initialization> initializations() const;
    // The accepted initialisations alone, oldest first.
    std::vector<Initialization> acceptedInitializations() const;
    std::vector<FusedSample> fusedPositions() const;
    int servicesCreated() const;
    int resets() const;

  private:
    // The controller's initialisation task: acceptance, then the new service.
    void initialize(const AlgorithmInitializationEvent& event);

    const int32_t propertyId_;
    const int32_t buildingId_;
    IDataSourceListeners* const dataSources_;
    IDataProcessingListeners* const processing_;
    const PositionSink positionSink_;

    // Declared before the floor detector so that it exists whenever the detector can call in.
    SerialExecutionQueue queue_{"DetectionControllerDouble:"};

    // `serviceMutex_` guards the running service: the own queue replaces it, the floor detector's
    // queue reads its zone. The old service is destroyed after the lock is released, because its
    // destructor waits for a task that may be publishing into `recordMutex_`'s records.
    mutable Mutex serviceMutex_;
    std::unique_ptr<IAlgorithmService> service_ VL_GUARDED_BY(serviceMutex_);

    // `recordMutex_` guards the records and the acceptance state below it. Lock order: `serviceMutex_`
    // is never held while `recordMutex_` is taken, nor the reverse.
    mutable Mutex recordMutex_;
    int32_t floorId_ VL_GUARDED_BY(recordMutex_) = -1;
    DataSources lastInitSource_ VL_GUARDED_BY(recordMutex_) = NONE;
    bool beingDestroyed_ VL_GUARDED_BY(recordMutex_) = false;
    std::vector<Initialization> initializations_ VL_GUARDED_BY(recordMutex_);
    std::vector<FusedSample> fusedPositions_ VL_GUARDED_BY(recordMutex_);
    int servicesCreated_ VL_GUARDED_BY(recordMutex_) = 0;
    int resets_ VL_GUARDED_BY(recordMutex_) = 0;

    std::unique_ptr<FloorDetector> floorDetector_;
};

}  // namespace VelnoraCpp::TestSupport
