/*
 * Drives a ConvergenceEstimator through series of estimates on a manual clock, and checks the
 * rules of PFConfidenceLogic directly at their limits. The fixture caches the data of one
 * building, makes particle clouds with a chosen age and step factor, and hands them over together
 * with an Inputs. It captures what is printed during the call, so tests can assert on the log as
 * well as on the returned state. The estimator remembers earlier calls: a bad cloud first opens a
 * suspicion, and a later estimate confirms or drops it. The number of calls and the time passed
 * between them are therefore part of what a test sets up.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/ConvergenceEstimator.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFConfidenceLogic.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModelConstants.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::countOf;
using TestSupport::StandardVenue;

// Serves both as the size of a made cloud and as the default count in Inputs, so the two agree
// unless a test changes one.
constexpr int kParticles = 100;

// A particle of a class without the creation-time and step-heading parts.
class BareParticle : public BaseParticle {
  public:
    BareParticle() : BaseParticle(1.0, 1.0) {}
    void update(ParticleProbType, LogProb) override {}
    void initialize(ParticleProbType, LogProb) override {}
    void resetAbsoluteAndRelativeType() override {}
    void normalizeByProbType(ParticleProbType, float) override {}
    LogProb getLogProb() const override { return LogProb(0.0F); }
};

// What one estimate is given, apart from the particles.
struct Inputs {
    // The defaults describe a healthy filter: 5 lies between the spread limits 1 and 10, and 60 s
    // with 100 steps is past the converging phase, which ends at 15 s and 20 steps. A test changes
    // just the figure it is about.
    float accuracy = 5.0F;
    double sinceReset_ms = 60000.0;
    int steps = 100;
    int particleCount = kParticles;
    int invalid = 0;
};

// Process-wide parameters and flags are reset both before and after a test, because some tests
// write to them.
class ConvergenceEstimatorTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        clock_.emplace(TestSupport::kManualStartUnix_ms);
        venue_ = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*venue_);
        // Only building 1 goes into the building cache; the test of missing data relies on
        // building 2 not being there.
        manager().putBuildingData(
            StandardVenue::kBuilding1,
            std::make_shared<InitBuildingDataUiDetectPos>(
                StandardVenue::kBuilding1, venue_->buildingItems(StandardVenue::kBuilding1), 3, nullptr));
        // Without the cached data an estimate returns kPfBadConvergence whatever the cloud looks
        // like, so a failed seeding is stopped here instead of surfacing as misleading results
        // later.
        ASSERT_NE(manager().getCachedBuildingDataPos(StandardVenue::kBuilding1), nullptr);
    }
    void TearDown() override {
        clock_.reset();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // kParticles particles created `age_ms` ago with the step-length factor
    // `scf`.
    static BaseParticle::Particles particles(float scf, double age_ms = 60000.0) {
        BaseParticle::Particles set;
        for (int i = 0; i < kParticles; ++i) {
            auto particle = std::make_shared<ParticleMaxProb>(20.0, 25.0, 0.0F, scf);
            // The age is relative to the current manual time. A cloud made anew for each estimate
            // keeps its age, while one that is reused grows older with every pass().
            particle->setCreatedAt(TimeHelper::unixTime_ms() - age_ms);
            set.push_back(particle);
        }
        return set;
    }

    // Runs one estimate for the fixed property and floor. The reset time is worked out from the
    // current time on each call, so the time since the reset stays at `sinceReset_ms` even when
    // the clock advances between calls; only the estimator's own timing sees that advance.
    PFConfidenceState estimate(ConvergenceEstimator& estimator, const BaseParticle::Particles& set,
                               const Inputs& in = {}, std::string* log = nullptr,
                               int building = StandardVenue::kBuilding1) {
        // The capture is started and ended in every call, even when no log is wanted, since gtest
        // allows only one stdout capture at a time.
        testing::internal::CaptureStdout();
        const PFConfidenceState state = estimator.estimate(
            StandardVenue::kPropertyId, building, StandardVenue::kB1Floor0, set, in.accuracy,
            TimeHelper::unixTime_ms() - in.sinceReset_ms, in.steps, in.particleCount, in.invalid);
        const std::string text = testing::internal::GetCapturedStdout();
        if (log != nullptr) {
            *log = text;
        }
        return state;
    }

    // Converts to microseconds so that fractions of a millisecond survive the integer cast.
    void pass(double ms) { clock_->advance(std::chrono::microseconds(static_cast<int64_t>(ms * 1000.0))); }

    std::optional<ManualClock> clock_;
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(ConvergenceEstimatorTest, ConvergingWhileFewStepsOrLittleTimeSinceTheReset) {
    struct Case {
        const char* name;
        double sinceReset_ms;
        int steps;
        PFConfidenceState expected;
    };
    const Case cases[] = {
        {"19 steps", 60000.0, 19, kPfIsConverging},
        {"14.999 s", 14999.0, 100, kPfIsConverging},
        {"20 steps and 15 s", 15000.0, 20, kPfMedium},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvergenceEstimator estimator;
        // However bad the cloud is, a converging filter is left alone.
        Inputs in;
        in.sinceReset_ms = c.sinceReset_ms;
        in.steps = c.steps;
        // 100 is beyond the accuracy limit of 50, so this cloud would count as bad if it were
        // judged at all.
        in.accuracy = c.expected == kPfIsConverging ? 100.0F : 5.0F;
        // Twelve calls go past the eighth, the first at which a suspicion can open, so the result
        // is shown to hold beyond that point too.
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(estimate(estimator, particles(1.0F), in), c.expected);
        }
        EXPECT_EQ(estimator.getLastEstimate(), c.expected);
    }
}

TEST_F(ConvergenceEstimatorTest, MissingBuildingDataOrParticlesIsBadConvergence) {
    ConvergenceEstimator estimator;
    EXPECT_EQ(estimator.getLastEstimate(), PF_OVER_CONVERGED);
    // The empty cloud is reported at once, without a suspicion first, although the count passed
    // along is still 100.
    EXPECT_EQ(estimate(estimator, {}), kPfBadConvergence);
    EXPECT_EQ(estimator.getLastEstimate(), kPfBadConvergence);
    EXPECT_EQ(estimate(estimator, particles(1.0F), {}, nullptr, StandardVenue::kBuilding2),
              kPfBadConvergence);
    // Neither failure sticks: the next complete input is judged normally.
    EXPECT_EQ(estimate(estimator, particles(1.0F)), kPfMedium);
}

TEST_F(ConvergenceEstimatorTest, AnOutdoorFilterTouchesNoProcessWideState) {
    // Both values are set before the first estimate and read back after the last, so a write on
    // either the outdoor or the indoor path would show.
    Current::algorithm_service_init = true;
    Current::last_particle_filter_reset_ms = 1234.0;
    ConvergenceEstimator estimator;
    for (const int building : {0, -1}) {
        EXPECT_EQ(estimate(estimator, particles(1.0F), {}, nullptr, building), kPfBadConvergence);
    }
    // Nor does a triggered reset of an indoor filter: what a reset means is the
    // filter's business.
    int triggered = 0;
    // Factor 0.4 is below the 0.575 minimum, so each cloud is bad. Thirty estimates 1 s apart
    // leave ample room for a suspicion to open and run its course, which takes fifteen in the next
    // test.
    for (int i = 0; i < 30; ++i) {
        triggered += estimate(estimator, particles(0.4F)) == kPfBadConvergence ? 1 : 0;
        pass(1000.0);
    }
    EXPECT_GE(triggered, 1);
    EXPECT_TRUE(Current::algorithm_service_init.load());
    EXPECT_EQ(Current::last_particle_filter_reset_ms.load(), 1234.0);
}

// A suspicion opens at the 8th estimate (bad); the next six estimates, 1 s
// apart, are bad or not as listed; the estimate after them, 7 s after the start
// and at numPredictions 8, ends it.
TEST_F(ConvergenceEstimatorTest, SuspicionEndsInAResetOnlyAboveHalfBadHits) {
    struct Case {
        int badHitsInBuffer;  // besides the one that opened the suspicion
        PFConfidenceState end;
        const char* line;
    };
    // The opening estimate adds one bad hit, and the total is 1 + 6 + 1 = 8. With 3 more bad hits
    // the share is 4 / 8, exactly half, and the reset is avoided; with 4 it is 5 / 8 and the reset
    // is triggered.
    for (const Case c : {Case{3, kPfMedium, "RESET AVOIDED => badHits = 4, totalSteps = 8"},
                         Case{4, kPfBadConvergence, "RESET TRIGGERED => badHits = 5, totalSteps = 8"}}) {
        SCOPED_TRACE(c.badHitsInBuffer);
        ConvergenceEstimator estimator;
        const BaseParticle::Particles good = particles(1.0F);
        // 0.57 lies just under the lowest accepted step factor, 0.575, and is the only thing wrong
        // with this cloud.
        const BaseParticle::Particles bad = particles(0.57F);
        std::string log;
        for (int i = 0; i < 7; ++i) {
            // No suspicion can open during the first seven estimates.
            EXPECT_EQ(estimate(estimator, bad, {}, &log), kPfMedium);
            EXPECT_EQ(countOf(log, "Possible Reset Expected..."), 0u);
            pass(1000.0);
        }
        EXPECT_EQ(estimate(estimator, bad, {}, &log), kPfMedium);
        EXPECT_EQ(countOf(log, "Possible Reset Expected..."), 1u);
        EXPECT_TRUE(estimator.isInResetBuffer());
        for (int i = 0; i < 6; ++i) {
            pass(1000.0);
            // While the suspicion is open, a bad cloud still yields the state that its spread
            // gives, here medium.
            EXPECT_EQ(estimate(estimator, i < c.badHitsInBuffer ? bad : good), kPfMedium);
        }
        pass(1000.0);
        EXPECT_EQ(estimate(estimator, good, {}, &log), c.end);
        EXPECT_FALSE(estimator.isInResetBuffer());
        EXPECT_EQ(countOf(log, c.line), 1u) << log;
        EXPECT_EQ(estimator.getLastEstimate(), c.end);
    }
}

TEST_F(ConvergenceEstimatorTest, ASuspicionLastsAtLeastFiveSeconds) {
    ConvergenceEstimator estimator;
    const BaseParticle::Particles bad = particles(0.57F);
    // No time passes between these calls, so it is their number that lets the eighth open the
    // suspicion.
    for (int i = 0; i < 8; ++i) {
        estimate(estimator, bad);
    }
    // Eight more estimates in 4 s: still inside the buffer, every one a bad hit.
    for (int i = 0; i < 8; ++i) {
        pass(500.0);
        EXPECT_EQ(estimate(estimator, bad), kPfMedium);
    }
    EXPECT_TRUE(estimator.isInResetBuffer());
    // This brings the suspicion to 4 s + 1 s = 5 s, and the next estimate may end it.
    pass(1000.0);
    std::string log;
    EXPECT_EQ(estimate(estimator, bad, {}, &log), kPfBadConvergence);
    // Steps are 1 + 8 + 1 = 10, but bad hits are 1 + 8 = 9: the estimate that ends the suspicion
    // is counted as a step and not as a hit, even though its cloud is bad.
    EXPECT_EQ(countOf(log, "RESET TRIGGERED => badHits = 9, totalSteps = 10"), 1u) << log;
}

TEST_F(ConvergenceEstimatorTest, SpreadDecidesTheStateAtTheLimits) {
    struct Case {
        float accuracy;
        PFConfidenceState expected;
    };
    // The lower limit 1 belongs to medium and the upper limit 10 to under-converged. An accuracy
    // of 60 also breaks the bad-convergence rule, but a first estimate cannot open a suspicion, so
    // the spread alone decides.
    for (const Case c : {Case{0.99F, PF_OVER_CONVERGED}, Case{1.0F, kPfMedium}, Case{9.99F, kPfMedium},
                         Case{10.0F, PF_UNDER_CONVERGED}, Case{60.0F, PF_UNDER_CONVERGED}}) {
        SCOPED_TRACE(c.accuracy);
        ConvergenceEstimator estimator;
        Inputs in;
        in.accuracy = c.accuracy;
        EXPECT_EQ(estimate(estimator, particles(1.0F), in), c.expected);
    }
}

TEST_F(ConvergenceEstimatorTest, MediansAreTheLowerMiddleOfAgeAndStepFactor) {
    ConvergenceEstimator estimator;
    BaseParticle::Particles set;
    // Sorted, the factors are 0.6, 0.9, 1.1, 1.4 and the ages 1, 2, 3, 4 s. The lower middle gives
    // 0.9 and 2 s, where averaging the middle pair would give 1.0 and 2.5 s. The unsorted order
    // shows that position in the cloud does not matter.
    const float scfs[] = {0.9F, 1.4F, 0.6F, 1.1F};
    const double ages[] = {4000.0, 1000.0, 3000.0, 2000.0};
    for (int i = 0; i < 4; ++i) {
        auto particle = std::make_shared<ParticleMaxProb>(1.0, 1.0, 0.0F, scfs[i]);
        particle->setCreatedAt(TimeHelper::unixTime_ms() - ages[i]);
        set.push_back(particle);
    }
    std::string log;
    Inputs in;
    in.sinceReset_ms = 20000.0;
    // Lower middle: age 2 s (below the 6.67 s minimum, so bad), factor 0.90.
    estimate(estimator, set, in, &log);
    // The logged count is 4, the size of the cloud, and not the 100 passed in through Inputs.
    EXPECT_EQ(countOf(log,
                      "medianLifeSpan(s) = 2.00 s, median_step_scf = 0.90, "
                      "particleCount = 4"),
              1u)
        << log;

    // Particles without the parts count as age 0 and factor 1, each with a
    // warning; so does a null one.
    const BaseParticle::Particles bare = {std::make_shared<BareParticle>(), nullptr};
    estimate(estimator, bare, in, &log);
    // Two particles with two unavailable parts each make four warnings.
    EXPECT_EQ(countOf(log, "WARNING => particle could not be dynamically cast"), 4u);
    EXPECT_EQ(countOf(log, "medianLifeSpan(s) = 0.00 s, median_step_scf = 1.00"), 1u) << log;
}

TEST(PFConfidenceLogicTest, BadConvergenceRulesAtTheirLimits) {
    const PFMotionModel& model = PFMotionModelConstants::getMotionModelParams(kPfMedium);
    // A healthy cloud 60 s after the reset, then one figure changed per case.
    struct Case {
        const char* name;
        float accuracy;
        float medianAge_ms;
        float medianScf;
        int particleCount;
        int invalid;
        bool bad;
    };
    // Cases come in pairs on either side of a limit, and the limit itself is still accepted: 50
    // for accuracy, 12 s for age, 80 % for invalid particles. With a count of zero there is no
    // share to compute, so a single invalid particle is enough to be bad.
    const Case cases[] = {
        {"healthy", 5.0F, 20000.0F, 1.0F, 100, 0, false},
        {"accuracy 50", 50.0F, 20000.0F, 1.0F, 100, 0, false},
        {"accuracy 50.1", 50.1F, 20000.0F, 1.0F, 100, 0, true},
        {"age 12 s", 5.0F, 12000.0F, 1.0F, 100, 0, false},
        {"age 11.9 s", 5.0F, 11900.0F, 1.0F, 100, 0, true},
        {"factor 0.57", 5.0F, 20000.0F, 0.57F, 100, 0, true},
        {"factor 0.575", 5.0F, 20000.0F, 0.575F, 100, 0, false},
        {"factor 1.275", 5.0F, 20000.0F, 1.275F, 100, 0, false},
        {"factor 1.28", 5.0F, 20000.0F, 1.28F, 100, 0, true},
        {"80% invalid", 5.0F, 20000.0F, 1.0F, 100, 80, false},
        {"81% invalid", 5.0F, 20000.0F, 1.0F, 100, 81, true},
        {"no count, none invalid", 5.0F, 20000.0F, 1.0F, 0, 0, false},
        {"no count, one invalid", 5.0F, 20000.0F, 1.0F, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PFConfidenceInfo info(model, 60000.0, 100, c.medianAge_ms, c.medianScf, c.accuracy,
                                    c.particleCount, c.invalid);
        EXPECT_EQ(PFConfidenceLogic::isBadConvergence(info), c.bad);
    }
    const PFConfidenceInfo info(model, 60000.0, 100, 0.0F, 1.0F, 5.0F, 100, 0);
    EXPECT_FLOAT_EQ(info.minStepScf, 0.575F);
    EXPECT_FLOAT_EQ(info.maxStepScf, 1.275F);
    // The minimum median age grows with the time since the reset up to 12 s.
    EXPECT_NEAR(
        PFConfidenceLogic::getMinParticleLifeSpan(PFConfidenceInfo(model, 10000.0, 100, 0, 1, 5, 100, 0)),
        3333.33F, 0.01F);
    // The minimum is a third of the time since the reset: 10 s gives 3.33 s, and 36 s gives
    // exactly 12 s, the point where the cap takes over. The cases above, at 60 s, would need 20 s
    // without it.
    EXPECT_FLOAT_EQ(
        PFConfidenceLogic::getMinParticleLifeSpan(PFConfidenceInfo(model, 36000.0, 100, 0, 1, 5, 100, 0)),
        12000.0F);
}

}  // namespace
}  // namespace VelnoraCpp
