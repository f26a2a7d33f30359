#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/service/controllers/IPositioningController.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class BaseParticle;
class DataProcessingConfig;
class GpsPosition;
class ParticleObservation;
class Step;

// The positioning controller for a user on a property but outside its buildings, where the property
// offers full positioning. It positions on the property level (building and floor -1). With the outdoor
// particle filter switched on (`AlgorithmParams::runPropertyPositioningParticleFilter`), fixes initialise
// and update the filter, steps move it and each step publishes the filter's estimate; switched off (the
// default) every fix becomes the position and steps only refresh the heading. Every position goes to the
// blue dot as a one-point fused estimate. It also judges whether a move into one of the property's
// buildings is plausible and proposes where positioning should restart there.
//
// Threads: fixes and steps arrive on their stages' threads and are only copied and posted. All filter
// work, the positions and the feasibility task run in order on the own queue
// "PropertyPositioningController:"; the developer particle plot runs on
// "PropertyPositioningController:Test:". `checkLocationStatusChangeFeasibility` blocks its caller until its
// task has run.
class PropertyPositioningController : public IPositioningController,
                                      private OnGpsCellularEventListener,
                                      private RealTimeStepListener,
                                      private PositioningListener,
                                      public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "PropertyPositioningController:";
    // The particle count the outdoor filter aims at.
    static constexpr int32_t kNumParticles = 1000;
    using Filter = PositioningParticleFilter<ParticleMaxProb>;

    // Sends the configuration of `propertyId` to `configChangeListener`, registers for fixes and steps
    // with `dataProcessingListeners` (each when set) and builds the outdoor filter when it is switched on.
    // Every pointer is borrowed and may be null.
    PropertyPositioningController(int32_t propertyId, IDataSourceListeners* dataSourceListeners,
                                  IDataProcessingListeners* dataProcessingListeners,
                                  IDataProcessingConfigChangeListener* configChangeListener,
                                  FusedPositionListener* fusedPositionListener,
                                  IAssistedPositioningRequests* assistedPositioningRequests,
                                  IBlueDotProvider* blueDotProvider);
    // Drops pending tasks (waiting for a running one) and unregisters; nothing is published afterwards.
    ~PropertyPositioningController() override;

    // Wi-Fi and BLE scans (BLE smoothing only when a building of the property has deployed beacons, with
    // their best proximity identifiers), connectivity, GPS/cellular every 2000 ms, peer advertisements
    // (listened to on iOS, sent on Android), sensors, dead reckoning and indoor/outdoor processing for the
    // property. Reads the map data of the property's buildings, which may load them.
    static std::unique_ptr<DataProcessingConfig> getDataProcessingConfig(int32_t propertyId);

    // Builds the outdoor filter unless one exists or the filter is switched off. Call on the own queue or
    // before any task runs.
    void initPositioningParticleFiler();
    // Feeds an observation to the filter: updates it, and injects around it when `inject` (first when the
    // scans are throttled and the observation carries signal positions). Own queue only.
    void processDataObservation(const ParticleObservation& observation, bool inject);
    void processInjection(const ParticleObservation& observation);
    // Posts the developer plot of a copy of `particles` on the plot queue (task "12").
    void plotParticles(const std::vector<std::shared_ptr<BaseParticle>>& particles);

    // NOT_FEASIBLE for state -1, FEASIBLE for states 0 and 1; otherwise task "654" judges a move into a
    // building of this property by the nearest valid entrance: below 25 m FEASIBLE (with a start in the
    // building when the entrance leads into it), below 50 m AMBIGUOUS, else FEASIBLE. Waits for the task.
    LocationStateFeasibility checkLocationStatusChangeFeasibility(
        std::shared_ptr<const LocationStatus> status) override;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getType() const override { return kLogTag; }
    std::string getLogTag() const override { return kLogTag; }

  private:
    // Listener entry points: each copies its input into a task on the own queue (nulls are dropped).
    void onProcessedGpsCellularEvent(const GpsPosition& fix) override;
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;

    // Tasks "123", "342" and "412".
    void processFix(const GpsPosition& fix);
    void processStep(const std::shared_ptr<const Step>& step);
    void publishPosition(const IPosition& position);
    // Task "654": the feasibility of moving into the status's building.
    LocationStateFeasibility judgeBuildingChange(const LocationStatus& status) const;
    // Whether the filter exists and is switched on.
    bool filterRuns() const;

    const int32_t propertyId_;
    std::unique_ptr<DataProcessingConfig> dataProcessingConfig_;
    SerialExecutionQueue executor_;
    SerialExecutionQueue plotExecutor_;
    // Read and written only by tasks on `executor_` (and by the constructor before any task).
    std::shared_ptr<Position> lastPosition_;
    std::shared_ptr<const HeadingData> lastHeading_;
    std::optional<MercatorTime> lastFix_;
    std::unique_ptr<Filter> particleFilter_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
