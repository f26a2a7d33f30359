#pragma once

// Test doubles for the seven strategy slots of the particle filter (PositioningParticleFilter). Each
// records what it was called with, in a plain struct the test keeps a pointer to (the filter owns the
// double itself), and returns what the test scripted. Single-threaded: the filter calls its strategies
// from one thread, and tests read the records on that same thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/models/PositionWeight.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp::TestSupport {

using Filter = PositioningParticleFilter<ParticleMaxProb>;

// Makes `count` particles at `point`, each with the one entry (type, logProb) and createdAt `time_ms`, as
// an initializer would. Returns them as the filter's particle set.
inline BaseParticle::Particles particlesAt(size_t count, double x, double y, ParticleProbType type,
                                           float logProb = -1.0F) {
    BaseParticle::Particles particles;
    for (size_t i = 0; i < count; ++i)
        particles.push_back(std::make_shared<ParticleMaxProb>(x, y, type, LogProb(logProb)));
    return particles;
}

// An initializer that hands out a scripted set: `count` particles at (x, y) of the type it is asked for
// (none when count is 0). Like the real one, a set with particles stores the type and the engine time
// as the last initialisation.
class ScriptedInitializer : public PPFInitializer<ParticleMaxProb> {
  public:
    struct Record {
        size_t count = 3;
        double x = 20.0;
        double y = 25.0;
        int32_t calls = 0;
        int32_t lastNumParticles = -1;
        std::optional<ParticleProbType> lastType;
    };
    explicit ScriptedInitializer(Record* record) : record_(record) {}

    BaseParticle::Particles onParticleInitialization(int32_t, int32_t, int32_t, int32_t numParticles,
                                                     ParticleProbType type, const IPointAccuracy&,
                                                     const std::optional<HeadingData>&) override {
        ++record_->calls;
        record_->lastNumParticles = numParticles;
        record_->lastType = type;
        BaseParticle::Particles particles = particlesAt(record_->count, record_->x, record_->y, type);
        if (!particles.empty()) {
            lastType_ = type;
            lastTime_ = TimeHelper::unixTime_ms();
        }
        return particles;
    }
    float sampleInitHeadingOffset(const std::optional<HeadingData>&) override { return 0.0F; }
    float sampleInitStepScf() override { return 1.0F; }
    std::shared_ptr<BaseParticle> createParticle(int32_t, int32_t, int32_t, GenerateParticleParams& params,
                                                 ParticleProbType type, GenerateParticleParams::Type, double,
                                                 const std::optional<HeadingData>&) override {
        return std::make_shared<ParticleMaxProb>(params.mean(0), params.mean(1), type, LogProb(0.0F));
    }
    double getLastInitTime_ms() const override { return lastTime_; }
    ParticleProbType getLastInitProbType() const override { return lastType_; }

  private:
    Record* record_;
    double lastTime_ = 0.0;
    ParticleProbType lastType_ = ParticleProbType::INIT;
};

// A predictor that moves every particle by (dx, dy) and counts its calls.
class RecordingPredictor : public PPFPredictor<ParticleMaxProb> {
  public:
    struct Record {
        double dx = 0.0;
        double dy = 0.0;
        int32_t calls = 0;
        size_t lastSetSize = 0;
    };
    explicit RecordingPredictor(Record* record) : record_(record) {}

    void onParticlePrediction(const ParticlePrediction&, BaseParticle::Particles& particles) override {
        ++record_->calls;
        record_->lastSetSize = particles.size();
        for (const auto& particle : particles) {
            particle->setX(particle->getX() + record_->dx);
            particle->setY(particle->getY() + record_->dy);
        }
    }

  private:
    Record* record_;
};

// An updater that counts its calls and says whether an absolute update came since a time: at or after
// `absUpdateTime_ms` when that is set.
class RecordingUpdater : public PPFUpdater<ParticleMaxProb> {
  public:
    struct Record {
        int32_t calls = 0;
        std::optional<double> absUpdateTime_ms;
    };
    explicit RecordingUpdater(Record* record) : record_(record) {}

    void onParticleUpdate(int32_t, int32_t, int32_t, const ParticleObservation&,
                          BaseParticle::Particles&) override {
        ++record_->calls;
    }
    bool isAbsUpdateSinceLastInit(double initTime_ms) const override {
        return record_->absUpdateTime_ms && *record_->absUpdateTime_ms >= initTime_ms;
    }

  private:
    Record* record_;
};

// An injector that counts its calls.
class RecordingInjector : public PPFInjector<ParticleMaxProb> {
  public:
    struct Record {
        int32_t calls = 0;
    };
    explicit RecordingInjector(Record* record) : record_(record) {}

    void onParticleInjection(int32_t, int32_t, int32_t, const ParticleObservation&,
                             BaseParticle::Particles&) override {
        ++record_->calls;
    }

  private:
    Record* record_;
};

// A resampler that answers shouldResample as scripted and counts its resamplings.
class RecordingResampler : public PPFResampler<ParticleMaxProb> {
  public:
    struct Record {
        bool answer = true;
        int32_t calls = 0;
    };
    explicit RecordingResampler(Record* record) : record_(record) {}

    bool shouldResample(const BaseParticle::Particles&, double) override { return record_->answer; }
    void onParticleResample(BaseParticle::Particles&, double) override { ++record_->calls; }

  private:
    Record* record_;
};

// A position estimator whose estimate has one candidate, at the mean of the particles it is given (or at
// `peak` when that is set), or no current peak when `noPeak` is set.
class ScriptedPositionEstimator : public PPFPositionEstimator {
  public:
    struct Record {
        std::optional<std::pair<double, double>> peak;
        bool noPeak = false;
        int32_t calls = 0;
    };
    explicit ScriptedPositionEstimator(Record* record) : record_(record) {}

    std::shared_ptr<FusedPositionEstimate> estimate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                    const BaseParticle::Particles& particles) override {
        ++record_->calls;
        double x = 0.0;
        double y = 0.0;
        if (record_->peak) {
            std::tie(x, y) = *record_->peak;
        } else {
            for (const auto& particle : particles) {
                x += particle->getX() / static_cast<double>(particles.size());
                y += particle->getY() / static_cast<double>(particles.size());
            }
        }
        auto candidate = std::make_shared<PositionWeight>(propertyId, buildingId, floorId, x, y, 3.0F,
                                                          TimeHelper::unixTime_ms(), 1.0F);
        return std::make_shared<FusedPositionEstimate>(
            std::vector<std::shared_ptr<PositionWeight>>{candidate}, record_->noPeak ? 1 : 0);
    }

  private:
    Record* record_;
};

// A convergence estimator that returns the scripted states in turn (the last one from then on) and keeps
// the arguments of every call.
class ScriptedConvergenceEstimator : public PPFConvergenceEstimator {
  public:
    struct Call {
        size_t setSize;
        float particleAccuracy;
        double lastResetTime_ms;
        int32_t stepsSinceReset;
        int32_t particleCount;
        int32_t invalidParticleCount;
    };
    struct Record {
        std::vector<PFConfidenceState> states{kPfMedium};
        std::vector<Call> calls;
    };
    explicit ScriptedConvergenceEstimator(Record* record) : record_(record) {}

    PFConfidenceState estimate(int32_t, int32_t, int32_t, const BaseParticle::Particles& particles,
                               float particleAccuracy, double lastResetTime_ms, int32_t stepsSinceReset,
                               int32_t particleCount, int32_t invalidParticleCount) override {
        record_->calls.push_back({particles.size(), particleAccuracy, lastResetTime_ms, stepsSinceReset,
                                  particleCount, invalidParticleCount});
        const size_t index = std::min(record_->calls.size(), record_->states.size()) - 1;
        last_ = record_->states[index];
        return last_;
    }
    PFConfidenceState getLastEstimate() override { return last_; }

  private:
    Record* record_;
    PFConfidenceState last_ = kPfBadConvergence;
};

// The records of one filter built from the doubles above.
struct FilterRecords {
    ScriptedInitializer::Record initializer;
    RecordingPredictor::Record predictor;
    RecordingUpdater::Record updater;
    RecordingInjector::Record injector;
    RecordingResampler::Record resampler;
    ScriptedPositionEstimator::Record estimator;
    ScriptedConvergenceEstimator::Record convergence;
};

// A filter of `numParticlesTarget` particles with every slot a double writing to `records`; the
// initializer slot takes `initializer` instead when one is given.
inline std::unique_ptr<Filter> makeFilterWithDoubles(
    FilterRecords& records, int32_t numParticlesTarget = 3,
    std::unique_ptr<PPFInitializer<ParticleMaxProb>> initializer = nullptr) {
    if (!initializer) initializer = std::make_unique<ScriptedInitializer>(&records.initializer);
    return std::make_unique<Filter>(
        std::move(initializer), std::make_unique<RecordingPredictor>(&records.predictor),
        std::make_unique<RecordingUpdater>(&records.updater),
        std::make_unique<RecordingInjector>(&records.injector),
        std::make_unique<RecordingResampler>(&records.resampler),
        std::make_unique<ScriptedPositionEstimator>(&records.estimator),
        std::make_unique<ScriptedConvergenceEstimator>(&records.convergence), numParticlesTarget);
}

}  // namespace VelnoraCpp::TestSupport
