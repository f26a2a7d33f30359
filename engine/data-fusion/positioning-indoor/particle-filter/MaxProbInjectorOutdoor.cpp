/*
 * Adds particles around a satellite fix when positioning runs at property level. A usable fix sets
 * a Gaussian; the particles already inside its isoline reduce a fixed number of attempts, and each
 * remaining attempt draws one point and keeps or drops it. Counting and the choice of creation
 * time are borrowed from MaxProbInjector, but the particles are built here directly and receive no
 * median log probabilities.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/MaxProbInjectorOutdoor.h"

#include <cmath>
#include <memory>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MaxProbInjector.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MultiVarGaussianSampler.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFBaseUpdate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/math/GaussianSampler.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Spread of the new particles' heading offsets (radians, 20 degrees) and step-length factors.
constexpr float kHeadingOffsetStdDev = 0.34906584F;
// A factor of 1 leaves the step length as it is. With a deviation of 0.05, about 95 percent of the
// draws fall between 0.9 and 1.1.
constexpr float kStepScfMean = 1.0F;
constexpr float kStepScfStdDev = 0.05F;

}  // namespace

// A fixed number, not a share of the filter's target. GPS is the only entry, so processInjection
// does nothing for another type.
const MaxProbInjectorOutdoor::Counts& MaxProbInjectorOutdoor::getNumParticlesToInject() const {
    static const Counts counts = {{ParticleProbType::GPS, 100}};
    return counts;
}

// One level both counts existing particles and accepts new ones, so every particle added here is
// counted when the same fix comes again.
const MaxProbInjectorOutdoor::Isolines& MaxProbInjectorOutdoor::getIsolineToInject() const {
    static const Isolines isolines = {{ParticleProbType::GPS, 0.68F}};
    return isolines;
}

void MaxProbInjectorOutdoor::onParticleInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 const ParticleObservation& observation,
                                                 BaseParticle::Particles& particles) {
    processGpsInjection(propertyId, buildingId, floorId, observation, particles);
}

void MaxProbInjectorOutdoor::processGpsInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 const ParticleObservation& observation,
                                                 BaseParticle::Particles& particles) {
    // Only the global GPS switch is consulted here; no building parameters are read.
    if (!observation.gpsPosition || !AlgorithmParams::runGps()) return;
    const MercatorTime& fix = observation.gpsPosition->mercatorTime;
    processInjection(propertyId, buildingId, floorId, ParticleProbType::GPS, fix, particles,
                     fix.getTimestamp());
}

void MaxProbInjectorOutdoor::processInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                              ParticleProbType type, const IPointAccuracy& observation,
                                              BaseParticle::Particles& particles, double timestamp) {
    const double t0 = TimeHelper::unixTime_ms();
    const Eigen::Vector2d mean = observation.getVector();
    const Eigen::Matrix2f covariance = observation.getCovar_f();
    // Has to precede the Cholesky factor and the sampler, which both work on this covariance.
    if (!PFBaseUpdate<ParticleMaxProb>::isUsableGaussian(mean, covariance)) {
        debugLog.d("%s skipped injection: the observation's point or covariance is not usable", kLogTag);
        return;
    }
    const Eigen::Matrix2f invCholL = GaussianCalc::toInvCholeskyLowerTriangular(covariance);
    const auto count = getNumParticlesToInject().find(type);
    const auto isoline = getIsolineToInject().find(type);
    // A type must be present in both tables; the iterators may be read only after this test.
    if (count == getNumParticlesToInject().end() || isoline == getIsolineToInject().end()) return;
    const float level = isoline->second;

    // With 30 particles inside the isoline, 70 of the 100 attempts remain; with 100 or more, none
    // do. An empty list leaves all 100, so this injector can also populate an empty filter.
    const int32_t attempts =
        MaxProbInjector::countRemaining(particles, invCholL, mean, level, count->second, 0);

    int injected = 0;
    if (attempts > 0) {
        // The samplers are created only when there is something to draw. The covariance is widened
        // to double to match the mean, whose large coordinates need that precision.
        MultiVarGaussianSampler<double, 2> points(mean, covariance.cast<double>());
        GaussianSampler<float> headingOffsets(0.0F, kHeadingOffsetStdDev);
        GaussianSampler<float> stepScfs(kStepScfMean, kStepScfStdDev);
        const double createdAt = MaxProbInjector::injectionTime(kLogTag, timestamp);
        // The limit was fixed before the loop, so particles appended below do not change it. A
        // rejected draw uses up its attempt: 70 attempts with 25 rejections add 45 particles.
        for (int32_t i = 0; i < attempts; ++i) {
            const Eigen::Vector2d point = points.sample();
            // The null test comes first because the next condition calls the filter. Without a
            // filter every draw is rejected and nothing is added.
            if (filter_ == nullptr ||
                !filter_->isPointLocationValid(propertyId, buildingId, floorId,
                                               Mercator(point.x(), point.y())) ||
                !GaussianCalc::isWithinIsoline(point, invCholL, mean, level))
                continue;
            // Drawn only for accepted points, so that each new particle differs in heading and
            // step length as well as in place.
            const float headingOffset = headingOffsets.sample();
            const float stepScf = stepScfs.sample();
            auto created = std::make_shared<ParticleMaxProb>(point.x(), point.y(), headingOffset, stepScf);
            // Marks the source type and the time of the injection; this has to happen before the
            // particle joins the list as an injected one.
            created->setParticleInjection(type, createdAt);
            particles.push_back(std::move(created));
            ++injected;
        }
    }
    // Reached even when no attempt was left, so a log entry with 0 means that the area was full or
    // all draws were rejected.
    debugLog.d("%s %s num_injected: %d, dt_total(ms): %d", kLogTag,
               BaseParticle::getParticleProbTypeName(type), injected,
               static_cast<int>(std::lround(TimeHelper::unixTime_ms() - t0)));
}

}  // namespace VelnoraCpp
