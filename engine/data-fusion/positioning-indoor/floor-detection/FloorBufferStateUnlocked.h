#pragma once

#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateUnlocked.h"

namespace VelnoraCpp {

// The unlocked state of the floor buffers: locks at probability 0.75 over a 20 s window, and only when the
// barometer is valid as the state is made (so a phone without a working barometer never locks a floor).
class FloorBufferStateUnlocked : public DetectorBufferStateUnlocked {
  public:
    static constexpr char kLogTag[] = "FloorBufferStateUnlocked:";

    explicit FloorBufferStateUnlocked(DetectorBufferManager* manager);

    std::string getLogTag() const override { return kLogTag; }

    // Whether the settings use the barometer and the phone is not reporting zero barometer samples.
    static bool isBarometerValid();
};

}  // namespace VelnoraCpp
