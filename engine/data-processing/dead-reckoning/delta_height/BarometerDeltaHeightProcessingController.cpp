/*
 * Wires the barometer's tracker and validator into the shared delta-height controller and ties
 * their lifetimes together. The tracker reports running heights and height changes to this object,
 * while the validator asks the tracker for its newest sample time through a callback. That
 * callback holds a raw pointer, so it is set before the tracker is stored and cleared after the
 * tracker is destroyed.
 */
#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightProcessingController.h"

#include <utility>

#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightValidator.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

BarometerDeltaHeightProcessingController::BarometerDeltaHeightProcessingController(
    IDataSourceListeners* dataSourceListeners, IDataProcessingListeners* dataProcessingListeners,
    IDataFusionListeners* dataFusionListeners, IRelativeHeightChangeListener* relativeHeightChangeListener,
    IPossibleFloorChangeListener* possibleFloorChangeListener)
    : DeltaHeightProcessingController(dataSourceListeners, dataProcessingListeners, dataFusionListeners,
                                      relativeHeightChangeListener, possibleFloorChangeListener,
                                      std::make_unique<DeltaHeightClassifier>(
                                          dataSourceListeners, dataProcessingListeners, dataFusionListeners),
                                      std::make_unique<DeltaHeightValidator>()) {
    auto barometerTracker = std::make_unique<BarometerDeltaHeightTracker>(dataSourceListeners, this,
                                                                          dataProcessingListeners, this);
    // The validator runs on the tracker's queue, and the tracker is destroyed before the validator.
    BarometerDeltaHeightTracker* samples = barometerTracker.get();
    static_cast<DeltaHeightValidator&>(*validator).setLatestSampleTimeSource([samples] {
        return samples->latestSampleTime();
    });
    // Moving the pointer does not move the tracker itself, so the address captured in the callback
    // above stays valid.
    tracker = std::move(barometerTracker);
    beingDestroyed = false;
    debugLog.v("%s constructor", kLogTag);
}

BarometerDeltaHeightProcessingController::~BarometerDeltaHeightProcessingController() {
    // Set before the tracker goes, so a task still running on its queue sees this listener as
    // closing and skips its notifications.
    beingDestroyed = true;
    // Stops the tracker's queue, waiting for a validation that may be running on it.
    tracker.reset();
    // The validator outlives this body because the base holds it, so the callback must not keep
    // the address of the destroyed tracker.
    static_cast<DeltaHeightValidator&>(*validator).setLatestSampleTimeSource(nullptr);
}

bool BarometerDeltaHeightProcessingController::isBeingDestroyed() const { return beingDestroyed; }

RelativeHeightChangeSource BarometerDeltaHeightProcessingController::getSource() const {
    return RelativeHeightChangeSource::BAROMETER;
}

int32_t BarometerDeltaHeightProcessingController::getNumSteps(double startTime, double endTime) const {
    return DeltaHeightProcessingController::getNumSteps(startTime, endTime);
}

std::string BarometerDeltaHeightProcessingController::getLogTag() const { return kLogTag; }

std::optional<StableHeightChangeEvent> BarometerDeltaHeightProcessingController::getTransitionStatus() {
    return transitionStatusOf(tracker.get());
}

}  // namespace VelnoraCpp
