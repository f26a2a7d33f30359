#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include <Eigen/Core>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFInjector.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/utils/helpers/EnumHash.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

class IPointAccuracy;

// The indoor injector: adds particles drawn around an observation's position, the fewer the more
// existing particles already lie near it. How many depends on the observation type (a share of the
// filter's target count), on the floor's injection level and on whether dead reckoning runs. New
// particles are made by the filter's initializer (inside the type's 0.68 isoline, at valid points) and
// carry, for every type the first particle holds, the median log probability of the existing particles.
//
// An observation whose accuracy lies outside [5, 30] metres (or is not a number), whose ellipse is
// stretched beyond a width-to-height ratio of 5, or whose point or covariance is not usable is skipped
// with a logged line. Peer positions are low-trust (PFBaseUpdate::isPeerPositionPlausible).
//
// Holds no state; the tables are process-wide constants. Called on the filter's queue, single-threaded.
class MaxProbInjector : public PPFInjector<ParticleMaxProb> {
  public:
    static constexpr char kLogTag[] = "MaxProbInjector:";

    // A range of shares; min must not exceed max.
    class MinMax {
      public:
        // Stops the program ("Min must be <= Max") when min > max: the tables are constants.
        MinMax(float min, float max);
        float min;
        float max;
    };

    using Ratios = std::unordered_map<ParticleProbType, MinMax, EnumHash>;
    using Isolines = std::unordered_map<ParticleProbType, float, EnumHash>;

    MaxProbInjector() = default;
    ~MaxProbInjector() override = default;

    // Runs the seven source handlers in a fixed order.
    void onParticleInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                             const ParticleObservation& observation,
                             BaseParticle::Particles& particles) override;
    // Observation type to the share of the target count to inject (min, max); built once.
    virtual const Ratios& getParticleRatioToInject() const;
    // Observation type to the isoline inside which new particles are drawn; built once.
    virtual const Isolines& getIsolineToInject() const;

    // The common injection around `observation` (its point and covariance) as `type`, at time `timestamp`
    // (Unix ms; a time that is not finite or lies ahead of the engine clock is replaced by the engine time).
    void processInjection(int32_t propertyId, int32_t buildingId, int32_t floorId, ParticleProbType type,
                          const IPointAccuracy& observation, BaseParticle::Particles& particles,
                          double timestamp);

    // The accepted accuracy range (metres) of an observation: [5, 30] for every type.
    static float getMaxAccuracyInjection(ParticleProbType type);
    static float getMinAccuracyInjection(ParticleProbType type);
    // 1 while dead reckoning runs, 10 without it.
    static float injectionRatioMultiplier();
    // The median (0), minimum (1) or maximum (2) of the type's log probabilities; see
    // PFBaseUpdate::calculateStats.
    static std::optional<LogProb> calculateStats(ParticleProbType type,
                                                 const BaseParticle::Particles& particles, int32_t whichStat);
    static void printStats(const BaseParticle::Particles& particles);
    // Lowers `count` by one for every particle, in list order, that lies inside the isoline of level
    // `isoline` of the Gaussian (mean, inverse Cholesky factor), and stops as soon as it is not above
    // `floor`; returns what is left.
    static int32_t countRemaining(const BaseParticle::Particles& particles, const Eigen::Matrix2f& invCholL,
                                  const Eigen::Vector2d& mean, float isoline, int32_t count, int32_t floor);
    // The creation time of injected particles for an observation made at `timestamp` (Unix ms): the
    // observation's time, or the engine time for a time that is not finite or lies ahead of it (a bad
    // time would otherwise keep the particles protected from resampling).
    static double injectionTime(const char* tag, double timestamp);

  private:
    void processRssWifiInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                 const ParticleObservation& observation, BaseParticle::Particles& particles);
    void processRssBleInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                const ParticleObservation& observation, BaseParticle::Particles& particles);
    void processBleAdHocInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                  const ParticleObservation& observation, BaseParticle::Particles& particles);
    void processBeaconProximityInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                         const ParticleObservation& observation,
                                         BaseParticle::Particles& particles);
    void processGpsInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                             const ParticleObservation& observation, BaseParticle::Particles& particles);
    void processApHandoffInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                   const ParticleObservation& observation,
                                   BaseParticle::Particles& particles);
    void processImdfWifiInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                  const ParticleObservation& observation, BaseParticle::Particles& particles);
};

}  // namespace VelnoraCpp
