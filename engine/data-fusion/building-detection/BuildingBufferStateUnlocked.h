#pragma once

#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateUnlocked.h"

namespace VelnoraCpp {

// The unlocked state of the building buffers: locks at probability 0.75 over a 20 s window.
class BuildingBufferStateUnlocked : public DetectorBufferStateUnlocked {
  public:
    static constexpr char kLogTag[] = "BuildingBufferStateUnlocked:";

    explicit BuildingBufferStateUnlocked(DetectorBufferManager* manager);

    std::string getLogTag() const override { return kLogTag; }
};

}  // namespace VelnoraCpp
