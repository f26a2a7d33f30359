#pragma once

#include <memory>
#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferManager.h"

namespace VelnoraCpp {

// The building detector's buffers: 40 items per source, the building states, buildings named by their
// names in logs (id -1 stands for the property outside every building). Reset at the end of construction.
//
// Threads: used only on the building fusion's serial queue.
class BuildingBufferManager : public DetectorBufferManager {
  public:
    static constexpr char kLogTag[] = "BuildingDetectorFusion:";

    // Fuses with `weights` (not owned, may be null), replacing the decided building when a rival is
    // `locStateChangeRatio` times as probable; `detailedDebug` traces the manager's own probability maps.
    BuildingBufferManager(const IDataSourceWeights* weights, float locStateChangeRatio, bool detailedDebug);
    ~BuildingBufferManager() override;

    std::string getLogTag() const override { return kLogTag; }

    // Near a building entrance a locked decision unlocks, so that the user may walk into another building;
    // an unlocked one stays as it is.
    void processNearbyBuildingEntrance();

  protected:
    std::unique_ptr<DetectorBufferStateUnlocked> newBufferStateUnlocked() override;
    std::unique_ptr<DetectorBufferStateLocked> newBufferStateLocked() override;
};

}  // namespace VelnoraCpp
