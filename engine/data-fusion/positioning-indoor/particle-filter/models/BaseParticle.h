#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProbWeightingScheme.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleProbType.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// One hypothesis of the particle filter about where the user stands: a map point on the filter's floor,
// the heading of its last move, a process-unique id, and (in the concrete class) one log probability per
// source of evidence. A particle has no lock: one thread touches it at a time.
class BaseParticle : public IMercator {
  public:
    using Ptr = std::shared_ptr<BaseParticle>;
    using Particles = std::vector<Ptr>;

    // A particle at (x, y) without a previous heading; the id is `id`, or a new one when empty.
    BaseParticle(double x, double y, std::optional<uint32_t> id = std::nullopt);
    // The same; the log probability is kept by the concrete class, not here.
    BaseParticle(double x, double y, LogProb logProb, std::optional<uint32_t> id = std::nullopt);
    // The position and previous heading of `source`; a new id unless `id` is given.
    BaseParticle(const BaseParticle& source, LogProb /*logProb*/, std::optional<uint32_t> id = std::nullopt)
        : particleId_(id ? *id : getNextId()),
          x_(source.x_),
          y_(source.y_),
          prevHeading_(source.prevHeading_) {}
    ~BaseParticle() override = default;

    double getX() const override { return x_; }
    void setX(double x) override { x_ = x; }
    double getY() const override { return y_; }
    void setY(double y) override { y_ = y; }
    // A particle has no height: 0, and setting it has no effect.
    double getZ() const override { return 0.0; }
    void setZ(double) override {}

    // Multiplies the type's probability by `logProb` (adds the logs).
    virtual void update(ParticleProbType type, LogProb logProb) = 0;
    // Sets the type's log probability.
    virtual void initialize(ParticleProbType type, LogProb logProb) = 0;
    // Every type entry present becomes probability 1.
    virtual void resetAbsoluteAndRelativeType() = 0;
    // Divides the type's probability by exp(logNormalizer) (at most 1 afterwards).
    virtual void normalizeByProbType(ParticleProbType type, float logNormalizer) = 0;
    // The combined log probability under the weighting scheme in force.
    virtual LogProb getLogProb() const = 0;

    uint32_t getParticleId() const { return particleId_; }
    // The heading (radians) of the particle's last move; empty until a prediction moved it.
    std::optional<float> getPrevHeading() const { return prevHeading_; }
    void setHeading(float heading) { prevHeading_ = heading; }

    // A new process-unique id: the counter's value before an atomic increment (the first is 0).
    static uint32_t getNextId();
    // `count` new ids at once, the first of them returned: the same ids as `count` calls of getNextId in
    // a row, taken with one increment (the resampler's copies).
    static uint32_t takeIds(uint32_t count);

    // The display name of a type; "UNKNOWN" for any other value.
    static const char* getParticleProbTypeName(ParticleProbType type);
    // The nine absolute types and the one relative type: process-wide constants.
    static const std::vector<ParticleProbType>& getAbsoluteParticleProbTypes();
    static const std::vector<ParticleProbType>& getRelativeParticleProbTypes();

    // "Max", "5_3_1" or "Descending By 1"; any value other than 1 and 2 gives "Max".
    static std::string particleMaxProbWeightSchemeToString(ParticleMaxProbWeightingScheme scheme);
    // "Descending By 1" gives DESCENDING_BY_1, "5_3_1" WEIGHTS_5_3_1, any other text MAX (exact match).
    static ParticleMaxProbWeightingScheme parseParticleMaxProbWeightingScheme(const std::string& text);
    // The scheme of a map-data message value: 20 DESCENDING_BY_1, 30 WEIGHTS_5_3_1, any other value (0 and
    // 10 included) MAX.
    static ParticleMaxProbWeightingScheme parseParticleMaxProbWeightingScheme(
        PositioningProto::ParticleProbWeightingScheme scheme);

  protected:
    BaseParticle(const BaseParticle&) = default;
    BaseParticle& operator=(const BaseParticle&) = default;

  private:
    static std::atomic<uint32_t> next_id_;

    uint32_t particleId_;
    double x_;
    double y_;
    std::optional<float> prevHeading_;
};

}  // namespace VelnoraCpp
