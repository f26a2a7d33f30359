#include "engine/data-fusion/positioning-indoor/particle-filter/PFResampleLowVarLogProbSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/ThrottleMode.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ResampleSamplers.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/math/RandomSeed.h"
#include "tests/support/LogText.h"
#include "tests/support/PFResamplerFilter.h"

namespace VelnoraCpp {
namespace {

using TestSupport::countOf;

constexpr double kT0 = 1796083200000.0;
// The fingerprint of SeededCloudResamplesToTheSameSetBitForBit's resampled set.
constexpr uint64_t kSeededCloudFingerprint = 2501511971209414811ULL;

// Returns the scripted draws in order, then the last one again.
class ScriptedSampler : public RandVarSampler<float> {
  public:
    explicit ScriptedSampler(std::deque<float> draws) : draws_(std::move(draws)) {}
    float sample() override {
        if (draws_.size() > 1) {
            const float draw = draws_.front();
            draws_.pop_front();
            return draw;
        }
        return draws_.front();
    }

  private:
    std::deque<float> draws_;
};

// The resampler with its uniform draws scripted: the wheel's offset first, then the perturbation draws.
class ScriptedResampler : public PFResampleLowVarLogProbSpace {
  public:
    explicit ScriptedResampler(std::deque<float> draws) : draws_(std::move(draws)) {}

  protected:
    std::unique_ptr<RandVarSampler<float>> createUniformSampler() const override {
        return std::make_unique<ScriptedSampler>(draws_);
    }

  private:
    std::deque<float> draws_;
};

// The engine's uniform draws (ResampleSamplers::Unit's, from this sampler's own engine, seeded as the
// engine's sampler is) from a class of the test's own, so that the resampler calls it one draw at a time,
// as it calls any sampler other than the engine's.
class OneDrawAtATimeSampler : public RandVarSampler<float> {
  public:
    float sample() override {
        return std::min(ResampleSamplers::canonical(get_prng()), std::nextafter(1.0F, 0.0F));
    }
};

class OneDrawAtATimeResampler : public PFResampleLowVarLogProbSpace {
  protected:
    std::unique_ptr<RandVarSampler<float>> createUniformSampler() const override {
        return std::make_unique<OneDrawAtATimeSampler>();
    }
};

std::shared_ptr<ParticleMaxProb> particle(double x, float wifiLogProb) {
    return std::make_shared<ParticleMaxProb>(x, 0.0, ParticleProbType::RSS_WIFI, LogProb(wifiLogProb));
}

std::vector<uint32_t> idsOf(const BaseParticle::Particles& particles) {
    std::vector<uint32_t> ids;
    for (const auto& p : particles) ids.push_back(p->getParticleId());
    return ids;
}

bool allIdsUnique(const BaseParticle::Particles& particles) {
    const std::vector<uint32_t> ids = idsOf(particles);
    return std::set<uint32_t>(ids.begin(), ids.end()).size() == ids.size();
}

// Injects the particle at `time`, so that the resampler keeps it until 3 s later at least.
void protect(const std::shared_ptr<ParticleMaxProb>& p, double time) {
    p->setParticleInjection(ParticleProbType::RSS_WIFI, time);
}

class PFResampleLowVarLogProbSpaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        RandomSeed::fixForTesting(17);
        savedDeviceType_ = Current::device_type;
        Current::device_type = 2;
    }
    void TearDown() override {
        Current::device_type = savedDeviceType_;
        RandomSeed::fixForTesting(std::nullopt);
        AlgorithmParams::resetForTesting();
    }

    // A filter of `target` particles around a resampler with the scripted draws; the resampler stays
    // owned by the filter.
    ScriptedResampler* attach(int32_t target, std::deque<float> draws) {
        auto resampler = std::make_unique<ScriptedResampler>(std::move(draws));
        ScriptedResampler* raw = resampler.get();
        filter_ = TestSupport::makeFilterWithResampler(records_, std::move(resampler), target);
        return raw;
    }

    TestSupport::FilterRecords records_;
    std::unique_ptr<PositioningParticleFilter<ParticleMaxProb>> filter_;
    int32_t savedDeviceType_ = 0;
};

TEST_F(PFResampleLowVarLogProbSpaceTest, ResamplesOnlyOnceMoreThanFiveSecondsHavePassed) {
    PFResampleLowVarLogProbSpace resampler;
    const BaseParticle::Particles none;
    EXPECT_TRUE(resampler.shouldResample(none, kT0));  // the first call
    EXPECT_FALSE(resampler.shouldResample(none, kT0 + 4999.0));
    EXPECT_FALSE(resampler.shouldResample(none, kT0 + 5000.0));
    EXPECT_TRUE(resampler.shouldResample(none, kT0 + 5000.5));
    EXPECT_FALSE(resampler.shouldResample(none, kT0 + 10000.5));  // counted from the last resampling
    EXPECT_TRUE(resampler.shouldResample(none, kT0 + 10001.0));
}

// Two particles of equal weight, N = 2 and offset u = 0.25: step 0.5, pointers 0.125 and 0.625, one copy
// of each; a first copy keeps its source's id, each copy has log-probability ln(1/2) before the reset.
TEST_F(PFResampleLowVarLogProbSpaceTest, EqualWeightsGiveOneCopyOfEach) {
    ScriptedResampler* resampler = attach(2, {0.25F, 0.99F});
    auto a = particle(1.0, -1.0F);
    auto b = particle(2.0, -1.0F);
    BaseParticle::Particles particles{a, b};
    resampler->onParticleResample(particles, kT0);
    ASSERT_EQ(particles.size(), 2U);
    EXPECT_NE(particles[0], a);  // copies, not the same objects
    EXPECT_DOUBLE_EQ(particles[0]->getX(), 1.0);
    EXPECT_DOUBLE_EQ(particles[1]->getX(), 2.0);
    EXPECT_EQ(particles[0]->getParticleId(), a->getParticleId());
    EXPECT_EQ(particles[1]->getParticleId(), b->getParticleId());
    // After the draw every type entry is reset to probability 1.
    const auto* copy = dynamic_cast<const ParticleMaxProb*>(particles[0].get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getLogProbByProbType(ParticleProbType::RSS_WIFI)->get(), 0.0F);
}

// A dominant particle drawn three times: its first copy keeps the id, the later ones get new ids.
TEST_F(PFResampleLowVarLogProbSpaceTest, LaterCopiesOfOneSourceGetNewIds) {
    ScriptedResampler* resampler = attach(3, {0.5F, 0.99F});
    auto strong = particle(5.0, -0.01F);
    auto weak = particle(6.0, -40.0F);
    BaseParticle::Particles particles{weak, strong};
    resampler->onParticleResample(particles, kT0);
    ASSERT_EQ(particles.size(), 3U);
    for (const auto& p : particles) EXPECT_DOUBLE_EQ(p->getX(), 5.0);
    EXPECT_EQ(particles[0]->getParticleId(), strong->getParticleId());
    EXPECT_NE(particles[1]->getParticleId(), strong->getParticleId());
    EXPECT_TRUE(allIdsUnique(particles));
}

// A protected particle stays as it is and takes part in the draw; a copy of it never repeats its id, so
// the ids stay unique within the set.
TEST_F(PFResampleLowVarLogProbSpaceTest, CopiesOfAProtectedParticleGetNewIds) {
    ScriptedResampler* resampler = attach(3, {0.5F, 0.99F});
    auto kept = particle(7.0, -0.01F);
    protect(kept, kT0 - 1000.0);
    auto weak = particle(8.0, -40.0F);
    BaseParticle::Particles particles{kept, weak};
    resampler->onParticleResample(particles, kT0);
    ASSERT_EQ(particles.size(), 3U);  // two draws and the kept particle
    EXPECT_EQ(particles.back(), kept);
    EXPECT_DOUBLE_EQ(particles[0]->getX(), 7.0);
    EXPECT_DOUBLE_EQ(particles[1]->getX(), 7.0);
    EXPECT_NE(particles[0]->getParticleId(), kept->getParticleId());
    EXPECT_TRUE(allIdsUnique(particles));
}

TEST_F(PFResampleLowVarLogProbSpaceTest, MoreProtectedParticlesThanTheTargetLeaveOnlyThem) {
    ScriptedResampler* resampler = attach(2, {0.5F});
    BaseParticle::Particles particles;
    for (int i = 0; i < 3; ++i) {
        auto p = particle(i, -1.0F);
        protect(p, kT0 - 100.0);
        particles.push_back(p);
    }
    const BaseParticle::Particles before = particles;
    particles.push_back(particle(9.0, -0.5F));
    resampler->onParticleResample(particles, kT0);
    EXPECT_EQ(particles, before);
}

// A set whose particles all have probability 0 sums to 0: nothing is drawn and the set stays, with its
// log line. Particles at the floor among others are never drawn and no copy carries a NaN.
TEST_F(PFResampleLowVarLogProbSpaceTest, ZeroProbabilitiesAreNeverDrawn) {
    ScriptedResampler* resampler = attach(4, {0.3F, 0.99F});
    {
        BaseParticle::Particles particles{particle(1.0, -1e20F), particle(2.0, -1e20F)};
        const BaseParticle::Particles before = particles;
        ::testing::internal::CaptureStdout();
        resampler->onParticleResample(particles, kT0);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(particles, before);
        EXPECT_EQ(countOf(log, "resample -> Skip due to empty particle_probs or prob_sum = 0.0"), 1U) << log;
    }
    auto nanEntry = particle(3.0, NAN);  // a NaN entry is stored as the floor
    nanEntry->update(ParticleProbType::GPS, LogProb(NAN));
    BaseParticle::Particles particles{particle(1.0, -1e20F), nanEntry, particle(2.0, -2.0F)};
    resampler->onParticleResample(particles, kT0);
    ASSERT_EQ(particles.size(), 4U);
    for (const auto& p : particles) {
        EXPECT_DOUBLE_EQ(p->getX(), 2.0);
        EXPECT_FALSE(std::isnan(p->getLogProb().get()));
    }
}

TEST_F(PFResampleLowVarLogProbSpaceTest, EmptySetsAndMissingTargetsAreLeftAlone) {
    PFResampleLowVarLogProbSpace detached;  // no filter: target 0
    BaseParticle::Particles particles{particle(1.0, -1.0F)};
    const BaseParticle::Particles before = particles;
    detached.onParticleResample(particles, kT0);
    EXPECT_EQ(particles, before);
    ScriptedResampler* resampler = attach(3, {0.5F});
    BaseParticle::Particles empty;
    resampler->onParticleResample(empty, kT0);
    EXPECT_TRUE(empty.empty());
    BaseParticle::Particles nullTemplate{nullptr, particle(1.0, -1.0F)};
    resampler->onParticleResample(nullTemplate, kT0);
    EXPECT_EQ(nullTemplate.size(), 2U);
    EXPECT_EQ(nullTemplate[0], nullptr);
}

// The perturbation probability falls from 0.5 to 0.01 with the smaller progress over the window: 45 s
// and 45 predictions on device type 2, 30 (throttled) or 15 elsewhere.
TEST_F(PFResampleLowVarLogProbSpaceTest, PerturbationProbabilityFallsOverTheWindow) {
    struct Case {
        int32_t deviceType;
        ThrottleMode throttle;
        float elapsed_ms;
        uint64_t predictions;
        float expected;
    };
    const Case cases[] = {
        {2, ThrottleMode::UNTHROTTLED_SCANS, 22500.0F, 50, 0.255F},
        {2, ThrottleMode::UNTHROTTLED_SCANS, 45000.0F, 45, 0.01F},
        {2, ThrottleMode::UNTHROTTLED_SCANS, 90000.0F, 9, 0.5F * 0.8F + 0.01F * 0.2F},
        {2, ThrottleMode::UNTHROTTLED_SCANS, 0.0F, 0, 0.5F},
        {2, ThrottleMode::UNTHROTTLED_SCANS, -10000.0F, 50, 0.5F},  // a step before the initialisation
        {1, ThrottleMode::THROTTLED, 15000.0F, 30, 0.255F},
        {1, ThrottleMode::UNTHROTTLED_SCANS, 15000.0F, 15, 0.01F},
    };
    PFResampleLowVarLogProbSpace resampler;
    const ThrottleMode saved = Current::getWifiThrottleMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "device " << c.deviceType << " elapsed " << c.elapsed_ms
                                          << " predictions " << c.predictions);
        Current::device_type = c.deviceType;
        Current::setWifiThrottleMode(c.throttle);
        EXPECT_NEAR(resampler.calcRndOffsetProbTh(c.elapsed_ms, c.predictions), c.expected, 1e-6F);
    }
    Current::setWifiThrottleMode(saved);
}

// A filter that has made no prediction perturbs half the copies: a perturbed copy's heading offset moves
// and its step-length factor lands in (0.95, 1.05]; a draw at or above the probability leaves both.
TEST_F(PFResampleLowVarLogProbSpaceTest, PerturbedCopiesMoveHeadingAndScale) {
    struct Case {
        float u1;
        float u2;
        bool perturbed;
        float scale;
    };
    const Case cases[] = {
        {0.1F, 0.0F, true, 1.05F},
        {0.1F, std::nextafter(1.0F, 0.0F), true, 0.95F},
        {0.5F, 0.0F, false, 1.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "u1 " << c.u1 << " u2 " << c.u2);
        ScriptedResampler* resampler = attach(1, {0.5F, c.u1, c.u2});
        BaseParticle::Particles particles{particle(1.0, -1.0F)};
        resampler->onParticleResample(particles, kT0);
        ASSERT_EQ(particles.size(), 1U);
        const auto* copy = dynamic_cast<const ParticleMaxProb*>(particles[0].get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getHeadingOffset() != 0.0F, c.perturbed);
        EXPECT_NEAR(copy->getStepLengthSCF(), c.scale, 1e-6F);
        EXPECT_GT(copy->getStepLengthSCF(), 0.95F - 1e-6F);
        EXPECT_LE(copy->getStepLengthSCF(), 1.05F + 1e-6F);
    }
}

// A perturbed copy's offset is the source's plus the heading jitter, wrapped as AngleCalc::mod2pi wraps
// it, to the bit: at the ends of the turn (where the jitter takes it below 0 or to 2 pi and beyond) and
// within it. The jitter is the first draw of a normal sampler seeded as the resampler's: the scripted
// uniform sampler takes the first seed, the jitter sampler the next.
TEST_F(PFResampleLowVarLogProbSpaceTest, PerturbedOffsetsWrapIntoTheTurnAsMod2piDoes) {
    const float twoPi = AngleCalc::TWO_PI;
    const float offsets[] = {0.0F, 1e-7F, 0.05F, 3.0F, twoPi - 0.05F, std::nextafter(twoPi, 0.0F)};
    for (const uint64_t seed : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 8U}) {
        for (const float offset : offsets) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " offset " << offset);
            ScriptedResampler* resampler = attach(1, {0.5F, 0.1F, 0.3F});
            RandomSeed::fixForTesting(seed);
            { const ScriptedSampler takesTheFirstSeed({0.0F}); }
            ResampleSamplers::Normal jitter(0.0F, PFResampleLowVarLogProbSpace::kHeadingJitterStd);
            const float expected = AngleCalc::mod2pi(offset + jitter.draw());
            RandomSeed::fixForTesting(seed);
            auto source = std::make_shared<ParticleMaxProb>(1.0, 0.0, offset, 1.0F);
            source->update(ParticleProbType::RSS_WIFI, LogProb(-1.0F));
            BaseParticle::Particles particles{source};
            resampler->onParticleResample(particles, kT0);
            ASSERT_EQ(particles.size(), 1U);
            const auto* copy = dynamic_cast<const ParticleMaxProb*>(particles[0].get());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(std::bit_cast<uint32_t>(copy->getHeadingOffset()), std::bit_cast<uint32_t>(expected));
        }
    }
}

TEST_F(PFResampleLowVarLogProbSpaceTest, NormalizingConstantIsTheLogOfTheSummedProbabilities) {
    PFResampleLowVarLogProbSpace resampler;
    auto gps = std::make_shared<ParticleMaxProb>(0.0, 0.0, ParticleProbType::GPS, LogProb(-3.0F));
    const BaseParticle::Particles particles{particle(0.0, -1.0F), particle(1.0, -2.0F), gps};
    const auto wifi = resampler.calculateNormalizingConstant(ParticleProbType::RSS_WIFI, particles);
    ASSERT_TRUE(wifi);
    EXPECT_NEAR(*wifi, std::log(std::exp(-1.0F) + std::exp(-2.0F)), 1e-6F);
    EXPECT_FALSE(resampler.calculateNormalizingConstant(ParticleProbType::RSS_BLE, particles));
    EXPECT_FLOAT_EQ(resampler.calculateStats(ParticleProbType::RSS_WIFI, particles, WhichStat::Median)->get(),
                    -1.0F);
    EXPECT_FLOAT_EQ(
        resampler.calculateStats(ParticleProbType::RSS_WIFI, particles, WhichStat::Minimum)->get(), -2.0F);
    EXPECT_FALSE(resampler.calculateStats(ParticleProbType::RSS_WIFI, particles, static_cast<WhichStat>(3)));
}

// With one thread of draws and a fixed seed the whole resampling repeats bit for bit.
TEST_F(PFResampleLowVarLogProbSpaceTest, FixedSeedRepeatsTheResampling) {
    auto run = [this] {
        RandomSeed::fixForTesting(99);
        auto resampler = std::make_unique<PFResampleLowVarLogProbSpace>();
        PFResampleLowVarLogProbSpace* raw = resampler.get();
        filter_ = TestSupport::makeFilterWithResampler(records_, std::move(resampler), 50);
        BaseParticle::Particles particles;
        for (int i = 0; i < 50; ++i) particles.push_back(particle(i, -0.1F * static_cast<float>(i % 7)));
        raw->onParticleResample(particles, kT0);
        std::vector<float> values;
        for (const auto& p : particles) {
            const auto* copy = dynamic_cast<const ParticleMaxProb*>(p.get());
            values.push_back(static_cast<float>(copy->getX()));
            values.push_back(copy->getHeadingOffset());
            values.push_back(copy->getStepLengthSCF());
        }
        return values;
    };
    EXPECT_EQ(run(), run());
}

// The engine's uniform draws, taken in blocks, perturb exactly the copies, by exactly the amounts, that
// the same draws taken one at a time perturb: over several blocks, with the draws a block leaves over
// carried into the next.
TEST_F(PFResampleLowVarLogProbSpaceTest, BlockDrawnPerturbationsEqualOneDrawAtATime) {
    constexpr int32_t kCount = 300;
    const auto run = [this](std::unique_ptr<PFResampleLowVarLogProbSpace> owned) {
        RandomSeed::fixForTesting(31);
        PFResampleLowVarLogProbSpace* resampler = owned.get();
        filter_ = TestSupport::makeFilterWithResampler(records_, std::move(owned), kCount);
        BaseParticle::Particles particles;
        for (int32_t i = 0; i < kCount; ++i)
            particles.push_back(particle(i, -0.01F * static_cast<float>(i % 13)));
        resampler->onParticleResample(particles, kT0);
        std::vector<std::pair<double, std::pair<float, float>>> copies;
        for (const auto& p : particles) {
            const auto* copy = dynamic_cast<const ParticleMaxProb*>(p.get());
            copies.push_back({copy->getX(), {copy->getHeadingOffset(), copy->getStepLengthSCF()}});
        }
        return copies;
    };
    const auto inBlocks = run(std::make_unique<PFResampleLowVarLogProbSpace>());
    const auto oneAtATime = run(std::make_unique<OneDrawAtATimeResampler>());
    ASSERT_EQ(inBlocks.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(inBlocks, oneAtATime);
    // A filter that has made no prediction perturbs about half the copies.
    const auto perturbed = std::count_if(inBlocks.begin(), inBlocks.end(),
                                         [](const auto& copy) { return copy.second.first != 0.0F; });
    EXPECT_GT(perturbed, kCount / 3);
    EXPECT_LT(perturbed, 2 * kCount / 3);
}

// A seeded cloud of mixed weights, types, histories and protected particles, resampled to fewer
// particles than it holds, gives exactly the set this resampler has always given with this seed: the
// fingerprint covers every copy's position, corrections, history and id rule and every source's
// normalised log-probabilities, bit for bit. A faster resampler must keep it.
TEST_F(PFResampleLowVarLogProbSpaceTest, SeededCloudResamplesToTheSameSetBitForBit) {
    RandomSeed::fixForTesting(2024);
    auto owned = std::make_unique<PFResampleLowVarLogProbSpace>();
    PFResampleLowVarLogProbSpace* resampler = owned.get();
    filter_ = TestSupport::makeFilterWithResampler(records_, std::move(owned), 150);
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> logProb(-8.0F, 0.0F);
    std::uniform_real_distribution<float> offset(0.0F, 6.0F);
    std::vector<std::shared_ptr<ParticleMaxProb>> sources;
    BaseParticle::Particles particles;
    for (int i = 0; i < 200; ++i) {
        auto p = std::make_shared<ParticleMaxProb>(0.5 * i, -0.25 * i, offset(generator),
                                                   0.9F + 0.001F * static_cast<float>(i));
        p->update(ParticleProbType::RSS_WIFI, LogProb(logProb(generator)));
        if (i % 3 != 0) p->update(ParticleProbType::GPS, LogProb(logProb(generator)));
        p->update(ParticleProbType::MagneticRelative, LogProb(logProb(generator)));
        if (i % 11 == 0) p->update(ParticleProbType::RSS_BLE, LogProb(Constants::LOG_PROB_NEG_INF));
        for (int k = 0; k < i % 5; ++k)
            p->addHistoryPoint(ParticleHistoryPoint(kT0 - 1000.0 * k, Mercator(0.5 * i + k, 1.0)));
        if (i % 50 == 7) protect(p, kT0 - 500.0);
        sources.push_back(p);
        particles.push_back(p);
    }
    std::map<uint32_t, int> sourceOf;
    for (int i = 0; i < 200; ++i) sourceOf[sources[static_cast<std::size_t>(i)]->getParticleId()] = i;

    resampler->onParticleResample(particles, kT0);

    ASSERT_EQ(particles.size(), 150U);
    EXPECT_TRUE(allIdsUnique(particles));
    uint64_t hash = 14695981039346656037ULL;  // FNV-1a over the bit patterns
    const auto mix = [&hash](auto value) {
        unsigned char bytes[sizeof(value)];
        std::memcpy(bytes, &value, sizeof(value));
        for (const unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ULL;
    };
    for (const auto& p : particles) {
        const auto* copy = dynamic_cast<const ParticleMaxProb*>(p.get());
        ASSERT_NE(copy, nullptr);
        const auto source = sourceOf.find(copy->getParticleId());
        mix(source == sourceOf.end() ? -1 : source->second);  // a first copy keeps its source's id
        mix(copy->getX());
        mix(copy->getY());
        mix(copy->getHeadingOffset());
        mix(copy->getStepLengthSCF());
        mix(copy->getPtHistory().size());
        if (!copy->getPtHistory().empty()) mix(copy->getPtHistory().back().getDx());
        copy->getAbsoluteLogProbs().forEach([&](ParticleProbType type, LogProb value) {
            mix(static_cast<int>(type));
            mix(value.get());
        });
    }
    for (const auto& source : sources) {
        source->getAbsoluteLogProbs().forEach([&](ParticleProbType, LogProb value) { mix(value.get()); });
        source->getRelativeLogProbs().forEach([&](ParticleProbType, LogProb value) { mix(value.get()); });
    }
    EXPECT_EQ(hash, kSeededCloudFingerprint);
}

}  // namespace
}  // namespace VelnoraCpp
