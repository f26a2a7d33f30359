#pragma once

#include <memory>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/InjectionInfo.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleProbType.h"

namespace VelnoraCpp {

// When a particle was created by an initialisation or an injection (Unix milliseconds; 0 before).
class BaseCreatedAtParticle {
  public:
    BaseCreatedAtParticle() = default;
    BaseCreatedAtParticle(const BaseCreatedAtParticle&) = default;
    BaseCreatedAtParticle& operator=(const BaseCreatedAtParticle&) = default;
    virtual ~BaseCreatedAtParticle() = default;

    double getCreatedAt() const { return createdAt_; }
    void setCreatedAt(double createdAt) { createdAt_ = createdAt; }

  private:
    double createdAt_ = 0.0;
};

// A particle that may be a recent injection, protected from resampling for a while: 3 s always, up to
// 40 s while no update of the injecting type has confirmed it. Times are Unix milliseconds.
class BaseInjectableParticle : public BaseCreatedAtParticle {
  public:
    // How long a fresh injection is always protected, and the longest an unconfirmed one is.
    static constexpr float kProtectedMs = 3000.0F;
    static constexpr float kUnconfirmedMaxMs = 40000.0F;

    BaseInjectableParticle() = default;
    ~BaseInjectableParticle() override = default;

    // A new injection record for `type` (unconfirmed); createdAt = `time`.
    void setParticleInjection(ParticleProbType type, double time);
    // An update of `type` reached the particle at `time`: confirms a record of that type within the
    // protected time, drops it after.
    void processUpdate(ParticleProbType type, double time);
    // Whether the resampler must keep this particle as it is at `time` (drops an outlived record).
    bool skipResampleDueToRecentInjection(double time);

    const std::shared_ptr<InjectionInfo>& getInjectionInfo() const { return injectionInfo_; }

  protected:
    // Resampling copies start without a record; they copy the creation time only.
    BaseInjectableParticle(const BaseInjectableParticle& other) : BaseCreatedAtParticle(other) {}

  private:
    float elapsed(double time) const { return static_cast<float>(time - getCreatedAt()); }

    std::shared_ptr<InjectionInfo> injectionInfo_;
};

}  // namespace VelnoraCpp
