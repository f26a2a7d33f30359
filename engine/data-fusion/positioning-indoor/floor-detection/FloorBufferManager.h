#pragma once

#include <memory>
#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferManager.h"

namespace VelnoraCpp {

// The floor detector's buffers: 40 items per source, the floor states, floors named by their short names
// in logs. Reset at the end of construction.
//
// Threads: used only on the floor fusion's serial queue.
class FloorBufferManager : public DetectorBufferManager {
  public:
    static constexpr char kLogTag[] = "FloorBufferManager:";

    // Fuses with `weights` (not owned, may be null), replacing the decided floor when a rival is
    // `locStateChangeRatio` times as probable; `detailedDebug` traces the manager's own probability maps.
    FloorBufferManager(const IDataSourceWeights* weights, float locStateChangeRatio, bool detailedDebug);
    ~FloorBufferManager() override;

    std::string getLogTag() const override { return kLogTag; }

    // A new unlocked state, whatever the current one, so that whether the floor may lock follows the
    // barometer's validity now.
    void updateBarometerState();

  protected:
    std::unique_ptr<DetectorBufferStateUnlocked> newBufferStateUnlocked() override;
    std::unique_ptr<DetectorBufferStateLocked> newBufferStateLocked() override;
};

}  // namespace VelnoraCpp
