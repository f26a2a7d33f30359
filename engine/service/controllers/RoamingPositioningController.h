#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/service/controllers/IPositioningController.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class DataProcessingConfig;
class GpsPosition;

// The positioning strategy while the user is on no property: no particle filter and no floor or building
// detection. It asks the hub for GPS/cellular fixes and indoor/outdoor detection only, and turns every
// processed fix into a one-point fused estimate (no property, building or floor) for the blue dot.
//
// Threads: fixes arrive on the GPS/cellular stage's thread and are only copied and posted; the estimate is
// built and delivered on the controller's own queue "RoamingPositioningController:". The assisted-
// positioning slots keep the interface's defaults.
class RoamingPositioningController : public IPositioningController,
                                     private OnGpsCellularEventListener,
                                     public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "RoamingPositioningController:";

    // Sends the configuration to `configChangeListener` and registers for processed fixes with
    // `dataProcessingListeners`, each when set. Every pointer is borrowed and may be null.
    RoamingPositioningController(IDataSourceListeners* dataSourceListeners,
                                 IDataProcessingListeners* dataProcessingListeners,
                                 IDataProcessingConfigChangeListener* configChangeListener,
                                 FusedPositionListener* fusedPositionListener,
                                 IAssistedPositioningRequests* assistedPositioningRequests,
                                 IBlueDotProvider* blueDotProvider);
    // Drops pending fixes (waiting for a running task) and unregisters; nothing is delivered afterwards.
    ~RoamingPositioningController() override;

    // GPS/cellular source every 30000 ms with its processing, and indoor/outdoor processing; all else off.
    static std::unique_ptr<DataProcessingConfig> getDataProcessingConfig();

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getType() const override { return kLogTag; }
    std::string getLogTag() const override { return kLogTag; }

  private:
    // Copies the fix and posts task "431", which delivers it as a one-point estimate.
    void onProcessedGpsCellularEvent(const GpsPosition& fix) override;
    // Task "431".
    void publishFix(const GpsPosition& fix);

    std::unique_ptr<DataProcessingConfig> dataProcessingConfig_;
    // Declared after the configuration, so that it is destroyed first.
    SerialExecutionQueue executor_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
