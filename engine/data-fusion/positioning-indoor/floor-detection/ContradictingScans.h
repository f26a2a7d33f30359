#pragma once

#include <cstdint>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/LocationStateEstimate.h"

namespace VelnoraCpp {

// The run of consecutive fingerprint scans that contradict the decided floor and agree on another one.
// A scan contradicts a floor when it gives it less than the contradiction probability (or nothing); it
// agrees with the run when its most probable floor is the run's. Once kScansToGiveUp scans in a row have
// done both, the decided floor has lost its support: the floor detector gives it up for the floor they
// name. The floor buffers alone would keep it for a while, from its older evidence and from sources
// that vote the same way whatever floor the user is on; a lone contradicting scan or scans that name
// different floors never end a floor.
//
// A plain value; used on the floor detector's queue only.
class ContradictingScans {
  public:
    // Scans in a row that give up a floor: more than one, so that one stray scan never moves the floor.
    static constexpr int32_t kScansToGiveUp = 3;

    // A run judging scans with `contradictionProb`: a floor given less than this is contradicted.
    explicit ContradictingScans(float contradictionProb) : contradictionProb_(contradictionProb) {}

    // Judges one scan's floors (`scan`: floor ids with their probabilities, in any order) against
    // `decidedFloorId` (below 1: none). Returns the floor the run names when this scan completes it
    // (the run then starts anew), else -1. A decided floor other than the run's, a scan without a floor
    // above 0, one that does not contradict the decided floor, or one that names another floor ends the
    // run; the last two start a new one when they contradict.
    int32_t observe(int32_t decidedFloorId, const std::vector<LocationStateEstimate>& scan);
    // Forgets the run.
    void clear();

    // The scans of the current run (0 without one).
    int32_t length() const { return length_; }

  private:
    float contradictionProb_;
    int32_t decidedFloorId_ = -1;
    int32_t namedFloorId_ = -1;
    int32_t length_ = 0;
};

}  // namespace VelnoraCpp
