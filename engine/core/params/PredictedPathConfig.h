#pragma once

#include <cstdint>

#include "engine/core/params/PerFloorValues.h"
#include "engine/core/params/PredictedPathParams.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The predicted-path parameters of a building and of single floors (see PerFloorValues for the per-floor
// rule). Read-only once built; copies share the per-floor map.
class PredictedPathConfig {
  public:
    explicit PredictedPathConfig(const PositioningProto::PredictedPathConfig& message);
    virtual ~PredictedPathConfig() = default;

    // The parameters in force on `floor`.
    const PredictedPathParams& getPredictedPathParams(int32_t floor) const { return values_.get(floor); }
    // The building value and the per-floor entries.
    const PerFloorValues<PredictedPathParams>& getValues() const { return values_; }

  private:
    PerFloorValues<PredictedPathParams> values_;
};

}  // namespace VelnoraCpp
