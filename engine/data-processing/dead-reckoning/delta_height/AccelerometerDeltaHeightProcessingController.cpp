/*
 * Connects an accelerometer tracker to the shared delta-height controller. The base part gets the
 * classifier and the validator, while the tracker reports its heights back to this object and so
 * keeps a pointer to it. That pointer sets the lifecycle: the tracker is created after the base
 * part and destroyed before it.
 */
#include "engine/data-processing/dead-reckoning/delta_height/AccelerometerDeltaHeightProcessingController.h"

#include "engine/data-processing/dead-reckoning/delta_height/AccelerometerDeltaHeightTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/CheatingDeltaHeightValidator.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

AccelerometerDeltaHeightProcessingController::AccelerometerDeltaHeightProcessingController(
    IDataSourceListeners* dataSourceListeners, IDataProcessingListeners* dataProcessingListeners,
    IDataFusionListeners* dataFusionListeners, IRelativeHeightChangeListener* relativeHeightChangeListener,
    IPossibleFloorChangeListener* possibleFloorChangeListener)
    : DeltaHeightProcessingController(dataSourceListeners, dataProcessingListeners, dataFusionListeners,
                                      relativeHeightChangeListener, possibleFloorChangeListener,
                                      std::make_unique<DeltaHeightClassifier>(
                                          dataSourceListeners, dataProcessingListeners, dataFusionListeners),
                                      std::make_unique<CheatingDeltaHeightValidator>()) {
    // `this` is passed twice: once as the listener for relative heights, once as the listener for
    // height change events.
    tracker = std::make_unique<AccelerometerDeltaHeightTracker>(dataSourceListeners, this, this);
    beingDestroyed = false;
    debugLog.v("%s constructor", kLogTag);
}

AccelerometerDeltaHeightProcessingController::~AccelerometerDeltaHeightProcessingController() {
    // The flag is raised first, so a caller asking isBeingDestroyed during the teardown already
    // gets true. Resetting the tracker in the body, while this class's overrides and members still
    // exist, keeps its pointer to this object valid until it is gone.
    beingDestroyed = true;
    tracker.reset();
}

bool AccelerometerDeltaHeightProcessingController::isBeingDestroyed() const { return beingDestroyed; }

RelativeHeightChangeSource AccelerometerDeltaHeightProcessingController::getSource() const {
    return RelativeHeightChangeSource::ACCELEROMETER;
}

int32_t AccelerometerDeltaHeightProcessingController::getNumSteps(double startTime, double endTime) const {
    // The qualified name selects the base version; an unqualified call would recurse.
    return DeltaHeightProcessingController::getNumSteps(startTime, endTime);
}

std::string AccelerometerDeltaHeightProcessingController::getLogTag() const { return kLogTag; }

std::optional<StableHeightChangeEvent> AccelerometerDeltaHeightProcessingController::getTransitionStatus() {
    return transitionStatusOf(tracker.get());
}

}  // namespace VelnoraCpp
