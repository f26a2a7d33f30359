#pragma once

// A stand-in for the service manager as building detection sees it: it listens to the location statuses
// of the indoor/outdoor processing manager and keeps one indoor controller (a DetectionControllerDouble)
// for the building the user is in. A status inside a building other than the current controller's
// replaces the controller by a new one for that building and hands it the status's init location; a
// status outside every building releases the controller. Outside buildings it also stands in for the
// property's own positioning, which these tests leave out: each processed satellite fix becomes the user
// position (Current::user_position) and goes to the position sink, as the outdoor blue dot would. Every
// status and every controller it made is recorded.
//
// Threads: statuses arrive on the building detector's queue; the double copies each into a task on its
// own queue "DetectionServiceManagerDouble:", so that controllers are built and destroyed there, never on
// the detector's queue. Fixes are handled on the fix stage's thread. The readers may be called from any
// thread.

#include <memory>
#include <vector>

#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "tests/support/DetectionControllerDouble.h"

namespace VelnoraCpp::TestSupport {

class DetectionServiceManagerDouble : public ILocationStatusChangeListener,
                                      public OnGpsCellularEventListener {
  public:
    // One controller the double made: its building, when, and the init location it was given.
    struct ControllerStart {
        int32_t buildingId;
        double startedAt_ms;
        std::shared_ptr<const LocationStatus::InitLoc> initLoc;
    };

    // The bundles and the sink are borrowed and handed to every controller with the loader; any pointer
    // may be null.
    DetectionServiceManagerDouble(IDataSourceListeners* dataSources, IDataProcessingListeners* processing,
                                  IAssistedPositioningRequests* requests,
                                  DetectionControllerDouble::FloorDetectorLoader loader,
                                  DetectionControllerDouble::PositionSink positionSink = nullptr);
    // Stops the own queue and releases the controller.
    ~DetectionServiceManagerDouble() override;

    DetectionServiceManagerDouble(const DetectionServiceManagerDouble&) = delete;
    DetectionServiceManagerDouble& operator=(const DetectionServiceManagerDouble&) = delete;

    bool isBeingDestroyed() const override;
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;
    // The outdoor user position while no controller runs; ignored otherwise.
    void onProcessedGpsCellularEvent(const GpsPosition& position) override;

    std::vector<std::shared_ptr<const LocationStatus>> statuses() const;
    std::vector<ControllerStart> controllerStarts() const;
    // The current controller, shared so that a reader keeps it while it reads; null outside buildings.
    std::shared_ptr<DetectionControllerDouble> controller() const;
    // Every controller made, oldest first (kept alive for their records after they were replaced).
    std::vector<std::shared_ptr<DetectionControllerDouble>> allControllers() const;

  private:
    // The status task: replaces or releases the controller.
    void handle(const std::shared_ptr<const LocationStatus>& status);
    // A new controller for `buildingId`, made current and recorded; the previous one is stopped.
    void replaceController(int32_t propertyId, int32_t buildingId,
                           const std::shared_ptr<const LocationStatus::InitLoc>& initLoc);

    IDataSourceListeners* const dataSources_;
    IDataProcessingListeners* const processing_;
    IAssistedPositioningRequests* const requests_;
    const DetectionControllerDouble::FloorDetectorLoader loader_;
    const DetectionControllerDouble::PositionSink positionSink_;

    SerialExecutionQueue queue_{"DetectionServiceManagerDouble:"};

    // `mutex_` guards everything below it. It is never held while a controller is built or stopped.
    mutable Mutex mutex_;
    bool beingDestroyed_ VL_GUARDED_BY(mutex_) = false;
    std::vector<std::shared_ptr<const LocationStatus>> statuses_ VL_GUARDED_BY(mutex_);
    std::vector<ControllerStart> starts_ VL_GUARDED_BY(mutex_);
    std::shared_ptr<DetectionControllerDouble> controller_ VL_GUARDED_BY(mutex_);
    // The property of the latest status; -1 before the first.
    int32_t propertyId_ VL_GUARDED_BY(mutex_) = -1;
    // Replaced controllers are stopped (DetectionControllerDouble::stop) but kept for their records.
    std::vector<std::shared_ptr<DetectionControllerDouble>> all_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp::TestSupport
