#pragma once

#include <cstdint>

#include "engine/utils/math/UniformSampler.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

#include "engine/data-fusion/positioning-indoor/particle-filter/HexPropagationFeasibilityChecker.h"

namespace VelnoraCpp {

class MotionModelParams;

// The indoor filter's feasibility checker. A move is judged by the occupancy types of the floor's mixed
// hex grid along it: it may not cross walls and other invalid places (100 to 300) except through a
// doorway (500) or an entrance/exit (800), and then only with the door pass-through probability; it may
// not end inside such a place; it must end inside a calibrated cluster when the building asks for
// calibrated areas; and it may leave the floor boundary through an entrance only towards a reachable
// transition zone. Moves over transitions and outdoor places (700, 1000) alone are always feasible.
//
// Thread safety: isValid may run on any number of threads at once. Its only mutable state is the
// pass-through sampler, drawn under `mutex_`; map data is read through the map-data manager's shared
// access.
class MixedHexGridPropFeasibilityChecker : public HexPropagationFeasibilityChecker {
  public:
    static constexpr char kLogTag[] = "MixedHexGridPropFeasibilityChecker:";

    // Copies the door pass-through probabilities (and the rescue share, which the checker does not use)
    // of the floor's motion-model parameters.
    explicit MixedHexGridPropFeasibilityChecker(const MotionModelParams& params);
    ~MixedHexGridPropFeasibilityChecker() override = default;

    bool isValid(const BuildingDataPos& buildingPositioningData, int32_t floorId, const IMercator& from,
                 const IMercator& to) override;

  private:
    // One draw in [0, 1] under the lock.
    float drawPassThrough();

    Mutex mutex_;
    // Guarded by mutex_: the pass-through draws in [0, 1].
    UniformSampler<float> sampler_ VL_GUARDED_BY(mutex_);
    float pct_door_pass_through_default_;
    float pct_door_pass_through_calibrated_;
    float pct_particles_saved_;
};

}  // namespace VelnoraCpp
