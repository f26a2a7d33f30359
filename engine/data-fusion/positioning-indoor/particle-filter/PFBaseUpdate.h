#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <Eigen/Core>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFUpdater.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleProbType.h"
#include "engine/utils/helpers/EnumHash.h"
#include "engine/utils/math/LogProb.h"

namespace boost::asio {
class thread_pool;
}  // namespace boost::asio

namespace VelnoraCpp {

class BuildingParams;
class IPointAccuracy;
class IPosition;

// The skeleton of the particle filter's observation update: onParticleUpdate calls one hook per source
// present in the observation (each hook here does nothing and returns false), records when each
// probability type was last updated, and normalises every probability type over the particle set so
// that its probabilities sum to 1. Subclasses override the hooks they serve.
//
// Threads: every operation is called on the owning filter's queue, one call at a time, and takes no
// lock. processUpdate spreads one per-particle function over a pool of at most num_threads_ workers and
// joins it before it returns; each particle is touched by exactly one task. The results do not depend on
// the number of workers. The pool's threads are made on the first pooled update and kept for the next
// ones (made anew when the worker count changes), because making threads for every observation cost
// more than the work itself; they are joined when the updater is destroyed. Instantiated for
// ParticleMaxProb.
template <typename P>
class PFBaseUpdate : public PPFUpdater<P> {
  public:
    static constexpr char kLogTag[] = "PFBaseUpdate:";

    // Which statistic calculateStats returns.
    enum WhichStat : int32_t {
        MEDIAN = 0,
        MINIMUM = 1,
        MAXIMUM = 2,
    };

    // The function processUpdate applies to every particle.
    using ParticleFunction = std::function<void(BaseParticle&)>;
    // The same with the particle's index in the set.
    using IndexedParticleFunction = std::function<void(size_t index, BaseParticle&)>;
    using UpdateTimes = std::unordered_map<ParticleProbType, double, EnumHash>;

    PFBaseUpdate();
    PFBaseUpdate(const PFBaseUpdate&) = delete;
    PFBaseUpdate& operator=(const PFBaseUpdate&) = delete;
    // Joins the update pool's threads.
    ~PFBaseUpdate() override;

    // Runs every hook in a fixed order, stamps the types whose hook updated with the same engine time, and
    // normalises when one did.
    void onParticleUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                          const ParticleObservation& observation,
                          BaseParticle::Particles& particles) override;
    // Whether an absolute type other than INIT was updated at or after `lastInitTime_ms` (Unix ms).
    bool isAbsUpdateSinceLastInit(double lastInitTime_ms) const override;

    // The per-source hooks: true when the hook updated the particles. Here each returns false and touches
    // nothing.
    virtual bool processWifiRssPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                        const ParticleObservation& observation,
                                        BaseParticle::Particles& particles);
    virtual bool processBleRssPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                       const ParticleObservation& observation,
                                       BaseParticle::Particles& particles);
    virtual bool processGpsData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                const ParticleObservation& observation, BaseParticle::Particles& particles);
    virtual bool processWifiConnectivity(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                         const ParticleObservation& observation,
                                         BaseParticle::Particles& particles);
    virtual bool processBeaconProximity(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                        const ParticleObservation& observation,
                                        BaseParticle::Particles& particles);
    virtual bool processBleAdHocData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                     const ParticleObservation& observation,
                                     BaseParticle::Particles& particles);
    virtual bool processApHandOff(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                  const ParticleObservation& observation, BaseParticle::Particles& particles);
    virtual bool processImdfWifiPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                         const ParticleObservation& observation,
                                         BaseParticle::Particles& particles);
    virtual bool processMagneticData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                     const ParticleObservation& observation,
                                     BaseParticle::Particles& particles);

    // Applies `fn` to every non-null particle on the update pool; an injectable particle first learns
    // (on the calling thread) that an update of `type` reached it. Tells the owning filter that an update
    // occurred.
    void processUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId, ParticleProbType type,
                       BaseParticle::Particles& particles, const ParticleFunction& fn);
    // The same, `fn` told each particle's index in `particles` (so that it can keep a result per
    // particle, in the set's order).
    void processUpdateIndexed(ParticleProbType type, BaseParticle::Particles& particles,
                              const IndexedParticleFunction& fn);

    // Normalises every probability type that some particle carries, so that its probabilities sum to 1
    // over the particles that carry it.
    void normalizeEachProbType(BaseParticle::Particles& particles);
    // The log of the sum of the type's probabilities over the particles that carry it; empty when none
    // does.
    std::optional<float> calculateNormalizingConstant(ParticleProbType type,
                                                      const BaseParticle::Particles& particles) const;
    // The median (the upper one for an even count), minimum or maximum of the type's log probabilities
    // over the particles that carry it; empty when none does or for another `which`.
    static std::optional<LogProb> calculateStats(ParticleProbType type,
                                                 const BaseParticle::Particles& particles, int32_t which);
    // Logs the (min, median, max) of every type, prefixed with `tag` and `when` ("After", "Before").
    static void printStats(const char* tag, const char* when, const BaseParticle::Particles& particles);
    void printStats(const BaseParticle::Particles& particles) const;
    void printLastUpdates() const;

    const UpdateTimes& getLastAbsUpdates() const { return last_abs_update_ms_; }
    const UpdateTimes& getLastRelUpdates() const { return last_rel_update_ms_; }

    // The particle as P (a ParticleMaxProb); null for a particle of another class. Cheap for P itself.
    static P* asParticle(BaseParticle& particle);
    static const P* asParticle(const BaseParticle& particle);

    // Whether a Gaussian from outside can be used: a finite mean and a covariance that is finite, symmetric
    // and positive definite, with a determinant that single precision holds (so densities are finite).
    static bool isUsableGaussian(const Eigen::Vector2d& mean, const Eigen::Matrix2f& covariance);
    // The cached positioning data's parameters of the building; null when not cached (no download).
    static std::shared_ptr<BuildingParams> getCachedBuildingParams(int32_t buildingId);
    // Whether a peer device's position may be used on the filter's floor. Peers are not authenticated, so
    // their positions are low-trust: the position must name the filter's building and floor (when it
    // names any), be a usable Gaussian, and lie near the current cloud (some particle inside its
    // kPeerPlausibilityIsoline). A refusal is logged at debug level with `tag`.
    static bool isPeerPositionPlausible(const char* tag, int32_t buildingId, int32_t floorId,
                                        const IPosition& position, const BaseParticle::Particles& particles);
    // A flat Gaussian penalty (0 or below) turned into a Student-t-like one of `degrees` (> 0) degrees of
    // freedom: -(degrees / 2) ln(1 + e / degrees), where e = -2 `penalty` is the squared Mahalanobis
    // distance beyond the isoline. The same near the isoline, it falls off logarithmically far from it;
    // the log floor (or a value that is not a number) gives the log floor.
    static float heavyTailLogPenalty(float penalty, float degrees);
    // The isoline of a peer's Gaussian inside which some particle must lie.
    static constexpr float kPeerPlausibilityIsoline = 0.99F;

  protected:
    // A two-dimensional Gaussian prepared once per hook for many particles: the inverse Cholesky factor,
    // the inverse covariance and the normalising term, so that each particle costs two small products.
    // Gives the same values as GaussianCalc::getLogProbDensity and GaussianCalc::getFlatLogPenalty.
    class PreparedGaussian {
      public:
        // `isoline` is the share p of the flat penalty (any value for logDensity alone).
        PreparedGaussian(const Eigen::Vector2d& mean, const Eigen::Matrix2f& covariance, float isoline);
        // The log density of the Gaussian at (x, y).
        float logDensity(double x, double y) const;
        // 0 inside the isoline, the log density minus that on the isoline outside it; never above 0, and
        // the log floor for a value that is not a number.
        float flatLogPenalty(double x, double y) const;

      private:
        Eigen::Vector2d mean_;
        Eigen::Matrix2f invCholL_;
        Eigen::Matrix2f inverse_;
        float squaredRadius_;
        float logNormaliser_;
        float boundaryLogDensity_;
    };

    // Applies the flat Gaussian penalty of (mean, covariance) with share `isoline`, raised to
    // `lowerBound`, as `type`. With `tailDegrees` > 0 the penalty outside the isoline is that of
    // heavyTailLogPenalty. False (logged) when the Gaussian is not usable.
    bool processFlatGaussianUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                   ParticleProbType type, float lowerBound, const Eigen::Vector2d& mean,
                                   const Eigen::Matrix2f& covariance, float isoline,
                                   BaseParticle::Particles& particles, float tailDegrees = 0.0F);
    bool processFlatGaussianUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                   ParticleProbType type, float lowerBound, const IPointAccuracy& position,
                                   float isoline, BaseParticle::Particles& particles,
                                   float tailDegrees = 0.0F);

    // Unix time (ms) of the last update of each absolute type, and of the relative type.
    UpdateTimes last_abs_update_ms_;
    UpdateTimes last_rel_update_ms_;
    // Workers requested for an update pool (Current::getNumThreads caps it by the processors).
    int32_t num_threads_ = 4;

  private:
    // The update pool and its worker count; only processUpdate, on the owner's queue, touches them.
    std::unique_ptr<boost::asio::thread_pool> pool_;
    unsigned poolWorkers_ = 0;
};

}  // namespace VelnoraCpp
