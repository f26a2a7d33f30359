/*
 * Advances the indoor particle cloud by one step and thins out the particles whose move the map
 * does not allow. onParticlePrediction gathers the floor's data, picks the noise preset from the
 * filter's confidence, has the moves proposed and checks them. A rejected particle keeps its old
 * position, which the later stages rely on: processParticleKillings rolls for a rescue, and
 * tryToSaveParticle_Perpendicular retries the same move from a spot beside that position.
 * Particles that are not rescued leave the list, which can end up empty.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFPredictESKF.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModelConstants.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleMoves.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseStepHeadingParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: a prediction runs in three phases.
// (1) The generator proposes every particle's move on the calling thread, in list order: made from pool
//     tasks, these calls would have to be serialised under one lock anyway, so nothing parallel is lost,
//     and the draws follow the list for any pool size.
// (2) The pool checks the moves; each task writes only its own particle and its own slot of `rejected`,
//     so the rejected moves come out in ascending index order without a lock or a sort.
// (3) Rescue and removal on the calling thread.
// `mutex_` guards the rescue samplers; it is taken only on the calling thread, never while the pool runs.

namespace VelnoraCpp {
namespace {

constexpr float kHalfPi = 1.5707964F;
// Share of rejected particles given a rescue attempt when the building says nothing.
constexpr float kDefaultPctParticlesSaved = 0.5F;

// `from` moved by `distance` (either sign) along `heading`, the products in single precision.
Mercator shifted(const IPoint& from, float distance, float heading) {
    // x takes the sine and y the cosine, so heading 0 points along +y and a quarter turn along +x.
    return Mercator(from.getX() + distance * std::sin(heading), from.getY() + distance * std::cos(heading));
}

int roundedMs(double ms) { return static_cast<int>(std::lround(ms)); }

void stopWith(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

}  // namespace

// pool_ can be sized from numThreads_ because the class declares numThreads_ first, and members
// are initialised in declaration order. The checks below let later calls dereference both pointers
// without testing them.
template <typename P>
PFPredictESKF<P>::PFPredictESKF(std::unique_ptr<StepHeadingGenerator> generator,
                                std::unique_ptr<PropagationFeasibilityChecker> checker)
    : step_heading_generator_(std::move(generator)),
      propagation_feasibility_checker_(std::move(checker)),
      pool_(static_cast<unsigned>(numThreads_)) {
    if (!step_heading_generator_) stopWith("StepHeadingGenerator not set");
    if (!propagation_feasibility_checker_) stopWith("PropagationFeasibilityChecker not set");
}

template <typename P>
void PFPredictESKF<P>::onParticlePrediction(const ParticlePrediction& prediction,
                                            BaseParticle::Particles& particles) {
    PositioningParticleFilter<P>* filter = this->filter_;
    if (prediction.step == nullptr || particles.empty() || filter == nullptr) return;
    const size_t n0 = particles.size();
    debugLog.v("%s predict (start), num_particles: %d", kLogTag, static_cast<int>(n0));
    const double t0 = TimeHelper::unixTime_ms();

    const int32_t floorId = filter->getFloorId();
    // The shared pointer holds the building data for the whole call, so the reference used by the
    // pool tasks stays valid.
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(filter->getBuildingId());
    const std::shared_ptr<BuildingParams> params = data ? data->getBuildingParams() : nullptr;
    const std::shared_ptr<MixedHexGrid> grid = data ? data->getMixedHexGrid() : nullptr;
    const std::shared_ptr<LevelMixedHexGrid> level = grid ? grid->getLevelMixedHexGrid(floorId) : nullptr;
    // Leaves before the generator is touched: no noise update, no draws and no removed count
    // reported to the filter.
    if (params == nullptr || level == nullptr || level->getCollection() == nullptr) return;

    const PFConfidenceState confidence = filter->getLastConfidenceState();
    const PFMotionModel model = PFMotionModelConstants::getMotionModelParams(confidence);
    debugLog.d("%s %s", kLogTag, PFMotionModelConstants::getMotionModelName(confidence));
    step_heading_generator_->updateNoise(*prediction.step);

    const std::vector<Mercator> proposals =
        ParticleMoves::propose(*step_heading_generator_, model, particles, prediction);
    // Bytes rather than packed bools, whose shared words would turn writes to neighbouring slots
    // from different tasks into a data race.
    std::vector<uint8_t> rejected(n0, 0);
    PropagationFeasibilityChecker& checker = *propagation_feasibility_checker_;
    // Several tasks call isValid on the one checker at the same time. A null particle leaves its
    // slot at 0, so the loop over the rejected ones below never dereferences it.
    pool_.forEachIndex(n0, [&](size_t i) {
        BaseParticle* particle = particles[i].get();
        if (particle == nullptr) return;
        if (checker.isValid(*data, floorId, *particle, proposals[i])) {
            ParticleMoves::moveTo(*particle, proposals[i]);
        } else {
            rejected[i] = 1;
        }
    });
    const double t1 = TimeHelper::unixTime_ms();

    std::vector<KilledParticle> killed;
    // The rejected particles have not moved, so heading and length run from the old position to
    // the proposal.
    for (size_t i = 0; i < n0; ++i) {
        if (rejected[i] == 0) continue;
        const BaseParticle& particle = *particles[i];
        killed.push_back({static_cast<int32_t>(i), ParticleMoves::moveHeading(particle, proposals[i]),
                          particle.distance(proposals[i])});
    }
    const int numToKill = static_cast<int>(killed.size());
    processParticleKillings(particles, killed, *data, floorId);
    const double t2 = TimeHelper::unixTime_ms();

    const size_t n1 = particles.size();
    // Rescued particles stay in the list, so the size difference counts the removed ones only.
    // With 100 particles, 30 rejected and 12 rescued, n1 is 82, numKilled 18 and NumSaved 30 - 18
    // = 12.
    const int numKilled = static_cast<int>(n0 - n1);
    filter->setInvalidNumParticlesOnPredict(numKilled);
    debugLog.i(
        "%s predict (multi-thread). NumParticlesBefore: %d, NumToKill: %d, NumSaved: %d, NumKilled: %d%s, "
        "NumParticlesAfter: %d. dt_total(ms): %d, dt_propagate(ms): %d, dt_kill(ms): %d",
        kLogTag, static_cast<int>(n0), numToKill, numToKill - numKilled, numKilled,
        n1 == 0 ? " (Skip Due to Kill ALL)" : "", static_cast<int>(n1),
        roundedMs(TimeHelper::unixTime_ms() - t0), roundedMs(t1 - t0), roundedMs(t2 - t1));
    // All particles may be gone by now, and the average would divide by 0.
    if (n1 != 0) {
        float sum = 0.0F;
        for (const auto& particle : particles) {
            if (const auto* stepHeading = dynamic_cast<const BaseStepHeadingParticle*>(particle.get())) {
                sum += stepHeading->getStepLengthSCF();
            }
        }
        debugLog.d("%s avgStepLengthSCF: %.2f", kLogTag, static_cast<double>(sum / static_cast<float>(n1)));
    }
}

template <typename P>
void PFPredictESKF<P>::processParticleKillings(BaseParticle::Particles& particles,
                                               const std::vector<KilledParticle>& rejected,
                                               const BuildingDataPos& buildingPositioningData,
                                               int32_t floorId) {
    float rescueProbability = kDefaultPctParticlesSaved;
    if (const std::shared_ptr<BuildingParams> params = buildingPositioningData.getBuildingParams()) {
        rescueProbability =
            params->getAlgorithmConfigParams().getMotionModelParams(floorId).getPctParticlesSaved();
    }
    // Back to front, because a removal fills the hole with the last particle. Everything above the
    // current index is already settled, so the particle swapped in is one that stays, and the
    // lower indices still to come keep their meaning.
    for (auto it = rejected.rbegin(); it != rejected.rend(); ++it) {
        float u;
        {
            // Locked for the draw alone, since the rescue below takes mutex_ itself.
            MutexLock lock(mutex_);
            u = rescueSampler_.sample();
        }
        // The draw lies between 0 and 1, so a share of 0.5 gives about half of the rejected
        // particles an attempt. After a failed roll the shift and side samplers are not drawn
        // from, so the order of this test shapes a seeded run.
        const bool saved = u <= rescueProbability &&
                           tryToSaveParticle_Perpendicular(particles, *it, buildingPositioningData, floorId);
        if (!saved) ParticleMoves::removeBySwapWithLast(particles, static_cast<size_t>(it->index));
    }
}

template <typename P>
bool PFPredictESKF<P>::tryToSaveParticle_Perpendicular(BaseParticle::Particles& particles,
                                                       const KilledParticle& rejected,
                                                       const BuildingDataPos& buildingPositioningData,
                                                       int32_t floorId) {
    BaseParticle* particle = particles[static_cast<size_t>(rejected.index)].get();
    if (particle == nullptr) return false;
    const float sideAngle = rejected.heading + kHalfPi;
    float shift;
    {
        MutexLock lock(mutex_);
        shift = lateralShiftSampler_.sample();
        if (sideSampler_.sample()) shift = -shift;
    }
    PropagationFeasibilityChecker& checker = *propagation_feasibility_checker_;
    // The drawn side first, then the mirrored side with the same shift length.
    for (int attempt = 0; attempt < 2; ++attempt, shift = -shift) {
        // Example: from (10, 20) with heading 0, length 0.5 and shift 2, aside is about (12, 20)
        // and ahead (12, 20.5); the mirrored attempt gives (8, 20) and (8, 20.5).
        const Mercator aside = shifted(*particle, shift, sideAngle);
        const Mercator ahead = shifted(aside, rejected.length, rejected.heading);
        // The sideways leg is checked too, so a rescue cannot jump across something the checker
        // refuses. The particle is written only after both legs pass; a failed attempt leaves it
        // untouched for the next one.
        if (checker.isValid(buildingPositioningData, floorId, *particle, aside) &&
            checker.isValid(buildingPositioningData, floorId, aside, ahead)) {
            particle->setHeading(rejected.heading);
            particle->setX(ahead.getX());
            particle->setY(ahead.getY());
            return true;
        }
    }
    return false;
}

template class PFPredictESKF<ParticleMaxProb>;

}  // namespace VelnoraCpp
