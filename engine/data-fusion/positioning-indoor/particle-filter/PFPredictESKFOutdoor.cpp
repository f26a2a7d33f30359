/*
 * Advances the outdoor cloud by one step under a fixed noise preset, then drops the particles
 * whose target the filter refuses. An accepted move is applied inside its pool task, while a
 * refused one only sets a flag, so removal waits until the whole list has been judged. That wait
 * lets the all-refused case keep the cloud: a list that goes in with particles never comes out
 * empty.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFPredictESKFOutdoor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModelConstants.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleMoves.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

template <typename P>
PFPredictESKFOutdoor<P>::PFPredictESKFOutdoor(std::unique_ptr<StepHeadingGenerator> generator)
    : step_heading_generator_(std::move(generator)), pool_(static_cast<unsigned>(numThreads_)) {
    if (!step_heading_generator_) {
        std::fputs("StepHeadingGenerator not set\n", stderr);
        std::abort();
    }
}

template <typename P>
void PFPredictESKFOutdoor<P>::onParticlePrediction(const ParticlePrediction& prediction,
                                                   BaseParticle::Particles& particles) {
    if (prediction.step == nullptr || particles.empty()) return;
    const size_t n0 = particles.size();
    debugLog.v("%s predict (start), num_particles: %d", kLogTag, static_cast<int>(n0));
    const double t0 = TimeHelper::unixTime_ms();
    const PositioningParticleFilter<P>* filter = this->filter_;
    // Without a filter the -1 ids are never passed on: the task tests the filter first and rejects
    // the move.
    const int32_t propertyId = filter ? filter->getPropertyId() : -1;
    const int32_t buildingId = filter ? filter->getBuildingId() : -1;
    const int32_t floorId = filter ? filter->getFloorId() : -1;

    step_heading_generator_->updateNoise(*prediction.step);
    const std::vector<Mercator> proposals = ParticleMoves::propose(
        *step_heading_generator_, PFMotionModelConstants::balanced, particles, prediction);
    std::vector<uint8_t> rejected(n0, 0);
    pool_.forEachIndex(n0, [&](size_t i) {
        BaseParticle* particle = particles[i].get();
        if (particle == nullptr) return;
        if (filter != nullptr &&
            filter->isPointLocationValid(propertyId, buildingId, floorId, proposals[i])) {
            ParticleMoves::moveTo(*particle, proposals[i]);
        } else {
            rejected[i] = 1;
        }
    });

    const auto numKilled = static_cast<size_t>(std::count(rejected.begin(), rejected.end(), 1));
    const bool killedAll = numKilled == particles.size();
    if (!killedAll) {
        // Counting down keeps the pending indices valid, as each removal fills the hole with the
        // last particle. With 5 particles and 1 and 4 rejected, 4 goes first and then 3 fills slot
        // 1; counting up, 4 would land in slot 1 after that slot had been passed.
        for (size_t i = n0; i-- > 0;) {
            if (rejected[i] != 0) ParticleMoves::removeBySwapWithLast(particles, i);
        }
    }
    // numKilled counts rejections, so after a skip the log shows it equal to an unchanged
    // NumParticlesAfter.
    debugLog.d(
        "%s predict (multi-thread). NumParticlesBefore: %d, NumKilled: %d %s, NumParticlesAfter: %d. "
        "dt_total(ms): %d",
        kLogTag, static_cast<int>(n0), static_cast<int>(numKilled), killedAll ? "(Skip Due to Kill ALL)" : "",
        static_cast<int>(particles.size()), static_cast<int>(std::lround(TimeHelper::unixTime_ms() - t0)));
}

template class PFPredictESKFOutdoor<ParticleMaxProb>;

}  // namespace VelnoraCpp
