#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightProcessingController.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightTracker.h"

namespace VelnoraCpp {

// The delta-height processing controller of the accelerometer: it owns an AccelerometerDeltaHeightTracker
// and validates with the CheatingDeltaHeightValidator, which starts from the floor the engine believes the
// user is on. Its source is 200 (accelerometer). Threads and lifecycle as the base.
class AccelerometerDeltaHeightProcessingController final : public DeltaHeightProcessingController {
  public:
    static constexpr char kLogTag[] = "AccelerometerDeltaHeightProcessingController:";

    // Creates the classifier from the three bundles and the accelerometer's validator, then the tracker,
    // which registers itself for the smoothed accelerometer and gravity streams. None of the pointers is
    // owned; each may be null.
    AccelerometerDeltaHeightProcessingController(IDataSourceListeners* dataSourceListeners,
                                                 IDataProcessingListeners* dataProcessingListeners,
                                                 IDataFusionListeners* dataFusionListeners,
                                                 IRelativeHeightChangeListener* relativeHeightChangeListener,
                                                 IPossibleFloorChangeListener* possibleFloorChangeListener);
    // Sets the being-destroyed flag, destroys the tracker, then the base part.
    ~AccelerometerDeltaHeightProcessingController() override;

    bool isBeingDestroyed() const override;
    RelativeHeightChangeSource getSource() const override;
    int32_t getNumSteps(double startTime, double endTime) const override;
    std::string getLogTag() const override;
    std::optional<StableHeightChangeEvent> getTransitionStatus() override;

  private:
    std::unique_ptr<DeltaHeightTracker> tracker;
    std::atomic<bool> beingDestroyed{false};
};

}  // namespace VelnoraCpp
