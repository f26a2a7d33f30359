/*
 * Weighs particles against one satellite fix. The fix's point and covariance are checked, prepared
 * once as a Gaussian, and evaluated at the particles through the base class's processUpdate; a
 * false result means that pass was not started.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctionsOutdoor.h"

#include <algorithm>
#include <cmath>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

template <typename P>
bool PFUpdateFunctionsOutdoor<P>::processGpsData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 const ParticleObservation& observation,
                                                 BaseParticle::Particles& particles) {
    if (!observation.gpsPosition) return false;
    debugLog.v("%s processGpsData", kLogTag);
    const MercatorTime& fix = observation.gpsPosition->mercatorTime;
    const Eigen::Vector2d mean = fix.getVector();
    const Eigen::Matrix2f covariance = fix.getCovar_f();
    if (!this->isUsableGaussian(mean, covariance)) {
        debugLog.d("%s update: %s: skipped: the fix's point or covariance is not usable", kLogTag,
                   BaseParticle::getParticleProbTypeName(ParticleProbType::GPS));
        return false;
    }
    const typename PFBaseUpdate<P>::PreparedGaussian gaussian(mean, covariance, 0.0F);
    const float bound = min_log_prob_gps_.get();
    // The lambda holds the local Gaussian by reference, so it must not be called after this method
    // returns.
    this->processUpdate(propertyId, buildingId, floorId, ParticleProbType::GPS, particles,
                        [&gaussian, bound](BaseParticle& particle) {
                            float density = gaussian.logDensity(particle.getX(), particle.getY());
                            // NaN compares false with both limits, so std::clamp would pass it
                            // through into the particle.
                            if (std::isnan(density)) density = Constants::LOG_PROB_NEG_INF;
                            // With the default bound of -1e20, a density of -3.2 is kept and 0.7
                            // becomes 0.
                            particle.update(ParticleProbType::GPS, LogProb(std::clamp(density, bound, 0.0F)));
                        });
    return true;
}

// The template's body is visible only here, so another particle type needs its own instantiation
// line to link.
template class PFUpdateFunctionsOutdoor<ParticleMaxProb>;

}  // namespace VelnoraCpp
