#pragma once

#include <cstdint>
#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferState.h"

namespace VelnoraCpp {

// The unlocked state: evidence over a window replaces the decided id when a rival is the manager's
// change ratio times as probable, and, when locking is allowed, the decided id locks once it is probable
// enough and both the evidence and the id have lasted three quarters of the window. User input sets the
// id and, when locking is allowed, locks at once.
class DetectorBufferStateUnlocked : public DetectorBufferState {
  public:
    static constexpr char kLogTag[] = "DetectorBufferStateUnlocked:";

    // A state of `manager` that locks at `lockProb` when `allowLocking`, over a window of `window_s`
    // seconds.
    DetectorBufferStateUnlocked(DetectorBufferManager* manager, bool allowLocking, float lockProb,
                                float window_s);

    BufferState getBufferState() const override { return UNLOCKED; }
    void resetBufferState() override {}
    BufferState update(DataSources source, int32_t id, Prob prob, double time_ms) override;

    virtual std::string getLogTag() const { return kLogTag; }
    // The next state after the evidence of `id` from `source` at `time_ms`, given the oldest item time in
    // the trimmed buffers and their fused map.
    virtual BufferState checkForBufferStateTransition(DataSources source, int32_t id, double time_ms,
                                                      double oldest_ms, const LocStateProbMap& probMap);

    bool isAllowLocking() const { return allowLocking_; }
    // The lock probability when locking is allowed, else 1.
    Prob getLockProb() const { return allowLocking_ ? lockProb_ : Prob(1.0); }

  private:
    Prob lockProb_;
    float bufferWindowMillis_;
    bool allowLocking_;
};

}  // namespace VelnoraCpp
