/*
 * Adds particles around positions observed by Wi-Fi, BLE, beacons, GPS and access point hand-offs,
 * so that the filter can recover where few particles are near. Each source handler checks that its
 * source is switched on and has a position for the floor, then passes it to processInjection. That
 * method filters out unsuitable observations, turns a share of the target count into a number,
 * lowers it by the particles already nearby and has the filter create the rest. The handlers share
 * one particle list, so what an earlier source adds counts as present for a later one.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/MaxProbInjector.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/InjectionConfig.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GenerateParticleParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFBaseUpdate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/wifi-connectivity/models/AccessPointHandOff.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

using Update = PFBaseUpdate<ParticleMaxProb>;

// Both accuracy bounds are inclusive: 5.0 and 30.0 pass, 4.9 and 30.1 are skipped.
constexpr float kMinAccuracy_m = 5.0F;
constexpr float kMaxAccuracy_m = 30.0F;
// Serves twice: as the level of the ellipse whose shape is checked, and as the level in the table
// for drawing new particles.
constexpr float kInjectIsoline = 0.68F;
constexpr float kMaxWidthToHeightRatio = 5.0F;
// Handed to the filter with the generation parameters. The loop in processInjection itself does
// not repeat an attempt that yields no particle.
constexpr int32_t kMaxTries = 5;
// The target count when the injector is not attached to a filter.
constexpr int32_t kDefaultNumParticles = 1000;

// The floor's fingerprint position of the positions; null when the floor has none.
std::shared_ptr<const IPosition> floorPositionOf(const RssPositions& positions, int32_t floorId) {
    // The lookup result may be null, for a floor without a position, so it is tested before its
    // member is read.
    const std::shared_ptr<RssFloorPosition> floorPosition = positions.getRssPositionMap().get(floorId);
    return floorPosition ? floorPosition->rssPosition : nullptr;
}

}  // namespace

// Equal bounds are accepted and give a fixed share. The check runs while the table is being built,
// so a reversed pair stops the program at the first use of the table.
MaxProbInjector::MinMax::MinMax(float min, float max) : min(min), max(max) {
    if (min > max) {
        debugLog.e("%s Min must be <= Max", MaxProbInjector::kLogTag);
        std::abort();
    }
}

// The function-local static is built on the first call and shared by all instances, so the
// returned reference stays valid. Every minimum is 0, which lets enough nearby particles cancel an
// injection altogether. A type without an entry here is not injected: processInjection returns
// when the lookup fails.
const MaxProbInjector::Ratios& MaxProbInjector::getParticleRatioToInject() const {
    static const Ratios ratios = {
        {ParticleProbType::IMDF_WIFI, MinMax(0.0F, 0.075F)},
        {ParticleProbType::RSS_WIFI, MinMax(0.0F, 0.05F)},
        {ParticleProbType::RSS_BLE, MinMax(0.0F, 0.03F)},
        {ParticleProbType::BLE_AD_HOC, MinMax(0.0F, 0.015F)},
        {ParticleProbType::BEACON_PROXIMITY, MinMax(0.0F, 0.05F)},
        {ParticleProbType::GPS, MinMax(0.0F, 0.01F)},
        {ParticleProbType::AP_HAND_OFF, MinMax(0.0F, 0.02F)},
    };
    return ratios;
}

// A type needs an entry here as well as in the ratio table, or processInjection leaves before
// creating anything. Raising a level above the counting isoline of an injection level turns
// injection off for that level.
const MaxProbInjector::Isolines& MaxProbInjector::getIsolineToInject() const {
    static const Isolines isolines = {
        {ParticleProbType::IMDF_WIFI, kInjectIsoline},        {ParticleProbType::RSS_WIFI, kInjectIsoline},
        {ParticleProbType::RSS_BLE, kInjectIsoline},          {ParticleProbType::BLE_AD_HOC, kInjectIsoline},
        {ParticleProbType::BEACON_PROXIMITY, kInjectIsoline}, {ParticleProbType::GPS, kInjectIsoline},
        {ParticleProbType::AP_HAND_OFF, kInjectIsoline},
    };
    return isolines;
}

// The parameter has no name because one limit serves all types; the callers still pass the type.
float MaxProbInjector::getMaxAccuracyInjection(ParticleProbType) { return kMaxAccuracy_m; }
float MaxProbInjector::getMinAccuracyInjection(ParticleProbType) { return kMinAccuracy_m; }
// The factor scales the share, not the final count. With a share of 0.05, a level ratio of 1 and a
// target of 1000, it gives 50 particles with dead reckoning and 500 without.
float MaxProbInjector::injectionRatioMultiplier() { return AlgorithmParams::runInertials() ? 1.0F : 10.0F; }

std::optional<LogProb> MaxProbInjector::calculateStats(ParticleProbType type,
                                                       const BaseParticle::Particles& particles,
                                                       int32_t whichStat) {
    return Update::calculateStats(type, particles, whichStat);
}

void MaxProbInjector::printStats(const BaseParticle::Particles& particles) {
    Update::printStats(kLogTag, "Before", particles);
}

// Walks the list only as far as needed. With count 50 and floor 0, 20 particles inside leave 30,
// while the 50th one inside ends the loop with 0. An empty list returns count unchanged. The floor
// is tested after the decrement, so a count that starts at the floor can end one below it.
int32_t MaxProbInjector::countRemaining(const BaseParticle::Particles& particles,
                                        const Eigen::Matrix2f& invCholL, const Eigen::Vector2d& mean,
                                        float isoline, int32_t count, int32_t floor) {
    for (const auto& particle : particles) {
        // Null entries are tolerated and do not lower the count.
        if (particle && GaussianCalc::isWithinIsoline(particle->getVector(), invCholL, mean, isoline))
            --count;
        if (count <= floor) break;
    }
    return count;
}

double MaxProbInjector::injectionTime(const char* tag, double timestamp) {
    const double now = TimeHelper::unixTime_ms();
    // The finiteness test is needed for minus infinity, which would pass the comparison with the
    // clock; NaN fails both. With the clock at 1000, a time of 900 is kept and 1500 becomes 1000.
    if (std::isfinite(timestamp) && timestamp <= now) return timestamp;
    debugLog.d("%s observation time %.1f is not usable; injecting at the engine time %.1f", tag, timestamp,
               now);
    return now;
}

// The order affects the result, because each handler appends to the same list. If the Wi-Fi
// handler has just placed 30 particles inside the BLE counting isoline and BLE may add at most 30,
// BLE adds none. The medians given to later particles also include the earlier additions.
void MaxProbInjector::onParticleInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                          const ParticleObservation& observation,
                                          BaseParticle::Particles& particles) {
    processRssWifiInjection(propertyId, buildingId, floorId, observation, particles);
    processRssBleInjection(propertyId, buildingId, floorId, observation, particles);
    processBleAdHocInjection(propertyId, buildingId, floorId, observation, particles);
    processBeaconProximityInjection(propertyId, buildingId, floorId, observation, particles);
    processGpsInjection(propertyId, buildingId, floorId, observation, particles);
    processApHandoffInjection(propertyId, buildingId, floorId, observation, particles);
    processImdfWifiInjection(propertyId, buildingId, floorId, observation, particles);
}

void MaxProbInjector::processRssWifiInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                              const ParticleObservation& observation,
                                              BaseParticle::Particles& particles) {
    if (!observation.wifiRssPositions || !AlgorithmParams::runWifiRss()) return;
    // Positions are held per floor, so a scan that matched other floors only adds nothing to this
    // one.
    const auto position = floorPositionOf(*observation.wifiRssPositions, floorId);
    if (!position) return;
    processInjection(propertyId, buildingId, floorId, ParticleProbType::RSS_WIFI, *position, particles,
                     position->getTimestamp());
}

void MaxProbInjector::processRssBleInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                             const ParticleObservation& observation,
                                             BaseParticle::Particles& particles) {
    if (!observation.bleRssPositions || !AlgorithmParams::runBleRss()) return;
    const auto position = floorPositionOf(*observation.bleRssPositions, floorId);
    if (!position) return;
    processInjection(propertyId, buildingId, floorId, ParticleProbType::RSS_BLE, *position, particles,
                     position->getTimestamp());
}

void MaxProbInjector::processBleAdHocInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                               const ParticleObservation& observation,
                                               BaseParticle::Particles& particles) {
    if (!observation.bleAdHocPosition || !AlgorithmParams::runBleAdHocListener()) return;
    const IPosition& position = *observation.bleAdHocPosition;
    // The check receives the list as it stands now, including particles that the two signal
    // strength handlers before it may have added in the same call.
    if (!Update::isPeerPositionPlausible(kLogTag, buildingId, floorId, position, particles)) return;
    processInjection(propertyId, buildingId, floorId, ParticleProbType::BLE_AD_HOC, position, particles,
                     position.getTimestamp());
}

void MaxProbInjector::processBeaconProximityInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                      const ParticleObservation& observation,
                                                      BaseParticle::Particles& particles) {
    if (!observation.beaconPosition || !AlgorithmParams::runBeaconProximity()) return;
    // The beacon position is resolved for this floor; without one there is nothing to centre the
    // injection on.
    const std::shared_ptr<IMercatorTime> position = observation.beaconPosition->getPositionByFloor(floorId);
    if (!position) return;
    processInjection(propertyId, buildingId, floorId, ParticleProbType::BEACON_PROXIMITY, *position,
                     particles, position->getTimestamp());
}

void MaxProbInjector::processGpsInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                          const ParticleObservation& observation,
                                          BaseParticle::Particles& particles) {
    if (!observation.gpsPosition || !AlgorithmParams::runGps()) return;
    const std::shared_ptr<BuildingParams> params = Update::getCachedBuildingParams(buildingId);
    // GPS has two switches, the global one above and one per building. Missing building parameters
    // count as switched off.
    if (!params || !params->getAlgorithmConfigParams().processGps()) return;
    const MercatorTime& fix = observation.gpsPosition->mercatorTime;
    processInjection(propertyId, buildingId, floorId, ParticleProbType::GPS, fix, particles,
                     fix.getTimestamp());
}

void MaxProbInjector::processApHandoffInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                const ParticleObservation& observation,
                                                BaseParticle::Particles& particles) {
    // As with GPS, both the global switch and the building's own setting must allow this source.
    if (!observation.connectedAccessPointInfo || !AlgorithmParams::runWifiHandOff()) return;
    const std::shared_ptr<BuildingParams> params = Update::getCachedBuildingParams(buildingId);
    if (!params || !params->getAlgorithmConfigParams().processApHandOff()) return;
    const std::shared_ptr<AccessPointHandOff>& handOff = observation.connectedAccessPointInfo->getApHandOff();
    // The hand-off place applies to one floor. Injecting it while another floor is processed would
    // put particles at a point that belongs elsewhere.
    if (!handOff || handOff->floorId != floorId || !handOff->handOffPosition) return;
    // The time of the new connection; the record itself is that connection when the hand-off lacks it.
    const double time = handOff->curAccessPoint ? handOff->curAccessPoint->getTimestamp()
                                                : observation.connectedAccessPointInfo->getTimestamp();
    processInjection(propertyId, buildingId, floorId, ParticleProbType::AP_HAND_OFF,
                     *handOff->handOffPosition, particles, time);
}

void MaxProbInjector::processImdfWifiInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                               const ParticleObservation& observation,
                                               BaseParticle::Particles& particles) {
    // Shares its switch with the Wi-Fi fingerprint source, so turning that off stops both. The
    // position is not looked up by floor here; it is used with the floor the caller passes.
    if (!observation.imdfWifiPosition || !AlgorithmParams::runWifiRss()) return;
    const IPosition& position = *observation.imdfWifiPosition;
    processInjection(propertyId, buildingId, floorId, ParticleProbType::IMDF_WIFI, position, particles,
                     position.getTimestamp());
}

// The common path of all handlers. The checks run from cheap to costly, and each failed one
// returns with the list unchanged. Only then are the number to add and the medians worked out,
// both from the list before this call adds to it, and the new particles are appended last.
void MaxProbInjector::processInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                       ParticleProbType type, const IPointAccuracy& observation,
                                       BaseParticle::Particles& particles, double timestamp) {
    // Taken before the checks so that the logged duration covers the whole call.
    const double t0 = TimeHelper::unixTime_ms();
    const std::shared_ptr<BuildingParams> params = Update::getCachedBuildingParams(buildingId);
    if (!params) return;

    const float accuracy = observation.getAccuracy();
    const float minAccuracy = getMinAccuracyInjection(type);
    const float maxAccuracy = getMaxAccuracyInjection(type);
    // Written so that an accuracy that is not a number is skipped too.
    if (!(accuracy >= minAccuracy && accuracy <= maxAccuracy)) {
        debugLog.d("%s skipped injection due to cur_accuracy: %.1f, min_accuracy: %.1f, max_accuracy: %.1f",
                   kLogTag, static_cast<double>(accuracy), static_cast<double>(minAccuracy),
                   static_cast<double>(maxAccuracy));
        return;
    }
    // The mean stays in double because map coordinates can be large: near 10 000 000 a float can
    // only step by 1. The covariance holds small values, for which float is enough.
    const Eigen::Vector2d mean = observation.getVector();
    const Eigen::Matrix2f covariance = observation.getCovar_f();
    // Must come before the ellipse and the Cholesky factor, as both are computed from this
    // covariance and need a valid one.
    if (!Update::isUsableGaussian(mean, covariance)) {
        debugLog.d("%s skipped injection: the observation's point or covariance is not usable", kLogTag);
        return;
    }
    const std::shared_ptr<Ellipse> ellipse =
        GaussianCalc::getGaussianIsoline(mean, covariance, kInjectIsoline);
    if (!ellipse) return;
    // A long, thin ellipse fixes the position in one direction only, so particles drawn from it
    // would scatter along the other.
    if (ellipse->isStretchedEllipse(kMaxWidthToHeightRatio)) {
        debugLog.d("%s skipped injection due to w_to_h_ratio: %.1f, max_w_to_h_ratio: %.1f", kLogTag,
                   static_cast<double>(ellipse->GetWidthToHeightRatio()),
                   static_cast<double>(kMaxWidthToHeightRatio));
        return;
    }

    const InjectionConfig::InjectionLevel level =
        params->getAlgorithmConfigParams().getInjectionLevel(floorId);
    // Without a filter the numbers are still worked out from the default target, but the creation
    // step below is skipped and the log reports 0 injected.
    const int32_t target = filter_ != nullptr ? filter_->getNumParticlesTarget() : kDefaultNumParticles;
    const auto ratio = getParticleRatioToInject().find(type);
    if (ratio == getParticleRatioToInject().end()) return;
    const float levelRatio = InjectionConfig::getInjectionRatio(level);
    const float multiplier = injectionRatioMultiplier();
    // Rounds up, so any positive share yields at least one particle: a product of 0.1 becomes 1. A
    // level ratio of 0 gives 0 and so turns injection off.
    const auto count = [&](float share) {
        return static_cast<int32_t>(std::ceil(levelRatio * share * multiplier * static_cast<float>(target)));
    };
    const int32_t nMax = count(ratio->second.max);
    const int32_t nMin = count(ratio->second.min);

    // Two isolines are in play: this one, set by the floor's level, bounds where existing
    // particles are counted, and the type's own one bounds where new ones are drawn.
    const float countIsoline = InjectionConfig::getInjectionSearchEllipseIsoline(level);
    const auto isoline = getIsolineToInject().find(type);
    if (isoline == getIsolineToInject().end()) return;
    const float injectIsoline = isoline->second;
    // The counting area must cover the drawing area. Otherwise new particles could land where the
    // next call does not count them, and repeated observations would keep adding more. Drawing at
    // 0.68 with counting at 0.5 is skipped; counting at 0.9 goes ahead.
    if (injectIsoline > countIsoline) {
        debugLog.v("%s Prob. Type %s: isoline_to_count is less than isoline_to_inject. Skipping injection",
                   kLogTag, BaseParticle::getParticleProbTypeName(type));
        return;
    }
    // Computed once here, then reused for the test of every particle in countRemaining.
    const Eigen::Matrix2f invCholL = GaussianCalc::toInvCholeskyLowerTriangular(covariance);

    // An empty list has no template particle, and reading its front would be undefined. This
    // injector therefore adds to a population but does not start one.
    if (particles.empty()) return;
    // The first particle is the template: new particles carry, for each of its types, the median of the
    // existing particles.
    std::vector<std::pair<ParticleProbType, LogProb>> medians;
    // If the first entry is null or not of the expected kind, the list of medians stays empty and
    // new particles get no log probabilities from this method.
    if (particles.front()) {
        if (const ParticleMaxProb* first = Update::asParticle(*particles.front())) {
            const auto note = [&](ParticleProbType noted, const LogProb&) {
                // A type for which no median can be computed is left out instead of being given a
                // made-up value.
                if (const auto median = calculateStats(noted, particles, Update::MEDIAN))
                    medians.emplace_back(noted, *median);
            };
            first->getAbsoluteLogProbs().forEach(note);
            first->getRelativeLogProbs().forEach(note);
        }
    }
    if (AlgorithmParams::display_distribution_stats.load()) printStats(particles);

    // The guard keeps a count of 0 at 0; countRemaining could otherwise lower it to -1 at the
    // first particle inside.
    const int32_t numToInject =
        nMax > 0 ? countRemaining(particles, invCholL, mean, countIsoline, nMax, nMin) : nMax;

    const size_t before = particles.size();
    std::vector<std::shared_ptr<BaseParticle>> injected;
    if (filter_ != nullptr && numToInject > 0) {
        GenerateParticleParams generation(mean, covariance, kMaxTries, injectIsoline);
        // One creation time is shared by the whole batch, so all particles of an observation have
        // the same age.
        const double createdAt = injectionTime(kLogTag, timestamp);
        injected.reserve(static_cast<size_t>(numToInject));
        // Runs a fixed number of attempts. If the filter returns null for 4 of 30, 26 particles
        // are added and the gap is not filled.
        for (int32_t i = 0; i < numToInject; ++i) {
            std::shared_ptr<BaseParticle> created =
                filter_->createParticle(propertyId, buildingId, floorId, generation, type,
                                        GenerateParticleParams::INJECTION, createdAt, std::nullopt);
            if (!created) continue;
            // The median puts a new particle in the middle of the current scores, so it neither
            // dominates the existing ones nor loses to them merely for being new.
            for (const auto& [noted, median] : medians) created->initialize(noted, median);
            injected.push_back(std::move(created));
        }
    }
    // Appending keeps the first particle in front, where the next handler again uses it as the
    // template.
    particles.insert(particles.end(), injected.begin(), injected.end());
    debugLog.v("%s Prob. Type %s: num_particles_before_injection = %d + num_injected = %d, dt_total(ms): %d",
               kLogTag, BaseParticle::getParticleProbTypeName(type), static_cast<int>(before),
               static_cast<int>(injected.size()),
               static_cast<int>(std::lround(TimeHelper::unixTime_ms() - t0)));
}

}  // namespace VelnoraCpp
