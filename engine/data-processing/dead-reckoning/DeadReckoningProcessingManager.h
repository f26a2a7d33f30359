#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/models/MercatorColour.h"
#include "engine/core/models/interfaces/IDataProcessingManager.h"
#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/OnRawStepDetectedListener.h"
#include "engine/data-processing/dead-reckoning/OnTurnDetectedListener.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/TrajectoryGraphListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IRelativeHeightChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/dead-reckoning/phone-placement/IPlacementChangeListener.h"
#include "engine/data-processing/mag-field/IMagneticDataReadyListener.h"
#include "engine/data-sources/background/OnSustainedBackgroundListener.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class DeltaHeightProcessingController;
class IAttitudeTracker;
class IDataFusionListeners;
class IDataProcessingListeners;
class IDataSourceListeners;
class HeadingTrackingController;
class MagFieldController;
class PhonePlacementController;
class Step;
class StepDetector;
class TrajectoryGraphGenerator;
class TurnDetector;

// The hub of dead reckoning. For the current property it builds the dead-reckoning parts (they register
// with the sensor intake themselves), turns every raw step of the step detector into a complete `Step`
// that the parts enrich, and republishes the parts' results on its nine channels, always from its own
// queue: ":Step", ":Moving", ":Placement", ":Heading", ":Turn", ":TrajGraph", ":FloorChange",
// ":RelHeight" and ":MagData", each an observable named by the log tag followed by the suffix. The parts:
// the step detector, the attitude filter, heading tracking, the placement controller, the magnetic-field
// controller, the delta-height controller (barometric or accelerometric, chosen when it is first built)
// and the trajectory graph generator. The hub builds no turn detector; one built on the hub
// registers itself on ":Step" and ":Placement" and reports through the hub's turn listener face. The
// placement controller attaches no classifier and nothing feeds the trajectory graph generator, so
// ":Placement", ":Turn" and ":TrajGraph" carry nothing in this wiring.
//
// Threads:
// - `applyConfig`, `start` and `stop` run on the caller's thread; `start` posts its work on the hub's
//   queue and waits for it; `stop` stops the queue first and then releases the parts on the caller's
//   thread. Call them from one thread at a time.
// - Listener entry points (called by the parts on their own threads) copy the event into a task on the
//   queue and return at once; after `stop` those tasks are ignored.
// - The three queries may be called from any thread, also while `start` or `stop` runs; `stop` waits
//   for a height query that is running.
// - Developer plots run on a second queue, so plotting never delays a step.
// - Listeners of every channel are called on the hub's queue, in the order the parts reported.
// Ownership: the hub owns the parts; the attitude filter is shared with the parts that read it from
// their own threads, so a filter replaced for a new property lives until its last reader lets go.
class DeadReckoningProcessingManager : public IDataProcessingManager,
                                       public virtual ILogTag,
                                       private SerialExecutionQueueProvider,
                                       public Observable<RealTimeStepListener>,
                                       public Observable<IsMovingListener>,
                                       public Observable<IPlacementChangeListener>,
                                       public Observable<OnHeadingEstimateListener>,
                                       public Observable<OnTurnDetectedListener>,
                                       public Observable<TrajectoryGraphListener>,
                                       public Observable<IPossibleFloorChangeListener>,
                                       public Observable<IRelativeHeightChangeListener>,
                                       public Observable<IMagneticDataReadyListener>,
                                       private OnRawStepDetectedListener,
                                       private IsMovingListener,
                                       private OnSustainedBackgroundListener,
                                       private IPlacementChangeListener,
                                       private OnHeadingEstimateListener,
                                       private OnTurnDetectedListener,
                                       private TrajectoryGraphListener,
                                       private IPossibleFloorChangeListener,
                                       private IRelativeHeightChangeListener,
                                       private IMagneticDataReadyListener {
  public:
    static constexpr char kLogTag[] = "DeadReckoningProcessingManager:";
    // The longest step the hub publishes, metres: a running stride. A longer one comes from a bad motion
    // sample and is cut to this length.
    static constexpr float kMaxStepLength_m = 2.0F;

    // The three bundles are borrowed and may be null. Both queues run from construction; no part is
    // built and nothing is registered anywhere.
    DeadReckoningProcessingManager(IDataSourceListeners* dataSources,
                                   IDataProcessingListeners* dataProcessingListeners,
                                   IDataFusionListeners* dataFusionListeners);
    // Stops (see `stop`) and releases everything; no listener is called afterwards.
    ~DeadReckoningProcessingManager() override;

    DeadReckoningProcessingManager(const DeadReckoningProcessingManager&) = delete;
    DeadReckoningProcessingManager& operator=(const DeadReckoningProcessingManager&) = delete;

    bool isBeingDestroyed() const override { return is_being_destroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // Starts for the configuration's property and building when it asks for dead reckoning; otherwise
    // (null included) stops. Returns the result of `start` or `stop`.
    bool applyConfig(const DataProcessingConfig* config) override;
    // Builds or keeps the parts for the property and building (on the hub's queue, waited for). False
    // when the property is unknown to the map data (nothing changes) or when there is no usable
    // data-source bundle (the parts are built all the same).
    bool start(int32_t propertyId, int32_t buildingId);
    // Stops the queue, dropping its pending tasks, and releases the parts. Always true.
    bool stop();

    // The attitude filter's phone heading (radians) with its standard deviation; empty without a filter.
    std::optional<HeadingData> getCurPhoneHeading() const;
    // The vertical movement the delta-height controller's tracker is in, if any; empty without a
    // controller.
    std::optional<StableHeightChangeEvent> getCurTransitionStatus() const;
    // The floor change that `event` would amount to, computed on the calling thread (no listener is
    // called); empty without a controller or when it is no floor change.
    std::optional<FloorChange> getPossibleFloorChangeEvent(StableHeightChangeEvent event) const;

    // Registration on the channels, chosen by the listener's type.
    using Observable<RealTimeStepListener>::registerObserver;
    using Observable<RealTimeStepListener>::unRegisterObserver;
    using Observable<IsMovingListener>::registerObserver;
    using Observable<IsMovingListener>::unRegisterObserver;
    using Observable<IPlacementChangeListener>::registerObserver;
    using Observable<IPlacementChangeListener>::unRegisterObserver;
    using Observable<OnHeadingEstimateListener>::registerObserver;
    using Observable<OnHeadingEstimateListener>::unRegisterObserver;
    using Observable<OnTurnDetectedListener>::registerObserver;
    using Observable<OnTurnDetectedListener>::unRegisterObserver;
    using Observable<TrajectoryGraphListener>::registerObserver;
    using Observable<TrajectoryGraphListener>::unRegisterObserver;
    using Observable<IPossibleFloorChangeListener>::registerObserver;
    using Observable<IPossibleFloorChangeListener>::unRegisterObserver;
    using Observable<IRelativeHeightChangeListener>::registerObserver;
    using Observable<IRelativeHeightChangeListener>::unRegisterObserver;
    using Observable<IMagneticDataReadyListener>::registerObserver;
    using Observable<IMagneticDataReadyListener>::unRegisterObserver;

  private:
    // Listener entry points: each copies its event into a task on the queue (nulls are dropped).
    void onRawStepDetected(std::shared_ptr<const StepRaw> step) override;
    void onIsUserMovingUpdate(bool stationary) override;
    void onSustainedBackgroundEvent(bool isForeground) override;
    void onPlacementChange(std::shared_ptr<const PlacementChange> change) override;
    void onHeadingEstimate(std::shared_ptr<const HeadingEstimate> estimate) override;
    void onTurnDetected(std::shared_ptr<const Turn> turn) override;
    void onMotionTypeStateChange(TurnDetector::MotionType motionType) override;
    void onTrajectoryGraphUpdate(std::shared_ptr<const TrajectoryGraph> graph) override;
    void onPossibleFloorChangeOccurred(const FloorChange& change) override;
    void onPossibleFloorChangeStarted(FloorChange::Direction direction) override;
    void onPossibleFloorChangeEnded(FloorChangeValidity validity) override;
    void onRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                double timestamp) override;
    void onMagneticDataReady(std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>> data) override;

    // The start task (tag "1"); true when the hub runs with a usable data-source bundle.
    bool startTask(int32_t propertyId, int32_t buildingId);
    // Builds, enriches and publishes the step of a raw step (task "4").
    void publishStep(const StepRaw& raw);
    void notifyObservers_Step(const std::shared_ptr<const Step>& step);
    void notifyObservers_Stationary(bool stationary);
    void notifyObservers_PlacementChange(const std::shared_ptr<const PlacementChange>& change);
    void notifyObservers_HeadingEstimate(const std::shared_ptr<const HeadingEstimate>& estimate);
    void notifyObservers_Turn(const std::shared_ptr<const Turn>& turn);
    void notifyObservers_MotionType(TurnDetector::MotionType motionType);
    void notifyObservers_TrajectoryGraphUpdate(const std::shared_ptr<const TrajectoryGraph>& graph);
    void notifyFloorChangeOccurred(const FloorChange& change);
    // The two developer plots of a published step (tasks "166" and "534" on `executor_test_`).
    void plotDeltaGyroTrajectory(const Step& step);
    void plotEskfTrajectory(const Step& step);
    // The attitude filter now (null when none), copied under `partsMutex_`.
    std::shared_ptr<IAttitudeTracker> attitudeTracker() const;

    // The members the hub's Part names keep their names.
    IDataSourceListeners* const data_sources_;
    // Handed to the delta-height controller.
    IDataProcessingListeners* const data_processing_listeners_;
    IDataFusionListeners* const data_fusion_listeners_;
    const float step_length_coefficient_ = 0.6F;

    // Lifecycle state and parts other than the attitude filter: written by the start task on the queue and
    // by `stop` after it has stopped the queue (which waits for a running task), read by tasks on the
    // queue. The queue's own lock orders those accesses, so they need no lock of their own.
    int32_t cur_property_id_ = -1;
    int32_t cur_building_id_ = -1;
    std::unique_ptr<StepDetector> step_detector_;
    std::unique_ptr<PhonePlacementController> placement_controller_;
    std::unique_ptr<HeadingTrackingController> heading_tracking_controller_;
    std::unique_ptr<TrajectoryGraphGenerator> trajectory_graph_generator_;
    // Stays empty: the hub builds no turn detector (see the class comment).
    std::unique_ptr<TurnDetector> turn_detector_;
    std::unique_ptr<MagFieldController> mag_field_controller_;

    // `heightMutex_` guards the delta-height controller, which two queries call from other threads: it is
    // held for the whole of such a call, for its creation and building change in the start task, and
    // while `stop` takes it out (its destruction runs after the lock is released).
    mutable Mutex heightMutex_;
    std::unique_ptr<DeltaHeightProcessingController> delta_height_processing_controller_
        VL_GUARDED_BY(heightMutex_);

    // `partsMutex_` guards the attitude filter, which the heading query, heading tracking and the
    // magnetic-field controller read from other threads: it is held for every replacement and for the
    // copy a reader takes, never while calling a part. The two locks are never held together.
    mutable Mutex partsMutex_;
    std::shared_ptr<IAttitudeTracker> attitude_tracker_ VL_GUARDED_BY(partsMutex_);

    std::atomic<bool> is_being_destroyed_{false};
    // The points of the two developer plots (map metres), created on first use; touched only by tasks on
    // `executor_test_`, which is declared after them so that it stops before they go.
    std::unique_ptr<std::vector<Mercator>> delta_gyro_trajectory_;
    std::unique_ptr<std::vector<MercatorColour>> eskf_trajectory_;
    // Second queue, named by the log tag followed by "Test:", for the developer plots only.
    SerialExecutionQueue executor_test_;
};

}  // namespace VelnoraCpp
