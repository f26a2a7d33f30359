#pragma once

#include "engine/calibration/events/GroundTruthEvent.h"

namespace VelnoraCpp {

// The ground-truth mark that the data-capture replay builds from each recorded mark. Adds no state.
class InitGroundTruthEvent : public GroundTruthEvent {
  public:
    // Reads `record` as GroundTruthEvent's message constructor does.
    explicit InitGroundTruthEvent(const CalibrationProto::GroundTruthEvent& record)
        : GroundTruthEvent(record) {}
    ~InitGroundTruthEvent() override = default;
};

}  // namespace VelnoraCpp
