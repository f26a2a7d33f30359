#pragma once

#include <cstdint>

#include "engine/core/params/MotionModelParams.h"
#include "engine/core/params/PerFloorValues.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The motion-model parameters of a building and of single floors (see PerFloorValues for the per-floor
// rule). Read-only once built; copies share the per-floor map.
class MotionModelConfig {
  public:
    explicit MotionModelConfig(const PositioningProto::MotionModelConfig& message);
    virtual ~MotionModelConfig() = default;

    // The parameters in force on `floor`.
    const MotionModelParams& getMotionModelParams(int32_t floor) const { return values_.get(floor); }
    // The building value and the per-floor entries.
    const PerFloorValues<MotionModelParams>& getValues() const { return values_; }

  private:
    PerFloorValues<MotionModelParams> values_;
};

}  // namespace VelnoraCpp
