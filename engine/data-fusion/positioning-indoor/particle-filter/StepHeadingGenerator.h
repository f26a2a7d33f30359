#pragma once

#include <memory>
#include <optional>

#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModel.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/math/RandVarSampler.h"
#include "engine/utils/math/UniformSampler.h"
#include "engine/utils/tools/Mutex.h"

namespace VelnoraCpp {

class BaseParticle;
class HeadingData;
class IPoint;
class ParticlePrediction;
class Step;

// Turns one detected step into a particle's proposed new position. The predictor calls `updateNoise`
// once per step on the filter's queue, before any particle moves, then `sample` once per particle.
//
// Headings are radians clockwise from map north (a move of d along h adds d·sin(h) to x and d·cos(h) to
// y); step lengths are metres, turned into map units with Current::real_to_map_scf where a generator
// says so.
//
// Threads: `sample` may run on several threads at once for different particles. Every draw from the
// samplers below is made holding `drawMutex_`, which guards them; a particle's own fields are touched
// only by the thread that handles it. `updateNoise` must not overlap `sample`.
class StepHeadingGenerator {
  public:
    StepHeadingGenerator() = default;
    StepHeadingGenerator(const StepHeadingGenerator&) = delete;
    StepHeadingGenerator& operator=(const StepHeadingGenerator&) = delete;
    virtual ~StepHeadingGenerator() = default;

    // Adapts the samplers to `step`.
    virtual void updateNoise(const Step& step) = 0;
    // The position the particle proposes for the prediction's current step; a generator that keeps
    // per-particle state updates it in `particle`. Never a non-finite point for a finite particle.
    virtual Mercator sample(const PFMotionModel& model, BaseParticle& particle,
                            const ParticlePrediction& prediction) = 0;

  protected:
    // `from` moved by `distance` along `heading` (the products in single precision, added to the double
    // coordinates); `from` itself when the distance is not a positive finite number or the heading is
    // not finite.
    static Mercator moveAlong(const IPoint& from, float distance, float heading);
    // The step's heading estimate, radians, when the step and its estimate exist and it is finite.
    static std::optional<float> finiteHeading(const Step* step);
    // A draw of `sampler`, or `fallback` when there is none.
    static float drawOr(RandVarSampler<float>* sampler, float fallback);
    // A uniform sampler over [-a, a), with a the heading's standard deviation, or pi/2 without one.
    static std::unique_ptr<RandVarSampler<float>> headingSpreadSampler(const HeadingData& heading);

    Mutex drawMutex_;
    // Each is empty until the first updateNoise that needs it.
    std::unique_ptr<RandVarSampler<float>> headingNoiseSampler_ VL_GUARDED_BY(drawMutex_);
    std::unique_ptr<RandVarSampler<float>> stepNoiseSampler_ VL_GUARDED_BY(drawMutex_);
    std::unique_ptr<UniformSampler<float>> uniformSampler_ VL_GUARDED_BY(drawMutex_);
};

}  // namespace VelnoraCpp
