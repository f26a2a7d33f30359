#pragma once

#include <cstdint>
#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferState.h"

namespace VelnoraCpp {

// The locked state: the decided id holds until a rival is `changeRatioFactor` times the manager's change
// ratio as probable, which switches the id and unlocks. User input sets the id and stays locked.
class DetectorBufferStateLocked : public DetectorBufferState {
  public:
    static constexpr char kLogTag[] = "DetectorBufferStateLocked:";

    // A state of `manager` that raises the change ratio by `changeRatioFactor`, over a window of
    // `window_s` seconds.
    DetectorBufferStateLocked(DetectorBufferManager* manager, float changeRatioFactor, float window_s);

    BufferState getBufferState() const override { return LOCKED; }
    void resetBufferState() override {}
    BufferState update(DataSources source, int32_t id, Prob prob, double time_ms) override;

    virtual std::string getLogTag() const { return kLogTag; }
    // The next state after the evidence of `id` from `source` at `time_ms`, given the trimmed buffers'
    // fused map.
    virtual BufferState checkForBufferStateTransition(DataSources source, int32_t id, double time_ms,
                                                      const LocStateProbMap& probMap);

  private:
    float bufferWindowMillis_;
    float changeRatioFactor_;
};

}  // namespace VelnoraCpp
