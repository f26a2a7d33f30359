/*
 * Pins the behaviour of the filter's particle, which holds one log probability per source type and
 * combines them into a single value. Absolute and relative types sit in two separate maps; each
 * entry is weighted by its share of a weight table, and the active scheme combines the weighted
 * entries. The weight table, the scheme, the history length and the id counter are process-wide,
 * so the fixtures reset the parameters and weights, while id checks are written relative to a
 * first particle. Further tests follow a particle through normalisation, injection protection,
 * resampling copies and its position history, and check the names and parsing of types and
 * schemes.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/math/Constants.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using enum ParticleProbType;

// The lowest log value an entry or a combination takes here. Zero weight sums, NaN normalisers and
// updates that would sink further end on exactly this number, so it can be compared without a
// tolerance.
constexpr float kFloor = Constants::LOG_PROB_NEG_INF;

// A particle class of its own, without any of the mixins of ParticleMaxProb.
class PlainParticle : public BaseParticle {
  public:
    using BaseParticle::BaseParticle;
    // The overrides are empty because they exist just to make the class concrete; position and
    // heading, the parts a copy can take from it, come from BaseParticle.
    void update(ParticleProbType, LogProb) override {}
    void initialize(ParticleProbType, LogProb) override {}
    void resetAbsoluteAndRelativeType() override {}
    void normalizeByProbType(ParticleProbType, float) override {}
    LogProb getLogProb() const override { return LogProb(); }
};

// Tests change weights through a particle, but the change lands in one table shared by the whole
// process. Resetting it both before and after keeps a weight set to 0 in one test from reaching
// the next.
class ParticleMaxProbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        ParticleMaxProb::getWeights().reset();
    }
    void TearDown() override {
        ParticleMaxProb::getWeights().reset();
        AlgorithmParams::resetForTesting();
    }

    // A missing entry fails the test and yields NaN, which compares unequal to whatever the caller
    // expects. ASSERT_TRUE is not possible here, because it returns from the function without a
    // value.
    static float logOf(const ParticleMaxProb& particle, ParticleProbType type) {
        const std::optional<LogProb> value = particle.getLogProbByProbType(type);
        EXPECT_TRUE(value.has_value()) << BaseParticle::getParticleProbTypeName(type);
        return value ? value->get() : std::numeric_limits<float>::quiet_NaN();
    }
};

TEST_F(ParticleMaxProbTest, IdsAreUniqueAndIncreaseByOneForEveryNewParticle) {
    // The four constructors below all draw from the same counter, so with a first id of n the
    // others get n + 1, n + 2 and n + 3, whichever way they are made.
    const ParticleMaxProb first(1.0, 2.0, RSS_WIFI, LogProb(-1.0F));
    const ParticleMaxProb injected(1.0, 2.0, 0.5F, 1.1F);
    const ParticleMaxProb copy(first, LogProb(-1.0F));
    const ParticleMaxProb fromMaps(Mercator(3.0, 4.0), first.getAbsoluteLogProbs(),
                                   first.getRelativeLogProbs());
    EXPECT_EQ(injected.getParticleId(), first.getParticleId() + 1);
    EXPECT_EQ(copy.getParticleId(), first.getParticleId() + 2);
    EXPECT_EQ(fromMaps.getParticleId(), first.getParticleId() + 3);
    // getNextId hands out an id and does not merely peek: n + 4 is used up here, which is why the
    // next new particle below gets n + 5.
    EXPECT_EQ(BaseParticle::getNextId(), first.getParticleId() + 4);

    // A given id is used as it is and takes nothing from the counter.
    const ParticleMaxProb given(first, LogProb(-1.0F), first.getParticleId());
    EXPECT_EQ(given.getParticleId(), first.getParticleId());
    EXPECT_EQ(ParticleMaxProb(0.0, 0.0, INIT, LogProb(0.0F)).getParticleId(), first.getParticleId() + 5);

    // A block of ids is the ids that as many new particles in a row would take.
    const uint32_t block = BaseParticle::takeIds(3);
    // The block covers n + 6 to n + 8. Asking for 0 ids returns n + 9 and takes nothing, so the
    // following particle still receives n + 9.
    EXPECT_EQ(block, first.getParticleId() + 6);
    EXPECT_EQ(BaseParticle::takeIds(0), block + 3);
    EXPECT_EQ(ParticleMaxProb(0.0, 0.0, INIT, LogProb(0.0F)).getParticleId(), block + 3);
}

// Each entry counts as its log value plus the log of its weight's share in the sum over the types
// the particle holds. The scheme then picks the best weighted entry or averages them with rank
// factors.
TEST_F(ParticleMaxProbTest, WeightingSchemesCombineTheWeightedEntries) {
    ParticleMaxProb particle(10.0, 20.0, RSS_WIFI, LogProb(-1.0F));
    particle.update(GPS, LogProb(-2.0F));
    // Initial weights: RSS_WIFI 10, GPS 2, so W = 12.
    ASSERT_FLOAT_EQ(particle.getWeightSumForAllProbTypes(ParticleMaxProb::getWeights()), 12.0F);
    // With W = 12, RSS_WIFI becomes -1 + ln(10/12), about -1.182, and GPS becomes -2 + ln(2/12),
    // about -3.792.
    const float wifi = -1.0F + std::log(10.0F / 12.0F);
    const float gps = -2.0F + std::log(2.0F / 12.0F);
    struct Case {
        ParticleMaxProbWeightingScheme scheme;
        float expected;
    };
    // The rank factors are divided by the sum of those in use. For two entries 5_3_1 gives (5 *
    // -1.182 + 3 * -3.792) / 8, about -2.161, and the descending scheme gives (2 * -1.182 - 3.792)
    // / 3, about -2.052. An unknown scheme value, 7, behaves as MAX.
    const Case cases[] = {
        {MAX, wifi},
        {WEIGHTS_5_3_1, (5.0F * wifi + 3.0F * gps) / 8.0F},
        {DESCENDING_BY_1, (2.0F * wifi + gps) / 3.0F},
        {static_cast<ParticleMaxProbWeightingScheme>(7), wifi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BaseParticle::particleMaxProbWeightSchemeToString(c.scheme));
        AlgorithmParams::weighting_scheme = c.scheme;
        EXPECT_NEAR(particle.getLogProb().get(), c.expected, 1e-5F);
    }
    // The list comes back ordered by weighted value, best first; the rank factors rely on that
    // order.
    const std::vector<ProbTypeLogProb> sorted =
        particle.getSortedProbTypeLogProb(particle.getAbsoluteLogProbs());
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].probType, RSS_WIFI);
    EXPECT_EQ(sorted[1].probType, GPS);
    EXPECT_EQ(particle.getMaxProbType(), RSS_WIFI);

    // Three or more entries: 5, 3 and 1 for the best three, the rest ignored.
    particle.update(INIT, LogProb(-0.5F));
    // Adding entries enlarges the weight sum and so shifts the weighted value of the earlier ones
    // too. The expectation therefore reads the freshly sorted list instead of reusing the numbers
    // above. The fourth entry drops out and the divisor is 5 + 3 + 1 = 9.
    particle.update(BLE_AD_HOC, LogProb(-9.0F));
    AlgorithmParams::weighting_scheme = WEIGHTS_5_3_1;
    const std::vector<ProbTypeLogProb> four =
        particle.getSortedProbTypeLogProb(particle.getAbsoluteLogProbs());
    ASSERT_EQ(four.size(), 4u);
    EXPECT_NEAR(particle.getLogProb().get(),
                (5.0F * four[0].logProb.get() + 3.0F * four[1].logProb.get() + four[2].logProb.get()) / 9.0F,
                1e-5F);
}

// Relative entries share the weight sum with the absolute ones (10 + 2 = 12) but are combined on
// their own, and the two results are added: about -1.182 - 2.292 = -3.474.
TEST_F(ParticleMaxProbTest, ARelativeEntryAddsItsOwnCombinationAndWeighsInTheSum) {
    ParticleMaxProb particle(0.0, 0.0, RSS_WIFI, LogProb(-1.0F));
    particle.update(MagneticRelative, LogProb(-0.5F));
    EXPECT_FLOAT_EQ(particle.getWeightSumForAllProbTypes(ParticleMaxProb::getWeights()), 12.0F);
    const float absolute = -1.0F + std::log(10.0F / 12.0F);
    const float relative = -0.5F + std::log(2.0F / 12.0F);
    // With a single entry in each map, the rank factor cancels against its divisor, so the three
    // schemes must agree.
    for (ParticleMaxProbWeightingScheme scheme : {MAX, WEIGHTS_5_3_1, DESCENDING_BY_1}) {
        SCOPED_TRACE(scheme);
        AlgorithmParams::weighting_scheme = scheme;
        EXPECT_NEAR(particle.getLogProb().get(), absolute + relative, 1e-5F);
    }
    // The better weighted value names the type; a tie goes to the absolute type.
    EXPECT_EQ(particle.getMaxProbType(), RSS_WIFI);
    // To build an exact tie, INIT gets weight 2, the same as MagneticRelative, and both hold -1.
    // Raising the relative entry to -0.5 then breaks the tie in its favour.
    ParticleMaxProb tie(0.0, 0.0, INIT, LogProb(-1.0F));
    tie.update(MagneticRelative, LogProb(-1.0F));
    tie.updateAbsWeight(INIT, 2.0F);
    EXPECT_EQ(tie.getMaxProbType(), INIT);
    tie.initialize(MagneticRelative, LogProb(-0.5F));
    EXPECT_EQ(tie.getMaxProbType(), MagneticRelative);
    // This constructor takes a heading offset and a step length factor and creates no entries;
    // INIT is the answer when there is nothing to compare.
    EXPECT_EQ(ParticleMaxProb(0.0, 0.0, 0.0F, 1.0F).getMaxProbType(), INIT);
}

// A lone entry has the whole weight sum to itself, so its share is 1, ln 1 is 0 and the log value
// passes through unchanged, whatever its weight. At weight 0 the sum is 0, no share exists and the
// result drops to the floor.
TEST_F(ParticleMaxProbTest, AnInitOnlyParticleLosesEverythingWhenTheInitWeightIsZero) {
    ParticleMaxProb particle(0.0, 0.0, INIT, LogProb(-std::log(2000.0F)));
    EXPECT_FLOAT_EQ(particle.getLogProb().get(), -std::log(2000.0F));

    testing::internal::CaptureStdout();
    particle.updateAbsWeight(INIT, 0.0F);
    // The combination has to run while output is still captured: the weight change prints one line
    // and the zero sum prints another.
    const float combined = particle.getLogProb().get();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(combined, kFloor);
    EXPECT_EQ(TestSupport::countOf(log, "ParticleMaxProb: Changing weight for INIT from 1.00 to 0.00"), 1u)
        << log;
    EXPECT_GE(TestSupport::countOf(log, "PROBLEM!! Sum of the weights is 0.0F"), 1u) << log;
    // The table is process-wide: a particle made later sees the change too.
    EXPECT_EQ(ParticleMaxProb(1.0, 1.0, INIT, LogProb(-1.0F)).getLogProb().get(), kFloor);

    // Negative weights, relative types through updateAbsWeight and unknown types change nothing.
    particle.updateAbsWeight(INIT, -1.0F);
    particle.updateAbsWeight(MagneticRelative, 7.0F);
    particle.updateRelWeight(RSS_WIFI, 7.0F);
    particle.updateAbsWeight(static_cast<ParticleProbType>(42), 7.0F);
    // The weights stay as the last accepted change left them: INIT at 0, the other two at their
    // initial 2 and 10. updateAbsWeight ignores a relative type and updateRelWeight an absolute
    // one.
    EXPECT_EQ(ParticleMaxProb::getWeights().get(INIT), 0.0F);
    EXPECT_EQ(ParticleMaxProb::getWeights().get(MagneticRelative), 2.0F);
    EXPECT_EQ(ParticleMaxProb::getWeights().get(RSS_WIFI), 10.0F);
    EXPECT_FALSE(ParticleMaxProb::getWeights().get(static_cast<ParticleProbType>(42)).has_value());
}

// An update multiplies probabilities, which adds logs: -1 and -2 give -3. initialize overwrites
// instead, so the second value for GPS replaces -4 rather than adding to it.
TEST_F(ParticleMaxProbTest, UpdatesMultiplyInitialiseSetsAndResetMakesEveryEntryCertain) {
    ParticleMaxProb particle(0.0, 0.0, RSS_WIFI, LogProb(-1.0F));
    particle.update(RSS_WIFI, LogProb(-2.0F));
    EXPECT_FLOAT_EQ(logOf(particle, RSS_WIFI), -3.0F);
    particle.update(RSS_WIFI, LogProb(kFloor));
    EXPECT_EQ(logOf(particle, RSS_WIFI), kFloor);  // clamped at the floor
    particle.initialize(GPS, LogProb(-4.0F));
    particle.initialize(GPS, LogProb(-0.25F));
    EXPECT_FLOAT_EQ(logOf(particle, GPS), -0.25F);
    // Type values outside the enumeration, 42 and -1, are ignored and create no entry.
    particle.update(static_cast<ParticleProbType>(42), LogProb(-1.0F));
    particle.initialize(static_cast<ParticleProbType>(-1), LogProb(-1.0F));
    EXPECT_FALSE(particle.getLogProbByProbType(static_cast<ParticleProbType>(42)).has_value());

    particle.update(MagneticRelative, LogProb(-6.0F));
    // Log 0 is probability 1. The reset reaches both maps and also lifts an entry out of the
    // floor, but it keeps the set of types held.
    particle.resetAbsoluteAndRelativeType();
    EXPECT_EQ(logOf(particle, RSS_WIFI), 0.0F);
    EXPECT_EQ(logOf(particle, GPS), 0.0F);
    EXPECT_EQ(logOf(particle, MagneticRelative), 0.0F);
    EXPECT_FALSE(particle.getLogProbByProbType(INIT).has_value());  // nothing added
    // The static overload searches just the map it is given, while the member function finds
    // absolute and relative types alike.
    EXPECT_FALSE(ParticleMaxProb::getLogProbByProbType(particle.getAbsoluteLogProbs(), MagneticRelative));
    EXPECT_TRUE(ParticleMaxProb::getLogProbByProbType(particle.getRelativeLogProbs(), MagneticRelative));
}

// Normalising subtracts the constant in log space: -3 - (-0.5) = -2.5. In the first row -0.2 -
// (-0.5) = 0.3 would be a probability above 1, so it is cut to 0 and reported. A result of exactly
// 0 is legal and not reported, and a NaN normaliser sends the entry to the floor.
TEST_F(ParticleMaxProbTest, NormalisingSubtractsTheConstantAndNeverRisesAboveCertainty) {
    struct Case {
        float entry;
        float normalizer;
        float expected;
        bool problem;
    };
    const Case cases[] = {
        {-0.2F, -0.5F, 0.0F, true},
        {-3.0F, -0.5F, -2.5F, false},
        {-0.5F, -0.5F, 0.0F, false},
        {-1.0F, std::numeric_limits<float>::quiet_NaN(), kFloor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " by " + std::to_string(c.normalizer));
        ParticleMaxProb particle(0.0, 0.0, RSS_WIFI, LogProb(c.entry));
        testing::internal::CaptureStdout();
        particle.normalizeByProbType(RSS_WIFI, c.normalizer);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(logOf(particle, RSS_WIFI), c.expected);
        // The searched text contains the entry and the normaliser of the first row, printed with
        // two decimals.
        EXPECT_EQ(TestSupport::countOf(
                      log, "PROBLEM!! Normalizing constant incorrect (?) for RSS_WIFI: -0.20 -0.50"),
                  c.problem ? 1u : 0u)
            << log;
    }
    // A type the particle does not hold, in either map, changes nothing.
    ParticleMaxProb particle(0.0, 0.0, MagneticRelative, LogProb(-3.0F));
    particle.normalizeByProbType(GPS, -1.0F);
    EXPECT_FALSE(particle.getLogProbByProbType(GPS).has_value());
    // The same call serves the relative map: -3 - (-1) = -2.
    particle.normalizeByProbType(MagneticRelative, -1.0F);
    EXPECT_FLOAT_EQ(logOf(particle, MagneticRelative), -2.0F);
}

// The normalisation by several types in one call is the normalisation by each in turn, log lines
// included: a type normalised twice, a type the particle does not hold and a NaN normaliser.
TEST_F(ParticleMaxProbTest, NormalisingBySeveralTypesAtOnceEqualsOneTypeAtATime) {
    // RSS_WIFI appears twice on purpose. It goes from -1 by -2 to 1, cut to 0, and then by -0.5 to
    // 0.5, cut to 0 again, which makes two reports. GPS ends at -3, MagneticRelative at -2.5 and
    // INIT at the floor; RSS_BLE is not held and must not be created.
    const std::vector<std::pair<ParticleProbType, float>> normalizers = {
        {MagneticRelative, -0.5F}, {RSS_WIFI, -2.0F}, {GPS, -1.0F},
        {RSS_WIFI, -0.5F},         {RSS_BLE, -1.0F},  {INIT, std::numeric_limits<float>::quiet_NaN()}};
    // Normalising changes the entries in place, so each of the two runs needs its own particle
    // with identical starting values.
    const auto make = [] {
        auto particle = std::make_unique<ParticleMaxProb>(0.0, 0.0, RSS_WIFI, LogProb(-1.0F));
        particle->update(GPS, LogProb(-4.0F));
        particle->update(INIT, LogProb(-0.25F));
        particle->update(MagneticRelative, LogProb(-3.0F));
        return particle;
    };
    const auto oneAtATime = make();
    testing::internal::CaptureStdout();
    for (const auto& [type, normalizer] : normalizers) oneAtATime->normalizeByProbType(type, normalizer);
    const std::string oneAtATimeLog = testing::internal::GetCapturedStdout();
    const auto atOnce = make();
    testing::internal::CaptureStdout();
    atOnce->normalizeByProbTypes(normalizers);
    const std::string atOnceLog = testing::internal::GetCapturedStdout();
    // Comparing the whole output also fixes the order of the lines, so the combined call has to
    // work through the list in the given order.
    EXPECT_EQ(atOnceLog, oneAtATimeLog);
    EXPECT_EQ(TestSupport::countOf(atOnceLog, "PROBLEM!! Normalizing constant incorrect"), 2u) << atOnceLog;
    for (const ParticleProbType type : {RSS_WIFI, GPS, INIT, MagneticRelative}) {
        SCOPED_TRACE(BaseParticle::getParticleProbTypeName(type));
        EXPECT_EQ(logOf(*atOnce, type), logOf(*oneAtATime, type));
    }
    EXPECT_FLOAT_EQ(logOf(*atOnce, RSS_WIFI), 0.0F);
    EXPECT_EQ(logOf(*atOnce, INIT), kFloor);
    EXPECT_FALSE(atOnce->getLogProbByProbType(RSS_BLE).has_value());
}

// One CombinedLogProbs over particles of changing type sets gives, under every scheme, exactly what each
// particle's own getLogProb() gives: absolute or relative entries only, both, none, a type of weight 0,
// a floor entry, and weights that sum to 0 (with the same log lines).
TEST_F(ParticleMaxProbTest, CombinedLogProbsEqualEachParticlesOwnCombination) {
    // The first, second and last particles hold the same types, with different sets between them.
    // A reused combiner thus meets both a repeated set and a change of set, and must not carry
    // anything over wrongly from one particle to the next.
    std::vector<std::unique_ptr<ParticleMaxProb>> particles;
    // Starts from a particle without entries; the first update of a type stores the given value as
    // it is, so the braces list exactly what the particle holds.
    const auto add = [&particles](std::initializer_list<std::pair<ParticleProbType, float>> entries) {
        auto particle = std::make_unique<ParticleMaxProb>(0.0, 0.0, 0.0F, 1.0F);
        for (const auto& [type, value] : entries) particle->update(type, LogProb(value));
        particles.push_back(std::move(particle));
    };
    add({{RSS_WIFI, -1.0F}, {GPS, -2.0F}, {MagneticRelative, -0.5F}});
    add({{RSS_WIFI, -3.0F}, {GPS, -0.1F}, {MagneticRelative, -4.0F}});
    add({{RSS_WIFI, -1.5F}, {GPS, -1.5F}});
    add({{MagneticRelative, -2.0F}});
    add({});
    add({{RSS_WIFI, kFloor}, {INIT, -0.5F}, {MagneticRelative, -1.0F}});
    add({{RSS_WIFI, -0.7F}, {GPS, -2.5F}, {MagneticRelative, -0.2F}});
    // Comparing bit patterns is stricter than comparing floats: it tells 0 from -0, and it would
    // accept two identical NaNs, which == never does.
    const auto bitsOf = [](LogProb value) {
        const float f = value.get();
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    };
    const auto compareAll = [&] {
        for (const ParticleMaxProbWeightingScheme scheme :
             {MAX, WEIGHTS_5_3_1, DESCENDING_BY_1, static_cast<ParticleMaxProbWeightingScheme>(7)}) {
            SCOPED_TRACE(BaseParticle::particleMaxProbWeightSchemeToString(scheme));
            AlgorithmParams::weighting_scheme = scheme;
            // One combiner serves all particles of a scheme. It is created after the scheme is set
            // and anew on each call of compareAll, so it never outlives a change of scheme or
            // weights.
            ParticleMaxProb::CombinedLogProbs combined;
            for (std::size_t i = 0; i < particles.size(); ++i) {
                SCOPED_TRACE(i);
                // The two computations are captured separately so that their log lines can be
                // compared, including the report of a zero weight sum.
                testing::internal::CaptureStdout();
                const LogProb own = particles[i]->getLogProb();
                const std::string ownLog = testing::internal::GetCapturedStdout();
                testing::internal::CaptureStdout();
                const LogProb shared = combined.of(*particles[i]);
                const std::string sharedLog = testing::internal::GetCapturedStdout();
                EXPECT_EQ(bitsOf(shared), bitsOf(own)) << shared.get() << " " << own.get();
                EXPECT_EQ(sharedLog, ownLog);
            }
        }
    };
    compareAll();
    // GPS of weight 0: it no longer counts.
    particles.front()->updateAbsWeight(GPS, 0.0F);
    compareAll();
    // Every weight 0: no combination, with the line that says why.
    for (const ParticleProbType type : {INIT, RSS_WIFI, GPS}) particles.front()->updateAbsWeight(type, 0.0F);
    particles.front()->updateRelWeight(MagneticRelative, 0.0F);
    testing::internal::CaptureStdout();
    EXPECT_EQ(particles.front()->getLogProb().get(), kFloor);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("PROBLEM!! Sum of the weights is 0.0F"),
              std::string::npos);
    compareAll();
}

// Protection depends on whether a later update of the injected type has confirmed the particle.
// Unconfirmed, it lasts up to and including 40000 ms after creation; confirmed, it is still there
// at 2000 ms and gone at 5000 ms. Times in the table are milliseconds counted from creation.
TEST_F(ParticleMaxProbTest, AnInjectionIsProtectedFromResamplingForThreeToFortySeconds) {
    const double created = 1.7e12;
    struct Case {
        const char* name;
        std::optional<double> confirmingUpdateAfter;
        double askedAfter;
        bool skip;
        bool recordLeft;
    };
    const Case cases[] = {
        {"2999 ms", std::nullopt, 2999.0, true, true},
        {"3000 ms unconfirmed", std::nullopt, 3000.0, true, true},
        {"40000 ms unconfirmed", std::nullopt, 40000.0, true, true},
        {"40001 ms unconfirmed", std::nullopt, 40001.0, false, false},
        {"5000 ms after a confirmation at 1000 ms", 1000.0, 5000.0, false, false},
        {"2000 ms after a confirmation at 1000 ms", 1000.0, 2000.0, true, true},
        {"an update at 3000 ms drops the record", 3000.0, 3500.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleMaxProb particle(0.0, 0.0, 0.0F, 1.0F);
        // Recording an injection also sets the particle's creation time, against which the limits
        // are measured.
        particle.setParticleInjection(GPS, created);
        EXPECT_EQ(particle.getCreatedAt(), created);
        if (c.confirmingUpdateAfter) {
            // An update of a type other than the injected one must neither confirm nor drop the
            // record, even at 3000 ms, where the GPS update that follows does end the protection.
            particle.processUpdate(RSS_WIFI, created + *c.confirmingUpdateAfter);  // another type: no effect
            ASSERT_NE(particle.getInjectionInfo(), nullptr);
            EXPECT_FALSE(particle.getInjectionInfo()->isConfirmed());
            particle.processUpdate(GPS, created + *c.confirmingUpdateAfter);
        }
        // This query can change the particle: once protection has run out, the record is gone as
        // well, as the 40001 ms row shows. The check of the record must therefore come after it.
        EXPECT_EQ(particle.skipResampleDueToRecentInjection(created + c.askedAfter), c.skip);
        EXPECT_EQ(particle.getInjectionInfo() != nullptr, c.recordLeft);
    }
    ParticleMaxProb plain(0.0, 0.0, GPS, LogProb(-1.0F));
    // Without an injection record there is nothing to protect, whatever the time.
    EXPECT_FALSE(plain.skipResampleDueToRecentInjection(0.0));
}

// When the source is a ParticleMaxProb, the copy takes over its entries, heading, offset, step
// factor, creation time and history. The log value passed in is then not used. The injection
// record stays behind, so a copy starts without protection.
TEST_F(ParticleMaxProbTest, AResamplingCopyKeepsTheParticleButNotItsInjectionRecord) {
    ParticleMaxProb source(12.5, -3.25, 1.0F, 1.2F);
    source.update(RSS_WIFI, LogProb(-1.5F));
    source.update(MagneticRelative, LogProb(-0.75F));
    source.setHeading(2.5F);
    source.setHeadingOffset(-0.1F);  // stored wrapped
    // Sets the creation time 1234 that the copies are expected to carry, although the record
    // itself is not copied.
    source.setParticleInjection(BEACON_PROXIMITY, 1234.0);
    for (int i = 0; i < 3; ++i) source.addHistoryPoint(ParticleHistoryPoint(100.0 * i, Mercator(i, 2.0 * i)));

    for (const std::optional<uint32_t> id : {std::optional<uint32_t>(), std::optional<uint32_t>(77u)}) {
        SCOPED_TRACE(id ? "given id" : "new id");
        // getNextId consumes the id it returns, so the copy made next receives the one after it.
        const uint32_t next = BaseParticle::getNextId() + 1;
        const ParticleMaxProb copy(source, LogProb(-9.0F), id);
        EXPECT_EQ(copy.getParticleId(), id ? *id : next);
        EXPECT_NE(copy.getParticleId(), source.getParticleId());
        EXPECT_EQ(copy.getX(), 12.5);
        EXPECT_EQ(copy.getY(), -3.25);
        EXPECT_EQ(copy.getPrevHeading(), std::optional<float>(2.5F));
        EXPECT_EQ(copy.getHeadingOffset(), source.getHeadingOffset());
        EXPECT_EQ(copy.getStepLengthSCF(), 1.2F);
        EXPECT_EQ(copy.getCreatedAt(), 1234.0);
        EXPECT_EQ(copy.getInjectionInfo(), nullptr);
        EXPECT_FLOAT_EQ(logOf(copy, RSS_WIFI), -1.5F);  // the source's entries, not the -9 given
        EXPECT_FLOAT_EQ(logOf(copy, MagneticRelative), -0.75F);
        EXPECT_FALSE(copy.getLogProbByProbType(INIT).has_value());
        ASSERT_EQ(copy.getPtHistory().size(), 3u);
        for (uint64_t i = 0; i < 3; ++i) {
            EXPECT_EQ(copy.getPtHistory()[i].getTimestamp(), source.getPtHistory()[i].getTimestamp());
            EXPECT_EQ(copy.getPtHistory()[i].getDx(), source.getPtHistory()[i].getDx());
            EXPECT_EQ(copy.getPtHistory()[i].getDy(), source.getPtHistory()[i].getDy());
        }
    }
    ASSERT_NE(source.getInjectionInfo(), nullptr);  // the source keeps its own

    // A source of another class gives its position and an INIT entry of the given value.
    PlainParticle plain(4.0, 5.0);
    plain.setHeading(1.0F);
    const ParticleMaxProb fromPlain(plain, LogProb(-2.0F));
    EXPECT_EQ(fromPlain.getX(), 4.0);
    EXPECT_EQ(fromPlain.getPrevHeading(), std::optional<float>(1.0F));
    EXPECT_FLOAT_EQ(logOf(fromPlain, INIT), -2.0F);
    EXPECT_EQ(fromPlain.getHeadingOffset(), 0.0F);
    EXPECT_EQ(fromPlain.getStepLengthSCF(), 1.0F);
    EXPECT_EQ(fromPlain.getCreatedAt(), 0.0);
    EXPECT_EQ(fromPlain.getPtHistory().size(), 0u);
}

// The tagged constructor is a shortcut for copying a particle and then resetting its entries, and
// the two have to agree in every property compared below. Both copies get the explicit id 41, so
// even the ids match.
TEST_F(ParticleMaxProbTest, ACopyWithEntriesAtOneEqualsACopyThenReset) {
    ParticleMaxProb source(7.0, 8.5, 2.0F, 0.9F);
    source.update(GPS, LogProb(-2.5F));
    source.update(RSS_WIFI, LogProb(-1.0F));
    source.update(MagneticRelative, LogProb(-4.0F));
    source.setHeading(-0.5F);
    source.setCreatedAt(55.0);
    source.setParticleInjection(GPS, 60.0);
    source.addHistoryPoint(ParticleHistoryPoint(10.0, Mercator(1.0, 2.0)));

    ParticleMaxProb reset(source, LogProb(-3.0F), 41u);
    reset.resetAbsoluteAndRelativeType();
    const ParticleMaxProb atOne(source, LogProb(-3.0F), 41u, ParticleMaxProb::EntriesAtOne{});
    EXPECT_EQ(atOne.getParticleId(), 41u);
    EXPECT_EQ(atOne.getX(), reset.getX());
    EXPECT_EQ(atOne.getY(), reset.getY());
    EXPECT_EQ(atOne.getPrevHeading(), reset.getPrevHeading());
    EXPECT_EQ(atOne.getHeadingOffset(), reset.getHeadingOffset());
    EXPECT_EQ(atOne.getStepLengthSCF(), reset.getStepLengthSCF());
    EXPECT_EQ(atOne.getCreatedAt(), reset.getCreatedAt());
    EXPECT_EQ(atOne.getInjectionInfo(), nullptr);
    // The masks show which types are held. Equal masks mean the shortcut neither adds a type nor
    // loses one.
    EXPECT_EQ(atOne.getAbsoluteLogProbs().mask(), reset.getAbsoluteLogProbs().mask());
    EXPECT_EQ(atOne.getRelativeLogProbs().mask(), reset.getRelativeLogProbs().mask());
    for (const ParticleProbType type : {INIT, RSS_WIFI, GPS, MagneticRelative}) {
        SCOPED_TRACE(BaseParticle::getParticleProbTypeName(type));
        EXPECT_EQ(atOne.getLogProbByProbType(type).has_value(), reset.getLogProbByProbType(type).has_value());
        if (reset.getLogProbByProbType(type)) {
            EXPECT_EQ(logOf(atOne, type), 0.0F);
        }
    }
    // Entries at 0 do not make the combination 0: the weights 10, 2 and 2 still apply, so RSS_WIFI
    // alone contributes ln(10/14).
    EXPECT_EQ(atOne.getLogProb().get(), reset.getLogProb().get());
    // The history is the source's, shared until one of them adds a point.
    EXPECT_EQ(&atOne.getPtHistory(), &source.getPtHistory());
    // The source keeps its entries.
    EXPECT_FLOAT_EQ(logOf(source, GPS), -2.5F);
}

// Heading offsets are kept from 0 up to but not including a full turn: -0.1 is stored as 2 pi -
// 0.1 = 6.1831855, and 2 pi itself as 0. The step length factor is stored as given, with no range
// applied.
TEST_F(ParticleMaxProbTest, StepHeadingCorrectionsWrapTheOffsetAndKeepTheFactor) {
    const ParticleMaxProb negative(0.0, 0.0, -0.1F, 1.7F);
    EXPECT_NEAR(negative.getHeadingOffset(), 6.1831855F, 1e-6F);
    EXPECT_EQ(negative.getStepLengthSCF(), 1.7F);
    ParticleMaxProb particle(0.0, 0.0, GPS, LogProb(-1.0F));
    EXPECT_EQ(particle.getHeadingOffset(), 0.0F);
    EXPECT_EQ(particle.getStepLengthSCF(), 1.0F);
    EXPECT_FALSE(particle.getPrevHeading().has_value());
    particle.setHeadingOffset(6.2831855F);
    EXPECT_EQ(particle.getHeadingOffset(), 0.0F);
    particle.setStepLengthSCF(-3.0F);
    EXPECT_EQ(particle.getStepLengthSCF(), -3.0F);
    // The particle is two-dimensional: setting a height has no effect and reading it gives 0.
    particle.setZ(5.0);
    EXPECT_EQ(particle.getZ(), 0.0);
}

// The history tests need map data in place for the venue. The base fixture is set up first and
// torn down last, so the parameters are reset while it is still standing.
class ParticleHistoryTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
    }
    void TearDown() override {
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }
};

TEST_F(ParticleHistoryTest, AFullHistoryDropsItsOldestPoint) {
    ParticleMaxProb particle(0.0, 0.0, GPS, LogProb(-1.0F));
    // Time stamps 0 to 30 make 31 points for 30 places, so the point stamped 0 is pushed out and 1
    // becomes the oldest.
    for (int i = 0; i < 31; ++i) particle.addHistoryPoint(ParticleHistoryPoint(double(i), Mercator(i, 0.0)));
    ASSERT_EQ(particle.getPtHistory().size(), 30u);
    EXPECT_EQ(particle.getPtHistory().front().getTimestamp(), 1.0);
    EXPECT_EQ(particle.getPtHistory().back().getTimestamp(), 30.0);

    // The capacity is the magnetic history length when the particle is made.
    AlgorithmParams::MagneticProcessingParams::history = 4;
    ParticleMaxProb shorter(0.0, 0.0, GPS, LogProb(-1.0F));
    // Six points for four places leave the stamps 2 to 5.
    for (int i = 0; i < 6; ++i) shorter.addHistoryPoint(ParticleHistoryPoint(double(i), Mercator(i, 0.0)));
    EXPECT_EQ(shorter.getPtHistory().size(), 4u);
    EXPECT_EQ(shorter.getPtHistory().front().getTimestamp(), 2.0);
    EXPECT_EQ(particle.getPtHistory().size(), 30u);
}

// History points are stored as float offsets from an origin, not as absolute coordinates. Clearing
// empties the history and moves that origin to the property's centroid, so offsets recorded before
// and after a clear are not comparable.
TEST_F(ParticleHistoryTest, PointsAreOffsetsFromTheOriginThatClearingMovesToTheProperty) {
    const auto venue = TestSupport::standardVenue();
    const std::shared_ptr<PropertyInfo> info = TestSupport::installVenueDescription(*venue);
    ASSERT_NE(info, nullptr);
    auto particle = std::make_shared<ParticleMaxProb>(30.25, 25.5, GPS, LogProb(-1.0F));
    auto plain = std::make_shared<PlainParticle>(1.0, 1.0);
    // The list mixes two particle classes, so both history calls also have to cope with one that
    // is not a ParticleMaxProb.
    BaseParticle::Particles particles{particle, plain};
    BaseParticleHistory::updateHistory(particles, 10.0);
    ASSERT_EQ(particle->getPtHistory().size(), 1u);

    testing::internal::CaptureStdout();
    BaseParticleHistory::clearHistory(particles, *info);
    const std::string log = testing::internal::GetCapturedStdout();
    // One line for the whole call, not one per particle: the list holds two.
    EXPECT_EQ(TestSupport::countOf(log, "BaseParticleHistory: clearHistory"), 1u);
    EXPECT_EQ(particle->getPtHistory().size(), 0u);
    EXPECT_EQ(particle->getCurrentHexCubePtr(), nullptr);

    BaseParticleHistory::updateHistory(particles, 20.0);
    ASSERT_EQ(particle->getPtHistory().size(), 1u);
    const ParticleHistoryPoint& point = particle->getPtHistory().back();
    EXPECT_EQ(point.getTimestamp(), 20.0);
    // The subtraction is done in double and narrowed to float afterwards. Narrowing the operands
    // first could round differently, and this comparison is exact.
    EXPECT_EQ(point.getDx(), static_cast<float>(30.25 - info->getCentroid().getX()));
    EXPECT_EQ(point.getDy(), static_cast<float>(25.5 - info->getCentroid().getY()));
    // No hex has been assigned to the particle since the clear, so the new point records none.
    EXPECT_EQ(point.getHexCubePtr(), nullptr);
}

// The names are tied to the numeric order of the enumeration, so inserting or moving a type breaks
// this test. Values just outside either end, 10 and -1, must give UNKNOWN and not read past the
// names.
TEST(ParticleProbTypeTest, NamesAndClassesOfTheTypes) {
    const char* names[] = {"INIT",      "RSS_WIFI",          "RSS_BLE",          "BLE_AD_HOC",
                           "GPS",       "WIFI_CONNECTIVITY", "BEACON_PROXIMITY", "AP_HAND_OFF",
                           "IMDF_WIFI", "MagneticRelative"};
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(BaseParticle::getParticleProbTypeName(static_cast<ParticleProbType>(i)), names[i]);
    EXPECT_STREQ(BaseParticle::getParticleProbTypeName(static_cast<ParticleProbType>(10)), "UNKNOWN");
    EXPECT_STREQ(BaseParticle::getParticleProbTypeName(static_cast<ParticleProbType>(-1)), "UNKNOWN");

    const auto& absolute = BaseParticle::getAbsoluteParticleProbTypes();
    // Nine absolute types and one relative type make up the ten names above; the relative one must
    // not appear in both lists.
    EXPECT_EQ(absolute.size(), 9u);
    EXPECT_EQ(std::count(absolute.begin(), absolute.end(), MagneticRelative), 0);
    EXPECT_EQ(BaseParticle::getRelativeParticleProbTypes(), std::vector<ParticleProbType>{MagneticRelative});
}

// Text is matched exactly: a trailing space, another case or the enumerator's own spelling falls
// back to MAX, as does an empty string.
TEST(ParticleMaxProbWeightingSchemeTest, NamesAndParsingOfTheSchemes) {
    EXPECT_EQ(BaseParticle::parseParticleMaxProbWeightingScheme(std::string("5_3_1")), WEIGHTS_5_3_1);
    EXPECT_EQ(BaseParticle::parseParticleMaxProbWeightingScheme(std::string("Descending By 1")),
              DESCENDING_BY_1);
    for (const char* other : {"Max", "", "5_3_1 ", "descending by 1", "DESCENDING_BY_1"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(BaseParticle::parseParticleMaxProbWeightingScheme(std::string(other)), MAX);
    }
    struct Case {
        int message;
        ParticleMaxProbWeightingScheme scheme;
    };
    // The message numbers are spaced by tens and do not follow the internal enumeration, so they
    // need a mapping rather than a cast. Both 0 and 10 lead to MAX.
    for (const Case& c : {Case{0, MAX}, Case{10, MAX}, Case{20, DESCENDING_BY_1}, Case{30, WEIGHTS_5_3_1}}) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(BaseParticle::parseParticleMaxProbWeightingScheme(
                      static_cast<PositioningProto::ParticleProbWeightingScheme>(c.message)),
                  c.scheme);
    }
    // These are the same spellings the parser accepts, so a scheme written as text and parsed
    // again comes back unchanged. An unknown value prints as Max, in line with how getLogProb
    // treats it.
    EXPECT_EQ(BaseParticle::particleMaxProbWeightSchemeToString(MAX), "Max");
    EXPECT_EQ(BaseParticle::particleMaxProbWeightSchemeToString(WEIGHTS_5_3_1), "5_3_1");
    EXPECT_EQ(BaseParticle::particleMaxProbWeightSchemeToString(DESCENDING_BY_1), "Descending By 1");
    EXPECT_EQ(
        BaseParticle::particleMaxProbWeightSchemeToString(static_cast<ParticleMaxProbWeightingScheme>(7)),
        "Max");
}

}  // namespace
}  // namespace VelnoraCpp
