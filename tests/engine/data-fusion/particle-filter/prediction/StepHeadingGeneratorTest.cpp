/*
 * Pins down how the step heading generators turn a particle and a walked step into a proposed map
 * position. Steps come from StepFields and go, with an optional previous step, into a
 * ParticlePrediction for sample, which returns the position; the state generator also writes the
 * new heading offset and scale factor back into the particle. Where ScriptedStateGenerator fixes
 * the draws, the tests expect particular values; with real draws they check ranges and spreads
 * under a fixed seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModelConstants.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleState_StepSCF_HeadingOffset_Generator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/RayleighStep_UniformHeading_Cone_Generator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/RayleighStep_UniformHeading_Gaussian_Generator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/UniformStep_UniformHeading_Generator.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/math/RandomSeed.h"
#include "tests/engine/data-fusion/particle-filter/prediction/PredictionTestSupport.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using PredictionTest::makeParticle;
using PredictionTest::ScriptedStateGenerator;
using PredictionTest::StepFields;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDegToRad = 0.017453292F;

class StepHeadingGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        RandomSeed::fixForTesting(17);
        Current::real_to_map_scf = 1.0F;
    }
    void TearDown() override {
        Current::real_to_map_scf = 1.0F;
        RandomSeed::fixForTesting(std::nullopt);
        AlgorithmParams::resetForTesting();
    }
};

TEST_F(StepHeadingGeneratorTest, ConfidenceStateChoosesThePreset) {
    struct Case {
        int state;
        const PFMotionModel* model;
        const char* name;
    };
    const Case cases[] = {
        {0, &PFMotionModelConstants::random, "MotionModel => RANDOM"},
        {10, &PFMotionModelConstants::random, "MotionModel => RANDOM"},
        {30, &PFMotionModelConstants::random, "MotionModel => RANDOM"},
        {77, &PFMotionModelConstants::random, "MotionModel => RANDOM"},
        {20, &PFMotionModelConstants::balanced, "MotionModel => BALANCED"},
        {40, &PFMotionModelConstants::balanced, "MotionModel => BALANCED"},
        {50, &PFMotionModelConstants::conservative, "MotionModel => CONSERVATIVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const auto state = static_cast<PFConfidenceState>(c.state);
        // Compares addresses, so the function must return a reference to the shared preset; a copy
        // with equal fields would fail.
        EXPECT_EQ(&PFMotionModelConstants::getMotionModelParams(state), c.model);
        EXPECT_STREQ(PFMotionModelConstants::getMotionModelName(state), c.name);
    }
    EXPECT_EQ(PFMotionModelConstants::random.heading_noise_deg, 8.0F);
    EXPECT_EQ(PFMotionModelConstants::balanced.pose_change_removal_prob, 0.9F);
    EXPECT_EQ(PFMotionModelConstants::conservative.step_scf_noise, 0.05F);
}

// The heading a particle walks along: the base heading (previous estimate, or the current one without a
// usable previous estimate) plus the particle's new offset, wrapped into [0, 2 pi).
TEST_F(StepHeadingGeneratorTest, HeadingIsTheBaseHeadingPlusTheNewOffset) {
    // The preset's noise in degrees stands for three standard deviations, so a scripted z1 of 1
    // shifts the offset by a third of it, in radians.
    const float sigma = PFMotionModelConstants::balanced.heading_noise_deg * kDegToRad / 3.0F;
    struct Case {
        const char* name;
        float offset;
        float current;
        float deltaGyro;
        std::optional<std::optional<float>> previous;  // absent: no previous step
        float z1;
        float heading;    // expected walking heading
        float newOffset;  // expected offset before wrapping
    };
    // In the third row the estimate went from 0.5 to 1.0 while the gyro saw 0.25. The excess of
    // 0.25 comes off the offset, 0.2 - 0.25 = -0.05, and the particle walks along 0.5 - 0.05 =
    // 0.45. The last two rows test the ends of the range: -0.1 gains 2 pi, while 6.2831855, the
    // float nearest to 2 pi, becomes 0 because the upper end is excluded.
    const Case cases[] = {
        {"no previous step: current estimate plus offset", 0.2F, 1.0F, 0.3F, std::nullopt, 0.0F, 1.0F + 0.2F,
         0.2F},
        {"previous estimate differing by the delta gyro: no correction", 0.2F, 0.75F, 0.25F, 0.5F, 0.0F,
         0.5F + 0.2F, 0.2F},
        {"previous estimate differing by more: the rest is corrected", 0.2F, 1.0F, 0.25F, 0.5F, 0.0F,
         0.5F + (0.2F - 0.25F), 0.2F - 0.25F},
        {"previous step without estimate: as no previous step", 0.2F, 1.0F, 0.3F, std::optional<float>(),
         0.0F, 1.0F + 0.2F, 0.2F},
        {"previous estimate not a number: as no previous step", 0.2F, 1.0F, 0.3F, kNaN, 0.0F, 1.0F + 0.2F,
         0.2F},
        {"one standard deviation of heading noise", 0.2F, 1.0F, 0.0F, std::nullopt, 1.0F,
         1.0F + (0.2F + sigma), 0.2F + sigma},
        {"-0.1 wraps to 6.1831855", 0.0F, -0.1F, 0.0F, std::nullopt, 0.0F, 6.1831855F, 0.0F},
        {"6.2831855 wraps to 0", 0.0F, 6.2831855F, 0.0F, std::nullopt, 0.0F, 0.0F, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A step noise of 0 keeps the scale factor at 1.25, and a draw of 1.0 is above the removal
        // probability, so the gyro change acts only through the correction against the previous
        // estimate.
        ScriptedStateGenerator generator(c.z1, 0.0F, 1.0F);
        const auto particle = makeParticle(10.0, 20.0, c.offset, 1.25F);
        ParticlePrediction prediction(
            StepFields().length(0.8F).deltaGyro(c.deltaGyro).heading(c.current).make(), nullptr);
        // The two optional levels differ: an empty outer one leaves the prediction without a
        // previous step, while an outer one holding an empty inner one makes a previous step that
        // has no heading.
        if (c.previous) prediction.previousStep = StepFields().heading(*c.previous).make();
        generator.updateNoise(*prediction.step);
        const Mercator to = generator.sample(PFMotionModelConstants::balanced, *particle, prediction);
        const float distance = 0.8F * 1.25F;
        // The comparison is exact, so the expected value follows the same float arithmetic: the
        // product with the sine is formed in float and widened to double only for the addition.
        // Heading 0 points along y, hence sine for x and cosine for y.
        EXPECT_EQ(to.getX(), 10.0 + static_cast<double>(distance * std::sin(c.heading)));
        EXPECT_EQ(to.getY(), 20.0 + static_cast<double>(distance * std::cos(c.heading)));
        EXPECT_FLOAT_EQ(particle->getHeadingOffset(), AngleCalc::mod2pi(c.newOffset));
        EXPECT_EQ(particle->getStepLengthSCF(), 1.25F);
        EXPECT_EQ(particle->getX(), 10.0) << "the generator proposes; it does not move the particle";
    }
}

TEST_F(StepHeadingGeneratorTest, ScaleFactorMovesByItsNoiseWithinTheBounds) {
    struct Case {
        float scf;
        float z2;
        float expected;
    };
    // The balanced noise of 0.1 covers three standard deviations, so z2 = 1 adds 0.0333. From
    // 1.45, z2 = 3 would reach 1.55 and is cut to 1.5; from 0.52, z2 = -3 would reach 0.42 and is
    // raised to 0.5.
    const Case cases[] = {
        {1.0F, 1.0F, 1.0F + 0.1F / 3.0F},
        {1.0F, -1.0F, 1.0F - 0.1F / 3.0F},
        {1.5F, 3.0F, 1.5F},
        {1.45F, 3.0F, 1.5F},
        {0.5F, -3.0F, 0.5F},
        {0.52F, -3.0F, 0.5F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scf " << c.scf << ", z2 " << c.z2);
        ScriptedStateGenerator generator(0.0F, c.z2, 1.0F);
        const auto particle = makeParticle(0.0, 0.0, 0.0F, c.scf);
        // StepFields defaults to heading 0 and the particle's offset is 0 too, so the step runs
        // along y and getY gives the scaled length directly.
        const ParticlePrediction prediction(StepFields().length(1.0F).make(), nullptr);
        const Mercator to = generator.sample(PFMotionModelConstants::balanced, *particle, prediction);
        EXPECT_FLOAT_EQ(particle->getStepLengthSCF(), c.expected);
        EXPECT_NEAR(to.getY(), c.expected, 1e-6) << "the step is scaled by the new factor";
    }

    // Drawn: a factor of 1.0 changes with standard deviation 0.1 / 3 under the balanced preset, and one
    // that starts at a bound never leaves the range.
    ParticleState_StepSCF_HeadingOffset_Generator generator;
    const ParticlePrediction prediction(StepFields().length(1.0F).make(), nullptr);
    generator.updateNoise(*prediction.step);
    constexpr int kDraws = 20000;
    double sum = 0.0;
    double sumSquares = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        // Each draw gets a new particle, since sample writes the factor back and the changes would
        // otherwise add up. The bounds are 0.5 away, 15 standard deviations of 0.0333, so clamping
        // does not distort the measured spread.
        const auto particle = makeParticle(0.0, 0.0, 0.0F, 1.0F);
        generator.sample(PFMotionModelConstants::balanced, *particle, prediction);
        const double change = particle->getStepLengthSCF() - 1.0;
        sum += change;
        sumSquares += change * change;
        ASSERT_GE(particle->getStepLengthSCF(), 0.5F);
        ASSERT_LE(particle->getStepLengthSCF(), 1.5F);
    }
    // The mean of 20000 draws has a standard error of about 0.0333 / 141 = 0.00024, so a tolerance
    // of 0.002 leaves ample room for chance.
    EXPECT_NEAR(sum / kDraws, 0.0, 0.002);
    EXPECT_NEAR(std::sqrt(sumSquares / kDraws), 0.1 / 3.0, 0.002);
    for (const float start : {0.5F, 1.5F}) {
        const auto particle = makeParticle(0.0, 0.0, 0.0F, start);
        for (int i = 0; i < 2000; ++i) {
            generator.sample(PFMotionModelConstants::random, *particle, prediction);
            ASSERT_GE(particle->getStepLengthSCF(), 0.5F);
            ASSERT_LE(particle->getStepLengthSCF(), 1.5F);
        }
    }
}

// A step with a pose-change flag, whatever its value, removes the pose-change rotation (or the gyro
// change without one) from the offset with probability pose_change_removal_prob (0.9 balanced); a
// step without the flag removes the gyro change with probability gyro_as_pose_change_prob (0.1).
TEST_F(StepHeadingGeneratorTest, PoseChangeBranchFollowsThePresenceOfTheFlag) {
    struct Case {
        const char* name;
        std::optional<bool> flag;
        std::optional<double> poseGyro;
        float u;
        float expectedOffset;
    };
    // Draws of 0.9 and 0.1 equal the two probabilities and keep the offset, so removal needs a
    // draw strictly below. The rows without a flag still carry a rotation of 0.5, which must be
    // ignored: a draw of 0.05 gives 1.0 - 0.25 = 0.75, not 0.5.
    const Case cases[] = {
        {"flag present but false: pose-change rotation removed", false, 0.5, 0.5F, 1.0F - 0.5F},
        {"flag true: pose-change rotation removed", true, 0.5, 0.89F, 1.0F - 0.5F},
        {"flag without rotation: gyro change removed", true, std::nullopt, 0.5F, 1.0F - 0.25F},
        {"flag with a rotation that is not a number: gyro change removed", true, std::nan(""), 0.5F,
         1.0F - 0.25F},
        {"flag, draw above the removal probability: kept", true, 0.5, 0.9F, 1.0F},
        {"no flag, draw below the gyro probability: gyro change removed", std::nullopt, 0.5, 0.05F,
         1.0F - 0.25F},
        {"no flag, draw above the gyro probability: kept", std::nullopt, 0.5, 0.1F, 1.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedStateGenerator generator(0.0F, 0.0F, c.u);
        const auto particle = makeParticle(0.0, 0.0, 1.0F, 1.0F);
        const ParticlePrediction prediction(
            StepFields().deltaGyro(0.25F).heading(2.0F).poseChange(c.flag, c.poseGyro).make(), nullptr);
        generator.sample(PFMotionModelConstants::balanced, *particle, prediction);
        EXPECT_FLOAT_EQ(particle->getHeadingOffset(), c.expectedOffset);
    }
}

TEST_F(StepHeadingGeneratorTest, StepLengthIsScaledFromMetresToMapUnits) {
    Current::real_to_map_scf = 0.8F;
    ScriptedStateGenerator generator(0.0F, 0.0F, 1.0F);
    const auto particle = makeParticle(5.0, 5.0, 0.0F, 1.25F);
    // A heading of pi / 2 points along x, so the proposal lies 0.75 * 1.25 * 0.8 = 0.75 map units
    // from the particle, at x = 5.75.
    const ParticlePrediction prediction(StepFields().length(0.75F).heading(AngleCalc::PI / 2.0F).make(),
                                        nullptr);
    const Mercator to = generator.sample(PFMotionModelConstants::balanced, *particle, prediction);
    EXPECT_NEAR(to.getX() - 5.0, 0.75 * 1.25 * 0.8, 1e-6);
    EXPECT_NEAR(to.getY(), 5.0, 1e-6);
}

TEST_F(StepHeadingGeneratorTest, StepWithoutHeadingEstimateLeavesTheParticleAlone) {
    // The noises are not 0, so that an update of the state would show: the offset and factor
    // checked at the end would no longer be 0.5 and 1.1.
    ScriptedStateGenerator generator(1.0F, 1.0F, 0.0F);
    const auto particle = makeParticle(3.0, 4.0, 0.5F, 1.1F);
    // A prediction without a step gives back the particle's own position. This call comes before
    // the capture, so the one log line counted below belongs to the step without a heading.
    const Mercator noStep = generator.sample(PFMotionModelConstants::random, *particle, ParticlePrediction());
    EXPECT_EQ(noStep.getX(), 3.0);
    EXPECT_EQ(noStep.getY(), 4.0);

    testing::internal::CaptureStdout();
    const Mercator noEstimate =
        generator.sample(PFMotionModelConstants::random, *particle,
                         ParticlePrediction(StepFields().heading(std::nullopt).make(), nullptr));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(noEstimate.getX(), 3.0);
    EXPECT_EQ(noEstimate.getY(), 4.0);
    EXPECT_EQ(
        TestSupport::countOf(log, "ParticleState_StepSCF_HeadingOffset_Generator: heading_est was null"), 1u);
    EXPECT_FLOAT_EQ(particle->getHeadingOffset(), 0.5F);
    EXPECT_FLOAT_EQ(particle->getStepLengthSCF(), 1.1F);
}

// Steps whose numbers are not usable never give a particle a coordinate or a state that is not finite.
TEST_F(StepHeadingGeneratorTest, UnusableStepNumbersNeverMakeNonFiniteParticles) {
    struct Case {
        const char* name;
        StepFields step;
        // Whether the proposal must differ from the particle's own position. An unusable heading
        // or length cancels the move, while an unusable gyro change or pose rotation still lets
        // the step count.
        bool moves;
    };
    const Case cases[] = {
        {"heading not a number", StepFields().heading(kNaN), false},
        {"infinite heading", StepFields().heading(kInf), false},
        {"step length not a number", StepFields().length(kNaN).heading(1.0F), false},
        {"infinite step length", StepFields().length(kInf).heading(1.0F), false},
        {"zero step length", StepFields().length(0.0F).heading(1.0F), false},
        {"negative step length", StepFields().length(-0.7F).heading(1.0F), false},
        {"gyro change not a number", StepFields().deltaGyro(kNaN).heading(1.0F), true},
        {"pose rotation not a number", StepFields().heading(1.0F).poseChange(true, std::nan("")), true},
        {"huge heading", StepFields().heading(3e38F), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleState_StepSCF_HeadingOffset_Generator generator;
        const ParticlePrediction prediction(c.step.make(), StepFields().heading(0.5F).make());
        generator.updateNoise(*prediction.step);
        const auto particle = makeParticle(10.0, 10.0, 0.3F, 1.0F);
        // Both presets use the same particle, so an offset or factor spoiled by the first call
        // would carry over into the second.
        for (const PFMotionModel* model :
             {&PFMotionModelConstants::random, &PFMotionModelConstants::conservative}) {
            const Mercator to = generator.sample(*model, *particle, prediction);
            ASSERT_TRUE(std::isfinite(to.getX()) && std::isfinite(to.getY()));
            ASSERT_TRUE(std::isfinite(particle->getHeadingOffset()));
            ASSERT_TRUE(std::isfinite(particle->getStepLengthSCF()));
            EXPECT_EQ(to.getX() != 10.0 || to.getY() != 10.0, c.moves);
        }
    }
}

TEST_F(StepHeadingGeneratorTest, ParticleWithoutStepHeadingStateStopsTheProgram) {
    // Derives straight from BaseParticle and so lacks the heading offset and scale factor; the
    // overrides are there only to make the class concrete.
    class PlainParticle : public BaseParticle {
      public:
        PlainParticle() : BaseParticle(0.0, 0.0) {}
        void update(ParticleProbType, LogProb) override {}
        void initialize(ParticleProbType, LogProb) override {}
        void resetAbsoluteAndRelativeType() override {}
        void normalizeByProbType(ParticleProbType, float) override {}
        LogProb getLogProb() const override { return LogProb(); }
    };
    // In this style the child process starts the test binary anew and runs just this test, rather
    // than going on from a fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PlainParticle particle;
    ParticleState_StepSCF_HeadingOffset_Generator generator;
    const ParticlePrediction prediction(StepFields().make(), nullptr);
    EXPECT_DEATH(generator.sample(PFMotionModelConstants::random, particle, prediction),
                 "particle must inherit from BaseStepHeadingParticle to use this StepHeadingGenerator");
}

// The alternative generators, which the filters do not select: each leaves a particle without a heading
// estimate alone and otherwise moves it within its own spread.
TEST_F(StepHeadingGeneratorTest, AlternativeGeneratorsMoveWithinTheirSpread) {
    struct Case {
        const char* name;
        std::unique_ptr<StepHeadingGenerator> generator;
        double minDistance;  // from the particle, or from the dead-reckoned point
        double maxDistance;
        bool fromDeadReckonedPoint;
    };
    Current::real_to_map_scf = 0.5F;
    // The uniform generator may scale the step by 0.5 to 2, so a length of 2.0 at a map factor of
    // 0.5 gives distances from 0.5 to 2.0 map units.
    Case cases[] = {
        {"uniform step, uniform heading", std::make_unique<UniformStep_UniformHeading_Generator>(),
         2.0 * 0.5 * 0.5, 2.0 * 2.0 * 0.5, false},
        {"Rayleigh step, heading cone", std::make_unique<RayleighStep_UniformHeading_Cone_Generator>(), 0.0,
         20.0, false},
        {"Rayleigh radius around the dead-reckoned point",
         std::make_unique<RayleighStep_UniformHeading_Gaussian_Generator>(), 0.0, 10.0, true},
    };
    const float heading = 1.0F;
    const float spread = 0.3F;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto particle = makeParticle(50.0, 50.0);
        const Mercator stay =
            c.generator->sample(PFMotionModelConstants::random, *particle,
                                ParticlePrediction(StepFields().heading(std::nullopt).make(), nullptr));
        EXPECT_EQ(stay.getX(), 50.0);
        EXPECT_EQ(stay.getY(), 50.0);

        const ParticlePrediction prediction(
            StepFields().length(2.0F).heading(heading).headingStd(spread).make(), nullptr);
        c.generator->updateNoise(*prediction.step);
        const Mercator deadReckoned(50.0 + 2.0 * std::sin(heading), 50.0 + 2.0 * std::cos(heading));
        double sumDistance = 0.0;
        for (int i = 0; i < 2000; ++i) {
            const Mercator to = c.generator->sample(PFMotionModelConstants::random, *particle, prediction);
            // One operand is a named object and the other a temporary, so the result is a
            // temporary; binding it to a const reference keeps it alive for the loop body.
            const Mercator& from = c.fromDeadReckonedPoint ? deadReckoned : Mercator(50.0, 50.0);
            const double distance = std::hypot(to.getX() - from.getX(), to.getY() - from.getY());
            sumDistance += distance;
            ASSERT_GE(distance, c.minDistance - 1e-5);
            ASSERT_LE(distance, c.maxDistance + 1e-5);
            // At distance 0 there is no direction: atan2(0, 0) gives 0, which is 1.0 away from the
            // heading and would fail the 0.3 spread. The other bearings must lie between 0.7 and
            // 1.3, far from the jump at pi, so the difference needs no wrapping.
            if (!c.fromDeadReckonedPoint && distance > 0.0) {
                const float bearing = std::atan2(to.getX() - 50.0, to.getY() - 50.0);
                ASSERT_LE(std::abs(bearing - heading), spread + 1e-5F);
            }
        }
        // The Rayleigh rows allow a distance of 0, so a generator that returned its reference
        // point on every draw would pass the loop; the sum rules that out.
        EXPECT_GT(sumDistance, 0.0);
    }
}

}  // namespace
}  // namespace VelnoraCpp
