#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Direction.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightClassifier.h"
#include "engine/data-processing/dead-reckoning/delta_height/IDeltaHeightValidator.h"
#include "engine/data-processing/dead-reckoning/delta_height/IDetermineTransitionStatus.h"
#include "engine/data-processing/dead-reckoning/delta_height/IHeightChangeEventListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IRelativeHeightChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/RelativeHeightChangeSource.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class DeltaHeightTracker;
class IDataFusionListeners;
class IDataProcessingListeners;
class IDataSourceListeners;

// Turns the height changes a tracker measures into floor-change events. The tracker (owned by a variant,
// which chooses the sensor) reports the running relative height, the start and end of a vertical
// movement and each settled change; the controller forwards the relative height, checks a start against
// the map before announcing it, and runs each settled change through the classifier and the validator to
// a FloorChange for the possible-floor-change listener.
//
// Threads: the tracker calls `onRelativeHeightChange`, `onVerticalStateChange` and `onStableHeightChange`
// on its own queue; classification and validation run there, and only the listener calls move onto the
// controller's queue (named by kLogTag). `onVerticalStateChange` blocks until its announcement has run.
// `setPropertyBuilding` and `onPossibleStableHeightChange` run on the caller's thread. The listener
// pointers (not owned) are fixed at construction and must outlive the controller.
//
// Lifecycle: a variant's destructor sets its being-destroyed flag and destroys its tracker; then this
// base stops its queue discarding the pending tasks, and destroys the queue, the validator and the
// classifier, in that order.
class DeltaHeightProcessingController : public IRelativeHeightChangeListener,
                                        public IHeightChangeEventListener,
                                        public IDetermineTransitionStatus {
  public:
    static constexpr char kLogTag[] = "DeltaHeightProcessingController:";

    // Stores the pointers (none owned; each may be null), takes ownership of the classifier and the
    // validator (either may be null) and creates the queue.
    DeltaHeightProcessingController(IDataSourceListeners* dataSourceListeners,
                                    IDataProcessingListeners* dataProcessingListeners,
                                    IDataFusionListeners* dataFusionListeners,
                                    IRelativeHeightChangeListener* relativeHeightChangeListener,
                                    IPossibleFloorChangeListener* possibleFloorChangeListener,
                                    std::unique_ptr<DeltaHeightClassifier> classifier,
                                    std::unique_ptr<IDeltaHeightValidator> validator);
    // Stops the queue, discarding its pending tasks.
    ~DeltaHeightProcessingController() override;

    DeltaHeightProcessingController(const DeltaHeightProcessingController&) = delete;
    DeltaHeightProcessingController& operator=(const DeltaHeightProcessingController&) = delete;

    bool isBeingDestroyed() const override = 0;
    // Forwards the values to the relative-height listener from the controller's queue. A non-finite
    // height or time is dropped.
    void onRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                double timestamp) override;
    // 100 for the barometric variant, 200 for the accelerometric one.
    virtual RelativeHeightChangeSource getSource() const = 0;
    // The classifier's count of steps between the two times (Unix milliseconds); 0 without a classifier.
    // The base's definition does the counting; variants return it.
    virtual int32_t getNumSteps(double startTime, double endTime) const = 0;
    // The controller's queue (owned by the controller).
    virtual SerialExecutionQueue* getExecutor();
    virtual std::string getLogTag() const;
    // Validates the settled change. A floor change is handed to the listener's
    // `onPossibleFloorChangeOccurred` from the controller's queue and true returned; a rejected change
    // returns false and tells nobody. Without a validator an invalid end is reported and true returned.
    bool onStableHeightChange(const StableHeightChangeEvent& event) override;
    // Announces the start (direction up or down, once the map confirms it) or the end (horizontal; valid
    // when the event's height is 0) of a vertical movement, waiting until the listener has been called.
    // True when the listener was called.
    bool onVerticalStateChange(Direction direction, const StableHeightChangeEvent& event) override;
    // The tracker's movement in progress, or nothing.
    std::optional<StableHeightChangeEvent> getTransitionStatus() override = 0;

    // Passes the building to the validator and then to the classifier, each when present.
    void setPropertyBuilding(int32_t propertyId, int32_t buildingId);
    // The floor change the settled change amounts to, computed on the calling thread; no listener is
    // called.
    std::optional<FloorChange> onPossibleStableHeightChange(const StableHeightChangeEvent& event);

  protected:
    // The floor change of a settled change: the classifier's weights and closest positions (else
    // uniform weights and the current user position as the end position), through the validator.
    // Nothing without a validator.
    std::optional<FloorChange> getFloorChange(const StableHeightChangeEvent& event);
    // Whether the user's floor at the start of the change has a transition-type weight above 0 in the
    // classification of the change. Needs the classifier.
    bool isVerticalStateChangeValid(Direction direction, const StableHeightChangeEvent& event);
    // The tracker's movement in progress, or nothing without a tracker: what the variants return.
    static std::optional<StableHeightChangeEvent> transitionStatusOf(DeltaHeightTracker* tracker);

    IDataSourceListeners* dataSourceListeners;
    IDataProcessingListeners* dataProcessingListeners;
    IDataFusionListeners* dataFusionListeners;
    std::unique_ptr<DeltaHeightClassifier> classifier;
    std::unique_ptr<IDeltaHeightValidator> validator;
    IRelativeHeightChangeListener* relativeHeightChangeListener;
    IPossibleFloorChangeListener* possibleFloorChangeListener;
    SerialExecutionQueue queue;
};

}  // namespace VelnoraCpp
