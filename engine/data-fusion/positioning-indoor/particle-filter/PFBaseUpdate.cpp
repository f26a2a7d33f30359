/*
 * Folds one observation into the log probabilities that the particles carry per type, then
 * rescales each updated set over the whole population. onParticleUpdate runs the source hooks in a
 * fixed order, stamps the types that reported a change and ends in normalizeEachProbType. Hook
 * implementations can build on processFlatGaussianUpdate, which turns a position with covariance
 * into a bounded penalty per particle and spreads the work through processUpdateIndexed. That
 * method blocks until its pool tasks are done, so normalisation sees finished particles. The stamp
 * maps and the lazily built pool persist between calls and have no lock here, so updates must not
 * overlap.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFBaseUpdate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <latch>
#include <typeinfo>

#include <Eigen/LU>
// ThreadSanitizer does not model the fences that Asio puts around each handler; the pool's queue is
// guarded by a mutex, which it does model, so under TSan the fences are left out.
#if defined(__SANITIZE_THREAD__)
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// The log probabilities of every type over the particles, one list per type value.
using ValuesByType = std::array<std::vector<float>, kNumParticleProbTypes>;

// Gathers all types in a single pass over the particles. Entries that are null or not a P are
// skipped, so a list can be shorter than the particle vector and its positions don't match
// particle indices.
template <typename P>
void collectValues(const BaseParticle::Particles& particles, ValuesByType& values) {
    for (const auto& particle : particles) {
        if (!particle) continue;
        const P* maxProb = PFBaseUpdate<P>::asParticle(*particle);
        if (maxProb == nullptr) continue;
        const auto add = [&](ParticleProbType type, const LogProb& value) {
            values[static_cast<size_t>(type)].push_back(value.get());
        };
        maxProb->getAbsoluteLogProbs().forEach(add);
        maxProb->getRelativeLogProbs().forEach(add);
    }
}

// Single-type variant: a particle that doesn't carry the type adds nothing, which keeps "absent"
// distinct from "probability 0".
template <typename P>
std::vector<float> collectValues(ParticleProbType type, const BaseParticle::Particles& particles) {
    std::vector<float> values;
    values.reserve(particles.size());
    for (const auto& particle : particles) {
        if (!particle) continue;
        const P* maxProb = PFBaseUpdate<P>::asParticle(*particle);
        if (maxProb == nullptr) continue;
        if (const std::optional<LogProb> value = maxProb->getLogProbByProbType(type))
            values.push_back(value->get());
    }
    return values;
}

// The log-sum-exp of the values, logged; empty for no values.
std::optional<float> normalizingConstant(const char* tag, ParticleProbType type,
                                         const std::vector<float>& values) {
    if (values.empty()) return std::nullopt;
    // Summing in log space avoids underflow of tiny probabilities. Values ln 0.2 and ln 0.6 give
    // ln 0.8, about -0.22; a type that is already normalised gives about 0.
    const float constant = MathCalc::getLogProbSumFromLogProbs(values, Constants::LOG_PROB_NEG_INF);
    debugLog.v("%s Prob. Type %s: logprob normalization constant = %.2f,  n = %d", tag,
               BaseParticle::getParticleProbTypeName(type), static_cast<double>(constant),
               static_cast<int>(values.size()));
    return constant;
}

// Takes the list by non-const reference because the median case reorders it, so callers must pass
// a copy they can spare. An unknown selector yields no value, like an empty list.
std::optional<LogProb> statOf(std::vector<float>& values, int32_t which) {
    if (values.empty()) return std::nullopt;
    switch (which) {
        case 0: {
            // The element a full sort would put at floor(n / 2).
            const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
            // Partial ordering is enough for one element and cheaper than a sort. For -3, -1, -2,
            // -4 the index is 2 and the result -2, the upper of the two middle values; they are
            // not averaged.
            std::nth_element(values.begin(), middle, values.end());
            return LogProb(*middle);
        }
        case 1:
            return LogProb(*std::min_element(values.begin(), values.end()));
        case 2:
            return LogProb(*std::max_element(values.begin(), values.end()));
        default:
            return std::nullopt;
    }
}

constexpr float kTwoPi = 6.2831855F;

}  // namespace

template <typename P>
PFBaseUpdate<P>::PFBaseUpdate() = default;

template <typename P>
PFBaseUpdate<P>::~PFBaseUpdate() {
    // Lets workers that are still returning from their last task finish before the members go
    // away.
    if (pool_) pool_->join();
}

// Runs every hook, since one observation may carry data from several sources. Normalisation comes
// once at the end, after all hooks have changed the particles, and not after each of them.
template <typename P>
void PFBaseUpdate<P>::onParticleUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                       const ParticleObservation& observation,
                                       BaseParticle::Particles& particles) {
    using Hook = bool (PFBaseUpdate::*)(int32_t, int32_t, int32_t, const ParticleObservation&,
                                        BaseParticle::Particles&);
    // Ties a hook to the type under which its update time is stored. A wrong pairing would compile
    // but credit the update to another source.
    struct Step {
        Hook hook;
        ParticleProbType type;
    };
    static constexpr std::array<Step, 8> kAbsoluteHooks = {{
        {&PFBaseUpdate::processWifiRssPosition, ParticleProbType::RSS_WIFI},
        {&PFBaseUpdate::processBleRssPosition, ParticleProbType::RSS_BLE},
        {&PFBaseUpdate::processGpsData, ParticleProbType::GPS},
        {&PFBaseUpdate::processWifiConnectivity, ParticleProbType::WIFI_CONNECTIVITY},
        {&PFBaseUpdate::processBeaconProximity, ParticleProbType::BEACON_PROXIMITY},
        {&PFBaseUpdate::processBleAdHocData, ParticleProbType::BLE_AD_HOC},
        {&PFBaseUpdate::processApHandOff, ParticleProbType::AP_HAND_OFF},
        {&PFBaseUpdate::processImdfWifiPosition, ParticleProbType::IMDF_WIFI},
    }};
    // One time for the whole call, so all types updated by the same observation get equal stamps.
    const double now = TimeHelper::unixTime_ms();
    bool updated = false;
    for (const Step& step : kAbsoluteHooks) {
        // A hook must return true only if it changed particles: the result sets the time that
        // isAbsUpdateSinceLastInit reads and decides whether normalisation runs.
        if ((this->*step.hook)(propertyId, buildingId, floorId, observation, particles)) {
            last_abs_update_ms_[step.type] = now;
            updated = true;
        }
    }
    // Magnetic updates are stamped in the relative map, so on their own they don't make
    // isAbsUpdateSinceLastInit true.
    if (processMagneticData(propertyId, buildingId, floorId, observation, particles)) {
        last_rel_update_ms_[ParticleProbType::MagneticRelative] = now;
        updated = true;
    }
    // With no hook applied the probabilities are unchanged, and the passes over all particles are
    // saved.
    if (!updated) return;
    if (AlgorithmParams::display_distribution_stats.load()) printLastUpdates();
    normalizeEachProbType(particles);
}

// Tells whether a source other than the initialisation itself has updated the particles at or
// after the given time. An equal millisecond counts as since.
template <typename P>
bool PFBaseUpdate<P>::isAbsUpdateSinceLastInit(double lastInitTime_ms) const {
    for (const auto& [type, time] : last_abs_update_ms_) {
        if (type == ParticleProbType::INIT) continue;
        // The subtraction is done in double and only the small difference is narrowed. Current
        // Unix times in milliseconds are near 1.7e12, where neighbouring floats lie about 131
        // seconds apart, so narrowing the operands first would blur the order.
        if (static_cast<float>(time - lastInitTime_ms) >= 0.0F) {
            debugLog.v("%s Prob. Type %s: last update = %.4f, last init = %.4f", kLogTag,
                       BaseParticle::getParticleProbTypeName(type), time, lastInitTime_ms);
            return true;
        }
    }
    return false;
}

// This and the following hooks are the defaults for sources that a filter doesn't use: returning
// false leaves the particles, the stamps and the normalisation untouched.
template <typename P>
bool PFBaseUpdate<P>::processWifiRssPosition(int32_t, int32_t, int32_t, const ParticleObservation&,
                                             BaseParticle::Particles&) {
    return false;
}
template <typename P>
bool PFBaseUpdate<P>::processBleRssPosition(int32_t, int32_t, int32_t, const ParticleObservation&,
                                            BaseParticle::Particles&) {
    return false;
}
template <typename P>
bool PFBaseUpdate<P>::processGpsData(int32_t, int32_t, int32_t, const ParticleObservation&,
                                     BaseParticle::Particles&) {
    return false;
}
template <typename P>
bool PFBaseUpdate<P>::processWifiConnectivity(int32_t, int32_t, int32_t, const ParticleObservation&,
                                              BaseParticle::Particles&) {
    return false;
}
template <typename P>
bool PFBaseUpdate<P>::processBeaconProximity(int32_t, int32_t, int32_t, const ParticleObservation&,
                                             BaseParticle::Particles&) {
    return false;
}
template <typename P>
bool PFBaseUpdate<P>::processBleAdHocData(int32_t, int32_t, int32_t, const ParticleObservation&,
                                          BaseParticle::Particles&) {
    return false;
}
template <typename P>
bool PFBaseUpdate<P>::processApHandOff(int32_t, int32_t, int32_t, const ParticleObservation&,
                                       BaseParticle::Particles&) {
    return false;
}
template <typename P>
bool PFBaseUpdate<P>::processImdfWifiPosition(int32_t, int32_t, int32_t, const ParticleObservation&,
                                              BaseParticle::Particles&) {
    return false;
}
template <typename P>
bool PFBaseUpdate<P>::processMagneticData(int32_t, int32_t, int32_t, const ParticleObservation&,
                                          BaseParticle::Particles&) {
    return false;
}

// Adapter for functions that don't need the particle's index. Capturing `fn` by reference is sound
// because processUpdateIndexed returns only after the last call to it.
template <typename P>
void PFBaseUpdate<P>::processUpdate(int32_t, int32_t, int32_t, ParticleProbType type,
                                    BaseParticle::Particles& particles, const ParticleFunction& fn) {
    processUpdateIndexed(type, particles, [&fn](size_t, BaseParticle& particle) { fn(particle); });
}

// Calls `fn` once for each non-null particle, possibly from several threads at once. `fn` may
// therefore write only to its own particle or to a slot chosen by the index, and must not throw,
// because a task counts the latch down only after its range has returned.
template <typename P>
void PFBaseUpdate<P>::processUpdateIndexed(ParticleProbType type, BaseParticle::Particles& particles,
                                           const IndexedParticleFunction& fn) {
    const double t0 = TimeHelper::unixTime_ms();
    for (const auto& particle : particles) {
        if (!particle) continue;
        // The injection check runs here, on the calling thread, before any task touches the particle.
        BaseInjectableParticle* injectable = asParticle(*particle);
        // A particle that is not a P can still be injectable, so the general cast is tried before
        // giving up.
        if (injectable == nullptr) injectable = dynamic_cast<BaseInjectableParticle*>(particle.get());
        if (injectable != nullptr) injectable->processUpdate(type, t0);
    }
    // The clamp to 1 comes before the conversion to unsigned; a setting of -1 would otherwise
    // become about 4.29 billion threads.
    const unsigned workers = Current::getNumThreads(static_cast<unsigned>(std::max(num_threads_, 1)));
    const size_t count = particles.size();
    const auto applyRange = [&particles, &fn](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            if (particles[i]) fn(i, *particles[i]);
    };
    // Besides sparing the pool for trivial work, this branch keeps an empty list away from the
    // chunk arithmetic below, where `chunk` would be 0 and the latch count would divide by it.
    if (workers <= 1 || count <= 1) {
        applyRange(0, count);
    } else {
        // One contiguous run of particles per worker: each particle is still touched by one task only,
        // and the results are those of one task per particle.
        if (!pool_ || poolWorkers_ != workers) {
            // The pool is kept between updates and replaced only when the worker count changes;
            // the old threads end before their pool is destroyed.
            if (pool_) pool_->join();
            pool_ = std::make_unique<boost::asio::thread_pool>(workers);
            poolWorkers_ = workers;
        }
        // Rounded up so that the chunks cover every particle. With 5 particles and 4 workers the
        // chunk is 2, giving ranges 0-2, 2-4 and 4-5: three tasks, not four. The latch is counted
        // from the chunk for this reason, as a count of 4 would leave the wait below blocked for
        // ever.
        const size_t chunk = (count + workers - 1) / workers;
        // Each task holds the latch, so that a worker still leaving count_down never outlives it.
        auto done = std::make_shared<std::latch>(static_cast<std::ptrdiff_t>((count + chunk - 1) / chunk));
        for (size_t begin = 0; begin < count; begin += chunk) {
            const size_t end = std::min(count, begin + chunk);
            // `applyRange` lives on this stack frame and is captured by reference, which holds
            // only because of the wait below; the latch is captured by value.
            boost::asio::post(*pool_, [&applyRange, done, begin, end] {
                applyRange(begin, end);
                done->count_down();
            });
        }
        // Also makes the workers' writes visible to this thread, which goes on to read the
        // particles when normalising.
        done->wait();
    }
    // Set after the particles are complete, and regardless of how much `fn` changed them.
    if (this->filter_ != nullptr) this->filter_->setUpdateOccurred();
    debugLog.v("%s update: %s: dt_total(ms): %d", kLogTag, BaseParticle::getParticleProbTypeName(type),
               static_cast<int>(std::lround(TimeHelper::unixTime_ms() - t0)));
}

// Works in two phases: all sums are taken from the unmodified particles first, and only then are
// particles changed. Mixing the two would let already rescaled values enter a later sum.
template <typename P>
void PFBaseUpdate<P>::normalizeEachProbType(BaseParticle::Particles& particles) {
    if (particles.empty() || !particles.front()) return;
    ValuesByType values;
    collectValues<P>(particles, values);
    std::array<std::optional<float>, kNumParticleProbTypes> constants;
    for (const ParticleProbType type : kAllParticleProbTypes)
        constants[static_cast<size_t>(type)] =
            normalizingConstant(kLogTag, type, values[static_cast<size_t>(type)]);

    // A type whose every carrier has probability 0 cannot be normalised by its sum: it tells nothing
    // about where the user is, so its carriers share the probability equally.
    std::array<std::optional<LogProb>, kNumParticleProbTypes> uniform;
    for (const ParticleProbType type : kAllParticleProbTypes) {
        const auto index = static_cast<size_t>(type);
        // Types without carriers have no constant and are left alone. A constant that is not a
        // number fails the comparison as well, so it too ends in equal shares.
        if (!constants[index] || *constants[index] > Constants::LOG_PROB_NEG_INF) continue;
        const auto carriers = static_cast<float>(values[index].size());
        // Four carriers get -ln 4, about -1.39 each, which sums to probability 1. The count is at
        // least 1 here because an empty list has no constant.
        uniform[index] = LogProb(-std::log(carriers));
        // Clearing the constant sends `normalize` below into its equal-share branch, which is
        // tried second.
        constants[index].reset();
        debugLog.d(
            "%s Prob. Type %s: every particle has probability 0; %d carriers set to equal probabilities",
            kLogTag, BaseParticle::getParticleProbTypeName(type), static_cast<int>(values[index].size()));
    }

    const auto normalize = [&](BaseParticle& particle, ParticleProbType type) {
        const auto index = static_cast<size_t>(type);
        if (constants[index]) {
            particle.normalizeByProbType(type, *constants[index]);
        } else if (uniform[index]) {
            // Only particles that already carry the type are set. Giving it to others would push
            // the sum above 1, as the share was computed from the carriers alone.
            const P* maxProb = asParticle(particle);
            if (maxProb != nullptr && maxProb->getLogProbByProbType(type))
                particle.initialize(type, *uniform[index]);
        }
    };
    for (const auto& particle : particles) {
        if (!particle) continue;
        for (const ParticleProbType type : BaseParticle::getRelativeParticleProbTypes())
            normalize(*particle, type);
        for (const ParticleProbType type : BaseParticle::getAbsoluteParticleProbTypes())
            normalize(*particle, type);
    }
    if (AlgorithmParams::display_distribution_stats.load()) printStats(particles);
}

template <typename P>
std::optional<float> PFBaseUpdate<P>::calculateNormalizingConstant(
    ParticleProbType type, const BaseParticle::Particles& particles) const {
    return normalizingConstant(kLogTag, type, collectValues<P>(type, particles));
}

template <typename P>
std::optional<LogProb> PFBaseUpdate<P>::calculateStats(ParticleProbType type,
                                                       const BaseParticle::Particles& particles,
                                                       int32_t which) {
    // A fresh copy for each call, which statOf is free to reorder.
    std::vector<float> values = collectValues<P>(type, particles);
    return statOf(values, which);
}

template <typename P>
void PFBaseUpdate<P>::printStats(const char* tag, const char* when,
                                 const BaseParticle::Particles& particles) {
    const auto print = [&](ParticleProbType type) {
        const auto min = calculateStats(type, particles, MINIMUM);
        const auto median = calculateStats(type, particles, MEDIAN);
        const auto max = calculateStats(type, particles, MAXIMUM);
        // A type that no particle carries has no statistics and prints nothing.
        if (!min || !median || !max) return;
        debugLog.v("%s %s Prob. Type %s: cumulative logprob (min, median, max) = (%.2f, %.2f, %.2f)", tag,
                   when, BaseParticle::getParticleProbTypeName(type), static_cast<double>(min->get()),
                   static_cast<double>(median->get()), static_cast<double>(max->get()));
    };
    for (const ParticleProbType type : BaseParticle::getAbsoluteParticleProbTypes()) print(type);
    for (const ParticleProbType type : BaseParticle::getRelativeParticleProbTypes()) print(type);
}

template <typename P>
void PFBaseUpdate<P>::printStats(const BaseParticle::Particles& particles) const {
    printStats(kLogTag, "After", particles);
}

template <typename P>
void PFBaseUpdate<P>::printLastUpdates() const {
    for (const auto* times : {&last_abs_update_ms_, &last_rel_update_ms_}) {
        for (const auto& [type, time] : *times)
            debugLog.v("%s Prob. Type %s: last update = %.4f", kLogTag,
                       BaseParticle::getParticleProbTypeName(type), time);
    }
}

// The exact type is the common case and is settled by comparing type ids, after which the static
// cast is valid. The slower dynamic cast handles classes derived from P and gives null for
// unrelated ones.
template <typename P>
P* PFBaseUpdate<P>::asParticle(BaseParticle& particle) {
    if (typeid(particle) == typeid(P)) return static_cast<P*>(&particle);
    return dynamic_cast<P*>(&particle);
}

template <typename P>
const P* PFBaseUpdate<P>::asParticle(const BaseParticle& particle) {
    if (typeid(particle) == typeid(P)) return static_cast<const P*>(&particle);
    return dynamic_cast<const P*>(&particle);
}

// Gate for PreparedGaussian, which inverts the covariance and takes the logarithm of its
// determinant without checks of its own.
template <typename P>
bool PFBaseUpdate<P>::isUsableGaussian(const Eigen::Vector2d& mean, const Eigen::Matrix2f& covariance) {
    if (!mean.allFinite() || !GaussianCalc::isPositiveDefinite(covariance)) return false;
    // A positive definite matrix can still fail in float: variances of 1e-25 on both axes multiply
    // to 1e-50, which underflows to 0, and 1e20 on both overflows to infinity.
    const float determinant = covariance.determinant();
    if (!std::isfinite(determinant) || !(determinant > 0.0F)) return false;
    return GaussianCalc::toInvCholeskyLowerTriangular(covariance).allFinite();
}

// Looks only in the cache, so the result is null for a building that isn't there and callers must
// check it.
template <typename P>
std::shared_ptr<BuildingParams> PFBaseUpdate<P>::getCachedBuildingParams(int32_t buildingId) {
    const auto data = MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    return data ? data->getBuildingParams() : nullptr;
}

template <typename P>
bool PFBaseUpdate<P>::isPeerPositionPlausible(const char* tag, int32_t buildingId, int32_t floorId,
                                              const IPosition& position,
                                              const BaseParticle::Particles& particles) {
    // Ids of 0 or below count as unknown and pass; only a known id that differs rejects the
    // position.
    if ((position.getBuildingId() > 0 && position.getBuildingId() != buildingId) ||
        (position.getFloorId() > 0 && position.getFloorId() != floorId)) {
        debugLog.d(
            "%s peer position skipped: it is on building %d floor %d, the filter on building %d floor %d",
            tag, static_cast<int>(position.getBuildingId()), static_cast<int>(position.getFloorId()),
            static_cast<int>(buildingId), static_cast<int>(floorId));
        return false;
    }
    const Eigen::Matrix2f covariance = position.getCovar_f();
    if (!isUsableGaussian(position.getVector(), covariance)) {
        debugLog.d("%s peer position skipped: its point or covariance is not usable", tag);
        return false;
    }
    const Eigen::Matrix2f invCholL = GaussianCalc::toInvCholeskyLowerTriangular(covariance);
    // One particle inside the isoline is enough. An empty population therefore rejects the
    // position.
    for (const auto& particle : particles) {
        if (particle &&
            GaussianCalc::isWithinIsoline(*particle, invCholL, position, kPeerPlausibilityIsoline))
            return true;
    }
    debugLog.d("%s peer position skipped: no particle lies within its %.2f isoline", tag,
               static_cast<double>(kPeerPlausibilityIsoline));
    return false;
}

// Computes once what every particle's penalty needs. The squared radius is -2 ln(1 - p), about
// 5.99 for an isoline of 0.95. An isoline outside [0, 1) gives -1, which no squared distance can
// reach, so there is no flat zone.
template <typename P>
PFBaseUpdate<P>::PreparedGaussian::PreparedGaussian(const Eigen::Vector2d& mean,
                                                    const Eigen::Matrix2f& covariance, float isoline)
    : mean_(mean),
      invCholL_(GaussianCalc::toInvCholeskyLowerTriangular(covariance)),
      inverse_(covariance.inverse()),
      squaredRadius_(isoline >= 0.0F && isoline < 1.0F ? -2.0F * std::log(1.0F - isoline) : -1.0F),
      logNormaliser_(0.5F * 2.0F * std::log(kTwoPi) + 0.5F * std::log(covariance.determinant())),
      boundaryLogDensity_(0.0F) {
    // Maps a point at the isoline's radius from whitened space back to map coordinates. Density is
    // equal all along an isoline, so one point stands for the whole boundary.
    const Eigen::Vector2f onIsoline =
        invCholL_.inverse() * Eigen::Vector2f(0.0F, GaussianCalc::isolineRadius(isoline));
    const Eigen::Vector2d boundary = mean_ + onIsoline.cast<double>();
    // Must follow the initialisation of the mean, the inverse and the normaliser, which logDensity
    // reads.
    boundaryLogDensity_ = logDensity(boundary.x(), boundary.y());
}

// Coordinates are subtracted in double before narrowing: near 5,000,000 a float can only step by
// 0.5, while the small offset keeps its precision.
template <typename P>
float PFBaseUpdate<P>::PreparedGaussian::logDensity(double x, double y) const {
    const Eigen::Vector2f d(static_cast<float>(x - mean_.x()), static_cast<float>(y - mean_.y()));
    const float q = d.dot(inverse_ * d);
    return -0.5F * q - logNormaliser_;
}

template <typename P>
float PFBaseUpdate<P>::heavyTailLogPenalty(float penalty, float degrees) {
    // The log floor (a point that is not a number) stays the floor.
    if (!(penalty > Constants::LOG_PROB_NEG_INF)) return Constants::LOG_PROB_NEG_INF;
    return -(degrees / 2.0F) * std::log1p(-2.0F * penalty / degrees);
}

// Zero inside the isoline, and outside it the drop in log density from the boundary, so the
// penalty starts at 0 without a jump. With identity covariance and a boundary at squared distance
// 5.99, a point at squared distance 16 gets about -5.
template <typename P>
float PFBaseUpdate<P>::PreparedGaussian::flatLogPenalty(double x, double y) const {
    const Eigen::Vector2f d(static_cast<float>(x - mean_.x()), static_cast<float>(y - mean_.y()));
    if ((invCholL_ * d).squaredNorm() <= squaredRadius_) return 0.0F;
    const float penalty = logDensity(x, y) - boundaryLogDensity_;
    // A coordinate that is not a number also fails the comparison above and is caught here, before
    // std::min could hide it.
    if (std::isnan(penalty)) return Constants::LOG_PROB_NEG_INF;
    // Just outside the boundary, rounding can leave a tiny positive difference, which would reward
    // the particle.
    return std::min(penalty, 0.0F);
}

// Returns false before touching a particle if the Gaussian is unusable, so a hook can pass the
// result straight on. A `tailDegrees` of 0 or less keeps the plain Gaussian fall-off.
template <typename P>
bool PFBaseUpdate<P>::processFlatGaussianUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                ParticleProbType type, float lowerBound,
                                                const Eigen::Vector2d& mean,
                                                const Eigen::Matrix2f& covariance, float isoline,
                                                BaseParticle::Particles& particles, float tailDegrees) {
    if (!isUsableGaussian(mean, covariance)) {
        debugLog.d("%s update: %s: skipped: the observation's point or covariance is not usable", kLogTag,
                   BaseParticle::getParticleProbTypeName(type));
        return false;
    }
    const PreparedGaussian gaussian(mean, covariance, isoline);
    const bool heavyTail = tailDegrees > 0.0F;
    processUpdate(propertyId, buildingId, floorId, type, particles,
                  [&gaussian, type, lowerBound, heavyTail, tailDegrees](BaseParticle& particle) {
                      float penalty = gaussian.flatLogPenalty(particle.getX(), particle.getY());
                      if (heavyTail) penalty = heavyTailLogPenalty(penalty, tailDegrees);
                      // The bound is applied last, after the tail: with a bound of -10, a penalty
                      // of -50 counts as -10, which limits how strongly one observation can speak
                      // against a particle.
                      particle.update(type, LogProb(std::max(penalty, lowerBound)));
                  });
    return true;
}

template <typename P>
bool PFBaseUpdate<P>::processFlatGaussianUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                ParticleProbType type, float lowerBound,
                                                const IPointAccuracy& position, float isoline,
                                                BaseParticle::Particles& particles, float tailDegrees) {
    return processFlatGaussianUpdate(propertyId, buildingId, floorId, type, lowerBound, position.getVector(),
                                     position.getCovar_f(), isoline, particles, tailDegrees);
}

// The member definitions are in this source file, so other translation units link against this
// instantiation; a further particle type needs its own line here.
template class PFBaseUpdate<ParticleMaxProb>;

}  // namespace VelnoraCpp
