#pragma once

#include <cstdint>
#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferStateUnlocked.h"

namespace VelnoraCpp {

// The unlocked state of the floor buffers: locks at probability 0.75 over a 20 s window, and only when the
// barometer is valid as the state is made (so a phone without a working barometer never locks a floor).
//
// Without that barometer nothing confirms a change of floor, and the radio alone may favour a neighbouring
// floor for a few scans. A floor that passes the test it would lock by with a barometer is held: a rival
// replaces it only after leading the fused map for the lock span (three quarters of the window, as long as
// that test asks a floor to last). A floor not yet held (the first floor of a walk, often a guess) gives
// way by the change ratio alone, as every unlocked floor does with a barometer. User input is never held
// back.
class FloorBufferStateUnlocked : public DetectorBufferStateUnlocked {
  public:
    static constexpr char kLogTag[] = "FloorBufferStateUnlocked:";
    // How long a rival must have led the fused map before it replaces a held floor, and how long a floor's
    // evidence and decision must last for it to be held, milliseconds.
    static constexpr double kLeadSpan_ms = 15000.0;

    explicit FloorBufferStateUnlocked(DetectorBufferManager* manager);

    std::string getLogTag() const override { return kLogTag; }
    BufferState checkForBufferStateTransition(DataSources source, int32_t id, double time_ms, double oldest_ms,
                                              const LocStateProbMap& probMap) override;

    // Whether the settings use the barometer and the phone is not reporting zero barometer samples.
    static bool isBarometerValid();

  private:
    // Follows the fused map's most probable floor (ties as the change rule breaks them) and since when it
    // has led.
    void followLeader(const LocStateProbMap& probMap, double time_ms);

    int32_t leaderId_ = -1;
    double leaderSince_ms_ = 0.0;
    // The floor that passed the lock test (probability, evidence and decision all lasting the lock span)
    // while it was decided, -1 for none.
    int32_t heldFloorId_ = -1;
};

}  // namespace VelnoraCpp
