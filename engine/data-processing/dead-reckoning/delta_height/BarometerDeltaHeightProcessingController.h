#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightProcessingController.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightTracker.h"

namespace VelnoraCpp {

// The delta-height processing controller of the barometer: it owns a BarometerDeltaHeightTracker and
// validates with the barometric DeltaHeightValidator, whose elevator rule measures time against the
// tracker's newest sample time, the same "now" the tracker waits by. Its source is 100 (barometer).
// Threads and lifecycle as the base.
class BarometerDeltaHeightProcessingController final : public DeltaHeightProcessingController {
  public:
    static constexpr char kLogTag[] = "BarometerDeltaHeightProcessingController:";

    // Creates the classifier from the three bundles and the barometric validator, then the tracker,
    // which registers itself for barometer samples, sampling rates and steps. None of the pointers is
    // owned; each may be null.
    BarometerDeltaHeightProcessingController(IDataSourceListeners* dataSourceListeners,
                                             IDataProcessingListeners* dataProcessingListeners,
                                             IDataFusionListeners* dataFusionListeners,
                                             IRelativeHeightChangeListener* relativeHeightChangeListener,
                                             IPossibleFloorChangeListener* possibleFloorChangeListener);
    // Sets the being-destroyed flag, destroys the tracker, then the base part.
    ~BarometerDeltaHeightProcessingController() override;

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
