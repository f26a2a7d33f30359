#pragma once

#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateLocked.h"

namespace VelnoraCpp {

// The locked state of the building buffers: a rival building must be 2.67 times the change ratio as
// probable, over a 30 s window.
class BuildingBufferStateLocked : public DetectorBufferStateLocked {
  public:
    static constexpr char kLogTag[] = "BuildingBufferStateLocked:";

    explicit BuildingBufferStateLocked(DetectorBufferManager* manager);

    std::string getLogTag() const override { return kLogTag; }
};

}  // namespace VelnoraCpp
