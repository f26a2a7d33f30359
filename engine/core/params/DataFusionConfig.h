#pragma once

#include <cstdint>

#include "engine/core/params/DataFusionParams.h"
#include "engine/core/params/PerFloorValues.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The data-fusion parameters of a building and of single floors (see PerFloorValues for the per-floor
// rule). Read-only once built; copies share the per-floor map.
class DataFusionConfig {
  public:
    explicit DataFusionConfig(const PositioningProto::DataFusionConfig& message);
    virtual ~DataFusionConfig() = default;

    // The parameters in force on `floor`.
    const DataFusionParams& getDataFusionParams(int32_t floor) const { return values_.get(floor); }
    // The building value and the per-floor entries.
    const PerFloorValues<DataFusionParams>& getValues() const { return values_; }

  private:
    PerFloorValues<DataFusionParams> values_;
};

}  // namespace VelnoraCpp
