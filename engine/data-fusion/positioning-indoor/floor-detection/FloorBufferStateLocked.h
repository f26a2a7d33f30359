#pragma once

#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateLocked.h"

namespace VelnoraCpp {

// The locked state of the floor buffers: a rival floor must be 1.2 times the change ratio as probable,
// over a 30 s window.
class FloorBufferStateLocked : public DetectorBufferStateLocked {
  public:
    static constexpr char kLogTag[] = "FloorBufferStateLocked:";

    explicit FloorBufferStateLocked(DetectorBufferManager* manager);

    std::string getLogTag() const override { return kLogTag; }
};

}  // namespace VelnoraCpp
