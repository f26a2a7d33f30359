#pragma once

#include <cstdint>

#include "engine/core/params/PerFloorValues.h"
#include "engine/core/params/TransformationParams.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// Whether and how the platform's indoor (IMDF) fixes are used in a building: the switch, the
// transformation into the map and the minimum accuracy, for the building and per floor. Read-only once
// built; copies share the per-floor map.
class ImdfParams {
  public:
    // The given switch, the identity transformation, minimum accuracy 10 m, no per-floor entries.
    explicit ImdfParams(bool enabled);
    // The message's switch and transformation (identity when absent), its minimum accuracy (10 m when
    // absent) and its per-floor minimum accuracies (the first entry of a floor counts).
    explicit ImdfParams(const PositioningProto::ImdfParams& message);
    virtual ~ImdfParams() = default;

    bool isEnabled() const { return enabled_; }
    const TransformationParams& getTransformation() const { return transformation_; }
    // The floor's minimum accuracy, metres, when `floorId` is greater than 0 and has an entry; else the
    // building's.
    float getMinImdfAccuracy(int32_t floorId) const { return minAccuracy_.get(floorId); }

  private:
    bool enabled_;
    TransformationParams transformation_;
    PerFloorValues<float> minAccuracy_;
};

}  // namespace VelnoraCpp
