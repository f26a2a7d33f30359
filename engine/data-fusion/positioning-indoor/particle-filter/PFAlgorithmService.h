#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/IAlgorithmService.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmResetListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"
#include "engine/data-processing/beacon-proximity/OnBeaconProximityListener.h"
#include "engine/data-processing/dead-reckoning/OnTurnDetectedListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-processing/mag-field/IMagneticDataReadyListener.h"
#include "engine/data-processing/wireless-rss/IRssBlePositionListener.h"
#include "engine/data-processing/wireless-rss/IRssWifiPositionListener.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocLocationListener.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/wifi-connectivity/OnWifiConnectivityUpdateListener.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class BaseParticle;
class IPointAccuracy;
class Step;

// The indoor particle filter of one building and floor. The indoor positioning controller creates one
// per (re)start of the filter and destroys it when it starts the next one. The service builds the filter
// with the indoor strategies, initialises it from the event it was created with, listens to the
// processing stages and runs every piece of filter work as a named task on its own serial queue
// "PFAlgorithmService:". It publishes the filter's estimate after initialisation and after every step to
// its fused-position listener, on that queue. It never restarts its own filter: a bad convergence clears
// Current::algorithm_service_init, and floor detection asks the controller for a new service.
//
// Threads: the listener entry points run on the broadcasting stages' threads; they read `is_running_`
// and the AlgorithmParams switches, copy their input into a task and return at once. The constructor and
// the destructor run on the controller's thread. Developer plots run on a second queue with copies of
// what they plot. The destructor waits for a running task, drops the queued ones and publishes nothing
// afterwards. The bundles and listeners passed in are borrowed and must outlive the service.
class PFAlgorithmService : public IAlgorithmService,
                           public RealTimeStepListener,
                           public OnGpsCellularEventListener,
                           public OnWifiConnectivityUpdateListener,
                           public IRssWifiPositionListener,
                           public IRssBlePositionListener,
                           public ICoreLocationEstimateIOSListener,
                           public BleAdHocLocationListener,
                           public OnBeaconProximityListener,
                           public OnTurnDetectedListener,
                           public IMagneticDataReadyListener,
                           public OnAlgorithmResetListener,
                           public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "PFAlgorithmService:";

    using Filter = PositioningParticleFilter<ParticleMaxProb>;
    // Builds the filter in place of the building's strategies; may return null (no filter).
    using FilterFactory = std::function<std::unique_ptr<Filter>()>;

    // Starts the queues, posts the initialisation (task "1") and registers with both bundles (each may
    // be null). Every pointer is borrowed.
    PFAlgorithmService(int propertyId, int buildingId, int floorId, IDataSourceListeners* dataSources,
                       IDataProcessingListeners* processing, FusedPositionListener* fusedListener,
                       OnAlgorithmResetListener* resetListener, const AlgorithmInitializationEvent& event);
    // The same, with the filter built by `filterFactory` instead of from the building's parameters. For
    // tests that drive the service with strategy doubles.
    PFAlgorithmService(int propertyId, int buildingId, int floorId, IDataSourceListeners* dataSources,
                       IDataProcessingListeners* processing, FusedPositionListener* fusedListener,
                       OnAlgorithmResetListener* resetListener, const AlgorithmInitializationEvent& event,
                       FilterFactory filterFactory);
    // Unregisters, waits for a running task, drops the queued ones, clears
    // Current::algorithm_service_init and releases the timer and the filter.
    ~PFAlgorithmService() override;

    PFAlgorithmService(const PFAlgorithmService&) = delete;
    PFAlgorithmService& operator=(const PFAlgorithmService&) = delete;

    // The indoor filter the service runs, on the strategies and the parameters of `buildingId` (those of
    // `floorId` where they vary by floor), with `numParticles` particles; null when the building's
    // parameters are not cached. The service picks the count by device; a caller may give it a smaller
    // one (to a filter factory) to run the same filter cheaper.
    static std::unique_ptr<Filter> makeFilter(int buildingId, int floorId, int numParticles);

    std::string getLogTag() const override { return kLogTag; }
    bool isBeingDestroyed() const override { return being_destroyed_.load(); }

    // Only logs: the filter's own convergence check handles resets.
    void onAlgorithmReset(const AlgorithmInitializationEvent& event) override;

    // Listener entry points: each posts its task only while the filter runs and its source is switched
    // on (AlgorithmParams); otherwise the input is dropped.
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    void onProcessedGpsCellularEvent(const GpsPosition& position) override;
    void onWifiConnectivityUpdate(std::shared_ptr<const ConnectedAccessPointInfo> info) override;
    void onRssWifiPositions(std::shared_ptr<const RssPositions> positions) override;
    void onRssBlePositions(std::shared_ptr<const RssPositions> positions) override;
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t value) override;
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) override;
    void onTurnDetected(std::shared_ptr<const Turn> turn) override;
    void onMotionTypeStateChange(TurnDetector::MotionType motionType) override;
    void onMagneticDataReady(std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>> data) override;

  private:
    // Starts both queues and posts the initialisation (task "1").
    void processAlgorithmInitialization(const AlgorithmInitializationEvent& event);
    // Task "1".
    void initialize(const AlgorithmInitializationEvent& event);
    // The indoor filter for this building and floor; null when the building parameters are not cached.
    std::unique_ptr<Filter> loadParticleFilter() const;
    // Task "10".
    void processStep(const std::shared_ptr<const Step>& step);
    // The unnamed task of a timer tick (only without inertial processing).
    void processTimerCycle();
    // Posts the observation task `name`: an observation filled by `fill` (on `executor_`) goes through
    // `processDataObservation`, then the task logs `closingFormat` with the tag and its milliseconds.
    void postObservation(const std::string& name, bool allowInjection, const char* closingFormat,
                         std::function<void(ParticleObservation&)> fill);
    // The platform position with the building's accuracy floor: unchanged when its accuracy is at least
    // `min_imdf_accuracy_`, otherwise a copy with that accuracy. Null for null.
    std::shared_ptr<const IPosition> withAccuracyFloor(
        const std::shared_ptr<const IPosition>& position) const;
    // Posts `task` on `executor_` under `name` with priority 0.
    void post(const std::string& name, std::function<void()> task);
    // Injection before or after the update, as the building's injection level and the throttle mode say.
    void processDataObservation(const ParticleObservation& observation, bool allowInjection);
    void processInjection(const ParticleObservation& observation);
    // Posts the publication (task "412") of a non-null estimate.
    void processFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate);
    void publish(const std::shared_ptr<FusedPositionEstimate>& estimate);
    // Developer plots, each a task on `executor_test_`.
    void plotInitEllipse(const IPointAccuracy& accuracy);
    void plotParticles(const std::vector<std::shared_ptr<BaseParticle>>& particles);
    void plotFusedPositionEllipses(std::shared_ptr<FusedPositionEstimate> estimate);

    // Every filter task runs on `executor_`; the developer plots on `executor_test_`. Declared first so
    // that they are destroyed last.
    SerialExecutionQueue executor_;
    SerialExecutionQueue executor_test_;
    // Written by the constructor after task "1" was posted, read by the platform-position task.
    std::atomic<float> min_imdf_accuracy_{10.0F};
    // `particle_filter_`, `timer_` and `last_step_` are touched only by tasks on `executor_`, and by the
    // destructor after that queue has stopped and its running task has ended; the queue orders those
    // accesses, so they need no lock.
    std::unique_ptr<Filter> particle_filter_;
    std::unique_ptr<CallbackTimer> timer_;
    std::shared_ptr<const Step> last_step_;
    std::atomic<bool> is_running_{false};
    std::atomic<bool> being_destroyed_{false};
    // Set only by the test constructor; empty otherwise.
    const FilterFactory filterFactory_;
};

}  // namespace VelnoraCpp
